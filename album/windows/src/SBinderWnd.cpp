/*
 * Draws a ring binder with two facing pages of tiles and drives it from tabs, page buttons, keys
 * and drops. A null open container means the album level, where the pages show the root's
 * categories; otherwise they show the bins of one category. Tabs, keys and selection calls go
 * through ShowContainer or change the spread number, and Layout then places the child windows,
 * hands each page its range of children and settles the selection. Document changes reach the
 * pages first, then the tabs and the selection. Create must come first, because the measures rest
 * on bitmap sizes it reads.
 */
#include "windows/SBinderWnd.h"

#include "windows/AlbumWindows.h"
#include "windows/SSharedBitmaps.h"
#include "windows/STileWnd.h"

#include "model/AlbumUtil.h"
#include "model/SOleObject.h"
#include "model/SResString.h"
#include "model/SThing.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ui/CMenu.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Menus.h"
#include "ui/WinUser.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SBinderWnd, SInterfaceWnd)

namespace {

// Looks for an object by address among the living bins, never following the pointer itself.
BOOL HoldsObject(SCategory* root, const SThing* object) {
    // Walks the three fixed levels of root, category and bin and compares addresses only, so the
    // pointer asked about may already be freed. The cost grows with the whole album, not with one
    // category.
    if (!root) return FALSE;
    for (int c = 0; c < root->GetChildCount(); ++c) {
        auto* category = dynamic_cast<SCategory*>(root->GetChild(c));
        if (!category) continue;
        for (int b = 0; b < category->GetChildCount(); ++b) {
            auto* bin = dynamic_cast<SCategory*>(category->GetChild(b));
            if (!bin) continue;
            for (int o = 0; o < bin->GetChildCount(); ++o)
                if (bin->GetChild(o) == object) return TRUE;
        }
    }
    return FALSE;
}

// These ids are given to the child windows in Create; OnCommand and OnNotify tell the page buttons
// and the tabs apart by them.
constexpr UINT kTabs = 1, kBack = 2, kForward = 3, kLeftPage = 16, kRightPage = 17;
constexpr UINT kPageLabel = 1104, kAllCategories = 1105;
constexpr UINT kRingStrip = 140;
// The system's colours changed (the window layer's number for it).
constexpr UINT kSysColorChange = 0x0015;

BOOL IsRoot(SThing* item) {
    return item && item->IsKindOf(RUNTIME_CLASS(SRootCategory));
}

CBrush* PageBrush() {
    // Made once and never deleted: WindowProc hands its handle to the system as a label
    // background, and the system neither copies nor frees that brush.
    static CBrush* brush = [] {
        auto* b = new CBrush;
        b->CreateSolidBrush(kAlbumFaceColor);
        return b;
    }();
    return brush;
}

CString TextOf(SThing* item) {
    return item ? item->GetName().GetText() : CString();
}

} // namespace

BEGIN_MESSAGE_MAP(SBinderWnd, SInterfaceWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

SBinderWnd::~SBinderWnd() {
    // Destroyed here while the members are still alive, so messages that arrive during destruction
    // still find the pages, tabs and font.
    if (m_hWnd) DestroyWindow();
}

BOOL SBinderWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext) {
    // The frame sizes are read before the window exists, because Layout, painting and the minimum
    // size all compute with them. A missing image or mask stops the creation.
    for (Piece* p : {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight, &m_topMiddle, &m_bottomMiddle}) {
        if (!SSharedBitmaps::Get(p->image) || !SSharedBitmaps::Get(p->mask)) AfxThrowMemoryException();
        p->size = SSharedBitmaps::GetSize(p->image);
    }
    if (!SSharedBitmaps::Get(kRingStrip)) AfxThrowMemoryException();
    m_sizeRing = SSharedBitmaps::GetSize(kRingStrip);
    if (!SDropTargetWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        AfxThrowMemoryException();
    if (!m_tabs.Create(WS_VISIBLE, CRect(0, 0, 0, 0), this, kTabs)) AfxThrowMemoryException();
    m_tabs.SetBkColor(GetSysColor(COLOR_APPWORKSPACE));
    if (!CreateAlbumFont(m_font)) AfxThrowMemoryException();
    m_tabs.SetFont(&m_font, FALSE);
    // Tab 0 stands for the album level and carries a null category in lParam. Category tabs follow
    // it, so the tab index of a category is its index in the root plus one.
    TC_ITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    CString all = SResString(kAllCategories).GetText();
    item.pszText = all.GetBuffer(0);
    item.lParam = 0;
    m_tabs.InsertItem(0, &item);
    m_tabs.SetCurSel(0);
    for (auto [page, id] : {std::pair{&m_leftPage, kLeftPage}, std::pair{&m_rightPage, kRightPage}}) {
        if (!page->Create(nullptr, nullptr, WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, id))
            AfxThrowMemoryException();
        // The pages report back to this window, which is set as their notify target before any
        // range is given to them.
        page->SetNotify(this);
    }
    struct Button {
        SWeirdButton* button;
        UINT id, normal, pressed, disabled;
    } buttons[] = {{&m_back, kBack, 151, 152, 155}, {&m_forward, kForward, 154, 153, 156}};
    for (const Button& b : buttons) {
        // The four flags ask for mouse capture as usual, a repeating command while held, pressing
        // by a drag, and no frame. Repeat and drag pressing let pages turn while objects are being
        // carried.
        if (!b.button->Create(nullptr, WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 1, 1), this, b.id, FALSE, TRUE, TRUE,
                              FALSE))
            AfxThrowMemoryException();
        b.button->LoadBitmaps(b.normal, b.pressed, b.disabled);
        b.button->SizeToContent();
    }
    // Both page buttons are placed with the size of the back button, measured after SizeToContent
    // has fitted it to its bitmap.
    RECT rc{};
    m_back.GetClientRect(&rc);
    m_sizeButton = CSize(rc.right, rc.bottom);
    m_leftLabel.Create("", WS_VISIBLE | SS_LEFT, CRect(0, 0, 0, 0), this);
    m_rightLabel.Create("", WS_VISIBLE | SS_RIGHT, CRect(0, 0, 0, 0), this);
    for (CStatic* label : {&m_leftLabel, &m_rightLabel})
        if (label->m_hWnd) label->SendMessage(WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(m_font.GetSafeHandle())), 0);
    return TRUE;
}

