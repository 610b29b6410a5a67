// How borders size rectangles, and the small rectangle and picture-size helpers of the drawing kit.

#include "drawing/CBorder.h"
#include "drawing/CalendarRect.h"
#include "drawing/PictureFit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks border and picture arithmetic on plain numbers, with no device context involved. The
// border tests build a CBorder from a type and width, pass it a rectangle, and compare the result
// as a list in the order left, top, right, bottom, so that a failure prints all four sides. Tables
// of cases drive the larger tests, and a trace names the failing row in those that label their
// rows. The picture tests work through one shared scratch record, which has to be filled before
// the fit runs and is read back afterwards.
std::vector<LONG> Sides(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Type, width field, sides left, right, bottom, top.
CBorder Border(WORD type, short width, WORD l = 4, WORD r = 4, WORD b = 4, WORD t = 4) {
    // The constructor takes the width before the type, the reverse of this helper. Sides go in as
    // left, right, bottom, top, whereas the expected lists below run left, top, right, bottom.
    return CBorder(0, 0, width, type, l, r, b, t);
}

} // namespace

TEST(BorderGeometry, SizingByType) {
    struct Case {
        const char* what;
        CBorder border;
        std::vector<LONG> expanded, shrunk, limits; // moves of left, top, right, bottom (outward positive)
        // Sums of the expanded moves, not the shrunk ones: vertical is top plus bottom, horizontal
        // is left plus right. The custom row gives 1 + 4 = 5 and 1 + 3 = 4, and a Blank left side
        // adds nothing.
        int vertical, horizontal;
    };
    const Case cases[] = {
        {"default Medium, width 0 takes the table", Border(4, 0), {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, 4, 4},
        {"width field wins", Border(4, 5), {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, 10, 10},
        {"no border", Border(0, 0), {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 2, 2},
        {"shadow: 2 up and left, w down and right", Border(6, 4), {2, 2, 4, 4}, {2, 2, 4, 4}, {2, 2, 4, 4}, 6, 6},
        {"shadow with width 0", Border(6, 0), {2, 2, 4, 4}, {2, 2, 4, 4}, {2, 2, 4, 4}, 6, 6},
        {"blank", Border(10, 0), {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},
        // Custom sides left 3 (1), right 5 (3), bottom 9 (4), top 2 (1).
        {"custom per side", Border(1, 3, 3, 5, 9, 2), {1, 1, 3, 4}, {1, 1, 3, 4}, {1, 1, 3, 4}, 5, 4},
        // A Blank side reserves a Shadow's room only when shrinking and at the limits.
        {"custom, blank left", Border(1, 2, 10, 4, 4, 4), {0, 2, 2, 2}, {4, 2, 2, 2}, {4, 2, 2, 2}, 4, 2},
        {"custom, blank everywhere", Border(1, 0, 10, 10, 10, 10), {0, 0, 0, 0}, {4, 4, 4, 4}, {4, 4, 4, 4}, 0, 0},
        // Types past the table are Medium, for the type and for custom sides.
        {"type 11", Border(11, 0), {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, 4, 4},
        {"type 0xFFFF", Border(0xFFFF, 0), {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, 4, 4},
        {"custom side 200", Border(1, 0, 200, 5, 5, 5), {2, 3, 3, 3}, {2, 3, 3, 3}, {2, 3, 3, 3}, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four different coordinates, so a move applied to the wrong side shows up.
        const RECT base{100, 200, 300, 400};
        RECT r = base;
        c.border.ExpandRectByBorderWidth(&r);
        EXPECT_EQ(Sides(r), (std::vector<LONG>{100 - c.expanded[0], 200 - c.expanded[1], 300 + c.expanded[2],
                                               400 + c.expanded[3]}));
        // Each call changes the rectangle in place, so it starts again from the base.
        r = base;
        c.border.ShrinkRectByBorderWidth(&r);
        // Shrinking moves the sides inward, so the signs flip: the custom row gives 101, 201, 297,
        // 396.
        EXPECT_EQ(Sides(r), (std::vector<LONG>{100 + c.shrunk[0], 200 + c.shrunk[1], 300 - c.shrunk[2],
                                               400 - c.shrunk[3]}));
        r = base;
        c.border.ExpandToBorderLimits(&r);
        // Grows outward as expanding does, but by the room reserved for Blank sides: the blank
        // left row ends at 96 here and stays at 100 when expanded.
        EXPECT_EQ(Sides(r), (std::vector<LONG>{100 - c.limits[0], 200 - c.limits[1], 300 + c.limits[2],
                                               400 + c.limits[3]}));
        EXPECT_EQ(c.border.BorderVerticalSize(), c.vertical);
        EXPECT_EQ(c.border.BorderHorzSize(), c.horizontal);
    }
}

TEST(BorderGeometry, RoundCornerInterior) {
    struct Case {
        const char* what;
        WORD type, corner;
        short width;
        RECT in;
        BOOL rounded;
        std::vector<LONG> out;
    };
    // In the last row an inset of 4 would put left at 14 and right at 11. They meet at the middle
    // instead, 10 + 5 / 2 = 12, while top and bottom still have room to move to 14 and 26.
    const Case cases[] = {
        {"heavy rounded: by the width", 5, 1, 3, {0, 0, 100, 40}, TRUE, {3, 3, 97, 37}},
        {"thin rounded: at least 2", 3, 1, 1, {0, 0, 100, 40}, TRUE, {2, 2, 98, 38}},
        {"square corners", 5, 0, 3, {0, 0, 100, 40}, FALSE, {0, 0, 100, 40}},
        {"corner type 2 is square", 5, 2, 3, {0, 0, 100, 40}, FALSE, {0, 0, 100, 40}},
        {"no border", 0, 1, 3, {0, 0, 100, 40}, FALSE, {0, 0, 100, 40}},
        {"custom", 1, 1, 3, {0, 0, 100, 40}, FALSE, {0, 0, 100, 40}},
        {"too small: stays inside", 6, 1, 4, {10, 10, 15, 30}, TRUE, {12, 14, 12, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBorder b(0, 0, c.width, c.type);
        b.SetCornerType(c.corner);
        // Filled with -1 to prove that the output is written even when the answer is FALSE; it is
        // then the input unchanged.
        RECT out{-1, -1, -1, -1};
        EXPECT_EQ(b.AdjustBorderRectForRoundCorners(&c.in, &out), c.rounded);
        EXPECT_EQ(Sides(out), c.out);
    }
}

TEST(BorderGeometry, DoubleLineInsets) {
    // Indexed by border type. Only 7, 8 and 9 have an inset, and index 11 checks that a type past
    // the table gets 0.
    const int insets[] = {0, 0, 0, 0, 0, 0, 0, 2, 3, 3, 0, 0};
    for (WORD t = 0; t < 12; ++t)
        EXPECT_EQ(CBorder::DoubleLineInset(t), insets[t]) << t;
}

TEST(BorderGeometry, RectanglesThatTouchIntersect) {
    struct Case {
        RECT a, b;
        BOOL meet;
    };
    // Edges count as inside, so sharing just a corner point is a meeting, while a gap of one (10
    // against 11) is not.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, TRUE},  {{0, 0, 10, 10}, {11, 0, 20, 10}, FALSE},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, FALSE},  {{0, 0, 10, 10}, {2, 2, 3, 3}, TRUE},
        {{5, 5, 6, 6}, {0, 0, 10, 10}, TRUE},      {{0, 0, 10, 10}, {-5, 10, 0, 15}, TRUE},
        {{0, 0, 10, 10}, {-5, -5, -1, 20}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DoRectsIntersect(&c.a, &c.b), c.meet) << c.b.left << "," << c.b.top;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(DoRectsIntersect(&c.b, &c.a), c.meet) << "swapped";
    }
}

TEST(PictureFit, PixelsToHundredthsOfAnInch) {
    EXPECT_EQ(PixelsToUnits(300, 150), 200);
    EXPECT_EQ(PixelsToUnits(150, 150), 100);
    EXPECT_EQ(PixelsToUnits(1, 96), 1); // 1.04 rounds down
    EXPECT_EQ(PixelsToUnits(3, 200), 2); // 1.5 rounds half away from zero, as the multiply-divide does
    // A resolution of zero yields 0 instead of a division by zero.
    EXPECT_EQ(PixelsToUnits(10, 0), 0);
    // Each extent uses its own resolution: 300 at 150 and 150 at 75 both come to 200.
    SetPictureFitSize(300, 150, 150, 75);
    EXPECT_EQ(GetPictureFitScratch().width, 200);
    EXPECT_EQ(GetPictureFitScratch().height, 200);
}

TEST(PictureFit, ModesKeepTheAspectRatio) {
    struct Case {
        const char* what;
        int mode, w, h, bw, bh;
        int outW, outH;
    };
    // The longer side is fitted first, then both shrink if the other overflows. In the small
    // height clamp row, 200 x 100 becomes 38 x 19; 19 exceeds the box height of 10, so the result
    // is 20 x 10.
    const Case cases[] = {
        {"landscape into the 100 box", 0, 200, 100, 100, 100, 100, 50},
        {"landscape limited by the height", 0, 200, 100, 100, 30, 60, 30},
        {"portrait", 0, 100, 300, 100, 100, 33, 100},
        {"portrait limited by the width", 0, 100, 300, 20, 100, 20, 60},
        {"square", 0, 50, 50, 80, 60, 60, 60},
        {"box above 100 is limited", 0, 40, 20, 400, 400, 100, 50},
        {"scaled up", 0, 10, 5, 50, 50, 50, 25},
        {"small: landscape at most 38 wide", 1, 200, 100, 100, 100, 38, 19},
        {"small: portrait at most 38 high", 1, 100, 200, 100, 100, 19, 38},
        {"small: height clamp uses the whole box", 1, 200, 100, 100, 10, 20, 10},
        {"small: narrow box", 1, 100, 200, 10, 100, 10, 20},
        {"no extent takes no room", 0, 0, 100, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fit reads size and box from this shared record and overwrites width and height with
        // the result, so every row sets all four again.
        PictureFitScratch& s = GetPictureFitScratch();
        s.width = c.w;
        s.height = c.h;
        s.boxWidth = c.bw;
        s.boxHeight = c.bh;
        FitPictureSize(c.mode);
        EXPECT_EQ(s.width, c.outW);
        EXPECT_EQ(s.height, c.outH);
    }
}
