/*
 * Runs the album's film strip: a popup window with a button bar, tiles between two bands of scroll
 * buttons, and optional sprocket holes along its edges. Measures turns tile size, orientation and
 * button count into pixel sizes, on which creation, sizing, layout and painting all rest. ShowBins
 * changes the open container or the first visible index and calls Layout, which places the
 * children and gives the tile strip its range; Select records the selection and scrolls it into
 * view. Container and selection are plain pointers, so OnDocumentChange has to drop them when
 * things are removed.
 */
#include "windows/SFilmstripWnd.h"

#include "windows/AlbumWindows.h"
#include "windows/SSharedBitmaps.h"
#include "windows/STileWnd.h"
#include "windows/SBitmapCtrl.h"

#include "model/SAppValues.h"
#include "model/ResMessage.h"
#include "model/SDib.h"
#include "model/SOleObject.h"
#include "model/SResString.h"
#include "model/SSettings.h"
#include "model/SThing.h"
#include "model/TileSize.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/SystemMetrics.h"
#include "ui/ActivationMessages.h"
#include "ui/CButton.h"
#include "ui/CCmdUI.h"
#include "ui/CMenu.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"
#include "ui/Menus.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <memory>

namespace {

// These ids share one number space with the scroll buttons 1-6 and the bar commands 7-15.
// OnCommand sorts notifications by id, so a new child needs a number of its own.
constexpr UINT kStripId = 16;
constexpr UINT kCategoryListId = 17;
constexpr UINT kBarMenu = 178;
constexpr UINT kLargeHole = 162, kSmallHole = 206;
// The nine tips are consecutive strings in bar order, 1094 to 1102.
constexpr UINT kFirstTipString = 1094;

// Scroll-button bitmaps by button id 1-6: large horizontal, large vertical, small horizontal, small vertical.
constexpr UINT kScrollBitmaps[4][6] = {{164, 163, 166, 165, 167, 168},
                                       {216, 214, 224, 222, 220, 218},
                                       {211, 212, 207, 208, 210, 209},
                                       {215, 213, 223, 221, 219, 217}};

// The bar in bar order: command id, normal and disabled bitmaps, and whether it is a page-style button.
struct BarButton {
    UINT command;
    UINT normal;
    // 0 means there is no separate picture.
    UINT disabled;
    // Chooses SWeirdButton over SBitmapCtrl; ReleaseBarButton works on that type alone.
    bool weird;
};
// The index here is also the index in m_pBar, and the tool id less one. UpdateControls uses the
// fixed positions 2, 4 and 7, and Select uses 8, so a change of order has to be carried over
// there. The ninth button is created just for an embedded or automated album.
constexpr BarButton kBar[9] = {{15, 197, 0, false}, {14, 196, 0, false}, {7, 177, 192, true},
                               {8, 178, 0, true},   {9, 179, 194, false}, {10, 181, 0, false},
                               {11, 180, 0, false}, {12, 182, 193, false}, {13, 183, 225, false}};

// What every film strip of the run shares.
struct ProgramResources {
    LPCSTR className = nullptr;
    HICON icon = nullptr;
    // Not owned through this pointer: it refers either to renderedTexture or to a bitmap from
    // SSharedBitmaps.
    CBitmap* texture = nullptr;
    CSize textureSize;
    UINT textureId = 0;
    std::unique_ptr<CBitmap> renderedTexture; // the 256-colour texture drawn for the display
    // Filled one by one in TipText when a tip is first asked for.
    std::unique_ptr<SResString> tips[9];
};
ProgramResources& Program() {
    // Built on the first call and kept until the program ends, so it outlives any single strip
    // window.
    static ProgramResources r;
    return r;
}

CString TipText(int position) {
    // Positions count from 1: position 3 uses slot 2 and string 1096.
    auto& tip = Program().tips[position - 1];
    if (!tip) tip = std::make_unique<SResString>(UINT(kFirstTipString + position - 1));
    return tip->GetText();
}

BOOL IsEmbeddedOrAutomated() {
    SAppValues* app = GetAppValues();
    return app && app->IsEmbeddedOrAutomated();
}

BOOL IsRoot(SThing* item) {
    // Null counts as not the root, so a parent pointer can be passed unchecked.
    return item && item->IsKindOf(RUNTIME_CLASS(SRootCategory));
}

int ChildCount(SCategory* c) {
    return c ? c->GetChildCount() : 0;
}

// A thing's bin: the object's parent, or the thing itself.
SCategory* BinOf(SThing* item) {
    if (!item) return nullptr;
    if (item->IsKindOf(RUNTIME_CLASS(SOleObject))) return item->GetParent();
    return dynamic_cast<SCategory*>(item);
}

void Fill(CDC* dc, int l, int t, int r, int b, COLORREF colour) {
    const COLORREF old = dc->SetBkColor(colour);
    const CRect rect(l, t, r, b);
    dc->ExtTextOut(0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    dc->SetBkColor(old);
}

// Keeps a window of the given size on the screen: moved left and up as far as needed, never past 0.
CPoint OnScreen(CPoint at, CSize size, CSize screen) {
    // The lower bound is applied last, so a window wider than the screen starts at 0. On an
    // 800-pixel screen a 600-pixel window asked to stand at 500 goes to 200.
    at.x = std::max(0, std::min<int>(at.x, screen.cx - size.cx));
    at.y = std::max(0, std::min<int>(at.y, screen.cy - size.cy));
    return at;
}

} // namespace

FilmstripMeasures GetFilmstripMeasures(CSize picture, BOOL showIndicators, BOOL horizontal, int buttons,
                                       BOOL sprockets) {
    FilmstripMeasures m;
    m.cell = STileWnd::GetFullSize(picture, showIndicators, horizontal);
    m.buttons = buttons;
    const int defaultWidth = DefaultTileSize().cx > 0 ? DefaultTileSize().cx : 64;
    // Tiles narrower than the default get the small hole. Paint repeats this test to pick the
    // bitmap, and the two must agree because Paint copies with the size stored here.
    m.hole = SSharedBitmaps::GetSize(picture.cx < defaultWidth ? kSmallHole : kLargeHole);
    const int holeAcross = horizontal ? m.hole.cy : m.hole.cx;
    m.gap = horizontal ? m.hole.cx / 2 : m.hole.cy / 2;
    // With sprockets the band is the hole plus half a hole on either side: a hole 11 pixels across
    // gives 11 + 2 * 5 = 21. Without them half a hole remains as a plain edge of 5.
    m.band = sprockets ? holeAcross + 2 * (holeAcross / 2) : holeAcross / 2;
    if (horizontal) {
        m.arrows = CSize(m.cell.cy / 3, m.cell.cy);
        // A cell under 20 pixels would give no row and a division by zero: one row at least.
        m.rows = std::max(1, int(m.cell.cy / kFilmstripButton));
        // Rounded up so that every button finds a place: 9 buttons in 4 rows need (9 + 3) / 4 = 3
        // columns.
        m.columns = (buttons + m.rows - 1) / m.rows;
        m.bar = CSize(m.columns * kFilmstripButton, m.cell.cy);
        // The five margins lie before the bar, after the bar, after the first scroll band, after
        // the tiles and after the second scroll band. Layout steps through the same sequence, so
        // both must change together.
        m.overheadAlong = 5 * kFilmstripMargin + 2 * m.arrows.cx + m.bar.cx;
    } else {
        m.arrows = CSize(m.cell.cx, m.cell.cx / 3);
        // At least one column, which also keeps the next line from dividing by zero.
        m.columns = std::max(1, int(m.cell.cx / kFilmstripButton));
        m.rows = (buttons + m.columns - 1) / m.columns;
        m.bar = CSize(m.cell.cx, m.rows * kFilmstripButton);
        m.overheadAlong = 5 * kFilmstripMargin + 2 * m.arrows.cy + m.bar.cy;
    }
    m.overheadAcross = 2 * m.band;
    return m;
}

int SprocketHoleCount(int length, int holeAlong, int gap) {
    // n holes have n - 1 gaps between them, so one gap is added to the usable length before
    // dividing. With 100 usable pixels, holes of 10 and gaps of 5, 105 / 15 gives 7 holes, which
    // take 70 + 30 = 100. A zero hole and gap give no holes instead of a division by zero.
    return gap + holeAlong > 0 ? (gap + length - 2 * kFilmstripMargin) / (gap + holeAlong) : 0;
}

IMPLEMENT_DYNAMIC(SFilmstripWnd, SInterfaceWnd)

BEGIN_MESSAGE_MAP(SFilmstripWnd, SInterfaceWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

SFilmstripWnd::SFilmstripWnd() = default;

SFilmstripWnd::~SFilmstripWnd() {
    // Destroyed while the object is still an SFilmstripWnd, so OnDestroy runs and clears the bar.
    // The loop below then has work just when buttons are left without a window having been
    // destroyed.
    if (m_hWnd) DestroyWindow();
    for (CWnd*& b : m_pBar) {
        delete b;
        b = nullptr;
    }
}

UINT SFilmstripWnd::GetTextureId() {
    return Program().textureId;
}

void SFilmstripWnd::ForgetProgramResourcesForTest() {
    ProgramResources& r = Program();
    // Cleared before renderedTexture is reset, because it may point to that bitmap. Class name and
    // icon stay, and the next CreateProgramResources chooses a texture again.
    r.texture = nullptr;
    r.renderedTexture.reset();
    r.textureId = 0;
    r.textureSize = CSize();
}

void SFilmstripWnd::CreateProgramResources() {
    // Each resource is made only if it is missing, so later strips reuse the first one's. A
    // failure throws, which CreateStrip turns into FALSE.
    ProgramResources& r = Program();
    if (!r.icon) r.icon = LoadIcon(nullptr, IDI_APPLICATION);
    // No background brush is given: the texture drawn in Paint serves as the background.
    if (!r.className) r.className = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, r.icon);
    if (!r.texture) {
        CDC display;
        int colours = 0;
        if (display.CreateDC("DISPLAY", nullptr, nullptr, nullptr))
            colours = display.GetDeviceCaps(PLANES) << display.GetDeviceCaps(BITSPIXEL);
        if (colours == 256) {
            // Drawn once through the screen so the palette display shows the texture's own colours.
            SDib dib;
            if (!dib.LoadFromResource(160)) AfxThrowResourceException();
            // The height of a DIB is negative when its rows are stored top-down, hence the
            // absolute value.
            const int w = dib.GetHeader()->biWidth, h = std::abs(int(dib.GetHeader()->biHeight));
            auto bitmap = std::make_unique<CBitmap>();
            if (!bitmap->CreateCompatibleBitmap(&display, w, h)) AfxThrowResourceException();
            CDC mem;
            mem.CreateCompatibleDC(&display);
            CBitmap* old = mem.SelectObject(bitmap.get());
            // The palette has to be selected and realized before the drawing, or the colours would
            // be matched against the default palette.
            CPalette* oldPalette = g_pPalette ? mem.SelectPalette(g_pPalette, FALSE) : nullptr;
            if (g_pPalette) mem.RealizePalette();
            dib.Draw(&mem, 0, 0, w, h, 0, 0, w, h, SRCCOPY);
            if (oldPalette) mem.SelectPalette(oldPalette, FALSE);
            // A bitmap can be selected into one device context at a time, and Paint will select
            // this one again.
            mem.SelectObject(old);
            // The program resources are set after all the steps that can throw. A failed attempt
            // therefore leaves texture null and the next strip tries again.
            r.renderedTexture = std::move(bitmap);
            r.texture = r.renderedTexture.get();
            r.textureId = 160;
        } else {
            const UINT id = colours <= 16 ? 159 : colours < 256 ? 160 : 161;
            r.texture = SSharedBitmaps::Get(id);
            if (!r.texture) AfxThrowResourceException();
            r.textureId = id;
        }
        BITMAP bm{};
        r.texture->GetBitmap(&bm);
        r.textureSize = CSize(bm.bmWidth, bm.bmHeight);
    }
    // Both hole sizes are checked at the start because SetTileSize can switch from one to the
    // other later, when Paint would just leave the holes out.
    if (!SSharedBitmaps::Get(kLargeHole) || !SSharedBitmaps::Get(kSmallHole)) AfxThrowResourceException();
}

int& SFilmstripWnd::SavedX() {
    // Returns a reference to the setting of the current orientation, so callers both read and
    // write through it. Horizontal and vertical strips thus remember separate places and tile
    // counts, and m_bHorizontal must be right before the call.
    return m_bHorizontal ? g_settings.m_nHFilmStripX : g_settings.m_nVFilmStripX;
}
int& SFilmstripWnd::SavedY() {
    return m_bHorizontal ? g_settings.m_nHFilmStripY : g_settings.m_nVFilmStripY;
}
int& SFilmstripWnd::SavedTiles() {
    return m_bHorizontal ? g_settings.m_nHFilmStripTiles : g_settings.m_nVFilmStripTiles;
}

CSize SFilmstripWnd::ScreenSize() const {
    return CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

FilmstripMeasures SFilmstripWnd::Measures() const {
    // Worked out anew on each call, so a changed sprocket setting counts at once. The number of
    // buttons must match the one CreateBar uses.
    return GetFilmstripMeasures(m_sizeTile, m_bShowIndicators, m_bHorizontal, IsEmbeddedOrAutomated() ? 9 : 8,
                                g_settings.m_nShowSprocket);
}

CSize SFilmstripWnd::GetSizeForTiles(int k) const {
    const FilmstripMeasures m = Measures();
    if (m_bHorizontal) {
        // A horizontal strip has k columns and one row; a vertical one has one column and k rows.
        // The fixed parts are added to that grid.
        const CSize g = GridSize(k, 1, m.cell, kTilePitch);
        return CSize(m.overheadAlong + g.cx, m.overheadAcross + g.cy);
    }
    const CSize g = GridSize(1, k, m.cell, kTilePitch);
    return CSize(m.overheadAcross + g.cx, m.overheadAlong + g.cy);
}

void SFilmstripWnd::GetMinimumSize(CSize* out) {
    *out = GetSizeForTiles(1);
}

void SFilmstripWnd::GetFittingSize(CSize* out, int cx, int cy) {
    // Rounds a proposed size to whole tiles: the fixed parts come off, the largest grid that fits
    // is found, and the fixed parts go back on. The strip stays one tile deep and never gets
    // shorter than one tile. OnSize relies on a size returned here coming out unchanged when
    // fitted again; otherwise it would go on resizing.
    const FilmstripMeasures m = Measures();
    const int ox = m_bHorizontal ? m.overheadAlong : m.overheadAcross;
    const int oy = m_bHorizontal ? m.overheadAcross : m.overheadAlong;
    CSize g = LargestGrid(CSize(std::max(0, cx - ox), std::max(0, cy - oy)), m.cell, kTilePitch);
    if (m_bHorizontal)
        g.cy = m.cell.cy;
    else
        g.cx = m.cell.cx;
    *out = CSize(ox + std::max<int>(g.cx, m.cell.cx), oy + std::max<int>(g.cy, m.cell.cy));
}

CSize SFilmstripWnd::GetStripSize() {
    const FilmstripMeasures m = Measures();
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    const int ox = m_bHorizontal ? m.overheadAlong : m.overheadAcross;
    const int oy = m_bHorizontal ? m.overheadAcross : m.overheadAlong;
    // A client area smaller than the fixed parts counts as 0, not as a negative length.
    return LargestGrid(CSize(std::max(0, rc.Width() - ox), std::max(0, rc.Height() - oy)), m.cell, kTilePitch);
}

CSize SFilmstripWnd::LimitedFittingSize(int k) {
    // Cut to the screen first and fitted afterwards, so a count too large for the screen loses
    // whole tiles instead of leaving a part of one. Counts below 1 are treated as 1.
    CSize size = GetSizeForTiles(std::max(1, k));
    const CSize screen = ScreenSize();
    CSize out;
    GetFittingSize(&out, std::min(size.cx, screen.cx), std::min(size.cy, screen.cy));
    return out;
}

BOOL SFilmstripWnd::CreateStrip(DWORD dwStyle, const RECT&, CWnd* pParentWnd, SOwnerLink* link, int cx, int cy,
                                BOOL showIndicators) {
    SetOwnerLink(link);
    try {
        CreateProgramResources();
        // Tile size, indicators and orientation come before any measuring, since Measures and the
        // Saved methods read them.
        m_sizeTile = CSize(cx, cy);
        m_bShowIndicators = showIndicators;
        m_bHorizontal = g_settings.m_nHorizontal != 0;
        const CSize size = LimitedFittingSize(SavedTiles());
        // A position saved on a larger screen would hide the album's only window.
        const CPoint at = OnScreen(CPoint(SavedX(), SavedY()), size, ScreenSize());
        // Size and move messages can arrive during this call. m_strip has no window yet, so OnSize
        // and SavePosition return at once and the saved values are not overwritten.
        if (!CreateEx(0, Program().className, "", dwStyle | WS_POPUP | WS_CLIPCHILDREN, at.x, at.y, size.cx,
                      size.cy, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr))
            AfxThrowMemoryException();
        m_dropTarget.Register(this);

        const FilmstripMeasures m = Measures();
        // One cell is just a starting size; Layout gives the strip its real place.
        if (!m_strip.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, m.cell.cx, m.cell.cy),
                            this, kStripId))
            AfxThrowMemoryException();
        m_strip.SetNotify(this);
        m_strip.SetBackground(Program().texture);
        m_strip.SetIndicatorsBelow(m_bHorizontal);
        m_strip.SetPictureSize(cx, cy);
        m_strip.SetShowIndicators(showIndicators);

        // The ids 1-6 are the numbers Scroll takes. The one-pixel rectangles are replaced in
        // Layout.
        for (int i = 0; i < 6; ++i)
            if (!m_scroll[i].Create(nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, CRect(0, 0, 1, 1),
                                    this, UINT(i + 1), FALSE, TRUE, TRUE, TRUE))
                AfxThrowMemoryException();
        // This order matters: the tips need the bar's windows, and Layout moves both the buttons
        // and the tip rectangles.
        CreateBar();
        AddToolTips();
        Layout();
    } catch (CException&) {
        // Destroying the window takes its children along, and OnDestroy deletes the bar buttons
        // made so far. The caller sees FALSE, not the exception.
        if (m_hWnd) DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void SFilmstripWnd::CreateBar() {
    // The same count as in Measures; if they differed, buttons would go unplaced or the bar would
    // keep empty room.
    const int n = IsEmbeddedOrAutomated() ? 9 : 8;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW;
    for (int i = 0; i < n; ++i) {
        const BarButton& b = kBar[i];
        // Command 13 starts disabled, and Select enables it when the selection suits it.
        const DWORD s = b.command == 13 ? style | WS_DISABLED : style;
        if (b.weird) {
            auto* button = new SWeirdButton;
            // Stored before Create is tried, so a button whose creation throws is still deleted
            // with the bar.
            m_pBar[i] = button;
            if (!button->Create(nullptr, s, CRect(0, 0, 1, 1), this, b.command, TRUE, FALSE, FALSE, TRUE))
                AfxThrowMemoryException();
            button->LoadBitmaps(b.normal, 0, b.disabled);
        } else {
            auto* button = new SBitmapCtrl;
            m_pBar[i] = button;
            if (!button->Create(nullptr, s, CRect(0, 0, 1, 1), this, b.command)) AfxThrowMemoryException();
            button->LoadBitmaps(MAKEINTRESOURCE(b.normal), b.disabled ? MAKEINTRESOURCE(b.disabled) : nullptr);
        }
    }
}

void SFilmstripWnd::AddToolTips() {
    // Without a tooltip window the strip works on; the other methods test m_toolTips.m_hWnd first.
    if (!m_toolTips.Create(this)) return;
    for (int i = 0; i < 9; ++i) {
        if (!m_pBar[i]) continue;
        const CString text = TipText(i + 1);
        // Each button gets two tools with one text: the button itself, and a rectangle of this
        // window beneath it. Windows sends mouse input over a disabled child to its parent, so the
        // second tool still shows the tip then.
        m_toolTips.AddTool(m_pBar[i], text, nullptr, 0);
        // A one-pixel placeholder; Layout sets the real rectangle through the same id, i + 1.
        const CRect start(i, i, i + 1, i + 1);
        m_toolTips.AddTool(this, text, &start, UINT_PTR(i + 1));
    }
    m_toolTips.Activate(TRUE);
}

void SFilmstripWnd::Layout() {
    if (!m_hWnd) return;
    SCategory* category = m_pOpenContainer;
    // Held until the release at the end, which uses the same local pointer. A return added in
    // between would leave the count raised.
    if (category) category->AddDisplayCount(1);
    const FilmstripMeasures m = Measures();
    const BOOL h = m_bHorizontal;
    // Positions along and across the strip, as window rectangles.
    auto rect = [h](int along, int across, int lenAlong, int lenAcross) {
        // The code below thinks in lengths along and across the strip; this alone swaps them for a
        // vertical one.
        return h ? CRect(along, across, along + lenAlong, across + lenAcross)
                 : CRect(across, along, across + lenAcross, along + lenAlong);
    };
    auto place = [](CWnd& w, const CRect& r) {
        // Children that have no window yet are passed over.
        if (w.m_hWnd) w.MoveWindow(r.left, r.top, r.Width(), r.Height());
    };
    int along = kFilmstripMargin;
    const int across = m.band;

    // Bar: across-lines of buttons, filled along the strip first.
    const int lines = h ? m.rows : m.columns, perLine = h ? m.columns : m.rows;
    int i = 0;
    for (int line = 0; line < lines && i < m.buttons; ++line)
        for (int k = 0; k < perLine && i < m.buttons; ++k, ++i) {
            const CRect r = rect(along + kFilmstripButton * k, across + kFilmstripButton * line, kFilmstripButton,
                                 kFilmstripButton);
            if (!m_pBar[i]) continue;
            place(*m_pBar[i], r);
            // Keeps the tool on this window exactly under its button.
            if (m_toolTips.m_hWnd) m_toolTips.SetToolRect(this, UINT_PTR(i + 1), &r);
        }
    along += (h ? m.bar.cx : m.bar.cy) + kFilmstripMargin;

    const int bandAlong = h ? m.arrows.cx : m.arrows.cy;
    const int bandAcross = h ? m.arrows.cy : m.arrows.cx;
    auto arrows = [&](int first) {
        for (int t = 0; t < 3; ++t) {
            // Multiplying before dividing spreads the rounding so no pixel is lost: a band of 100
            // is cut at 0, 33, 66 and 100.
            const int from = across + t * bandAcross / 3, to = across + (t + 1) * bandAcross / 3;
            // arrows(1) places the buttons 1, 3 and 5, which scroll back, before the tiles;
            // arrows(2) places 2, 4 and 6, which scroll forward, after them.
            place(m_scroll[first + 2 * t - 1], rect(along, from, bandAlong, to - from));
        }
    };
    arrows(1);
    along += bandAlong + kFilmstripMargin;

    const CSize strip = GetStripSize();
    place(m_strip, h ? CRect(along, across, along + strip.cx, across + strip.cy)
                     : CRect(across, along, across + strip.cx, along + strip.cy));
    along += (h ? strip.cx : strip.cy) + kFilmstripMargin;
    arrows(2);

    if (m_strip.m_hWnd) {
        m_strip.SetIndicatorsBelow(h);
        if (category) {
            const int count = category->GetChildCount();
            // Asked after the strip has been moved, so the count belongs to its new size.
            const int v = m_strip.TilesPerPage(category);
            if (count > 0) {
                if (m_nFirstVisible < 0) m_nFirstVisible = 0;
                // Pulls the range back so the last page is full: with 10 bins, 4 visible and a
                // first index of 8, the first becomes 6 and the last 9. With fewer bins than
                // places the first is 0.
                if (count < m_nFirstVisible + v) m_nFirstVisible = std::max(0, count - v);
                const int last = std::min(count - 1, m_nFirstVisible + v - 1);
                m_strip.SetRange(category, m_nFirstVisible, last);
            } else {
                // -1 to -1 stands for an empty range.
                m_strip.SetRange(category, -1, -1);
            }
            SCategory* bin = m_pSelectedBin ? m_pSelectedBin : BinOf(m_pSelectedObject);
            const int index = bin && bin->GetParent() == category ? category->IndexOfChild(bin) : -1;
            // A selection outside the visible range, or in another container, gives way to the
            // first visible bin. As that bin is in view, Select does not call ShowBins, and Layout
            // is not entered again.
            if (index < 0 || index < m_nFirstVisible || index >= m_nFirstVisible + v) SelectFirstVisible();
            // Read after the step above, which may have changed the selection.
            SThing* mark = m_pSelectedCategory ? static_cast<SThing*>(m_pSelectedCategory)
                           : m_pSelectedBin   ? static_cast<SThing*>(m_pSelectedBin)
                                              : static_cast<SThing*>(m_pSelectedObject);
            m_strip.ShowSelection(mark);
        } else {
            m_nFirstVisible = -1;
            m_strip.SetRange(nullptr, -1, -1);
            Select(nullptr);
        }
    }

    // Scroll-button bitmaps by the size of one third of the band.
    const int set = (bandAcross / 3 >= 19 ? 0 : 2) + (h ? 0 : 1);
    for (int b = 0; b < 6; ++b)
        if (m_scroll[b].m_hWnd) m_scroll[b].LoadBitmaps(kScrollBitmaps[set][b], 0, 0);

    if (category) category->ReleaseDisplayCount(1);
}

void SFilmstripWnd::Refit() {
    if (!m_hWnd) return;
    CRect wr;
    GetWindowRect(&wr);
    CSize proposed(wr.Width(), wr.Height());
    if (g_settings.m_nShowSprocket) {
        const int band2 = 2 * Measures().band;
        if (m_bHorizontal)
            proposed.cy += band2;
        else
            proposed.cx += band2;
    }
    CSize fit;
    GetFittingSize(&fit, proposed.cx, proposed.cy);
    if (fit == CSize(wr.Width(), wr.Height())) return;
    // Keeps the window's centre in place: a width going from 500 to 460 moves the left edge 20
    // pixels to the right.
    const int left = wr.left + (wr.Width() - fit.cx) / 2, top = wr.top + (wr.Height() - fit.cy) / 2;
    MoveWindow(left, top, fit.cx, fit.cy);
}

void SFilmstripWnd::SetOrientation(BOOL horizontal) {
    // Reduced to 0 or 1, so that another non-zero value still compares equal to a stored TRUE.
    horizontal = horizontal != 0;
    if (horizontal == m_bHorizontal) return;
    m_bHorizontal = horizontal;
    g_settings.m_nHorizontal = horizontal;
    if (!m_hWnd) return;
    // The new orientation is already set, so these are its own saved values. They are read before
    // MoveWindow because the move makes SavePosition write to the same settings.
    const CSize size = LimitedFittingSize(SavedTiles());
    const CPoint at(SavedX(), SavedY());
    MoveWindow(at.x, at.y, size.cx, size.cy);
    // Called directly since a window that keeps its size gets no WM_SIZE, yet its children still
    // have to turn.
    Layout();
    if (m_strip.m_hWnd) m_strip.Invalidate();
}

void SFilmstripWnd::RelayToolTipEvent(MSG* pMsg) {
    if (m_toolTips.m_hWnd) m_toolTips.RelayEvent(pMsg);
}

void SFilmstripWnd::SavePosition() {
    // Without the tile strip there is no tile count to save, and messages during creation must not
    // replace the saved values.
    if (!m_strip.m_hWnd) return;
    CRect wr;
    GetWindowRect(&wr);
    SavedX() = wr.left;
    SavedY() = wr.top;
    g_settings.m_nHorizontal = m_bHorizontal;
    SavedTiles() = m_strip.TilesPerPage();
}

void SFilmstripWnd::ShowBins(SCategory* category, int first) {
    // Nothing happens when container and index are the same, so a change in the container's
    // contents needs a direct call of Layout, as in OnDocumentChange.
    if (category == m_pOpenContainer && first == m_nFirstVisible) return;
    m_pOpenContainer = category;
    // May lie out of range, as Layout corrects it.
    m_nFirstVisible = first;
    Layout();
}

void SFilmstripWnd::Reset() {
    m_pSelectedBin = nullptr;
    m_pSelectedCategory = nullptr;
    m_pSelectedObject = nullptr;
    // The tile strip lets go of the old things before the new container is looked up.
    if (m_strip.m_hWnd) m_strip.SetRange(nullptr, -1, -1);
    SRootCategory* root = GetRootCategory();
    SThing* first = root && root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
    // The root's first child is opened, provided it is a category. Layout then selects its first
    // bin, if it has one.
    if (first && first->IsKindOf(RUNTIME_CLASS(SCategory))) {
        m_pOpenContainer = static_cast<SCategory*>(first);
        m_nFirstVisible = 0;
    } else {
        m_pOpenContainer = nullptr;
        m_nFirstVisible = -1;
    }
    Layout();
}

void SFilmstripWnd::OnDocumentChange(int hint, void* what) {
    if (m_strip.m_hWnd) m_strip.OnDocumentChange(hint, what);
    // The cast from void* goes unchecked, so for the hints handled below the sender must pass a
    // CObject pointer. The dynamic_casts after it can then sort out the kind.
    auto* object = static_cast<CObject*>(what);
    if (hint == 2 || hint == 4) {
        auto* category = dynamic_cast<SCategory*>(object);
        if (!category || category->IsKindOf(RUNTIME_CLASS(SRootCategory))) return;
        SCategory* parent = category->GetParent();
        // A category directly below the root is opened itself. One further down counts as a bin,
        // and with hint 2 its parent is shown.
        if (IsRoot(parent)) {
            ShowBins(category, 0);
        } else if (hint == 2 && parent) {
            // The container is already open, so ShowBins might return without doing anything.
            if (parent == m_pOpenContainer)
                Layout();
            else
                ShowBins(parent, 0);
        }
    } else if (hint == 3) {
        auto* note = dynamic_cast<SRemovalNote*>(object);
        if (!note) return;
        if (IsRoot(note->m_pParent)) {
            // When the open category is removed the strip becomes empty; no neighbour is opened in
            // its place.
            if (note->m_pThing == m_pOpenContainer) ShowBins(nullptr, 0);
            return;
        }
        // A removed bin takes its objects with it: the selected object may be gone too.
        if (note->m_pThing == m_pSelectedObject || (m_pSelectedObject && note->m_pThing == m_pSelectedObjectBin))
            SelectObject(nullptr);
        else if (note->m_pThing == m_pSelectedBin)
            SelectBin(nullptr);
        // Comes after the selection has been cleared, because Layout asks the selected object for
        // its parent.
        if (note->m_pParent == m_pOpenContainer) Layout();
    }
}

void SFilmstripWnd::UpdateControls() {
    SRootCategory* root = GetRootCategory();
    // The category button has nothing to list while the root is empty.
    if (m_pBar[2] && m_pBar[2]->m_hWnd) m_pBar[2]->EnableWindow(root && root->GetChildCount() > 0);
    CWnd* main = AfxGetMainWnd();
    // Bar position and the command BarCommand sends for it. The main window's update handlers
    // decide whether these two buttons are enabled, so the pairs must follow BarCommand.
    const std::pair<int, UINT> updates[2] = {{4, 32785}, {7, 57636}};
    for (const auto& [position, command] : updates) {
        if (!m_pBar[position] || !m_pBar[position]->m_hWnd || !main) continue;
        CCmdUI state;
        state.m_nID = command;
        state.m_pOther = m_pBar[position];
        state.DoUpdate(main, FALSE);
    }
}

void SFilmstripWnd::OpenContainer(SCategory* container) {
    ShowBins(container, 0);
}

void SFilmstripWnd::Select(SThing* item) {
    m_pSelectedObject = nullptr;
    m_pSelectedObjectBin = nullptr;
    m_pSelectedBin = nullptr;
    if (!item) {
        if (m_strip.m_hWnd) m_strip.ShowSelection(nullptr);
        return;
    }
    // The command 13 button, null when the bar has eight buttons.
    CWnd* give = m_pBar[8];
    SCategory* bin = nullptr;
    if (item->IsKindOf(RUNTIME_CLASS(SOleObject))) {
        auto* object = static_cast<SOleObject*>(item);
        m_pSelectedObject = object;
        // Remembered separately so that OnDocumentChange can compare the bin without touching an
        // object that may be gone.
        m_pSelectedObjectBin = object->GetParent();
        if (give && give->m_hWnd) give->EnableWindow(object->GetKind() == 1);
        bin = object->GetParent();
    } else {
        bin = dynamic_cast<SCategory*>(item);
        m_pSelectedBin = bin;
        if (give && give->m_hWnd)
            give->EnableWindow(bin && bin->GetParent() && !IsRoot(bin->GetParent()) && bin->GetKindCount(1) > 0);
    }
    // The selection is recorded by now, and it has to be: ShowBins runs Layout, which would
    // otherwise select the first visible bin.
    SCategory* parent = bin ? bin->GetParent() : nullptr;
    if (parent) {
        const int i = parent->IndexOfChild(bin);
        const int first = m_nFirstVisible;
        // A strip not laid out yet still shows one tile.
        const int count = std::max(1, m_strip.m_hWnd ? m_strip.TilesPerPage(parent) : 1);
        // A bin in view moves nothing. With first 4 and 3 places, bin 9 lies past the end and gets
        // first index 9 - 3 + 1 = 7, so it appears last. Bin 2, or a bin in another container,
        // becomes the first tile.
        if (parent == m_pOpenContainer && first <= i && i < first + count) {
        } else if (parent == m_pOpenContainer && i >= first + count) {
            ShowBins(parent, i - count + 1);
        } else {
            ShowBins(parent, i);
        }
    }
    // Marked last, when the strip already has the range that holds the item.
    if (m_strip.m_hWnd) m_strip.ShowSelection(item);
}

void SFilmstripWnd::SelectBin(SCategory* bin) {
    Select(bin);
}
void SFilmstripWnd::SelectObject(SOleObject* object) {
    Select(object);
}
void SFilmstripWnd::SelectCategory(SCategory* category) {
    Select(category);
}

void SFilmstripWnd::SelectFirstVisible() {
    SCategory* c = m_pOpenContainer;
    if (c && m_nFirstVisible >= 0 && m_nFirstVisible < c->GetChildCount())
        Select(c->GetChild(m_nFirstVisible));
    else
        Select(nullptr);
}

void SFilmstripWnd::SelectLastVisible() {
    SCategory* c = m_pOpenContainer;
    const int count = ChildCount(c);
    const int v = m_strip.m_hWnd ? m_strip.TilesPerPage(c) : 1;
    // A page that is not full ends at the last bin: with 10 bins, first 8 and 4 places this is
    // min(9, 11) = 9. Without a container the count is 0 and the selection is cleared.
    const int i = std::min(count - 1, m_nFirstVisible + v - 1);
    if (c && i >= 0)
        Select(c->GetChild(i));
    else
        Select(nullptr);
}

void SFilmstripWnd::SetTileSize(int cx, int cy, int showIndicators) {
    // Counted before the tile size changes, so the resized window holds as many tiles as before,
    // as far as the screen allows.
    const int visible = m_strip.m_hWnd ? m_strip.TilesPerPage() : 1;
    m_sizeTile = CSize(cx, cy);
    m_bShowIndicators = showIndicators;
    // Before creation the values are just kept.
    if (!m_strip.m_hWnd) return;
    m_strip.SetPictureSize(cx, cy);
    m_strip.SetShowIndicators(showIndicators);
    const CSize size = LimitedFittingSize(visible);
    CRect wr;
    GetWindowRect(&wr);
    const CPoint at = OnScreen(wr.TopLeft(), size, ScreenSize());
    MoveWindow(at.x, at.y, size.cx, size.cy);
}

void SFilmstripWnd::OnPaletteChanged() {
    if (!m_strip.m_hWnd || !g_pPalette) return;
    if (HDC hdc = ::GetDC(m_hWnd)) {
        CDC* dc = CDC::FromHandle(hdc);
        // Realized in the foreground before the repaint asked for below, so the drawing finds the
        // palette's colours in place.
        CPalette* old = dc->SelectPalette(g_pPalette, FALSE);
        dc->RealizePalette();
        if (old) {
            dc->SelectPalette(old, TRUE);
            dc->RealizePalette();
        }
        ::ReleaseDC(m_hWnd, hdc);
    }
    Invalidate(FALSE);
    m_strip.OnPaletteChanged();
}

void SFilmstripWnd::ShowContextMenu(UINT, CPoint screenPoint) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, 32782, SResString(1050).GetText());
    menu.AppendMenu(MF_STRING, 32796, SResString(1049).GetText());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 57636, SResString(1048).GetText());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 32809, SResString(1042).GetText());
    // The main window owns the menu, so the chosen command goes there and not to this strip.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, AfxGetMainWnd());
}