// ---- measures ----

int SBinderWnd::TabBand() {
    // Four pixels less than the control's height: Layout makes the tabs T + 4 tall, so they reach
    // over the top edge of the frame. Without a tab window the band is 0.
    return m_tabs.m_hWnd ? m_tabs.GetHeight() - 4 : 0;
}

int SBinderWnd::LabelHeight() {
    // The row under the pages holds both labels and buttons, so the taller of the two counts.
    // Before the font exists, the button height alone is used.
    if (!m_font.GetSafeHandle()) return m_sizeButton.cy;
    CDC display;
    int text = 0;
    if (display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
        CFont* old = display.SelectObject(&m_font);
        text = display.GetTextExtent("Ag", 2).cy;
        if (old) display.SelectObject(old);
    }
    // If no display context could be made, text is still 0 and the button height wins.
    return std::max<int>(text, m_sizeButton.cy);
}

CSize SBinderWnd::BinTile() {
    return STileWnd::GetFullSize(m_sizeTile, m_bShowIndicators, TRUE);
}

SThing* SBinderWnd::Shown() {
    return m_pOpenContainer ? static_cast<SThing*>(m_pOpenContainer) : GetRootCategory();
}

void SBinderWnd::GetMinimumSize(CSize* out) {
    // Room for one tile on each page plus the frame, the spine, the tab band and the label row;
    // the 8 is the gap between the pages and that row.
    const CSize tile = BinTile();
    const int wS = m_sizeRing.cx, wR = m_topRight.size.cx, wL = m_topLeft.size.cx;
    const int hT = m_topMiddle.size.cy, hB = m_bottomMiddle.size.cy;
    *out = CSize(wS + wR + wL + 2 * tile.cx, tile.cy + hB + hT + TabBand() + LabelHeight() + 8);
}

void SBinderWnd::GetFittingSize(CSize* out, int cx, int cy) {
    // Subtracts the fixed parts, lets LargestGrid fit whole tiles into one page, and adds the
    // fixed parts again. If not even one tile fits, the answer is 0 x 0 rather than a bare frame.
    const int c = m_sizeRing.cx + m_topRight.size.cx + m_topLeft.size.cx;
    const int f = m_bottomMiddle.size.cy + m_topMiddle.size.cy + TabBand() + LabelHeight() + 8;
    const CSize grid = LargestGrid(CSize((cx - c) / 2, cy - f), BinTile(), kTilePitch);
    *out = grid.cx == 0 || grid.cy == 0 ? CSize(0, 0) : CSize(c + 2 * grid.cx, grid.cy + f);
}

int SBinderWnd::PerSpread(SThing* container) {
    // Sums what both pages can hold, and uses the root when the container is null. The result may
    // be 0, before the pages exist for instance, so callers that divide by it test it first.
    int n = 0;
    for (SSegmentWnd* page : {&m_leftPage, &m_rightPage})
        if (page->m_hWnd) n += page->TilesPerPage(container ? container : GetRootCategory());
    return n;
}

int SBinderWnd::SpreadCount(SCategory* container) {
    SCategory* shown = container ? container : GetRootCategory();
    if (!shown) return 1;
    const int m = PerSpread(shown);
    if (m <= 0) return 1;
    // Rounds up: 10 children at 8 per spread give (10 + 7) / 8 = 2. An empty container still has
    // one spread.
    return std::max(1, (shown->GetChildCount() + m - 1) / m);
}

int SBinderWnd::SpreadOf(SThing* child, SCategory* container) {
    const int m = PerSpread(container);
    // The first spread is also the answer for a child that is not found or a null container.
    // Otherwise, at 8 per spread, index 9 lies on spread 1.
    if (m <= 0 || !container) return 0;
    const int index = container->IndexOfChild(child);
    return index < 0 ? 0 : index / m;
}

// ---- layout ----

