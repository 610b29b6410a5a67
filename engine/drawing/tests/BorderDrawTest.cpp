// What the borders draw: the calls on a recording DC (rectangles, corners, pens and brushes selected and
// restored), the shade brushes, and the pens on paper.

#include "data/DrawBrushRect.h"
#include "drawing/CBorder.h"
#include "drawing/CalendarRect.h"
#include "drawing/Shades.h"
#include "services/EngineStartup.h"

#include "VelmainAppTestEnv.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A screen-like DC that logs calls; scale maps one logical unit onto that many device pixels.
struct Recorder {
    HDC h = nullptr;
    CDC dc;
    explicit Recorder(int scale = 1, BOOL printing = FALSE) {
        h = VLCreateRecordingDC(4000, 4000);
        dc.Attach(h);
        dc.m_bPrinting = printing;
        if (scale != 1) {
            // The mode comes before the extents because GDI ignores extents in MM_TEXT. With
            // extents 1 and 6, one logical unit covers six pixels.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1, 1);
            dc.SetViewportExt(scale, scale);
        }
        // Drops the calls logged during setup, so that a test sees only what the border code does.
        VLClearRecordedCalls(h);
    }
    ~Recorder() {
        // Stock objects go back in first, so that no pen or brush made by a test or held in a
        // cache is still selected when the DC goes. Detach then takes the handle from the CDC,
        // whose destructor would otherwise delete it a second time.
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.Detach();
        DeleteDC(h);
    }
    const std::vector<VLRecordedCall>& Calls() const { return VLRecordedCalls(h); }
    // Keeps the calls that put something on the page, in the order they were made. Other logged
    // calls are dropped, so an empty result does not mean that the DC was left untouched.
    std::vector<VLRecordedCall> Shapes() const {
        std::vector<VLRecordedCall> out;
        for (const VLRecordedCall& c : Calls())
            if (c.name == "Rectangle" || c.name == "RoundRect" || c.name == "LineTo") out.push_back(c);
        return out;
    }
};

// One drawing call as the tests expect it.
struct Shape {
    std::string name;
    std::vector<int> args;
    UINT penStyle;
    int penWidth;
    UINT brushStyle;
    COLORREF brushColor;
};

// Gives one line of text per call, such as "Rectangle(9,9,112,52,) pen 5/0 brush 0/16711680" for a
// blue fill without a line. Pen colour, text colour, background mode and mapping mode are left
// out, so a test that depends on them has to check them itself.
std::string Describe(const VLRecordedCall& c) {
    std::string s = c.name + "(";
    for (int a : c.args)
        s += std::to_string(a) + ",";
    s += ") pen " + std::to_string(c.pen.lopnStyle) + "/" + std::to_string(c.pen.lopnWidth.x) + " brush " +
         std::to_string(c.brush.lbStyle) + "/" + std::to_string(c.brush.lbColor);
    return s;
}

// Builds a call from the expected values and sends it through the same formatter, so that the two
// texts differ only where the values do.
std::string Describe(const Shape& s) {
    VLRecordedCall c;
    c.name = s.name;
    c.args = s.args;
    c.pen.lopnStyle = s.penStyle;
    c.pen.lopnWidth.x = s.penWidth;
    c.brush.lbStyle = s.brushStyle;
    c.brush.lbColor = s.brushColor;
    return Describe(c);
}

// One string per call, so comparing two lists also checks the number and the order of the calls.
std::vector<std::string> Describe(const std::vector<VLRecordedCall>& calls) {
    std::vector<std::string> out;
    for (const VLRecordedCall& c : calls)
        out.push_back(Describe(c));
    return out;
}

std::vector<std::string> Describe(const std::vector<Shape>& shapes) {
    std::vector<std::string> out;
    for (const Shape& s : shapes)
        out.push_back(Describe(s));
    return out;
}

// The line is red and the fill blue unless a test says otherwise, so a mix-up of the two shows in
// the recorded brush.
CBorder Typed(WORD type, WORD shade, COLORREF border = kRed, COLORREF shadeColor = kBlue) {
    CBorder b(border, shadeColor);
    b.SetBorderType(type);
    b.SetShadeType(shade);
    return b;
}

