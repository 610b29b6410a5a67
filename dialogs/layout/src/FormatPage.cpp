/*
 * Runs the sheet's page for paper stock, sizes, margins, orientation, columns, facing picture and
 * binding, plus the small dialog that names a new stock. WindowProc runs the exchange when a
 * control reports a change, before that command's own handler, so handlers work on a layout that
 * already holds the new state. DoDataExchange reconciles two records: the layout's own paper stock
 * in inches, and the shared table entry behind it, which may be metric and is kept upright. A
 * layout names its stock by table index, so a deleted stock leaves an empty slot and the other
 * indexes stay valid. m_bReady and m_nLoading keep the filling of controls from being taken for
 * edits.
 */
#include "velarrange/LayoutSheet.h"

#include "ArrangeIds.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Exceptions.h"
#include "base/System.h"
#include "data/PaperStocks.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "ui/MessageBox.h"
#include "velbase/CWindowsRegistry.h"
#include "velbasectl/MfxControls.h"

using namespace arrange;

namespace {

// The settings object is itself the stock table. Null when there is no application object, and
// callers then leave the stocks alone.
CPaperStockTable* Stocks() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

// An entry that exists and has a name; an empty name marks a free slot.
CPaperStock* NamedStock(CPaperStockTable& table, int index) {
    CPaperStock* s = index >= 0 && index < table.GetSize() ? GetPaperStock(table, index) : nullptr;
    return s && !s->name.IsEmpty() ? s : nullptr;
}

void StocksChanged() {
    if (CVelmainApp* app = GetVelmainApp()) app->m_Settings.m_bPaperStocksChanged = TRUE;
}

// The 14 length edits (each with its up-down at id + 1) in member order.
constexpr UINT kLengthIds[14] = {IDC_CAL_WIDTH,    IDC_CAL_HEIGHT,   IDC_CAL_TOP,    IDC_CAL_LEFT,
                                 IDC_CAL_BOTTOM,   IDC_CAL_RIGHT,    IDC_ORIGIN_TOP, IDC_ORIGIN_LEFT,
                                 IDC_PAPER_WIDTH,  IDC_PAPER_HEIGHT, IDC_PAPER_TOP,  IDC_PAPER_LEFT,
                                 IDC_PAPER_BOTTOM, IDC_PAPER_RIGHT};
constexpr UINT kPictureIds[6] = {31404, 31406, 31229, 31230, 31522, 31523};
// Disabled and hidden whichever group shows: double-sided and the calendar-orientation group.
constexpr UINT kAlwaysHidden[6] = {IDC_DOUBLE_SIDED, 31228, 31236, 31237, 31229, 31230};
constexpr UINT kUnprotectedOnly[16] = {IDC_DELETE, IDC_SAVE, 31203, 31204, 31206, 31207, 31223, 31224,
                                       31226,      31227,    31233, 31235, 31503, 31504, 31506, 31507};
struct Group {
    UINT first, last;
};
// Inclusive id ranges indexed by sub-tab number. ShowGroup walks each id in a range, so a control
// given an id inside one is shown and hidden with that sub-tab; ids without a control are skipped.
constexpr Group kGroups[3] = {{31400, 31418}, {31201, 31237}, {31501, 31525}};

// Margin controls in the record's order: top, bottom, left, right.
constexpr UINT kCalMargins[4] = {IDC_CAL_TOP, IDC_CAL_BOTTOM, IDC_CAL_LEFT, IDC_CAL_RIGHT};
constexpr UINT kPaperMargins[4] = {IDC_PAPER_TOP, IDC_PAPER_BOTTOM, IDC_PAPER_LEFT, IDC_PAPER_RIGHT};

bool Checked(HWND page, UINT id) {
    return ::IsDlgButtonChecked(page, int(id)) == BST_CHECKED;
}

// Each entry carries its table index as data, because free slots are left out and list position
// and index drift apart: with slot 2 free, slot 3 is the third entry added but still carries 3.
// Selections must therefore go by data, not by position.
void FillStockCombo(VLComboBox& combo) {
    combo.FillComboBox(0);
    combo.m_nSampleWidth = 0;
    CPaperStockTable* table = Stocks();
    if (!table) return;
    for (int i = 0; i < table->GetSize(); ++i)
        if (CPaperStock* s = GetPaperStock(*table, i); s && !s->name.IsEmpty())
            combo.AddSelection(s->name, DWORD_PTR(i));
}

} // namespace