void SBinderWnd::Layout(BOOL full) {
    if (!m_hWnd) return;
    RECT rc{};
    GetClientRect(&rc);
    const int W = rc.right, H = rc.bottom;
    const int wL = m_topLeft.size.cx, wR = m_topRight.size.cx, wS = m_sizeRing.cx;
    const int hT = m_topMiddle.size.cy, hB = m_bottomMiddle.size.cy, T = TabBand(), L = LabelHeight();
    // The extra display count is held until the matching release near the end. A return added
    // between the two would leave the open category counted once too often.
    if (m_pOpenContainer) m_pOpenContainer->AddDisplayCount(1);
    auto* shown = dynamic_cast<SCategory*>(Shown());

    // The grid leaves room for the labels and buttons under it.
    const CSize grid = LargestGrid(CSize((W - wS - wR - wL) / 2, H - hB - hT - T - L - 8), BinTile(), kTilePitch);
    // Both pages take the size of the fitted grid, not the whole half of the window, so the right
    // page starts straight after the left grid and the spine.
    const int gw = grid.cx, gh = grid.cy;
    if (m_leftPage.m_hWnd) m_leftPage.MoveWindow(wL, hT + T, gw, gh);
    if (m_rightPage.m_hWnd) m_rightPage.MoveWindow(wS + wL + gw, hT + T, gw, gh);
    // Asked after the pages have been moved, so an answer that rests on their size is counted for
    // the new one.
    const int cL = m_leftPage.m_hWnd ? m_leftPage.TilesPerPage(shown) : 0;
    const int cR = m_rightPage.m_hWnd ? m_rightPage.TilesPerPage(shown) : 0;
    const int m = cL + cR;
    const int N = shown ? shown->GetChildCount() : 0;
    if (m > 0) {
        // Brings the spread back into range when children were removed or more tiles fit now. With
        // 8 children, 8 per spread and spread 1, 8 >= 8 holds and (8 - 1) / 8 gives spread 0.
        if (m * m_nSpread >= N) m_nSpread = std::max(0, (N - 1) / m);
        // A full layout empties both pages first, so they take up their ranges from nothing. A
        // partial one goes from the old range straight to the new.
        if (full) {
            m_leftPage.SetRange(nullptr, -1, -1);
            m_rightPage.SetRange(nullptr, -1, -1);
        }
        // With 4 tiles on each page and 10 children, spread 0 gives the left page 0 to 3 and the
        // right 4 to 7. On spread 1 the left gets 8 to 9 and the right stays empty.
        const int first = m * m_nSpread;
        if (N > 0)
            m_leftPage.SetRange(shown, first, std::min(first + cL - 1, N - 1));
        else
            m_leftPage.SetRange(shown, -1, -1);
        if (first + cL < N)
            m_rightPage.SetRange(shown, first + cL, std::min(m * (m_nSpread + 1) - 1, N - 1));
        else
            m_rightPage.SetRange(m_pOpenContainer, -1, -1);
    } else {
        // Not one tile fits, so both pages are emptied; this branch also avoids dividing by zero
        // below.
        m_leftPage.SetRange(nullptr, -1, -1);
        m_rightPage.SetRange(nullptr, -1, -1);
    }

    // The selection stays only on its own spread.
    BOOL keep = FALSE;
    if (m > 0) {
        SCategory* bin = m_pSelectedBin;
        // A selected object is judged by the bin it lies in, since the pages count bins, not
        // objects.
        if (!bin && m_pSelectedObject) bin = m_pSelectedObject->GetParent();
        if (bin && shown && bin->GetParent() == shown) {
            // The child's index divided by the tiles per spread is its spread: at 8 per spread,
            // bin 9 is kept on spread 1 and given up on spread 0.
            keep = shown->IndexOfChild(bin) / m == m_nSpread;
        } else if (m_pSelectedCategory && !m_pOpenContainer && shown) {
            keep = shown->IndexOfChild(m_pSelectedCategory) / m == m_nSpread;
        }
    }
    if (!keep) SelectFirstVisible();
    // At most one of the three is normally set. Both pages get the same mark, because the selected
    // tile may be on either one.
    SThing* mark = m_pSelectedCategory ? static_cast<SThing*>(m_pSelectedCategory)
                   : m_pSelectedBin   ? static_cast<SThing*>(m_pSelectedBin)
                                      : static_cast<SThing*>(m_pSelectedObject);
    m_leftPage.ShowSelection(mark);
    m_rightPage.ShowSelection(mark);

    if (m_tabs.m_hWnd) m_tabs.MoveWindow(wS + wL + gw, 0, gw, T + 4);
    // Measured from the bottom of the fitted grid, so the buttons and labels move up with it when
    // the window leaves spare height.
    const int buttonsY = hT + T + gh + 8;
    m_back.SetWindowPos(nullptr, wL, buttonsY, m_sizeButton.cx, m_sizeButton.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_forward.SetWindowPos(nullptr, wS + wL + 2 * gw - m_sizeButton.cx, buttonsY, m_sizeButton.cx, m_sizeButton.cy,
                           SWP_NOZORDER | SWP_NOACTIVATE);

    int pages = 0;
    if (m > 0) {
        // Two pages per spread, less one when the last spread needs only its left page. With 4
        // tiles a page, 10 children give 2 spreads and 4 - 1 = 3 pages; 13 children give 4.
        const int spreads = (m + N - 1) / m;
        pages = 2 * spreads - (m * (spreads - 1) + cL >= N ? 1 : 0);
    }
    const int P = (W - wS - wR - wL) / 2;
    const int labelWidth = P - m_sizeButton.cx - 4;
    CString left, right;
    const CString format = SResString(kPageLabel).GetText();
    // Page numbers start at 1, so spread 1 is pages 3 and 4. An empty album still counts as one
    // page, and the right label stays blank when its page does not exist.
    left.Format(format, 2 * m_nSpread + 1, std::max(1, pages));
    if (2 * m_nSpread + 1 < pages) right.Format(format, 2 * m_nSpread + 2, pages);
    if (m_leftLabel.m_hWnd) {
        m_leftLabel.MoveWindow(wL + m_sizeButton.cx + 4, buttonsY, labelWidth, L);
        m_leftLabel.SetWindowText(left);
    }
    if (m_rightLabel.m_hWnd) {
        m_rightLabel.MoveWindow(wS + wL + gw, buttonsY, labelWidth, L);
        m_rightLabel.SetWindowText(right);
    }
    // Painted now, as the pages are: a drag held over a page button turns them with no message loop running.
    for (CStatic* label : {&m_leftLabel, &m_rightLabel})
        if (label->m_hWnd) label->UpdateWindow();
    if (m_pOpenContainer) m_pOpenContainer->ReleaseDisplayCount(1);
    Invalidate(TRUE);
}

void SBinderWnd::SetPosition(const RECT* rect, BOOL repaint) {
    // Windows sends a size message only if the size really changes. OnSize sets the flag when that
    // happens, so a mere move still gets one layout and a resize does not get two.
    m_bSizeHandled = FALSE;
    MoveWindow(rect, repaint);
    if (!m_bSizeHandled) Layout(TRUE);
}

void SBinderWnd::OnSize(UINT, int, int) {
    m_bSizeHandled = TRUE;
    Layout(TRUE);
}

void SBinderWnd::SetTileSize(int cx, int cy, int showIndicators) {
    // Stores the size and passes it to the pages without laying out, so the grid follows at the
    // next Layout, for example through SetPosition.
    m_sizeTile = CSize(cx, cy);
    m_bShowIndicators = showIndicators;
    for (SSegmentWnd* page : {&m_leftPage, &m_rightPage}) {
        if (!page->m_hWnd) continue;
        page->SetPictureSize(cx, cy);
        page->SetShowIndicators(showIndicators);
    }
}

void SBinderWnd::OnPaletteChanged() {
    m_leftPage.OnPaletteChanged();
    m_rightPage.OnPaletteChanged();
}

// ---- containers and selection ----

void SBinderWnd::ShowContainer(SCategory* container, BOOL selectTab, int spread) {
    // Nothing happens if both the container and the spread are the same. Callers that need a fresh
    // layout anyway set m_nSpread to -1 first, a value no real spread has.
    if (container == m_pOpenContainer && spread == m_nSpread) return;
    m_pOpenContainer = container;
    m_nSpread = spread;
    // Tabs are matched by the category pointer in lParam, and null finds tab 0. SetCurSel sends no
    // selection notification, so this does not come back through OnNotify.
    if (selectTab) {
        for (int i = 0; i < m_tabs.GetItemCount(); ++i) {
            TC_ITEM item{};
            item.mask = TCIF_PARAM;
            m_tabs.GetItem(i, &item);
            if (reinterpret_cast<SCategory*>(item.lParam) == container) {
                m_tabs.SetCurSel(i);
                break;
            }
        }
    }
    Layout(TRUE);
}

void SBinderWnd::OpenContainer(SCategory* container) {
    ShowContainer(container, TRUE, 0);
}

void SBinderWnd::Reset() {
    // The old pointers are dropped before anything else, because the objects behind them may be
    // gone. The pages are emptied for the same reason, before the first layout.
    m_pSelectedBin = m_pSelectedCategory = nullptr;
    m_pSelectedObject = nullptr;
    m_leftPage.SetRange(nullptr, -1, -1);
    m_rightPage.SetRange(nullptr, -1, -1);
    while (m_tabs.GetItemCount() > 1) m_tabs.DeleteItem(m_tabs.GetItemCount() - 1);
    m_pOpenContainer = nullptr;
    m_nSpread = -1; // the album level is laid out anew
    ShowContainer(nullptr, TRUE, 0);
    // Rebuilds the category tabs in the root's order behind tab 0; the text buffer only has to
    // live until InsertItem returns.
    if (SRootCategory* root = GetRootCategory()) {
        for (int i = 0; i < root->GetChildCount(); ++i) {
            auto* category = dynamic_cast<SCategory*>(root->GetChild(i));
            if (!category) continue;
            CString text = TextOf(category);
            TC_ITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = text.GetBuffer(0);
            item.lParam = reinterpret_cast<LPARAM>(category);
            m_tabs.InsertItem(-1, &item);
        }
    }
    SelectFirstVisible();
    // Laid out again now that the tabs are back, and this pass also gives the pages the mark
    // chosen just above.
    Layout(TRUE);
}

void SBinderWnd::Select(SThing* item) {
    // The selection fields are set before ShowContainer is called. Layout checks them against the
    // new spread and would otherwise put the first visible child in their place.
    m_pSelectedBin = m_pSelectedCategory = nullptr;
    m_pSelectedObject = nullptr;
    if (!item) {
        m_leftPage.ShowSelection(nullptr);
        m_rightPage.ShowSelection(nullptr);
        return;
    }
    SRootCategory* root = GetRootCategory();
    SThing* bin = nullptr;
    // Three cases: an object, whose bin decides what to show; a category directly under the root,
    // shown at the album level; and anything else, treated as a bin.
    if (auto* object = dynamic_cast<SOleObject*>(item)) {
        m_pSelectedObject = object;
        bin = object->GetParent();
    } else if (item->GetParent() && item->GetParent() == root) {
        m_pSelectedCategory = static_cast<SCategory*>(item);
    } else {
        m_pSelectedBin = dynamic_cast<SCategory*>(item);
        bin = item;
    }
    // The category holding the bin is opened at the spread where the bin lies. If that is already
    // on view, ShowContainer returns at once and only the marks below change.
    if (bin && bin->GetParent()) {
        SCategory* category = bin->GetParent();
        ShowContainer(category, TRUE, SpreadOf(bin, category));
    } else if (m_pSelectedCategory) {
        ShowContainer(nullptr, TRUE, SpreadOf(m_pSelectedCategory, root));
    }
    m_leftPage.ShowSelection(item);
    m_rightPage.ShowSelection(item);
}

void SBinderWnd::SelectObject(SOleObject* object) {
    Select(object);
}

void SBinderWnd::SelectBin(SCategory* bin) {
    Select(bin);
}

void SBinderWnd::SelectCategory(SCategory* category) {
    Select(category);
}

void SBinderWnd::SelectIndex(int index) {
    auto* shown = dynamic_cast<SCategory*>(Shown());
    // An index outside the children is ignored, which is what stops the arrow keys at either end.
    if (!shown || index < 0 || index >= shown->GetChildCount()) return;
    Select(shown->GetChild(index));
}

void SBinderWnd::SelectFirstVisible() {
    auto* shown = dynamic_cast<SCategory*>(Shown());
    // The first index of the current spread. This only sets the fields and never lays out, since
    // Layout itself calls it; Layout then passes the mark to the pages.
    const int index = PerSpread(shown) * m_nSpread;
    if (!shown || index >= shown->GetChildCount()) {
        m_pSelectedBin = m_pSelectedCategory = nullptr;
        m_pSelectedObject = nullptr;
        return;
    }
    SThing* child = shown->GetChild(index);
    m_pSelectedBin = m_pSelectedCategory = nullptr;
    m_pSelectedObject = nullptr;
    // Children of the root are categories and others are bins, so just one of the two fields is
    // filled.
    if (IsRoot(shown))
        m_pSelectedCategory = dynamic_cast<SCategory*>(child);
    else
        m_pSelectedBin = dynamic_cast<SCategory*>(child);
}

void SBinderWnd::SelectFirst() {
    SelectIndex(0);
}

void SBinderWnd::SelectLast() {
    auto* shown = dynamic_cast<SCategory*>(Shown());
    if (shown) SelectIndex(shown->GetChildCount() - 1);
}

void SBinderWnd::NextSpread() {
    if (PerSpread(Shown()) <= 0) return;
    // Stops at the last spread without wrapping round; PreviousSpread stops at 0 in the same way.
    if (m_nSpread < SpreadCount(m_pOpenContainer) - 1) {
        ++m_nSpread;
        Layout(TRUE);
    }
}

void SBinderWnd::PreviousSpread() {
    if (PerSpread(Shown()) <= 0) return;
    if (m_nSpread > 0) {
        --m_nSpread;
        Layout(TRUE);
    }
}

void SBinderWnd::ApplyTab(int index) {
    TC_ITEM item{};
    item.mask = TCIF_PARAM;
    if (!m_tabs.GetItem(index, &item)) return;
    // A null lParam, as tab 0 has, leads to the album level. The tab is already chosen, so it is
    // not selected again, and each change of tab starts at spread 0.
    ShowContainer(reinterpret_cast<SCategory*>(item.lParam), FALSE, 0);
}

void SBinderWnd::OnDocumentChange(int hint, void* what) {
    SRootCategory* root = GetRootCategory();
    // The open category going takes its bins with it: the pages' tiles would point
    // into freed memory, so they are given the album level before they hear of it.
    auto* gone = hint == kHintRemoved ? static_cast<SRemovalNote*>(what) : nullptr;
    // Worked out before the pages are told, while m_pOpenContainer still holds the address to
    // compare with. For the pages such a removal becomes a reset without an argument.
    const BOOL openGone = gone && root && gone->m_pParent == root && gone->m_pThing == m_pOpenContainer &&
                          m_pOpenContainer;
    const int pageHint = openGone ? int(kHintReset) : hint;
    m_leftPage.OnDocumentChange(pageHint, openGone ? nullptr : what);
    m_rightPage.OnDocumentChange(pageHint, openGone ? nullptr : what);
    switch (hint) {
    case kHintAdded: {
        auto* thing = static_cast<SThing*>(what);
        if (!thing) break;
        if (root && thing->GetParent() == root) {
            auto* category = dynamic_cast<SCategory*>(thing);
            if (!category) break;
            CString text = TextOf(category);
            TC_ITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = text.GetBuffer(0);
            item.lParam = reinterpret_cast<LPARAM>(category);
            // Plus one for tab 0: a category added at index 2 of the root gets tab 3. It is then
            // opened at once.
            m_tabs.InsertItem(root->IndexOfChild(category) + 1, &item);
            ShowContainer(category, TRUE, 0);
        } else if (m_pOpenContainer && thing->GetParent() == m_pOpenContainer) {
            // A new bin in the open category may shift the ranges, but the pages need not be
            // emptied first.
            Layout(FALSE);
        }
        break;
    }
    case kHintRemoved: {
        auto* note = static_cast<SRemovalNote*>(what);
        if (!note) break;
        if (root && note->m_pParent == root) {
            const BOOL wasOpen = note->m_pThing == m_pOpenContainer;
            if (note->m_pThing == m_pSelectedCategory) m_pSelectedCategory = nullptr;
            // The note keeps the index the category had, as it can no longer be asked for its
            // place; plus one steps over tab 0.
            m_tabs.DeleteItem(note->m_index + 1);
            if (wasOpen) {
                // Whatever was selected lay inside it and is freed with it.
                m_pSelectedBin = nullptr;
                m_pSelectedObject = nullptr;
                m_pOpenContainer = nullptr;
                m_nSpread = -1; // the album level is shown anew
                ShowContainer(nullptr, TRUE, 0);
                break;
            }
            // With another category open, the loss of this one changes nothing on the pages, so
            // removing its tab is enough.
            if (m_pOpenContainer) break;
            Layout(TRUE);
            SelectFirstVisible();
        } else {
            // A bin going takes its objects: the selected one may have been freed with it.
            if (m_pSelectedObject && note->m_pThing != m_pSelectedObject && !HoldsObject(root, m_pSelectedObject))
                m_pSelectedObject = nullptr;
            // The removed thing is compared by address only. If it was selected, the selection is
            // cleared on both pages before the layout looks for a new one.
            if (note->m_pThing == m_pSelectedObject)
                SelectObject(nullptr);
            else if (note->m_pThing == m_pSelectedBin)
                SelectBin(nullptr);
            if (note->m_pParent == m_pOpenContainer) {
                Layout(FALSE);
                if (!m_pSelectedBin && !m_pSelectedObject && !m_pSelectedCategory) SelectFirstVisible();
            }
        }
        break;
    }
    case kHintChanged: {
        auto* thing = static_cast<SThing*>(what);
        // Only categories have tabs, so a change to a bin or object ends here, having already been
        // passed to the pages.
        if (root && thing && thing->GetParent() == root) {
            CString text = TextOf(thing);
            TC_ITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = text.GetBuffer(0);
            item.lParam = reinterpret_cast<LPARAM>(thing);
            m_tabs.SetItem(root->IndexOfChild(thing) + 1, &item);
        }
        break;
    }
    case kHintReset: Reset(); break;
    default: break;
    }
}

// ---- painting ----

void SBinderWnd::PaintPiece(CDC* dc, const Piece& piece, int x, int y) {
    // The workspace colour goes down first and shows wherever the mask keeps the image from being
    // drawn, as around the frame's corners.
    dc->FillSolidRect(x, y, piece.size.cx, piece.size.cy, GetSysColor(COLOR_APPWORKSPACE));
    CDC imageDC, maskDC;
    imageDC.CreateCompatibleDC(dc);
    maskDC.CreateCompatibleDC(dc);
    CBitmap* oldImage = imageDC.SelectObject(SSharedBitmaps::Get(piece.image));
    CBitmap* oldMask = maskDC.SelectObject(SSharedBitmaps::Get(piece.mask));
    MaskedBlt(dc, x, y, piece.size.cx, piece.size.cy, &maskDC, 0, 0, &imageDC);
    // The shared bitmaps are taken out of the contexts again, because a bitmap can be selected
    // into only one device context at a time.
    imageDC.SelectObject(oldImage);
    maskDC.SelectObject(oldMask);
}

void SBinderWnd::Stretch(CDC* dc, UINT id, int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
    // StretchBlt mirrors the picture for a negative size, so empty or negative areas are left out
    // in a window too small for the frame.
    if (w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(SSharedBitmaps::Get(id));
    dc->StretchBlt(x, y, w, h, &mem, sx, sy, sw, sh, SRCCOPY);
    mem.SelectObject(old);
}

void SBinderWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    const int W = rc.right, H = rc.bottom;
    const int wL = m_topLeft.size.cx, wR = m_topRight.size.cx, wS = m_sizeRing.cx, hS = m_sizeRing.cy;
    const int hT = m_topMiddle.size.cy, hB = m_bottomMiddle.size.cy, T = TabBand(), L = LabelHeight();
    // P is the width of one page and Q the height left for tiles. Layout uses the same sums for
    // its grid, so a change to the fixed parts must be made in both places.
    const int P = (W - wS - wR - wL) / 2, Q = H - hB - hT - T - L - 8;
    dc->FillSolidRect(wL, T + hT, W - wR - wL, H - hB - T - hT, kAlbumFaceColor);
    dc->FillSolidRect(0, 0, W, T, GetSysColor(COLOR_APPWORKSPACE));
    // The pieces are drawn at their own size first; the gaps between them are filled further down
    // by stretching one-pixel strips.
    PaintPiece(dc, m_topLeft, 0, T);
    PaintPiece(dc, m_topRight, W - wR, T);
    PaintPiece(dc, m_bottomLeft, 0, H - m_bottomLeft.size.cy);
    PaintPiece(dc, m_bottomRight, W - m_bottomRight.size.cx, H - m_bottomRight.size.cy);
    PaintPiece(dc, m_topMiddle, wL + P, T);
    PaintPiece(dc, m_bottomMiddle, wL + P, H - hB);

    // The rings down the spine: whole copies, the rest split above and below from the strip's top row.
    const int spine = H - hB - hT - T;
    if (hS > 0 && spine > 0) {
        // With a spine of 100 and rings 30 high, 3 copies leave 10, split 5 above and 5 below. If
        // 11 are left, the odd pixel goes below.
        const int copies = spine / hS, rest = spine - copies * hS, above = rest / 2;
        const int x = wL + P;
        Stretch(dc, kRingStrip, 0, 0, wS, 1, x, T + hT, wS, above);
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(SSharedBitmaps::Get(kRingStrip));
        for (int i = 0; i < copies; ++i) dc->BitBlt(x, T + hT + above + i * hS, wS, hS, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        Stretch(dc, kRingStrip, 0, 0, wS, 1, x, T + hT + above + copies * hS, wS, rest - above);
    }
    // The top and bottom edges are one pixel column pulled across each page. The left half takes
    // it from the middle piece and the right half from the right corner.
    if (P != 0) {
        Stretch(dc, m_topMiddle.image, 0, 0, 1, m_topMiddle.size.cy, wL, T, P, hT);
        Stretch(dc, m_topRight.image, 0, 0, 1, m_topRight.size.cy, wL + P + wS, T, P, m_topRight.size.cy);
        Stretch(dc, m_bottomMiddle.image, 0, 0, 1, m_bottomMiddle.size.cy, wL, H - m_bottomRight.size.cy, P, hB);
        Stretch(dc, m_bottomRight.image, 0, 0, 1, m_bottomRight.size.cy, wL + P + wS, H - m_bottomRight.size.cy, P,
                m_bottomRight.size.cy);
    }
    // The sides are the top pixel row of the bottom corners, pulled down over Q + L + 8, the whole
    // height between the top and bottom frame.
    if (Q != 0) {
        Stretch(dc, m_bottomLeft.image, 0, 0, m_bottomLeft.size.cx, 1, 0, T + hT, m_bottomLeft.size.cx, Q + L + 8);
        Stretch(dc, m_bottomRight.image, 0, 0, m_bottomRight.size.cx, 1, 2 * P + wS + wL, T + hT,
                m_bottomRight.size.cx, Q + L + 8);
    }
    ::EndPaint(m_hWnd, &ps);
}

// ---- keys, notifications, menu ----

void SBinderWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const BOOL ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    SRootCategory* root = GetRootCategory();
    auto* shown = dynamic_cast<SCategory*>(Shown());
    const int m = PerSpread(shown);
    // With an object selected, the arrow keys move from its bin, so the next step selects a
    // neighbouring bin and not another object.
    SCategory* bin = m_pSelectedBin ? m_pSelectedBin : m_pSelectedObject ? m_pSelectedObject->GetParent() : nullptr;
    switch (nChar) {
    case VK_TAB:
        if (root) {
            // The album level counts as -1, so Tab leads from it to category 0, and Shift+Tab on
            // category 0 leads back. Past the last category, or backwards from the album level,
            // nothing happens.
            const int at = m_pOpenContainer ? root->IndexOfChild(m_pOpenContainer) : -1;
            const int next = shift ? at - 1 : at + 1;
            if (next == -1 && shift && at == 0)
                ShowContainer(nullptr, TRUE, 0);
            else if (next >= 0 && next < root->GetChildCount())
                if (auto* category = dynamic_cast<SCategory*>(root->GetChild(next))) ShowContainer(category, TRUE, 0);
        }
        break;
    case VK_RETURN:
        if (!ctrl && m_pSelectedCategory) ShowContainer(m_pSelectedCategory, TRUE, 0);
        break;
    case VK_PRIOR: PreviousSpread(); break;
    case VK_NEXT: NextSpread(); break;
    case VK_HOME:
        if (ctrl)
            ShowContainer(nullptr, TRUE, 0);
        else
            SelectFirst();
        break;
    case VK_END:
        // Ctrl+End goes to the last bin of the last category and opens that category on the way.
        // If it is empty, it is only shown.
        if (ctrl && root && root->GetChildCount() > 0) {
            auto* last = dynamic_cast<SCategory*>(root->GetChild(root->GetChildCount() - 1));
            if (last && last->GetChildCount() > 0)
                Select(last->GetChild(last->GetChildCount() - 1));
            else if (last)
                ShowContainer(last, TRUE, 0);
        } else {
            SelectLast();
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = nChar == VK_LEFT ? -1 : 1;
        if (m <= 0) break;
        if (bin && shown && bin->GetParent() == shown) {
            // Bins run along the rows, so left and right move by one. Categories run down the
            // page, so the step there is a page's rows: with 5 rows, right goes from 2 to 7.
            SelectIndex(shown->IndexOfChild(bin) + step);
        } else if (m_pSelectedCategory && shown) {
            SelectIndex(shown->IndexOfChild(m_pSelectedCategory) + step * m_leftPage.Rows(shown));
        }
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const int step = nChar == VK_UP ? -1 : 1;
        if (m <= 0) break;
        if (bin && shown && bin->GetParent() == shown) {
            // One row of bins up or down is a step of the column count: with 3 columns, down goes
            // from 4 to 7 and up to 1. Categories move by one.
            SelectIndex(shown->IndexOfChild(bin) + step * m_leftPage.Columns(shown));
        } else if (m_pSelectedCategory && shown) {
            SelectIndex(shown->IndexOfChild(m_pSelectedCategory) + step);
        }
        break;
    }
    default: break;
    }
    DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

BOOL SBinderWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A click comes with a zero notification code and the control's window in lParam. Menu
    // commands have no window there, so one with the same low id is not taken for a page button.
    if (HIWORD(wParam) == 0 && lParam) {
        if (LOWORD(wParam) == kBack) {
            PreviousSpread();
            return TRUE;
        }
        if (LOWORD(wParam) == kForward) {
            NextSpread();
            return TRUE;
        }
    }
    return SInterfaceWnd::OnCommand(wParam, lParam);
}

BOOL SBinderWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // Only a change made by the user arrives here; one made with SetCurSel does not, so
    // ShowContainer and ApplyTab cannot call each other in a circle.
    if (nm && nm->idFrom == kTabs && nm->code == TCN_SELCHANGE) {
        ApplyTab(m_tabs.GetCurSel());
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return SInterfaceWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT SBinderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), kAlbumFaceColor);
        // The colour set on the context lies behind the label's text, and the brush returned fills
        // the rest, so both must match the page.
        return LRESULT(reinterpret_cast<uintptr_t>(PageBrush()->GetSafeHandle()));
    }
    // The tabs were given a colour value in Create and would keep the old one, so it is handed
    // over again when the system colours change.
    if (message == kSysColorChange && m_tabs.m_hWnd) m_tabs.SetBkColor(GetSysColor(COLOR_APPWORKSPACE));
    return SInterfaceWnd::WindowProc(message, wParam, lParam);
}