// The default state, in which drawing is on and colours are kept.
const CalendarDrawState kScreen;

} // namespace

class BorderDraw : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        CreateEngineGdiObjects();
    }
};

TEST_F(BorderDraw, WhatEachTypeDraws) {
    constexpr UINT N = PS_NULL, S = PS_SOLID, D = PS_DOT;
    constexpr UINT Hollow = BS_NULL, Solid = BS_SOLID;
    // Medium has width 2, so the rectangle grows to (8, 8, 112, 52) and the extra unit makes it
    // (8, 8, 113, 53). The double types have width 4: their outer line runs at 6, and the inner
    // one at 8 or 9 depending on the type.
    struct Case {
        const char* what;
        CBorder border;
        std::vector<Shape> shapes;
    };
    // The rectangle (10, 10, 110, 50) grows by the width, then by one unit to the right and bottom.
    const Case cases[] = {
        {"no border, no shade: nothing", Typed(0, 0), {}},
        {"no border, solid shade: fill only", Typed(0, 1), {{"Rectangle", {9, 9, 112, 52}, N, 0, Solid, kBlue}}},
        {"dash", Typed(2, 0), {{"Rectangle", {9, 9, 112, 52}, D, 0, Hollow, 0}}},
        {"light on the screen is one pixel", Typed(3, 0), {{"Rectangle", {9, 9, 112, 52}, S, 0, Hollow, 0}}},
        {"medium leaves the interior alone", Typed(4, 0), {{"Rectangle", {8, 8, 113, 53}, S, 2, Hollow, 0}}},
        {"heavy, shaded", Typed(5, 1), {{"Rectangle", {7, 7, 114, 54}, S, 3, Solid, kBlue}}},
        {"shadow: two bands, then the box filled white",
         Typed(6, 0),
         {{"Rectangle", {14, 50, 113, 53}, S, 2, Solid, kRed},
          {"Rectangle", {110, 14, 113, 53}, S, 2, Solid, kRed},
          {"Rectangle", {9, 9, 110, 50}, S, 2, Solid, kWhite}}},
        {"double1: outer line, inner line with the fill",
         Typed(7, 1),
         {{"Rectangle", {6, 6, 115, 55}, S, 0, Hollow, 0}, {"Rectangle", {8, 8, 113, 53}, S, 0, Solid, kBlue}}},
        {"double2: thin outside, medium inside",
         Typed(8, 0),
         {{"Rectangle", {6, 6, 115, 55}, S, 0, Hollow, 0}, {"Rectangle", {9, 9, 112, 52}, S, 2, Hollow, 0}}},
        {"double3: medium outside, thin inside",
         Typed(9, 0),
         {{"Rectangle", {6, 6, 115, 55}, S, 2, Hollow, 0}, {"Rectangle", {9, 9, 112, 52}, S, 0, Hollow, 0}}},
        {"blank: the shade without a line", Typed(10, 1), {{"Rectangle", {10, 10, 111, 51}, N, 0, Solid, kBlue}}},
        {"a type past the table draws as medium", Typed(11, 0), {{"Rectangle", {8, 8, 113, 53}, S, 2, Hollow, 0}}},
        {"custom with four equal sides draws as that type", Typed(1, 0),
         {{"Rectangle", {8, 8, 113, 53}, S, 2, Hollow, 0}}},
    };
    // Taken by copy because DrawBorder may change the border it is called on: the custom case ends
    // up with the type of its sides.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        // These four settings differ from what a new DC holds, so code that merely put the
        // defaults back would fail the checks at the end.
        rec.dc.SelectStockObject(WHITE_PEN);
        rec.dc.SelectStockObject(GRAY_BRUSH);
        rec.dc.SetTextColor(RGB(1, 2, 3));
        rec.dc.SetBkMode(TRANSPARENT);
        RECT r{10, 10, 110, 50};
        c.border.DrawBorder(&rec.dc, kScreen, &r, 0);
        EXPECT_EQ(Describe(rec.Shapes()), Describe(c.shapes));
        // The DC's own pen, brush, text colour and background mode come back.
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_PEN), GetStockObject(WHITE_PEN));
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_BRUSH), GetStockObject(GRAY_BRUSH));
        EXPECT_EQ(rec.dc.GetTextColor(), RGB(1, 2, 3));
        EXPECT_EQ(rec.dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(r.left, 10) << "the caller's rectangle is left alone";
    }
}