void RotatePaperStock(CPaperStock& s, int direction) {
    std::swap(s.calendarWidth, s.calendarHeight);
    std::swap(s.paperWidth, s.paperHeight);
    // Counts outside 1-4 are not restored by turning back: 0 down becomes 1 across, 6 across
    // becomes 4 down.
    auto limit = [](WORD n) { return WORD(n == 0 ? 1 : n > 4 ? 4 : n); };
    const WORD across = s.across;
    s.across = limit(s.down);
    s.down = limit(across);
    for (int* m : {s.calendarMargins, s.paperMargins}) {
        // All four margins are read before any is written, since each one moves into another's
        // place. With top 1, bottom 2, left 3, right 4, direction 0 gives top 4, right 2, bottom
        // 3, left 1; direction 1 applied to that gives the first four back.
        const int top = m[CPaperStock::kTop], bottom = m[CPaperStock::kBottom], left = m[CPaperStock::kLeft],
                  right = m[CPaperStock::kRight];
        if (direction == 0) {
            m[CPaperStock::kTop] = right, m[CPaperStock::kRight] = bottom;
            m[CPaperStock::kBottom] = left, m[CPaperStock::kLeft] = top;
        } else {
            m[CPaperStock::kTop] = left, m[CPaperStock::kLeft] = bottom;
            m[CPaperStock::kBottom] = right, m[CPaperStock::kRight] = top;
        }
    }
}

BEGIN_MESSAGE_MAP(CLytPropFormatDlg, CLayoutPropertyPage)
ON_CBN_SELCHANGE(IDC_STOCK, OnStockChosen)
ON_BN_CLICKED(IDC_SAVE, OnSave)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_PICT_NONE, OnPictNone)
ON_BN_CLICKED(IDC_PICT_FACING, OnPictFacing)
ON_BN_CLICKED(IDC_PICT_ABOVE, OnPictAbove)
ON_BN_CLICKED(IDC_PORTRAIT, OnOrientation)
ON_BN_CLICKED(IDC_LANDSCAPE, OnOrientation)
END_MESSAGE_MAP()

CLytPropFormatDlg::CLytPropFormatDlg() : CLayoutPropertyPage(IDD_FORMAT, IDD_FORMAT) {}

VLSpinMeasurementEditCtrl* CLytPropFormatDlg::Length(UINT id) {
    for (int i = 0; i < 14; ++i)
        if (kLengthIds[i] == id) return &m_lengths[i];
    return nullptr;
}

// Also true without a working layout, so a caller that gets FALSE may use m_pWork without a check
// of its own, as OnSave and OnDelete do.
BOOL CLytPropFormatDlg::IsProtected() const {
    return !m_pWork || m_pWork->stockIndex < kProtectedStocks;
}

