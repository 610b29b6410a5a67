/*
 * Provides simple working versions of the binder window, the film strip window and the print job.
 * The windows keep a log of calls in m_record, and the jobs write to one shared log. Selection in
 * both windows goes through KeepSelection and removal through ForgetRemoved, which change the same
 * set of pointers. Painting, fitting and hit testing all start from Cell, so they must go on using
 * the same margins and column counts.
 */
#include "standin/StandinWindows.h"

#include "model/SAppValues.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"
#include "model/SThing.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CPrintInfo.h"
#include "ui/CWinApp.h"
#include "ui/WinUser.h"

#include <algorithm>

namespace {

constexpr int kMargin = 4;
constexpr int kPad = 4;
constexpr int kNameHeight = 16;
constexpr int kSprocketBand = 10;
constexpr int kReturnWidth = 64;
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 20;
constexpr int kReturnHeight = 48;
constexpr UINT kReturnButtonID = 13;
// The return button's place in the real strip's bar table.
constexpr int kReturnButton = 8;
// The same number as kReturnButton, but a different thing: this is a control ID, the other an
// index into m_pBar.
constexpr UINT kBinderButtonID = 8;
constexpr UINT ID_VIEW_BINDER = 32818;
constexpr COLORREF kPageColor = 0xC0C0C0;
constexpr COLORREF kBoxColor = 0xFFFFFF;
// COLORREF keeps blue in the high byte, so this is a dark blue.
constexpr COLORREF kMarkColor = 0x800000;

CSize Cell(CSize tile) {
    // A 100 by 80 tile gives a cell of 108 by 104. The lower limit of 1 keeps the cell size
    // positive for an empty tile, so the divisions by it elsewhere cannot divide by zero.
    return CSize(std::max<int>(tile.cx, 1) + 2 * kPad, std::max<int>(tile.cy, 1) + 2 * kPad + kNameHeight);
}

std::string Describe(const SThing* thing) {
    if (!thing) return "null";
    return const_cast<SThing*>(thing)->GetName().GetText().str();
}

// The thing a click or a mark stands for: a bin for an object inside it.
SThing* Shown(SThing* thing) {
    if (auto* object = DYNAMIC_DOWNCAST(SOleObject, thing)) return object->GetParent();
    return thing;
}

// child must not be null; both paint loops check it. A marked box gets two nested one-pixel frames
// instead of one.
void DrawBox(CDC& dc, SThing* child, const CRect& box, BOOL marked) {
    dc.FillSolidRect(&box, kBoxColor);
    if (marked) {
        dc.Draw3dRect(&box, kMarkColor, kMarkColor);
        CRect inner = box;
        inner.DeflateRect(1, 1);
        dc.Draw3dRect(&inner, kMarkColor, kMarkColor);
    } else {
        dc.Draw3dRect(&box, 0x808080, 0x808080);
    }
    auto* category = DYNAMIC_DOWNCAST(SCategory, child);
    // Categories directly under the root are not bins and show a name without a picture.
    const BOOL isBin =
        category && category->GetParent() && !DYNAMIC_DOWNCAST(SRootCategory, category->GetParent());
    if (isBin) {
        if (SOleObject* object = category->GetDefaultObject())
            object->Draw(&dc, box.left + kPad, box.top + kPad, box.right - kPad,
                         box.bottom - kPad - kNameHeight);
    }
    CString name = child->GetName().GetText();
    CRect text(box.left + 2, box.bottom - kNameHeight - 2, box.right - 2, box.bottom - 2);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.DrawText(name, name.GetLength(), &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// Where child i of a grid of cells with the given number of columns lies.
CRect CellRect(int i, int columns, CSize cell, CPoint origin) {
    // Child 5 in 3 columns is column 2, row 1. With cells of 108 by 104 and an origin of 4,4 its
    // box is 221,109 to 327,211, one pixel in on each side. columns must be at least 1.
    const int col = i % columns, row = i / columns;
    return CRect(origin.x + col * cell.cx + 1, origin.y + row * cell.cy + 1,
                 origin.x + (col + 1) * cell.cx - 1, origin.y + (row + 1) * cell.cy - 1);
}

// The selection as the album windows keep it: an object, else a segment (a category of the root), else a
// bin. The container shown follows it.
void KeepSelection(SThing* item, SOleObject*& object, SCategory*& bin, SCategory*& segment,
                   SCategory*& open) {
    // Cleared first, so at most one of the three is set on return.
    object = nullptr;
    bin = nullptr;
    segment = nullptr;
    // Without an item, open keeps its value, so a caller that wants it changed has to set it, as
    // both Reset methods do.
    if (!item) return;
    if (auto* o = DYNAMIC_DOWNCAST(SOleObject, item)) {
        object = o;
        // The parent of an object is its bin, and the bin's parent is the container that shows it.
        if (o->GetParent()) open = o->GetParent()->GetParent();
    } else if (auto* c = DYNAMIC_DOWNCAST(SCategory, item)) {
        if (DYNAMIC_DOWNCAST(SRootCategory, c->GetParent())) {
            segment = c;
            // The segment's siblings are on the root level, which the binder shows when nothing is
            // open.
            open = nullptr;
        } else {
            bin = c;
            open = c->GetParent();
        }
    }
}

// Clears the pointers to a removed thing, so that later painting does not follow them. Only for
// hint 3 is what read as an SRemovalNote.
void ForgetRemoved(int hint, void* what, SOleObject*& object, SCategory*& bin, SCategory*& segment,
                   SCategory*& open) {
    if (hint == 3) {
        auto* note = DYNAMIC_DOWNCAST(SRemovalNote, static_cast<CObject*>(what));
        SThing* gone = note ? note->m_pThing : nullptr;
        if (!gone) return;
        // An object goes too when its bin is removed. It is asked for its parent here, so it must
        // still exist.
        if (gone == object || (object && object->GetParent() == gone)) object = nullptr;
        if (gone == bin) bin = nullptr;
        if (gone == segment) segment = nullptr;
        if (gone == open || (bin == nullptr && open && open == gone)) open = nullptr;
    }
}

} // namespace

// Matches at the beginning of an entry alone. A start of "Select" also counts "SelectFirst" and
// "SelectBin"; add the space to count plain Select calls.
int StandinRecord::Count(const std::string& start) const {
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& s) { return s.rfind(start, 0) == 0; }));
}

