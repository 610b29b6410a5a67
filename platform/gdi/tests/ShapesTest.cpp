// Shapes and pens on a raster DC, pixel by pixel.

#include "Canvas.h"
#include "gdi/CDC.h"
#include "testing/PlatformTestEnv.h"

#include <cstdlib>
#include <string>
#include <vector>

class Shapes : public PlatformTestEnv {};

TEST_F(Shapes, RectangleFrameFillAndFillRect) {
    Canvas c(30, 30);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    // Right and bottom are exclusive, so the one-pixel frame runs on columns and rows 10 and 19;
    // the null brush leaves the 8 x 8 interior white.
    ASSERT_TRUE(Rectangle(c.dc, 10, 10, 20, 20));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool inBox = x >= 10 && x <= 19 && y >= 10 && y <= 19;
            bool edge = inBox && (x == 10 || x == 19 || y == 10 || y == 19);
            EXPECT_EQ(c.At(x, y) == kBlack, edge) << x << "," << y;
        }

    c.Clear(kWhite);
    // Without a pen the fill still stops short of the column and row the frame would have taken:
    // 10..18 each way, 81 pixels.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(c.dc, 10, 10, 20, 20);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(c.At(x, y) == kBlack, x >= 10 && x < 19 && y >= 10 && y < 19) << x << "," << y;

    c.Clear(kWhite);
    RECT r{10, 10, 20, 20};
    // FillRect uses no pen and leaves no room for a frame: 10..19 each way, 100 pixels.
    FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(c.At(x, y) == kBlack, x >= 10 && x < 20 && y >= 10 && y < 20) << x << "," << y;
}

// The frame of a wide pen is painted as bands that must not overlap: drawn in XOR through a clip of two
// rectangles, every pixel must be painted exactly once and as the frame rule says, also for boxes narrower
// than the pen.
TEST_F(Shapes, WideFramesPaintEachPixelOnce) {
    struct Case {
        int style, width, l, t, r, b;
    };
    const Case cases[] = {
        {PS_SOLID, 1, 5, 5, 25, 20},       {PS_SOLID, 2, 5, 5, 25, 20},
        {PS_SOLID, 3, 6, 4, 24, 22},       {PS_SOLID, 4, 8, 8, 11, 10},
        {PS_SOLID, 5, 10, 10, 12, 26},     {PS_SOLID, 6, 10, 10, 11, 11},
        {PS_INSIDEFRAME, 3, 5, 5, 25, 20}, {PS_INSIDEFRAME, 4, 8, 8, 14, 14},
        {PS_INSIDEFRAME, 5, 8, 8, 11, 20}, {PS_INSIDEFRAME, 6, 8, 8, 12, 11},
        {PS_INSIDEFRAME, 2, 8, 8, 9, 9},
    };
    for (const Case& k : cases) {
        Canvas c(34, 34);
        HPEN pen = CreatePen(k.style, k.width, kRed);
        HBRUSH brush = CreateSolidBrush(kBlue);
        HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, brush);
        // The two rectangles leave column 16 uncovered, and rows 0..2 and 30..33 to the right of
        // it, so a band that crosses the middle has to be painted in pieces.
        HRGN clip = CreateRectRgn(0, 0, 16, 34), right = CreateRectRgn(17, 3, 34, 30);
        CombineRgn(clip, clip, right, RGN_OR);
        SelectClipRgn(c.dc, clip);
        // A copying pen would hide a double paint. With XOR a second pass brings white back, so an
        // overlap between bands, or between frame and fill, shows up as a wrong colour.
        SetROP2(c.dc, R2_XORPEN);
        ASSERT_TRUE(Rectangle(c.dc, k.l, k.t, k.r, k.b));
        SelectClipRgn(c.dc, nullptr);
        // The rule: bands w wide from the frame's outer edges; the interior [l, r - 1) x [t, b - 1) outside
        // them.
        const int w = k.width, L = k.l, T = k.t, R = k.r, B = k.b;
        int x0 = L, y0 = T, x1 = R, y1 = B;
        // Bands are centred on columns L and R - 1, the extra pixel of an even width lying
        // outside. Solid width 4 with L = 8 and R = 11 gives x0 = 6 and x1 = 10 - 1 + 4 = 13: left
        // band 6..9, right band 9..12, sharing column 9. An inside frame has the box itself as its
        // outer edge.
        if (k.style != PS_INSIDEFRAME)
            x0 = L - w / 2, y0 = T - w / 2, x1 = (R - 1) - (w - 1) / 2 + w, y1 = (B - 1) - (w - 1) / 2 + w;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x) {
                const bool clipped = x < 16 || (x >= 17 && y >= 3 && y < 30);
                // The two kinds of band meet in the corners and, in narrow boxes, beyond them;
                // combining them with "or" expects such a pixel to be painted once.
                const bool across = x >= x0 && x < x1 && ((y >= y0 && y < y0 + w) || (y >= y1 - w && y < y1));
                const bool side = y >= y0 && y < y1 && ((x >= x0 && x < x0 + w) || (x >= x1 - w && x < x1));
                const bool frame = across || side;
                const bool inner = !frame && x >= L && x < R - 1 && y >= T && y < B - 1;
                // XOR on white: red gives cyan, blue gives yellow; twice gives white again.
                COLORREF want = kWhite;
                if (clipped && frame) want = RGB(0, 255, 255);
                if (clipped && inner) want = RGB(255, 255, 0);
                ASSERT_EQ(c.At(x, y), want) << "style " << k.style << " width " << w << " box " << L << ","
                                            << T << "-" << R << "," << B << " at " << x << "," << y;
            }
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(clip);
        DeleteObject(right);
    }
}

