/*
 * Shows a run of a container's children as a grid of child windows: text rows with four counts for
 * the root category, picture tiles otherwise. SetRange creates, reuses and places the tiles; the
 * scroll methods shift m_nFirst and m_nLast and hand contents from tile to tile. Selection,
 * document changes and display settings are passed down to the tiles, and clicks on rows go out
 * through m_pNotify. Tiles taken out of m_tiles wait in m_doomed until a posted message, the
 * window's destruction or the destructor deletes them.
 */
#include "windows/SSegmentWnd.h"

#include "windows/AlbumWindows.h"
#include "windows/SOwnerNotify.h"
#include "windows/SSharedBitmaps.h"
#include "windows/STileWnd.h"

#include "model/SOwnerLink.h"
#include "model/SResString.h"
#include "model/SThing.h"
#include "model/TileSize.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <new>

namespace {

// Posted to the segment: the tiles it took down may be deleted now.
constexpr UINT kDeleteDoomedTiles = WM_USER + 0x150;

constexpr UINT kColumnBitmaps[4] = {195, 143, 145, 144};
constexpr UINT kHeadingString = 1107;

// Null counts as not the root, so an empty container can be passed.
BOOL IsRoot(SThing* item) {
    return item && item->IsKindOf(RUNTIME_CLASS(SRootCategory));
}

SThing* ChildOf(SThing* container, int index) {
    auto* category = dynamic_cast<SCategory*>(container);
    return category ? category->GetChild(index) : nullptr;
}

int ChildCount(SThing* container) {
    auto* category = dynamic_cast<SCategory*>(container);
    return category ? category->GetChildCount() : 0;
}

void Copy(CDC* dc, UINT id, int x, int y) {
    CBitmap* bitmap = SSharedBitmaps::Get(id);
    if (!bitmap) return;
    const CSize size = SSharedBitmaps::GetSize(id);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(bitmap);
    dc->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the shared one is
    // released for its next user.
    mem.SelectObject(old);
}

CPoint ScreenPoint(HWND h, CPoint point) {
    POINT p{point.x, point.y};
    ::ClientToScreen(h, &p);
    return CPoint(p.x, p.y);
}

} // namespace

// A line of n tiles has n - 1 gaps, so one pitch is added before dividing: a width of 320 with
// tiles of 100 and a pitch of 10 gives 330 / 110 = 3. The test keeps the divisor above zero.
int GridColumns(int width, int tileWidth, int pitch) {
    return tileWidth + pitch > 0 ? (width + pitch) / (tileWidth + pitch) : 0;
}

int GridRows(int height, int tileHeight, int pitch) {
    return tileHeight + pitch > 0 ? (height + pitch) / (tileHeight + pitch) : 0;
}

// Reverses the two calculations above: 3 columns of 100 with a pitch of 10 take 3 * 110 - 10 =
// 320. Without the early return, zero columns would give a negative width.
CSize GridSize(int columns, int rows, CSize tile, int pitch) {
    if (columns <= 0 || rows <= 0) return CSize(0, 0);
    return CSize(columns * (tile.cx + pitch) - pitch, rows * (tile.cy + pitch) - pitch);
}

// An area of 350 by 230 with tiles of 100 by 100 and a pitch of 10 holds 3 columns and 2 rows, so
// the result is 320 by 210.
CSize LargestGrid(CSize area, CSize tile, int pitch) {
    return GridSize(GridColumns(area.cx, tile.cx, pitch), GridRows(area.cy, tile.cy, pitch), tile, pitch);
}

// Made on the first call and kept for the rest of the run; callers share the pointer and must not
// delete it.
CFont* GetCategoryRowFont() {
    static CFont* font = [] {
        auto* f = new CFont;
        CreateAlbumFont(*f);
        return f;
    }();
    return font;
}

