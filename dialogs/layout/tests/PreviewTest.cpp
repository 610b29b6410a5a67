/*
 * Checks the drawing of the layout preview in three ways. The first compares the recorded shape
 * calls, in order and with their coordinates, with lines printed by a separate Python script that
 * gets the same rectangle and sizes. The second looks at the pens, brushes and background mode in
 * force at each rectangle, and at leftover GDI objects. The third draws into a bitmap and reads
 * pixels, which shows the effect of clipping that a list of calls cannot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/VLLayout.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "velarrange/LayoutPreview.h"

namespace {

// One paper and calendar arrangement for a test. Sizes may be zero or negative on purpose, to see
// how the drawing copes with them.
struct Sheet {
    const char* name;
    int paperWidth, paperHeight, across, down, calendarWidth, calendarHeight, originLeft, originTop;
    int paperOverrides[4]; // top, bottom, left, right; -1 = the stock's own
    int calendarOverrides[4];
};

VLLayout LayoutOf(const Sheet& s) {
    VLLayout l;
    l.Reset();
    CPaperStock& p = l.paperStock;
    p.paperWidth = s.paperWidth, p.paperHeight = s.paperHeight;
    p.across = WORD(s.across), p.down = WORD(s.down);
    p.calendarWidth = s.calendarWidth, p.calendarHeight = s.calendarHeight;
    p.originLeft = s.originLeft, p.originTop = s.originTop;
    // The stock's own margins, in the order top, bottom, left, right. The calendar's four all
    // differ, so a mixed-up side shows in the coordinates; an override of -1 in the layout lets
    // these through.
    const int paper[4] = {75, 50, 75, 50}, calendar[4] = {40, 30, 20, 10};
    for (int i = 0; i < 4; ++i) {
        p.paperMargins[i] = paper[i];
        p.calendarMargins[i] = calendar[i];
        l.paperMargins[i] = s.paperOverrides[i];
        l.calendarMargins[i] = s.calendarOverrides[i];
    }
    return l;
}

// What the independent script says the drawing calls must be.
std::vector<std::string> Expected(const RECT& r, const VLLayout& l) {
    std::ostringstream cmd;
    // VL_ARRANGE_TOOLS must name the folder that holds the script. It reads its arguments by
    // position, so the order here is a contract: the four edges, eight sizes, then sixteen
    // margins.
    cmd << PythonPath() << " " << std::getenv("VL_ARRANGE_TOOLS") << "/preview_expected.py " << r.left << ' '
        << r.top << ' ' << r.right << ' ' << r.bottom;
    const CPaperStock& p = l.paperStock;
    for (int v : {p.paperWidth, p.paperHeight, int(p.across), int(p.down), p.calendarWidth, p.calendarHeight,
                  p.originLeft, p.originTop})
        cmd << ' ' << v;
    // For paper and then for calendar, the layout's overrides go before the stock's values, so the
    // script can settle each -1 by itself.
    for (const int* set : {l.paperMargins, p.paperMargins, l.calendarMargins, p.calendarMargins})
        for (int i = 0; i < 4; ++i)
            cmd << ' ' << set[i];
    int rc = -1;
    std::istringstream out(RunCommand(cmd.str(), &rc));
    EXPECT_EQ(rc, 0);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Drawn(HDC dc) {
    // Only calls that place shapes or set the clipping are compared; choosing pens and brushes is
    // left to the next test.
    static const std::set<std::string> shapes = {"FillRect", "Rectangle", "IntersectClipRect",
                                                 "MoveToEx", "LineTo",    "SelectClipRgn"};
    std::vector<std::string> lines;
    for (const VLRecordedCall& c : VLRecordedCalls(dc)) {
        if (!shapes.count(c.name)) continue;
        // Name and arguments joined by single spaces, the form in which the script prints its
        // lines.
        std::string line = c.name;
        for (int a : c.args)
            line += " " + std::to_string(a);
        lines.push_back(line);
    }
    return lines;
}

class PreviewTest : public PlatformTestEnv {};

TEST_F(PreviewTest, TheCallsMatchAnIndependentWorkingOfTheScaling) {
    const Sheet sheets[] = {
        {"letter", 850, 1100, 1, 1, 700, 950, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"landscape 2x2", 1100, 850, 2, 2, 480, 360, 10, 20, {100, 90, 80, 70}, {-1, -1, -1, -1}},
        // Three calendars across do not fit the printable width: they run past it.
        {"too wide", 850, 1100, 3, 1, 400, 500, 0, 0, {-1, -1, -1, -1}, {5, 5, 5, 5}},
        {"across 0", 850, 1100, 0, 2, 400, 500, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"down 0", 850, 1100, 2, 0, 400, 500, 30, 40, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"no width", 0, 1100, 1, 1, 400, 500, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"no height", 850, -5, 1, 1, 400, 500, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    };
    // The second rectangle does not start at 0, 0, so a forgotten offset shows up. Both fit inside
    // the 320 x 320 recording DC.
    for (RECT r : {RECT{0, 0, 187, 232}, RECT{3, 5, 150, 301}})
        for (const Sheet& s : sheets) {
            VLLayout l = LayoutOf(s);
            HDC dc = VLCreateRecordingDC(320, 320);
            DrawLayoutPreview(dc, r, l);
            EXPECT_EQ(Drawn(dc), Expected(r, l)) << s.name << " in " << r.right << "x" << r.bottom;
            DeleteDC(dc);
        }
}

TEST_F(PreviewTest, PensBrushesAndClippingAreTheOnesEachPartIsDrawnWith) {
    const Sheet s{"landscape", 1100, 850, 2, 1, 600, 700, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    VLLayout l = LayoutOf(s);
    HDC dc = VLCreateRecordingDC(200, 240);
    DrawLayoutPreview(dc, RECT{0, 0, 187, 232}, l);
    // These point into the DC's recording, so the DC is deleted only after the last check that
    // uses them.
    std::vector<const VLRecordedCall*> rects;
    for (const VLRecordedCall& c : VLRecordedCalls(dc))
        if (c.name == "Rectangle") rects.push_back(&c);
    ASSERT_EQ(rects.size(), 4u); // paper, two calendars, printable frame
    EXPECT_EQ(rects[0]->pen.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(rects[0]->brush.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(rects[1]->pen.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(rects[1]->brush.lbColor, RGB(255, 255, 0));
    EXPECT_EQ(rects[3]->pen.lopnStyle, UINT(PS_DOT));
    EXPECT_EQ(rects[3]->pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(rects[3]->brush.lbStyle, UINT(BS_NULL));
    EXPECT_EQ(rects[3]->bkMode, TRANSPARENT);
    // Must come before the count, which includes the DC; after it, zero means the drawing released
    // its own pens and brushes.
    DeleteDC(dc);
    EXPECT_EQ(VLGdiLiveObjectCount(), 0);
}

// The picture on real pixels: calendars are cut at the printable edge, the dotted frame is not.
TEST_F(PreviewTest, RenderedCalendarsStopAtThePrintableEdge) {
    // Three calendars of 400 need 1200, but the paper leaves 850 - 75 - 50 = 725, so they have to
    // be cut. The height sets the scale, 232 / 1100, which makes the paper 850 * 232 / 1100 = 179
    // wide and leaves 4 on the left.
    const Sheet s{"too wide", 850, 1100, 3, 1, 400, 500, 0, 0, {-1, -1, -1, -1}, {5, 5, 5, 5}};
    VLLayout l = LayoutOf(s);
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory DC holds a monochrome bitmap, and one
    // compatible with that would have no colours to test.
    HBITMAP bm = CreateCompatibleBitmap(screen, 187, 232);
    HGDIOBJ old = SelectObject(dc, bm);
    DrawLayoutPreview(dc, RECT{0, 0, 187, 232}, l);
    // Paper 179 x 232 from x 4; printable x 20 .. 172, y 16 .. 221.
    EXPECT_EQ(GetPixel(dc, 2, 100), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 40, 100), RGB(255, 255, 0));    // inside the first calendar
    EXPECT_EQ(GetPixel(dc, 176, 100), RGB(255, 255, 255)); // the third runs past the margin: cut
    EXPECT_EQ(GetPixel(dc, 160, 100), RGB(255, 255, 0));   // ... but shows up to it
    // Setting the variable saves the picture for a look by eye; the checks do not depend on it.
    if (const char* out = std::getenv("VL_PREVIEW_PNG")) VLSaveDCAsPng(dc, out);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteDC(screen);
}

} // namespace