void SFilmstripWnd::Open(SCategory* container) {
    ShowBins(container, 0);
}

void SFilmstripWnd::Scroll(int command) {
    SCategory* c = m_pOpenContainer;
    if (!c || !m_strip.m_hWnd) return;
    const int v = m_strip.TilesPerPage(c);
    BOOL left = FALSE;
    switch (command) {
    case 1:
    case 2:
        // The bins must stay loaded while their tiles move.
        c->AddDisplayCount(1);
        // The strip returns the new first index, and the left flag decides below whether the
        // selection changes. Odd commands go back and even ones forward.
        m_nFirstVisible = command == 1 ? m_strip.ScrollBack(1, &left) : m_strip.ScrollForward(1, &left);
        c->ReleaseDisplayCount(1);
        break;
    case 3:
        m_nFirstVisible = m_strip.ScrollBack(v, &left);
        break;
    case 4:
        m_nFirstVisible = m_strip.ScrollForward(v, &left);
        break;
    case 5:
        // Going back by the current first index leads to bin 0. The ends always take a new
        // selection, whatever the flag says.
        m_nFirstVisible = m_strip.ScrollBack(m_nFirstVisible, &left);
        SelectFirstVisible();
        return;
    case 6:
        // With 20 bins, 5 places and first index 3 the way left is 20 - 5 - 3 = 12, which ends at
        // 15. A list shorter than the page gives 0.
        m_nFirstVisible = m_strip.ScrollForward(std::max(0, c->GetChildCount() - v - m_nFirstVisible), &left);
        SelectLastVisible();
        return;
    default:
        return;
    }
    if (!left) return;
    // The new selection is the visible bin nearest to those scrolled away: the last after going
    // back, the first after going forward.
    if (command % 2 == 1)
        SelectLastVisible();
    else
        SelectFirstVisible();
}