// Layout, heading and rows all take their measures from here, so passing the same width keeps them
// aligned.
CategoryRowMetrics GetCategoryRowMetrics(int width) {
    CategoryRowMetrics r;
    for (UINT id : kColumnBitmaps) SSharedBitmaps::Get(id);
    r.icon = SSharedBitmaps::GetSize(145);
    CDC display;
    if (display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) {
        CFont* old = display.SelectObject(GetCategoryRowFont());
        r.R = display.GetTextExtent("Ag", 2).cy + 2;
        r.n = display.GetTextExtent("000", 3).cx;
        r.s = display.GetTextExtent(" ", 1).cx;
        r.m = display.GetTextExtent("MMMMMMMMMMMMM", 13).cx;
        if (old) display.SelectObject(old);
    }
    // Room for four counts, each with three digits and two spaces. With s = 4 and n = 21 this is 4
    // * 29 = 116. If m is 130, the counts are dropped below a width of 246, and a width of 400
    // leaves C = 284 for the name.
    r.B = 4 * (2 * r.s + r.n);
    r.narrow = width < r.B + r.m;
    r.C = r.narrow ? width : std::max(r.m, width - r.B);
    r.row = CSize(width, r.R);
    r.header = (r.narrow ? r.R : std::max<int>(r.icon.cy, r.R)) + 5;
    return r;
}

// ---- category rows ----

BEGIN_MESSAGE_MAP(SCategoryTileWnd, STileBaseWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void SCategoryTileWnd::ReadCounts() {
    auto* category = dynamic_cast<SCategory*>(m_pContainer);
    // Kinds are numbered from 1 and the array from 0. A container that is not a category gets
    // zeros.
    for (int i = 0; i < 4; ++i) m_counts[i] = category ? category->GetKindCount(i + 1) : 0;
}

void SCategoryTileWnd::SetRange(SThing* container, int first, int last) {
    STileBaseWnd::SetRange(container, first, last);
    // Must follow the base call, because the counts are read from m_pContainer and not from the
    // argument.
    ReadCounts();
}

void SCategoryTileWnd::ShowSelection(SThing* item) {
    // A null item clears the highlight, even on a row that has no container.
    m_bSelected = item && item == m_pContainer;
    if (m_hWnd) Invalidate(TRUE);
}

// The counts are cached, so a change to the container has to reread them. After a reset, or the
// removal of its container, the row drops the pointer so that painting and mouse handling no
// longer reach the object.
void SCategoryTileWnd::OnDocumentChange(int hint, void* what) {
    if (hint == kHintChanged && what && what == m_pContainer) {
        ReadCounts();
        if (m_hWnd) Invalidate(TRUE);
    } else if (hint == kHintReset ||
               (hint == kHintRemoved && what && static_cast<SRemovalNote*>(what)->m_pThing == m_pContainer)) {
        m_pContainer = nullptr;
        if (hint == kHintRemoved && m_hWnd) Invalidate(TRUE);
    }
}

void SCategoryTileWnd::CopyStateFrom(STileBaseWnd* other) {
    auto* row = dynamic_cast<SCategoryTileWnd*>(other);
    if (!row) return;
    ShowItem(row->m_pContainer);
    // Copied with the item so that the highlight travels with it when the segment scrolls.
    m_bSelected = row->m_bSelected;
    if (m_hWnd) Invalidate(TRUE);
}

void SCategoryTileWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    const CategoryRowMetrics mx = GetCategoryRowMetrics(rc.right);
    const COLORREF back = m_bSelected ? kAlbumShadowColor : kAlbumFaceColor;
    dc->FillSolidRect(0, 0, rc.right, rc.bottom, back);
    CFont* old = dc->SelectObject(GetCategoryRowFont());
    dc->SetTextColor(m_bSelected ? 0xFFFFFF : 0x000000);
    dc->SetBkColor(back);
    dc->SetBkMode(OPAQUE);
    CString name = m_pContainer ? m_pContainer->GetName().GetText() : CString();
    CRect nameRect(1, 1, mx.C - 1, mx.R - 1);
    dc->ExtTextOut(1, 1, ETO_OPAQUE | ETO_CLIPPED, &nameRect, name, nullptr);
    if (!mx.narrow) {
        CRect numbers(mx.C - 1, 1, rc.right - 1, rc.bottom - 1);
        for (int i = 0; i < 4; ++i) {
            CString text;
            text.Format("%d", m_counts[i]);
            // Right edge of count i, set so that the fourth ends one pixel inside the row. With C
            // = 284, s = 4 and n = 21 the edges are 324, 349, 374 and 399 in a row 400 wide.
            const int right = mx.C - 1 + 5 * mx.s + mx.n + i * (mx.s + mx.n);
            const int x = right - dc->GetTextExtent(text).cx;
            // The first count also fills the whole number area with the background. The others are
            // drawn transparent, so that a wide number does not erase its neighbour.
            if (i == 0) {
                dc->ExtTextOut(x, 1, ETO_OPAQUE | ETO_CLIPPED, &numbers, text, nullptr);
                dc->SetBkMode(TRANSPARENT);
            } else {
                dc->ExtTextOut(x, 1, ETO_CLIPPED, &numbers, text, nullptr);
            }
        }
    }
    if (old) dc->SelectObject(old);
    ::EndPaint(m_hWnd, &ps);
}