void SBinderWnd::ShowContextMenu(UINT, CPoint screenPoint) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 32782, SResString(1050).GetText());
    menu.AppendMenu(MF_STRING, 32796, SResString(1049).GetText());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 57636, SResString(1048).GetText());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 32809, SResString(1042).GetText());
    // The main window owns the menu, so the chosen command goes there and not to this window's
    // OnCommand.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, AfxGetMainWnd());
}

void SBinderWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    // The point arrives in client coordinates, while TrackPopupMenu expects a place on the screen.
    POINT p{point.x, point.y};
    ::ClientToScreen(m_hWnd, &p);
    ShowContextMenu(nFlags, CPoint(p.x, p.y));
}

// ---- drops on the margins and the spine ----

DROPEFFECT SBinderWnd::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    // At the album level there is no category to take the drop, so everything is refused.
    if (!m_pOpenContainer) return DROPEFFECT_NONE;
    const BOOL album = HasAlbumObjects(pDataObject);
    if (!album && !CanMakeItemFrom(pDataObject)) return DROPEFFECT_NONE;
    RECT rc{};
    GetClientRect(&rc);
    const int wL = m_topLeft.size.cx, wS = m_sizeRing.cx;
    const int P = (rc.right - wS - m_topRight.size.cx - wL) / 2;
    // The middle half of the spine takes no drop, as it belongs to neither page. With the spine
    // from 300 to 340, points from 310 up to 330 are refused and the outer quarters accepted.
    if (point.x >= wL + P + wS / 4 && point.x < wL + P + wS - wS / 4) return DROPEFFECT_NONE;
    if (point.y < TabBand()) return DROPEFFECT_NONE;
    // Data from outside the album is always copied. Album objects are moved unless Control is
    // held.
    return !album || (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT SBinderWnd::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

BOOL SBinderWnd::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    return RunDropHandler(this, [&]() -> BOOL {
        RECT rc{};
        GetClientRect(&rc);
        const int wL = m_topLeft.size.cx, wS = m_sizeRing.cx;
        const int P = (rc.right - wS - m_topRight.size.cx - wL) / 2;
        // The middle of the spine divides the pages. The point is then turned into the chosen
        // page's own coordinates, where a drop on the margin may lie outside its client area.
        SSegmentWnd& page = point.x >= wL + P + wS / 2 ? m_rightPage : m_leftPage;
        POINT p{point.x, point.y};
        ::ClientToScreen(m_hWnd, &p);
        ::ScreenToClient(page.m_hWnd, &p);
        // The page's answer: a drop that did not arrive must not let a move remove its source.
        return page.OnDrop(pDataObject, dropEffect, CPoint(p.x, p.y));
    });
}