BOOL SFilmstripWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = UINT(wParam & 0xFFFF);
    const UINT code = UINT((wParam >> 16) & 0xFFFF);
    // The high word is the notification code, and 0 is a button click.
    if (id >= 1 && id <= 6 && code == 0) {
        Scroll(int(id));
        return TRUE;
    }
    if (id == kCategoryListId) {
        if (code == LBN_SELCHANGE)
            OnCategoryChosen();
        else if (code == LBN_SELCANCEL)
            ReleaseBarButton(7);
        return TRUE;
    }
    if (id >= 7 && id <= 15 && code == 0) {
        try {
            BarCommand(int(id), lParam);
        } catch (CException& e) {
            // Exceptions from a bar command are reported here, so they do not pass out through the
            // window procedure.
            ReportException(&e);
        }
        return TRUE;
    }
    return SInterfaceWnd::OnCommand(wParam, lParam);
}

BOOL SFilmstripWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // This window and its base classes have the first try; the main window gets what they leave.
    if (SInterfaceWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The hidden main window carries the album's commands; a route that comes back here stops.
    static bool routing = false;
    CWnd* main = AfxGetMainWnd();
    if (!main || main == this || routing) return FALSE;
    routing = true;
    const BOOL handled = main->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    routing = false;
    return handled;
}