// A pen's width is in logical units and scales with the mapping, except for width 0, which is one
// device pixel at any scale. A dashed style holds only at one pixel; thicker pens draw solid.
TEST_F(Shapes, PenWidthsFollowTheMapping) {
    struct Case {
        const char* what;
        int style, width, scale;
        int rows; // rows a horizontal line covers
    } cases[] = {
        {"width 2 under 2x", PS_SOLID, 2, 2, 4},
        {"width 0 is one pixel under 2x", PS_SOLID, 0, 2, 1},
        {"width 1 under 3x", PS_SOLID, 1, 3, 3},
        {"dash at width 2 is solid", PS_DASH, 2, 1, 2},
    };
    for (const Case& k : cases) {
        Canvas c(60, 40);
        // The mode has to come before the extents: under MM_TEXT, SetWindowExtEx and
        // SetViewportExtEx change nothing.
        SetMapMode(c.dc, MM_ANISOTROPIC);
        SetWindowExtEx(c.dc, 1, 1, nullptr);
        SetViewportExtEx(c.dc, k.scale, k.scale, nullptr);
        HPEN pen = CreatePen(k.style, k.width, kBlack);
        HGDIOBJ old = SelectObject(c.dc, pen);
        MoveToEx(c.dc, 2, 5, nullptr);
        LineTo(c.dc, 12, 5);
        SelectObject(c.dc, old);
        DeleteObject(pen);
        SetMapMode(c.dc, MM_TEXT); // pixels are read in device units
        int rows = 0;
        bool solid = true;
        int mid = 7 * k.scale; // well inside the line, away from the caps
        for (int y = 0; y < 40; ++y)
            if (c.At(mid, y) == kBlack) ++rows;
        // The scan stays one logical unit clear of both ends, at 2x columns 6..21 of a line from 4
        // to 24, so the caps cannot make a solid line look broken.
        for (int x = 3 * k.scale; x < 11 * k.scale; ++x)
            if (c.At(x, 5 * k.scale) != kBlack) solid = false;
        EXPECT_EQ(rows, k.rows) << k.what;
        EXPECT_TRUE(solid) << k.what;
    }
}

