/*
 * Runs the layout dialog on a working copy of the current calendar's layout, which six pages edit
 * and CommitLayout writes back. Writes to the calendar's layout go through PutInCalendar, which
 * keeps the picture use counts in step; uses the calendar has dropped wait in m_heldPictures until
 * the sheet is destroyed. One button serves as both Apply and Undo, and m_pUndo, a copy of the
 * layout from before the apply, decides which. Choosing another layout type stores the edits,
 * switches the calendar and reloads the pages.
 */
#include "velarrange/LayoutSheet.h"

#include "ArrangeIds.h"

#include "data/CGraphic.h"
#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "velarrange/VelArrange.h"

#include <algorithm>

using namespace arrange;

namespace {

VLCalDoc* CurrentDocument() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_pCurrentCalDoc : nullptr;
}

// A tab outside 0 to 5 opens the first page; the numbers follow the order of the AddPage calls in
// the constructor.
UINT PageOfTab(int tab) {
    return tab >= 0 && tab <= 5 ? UINT(tab) : 0;
}

// Every slot reference of the three picture sets.
std::vector<POSITION> PictureRefs(const VLLayout& l) {
    std::vector<POSITION> refs;
    for (const CGraphicSet& set : l.graphicSets)
        for (WORD i = 0; i < CGraphicSet::kSlots; ++i)
            if (POSITION pos = set.GetGraphicRef(i)) refs.push_back(pos);
    return refs;
}

// Takes one of value out of v; false when there is none.
bool TakeOne(std::vector<POSITION>& v, POSITION value) {
    // Removes the first match only, so a picture used in two slots is paired off once for each
    // use.
    auto it = std::find(v.begin(), v.end(), value);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

} // namespace

CCalendar* CurrentCalendar() {
    VLCalDoc* doc = CurrentDocument();
    return doc ? doc->Calendar() : nullptr;
}

BEGIN_MESSAGE_MAP(CLytPropDlg, VLTabSheet)
ON_COMMAND(IDC_APPLY_NOW, OnApplyOrUndo)
ON_CBN_SELCHANGE(IDC_LAYOUT_COMBO, OnLayoutTypeChosen)
END_MESSAGE_MAP()

CLytPropDlg::CLytPropDlg(int tab, int ctrlId, int item)
    : VLTabSheet(IDD_SHEET, IDC_PAGE_AREA, nullptr, PageOfTab(tab)) {
    m_layout.Reset();
    if (CCalendar* cal = CurrentCalendar(); cal && cal->GetLayout()) m_layout = *cal->GetLayout();
    AddPage(&m_formatPage);
    AddPage(&m_eventPage);
    AddPage(&m_overflowPage);
    AddPage(&m_picturesPage);
    AddPage(&m_stylePage);
    AddPage(&m_miscPage);
    m_nRequestedCtrl = ctrlId;
    m_nRequestedItem = item;
}

CLytPropDlg::~CLytPropDlg() {
    ReleaseHeldPictures();
}

// Each entry stands for one use of a picture, so the same position may be in the list several
// times.
void CLytPropDlg::HoldPicture(POSITION pos) {
    if (pos) m_heldPictures.push_back(pos);
}

void CLytPropDlg::ReleaseHeldPictures() {
    CVelmainApp* app = GetVelmainApp();
    if (app)
        for (POSITION pos : m_heldPictures)
            app->m_EmbeddedPictures.DeleteGraphic(pos);
    m_heldPictures.clear();
}

// Compares the two layouts as lists with repeats. With A, A, B in current and A, C in next, one A
// is paired off, C is new, and the other A and B are dropped. C takes over a held use if there is
// one, otherwise its count goes up by one; A and B become held uses. The references of current
// must be collected before the assignment at the end replaces them.
void CLytPropDlg::PutInCalendar(VLLayout& current, const VLLayout& next) {
    std::vector<POSITION> gone = PictureRefs(current);
    std::vector<POSITION> come;
    for (POSITION pos : PictureRefs(next))
        if (!TakeOne(gone, pos)) come.push_back(pos);
    CVelmainApp* app = GetVelmainApp();
    // A new reference takes a held use, or one more; a dropped one's use is held until the sheet ends, so
    // that an Undo finds its picture still in the table.
    for (POSITION pos : come)
        if (!TakeOne(m_heldPictures, pos) && app)
            if (CGraphic* g = app->m_EmbeddedPictures.GetPtrToGraphic(pos)) g->BumpUseCount(1);
    m_heldPictures.insert(m_heldPictures.end(), gone.begin(), gone.end());
    current = next;
}

BOOL CLytPropDlg::Create() {
    if (!VLTabSheet::Create()) return FALSE;
    if (m_layoutCombo.SubclassDlgItem(IDC_LAYOUT_COMBO, this)) {
        // Each row carries its type, so a name that does not load shifts no later row.
        for (UINT t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
            CString name;
            if (!name.LoadString(IDS_LAYOUT_FIRST + t)) continue;
            int row = m_layoutCombo.AddString(name);
            if (row >= 0) m_layoutCombo.SetItemData(row, t);
        }
        const int type = CurrentLayoutType();
        // Nothing stays selected when there is no calendar or when no row carries its type.
        m_layoutCombo.SetCurSel(-1);
        for (int row = 0; row < m_layoutCombo.GetCount(); ++row)
            if (type >= 0 && m_layoutCombo.GetItemData(row) == DWORD_PTR(type)) m_layoutCombo.SetCurSel(row);
    }
    CenterWindow();
    return TRUE;
}