CWnd* SFilmstripWnd::BarButtonOf(int command) const {
    for (int i = 0; i < 9; ++i)
        if (kBar[i].command == UINT(command)) return m_pBar[i];
    // No such command. A null can also come from the table when the ninth button was not created.
    return nullptr;
}

void SFilmstripWnd::ReleaseBarButton(int command) {
    // The cast gives null for a missing or plain button, so just the two page-style buttons,
    // commands 7 and 8, are released.
    auto* button = dynamic_cast<SWeirdButton*>(BarButtonOf(command));
    if (button && button->m_hWnd) button->Release();
}

void SFilmstripWnd::OpenCategoryList() {
    // A list still open goes first, since one member serves for every opening.
    if (m_categoryList.m_hWnd) m_categoryList.DestroyWindow();
    SRootCategory* root = GetRootCategory();
    CWnd* button = BarButtonOf(7);
    if (!root || !button || !m_categoryList.Create(nullptr, this, kCategoryListId)) {
        // No list means no later notification to free the button, so it is released here.
        ReleaseBarButton(7);
        return;
    }
    for (int i = 0; i < root->GetChildCount(); ++i) {
        SThing* child = root->GetChild(i);
        // The item carries the category pointer itself, which OnCategoryChosen reads back.
        if (child && child->IsKindOf(RUNTIME_CLASS(SCategory)))
            m_categoryList.AddItem(child->GetName().GetText(), DWORD_PTR(child));
    }
    CRect r;
    button->GetWindowRect(&r);
    m_categoryList.PlaceAt(r.left, r.top, r.right, r.bottom);
    if (m_pOpenContainer) m_categoryList.GetList().SetCurSel(root->IndexOfChild(m_pOpenContainer));
}