// ---- binder ----

IMPLEMENT_DYNAMIC(StandinBinderWnd, SBinderWnd)

BEGIN_MESSAGE_MAP(StandinBinderWnd, SBinderWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL StandinBinderWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                              CWnd* pParentWnd, UINT nID, void* pContext) {
    m_strClassName = lpszClassName ? lpszClassName : "";
    m_strWindowName = lpszWindowName ? lpszWindowName : "";
    m_nCreateID = nID;
    m_record.calls.push_back("Create " + m_strWindowName.str() + " " + std::to_string(nID));
    // Names SDropTargetWnd, so any Create of SBinderWnd is passed over. Failure raises an
    // exception, so this method does not return FALSE.
    if (!SDropTargetWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                                pContext))
        AfxThrowMemoryException();
    return TRUE;
}

void StandinBinderWnd::SetPosition(const RECT* rect, BOOL bRepaint) {
    m_record.calls.push_back(VLFormat("SetPosition %d %d %d %d", int(rect->left), int(rect->top),
                                      int(rect->right), int(rect->bottom))
                                 .str());
    // Before MoveWindow, because a change of size sends WM_SIZE before that call returns.
    m_bSizeHandled = FALSE;
    MoveWindow(rect, bRepaint);
}

void StandinBinderWnd::OnSize(UINT, int, int) {
    Invalidate();
}

void StandinBinderWnd::SelectFirst() {
    // Logged only: the selection stays as it is. SelectLast and SelectFirstVisible do the same.
    m_record.calls.push_back("SelectFirst");
}

void StandinBinderWnd::SelectLast() {
    m_record.calls.push_back("SelectLast");
}