TEST_F(BorderDraw, ShadesAreDrawnInTheShadeColourAsTextColour) {
    Recorder rec;
    CBorder b = Typed(4, 7, kRed, kBlue);
    RECT r{10, 10, 110, 50};
    b.DrawBorder(&rec.dc, kScreen, &r, 0);
    auto shapes = rec.Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].brush.lbStyle, UINT(BS_PATTERN));
    // A pattern shade takes its colour from the DC's text colour, so this must be the shade colour
    // while the box is drawn; the pen keeps the border colour.
    EXPECT_EQ(shapes[0].textColor, kBlue);
    EXPECT_EQ(shapes[0].bkMode, OPAQUE);
    EXPECT_EQ(shapes[0].pen.lopnColor, kRed);
}

TEST_F(BorderDraw, RoundCornersAreAQuarterOfTheSmallerSide) {
    struct Case {
        const char* what;
        BOOL smallRound;
        int corner;
    };
    const Case cases[] = {{"rounded", FALSE, 10}, {"small round, width 2", TRUE, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        CBorder b = Typed(4, 0);
        b.SetCornerType(1);
        b.SetSmallRound(c.smallRound);
        RECT r{2, 2, 98, 38}; // 100 x 40 once grown by the width
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        auto shapes = rec.Shapes();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].name, "RoundRect");
        // The grown rectangle is (0, 0, 100, 40) and gets its extra unit on the right and bottom.
        // The corner is taken from the size without that unit: 40 / 4 = 10. Small round gives 6
        // here instead.
        EXPECT_EQ(shapes[0].args, (std::vector<int>{0, 0, 101, 41, c.corner, c.corner}));
    }
}

TEST_F(BorderDraw, CustomBorders) {
    // Four equal sides other than Shadow turn the record into that type.
    {
        Recorder rec;
        // The fifth to eighth arguments are the sides in the order left, right, bottom, top.
        CBorder b(kRed, kBlue, 0, 1, 3, 3, 3, 3);
        b.SetBorderType(1);
        RECT r{10, 10, 110, 50};
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        // Drawing rewrites the record itself, so afterwards the border is no longer custom.
        EXPECT_EQ(b.GetBorderType(), 3);
        ASSERT_EQ(rec.Shapes().size(), 1u);
        EXPECT_EQ(rec.Shapes()[0].name, "Rectangle");
    }
    // Four Shadow sides stay custom: a band outside each edge, then the edge line.
    {
        Recorder rec;
        CBorder b(kRed, kBlue, 0, 1, 6, 6, 6, 6);
        b.SetBorderType(1);
        RECT r{10, 10, 110, 50};
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        EXPECT_EQ(b.GetBorderType(), 1);
        int bands = 0, lines = 0;
        for (const VLRecordedCall& c : rec.Shapes()) {
            // Each comparison adds 1 when it holds: Rectangle calls are the shadow bands and
            // LineTo calls the edge lines.
            bands += c.name == "Rectangle";
            lines += c.name == "LineTo";
        }
        EXPECT_EQ(bands, 4);
        EXPECT_EQ(lines, 4);
    }
    // Left Double1, top Heavy, right none, bottom Shadow; width 4 from the widest side.
    {
        Recorder rec;
        // Left is 7, right 0, bottom 6 and top 5.
        CBorder b(kRed, kBlue, 0, 1, 7, 0, 6, 5);
        b.SetBorderType(1);
        ASSERT_EQ(b.GetWidth(), 4);
        RECT r{100, 100, 200, 200};
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        // Grown to (96, 97, 201, 204); the Shadow bottom moves back in by the width.
        EXPECT_EQ(Describe(rec.Shapes()), Describe(std::vector<Shape>{
                                              {"LineTo", {96, 200}, PS_SOLID, 0, BS_SOLID, kWhite},
                                              {"LineTo", {98, 200}, PS_SOLID, 0, BS_SOLID, kWhite},
                                              {"LineTo", {201, 97}, PS_SOLID, 3, BS_SOLID, kWhite},
                                              {"Rectangle", {100, 200, 197, 204}, PS_SOLID, 2, BS_SOLID, kRed},
                                              {"LineTo", {201, 200}, PS_SOLID, 2, BS_SOLID, kRed},
                                          }));
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    }
    // A shaded custom border fills its interior first, inside the double sides.
    {
        Recorder rec;
        CBorder b(kRed, kBlue, 0, 1, 7, 3, 3, 3, 0, 1);
        b.SetBorderType(1);
        RECT r{100, 100, 200, 200};
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        auto shapes = rec.Shapes();
        ASSERT_FALSE(shapes.empty());
        // The left edge grows by 4 to 96 and the fill starts 2 further in, at 98. The light sides
        // grow by 1, which puts the top at 99 and the right and bottom at 201, or 202 with the
        // extra unit.
        EXPECT_EQ(Describe(shapes[0]),
                  Describe(Shape{"Rectangle", {98, 99, 202, 202}, PS_NULL, 0, BS_SOLID, kBlue}));
    }
}