// A dash is 18 pixels on and 6 off, a dot 3 on and 3 off, beginning at the line's first pixel. As
// the end point is not drawn, lengths of 48 and 12 are exactly two periods.
TEST_F(Shapes, DashAndDotAtOnePixel) {
    Canvas c(80, 10);
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    SelectObject(c.dc, dash);
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 2, nullptr);
    LineTo(c.dc, 48, 2);
    EXPECT_EQ(c.Row(2, kBlack, 0, 48),
              std::string(18, '#') + std::string(6, '.') + std::string(18, '#') + std::string(6, '.'));
    HPEN dot = CreatePen(PS_DOT, 0, kRed);
    SelectObject(c.dc, dot);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 12, 5);
    EXPECT_EQ(c.Row(5, kRed, 0, 12), "###...###...");
    EXPECT_EQ(c.Row(5, kBlue, 0, 12), "...###...###"); // opaque gaps take the background colour
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
    DeleteObject(dot);
}

// Lines that start or end far off the bitmap: the pixels on it and the dash pattern's phase are those of
// walking the whole line pixel by pixel (done here the plain way), and a line billions of pixels long is
// drawn without walking them.
TEST_F(Shapes, LinesFromFarOffTheBitmapKeepTheirPixelsAndDashes) {
    struct Case {
        const char* what;
        int style;
        std::vector<POINT> pts;
    };
    const int M = 3'000'000;
    const Case cases[] = {
        {"shallow, solid, across", PS_SOLID, {{-M, 3}, {M, 37}}},
        {"shallow, dashed, across", PS_DASH, {{-M, 37}, {M + 17, 1}}},
        {"steep, dash-dot, across", PS_DASHDOT, {{5, M}, {31, -M - 3}}},
        {"diagonal into the bitmap", PS_DOT, {{-M, -M + 7}, {20, 27}}},
        {"off, then on: the phase carries over", PS_DASHDOTDOT, {{-M, -9}, {M, -5}, {3, 20}, {38, 21}}},
        {"ends just outside each edge", PS_DASH, {{-1, 0}, {40, 39}, {0, 40}, {39, -1}}},
        {"never on the bitmap", PS_DASH, {{-M, -1}, {M, -2}}},
    };
    // Indexed by pen style, PS_SOLID to PS_DASHDOTDOT being 0 to 4, so the order matters. Entries
    // alternate between pixels on and pixels off, beginning with on; the empty list means solid.
    const std::vector<int> patterns[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    for (const Case& k : cases) {
        Canvas c(40, 40);
        HPEN pen = CreatePen(k.style, 1, kBlack);
        HGDIOBJ old = SelectObject(c.dc, pen);
        SetBkMode(c.dc, TRANSPARENT);
        ASSERT_TRUE(Polyline(c.dc, k.pts.data(), int(k.pts.size())));
        std::vector<std::string> want(40, std::string(40, '.'));
        const std::vector<int>& pat = patterns[k.style];
        // Kept outside the segment loop so that the pattern runs on through the polyline's
        // vertices instead of starting afresh at each.
        size_t seg = 0;
        int left = pat.empty() ? 0 : pat[0];
        for (size_t i = 0; i + 1 < k.pts.size(); ++i) {
            long long x = k.pts[i].x, y = k.pts[i].y, x1 = k.pts[i + 1].x, y1 = k.pts[i + 1].y;
            long long dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y), err = dx + dy;
            int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
            // Stops before the segment's end point: a shared vertex counts once, as the start of
            // the next segment, and the polyline's last point stays unpainted.
            while (x != x1 || y != y1) {
                bool on = pat.empty() || seg % 2 == 0;
                if (on && x >= 0 && x < 40 && y >= 0 && y < 40) want[size_t(y)][size_t(x)] = '#';
                // The pattern advances on pixels off the bitmap too, which is what fixes the phase
                // at the edge. For a dash, `left` runs down from 18, then seg 1 takes over with 6.
                if (!pat.empty() && --left == 0) seg = (seg + 1) % pat.size(), left = pat[seg];
                long long e2 = 2 * err;
                // Both tests use e2 from before either step, so one pass can move diagonally. With
                // dx = 4 and dy = -2, err starts at 2: e2 = 4 moves x and y, then err is 4 and e2
                // = 8 moves x alone.
                if (e2 >= dy) err += dy, x += sx;
                if (e2 <= dx) err += dx, y += sy;
            }
        }
        for (int y = 0; y < 40; ++y)
            EXPECT_EQ(c.Row(y, kBlack), want[size_t(y)]) << k.what << ", row " << y;
        SelectObject(c.dc, old);
        DeleteObject(pen);
    }

    // Four billion pixels long: on the bitmap, the dashes are where the line's start puts them.
    Canvas c(48, 4);
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    HGDIOBJ old = SelectObject(c.dc, dash);
    SetBkMode(c.dc, TRANSPARENT);
    const long long x0 = -2'000'000'005LL;
    POINT line[] = {{int(x0), 2}, {2'000'000'000, 2}};
    ASSERT_TRUE(Polyline(c.dc, line, 2));
    std::string want;
    // Column 0 is 2,000,000,005 pixels into the line, 13 past a whole number of 24-pixel periods:
    // the row opens with the last 5 pixels of a dash, then a gap of 6.
    for (long long x = 0; x < 48; ++x)
        want += (x - x0) % 24 < 18 ? '#' : '.';
    EXPECT_EQ(c.Row(2, kBlack), want);
    SelectObject(c.dc, old);
    DeleteObject(dash);
}

// The width is read in the mapping in force when drawing, not when the pen was selected.
TEST_F(Shapes, PenWidthIsReadAtDrawingTime) {
    Canvas c(40, 40);
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 1, 1, nullptr);
    SetViewportExtEx(c.dc, 4, 4, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, kBlack);
    HGDIOBJ old = SelectObject(c.dc, pen);
    // Back to one pixel per unit with the pen already selected. It must now cover 3 rows; a width
    // fixed under the 4x mapping would give 12.
    SetMapMode(c.dc, MM_TEXT);
    MoveToEx(c.dc, 2, 20, nullptr);
    LineTo(c.dc, 30, 20);
    int rows = 0;
    for (int y = 0; y < 40; ++y)
        rows += c.At(15, y) == kBlack;
    EXPECT_EQ(rows, 3);
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

// Under a scaled mapping only a zero-width pen stays one pixel wide, and only it keeps its dots.
TEST_F(Shapes, DotsOnlyOnOnePixelPensUnderAScale) {
    struct Case {
        int width;
        const char* row; // the first 12 pixels of the line
        int rows;
    } cases[] = {
        {0, "###...###...", 1},
        {1, "############", 6},
    };
    for (const Case& k : cases) {
        Canvas c(80, 80);
        SetMapMode(c.dc, MM_ANISOTROPIC);
        SetWindowExtEx(c.dc, 1, 1, nullptr);
        // At 6x a width of 1 becomes six pixels, too wide for dots, and draws solid; width 0 stays
        // at one pixel and keeps 3 on, 3 off in device pixels.
        SetViewportExtEx(c.dc, 6, 6, nullptr);
        SetBkMode(c.dc, TRANSPARENT);
        HPEN pen = CreatePen(PS_DOT, k.width, kBlack);
        HGDIOBJ old = SelectObject(c.dc, pen);
        MoveToEx(c.dc, 0, 5, nullptr);
        LineTo(c.dc, 10, 5);
        SelectObject(c.dc, old);
        DeleteObject(pen);
        SetMapMode(c.dc, MM_TEXT);
        int rows = 0;
        // Columns 6 and 7 lie in the second dot, 6..8, so the dotted line is counted as well as
        // the solid one.
        for (int y = 0; y < 80; ++y)
            rows += c.At(7, y) == kBlack || c.At(6, y) == kBlack;
        EXPECT_EQ(rows, k.rows) << k.width;
        const int y = k.width ? 31 : 30;
        EXPECT_EQ(c.Row(y, kBlack, 0, 12), k.row) << k.width;
    }
}

// Going from 2 to 8 paints columns 2..7. The current position still moves to 8, so a following
// LineTo paints that point as its own start.
TEST_F(Shapes, LineToLeavesOutItsEndPoint) {
    Canvas c(20, 20);
    MoveToEx(c.dc, 2, 3, nullptr);
    LineTo(c.dc, 8, 3);
    EXPECT_EQ(c.Row(3, kBlack, 0, 10), "..######..");
    POINT cur{};
    GetCurrentPositionEx(c.dc, &cur);
    EXPECT_EQ(cur.x, 8);
    c.Clear(kWhite);
    MoveToEx(c.dc, 5, 1, nullptr);
    LineTo(c.dc, 5, 6);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(c.At(5, y) == kBlack, y >= 1 && y < 6) << y;
}

TEST_F(Shapes, WideOutlinesAreCentredAndInsideFrameStaysInside) {
    Canvas c(40, 40);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    HPEN wide = CreatePen(PS_SOLID, 2, kBlack);
    SelectObject(c.dc, wide);
    Rectangle(c.dc, 10, 10, 20, 20);
    // Columns 9,10 and 19,20: the extra pixel of an even width lies outside.
    EXPECT_EQ(c.Row(15, kBlack, 5, 25), "....##........##....");
    c.Clear(kWhite);
    // An inside frame does not straddle the outline: its three pixels grow inwards, to columns
    // 10..12 and 17..19.
    HPEN inside = CreatePen(PS_INSIDEFRAME, 3, kBlack);
    SelectObject(c.dc, inside);
    Rectangle(c.dc, 10, 10, 20, 20);
    EXPECT_EQ(c.Row(15, kBlack, 5, 25), ".....###....###.....");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    DeleteObject(inside);
}

TEST_F(Shapes, EllipseAndRoundRectShareTheBox) {
    Canvas c(40, 40);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Ellipse(c.dc, 10, 10, 30, 20);
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (c.At(x, y) == kBlack) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 29);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 19);
    c.Clear(kWhite);
    RoundRect(c.dc, 10, 10, 30, 20, 6, 6);
    EXPECT_EQ(c.At(20, 10), kBlack);
    EXPECT_EQ(c.At(20, 19), kBlack);
    EXPECT_EQ(c.At(10, 15), kBlack);
    EXPECT_EQ(c.At(29, 15), kBlack);
    EXPECT_NE(c.At(10, 10), kBlack); // the corner is rounded away
}