void SCategoryTileWnd::OnLButtonDown(UINT, CPoint) {
    if (m_pNotify && m_pContainer) m_pNotify->Select(m_pContainer);
}

void SCategoryTileWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    if (!m_pNotify || !m_pContainer) return;
    // Taken before Select, so the point is converted with the handle that received the click,
    // whatever the selection does to this window.
    const HWND self = m_hWnd;
    m_pNotify->Select(m_pContainer);
    m_pNotify->ShowContextMenu(nFlags, ScreenPoint(self, point));
}

void SCategoryTileWnd::OnLButtonDblClk(UINT, CPoint) {
    if (m_pNotify) m_pNotify->Open(dynamic_cast<SCategory*>(m_pContainer));
}

// ---- segments ----

BEGIN_MESSAGE_MAP(SSegmentWnd, SCategorySegmentWnd)
ON_WM_PAINT()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

SSegmentWnd::SSegmentWnd() : m_sizePicture(DefaultTileSize()) {}

SSegmentWnd::~SSegmentWnd() {
    // The tiles go first, so when DestroyWindow leads to OnDestroy there is nothing left to take
    // down.
    DestroyTiles(0);
    DeleteDoomed();
    if (m_hWnd) DestroyWindow();
}

// Null asks about the current container. Columns and Rows test just the item they are given, so
// TilesPerPage replaces null before calling them.
BOOL SSegmentWnd::ShowsRows(SThing* item) const {
    return IsRoot(item ? item : m_pContainer);
}

CRect SSegmentWnd::GridArea() {
    RECT rc{};
    if (m_hWnd) GetClientRect(&rc);
    CRect area(rc);
    if (ShowsRows()) area.top += GetCategoryRowMetrics(area.Width()).header;
    return area;
}

CSize SSegmentWnd::TileSize(SThing* item) {
    if (ShowsRows(item)) {
        RECT rc{};
        if (m_hWnd) GetClientRect(&rc);
        return GetCategoryRowMetrics(rc.right - rc.left).row;
    }
    return STileWnd::GetFullSize(m_sizePicture, m_bShowIndicators, m_bIndicatorsBelow);
}

int SSegmentWnd::Columns(SThing* item) {
    RECT rc{};
    if (m_hWnd) GetClientRect(&rc);
    if (IsRoot(item)) {
        const CSize row = GetCategoryRowMetrics(rc.right).row;
        // A row is as wide as the client area, so this is one column, or none while the width is
        // zero.
        return row.cx > 0 ? rc.right / row.cx : 0;
    }
    return GridColumns(rc.right, STileWnd::GetFullSize(m_sizePicture, m_bShowIndicators, m_bIndicatorsBelow).cx,
                       kTilePitch);
}