TEST_F(BorderDraw, BlackAndWhitePrinting) {
    struct Case {
        const char* what;
        BOOL printing, blackAndWhite;
        COLORREF border, shade;
        COLORREF pen, brush;
    };
    const Case cases[] = {
        {"printed in black and white: red is black", TRUE, TRUE, kRed, kBlue, kBlack, kBlack},
        {"white stays white", TRUE, TRUE, kWhite, kWhite, kWhite, kWhite},
        {"printed in colour", TRUE, FALSE, kRed, kBlue, kRed, kBlue},
        {"the screen keeps colours", FALSE, TRUE, kRed, kBlue, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two conditions live apart: printing is a flag of the DC, black and white one of the
        // calendar's state. Colours change only when both are set.
        Recorder rec(1, c.printing);
        CalendarDrawState cal;
        cal.blackAndWhite = c.blackAndWhite;
        CBorder b = Typed(4, 1, c.border, c.shade);
        RECT r{10, 10, 110, 50};
        b.DrawBorder(&rec.dc, cal, &r, 0);
        ASSERT_EQ(rec.Shapes().size(), 1u);
        EXPECT_EQ(rec.Shapes()[0].pen.lopnColor, c.pen);
        EXPECT_EQ(rec.Shapes()[0].brush.lbColor, c.brush);
        // The text colour follows the shade colour even for a solid fill, where the brush has the
        // colour itself.
        EXPECT_EQ(rec.Shapes()[0].textColor, c.brush);
    }
}

TEST_F(BorderDraw, PrintedLinesAndCornersAreInDeviceUnits) {
    struct Case {
        const char* what;
        BOOL printing;
        WORD type;
        int width; // of the pen recorded with the shape
        int corner;
    };
    // Six device pixels per unit, as a 600-dpi page in hundredths of an inch.
    const Case cases[] = {
        {"heavy on paper", TRUE, 5, 18, 60},
        {"light on paper", TRUE, 3, 6, 60},
        {"dash on paper stays a hairline", TRUE, 2, 0, 60},
        {"heavy on the screen keeps its pixels", FALSE, 5, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec(6, c.printing);
        CBorder b = Typed(c.type, 0);
        b.SetCornerType(1);
        const int w = b.GetWidth();
        // Moved in by the border's own width, so that each type grows back to the same (0, 0, 100,
        // 40).
        RECT r{w, w, 100 - w, 40 - w};
        b.DrawBorder(&rec.dc, kScreen, &r, 0);
        auto shapes = rec.Shapes();
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].name, "RoundRect");
        // The size is turned into pixels first, 600 by 240, and the extra unit is then a single
        // pixel, giving 601 and 241 rather than 606 and 246. On paper the corner is a quarter of
        // 240, so 60; on the screen it stays at 40 / 4 = 10.
        EXPECT_EQ(shapes[0].args, (std::vector<int>{0, 0, 601, 241, c.corner, c.corner}));
        // Heavy is 3 units wide, so 3 * 6 = 18 pixels on paper, and light is 1 * 6 = 6. The dash
        // has width 0, which scaling leaves at 0.
        EXPECT_EQ(shapes[0].pen.lopnWidth.x, c.width);
        EXPECT_EQ(shapes[0].mapMode, MM_TEXT);
    }
    // Custom sides are lines in the page's own units: their pens keep logical widths.
    Recorder rec(6, TRUE);
    // The last side is the top, so here the top is the Shadow and the other three are Heavy.
    CBorder b(kRed, kBlue, 0, 1, 5, 5, 5, 6);
    b.SetBorderType(1);
    RECT r{10, 10, 110, 50};
    b.DrawBorder(&rec.dc, kScreen, &r, 0);
    for (const VLRecordedCall& c : rec.Shapes())
        if (c.name == "LineTo") {
            // The Shadow line is brought back in to y 10 and is 2 wide; the Heavy lines are 3
            // wide. Neither is multiplied by 6 here, since the page's mapping mode is still in
            // force.
            EXPECT_EQ(c.pen.lopnWidth.x, c.args[1] == 10 ? 2 : 3) << Describe(c);
            EXPECT_EQ(c.mapMode, MM_ANISOTROPIC);
        }
}