void SFilmstripWnd::OnCategoryChosen() {
    SCategory* chosen = nullptr;
    if (m_categoryList.GetList().m_hWnd) {
        const int sel = m_categoryList.GetList().GetCurSel();
        // A negative index means no selection. The pointer is fetched before the list is
        // destroyed.
        if (sel >= 0) chosen = reinterpret_cast<SCategory*>(m_categoryList.GetList().GetItemData(sel));
    }
    // Runs inside the list's own notification: the layer lets the list finish before it goes.
    if (m_categoryList.m_hWnd) m_categoryList.DestroyWindow();
    if (chosen) ShowBins(chosen, 0);
    ReleaseBarButton(7);
}

void SFilmstripWnd::ShowBarMenu() {
    // Tips stay off while the menu is open; TrackPopupMenu returns after it has closed.
    if (m_toolTips.m_hWnd) m_toolTips.Activate(FALSE);
    CWnd* button = BarButtonOf(8);
    CMenu menu;
    if (menu.LoadMenu(UINT(kBarMenu))) {
        CMenu* sub = menu.GetSubMenu(0);
        CRect r;
        if (button) button->GetWindowRect(&r);
        if (sub) sub->TrackPopupMenu(0, r.left, r.bottom, AfxGetMainWnd());
        menu.DestroyMenu();
    }
    // Also reached when the menu could not be loaded, so the button does not stay held.
    ReleaseBarButton(8);
    if (m_toolTips.m_hWnd) m_toolTips.Activate(TRUE);
    // The menu runs its own message loop, in which this window may have been destroyed.
    if (!m_hWnd) return;
    SetFocus();
    if (!m_strip.m_hWnd) return;
    // The strip takes a click at its corner, so its tiles track the pointer again after the menu.
    CPoint screen(1, 1);
    // The non-client messages carry screen coordinates and the others client ones, so the corner
    // is needed in both forms.
    m_strip.ClientToScreen(&screen);
    const LPARAM client = MAKELPARAM(1, 1);
    const LPARAM onScreen = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    // Posted, not sent: the messages are handled in this order after the present command has
    // returned.
    m_strip.PostMessage(WM_MOUSEACTIVATE, WPARAM(reinterpret_cast<intptr_t>(m_hWnd)),
                        MAKELPARAM(WORD(HTCLIENT), WORD(WM_LBUTTONDOWN)));
    m_strip.PostMessage(WM_NCLBUTTONDOWN, WPARAM(HTCLIENT), onScreen);
    m_strip.PostMessage(WM_LBUTTONDOWN, 0, client);
    m_strip.PostMessage(WM_NCLBUTTONUP, WPARAM(HTCLIENT), onScreen);
    m_strip.PostMessage(WM_LBUTTONUP, 0, client);
}