TEST_F(Shapes, FillSolidRectSetsTheBackgroundColour) {
    Canvas c(20, 20);
    CDC* dc = CDC::FromHandle(c.dc);
    // Takes x, y, width and height, so 5 by 5 gives 25 pixels. The colour stays on the DC as its
    // background colour, which later opaque drawing will use.
    dc->FillSolidRect(2, 2, 5, 5, kRed);
    EXPECT_EQ(dc->GetBkColor(), kRed);
    EXPECT_EQ(c.Count(kRed), 25);
    dc->Draw3dRect(10, 10, 6, 6, kBlue, kBlack);
    EXPECT_EQ(c.At(10, 10), kBlue);
    EXPECT_EQ(c.At(15, 15), kBlack);
    EXPECT_EQ(c.At(12, 12), kWhite);
    // FromHandle made a temporary CDC for the handle. No message loop runs here to free it when
    // idle, so the test does; `dc` is invalid from this point.
    CDC::DeleteTempMap();
}

// Unlike Rectangle, Polygon paints its right and bottom vertices: x from 2 to 10 gives an outline
// on columns 2..10, nine pixels, with 3..9 left for the grey fill.
TEST_F(Shapes, PolygonFillsInsideAndOutlinesThroughTheVertices) {
    Canvas c(20, 20);
    SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    POINT pts[] = {{2, 2}, {10, 2}, {10, 8}, {2, 8}};
    Polygon(c.dc, pts, 4);
    EXPECT_EQ(c.Row(2, kBlack, 0, 12), "..#########.");
    EXPECT_EQ(c.Row(5, RGB(128, 128, 128), 0, 12), "...#######..");
    EXPECT_EQ(c.At(10, 5), kBlack);
}