TEST_F(BorderDraw, BorderPenWidthsAndTheOnePenCache) {
    struct Case {
        // For the double types the pass picks the line: 1 is the outer one, 2 the inner. Type 8
        // therefore gives 1 and then 2 on paper, and type 9 gives 2 and then 1. Types without a
        // width of their own, 300 among them, get a pen of width 2.
        WORD type, pass;
        BOOL printing, keepThin;
        UINT style;
        int width;
    };
    const Case cases[] = {
        {2, 1, FALSE, FALSE, PS_DOT, 0}, {3, 1, FALSE, FALSE, PS_SOLID, 0}, {3, 1, FALSE, TRUE, PS_SOLID, 1},
        {3, 1, TRUE, FALSE, PS_SOLID, 1}, {4, 1, FALSE, FALSE, PS_SOLID, 2}, {5, 1, FALSE, FALSE, PS_SOLID, 3},
        {7, 2, TRUE, FALSE, PS_SOLID, 1}, {8, 1, TRUE, FALSE, PS_SOLID, 1}, {8, 2, TRUE, FALSE, PS_SOLID, 2},
        {9, 1, TRUE, FALSE, PS_SOLID, 2}, {9, 2, TRUE, FALSE, PS_SOLID, 1}, {0, 1, FALSE, FALSE, PS_SOLID, 2},
        {1, 1, FALSE, FALSE, PS_SOLID, 2}, {6, 1, FALSE, FALSE, PS_SOLID, 2}, {10, 1, FALSE, FALSE, PS_SOLID, 2},
        {11, 1, FALSE, FALSE, PS_SOLID, 2}, {300, 2, FALSE, FALSE, PS_SOLID, 2},
    };
    for (const Case& c : cases) {
        // With this setting a light line is 1 wide on the screen too; otherwise it is 0, the
        // one-pixel hairline. Paper gets 1 either way.
        Settings().m_bKeepThinPens = c.keepThin;
        Recorder rec;
        CBorder::SelectBorderPen(&rec.dc, c.type, kRed, c.pass, c.printing, nullptr);
        LOGPEN lp{};
        GetObject(GetCurrentObject(rec.h, OBJ_PEN), sizeof lp, &lp);
        EXPECT_EQ(lp.lopnStyle, c.style) << c.type << " pass " << c.pass;
        EXPECT_EQ(lp.lopnWidth.x, c.width) << c.type << " pass " << c.pass;
        EXPECT_EQ(lp.lopnColor, kRed);
    }
    Settings().m_bKeepThinPens = 0;

    // A page of cells with one border style uses one pen.
    Recorder rec;
    CBorder cell = Typed(4, 0);
    CBorder::SelectBorderPen(&rec.dc, 4, kRed, 1, FALSE, nullptr);
    HGDIOBJ first = GetCurrentObject(rec.h, OBJ_PEN);
    // Takes the pen out of the DC, so that finding the same handle there later shows that it came
    // from the cache.
    rec.dc.SelectStockObject(BLACK_PEN);
    // Counted once the first pen exists: drawing twenty more cells in the same style must not add
    // a single object.
    const int live = VLGdiLiveObjectCount();
    for (int i = 0; i < 20; ++i) {
        RECT r{10 * i, 0, 10 * i + 10, 10};
        cell.DrawBorder(&rec.dc, kScreen, &r, 0);
    }
    EXPECT_EQ(VLGdiLiveObjectCount(), live);
    CBorder::SelectBorderPen(&rec.dc, 4, kRed, 1, FALSE, nullptr);
    EXPECT_EQ(GetCurrentObject(rec.h, OBJ_PEN), first);
    // Another colour: the previous pen goes back into the DC and the old pen is deleted.
    CGdiObject* previous = CGdiObject::FromHandle(GetStockObject(WHITE_PEN));
    // Only the colour differs, which is enough to replace the cached pen. The white pen passed
    // last takes the old pen's place in the DC, so that the old one is not selected when it is
    // deleted.
    CBorder::SelectBorderPen(&rec.dc, 4, kBlue, 1, FALSE, previous);
    EXPECT_NE(GetCurrentObject(rec.h, OBJ_PEN), first);
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(first), 0u);
}