int SSegmentWnd::Rows(SThing* item) {
    RECT rc{};
    if (m_hWnd) GetClientRect(&rc);
    if (IsRoot(item)) {
        const CategoryRowMetrics mx = GetCategoryRowMetrics(rc.right);
        // A height of 205 with a header of 25 and R = 18 gives 180 / 18 = 10 rows; a window
        // shorter than the header gives 0.
        return mx.R > 0 ? std::max(0, rc.bottom - mx.header) / mx.R : 0;
    }
    return GridRows(rc.bottom, STileWnd::GetFullSize(m_sizePicture, m_bShowIndicators, m_bIndicatorsBelow).cy,
                    kTilePitch);
}

int SSegmentWnd::TilesPerPage(SThing* item) {
    SThing* what = item ? item : m_pContainer;
    return Rows(what) * Columns(what);
}

// Keeps the tiles below the given index and retires the rest, so SetRange can pass the number it
// needs and teardown passes 0.
void SSegmentWnd::DestroyTiles(size_t from) {
    if (from >= m_tiles.size()) return;
    for (size_t i = from; i < m_tiles.size(); ++i) {
        STileBaseWnd* tile = m_tiles[i];
        // A tile may be inside one of its own handlers (a drag whose drop led here): its window goes
        // now, its object once that message is done.
        if (tile->m_hWnd) tile->DestroyWindow();
        m_doomed.push_back(tile);
    }
    m_tiles.resize(from);
    // Without a window nothing can be posted, and the objects stay in m_doomed until a later
    // DeleteDoomed.
    if (m_hWnd) PostMessage(kDeleteDoomedTiles);
}

void SSegmentWnd::DeleteDoomed() {
    std::vector<STileBaseWnd*> doomed;
    // Swapped into a local first: a nested call during the deletions then finds an empty list, and
    // no tile is deleted twice.
    doomed.swap(m_doomed);
    for (STileBaseWnd* tile : doomed) delete tile;
}

LRESULT SSegmentWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDeleteDoomedTiles) {
        DeleteDoomed();
        return 0;
    }
    return SCategorySegmentWnd::WindowProc(message, wParam, lParam);
}

void SSegmentWnd::OnDestroy() {
    DestroyTiles(0);
    // The message posted by DestroyTiles cannot be relied on to reach a window that is going away,
    // so the objects are deleted directly.
    DeleteDoomed();
    DefWindowProc(WM_DESTROY, 0, 0);
}