BOOL CLytPropFormatDlg::OnInitDialog() {
    CLayoutPropertyPage::OnInitDialog();
    // Windows stores iMeasure as 0 for metric and 1 for U.S. units; a missing entry counts as U.S.
    const BOOL metric = CWindowsRegistry::ReadSectionIntl("iMeasure", "1") == "0";
    for (int i = 0; i < 14; ++i) {
        m_lengths[i].SubclassDlgItem(kLengthIds[i], this);
        m_lengths[i].SetMetric(metric);
        // A sheet of paper must have some size, so its width and height start at 1, while margins,
        // origin and calendar sizes may be 0. DoDataExchange repeats the same limits for typed
        // values.
        const bool paperSize = kLengthIds[i] == IDC_PAPER_WIDTH || kLengthIds[i] == IDC_PAPER_HEIGHT;
        m_lengths[i].SetRange(paperSize ? 1 : 0, 32000, kLengthIds[i] + 1);
    }
    m_periods.SubclassDlgItem(IDC_PERIODS, this);
    m_periods.SetRange(1, 13, IDC_PERIODS_SPIN);
    m_columns.SubclassDlgItem(IDC_COLUMNS, this);
    m_columns.SetRange(1, 2, IDC_COLUMNS_SPIN);
    m_stocks.SubclassDlgItem(IDC_STOCK, this);
    // The strings run from 0 so that a list index equals its count and the exchange can use the
    // index directly.
    for (UINT id : {IDC_ACROSS, IDC_DOWN})
        for (const char* n : {"0", "1", "2", "3", "4"})
            ::SendDlgItemMessage(m_hWnd, int(id), CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(n)));
    CRect rc;
    if (MfxDestroyStaticAndGetRect(this, IDC_PREVIEW, rc)) m_preview.Create(this, rc, IDC_PREVIEW);
    for (int i = 0; i < 6; ++i)
        m_pictures[i].AutoLoad(kPictureIds[i], this);
    if (HWND tabs = ::GetDlgItem(m_hWnd, int(IDC_SUBTABS)))
        for (int i = 0; i < 3; ++i) {
            CString text;
            text.LoadString(IDS_SUBTAB_LAYOUT + UINT(i));
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(LPCSTR(text));
            ::SendMessage(tabs, TCM_INSERTITEM, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(&item)));
        }
    // Comes last because it fills the controls subclassed and the tabs inserted above. Until it
    // sets m_pWork, the exchange returns without doing anything.
    UpdateFromLayout();
    return TRUE;
}

// Takes the sheet's working layout afresh and reloads the whole page from it. m_bReady stays off
// until the controls are filled, so the commands this causes are not stored back into the layout.
void CLytPropFormatDlg::UpdateFromLayout() {
    m_pWork = GetLayout();
    m_bReady = FALSE;
    m_preview.SetLayout(m_pWork);
    FillStockCombo(m_stocks);
    if (m_pWork) {
        CPaperStockTable* table = Stocks();
        // A stock deleted since the layout was made leaves an unnamed slot behind; such a layout
        // falls back to stock 0.
        if (!table || !NamedStock(*table, m_pWork->stockIndex)) m_pWork->stockIndex = 0;
        m_stocks.SetSelection(m_pWork->stockIndex);
    }
    EnableForStock();
    // Taking the request clears it, so it picks the sub-tab for one load only. A later reload gets
    // -1 and opens sub-tab 0, as does an item other than 1 or 2.
    const int ctrl = GetRequestedCtrl(), item = GetRequestedItem();
    m_nSubtab = ctrl == int(IDC_SUBTABS) && (item == 1 || item == 2) ? item : 0;
    ::SendDlgItemMessage(m_hWnd, int(IDC_SUBTABS), TCM_SETCURSEL, WPARAM(m_nSubtab), 0);
    ShowGroup(m_nSubtab);
    ShowLayout();
    m_bReady = TRUE;
    Repaint();
    // Recorded after the load, so that OnOrientation can tell a real change from a click on the
    // button already chosen.
    m_bPortraitSeen = Checked(m_hWnd, IDC_PORTRAIT);
}

void CLytPropFormatDlg::ShowGroup(int subtab) {
    m_nSubtab = subtab;
    for (int g = 0; g < 3; ++g)
        for (UINT id = kGroups[g].first; id <= kGroups[g].last; ++id)
            if (HWND c = ::GetDlgItem(m_hWnd, int(id))) ::ShowWindow(c, g == subtab ? SW_SHOW : SW_HIDE);
    // Must follow the loop above: several of these ids lie inside the 31201-31237 range and would
    // have been shown with that group.
    for (UINT id : kAlwaysHidden)
        if (HWND c = ::GetDlgItem(m_hWnd, int(id))) {
            ::ShowWindow(c, SW_HIDE);
            ::EnableWindow(c, FALSE);
        }
    if (HWND tabs = ::GetDlgItem(m_hWnd, int(IDC_SUBTABS))) ::InvalidateRect(tabs, nullptr, TRUE);
}