// A filled polygon drawn again elsewhere on the same DC covers the pixels a first drawing there covers.
TEST_F(Shapes, PolygonsMovedCoverWhatTheyCoverDrawnFirst) {
    struct Shape {
        const char* what;
        int mode;
        std::vector<POINT> pts;
        // Points per polygon; they must add up to the size of pts, because PolyPolygon reads pts
        // by these counts alone.
        std::vector<INT> counts;
    };
    // The two stars share their points and differ only in the fill rule: odd-even leaves the
    // middle open, winding fills it. The two boxes overlap in 4..8 each way, which odd-even leaves
    // open as well.
    const Shape shapes[] = {
        {"triangle", ALTERNATE, {{0, 0}, {9, 4}, {1, 11}}, {3}},
        {"arrow", ALTERNATE, {{0, 3}, {6, 3}, {6, 0}, {11, 5}, {6, 10}, {6, 7}, {0, 7}}, {7}},
        {"star odd-even", ALTERNATE, {{6, 0}, {9, 12}, {0, 4}, {12, 4}, {3, 12}}, {5}},
        {"star winding", WINDING, {{6, 0}, {9, 12}, {0, 4}, {12, 4}, {3, 12}}, {5}},
        {"two boxes",
         ALTERNATE,
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {4, 4}, {12, 4}, {12, 12}, {4, 12}},
         {4, 4}},
    };
    // {-4, 8} cuts the shapes at the left edge, {24, 26} at the right and bottom; {2, 2} comes
    // again last, after the shape has been drawn elsewhere.
    const POINT offsets[] = {{2, 2}, {17, 5}, {9, 19}, {-4, 8}, {24, 26}, {2, 2}};
    auto draw = [](HDC dc, const Shape& s, POINT at) {
        // Moves a copy, so the shape's own points stay relative to the origin for the next offset.
        // The fill mode is set each time because the reused DC still has that of the drawing
        // before.
        std::vector<POINT> pts = s.pts;
        for (POINT& p : pts)
            p.x += at.x, p.y += at.y;
        SetPolyFillMode(dc, s.mode);
        PolyPolygon(dc, pts.data(), s.counts.data(), int(s.counts.size()));
    };
    Canvas reused(32, 32); // one DC for all: shapes that differ only in their fill rule meet
    SelectObject(reused.dc, GetStockObject(NULL_PEN));
    SelectObject(reused.dc, GetStockObject(BLACK_BRUSH));
    for (const Shape& s : shapes) {
        for (const POINT& at : offsets) {
            reused.Clear(kWhite);
            draw(reused.dc, s, at);
            Canvas fresh(32, 32);
            SelectObject(fresh.dc, GetStockObject(NULL_PEN));
            SelectObject(fresh.dc, GetStockObject(BLACK_BRUSH));
            draw(fresh.dc, s, at);
            // Without this, two blank canvases would pass the row comparison.
            EXPECT_GT(fresh.Count(kBlack), 0) << s.what;
            for (int y = 0; y < 32; ++y)
                ASSERT_EQ(reused.Row(y, kBlack), fresh.Row(y, kBlack))
                    << s.what << " at " << at.x << "," << at.y << " row " << y;
        }
    }
}

TEST_F(Shapes, ClippingLimitsDrawing) {
    Canvas c(20, 20);
    IntersectClipRect(c.dc, 5, 5, 10, 10);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(kBlack), 25);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    RECT inside{6, 6, 7, 7}, outside{12, 12, 14, 14};
    EXPECT_TRUE(RectVisible(c.dc, &inside));
    EXPECT_FALSE(RectVisible(c.dc, &outside));
    // Takes columns 5 and 6 out of the 5 x 5 clip, ten pixels, which leaves 15.
    ExcludeClipRect(c.dc, 5, 5, 7, 10);
    c.Clear(kWhite);
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(kBlack), 15);
    SelectClipRgn(c.dc, nullptr);
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Count(kBlack), 400);
}