void SFilmstripWnd::BarCommand(int command, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    const HWND mainWnd = main ? main->m_hWnd : nullptr;
    switch (command) {
    // Commands 7 and 8 open a list or a menu and leave before the SetFocus below; ShowBarMenu sets
    // the focus itself once its menu is gone.
    case 7:
        OpenCategoryList();
        return;
    case 8:
        ShowBarMenu();
        return;
    default:
        break;
    }
    SetFocus();
    switch (command) {
    case 9: {
        // The button's handle goes along as lParam, as in an ordinary control notification.
        CWnd* button = BarButtonOf(9);
        ::SendMessage(mainWnd, WM_COMMAND, 32785,
                      button ? LPARAM(reinterpret_cast<intptr_t>(button->m_hWnd)) : lParam);
        break;
    }
    case 10:
        SetOrientation(!m_bHorizontal);
        break;
    case 11:
        ::SendMessage(mainWnd, WM_COMMAND, 57666, 0);
        break;
    case 12:
        ::SendMessage(mainWnd, WM_COMMAND, 57636, 0);
        break;
    case 13:
        // The main view's Return Picture hands the selection to the waiting program before the album closes.
        ::SendMessage(mainWnd, WM_COMMAND, 32827, 0);
        ::PostMessage(mainWnd, WM_CLOSE, 0, 0);
        break;
    case 14:
        ::SendMessage(mainWnd, WM_CLOSE, 0, 0);
        break;
    case 15: {
        POINT p{};
        ::GetCursorPos(&p);
        ::SendMessage(mainWnd, WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(WORD(p.x), WORD(p.y)));
        break;
    }
    default:
        break;
    }
}