void CLytPropFormatDlg::EnableForStock() {
    const BOOL open = !IsProtected();
    for (UINT id : kUnprotectedOnly)
        if (HWND c = ::GetDlgItem(m_hWnd, int(id))) {
            ::EnableWindow(c, open);
            ::InvalidateRect(c, nullptr, TRUE);
        }
    // Only layout types 6 and 10 let the user choose a number of columns.
    const int type = GetLayoutType();
    for (UINT id : {IDC_COLUMNS, IDC_COLUMNS_SPIN})
        if (HWND c = ::GetDlgItem(m_hWnd, int(id))) ::EnableWindow(c, type == 6 || type == 10);
}

// Puts m_bReady back to what it was rather than to TRUE, because UpdateFromLayout calls this while
// the page is still not ready.
void CLytPropFormatDlg::ShowLayout() {
    const BOOL ready = m_bReady;
    LoadControls();
    m_bReady = ready;
}

void CLytPropFormatDlg::Rebuild() {
    if (CPaperStockTable* table = Stocks(); table && m_pWork) InitLayoutPaperStock(*m_pWork, *table);
}

void CLytPropFormatDlg::Repaint() {
    if (m_preview.m_hWnd) m_preview.Invalidate(FALSE);
}

// Runs the saving exchange with m_bLive set, so a half-typed length leaves the old value in place
// without a message. Type 40000 for a width and the layout keeps its earlier width until the entry
// is in range.
void CLytPropFormatDlg::LiveStore() {
    const BOOL ready = m_bReady;
    m_bLive = TRUE;
    UpdateData(TRUE);
    m_bLive = FALSE;
    m_bReady = ready;
}