// Passing -1 for both ends clears the segment. Otherwise existing tiles are kept, surplus ones
// retired and lacking ones added before the grid is laid out.
void SSegmentWnd::SetRange(SThing* container, int first, int last) {
    SCategorySegmentWnd::SetRange(container, first, last);
    const BOOL rows = IsRoot(container);
    const BOOL none = first == -1 && last == -1;
    // Rows and picture tiles are different classes, so switching between the root and another
    // container cannot reuse them. Testing the first tile is enough, as the list is filled with
    // one kind at a time.
    if (none || (!m_tiles.empty() && (dynamic_cast<SCategoryTileWnd*>(m_tiles[0]) != nullptr) != rows))
        DestroyTiles(0);
    // Children 3 to 7 need 5 tiles; a negative start, or an end before the start, needs none.
    const size_t needed = none || first < 0 || last < first ? 0 : size_t(last - first + 1);
    DestroyTiles(needed);
    while (m_tiles.size() < needed) {
        STileBaseWnd* tile = rows ? static_cast<STileBaseWnd*>(new (std::nothrow) SCategoryTileWnd)
                                  : static_cast<STileBaseWnd*>(new (std::nothrow) STileWnd);
        if (!tile) AfxThrowMemoryException();
        m_tiles.push_back(tile);
        // The tile is already in the list, so ids count from 1. Its empty rectangle is replaced by
        // the layout below.
        if (m_hWnd) tile->Create(nullptr, nullptr, WS_VISIBLE, CRect(), this, UINT(m_tiles.size()));
    }
    if (m_hWnd) {
        // Painting at once puts background and heading on screen before the tiles are moved and
        // filled.
        Invalidate(FALSE);
        UpdateWindow();
    }
    if (first == -1 || last == -1) return;

    const CRect area = GridArea();
    const CSize tile = TileSize(container);
    const int pitch = rows ? 0 : kTilePitch;
    const int columns = rows ? (tile.cx > 0 ? area.Width() / tile.cx : 0) : GridColumns(area.Width(), tile.cx, pitch);
    const int gridRows =
        rows ? (tile.cy > 0 ? std::max(0, area.Height()) / tile.cy : 0) : GridRows(area.Height(), tile.cy, pitch);
    // Also protects the division and remainder by columns below.
    if (gridRows < 1 || columns < 1) return;
    const size_t cells = size_t(columns) * size_t(gridRows);
    for (size_t i = 0; i < m_tiles.size() && i < cells; ++i) {
        STileBaseWnd* t = m_tiles[i];
        // Cells fill from left to right, then downwards: with 3 columns, tile 4 lands in column 1
        // of row 1, counting from 0. Tiles beyond the last cell are neither moved nor given an
        // item, so a range should stay within TilesPerPage.
        const int c = int(i % size_t(columns)), r = int(i / size_t(columns));
        if (t->m_hWnd)
            t->MoveWindow(area.left + c * (tile.cx + pitch), area.top + r * (tile.cy + pitch), tile.cx, tile.cy,
                          TRUE);
        t->SetNotify(m_pNotify);
        if (auto* bin = dynamic_cast<STileWnd*>(t)) {
            // The display settings go in before ShowItem, so the tile already has them when its
            // item arrives.
            bin->SetIndicatorsBelow(m_bIndicatorsBelow);
            bin->SetShowIndicators(m_bShowIndicators);
            bin->SetPictureSize(m_sizePicture);
        }
        t->ShowItem(ChildOf(container, first + int(i)));
    }
}

void SSegmentWnd::ShowSelection(SThing* item) {
    for (STileBaseWnd* t : m_tiles) t->ShowSelection(item);
}

void SSegmentWnd::OnDocumentChange(int hint, void* what) {
    for (STileBaseWnd* t : m_tiles) t->OnDocumentChange(hint, what);
}

void SSegmentWnd::OnPaletteChanged() {
    if (m_hWnd) Invalidate(FALSE);
    for (STileBaseWnd* t : m_tiles) t->Redraw();
}

void SSegmentWnd::SetShowIndicators(BOOL show) {
    // Stored even while rows are shown, so that SetRange can hand it to picture tiles later.
    m_bShowIndicators = show;
    if (IsRoot(m_pContainer)) return;
    for (STileBaseWnd* t : m_tiles)
        if (auto* bin = dynamic_cast<STileWnd*>(t)) bin->SetShowIndicators(show);
}

void SSegmentWnd::SetPictureSize(int cx, int cy) {
    // Kept for later layouts too: the segment does not rearrange its grid here, but SetRange and
    // TilesPerPage calculate with the new size.
    m_sizePicture = CSize(cx, cy);
    if (IsRoot(m_pContainer)) return;
    for (STileBaseWnd* t : m_tiles)
        if (auto* bin = dynamic_cast<STileWnd*>(t)) bin->SetPictureSize(m_sizePicture);
}