void SFilmstripWnd::OnKey(UINT vk) {
    // The sign bit of GetKeyState tells that the key is down.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    SRootCategory* root = GetRootCategory();
    SCategory* open = m_pOpenContainer;
    auto childAt = [](SCategory* c, int i) -> SThing* {
        // An index outside the list gives null, so the keys stop at either end and do not wrap
        // round.
        return c && i >= 0 && i < c->GetChildCount() ? c->GetChild(i) : nullptr;
    };
    auto categoryAt = [&](int i) -> SCategory* {
        SThing* t = childAt(root, i);
        return t && t->IsKindOf(RUNTIME_CLASS(SCategory)) ? static_cast<SCategory*>(t) : nullptr;
    };
    switch (vk) {
    case VK_TAB: {
        if (!root) return;
        // With nothing open the index is -1, so Tab opens the first category and Shift+Tab does
        // nothing.
        const int i = open ? root->IndexOfChild(open) : -1;
        if (SCategory* next = categoryAt(shift ? i - 1 : i + 1); next && (open || !shift)) ShowBins(next, 0);
        return;
    }
    case VK_PRIOR:
        Scroll(4);
        return;
    case VK_NEXT:
        Scroll(3);
        return;
    case VK_HOME:
    case VK_END: {
        SCategory* c = open;
        // With Control the keys reach across categories: Ctrl+Home goes to the first bin of the
        // first one, Ctrl+End to the last bin of the last. Select then opens that category.
        if (control) c = root ? categoryAt(vk == VK_HOME ? 0 : root->GetChildCount() - 1) : nullptr;
        if (SThing* bin = childAt(c, vk == VK_HOME ? 0 : ChildCount(c) - 1)) Select(bin);
        return;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // A selected object stands for its bin, so the arrow keys go on from there.
        SCategory* bin = m_pSelectedBin ? m_pSelectedBin : m_pSelectedObject ? m_pSelectedObjectBin : nullptr;
        if (!bin || !open || bin->GetParent() != open) return;
        const int i = open->IndexOfChild(bin);
        if (SThing* to = childAt(open, vk == VK_LEFT || vk == VK_UP ? i - 1 : i + 1)) Select(to);
        return;
    }
    default:
        return;
    }
}

LRESULT SFilmstripWnd::OnCommandHelp(LPARAM lParam) {
    DWORD_PTR context = DWORD_PTR(lParam);
    // Without a context the topic comes from the child under the pointer: the control with id 7
    // gives 0x20007, and the bare strip 0x20080.
    if (!context) {
        CPoint p(VLGetCurrentMessage()->pt);
        ScreenToClient(&p);
        const HWND child = ::ChildWindowFromPoint(m_hWnd, p);
        context = child && child != m_hWnd ? 0x20000 + DWORD_PTR(::GetDlgCtrlID(child)) : 0x20080;
    }
    if (CWinApp* app = AfxGetApp()) app->WinHelp(context, HELP_CONTEXT);
    return TRUE;
}