// Works in both directions, and even a load writes to the layout: it normalises the stock index,
// orientation, margins, columns and periods as it shows them. The order matters, since step 2
// settles the stock's orientation that step 10 relies on to store the sizes upright.
void CLytPropFormatDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = m_pWork;
    CPaperStockTable* table = Stocks();
    if (!L || !table) return;
    // The notifications the exchange causes are no edits; readiness comes back however it ends.
    struct Quiet {
        BOOL& ready;
        BOOL was;
        ~Quiet() { ready = was; }
    } quiet{m_bReady, m_bReady};
    m_bReady = FALSE;
    const BOOL save = dx->m_bSaveAndValidate;
    // 1. The stock: a bad index or a free slot is the built-in one.
    if (!NamedStock(*table, L->stockIndex)) L->stockIndex = 0;
    // Stands in when the table has no entry at all, so the steps below can read S without a check.
    // Step 10 leaves it out, as nothing would keep what was written there.
    CPaperStock fallback;
    CPaperStock* S = GetPaperStock(*table, L->stockIndex);
    if (!S) S = &fallback;
    CPaperStock& P = L->paperStock;
    const bool prot = IsProtected();
    // The layout's lengths are in inches units, so a metric stock's figures are converted before
    // they are shown or compared.
    auto own = [&](int v) { return S->metric ? ConvertToInches(v) : v; };
    // Exchanges one length and changes v only on a save. The control starts from v, and an id
    // without a created control leaves v as it was.
    auto length = [&](UINT id, int& v, int lo) {
        VLSpinMeasurementEditCtrl* e = Length(id);
        if (!e || !e->m_hWnd) return;
        int n = v;
        e->UpdateData(n, save);
        if (!save) return;
        if (n < lo || n > 32000) {
            // While the user types, a value out of range waits for the page's check.
            if (m_bLive) return;
            dx->PrepareEditCtrl(int(id));
            DDV_MinMaxInt(dx, n, lo, 32000);
        }
        v = n;
    };

    // 2. Orientation.
    int landscape = S->landscape ? 1 : 0;
    // An orientation of 0 or 1 is the layout's own choice over a protected stock; 2 means as the
    // stock has it.
    if (prot && (L->orientation == 0 || L->orientation == 1)) landscape = L->orientation;
    if (!save) {
        ::CheckDlgButton(m_hWnd, int(IDC_PORTRAIT), landscape ? BST_UNCHECKED : BST_CHECKED);
        ::CheckDlgButton(m_hWnd, int(IDC_LANDSCAPE), landscape ? BST_CHECKED : BST_UNCHECKED);
    } else {
        landscape = Checked(m_hWnd, IDC_LANDSCAPE) ? 1 : 0;
    }
    if (prot) {
        // A choice equal to the stock's own is stored as 2. With a portrait stock, landscape
        // stores 1 and going back to portrait stores 2, not 0.
        L->orientation = landscape == (S->landscape ? 1 : 0) ? 2 : landscape;
    } else {
        // An editable stock carries the orientation itself, so the layout needs no override.
        S->landscape = P.landscape = landscape;
        L->orientation = 2;
    }

    // 3. Paper size.
    length(IDC_PAPER_WIDTH, P.paperWidth, 1);
    length(IDC_PAPER_HEIGHT, P.paperHeight, 1);

    // 4. Margins: the stock's own shown for -1, and -1 stored when all four are the stock's own.
    auto margins = [&](int* over, const int* stockOwn, const UINT* ids) {
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = over[0] == -1 || over[i] == -1 ? own(stockOwn[i]) : over[i];
        // The four margins are kept or dropped together. With stock margins 50, 50, 70, 70, typing
        // 60 for the top stores 60, 50, 70, 70; typing 50 again makes all four equal to the
        // stock's and stores -1 in each, so the layout follows the stock once more.
        for (int i = 0; i < 4; ++i)
            length(ids[i], v[i], 0);
        bool same = true;
        for (int i = 0; i < 4; ++i)
            same = same && v[i] == own(stockOwn[i]);
        for (int i = 0; i < 4; ++i)
            over[i] = same ? -1 : v[i];
    };
    // Margins stay overrides in the layout even for an editable stock: step 10 does not copy them
    // to the table, and OnSave is what makes them the stock's own.
    margins(L->paperMargins, S->paperMargins, kPaperMargins);
    margins(L->calendarMargins, S->calendarMargins, kCalMargins);

    // 5. Calendar size and origin; calendars across and down.
    length(IDC_CAL_WIDTH, P.calendarWidth, 0);
    length(IDC_CAL_HEIGHT, P.calendarHeight, 0);
    length(IDC_ORIGIN_TOP, P.originTop, 0);
    length(IDC_ORIGIN_LEFT, P.originLeft, 0);
    for (auto [id, field] : {std::pair{IDC_ACROSS, &P.across}, std::pair{IDC_DOWN, &P.down}}) {
        // A stored 7 is shown and kept as 4. A choice of 0, or no choice at all (-1), is stored as
        // 1, so the layout always has at least one calendar each way.
        int n = std::min<int>(*field, 4);
        DDX_CBIndex(dx, int(id), n);
        *field = WORD(std::max(n, 1));
    }

    // 6. Sides.
    DDX_Check(dx, int(IDC_DOUBLE_SIDED), L->doubleSided);
    DDX_Check(dx, int(IDC_FACING_PAGES), L->facingPages);

    // 7. Columns: a multi-column layout never shows fewer than two; day layouts at least one.
    const int type = GetLayoutType();
    int columns = L->columns;
    if (L->multiColumn) columns = std::max(columns, 2);
    if (columns == 0 && (type == 6 || type == 10)) columns = 1;
    DDX_Text(dx, int(IDC_COLUMNS), columns);
    L->columns = WORD(columns);
    // Derived from the count on each exchange, so the flag and the number agree afterwards: 1
    // column clears it, 2 sets it.
    L->multiColumn = columns > 1;

    // 8. Facing picture.
    BOOL none = L->graphicSets[2].IsNoDisplay();
    DDX_Check(dx, int(IDC_PICT_NONE), none);
    L->graphicSets[2].SetNoDisplay(none);
    DDX_Check(dx, int(IDC_PICT_FACING), L->facingPictureOnFacingPage);
    DDX_Check(dx, int(IDC_PICT_ABOVE), L->facingPictureAboveCalendar);

    // 9. Periods and binding.
    int periods = L->periodsPerLayout;
    DDX_Text(dx, int(IDC_PERIODS), periods);
    // A count outside 1-13 becomes 1 rather than the nearest limit, so 14 gives 1, not 13.
    L->periodsPerLayout = WORD(periods < 1 || periods > 13 ? 1 : periods);
    if (!save) {
        ::CheckDlgButton(m_hWnd, int(IDC_SIDE), L->bindingEdge == 0 ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(m_hWnd, int(IDC_TOP), L->bindingEdge == 1 ? BST_CHECKED : BST_UNCHECKED);
    } else {
        L->bindingEdge = Checked(m_hWnd, IDC_TOP) ? 1 : 0;
    }

    // 10. An editable stock takes the sizes, kept upright in the table and in its own units.
    if (save && !prot && S != &fallback) {
        auto unit = [&](int v) { return S->metric ? ConvertToMetric(v) : v; };
        // The layout's sizes are as turned, the table's are upright. A landscape layout 1100 wide
        // and 850 high is stored as 850 wide and 1100 high, with across and down exchanged as
        // well.
        const bool turned = S->landscape;
        S->calendarWidth = unit(turned ? P.calendarHeight : P.calendarWidth);
        S->calendarHeight = unit(turned ? P.calendarWidth : P.calendarHeight);
        S->paperWidth = unit(turned ? P.paperHeight : P.paperWidth);
        S->paperHeight = unit(turned ? P.paperWidth : P.paperHeight);
        S->across = turned ? P.down : P.across;
        S->down = turned ? P.across : P.down;
    }
}