void StandinBinderWnd::Reset() {
    m_record.calls.push_back("Reset");
    KeepSelection(nullptr, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, m_pOpenContainer);
    // Needed because KeepSelection leaves the container alone for a null item; without it the
    // binder would not go back to the root.
    m_pOpenContainer = nullptr;
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::OnDocumentChange(int hint, void* what) {
    m_record.calls.push_back("OnDocumentChange " + std::to_string(hint));
    m_record.hints.push_back({hint, what});
    ForgetRemoved(hint, what, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, m_pOpenContainer);
    if (hint == 5) Reset();
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::GetMinimumSize(CSize* out) {
    const CSize cell = Cell(m_sizeTile);
    *out = CSize(cell.cx + 2 * kMargin, cell.cy + 2 * kMargin);
}

void StandinBinderWnd::GetFittingSize(CSize* out, int cx, int cy) {
    const CSize cell = Cell(m_sizeTile);
    // Rounds down to whole cells: 400 by 300 with cells of 108 by 104 holds 3 by 2, giving 332 by
    // 216. When no cell fits the answer is 0 by 0.
    const int columns = (cx - 2 * kMargin) / cell.cx, rows = (cy - 2 * kMargin) / cell.cy;
    if (columns < 1 || rows < 1)
        *out = CSize(0, 0);
    else
        *out = CSize(columns * cell.cx + 2 * kMargin, rows * cell.cy + 2 * kMargin);
}

void StandinBinderWnd::OpenContainer(SCategory* container) {
    m_record.calls.push_back("OpenContainer " + Describe(container));
    m_pOpenContainer = container;
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::Select(SThing* item) {
    m_record.calls.push_back("Select " + Describe(item));
    KeepSelection(item, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, m_pOpenContainer);
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::SelectBin(SCategory* bin) {
    // Leaves two entries in the log, this one and the one from Select; SelectObject and
    // SelectCategory do likewise, and so do their film strip counterparts.
    m_record.calls.push_back("SelectBin " + Describe(bin));
    Select(bin);
}

void StandinBinderWnd::SelectObject(SOleObject* object) {
    m_record.calls.push_back("SelectObject " + Describe(object));
    Select(object);
}

void StandinBinderWnd::SelectCategory(SCategory* category) {
    m_record.calls.push_back("SelectCategory " + Describe(category));
    Select(category);
}

void StandinBinderWnd::SelectFirstVisible() {
    m_record.calls.push_back("SelectFirstVisible");
}

void StandinBinderWnd::SetTileSize(int cx, int cy, int showIndicators) {
    m_record.calls.push_back(VLFormat("SetTileSize %d %d %d", cx, cy, showIndicators).str());
    m_sizeTile = CSize(cx, cy);
    m_bShowIndicators = showIndicators;
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::OnPaletteChanged() {
    m_record.calls.push_back("OnPaletteChanged");
    if (m_hWnd) Invalidate();
}

void StandinBinderWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kPageColor);
    SCategory* shown = m_pOpenContainer;
    if (!shown) shown = GetRootCategory();
    if (shown) {
        const CSize cell = Cell(m_sizeTile);
        // A window narrower than one cell still draws one column, which also keeps CellRect from
        // dividing by zero.
        const int columns = std::max(1, int((client.Width() - 2 * kMargin) / cell.cx));
        const int rows = std::max(1, int((client.Height() - 2 * kMargin) / cell.cy));
        SThing* marked =
            m_pSelectedCategory ? static_cast<SThing*>(m_pSelectedCategory) : ::Shown(m_pSelectedObject);
        if (m_pSelectedBin) marked = m_pSelectedBin;
        for (int i = 0; i < shown->GetChildCount() && i < columns * rows; ++i) {
            SThing* child = shown->GetChild(i);
            if (child)
                DrawBox(dc, child, CellRect(i, columns, cell, CPoint(kMargin, kMargin)), child == marked);
        }
    }
    // dc must let go of the handle before EndPaint releases it; otherwise the CDC destructor would
    // delete a handle it does not own.
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

void StandinBinderWnd::OnLButtonDown(UINT, CPoint point) {
    SCategory* shown = m_pOpenContainer ? m_pOpenContainer : GetRootCategory();
    if (!shown) return;
    CRect client;
    GetClientRect(&client);
    const CSize cell = Cell(m_sizeTile);
    // Has to match the count in OnPaint, or a click would pick a box other than the one drawn
    // there.
    const int columns = std::max(1, int((client.Width() - 2 * kMargin) / cell.cx));
    // Checked before dividing: -3 / 108 is 0, so a click in the margin would otherwise hit the
    // first cell.
    if (point.x < kMargin || point.y < kMargin) return;
    const int col = (point.x - kMargin) / cell.cx, row = (point.y - kMargin) / cell.cy;
    // A click at 230,120 with 3 columns of 108 by 104 cells gives column 2, row 1 and child 5.
    const int i = row * columns + col;
    // The col test turns away the space right of the last column, where i would run on into the
    // next row.
    if (col < columns && i < shown->GetChildCount()) Select(shown->GetChild(i));
}

void StandinBinderWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    OnLButtonDown(nFlags, point);
    if (m_pSelectedCategory) OpenContainer(m_pSelectedCategory);
}

// ---- film strip ----

IMPLEMENT_DYNAMIC(StandinFilmstripWnd, SFilmstripWnd)

BEGIN_MESSAGE_MAP(StandinFilmstripWnd, SFilmstripWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSize StandinFilmstripWnd::SizeForTiles(int tiles) const {
    const CSize cell = Cell(m_sizeTile);
    const int sprocket = g_settings.m_nShowSprocket ? 2 * kSprocketBand : 0;
    // A count of 0 or less gives the size for one tile. Three tiles of 100 by 80, laid flat with
    // sprockets, give 8 + 324 + 64 = 396 by 8 + 104 + 20 = 132.
    tiles = std::max(tiles, 1);
    if (m_bHorizontal)
        return CSize(2 * kMargin + tiles * cell.cx + kReturnWidth, 2 * kMargin + cell.cy + sprocket);
    return CSize(2 * kMargin + cell.cx + sprocket, 2 * kMargin + tiles * cell.cy + kReturnHeight);
}

BOOL StandinFilmstripWnd::CreateStrip(DWORD dwStyle, const RECT&, CWnd* pParentWnd, SOwnerLink* pLink,
                                      int cxTile, int cyTile, int showIndicators) {
    m_record.calls.push_back(VLFormat("CreateStrip %d %d %d", cxTile, cyTile, showIndicators).str());
    SetOwnerLink(pLink);
    m_sizeTile = CSize(cxTile, cyTile);
    m_bShowIndicators = showIndicators;
    m_bHorizontal = g_settings.m_nHorizontal;
    const int x = m_bHorizontal ? g_settings.m_nHFilmStripX : g_settings.m_nVFilmStripX;
    const int y = m_bHorizontal ? g_settings.m_nHFilmStripY : g_settings.m_nVFilmStripY;
    const CSize size =
        SizeForTiles(m_bHorizontal ? g_settings.m_nHFilmStripTiles : g_settings.m_nVFilmStripTiles);
    CWnd* owner = pParentWnd ? static_cast<CWnd*>(pParentWnd->GetTopLevelFrame()) : nullptr;
    if (!CreateEx(0, nullptr, "", dwStyle | WS_POPUP | WS_CLIPCHILDREN, x, y, size.cx, size.cy,
                  owner ? owner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // A provisional place; Refit moves the buttons at the end. A slot in m_pBar is filled only
    // after its button was created, and Refit relies on that.
    const CRect r(0, 0, kButtonWidth, kButtonHeight);
    // The way back to the binder, while the frame's menu is out of sight.
    if (m_binderButton.Create("Binder", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, this, kBinderButtonID))
        m_pBar[kMenuButton] = &m_binderButton;
    SAppValues* values = GetAppValues();
    if (values && values->IsEmbeddedOrAutomated())
        if (m_returnButton.Create("Return", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, r, this,
                                  kReturnButtonID))
            m_pBar[kReturnButton] = &m_returnButton;
    Refit();
    return TRUE;
}

void StandinFilmstripWnd::Refit() {
    m_record.calls.push_back("Refit");
    if (!m_hWnd) return;
    CRect window;
    GetWindowRect(&window);
    CSize fit;
    // Snaps the window to whole tiles around its present centre: a flat strip 450 wide has room
    // for (450 - 72) / 108 = 3 tiles and becomes 396 wide.
    GetFittingSize(&fit, window.Width(), window.Height());
    const CSize cell = Cell(m_sizeTile);
    const int tiles = m_bHorizontal ? (fit.cx - 2 * kMargin - kReturnWidth) / cell.cx
                                    : (fit.cy - 2 * kMargin - kReturnHeight) / cell.cy;
    const CSize size = SizeForTiles(tiles);
    const CPoint centre = window.CenterPoint();
    MoveWindow(centre.x - size.cx / 2, centre.y - size.cy / 2, size.cx, size.cy, TRUE);
    CRect client;
    GetClientRect(&client);
    const int bx = m_bHorizontal ? client.right - kReturnWidth + 4 : kMargin;
    // In the upright strip the buttons start 46 above the bottom: 20 + 4 + 20 uses 44 and leaves
    // 2.
    const int by = m_bHorizontal ? kMargin + kSprocketBand : client.bottom - kReturnHeight + 2;
    if (m_pBar[kMenuButton]) m_binderButton.MoveWindow(bx, by, kButtonWidth, kButtonHeight, TRUE);
    if (m_pBar[kReturnButton])
        m_returnButton.MoveWindow(bx, by + kButtonHeight + 4, kButtonWidth, kButtonHeight, TRUE);
}

void StandinFilmstripWnd::SetOrientation(BOOL bHorizontal) {
    m_record.calls.push_back("SetOrientation " + std::to_string(bHorizontal));
    if (bHorizontal == m_bHorizontal) return;
    // Set before Refit, which sizes by it. The copy in the settings is what the next CreateStrip
    // reads.
    m_bHorizontal = bHorizontal;
    g_settings.m_nHorizontal = bHorizontal;
    Refit();
}

void StandinFilmstripWnd::Reset() {
    m_record.calls.push_back("Reset");
    KeepSelection(nullptr, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, m_pOpenContainer);
    SRootCategory* root = GetRootCategory();
    m_pOpenContainer =
        root && root->GetChildCount() > 0 ? DYNAMIC_DOWNCAST(SCategory, root->GetChild(0)) : nullptr;
    // -1 means there is nothing to show; OnPaint and OnLButtonDown both test for it.
    m_nFirstVisible = m_pOpenContainer ? 0 : -1;
    if (m_hWnd) Invalidate();
}

void StandinFilmstripWnd::OnDocumentChange(int hint, void* what) {
    m_record.calls.push_back("OnDocumentChange " + std::to_string(hint));
    m_record.hints.push_back({hint, what});
    ForgetRemoved(hint, what, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, m_pOpenContainer);
    if (hint == 5) Reset();
    if (m_hWnd) Invalidate();
}

void StandinFilmstripWnd::GetMinimumSize(CSize* out) {
    *out = SizeForTiles(1);
}

void StandinFilmstripWnd::GetFittingSize(CSize* out, int cx, int cy) {
    const CSize cell = Cell(m_sizeTile);
    // Only the length counts; the other measure follows from the tile and the sprockets. Too short
    // a length gives one tile here, where the binder answers 0 by 0.
    const int tiles = m_bHorizontal ? (cx - 2 * kMargin - kReturnWidth) / cell.cx
                                    : (cy - 2 * kMargin - kReturnHeight) / cell.cy;
    *out = SizeForTiles(tiles);
}

void StandinFilmstripWnd::OpenContainer(SCategory* container) {
    m_record.calls.push_back("OpenContainer " + Describe(container));
    m_pOpenContainer = container;
    m_nFirstVisible = container ? 0 : -1;
    if (m_hWnd) Invalidate();
}

void StandinFilmstripWnd::Select(SThing* item) {
    m_record.calls.push_back("Select " + Describe(item));
    // A copy, because KeepSelection sets open to null for a category of the root, and the strip
    // must not lose its container for that.
    SCategory* open = m_pOpenContainer;
    KeepSelection(item, m_pSelectedObject, m_pSelectedBin, m_pSelectedCategory, open);
    // The strip only ever shows a category's bins.
    if (open) m_pOpenContainer = open;
    if (m_pSelectedCategory) m_pOpenContainer = m_pSelectedCategory;
    if (m_hWnd) Invalidate();
}

void StandinFilmstripWnd::SelectBin(SCategory* bin) {
    m_record.calls.push_back("SelectBin " + Describe(bin));
    Select(bin);
}

void StandinFilmstripWnd::SelectObject(SOleObject* object) {
    m_record.calls.push_back("SelectObject " + Describe(object));
    Select(object);
}

void StandinFilmstripWnd::SelectCategory(SCategory* category) {
    m_record.calls.push_back("SelectCategory " + Describe(category));
    Select(category);
}

void StandinFilmstripWnd::SelectFirstVisible() {
    m_record.calls.push_back("SelectFirstVisible");
}

void StandinFilmstripWnd::SetTileSize(int cx, int cy, int showIndicators) {
    m_record.calls.push_back(VLFormat("SetTileSize %d %d %d", cx, cy, showIndicators).str());
    m_sizeTile = CSize(cx, cy);
    m_bShowIndicators = showIndicators;
    if (m_hWnd) {
        Refit();
        Invalidate();
    }
}

void StandinFilmstripWnd::OnPaletteChanged() {
    m_record.calls.push_back("OnPaletteChanged");
    if (m_hWnd) Invalidate();
}

BOOL StandinFilmstripWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The return button asks the main window, which decides.
    if (LOWORD(wParam) == kReturnButtonID || LOWORD(wParam) == kBinderButtonID) {
        // Posted, not sent, so this handler finishes before the main window acts, even if that
        // ends in destroying the strip.
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_COMMAND, LOWORD(wParam) == kReturnButtonID ? 32827 : ID_VIEW_BINDER);
        return TRUE;
    }
    return SFilmstripWnd::OnCommand(wParam, lParam);
}

void StandinFilmstripWnd::OnDestroy() {
    // The buttons' windows go with the strip, so the bar must not go on pointing to them.
    m_pBar[kReturnButton] = nullptr;
    m_pBar[kMenuButton] = nullptr;
}

void StandinFilmstripWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, 0x202020);
    const int band = g_settings.m_nShowSprocket ? kSprocketBand : 0;
    if (band) {
        // Sprocket holes along both long edges.
        for (int p = 4; p + 6 < (m_bHorizontal ? client.Width() : client.Height()); p += 12) {
            if (m_bHorizontal) {
                dc.FillSolidRect(p, 2, 6, band - 4, 0xE0E0E0);
                dc.FillSolidRect(p, client.bottom - band + 2, 6, band - 4, 0xE0E0E0);
            } else {
                dc.FillSolidRect(2, p, band - 4, 6, 0xE0E0E0);
                dc.FillSolidRect(client.right - band + 2, p, band - 4, 6, 0xE0E0E0);
            }
        }
    }
    if (m_pOpenContainer && m_nFirstVisible >= 0) {
        const CSize cell = Cell(m_sizeTile);
        const CPoint origin =
            m_bHorizontal ? CPoint(kMargin, kMargin + band) : CPoint(kMargin + band, kMargin);
        // Whole tiles that fit beside or above the buttons; when flat this is also the column
        // count, which keeps them in one row.
        const int room = m_bHorizontal ? (client.Width() - 2 * kMargin - kReturnWidth) / cell.cx
                                       : (client.Height() - 2 * kMargin - kReturnHeight) / cell.cy;
        SThing* marked = m_pSelectedBin ? static_cast<SThing*>(m_pSelectedBin) : ::Shown(m_pSelectedObject);
        for (int k = 0; k < room && m_nFirstVisible + k < m_pOpenContainer->GetChildCount(); ++k) {
            SThing* child = m_pOpenContainer->GetChild(m_nFirstVisible + k);
            if (child)
                DrawBox(dc, child, CellRect(k, m_bHorizontal ? room : 1, cell, origin), child == marked);
        }
    }
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

void StandinFilmstripWnd::OnLButtonDown(UINT, CPoint point) {
    if (!m_pOpenContainer || m_nFirstVisible < 0) return;
    const CSize cell = Cell(m_sizeTile);
    const int band = g_settings.m_nShowSprocket ? kSprocketBand : 0;
    const int along = m_bHorizontal ? point.x - kMargin : point.y - kMargin;
    const int across = m_bHorizontal ? point.y - kMargin - band : point.x - kMargin - band;
    // A click in the margin or on the sprocket holes does nothing. Negative values must go before
    // the division, which could turn them into tile 0.
    if (along < 0 || across < 0 || across >= (m_bHorizontal ? cell.cy : cell.cx)) return;
    const int k = along / (m_bHorizontal ? cell.cx : cell.cy);
    if (m_nFirstVisible + k < m_pOpenContainer->GetChildCount())
        Select(m_pOpenContainer->GetChild(m_nFirstVisible + k));
}

// ---- print job ----

StandinPrintJob::StandinPrintJob(CDC*, CPrintInfo*, SOrrDoc* pDoc) : m_pDoc(pDoc) {
    Log().push_back("job");
}

std::vector<std::string>& StandinPrintJob::Log() {
    // One list for all jobs, made on first use. Callers get a reference and may clear it; nothing
    // here does.
    static std::vector<std::string> log;
    return log;
}

// Runs before PrintPage, which is what counts the pages, so page 1 cannot depend on the count.
// With three categories pages 2 and 3 go on and page 4 stops the loop.
void StandinPrintJob::PreparePage(CDC*, CPrintInfo* pInfo) {
    // The first page always prints; later ones while the list has categories for them.
    pInfo->m_bContinuePrinting =
        pInfo->m_nCurPage == 1 || (m_nPages >= 0 && int(pInfo->m_nCurPage) <= m_nPages);
}

void StandinPrintJob::PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pThings) {
    // A null or empty list still prints one page, with the text for no category.
    m_nPages = pThings ? std::max(1, int(pThings->GetCount())) : 1;
    if (m_nPages >= 1) pInfo->SetMaxPage(UINT(m_nPages));
    const int index = int(pInfo->m_nCurPage) - 1;
    CString line = "(no category)";
    CString bins;
    if (pThings && index < pThings->GetCount()) {
        POSITION pos = pThings->FindIndex(index);
        if (auto* category = DYNAMIC_DOWNCAST(SCategory, pos ? pThings->GetAt(pos) : nullptr)) {
            line = category->GetName().GetText();
            bins = VLFormat("%d object bins", category->GetChildCount());
        }
    }
    Log().push_back(VLFormat("page %u %s %s", pInfo->m_nCurPage, line.c_str(), bins.c_str()).str());
    // Pixels per inch: at 600 the first line is at 600,600 and the second half an inch lower, at
    // 600,900.
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
    CFont font;
    font.CreatePointFont(240, "Arial", pDC);
    CFont* old = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(dpi, dpi, line);
    if (!bins.IsEmpty()) pDC->TextOut(dpi, dpi + dpi / 2, bins);
    pDC->Rectangle(dpi / 2, dpi / 2, dpi * 7 + dpi / 2, dpi);
    // The old font goes back before font is destroyed, as GDI must not delete a font still
    // selected in a DC.
    pDC->SelectObject(old);
    (void)m_pDoc;
}

SBinderWnd* NewStandinBinder() {
    return new StandinBinderWnd;
}

SFilmstripWnd* NewStandinFilmstrip() {
    return new StandinFilmstripWnd;
}

// Used as an SPrintJobFactory; the caller owns the job, and the view deletes it when printing
// ends.
SViewPrintJob* NewStandinPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc) {
    return new StandinPrintJob(pDC, pInfo, pDoc);
}