TEST_F(BorderDraw, CachedObjectsDeletedWhileSelectedStayUsable) {
    // Two DCs share the caches; a cached brush or pen replaced while another DC still holds it.
    Recorder first, second;
    CBrush* red = GetShadeBrush(1, kRed);
    first.dc.SelectObject(red);
    CBorder::SelectBorderPen(&first.dc, 5, kRed, 1, FALSE, nullptr);
    // Re-makes the brush in the shared solid slot while the first DC still has the red one
    // selected. From here on the variable red points to a brush that is blue.
    CBrush* blue = GetShadeBrush(1, kBlue);
    CBorder::SelectBorderPen(&second.dc, 4, kBlue, 1, FALSE, nullptr);
    EXPECT_EQ(red, blue) << "one slot, re-made";
    // Taken just before drawing, so an increase could only come from a deleted handle used by the
    // three calls below.
    const DWORD stale = VLGdiStaleHandleCount();
    first.dc.Rectangle(0, 0, 10, 10);
    first.dc.MoveTo(0, 0);
    first.dc.LineTo(5, 5);
    EXPECT_EQ(VLGdiStaleHandleCount(), stale);
    ASSERT_EQ(first.Shapes().size(), 2u);
    // The first DC still draws with what it selected: the red brush and the Heavy pen of width 3.
    EXPECT_EQ(first.Shapes()[0].brush.lbColor, kRed);
    EXPECT_EQ(first.Shapes()[0].pen.lopnWidth.x, 3);
    LOGBRUSH lb{};
    blue->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, kBlue);
}