LRESULT CLytPropFormatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores first and dispatches afterwards; the handlers below count on that order. Codes 0 and
    // 1 are a button click and a combo box selection change. Commands raised while controls are
    // being loaded are passed on without a store.
    if (message == WM_COMMAND && m_bReady && !m_nLoading) {
        const UINT code = HIWORD(wParam);
        if (code == 0 || code == 1 || code == EN_CHANGE) {
            LiveStore();
            Repaint();
        }
    }
    return CLayoutPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CLytPropFormatDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && nm->idFrom == IDC_SUBTABS && nm->code == TCN_SELCHANGE) {
        const int pick = int(::SendDlgItemMessage(m_hWnd, int(IDC_SUBTABS), TCM_GETCURSEL, 0, 0));
        // No selection is reported as -1 and shows the first group.
        ShowGroup(pick >= 0 && pick < 3 ? pick : 0);
        *pResult = 0;
        return TRUE;
    }
    return CLayoutPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CLytPropFormatDlg::OnStockChosen() {
    CPaperStockTable* table = Stocks();
    if (!m_pWork || !table) return;
    // The stock combo is not part of the exchange, so stockIndex still names the previous stock
    // here and its last edits go to the right entry.
    if (!IsProtected()) LiveStore();
    const DWORD_PTR pick = m_stocks.GetSelection();
    if (pick == DWORD_PTR(CB_ERR)) return;
    CPaperStock* entry = NamedStock(*table, int(pick));
    if (!entry) return;
    m_pWork->stockIndex = WORD(pick);
    // The new stock replaces the old one entirely: the margin overrides and the orientation go
    // back to the stock's own, or figures chosen for the former paper would carry over.
    m_pWork->paperStock = *entry;
    std::fill(std::begin(m_pWork->calendarMargins), std::end(m_pWork->calendarMargins), -1);
    std::fill(std::begin(m_pWork->paperMargins), std::end(m_pWork->paperMargins), -1);
    m_pWork->orientation = 2;
    Rebuild();
    ShowLayout();
    Repaint();
    // Needs the new stockIndex, which decides whether the size controls are open.
    EnableForStock();
    m_bPortraitSeen = Checked(m_hWnd, IDC_PORTRAIT);
}

