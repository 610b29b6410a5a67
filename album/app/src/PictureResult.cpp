// The picture answer: the record written into the caller's result file and the message posted to it.

#include "app/PictureResult.h"
#include "app/SOrrView.h"

#include "model/ResMessage.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "base/CFile.h"
#include "ui/CWinApp.h"
#include "ui/WinUser.h"
#include "windows/SFilmstripWnd.h"
#include "windows/SInterfaceWnd.h"

#include <cstring>

namespace {

constexpr UINT IDS_ANSWER_NOT_WRITTEN = 1108;
constexpr int kPictureKind = 1;

SOrrView* FirstView(const SOrrDoc& doc) {
    POSITION pos = doc.GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<SOrrView*>(doc.GetNextView(pos))) return view;
    return nullptr;
}

void PutLong(unsigned char* at, LONG v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

BOOL OpenResult(const SOrrDoc& doc, CFile& file) {
    if (doc.m_strResultFile.IsEmpty() ||
        !file.Open(doc.m_strResultFile, CFile::modeCreate | CFile::modeReadWrite)) {
        ResMessageBox(SResString(IDS_ANSWER_NOT_WRITTEN));
        return FALSE;
    }
    return TRUE;
}

void TakeWindowRect(const SOrrDoc& doc, PictureResult& r) {
    SOrrView* view = FirstView(doc);
    CWnd* shown = view ? view->GetFilmstrip() : nullptr;
    if (!shown || !shown->GetSafeHwnd()) shown = AfxGetMainWnd();
    if (!shown || !shown->GetSafeHwnd()) return;
    CRect rect;
    shown->GetWindowRect(&rect);
    r.left = rect.left;
    r.top = rect.top;
    r.right = rect.right;
    r.bottom = rect.bottom;
}

// Writes the record and tells the caller; a failed write leaves the caller waiting and says so.
void Deliver(SOrrDoc& doc, CFile& file, const PictureResult& r, WPARAM withPicture) {
    unsigned char bytes[540];
    EncodePictureResult(r, bytes);
    try {
        file.Write(bytes, sizeof bytes);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        try {
            CFile::Remove(doc.m_strResultFile);
        } catch (CException* e2) {
            e2->Delete();
        }
        ResMessageBox(SResString(IDS_ANSWER_NOT_WRITTEN));
        return;
    }
    if (doc.m_hCallerWnd && ::IsWindow(doc.m_hCallerWnd))
        ::PostMessage(doc.m_hCallerWnd, WM_PICTURE_RESULT, withPicture, 0);
    doc.m_bAnswered = TRUE;
}

} // namespace

void SetResultText(char (&field)[256], const CString& text) {
    std::memset(field, 0, sizeof field);
    if (text.GetLength() < int(sizeof field)) std::memcpy(field, text.c_str(), size_t(text.GetLength()));
}

void EncodePictureResult(const PictureResult& r, unsigned char (&out)[540]) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, r.szPicturePath, 256);
    out[255] = 0;
    const LONG longs[7] = {r.left, r.top, r.right, r.bottom, r.nCategory, r.nBin, r.nObject};
    for (int i = 0; i < 7; ++i)
        PutLong(out + 256 + 4 * i, longs[i]);
    std::memcpy(out + 284, r.szBookPath, 256);
    out[539] = 0;
}

void SOrrDoc::ReturnSelectedPicture() {
    CFile file;
    if (!OpenResult(*this, file)) return;
    PictureResult r{};
    TakeWindowRect(*this, r);
    SOrrView* view = FirstView(*this);
    SInterfaceWnd* wnd = view ? view->GetInterfaceWnd() : nullptr;
    SOleObject* object = wnd ? wnd->GetSelectedObject() : nullptr;
    SCategory* bin = wnd ? wnd->GetSelectedBin() : nullptr;
    SCategory* category = wnd ? wnd->GetOpenContainer() : nullptr;
    if (!category && wnd) category = wnd->GetSelectedCategory();
    // A binder opened on a bin shows that bin's category.
    if (category && category->GetParent() && !DYNAMIC_DOWNCAST(SRootCategory, category->GetParent()))
        category = category->GetParent();
    if (!object && bin) object = bin->GetDefaultObject();
    // The object's own bin, so that the numbers handed back select this object again.
    if (!bin && object) bin = object->GetParent();
    if (category) r.nCategory = category->GetNumber();
    if (bin) r.nBin = bin->GetNumber();
    if (object) {
        r.nObject = object->GetNumber();
        // A path the record cannot hold goes out empty, so the user is not asked to find its file; the
        // locate may ask, and when the user removes the object there it is gone.
        if (object->GetFileName().GetText().GetLength() < int(sizeof r.szPicturePath) &&
            object->LocateFile(FALSE, TRUE))
            SetResultText(r.szPicturePath, object->GetFileName().GetText());
    }
    SetResultText(r.szBookPath, GetPathName());
    Deliver(*this, file, r, 1);
}

void SOrrDoc::ReturnNoPicture() {
    CFile file;
    if (!OpenResult(*this, file)) return;
    PictureResult r{};
    TakeWindowRect(*this, r);
    Deliver(*this, file, r, 0);
}

BOOL SOrrDoc::IsPictureSelected() {
    SOrrView* view = FirstView(*this);
    SInterfaceWnd* wnd = view ? view->GetInterfaceWnd() : nullptr;
    if (!wnd) return FALSE;
    SOleObject* object = wnd->GetSelectedObject();
    if (!object)
        if (SCategory* bin = wnd->GetSelectedBin()) object = bin->GetDefaultObject();
    return object && object->GetKind() == kPictureKind;
}