TEST_F(BorderDraw, ShadeBrushSlots) {
    LOGBRUSH lb{};
    GetShadeBrush(1, kRed);
    GetShadeBrush(1, kBlue)->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, kBlue) << "solid: the colour of the latest call";
    CBrush* p5 = GetShadeBrush(5, kRed);
    // The handle is saved on its own because p5 points to the slot, whose handle changes when the
    // brush is deleted and made again.
    HGDIOBJ h5 = p5->m_hObject;
    ASSERT_NE(h5, nullptr);
    EXPECT_EQ(GetShadeBrush(5, kBlue), p5);
    EXPECT_EQ(p5->m_hObject, h5) << "a pattern ignores the colour once made";
    EXPECT_EQ(GetShadeBrush(0, kRed), &Settings().m_Brushes[0]);
    // Types past the patterns share one slot, so 14 and 200 give the same brush.
    EXPECT_EQ(GetShadeBrush(14, kRed), &Settings().m_Brushes[6]);
    EXPECT_EQ(GetShadeBrush(200, kRed), &Settings().m_Brushes[6]);
    // Types 2 to 13 are the patterns. The message names the bitmap behind each: 399 + 2 = 401 for
    // the first, up to 412 for the last.
    for (WORD t = 2; t <= 13; ++t) {
        ASSERT_NE(GetShadeBrush(t, 0)->m_hObject, nullptr) << t;
        GetShadeBrush(t, 0)->GetLogBrush(&lb);
        EXPECT_EQ(lb.lbStyle, UINT(BS_PATTERN)) << "bitmap " << 399 + t << " is missing";
    }
    DeleteShadeBrushes();
    EXPECT_EQ(GetObjectType(h5), 0u);
    EXPECT_NE(GetShadeBrush(5, kRed)->m_hObject, nullptr) << "made again on demand";
}