// The request is handed out once; later calls get -1, so a page does not jump to the same control
// again.
int CLytPropDlg::TakeRequestedCtrl() {
    int v = m_nRequestedCtrl;
    m_nRequestedCtrl = -1;
    return v;
}

int CLytPropDlg::TakeRequestedItem() {
    int v = m_nRequestedItem;
    m_nRequestedItem = -1;
    return v;
}

int CLytPropDlg::CurrentLayoutType() const {
    CCalendar* cal = CurrentCalendar();
    return cal ? int(cal->GetLayoutType()) : -1;
}

void CLytPropDlg::CommitLayout() {
    CCalendar* cal = CurrentCalendar();
    VLLayout* current = cal ? cal->GetLayout() : nullptr;
    if (!current) return;
    // The fonts follow a change of paper stock: scaled from the calendar's stock to the new one.
    CPaperStock chosen = m_layout.paperStock;
    // The working layout takes back the old stock for the call, so that the scaling has both the
    // stock it starts from and the one it goes to. Once committed, the calendar holds the new
    // stock too, and a second commit starts and ends on the same one.
    m_layout.paperStock = current->paperStock;
    AdjustLayoutFontsToForm(&m_layout, chosen);
    m_layout.paperStock = chosen;
    PutInCalendar(*current, m_layout);
    cal->InvalidateCalendar();
    if (VLCalDoc* doc = CurrentDocument()) doc->SetModifiedFlag(TRUE);
    CancelToClose();
}

void CLytPropDlg::SetApplyText(UINT id) {
    CString text;
    text.LoadString(id);
    ::SetDlgItemText(m_hWnd, int(IDC_APPLY_NOW), text);
}

void CLytPropDlg::DiscardUndo() {
    // Runs for every edit on a page, so the button text is touched only when an undo is really
    // pending.
    if (!m_pUndo) return;
    m_pUndo.reset();
    SetApplyText(IDS_APPLY);
}

void CLytPropDlg::OnApplyOrUndo() {
    CCalendar* cal = CurrentCalendar();
    if (!m_pUndo) {
        if (cal && cal->GetLayout()) {
            // Copied before the pages are applied, because a page's OnOK ends in CommitLayout,
            // which overwrites the calendar's layout. If applying fails the copy is dropped and
            // the button still means Apply.
            m_pUndo = std::make_unique<VLLayout>();
            m_pUndo->Reset();
            *m_pUndo = *cal->GetLayout();
        }
        if (!ApplyPages()) {
            m_pUndo.reset();
            return;
        }
        if (m_pUndo) {
            SetApplyText(IDS_UNDO);
            ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_APPLY_NOW)), TRUE);
        }
        return;
    }
    // Moving the copy out leaves m_pUndo empty, so the next press applies again.
    std::unique_ptr<VLLayout> undo = std::move(m_pUndo);
    m_layout = *undo;
    if (cal && cal->GetLayout()) {
        PutInCalendar(*cal->GetLayout(), m_layout);
        cal->InvalidateCalendar();
    }
    Reload();
    SetApplyText(IDS_APPLY);
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* p = GetPage(i); p->m_hWnd) p->SetModified(FALSE);
}

void CLytPropDlg::OnLayoutTypeChosen() {
    const int row = m_layoutCombo.GetCurSel();
    if (row < 0) return;
    const WORD type = WORD(m_layoutCombo.GetItemData(row));
    // The undo copy belongs to the layout being left, so it must not survive the switch.
    DiscardUndo();
    CCalendar* cal = CurrentCalendar();
    if (!cal) return;
    // The active page's controls are read first, since the working copy is stored just below and
    // then overwritten by Reload. The store must come before SetLayoutType, while the calendar
    // still gives the layout that was edited.
    if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) active->UpdateData(TRUE);
    if (VLLayout* current = cal->GetLayout()) {
        PutInCalendar(*current, m_layout);
        cal->InvalidateCalendar();
    }
    cal->SetLayoutType(type);
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->SendMessage(VLCalDoc::kLayoutTypeMessage, WPARAM(cal->GetLayout()),
                          LPARAM(cal->GetLayoutType()));
    Reload();
}

void CLytPropDlg::Reload() {
    if (CCalendar* cal = CurrentCalendar(); cal && cal->GetLayout()) m_layout = *cal->GetLayout();
    // Pages without a window are skipped; they fill their controls from the working layout in
    // their own OnInitDialog.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* p = static_cast<CLayoutPropertyPage*>(GetPage(i)); p->m_hWnd) p->UpdateFromLayout();
}

// Returns 1 only when the sheet ends with IDOK, and 0 for any other end or when there is no
// current calendar.
extern "C" int DoLayoutDlg(int tab, UINT ctrlId, int item) {
    if (!CurrentCalendar()) return 0;
    CLytPropDlg sheet(tab, int(ctrlId), item);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

extern "C" int DoLayoutDlgSpecial(int kind) {
    switch (kind) {
    case VELARRANGE_CALENDAR:
        return DoLayoutDlg(0, IDC_SUBTABS, 1);
    case VELARRANGE_PAGE:
        return DoLayoutDlg(0, IDC_SUBTABS, 2);
    default:
        // The control id passes through UINT and comes back as -1 in the sheet, which means that
        // nothing is requested.
        return DoLayoutDlg(0, UINT(-1), -1);
    }
}
