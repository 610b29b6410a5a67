#include "data/VLCalDoc.h"

#include "AppLinks.h"

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"

IMPLEMENT_DYNCREATE(VLCalDoc, COleLinkingDoc)

// An empty map: the macro's class alias goes unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(VLCalDoc, COleLinkingDoc)
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

namespace {

constexpr WORD kMonthLayout = 2;
// Opens the layouts' table and note categories, stored by name after the items.
constexpr WORD kLayoutCategoriesMarker = 0x4354;

CString CategoryName(POSITION pos) {
    CEventStyle* s = pos ? AppCategories().GetStylePtr(pos) : nullptr;
    return s ? s->Name() : CString();
}

// None for an empty name; a name the table does not have gives the default category.
POSITION CategoryByName(CString& name) {
    if (name.IsEmpty()) return nullptr;
    CStyleArray& table = AppCategories();
    POSITION pos = table.GetStyleByName(name);
    return pos ? pos : table.GetNormalStyle();
}

} // namespace

BOOL AppDraftMode() {
    CVelmainApp* app = GetVelmainApp();
    return app && app->m_pCurrentCalDoc && app->m_pCurrentCalDoc->IsDraftMode();
}

VLCalDoc::VLCalDoc() {
    for (WORD t = 0; t < kLayoutTypes; ++t)
        m_Layouts.Add(new VLLayout);
    m_bCompoundFile = TRUE;
    AfxOleLockApp();
}

VLCalDoc::~VLCalDoc() {
    if (CVelmainApp* app = GetVelmainApp(); app && app->m_pCurrentCalDoc == this)
        app->m_pCurrentCalDoc = nullptr;
    AfxOleUnlockApp();
}

VLLayout* VLCalDoc::Layouts(WORD t) {
    if (t >= kLayoutTypes) t = kMonthLayout;
    return static_cast<VLLayout*>(m_Layouts.GetAt(t));
}

BOOL VLCalDoc::OnNewDocument() {
    if (!COleLinkingDoc::OnNewDocument()) return FALSE;
    SetCalendarToVer2Default();
    return TRUE;
}

int VLCalDoc::GetZoomPercent() {
    if (m_nZoomPercent == 0) m_nZoomPercent = 200;
    return m_nZoomPercent;
}

void VLCalDoc::SetZoomPercent(int percent) {
    m_nZoomPercent = percent < 30 ? 30 : percent > 200 ? 200 : percent;
}

void VLCalDoc::SetLayoutType(WORD t) {
    m_nLayoutType = t <= 10 ? t : kMonthLayout;
    // Headless (tests, the print engine's copies) there is nobody to tell.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->SendMessage(kLayoutTypeMessage, 0, LPARAM(m_nLayoutType));
}

void VLCalDoc::FillMissingLayouts() {
    while (m_Layouts.GetSize() < kLayoutTypes)
        m_Layouts.Add(new VLLayout);
}

void VLCalDoc::SerializeLayouts(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_Layouts.GetSize()));
        for (int i = 0; i < m_Layouts.GetSize(); ++i)
            ar.WriteObject(m_Layouts.GetAt(i));
        return;
    }
    for (int i = m_Layouts.GetSize() - 1; i >= 0; --i)
        delete m_Layouts.GetAt(i);
    m_Layouts.RemoveAll();
    try {
        DWORD count = ar.ReadCount();
        if (count > kLayoutTypes) AfxThrowArchiveException(CArchiveException::badClass);
        for (DWORD i = 0; i < count; ++i) {
            CObject* ob = ar.ReadObject(RUNTIME_CLASS(VLLayout));
            // A null or a second reference to a record already read is no record of its own.
            for (int k = 0; k < m_Layouts.GetSize(); ++k)
                if (m_Layouts.GetAt(k) == ob) ob = nullptr;
            if (!ob) AfxThrowArchiveException(CArchiveException::badClass);
            m_Layouts.Add(ob);
        }
    } catch (...) {
        FillMissingLayouts();
        throw;
    }
    FillMissingLayouts();
}

void VLCalDoc::Serialize(CArchive& ar) {
    if (ar.IsLoading() && m_bVer2Contents) {
        // The whole stream is a previous-generation workspace; a failed import keeps what was read.
        OpenVer2Workspace(&ar, FALSE, nullptr);
        return;
    }
    CEmbeddedObjList& pictures = AppEmbeddedPictures();
    pictures.ResetEmbedLinks();
    if (ar.IsStoring())
        for (WORD t = 0; t < m_Layouts.GetSize(); ++t)
            Layouts(t)->TagReferencedGraphics();
    pictures.SerializeEmbeddedGraphics(ar);
    SerializeLayouts(ar);
    if (ar.IsStoring()) {
        // What is shown is what is kept: the calendar's type wins over the document's own.
        const WORD type = m_pCalendar ? m_pCalendar->GetLayoutType() : m_nLayoutType;
        ar << m_strDesc << type << m_nZoomPercent << m_nZoom;
    } else {
        WORD type = 0;
        int zoomPercent = 0;
        int zoom = 0;
        ar >> m_strDesc >> type;
        SetLayoutType(type);
        ar >> zoomPercent >> zoom;
    }
    COleLinkingDoc::Serialize(ar);
    SerializeLayoutCategories(ar);
}

void VLCalDoc::SerializeLayoutCategories(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kLayoutCategoriesMarker;
        for (WORD t = 0; t < kLayoutTypes; ++t)
            ar << CategoryName(Layouts(t)->tableCategory) << CategoryName(Layouts(t)->noteCategory);
        return;
    }
    // Files of the previous program end with the items.
    CFile* f = ar.GetFile();
    if (!f || f->GetPosition() >= f->GetLength()) return;
    WORD marker;
    ar >> marker;
    if (marker != kLayoutCategoriesMarker) return;
    for (WORD t = 0; t < kLayoutTypes; ++t) {
        CString table, note;
        ar >> table >> note;
        Layouts(t)->tableCategory = CategoryByName(table);
        Layouts(t)->noteCategory = CategoryByName(note);
    }
}

VLPath& VLCalDoc::Filename() {
    // VLPath adds no data to CString: the document's own path, seen as a path.
    return static_cast<VLPath&>(m_strPathName);
}