TEST_F(BorderDraw, BoxDayEffectSitsInsideTheCellBorder) {
    struct Case {
        const char* what;
        CBorder border;
        std::vector<int> inset; // left, top, right, bottom
    };
    // Equal light sides give an inset of 2, while a light side in a mixed border gives 1. In a
    // mixed border the inset is chosen side by side: 4 for a Shadow, 2 for a blank side and 3 for
    // none.
    const Case cases[] = {
        {"medium", Typed(4, 0), {2, 2, 2, 2}},
        {"heavy", Typed(5, 0), {1, 1, 1, 1}},
        {"shadow", Typed(6, 0), {2, 2, 4, 4}},
        {"double", Typed(8, 0), {0, 0, 0, 0}},
        {"blank", Typed(10, 0), {2, 2, 2, 2}},
        {"past the table", Typed(12, 0), {2, 2, 2, 2}},
        {"custom, equal light sides", CBorder(0, 0, 0, 1, 3, 3, 3, 3), {2, 2, 2, 2}},
        {"custom by side", CBorder(0, 0, 0, 1, 3, 6, 5, 4), {1, 1, 4, 1}},
        {"custom, blank right and none below", CBorder(0, 0, 0, 1, 3, 10, 0, 4), {1, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        RECT cell{100, 100, 200, 200};
        c.border.BoxDayEffect(&rec.dc, kScreen, &cell);
        // Unlike DrawBorder, BoxDayEffect changes the caller's rectangle. For the shadow case it
        // becomes (102, 102, 196, 196), and the frame grown by 3 with its extra unit is (99, 99,
        // 200, 200).
        EXPECT_EQ(cell.left, 100 + c.inset[0]);
        EXPECT_EQ(cell.bottom, 200 - c.inset[3]);
        // A heavy frame grown by its width of 3, without a fill, in the border colour.
        EXPECT_EQ(Describe(rec.Shapes()),
                  Describe(std::vector<Shape>{{"Rectangle",
                                               {97 + c.inset[0], 97 + c.inset[1], 204 - c.inset[2],
                                                204 - c.inset[3]},
                                               PS_SOLID,
                                               3,
                                               BS_NULL,
                                               0}}));
    }
}

TEST_F(BorderDraw, SamplesChangeTheRecordTheyAreDrawnWith) {
    Recorder rec;
    CBorder custom(kRed, 0, 2, 1, 3, 5, 3, 3);
    custom.SetCornerType(1);
    RECT item{0, 0, 40, 14};
    // The last argument is 0 for ordinary drawing and 1 for an edge sample. The sample turns this
    // mixed custom border into type 4, so a caller that needs the record afterwards must draw with
    // a copy.
    custom.DrawBorder(&rec.dc, kScreen, &item, 1);
    EXPECT_EQ(custom.GetBorderType(), 4);
    EXPECT_EQ(custom.GetCornerType(), 0) << "an edge sample squares the corners";
    CBorder rounded = Typed(5, 0);
    rounded.SetCornerType(1);
    rounded.DrawBorder(&rec.dc, kScreen, &item, 2);
    // Sample kind 2 leaves the round corner as it was set.
    EXPECT_EQ(rounded.GetCornerType(), 1);
}

TEST_F(BorderDraw, NothingWhileMeasuring) {
    CalendarDrawState measuring;
    measuring.noDisplay = TRUE;
    Recorder rec;
    RECT r{10, 10, 110, 50};
    // Covers no border, custom, medium, shadow and double, each with a solid shade, so that a
    // line, a band or a fill would be noticed.
    for (WORD type : {0, 1, 4, 6, 8}) {
        CBorder b = Typed(type, 1);
        b.DrawBorder(&rec.dc, measuring, &r, 0);
        b.BoxDayEffect(&rec.dc, measuring, &r);
        b.FillBorderInterior(&rec.dc, measuring, &r, 1, kRed);
    }
    // BoxDayEffect takes the rectangle by pointer and can move it, so it is set afresh before the
    // exact check below.
    r = RECT{10, 10, 110, 50};
    DrawCalendarRect(measuring, &rec.dc, &r);
    EXPECT_TRUE(rec.Shapes().empty());
    // The same rectangle now draws, which shows that the measuring flag held the earlier call back
    // and not the rectangle.
    DrawCalendarRect(kScreen, &rec.dc, &r);
    ASSERT_EQ(rec.Shapes().size(), 1u);
    EXPECT_EQ(rec.Shapes()[0].args, (std::vector<int>{10, 10, 111, 51})) << "both edges included";
}

TEST_F(BorderDraw, FillingTheInterior) {
    struct Case {
        const char* what;
        WORD shade;
        std::vector<Shape> shapes;
    };
    // Shade 0 paints white here, whereas DrawBorder with shade 0 leaves the interior alone; 14 is
    // the value that draws nothing. The rectangle does not grow by a border width and gets only
    // the extra unit on the right and bottom.
    const Case cases[] = {
        {"nothing at all", 14, {}},
        {"none is white", 0, {{"Rectangle", {10, 10, 111, 51}, PS_NULL, 0, BS_SOLID, kWhite}}},
        {"solid", 1, {{"Rectangle", {10, 10, 111, 51}, PS_NULL, 0, BS_SOLID, kBlue}}},
        {"past the patterns is hollow", 15, {{"Rectangle", {10, 10, 111, 51}, PS_NULL, 0, BS_NULL, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        // A default border will do, because the shade and its colour are passed as arguments.
        CBorder b;
        RECT r{10, 10, 110, 50};
        b.FillBorderInterior(&rec.dc, kScreen, &r, c.shade, kBlue);
        EXPECT_EQ(Describe(rec.Shapes()), Describe(c.shapes));
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(rec.h, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    }
}

TEST_F(BorderDraw, BrushRectangles) {
    Recorder rec;
    CBrush brush(kRed);
    // Top and bottom are both 5, so the rectangle has no height.
    RECT flat{0, 5, 20, 5};
    DrawBrushRect(&rec.dc, &flat, &brush);
    EXPECT_TRUE(rec.Calls().empty()) << "draws and selects nothing";
    RECT r{0, 0, 20, 10};
    DrawBrushRect(&rec.dc, &r, &brush);
    ASSERT_EQ(rec.Shapes().size(), 1u);
    // No extra unit is added here, unlike DrawCalendarRect: the right and bottom go to GDI as
    // given. The outline is a hairline in the brush's own colour, so no edge of another colour
    // shows.
    EXPECT_EQ(Describe(rec.Shapes()[0]), Describe(Shape{"Rectangle", {0, 0, 20, 10}, PS_SOLID, 0, BS_SOLID, kRed}));
    EXPECT_EQ(rec.Shapes()[0].pen.lopnColor, kRed);
    EXPECT_EQ(GetCurrentObject(rec.h, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}