// Turns a point in client coordinates into the child index at which a drop is inserted. Above the
// window means before the first shown tile, below it after the last.
int SSegmentWnd::InsertIndexAt(int x, int y) {
    const int count = int(m_tiles.size());
    // Without tiles there is nothing to aim at, so the item goes to the end of the container.
    if (count == 0) return ChildCount(m_pContainer);
    RECT rc{};
    GetClientRect(&rc);
    const CSize tile = TileSize();
    // At least 1, so that the row arithmetic still works in a window narrower than a tile.
    const int perRow = std::max(1, GridColumns(rc.right, tile.cx, kTilePitch));
    const int rowPitch = tile.cy + kTilePitch, colPitch = tile.cx + kTilePitch;
    int p;
    if (y < 0) {
        p = 0;
    } else if (y >= rc.bottom) {
        p = count;
    } else {
        const int d = y / rowPitch;
        const BOOL onTiles = y % rowPitch < tile.cy;
        if (!onTiles || x >= rc.right) {
            // In the gap under row d, or right of the window, the place is after that row's last
            // tile: with 3 per row and d = 1 that is 6, limited to the tiles present.
            p = std::min((d + 1) * perRow, count);
        } else if (x < 0) {
            p = std::min(d * perRow, count);
        } else {
            // With tiles of 100 and a pitch of 10, x = 105 in the top row lies in the gap after
            // tile 0 and gives 1, if a tile 1 exists. A point on a tile itself, such as x = 50,
            // gives the end of the shown tiles.
            const int g = x / colPitch;
            const BOOL inGap = x % colPitch >= tile.cx;
            p = inGap && d * perRow + g + 1 < count ? d * perRow + g + 1 : count;
        }
    }
    // p counts from the first shown tile: with m_nFirst = 20 and p = 3 the index is 23.
    return m_nFirst + p;
}

// Returns the new first index. selectionLeft, if given, reports whether a selected tile scrolled
// out; it is not written when nothing scrolls, so the caller has to set it beforehand.
int SSegmentWnd::ScrollForward(int n, BOOL* selectionLeft) {
    const int count = int(m_tiles.size());
    // With 10 children and 2 to 5 shown, a request for 9 is cut to 4 and the range becomes 6 to 9.
    n = std::max(0, std::min(n, ChildCount(m_pContainer) - 1 - m_nLast));
    if (n == 0) return m_nFirst;
    m_nFirst += n;
    m_nLast += n;
    if (selectionLeft) {
        *selectionLeft = FALSE;
        // Has to be read before the copying below overwrites these tiles.
        for (int j = 0; j < std::min(n, count); ++j)
            if (m_tiles[size_t(j)]->IsSelected()) *selectionLeft = TRUE;
    }
    // Runs upwards so that each source is read before it is overwritten. A scroll by count or more
    // copies nothing, and the next loop refills every tile.
    for (int j = 0; j < count - n; ++j) m_tiles[size_t(j)]->CopyStateFrom(m_tiles[size_t(j + n)]);
    for (int j = std::max(0, count - n); j < count; ++j)
        m_tiles[size_t(j)]->ShowItem(ChildOf(m_pContainer, m_nFirst + j));
    return m_nFirst;
}

int SSegmentWnd::ScrollBack(int n, BOOL* selectionLeft) {
    const int count = int(m_tiles.size());
    // The range cannot start below 0: with m_nFirst = 3 a request for 5 moves by 3.
    n = std::max(0, std::min(n, m_nFirst));
    if (n == 0) return m_nFirst;
    m_nFirst -= n;
    m_nLast -= n;
    if (selectionLeft) {
        *selectionLeft = FALSE;
        for (int j = std::max(0, count - n); j < count; ++j)
            if (m_tiles[size_t(j)]->IsSelected()) *selectionLeft = TRUE;
    }
    // Runs downwards because the sources now have the lower indices and would otherwise be
    // overwritten before they are read.
    for (int j = count - 1; j >= n; --j) m_tiles[size_t(j)]->CopyStateFrom(m_tiles[size_t(j - n)]);
    for (int j = 0; j < std::min(n, count); ++j) m_tiles[size_t(j)]->ShowItem(ChildOf(m_pContainer, m_nFirst + j));
    return m_nFirst;
}

void SSegmentWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    RECT rc{};
    GetClientRect(&rc);
    BITMAP info{};
    if (m_pBackground && m_pBackground->GetSafeHandle() && m_pBackground->GetBitmap(&info) && info.bmWidth > 0 &&
        info.bmHeight > 0) {
        // The pattern runs on across the parent: start at this window's place in it.
        RECT wr{};
        GetWindowRect(&wr);
        POINT origin{wr.left, wr.top};
        if (HWND parent = ::GetParent(m_hWnd)) ::ScreenToClient(parent, &origin);
        // The remainder of a negative origin is negative, so the width is added and the remainder
        // taken again: -10 with a bitmap 64 wide gives 54, and drawing starts at -54.
        const int ox = ((origin.x % info.bmWidth) + info.bmWidth) % info.bmWidth;
        const int oy = ((origin.y % info.bmHeight) + info.bmHeight) % info.bmHeight;
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(m_pBackground);
        for (int y = -oy; y < rc.bottom; y += info.bmHeight)
            for (int x = -ox; x < rc.right; x += info.bmWidth)
                dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    } else {
        dc->FillSolidRect(0, 0, rc.right, rc.bottom, kAlbumFaceColor);
    }
    if (ShowsRows()) {
        const CategoryRowMetrics mx = GetCategoryRowMetrics(rc.right);
        CFont* old = dc->SelectObject(GetCategoryRowFont());
        dc->SetTextColor(0x000000);
        dc->SetBkColor(kAlbumFaceColor);
        dc->SetBkMode(OPAQUE);
        CRect heading(1, 1, mx.C - 1, mx.R);
        dc->ExtTextOut(1, 1, ETO_OPAQUE | ETO_CLIPPED, &heading, SResString(kHeadingString).GetText(), nullptr);
        // Each bitmap starts at the left of its number slot; the rows end count i exactly n
        // further right.
        if (!mx.narrow)
            for (int i = 0; i < 4; ++i) Copy(dc, kColumnBitmaps[i], mx.C - 1 + 5 * mx.s + i * (mx.s + mx.n), 1);
        dc->FillSolidRect(0, mx.icon.cy + 3, rc.right, 1, 0x000000);
        if (old) dc->SelectObject(old);
    }
    ::EndPaint(m_hWnd, &ps);
}

void SSegmentWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_pNotify) m_pNotify->ShowContextMenu(nFlags, ScreenPoint(m_hWnd, point));
}

DROPEFFECT SSegmentWnd::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint) {
    if (!m_pContainer || IsRoot(m_pContainer)) return DROPEFFECT_NONE;
    const BOOL album = HasAlbumObjects(pDataObject);
    if (!album && !CanMakeItemFrom(pDataObject)) return DROPEFFECT_NONE;
    // Album objects are moved unless the control state is set, while other data that can become an
    // item is copied.
    return !album || (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT SSegmentWnd::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    // Nothing is offered on entry; the effect is worked out in OnDragOver while the drag
    // continues.
    return DROPEFFECT_NONE;
}

BOOL SSegmentWnd::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
    return RunDropHandler(this, [&]() -> BOOL {
        auto* category = dynamic_cast<SCategory*>(m_pContainer);
        SOwnerLink* link = FindOwnerLink(this);
        // The root is refused here as in OnDragOver, and without an owner link there is nothing to
        // paste through.
        if (!category || IsRoot(category) || !link) return FALSE;
        const int index = InsertIndexAt(point.x, point.y);
        BOOL completed = TRUE;
        // Held in a local so that the selection after the paste does not read this window's member
        // again.
        SOwnerNotify* notify = m_pNotify;
        SThing* added = link->PasteIntoCategory(category, pDataObject, &completed, index);
        if (!added) return FALSE;
        if (notify) notify->Select(added);
        // A paste that added an item can still report FALSE here if it cleared the flag.
        return completed;
    });
}