// Turns the paper when the orientation really changes. A protected stock is left alone, because
// its override is already in the layout's orientation.
void CLytPropFormatDlg::OnOrientation() {
    const BOOL portrait = Checked(m_hWnd, IDC_PORTRAIT);
    if (portrait == m_bPortraitSeen || !m_pWork) return;
    m_bPortraitSeen = portrait;
    if (!IsProtected())
        if (CPaperStockTable* table = Stocks())
            if (CPaperStock* S = GetPaperStock(*table, m_pWork->stockIndex))
                RotatePaperStock(*S, S->landscape ? 1 : 0);
    Rebuild();
    ShowLayout();
    if (m_bReady) Repaint();
}

// The exchange has already stored the clicked box, so the flags can contradict each other on
// entry. Clicking the facing box while "none" is on arrives with no-display and onFacing both
// TRUE; no-display is then cleared. ShowLayout at the end brings the other boxes into line.
void CLytPropFormatDlg::FacingClicked(UINT id) {
    if (!m_pWork) return;
    CGraphicSet& facing = m_pWork->graphicSets[2];
    BOOL& onFacing = m_pWork->facingPictureOnFacingPage;
    BOOL& above = m_pWork->facingPictureAboveCalendar;
    const bool checked = Checked(m_hWnd, id);
    // The three boxes are one choice: a box clicked off stays on.
    if (id == IDC_PICT_NONE) {
        if (!checked || onFacing || above) facing.SetNoDisplay(TRUE);
        if (checked) onFacing = above = FALSE;
    } else if (id == IDC_PICT_FACING) {
        if (checked && (facing.IsNoDisplay() || above)) facing.SetNoDisplay(FALSE), above = FALSE;
        onFacing = TRUE;
    } else if (id == IDC_PICT_ABOVE) {
        if (checked && (facing.IsNoDisplay() || onFacing)) facing.SetNoDisplay(FALSE), onFacing = FALSE;
        above = TRUE;
    }
    ShowLayout();
}

void CLytPropFormatDlg::OnPictNone() {
    FacingClicked(IDC_PICT_NONE);
}
void CLytPropFormatDlg::OnPictFacing() {
    FacingClicked(IDC_PICT_FACING);
}
void CLytPropFormatDlg::OnPictAbove() {
    FacingClicked(IDC_PICT_ABOVE);
}

void CLytPropFormatDlg::OnSave() {
    if (IsProtected()) {
        // A protected stock cannot be overwritten, so saving one offers to add a new stock
        // instead.
        MessageBeep(MB_ICONEXCLAMATION);
        OnAdd();
        return;
    }
    LiveStore();
    Rebuild();
    CPaperStockTable* table = Stocks();
    CPaperStock* S = table ? GetPaperStock(*table, m_pWork->stockIndex) : nullptr;
    if (!S) return;
    CPaperStock& P = m_pWork->paperStock;
    // The overrides are already in the layout's stock: fold them in and start afresh.
    if (m_pWork->orientation != 2) P.landscape = m_pWork->orientation;
    std::fill(std::begin(m_pWork->calendarMargins), std::end(m_pWork->calendarMargins), -1);
    std::fill(std::begin(m_pWork->paperMargins), std::end(m_pWork->paperMargins), -1);
    m_pWork->orientation = 2;
    // The assignment below replaces the whole record, name included, so the entry's name is set
    // aside and put back.
    const CString name = S->name;
    *S = P;
    S->name = name;
    // The layout's stock is as turned, so a landscape one is turned back to keep the table entry
    // upright.
    if (S->landscape) RotatePaperStock(*S, 0);
    StocksChanged();
    // The table has changed and Cancel cannot take that back, so the sheet offers Close instead.
    CancelToClose();
    Rebuild();
    ShowLayout();
    Repaint();
}