DROPEFFECT SFilmstripWnd::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint) {
    const BOOL album = HasAlbumObjects(pDataObject);
    // Refused without an open container, or when the data holds neither album objects nor anything
    // an item can be made from.
    if ((!album && !CanMakeItemFrom(pDataObject)) || !m_pOpenContainer) return DROPEFFECT_NONE;
    // Foreign data is copied; album objects are moved unless Control is held.
    return !album || (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT SFilmstripWnd::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

void SFilmstripWnd::OnDragLeave() {}

BOOL SFilmstripWnd::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    // The strip's answer decides whether a moved source lets go of its object.
    return RunDropHandler(this, [&]() -> BOOL {
        if (!m_strip.m_hWnd) return FALSE;
        // The point refers to this window, while the tile strip expects its own client
        // coordinates, so it goes by way of the screen.
        CPoint p = point;
        ClientToScreen(&p);
        m_strip.ScreenToClient(&p);
        return m_strip.OnDrop(pDataObject, dropEffect, p);
    });
}

LRESULT SFilmstripWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST: {
        CRect wr;
        GetWindowRect(&wr);
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!wr.PtInRect(p)) break;
        // The two ends of the strip resize it and the rest acts as a caption, so it can be dragged
        // anywhere. Mouse input on the strip's own surface therefore arrives as non-client
        // messages, which the cases below handle.
        if (m_bHorizontal) {
            const int frame = GetSystemMetrics(SM_CXFRAME);
            if (p.x - wr.left < frame) return HTLEFT;
            // The right edge is exclusive: with a window from 100 to 500 and a frame of 4, the
            // points 496 to 499 count as the edge, just as 100 to 103 do on the left.
            if (wr.right - 1 - p.x < frame) return HTRIGHT;
        } else {
            const int frame = GetSystemMetrics(SM_CYFRAME);
            if (p.y - wr.top < frame) return HTTOP;
            if (wr.bottom - 1 - p.y < frame) return HTBOTTOM;
        }
        return HTCAPTION;
    }
    case WM_SIZING: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) break;
        CSize fit;
        GetFittingSize(&fit, r->right - r->left, r->bottom - r->top);
        // Just the dragged edge is moved to the fitted size, so the opposite one stays still and
        // the window grows by whole tiles.
        switch (wParam) {
        case WMSZ_LEFT:
            r->left = r->right - fit.cx;
            break;
        case WMSZ_RIGHT:
            r->right = r->left + fit.cx;
            break;
        case WMSZ_TOP:
            r->top = r->bottom - fit.cy;
            break;
        case WMSZ_BOTTOM:
            r->bottom = r->top + fit.cy;
            break;
        default:
            break;
        }
        return TRUE;
    }
    case WM_RBUTTONDOWN: {
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const HWND child = ::ChildWindowFromPoint(m_hWnd, p);
        // The context menu belongs to the bare strip, not to its children.
        if (child && child != m_hWnd) return 0;
        CPoint screen = p;
        ClientToScreen(&screen);
        ShowContextMenu(UINT(wParam), screen);
        break;
    }
    case WM_NCRBUTTONDOWN: {
        const CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        CPoint p = screen;
        ScreenToClient(&p);
        const HWND child = ::ChildWindowFromPoint(m_hWnd, p);
        if (!child || child == m_hWnd) ShowContextMenu(UINT(wParam), screen);
        return 0;
    }
    case WM_NCMOUSEMOVE: {
        // A copy is changed into an ordinary mouse move in client coordinates, because the tip
        // rectangles are client ones. The original message still goes to the base class.
        MSG relay = *VLGetCurrentMessage();
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&p);
        relay.hwnd = m_hWnd;
        relay.message = WM_MOUSEMOVE;
        relay.wParam = 0;
        relay.lParam = MAKELPARAM(WORD(p.x), WORD(p.y));
        RelayToolTipEvent(&relay);
        break;
    }
    case WM_KEYDOWN:
        OnKey(UINT(wParam));
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off. Closing the
        // strip closes the album through the main window, and the strip is not destroyed here.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
            return 0;
        }
        break;
    case WM_COMMANDHELP:
        return OnCommandHelp(lParam);
    case WM_DISPLAYCHANGE:
        if (wParam != 0 && m_strip.m_hWnd) {
            // Keeps the number of visible tiles if the new screen has room for them, then moves
            // the window back onto it.
            const CSize size = LimitedFittingSize(m_strip.TilesPerPage());
            CRect wr;
            GetWindowRect(&wr);
            const CPoint at = OnScreen(wr.TopLeft(), size, ScreenSize());
            MoveWindow(at.x, at.y, size.cx, size.cy);
        }
        return 0;
    default:
        break;
    }
    return SInterfaceWnd::WindowProc(message, wParam, lParam);
}

void SFilmstripWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    if (dc) Paint(*dc);
    ::EndPaint(m_hWnd, &ps);
}

void SFilmstripWnd::Paint(CDC& dc) {
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    ProgramResources& r = Program();
    CPalette* oldPalette = g_pPalette ? dc.SelectPalette(g_pPalette, FALSE) : nullptr;
    if (g_pPalette) dc.RealizePalette();
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) {
        // The caller's device context gets its palette back on this early way out too.
        if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
        return;
    }
    CPalette* oldMemPalette = g_pPalette ? mem.SelectPalette(g_pPalette, FALSE) : nullptr;
    if (g_pPalette) mem.RealizePalette();
    // A size of 0 would keep the loops below from advancing.
    if (r.texture && r.textureSize.cx > 0 && r.textureSize.cy > 0) {
        CBitmap* old = mem.SelectObject(r.texture);
        for (int y = 0; y < h; y += r.textureSize.cy)
            for (int x = 0; x < w; x += r.textureSize.cx)
                dc.BitBlt(x, y, r.textureSize.cx, r.textureSize.cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }
    if (oldMemPalette) mem.SelectPalette(oldMemPalette, FALSE);
    if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), grey = RGB(128, 128, 128);
    // A raised edge two pixels wide. The dark sides come after the white ones and so win at the
    // corners where they meet.
    Fill(&dc, 0, 0, w, 1, white);
    Fill(&dc, 0, 0, 1, h, white);
    Fill(&dc, 1, 1, w - 2, 2, white);
    Fill(&dc, 1, 1, 2, h - 2, white);
    Fill(&dc, 0, h - 1, w, h, black);
    Fill(&dc, w - 1, 0, w, h, black);
    Fill(&dc, 1, h - 2, w - 2, h - 1, grey);
    Fill(&dc, w - 2, 1, w - 1, h - 1, grey);

    if (!g_settings.m_nShowSprocket) return;
    const FilmstripMeasures m = Measures();
    // The same test as in GetFilmstripMeasures, so the bitmap matches m.hole.
    const UINT holeId = m_sizeTile.cx < (DefaultTileSize().cx > 0 ? DefaultTileSize().cx : 64) ? kSmallHole
                                                                                                : kLargeHole;
    CBitmap* hole = SSharedBitmaps::Get(holeId);
    if (!hole) return;
    CBitmap* old = mem.SelectObject(hole);
    const CSize hs = m.hole;
    if (m_bHorizontal) {
        const int n = SprocketHoleCount(w, hs.cx, m.gap);
        // Shares the leftover length between both ends: 16 holes of 12 with gaps of 6 take 192 +
        // 90 = 282, so in a width of 300 the first starts at 9.
        const int x0 = (w - m.gap * (n - 1) - n * hs.cx) / 2;
        for (int k = 0; k < n; ++k) {
            const int x = x0 + k * (m.gap + hs.cx);
            // Half a hole from the edge, which puts the hole in the middle of the band measured
            // for it.
            dc.BitBlt(x, hs.cy / 2, hs.cx, hs.cy, &mem, 0, 0, SRCCOPY);
            dc.BitBlt(x, h - hs.cy - hs.cy / 2, hs.cx, hs.cy, &mem, 0, 0, SRCCOPY);
        }
    } else {
        const int n = SprocketHoleCount(h, hs.cy, m.gap);
        const int y0 = (h - m.gap * (n - 1) - n * hs.cy) / 2;
        for (int k = 0; k < n; ++k) {
            const int y = y0 + k * (m.gap + hs.cy);
            dc.BitBlt(hs.cx / 2, y, hs.cx, hs.cy, &mem, 0, 0, SRCCOPY);
            dc.BitBlt(w - hs.cx - hs.cx / 2, y, hs.cx, hs.cy, &mem, 0, 0, SRCCOPY);
        }
    }
    // The bitmap is shared, so it must not stay selected here when another window wants it.
    mem.SelectObject(old);
}

void SFilmstripWnd::OnSize(UINT, int cx, int cy) {
    if (!m_strip.m_hWnd) return;
    CSize fit;
    GetFittingSize(&fit, cx, cy);
    if (fit != CSize(cx, cy)) {
        // The fitted size comes back as its own WM_SIZE.
        SetWindowPos(nullptr, 0, 0, fit.cx, fit.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // The layout comes before SavePosition, which saves the tile count of the strip's new size.
    Layout();
    Invalidate();
    SavePosition();
}

void SFilmstripWnd::OnMove(int, int) {
    SavePosition();
}

void SFilmstripWnd::OnDestroy() {
    for (CWnd*& b : m_pBar) {
        // The window goes before its object, and the emptied slot keeps the destructor from
        // deleting the button twice.
        if (b && b->m_hWnd) b->DestroyWindow();
        delete b;
        b = nullptr;
    }
}