void CLytPropFormatDlg::OnDelete() {
    if (IsProtected()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    CPaperStockTable* table = Stocks();
    CPaperStock* S = table ? GetPaperStock(*table, m_pWork->stockIndex) : nullptr;
    if (!S) return;
    // Other calendars may still name this slot, and the next stock added takes it: ask first.
    CString format, text;
    format.LoadString(IDS_CONFIRM_DELETE);
    text.Format(format, LPCSTR(S->name));
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const WORD deleted = m_pWork->stockIndex;
    // Emptying the name frees the slot. Removing the entry would shift the later ones and make
    // layouts point at the wrong stock.
    S->name.Empty();
    StocksChanged();
    m_stocks.SetSelection(0);
    m_stocks.DeleteSelection(deleted);
    // Set before OnStockChosen, so that the deleted stock is no longer the current one when that
    // decides whether to store the controls.
    m_pWork->stockIndex = 0;
    OnStockChosen();
    CancelToClose();
}

// Adds a stock under a new name, starting from the one picked in the dialog, or from a reset
// record when none was picked. An empty name counts as a cancel.
void CLytPropFormatDlg::OnAdd() {
    CPaperStockTable* table = Stocks();
    if (!m_pWork || !table) return;
    CLytPaperStockDlg dlg(this);
    dlg.m_nCopyFrom = m_pWork->stockIndex;
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty()) return;
    CPaperStock T;
    T.Reset();
    if (dlg.m_nCopyFrom >= 0)
        if (CPaperStock* from = GetPaperStock(*table, dlg.m_nCopyFrom)) T = *from;
    T.name = dlg.m_strName;
    // A free slot past the protected ones is reused before the table grows.
    int slot = -1;
    for (int i = kProtectedStocks; i < table->GetSize() && slot < 0; ++i)
        if (CPaperStock* s = GetPaperStock(*table, i); s && s->name.IsEmpty()) {
            *s = T;
            slot = i;
        }
    if (slot < 0) slot = int(table->Add(new CPaperStock(T)));
    StocksChanged();
    m_pWork->paperStock = T;
    m_pWork->stockIndex = WORD(slot);
    Rebuild();
    // Selected by slot number, the data of the new entry; stock 0 is chosen if the combo did not
    // take it. OnStockChosen then reads this selection.
    m_stocks.SetSelection(m_stocks.AddSelection(T.name, DWORD_PTR(slot)) >= 0 ? DWORD_PTR(slot) : 0);
    OnStockChosen();
    CancelToClose();
}

CLytPaperStockDlg::CLytPaperStockDlg(CWnd* pParent) : CDialog(IDD_NEW_STOCK, pParent) {}

BOOL CLytPaperStockDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_stocks.SubclassDlgItem(IDC_STOCK, this);
    FillStockCombo(m_stocks);
    // A starting stock that is not in the list, such as a free slot, leaves the first entry
    // chosen.
    if (m_stocks.SetSelection(DWORD_PTR(m_nCopyFrom)) == CB_ERR) m_stocks.SetCurSel(0);
    return TRUE;
}

// Accepts an empty name and leaves the caller to drop it. A name is cut at 255 characters, and no
// selection is returned as -1.
void CLytPaperStockDlg::OnOK() {
    char name[256] = "";
    ::GetDlgItemText(m_hWnd, int(IDC_NEW_STOCK_NAME), name, sizeof name);
    m_strName = name;
    const DWORD_PTR pick = m_stocks.GetSelection();
    m_nCopyFrom = pick == DWORD_PTR(CB_ERR) ? -1 : int(pick);
    CDialog::OnOK();
}
