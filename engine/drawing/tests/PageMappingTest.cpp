/*
 * Checks the arithmetic that turns a page size, a zoom setting and a window or device into a
 * viewport extent in pixels. Page sizes are in hundredths of an inch, and the expected extents are
 * worked out apart from the code under test. The fit modes depend on the client area and on which
 * scroll bars take room from it, while the fixed scale depends on device metrics alone. The
 * failure cases also pin that an output argument keeps its old value when the function returns
 * false.
 */
#include "drawing/PageMapping.h"

#include <gtest/gtest.h>

using namespace PageMapping;

namespace {

// Actual size is 850 * 96 / 100 = 816 by 1056. The fit modes round to nearest: 600 * 850 / 1100 =
// 463.6 gives 464. An own bar is subtracted first, so 617 - 17 = 600 gives the same page, and 516
// - 16 = 500 wide gives a height of 647.
TEST(PageMapping, ViewportExtentsOfTheFitModesAndActualSize) {
    const ScrollBarMetrics none;
    ScrollBarMetrics own;
    own.ownHorizontal = own.ownVertical = TRUE;
    own.cyHScroll = 17;
    own.cxVScroll = 16;
    ScrollBarMetrics systemOnly;
    systemOnly.cyHScroll = 17;
    systemOnly.cxVScroll = 16;
    struct Case {
        const char* name;
        WORD zoom;
        CSize client;
        int w, h;
        ScrollBarMetrics bars;
        // In the case of a system bar only, the width grows to 1100 + 16 = 1116 but the height
        // stays 850, the value for 1100. With an own bar that is not needed, the height is worked
        // out anew: 1116 * 850 / 1100 = 862.
        CSize expected;
    } cases[] = {
        // Letter, 850 x 1100 hundredths of an inch, at 96 pixels per inch.
        {"actual size", ACTUAL_SIZE, {300, 200}, 850, 1100, none, {816, 1056}},
        {"percentage is mapped later", PERCENT, {300, 200}, 850, 1100, none, {816, 1056}},
        {"unknown mode as actual size", 3, {300, 200}, 850, 1100, none, {816, 1056}},
        {"fit height", FIT_HEIGHT, {1000, 600}, 850, 1100, none, {464, 600}},
        {"fit height less own scroll bar", FIT_HEIGHT, {1000, 617}, 850, 1100, own, {464, 600}},
        {"fit height, system bar only", FIT_HEIGHT, {1000, 617}, 850, 1100, systemOnly, {477, 617}},
        // Too tall for the client area: the page scrolls, the bar's width stays taken.
        {"fit width scrolling", FIT_WIDTH, {516, 400}, 850, 1100, own, {500, 647}},
        // Short enough: the width is given back and the height follows the client width.
        {"fit width not scrolling", FIT_WIDTH, {1116, 900}, 1100, 850, own, {1116, 862}},
        // The window's own bar goes away when nothing scrolls: its width is added to the client width.
        {"fit width, system bar only", FIT_WIDTH, {1100, 900}, 1100, 850, systemOnly, {1116, 850}},
        {"fit width scrolling, system bar only", FIT_WIDTH, {1100, 700}, 1100, 850, systemOnly, {1100, 850}},
        {"best fit reads fit width", EffectiveZoomMode(BEST_FIT), {516, 400}, 850, 1100, own, {500, 647}},
    };
    for (const Case& c : cases) {
        const CSize ext = ViewportExtFor(c.zoom, c.client, c.w, c.h, c.bars, 96, 96);
        EXPECT_EQ(ext.cx, c.expected.cx) << c.name;
        EXPECT_EQ(ext.cy, c.expected.cy) << c.name;
    }
    EXPECT_EQ(EffectiveZoomMode(PERCENT), PERCENT);
}

TEST(PageMapping, AZeroClientAreaMapsToNothing) {
    const ScrollBarMetrics none;
    for (WORD zoom : {FIT_HEIGHT, FIT_WIDTH}) {
        const CSize ext = ViewportExtFor(zoom, CSize(0, 0), 850, 1100, none, 96, 96);
        EXPECT_EQ(ext.cx, 0) << zoom;
        EXPECT_EQ(ext.cy, 0) << zoom;
    }
}

TEST(PageMapping, FixedScaleUsesIntegerStepsThenFloatingPoint) {
    // Extents are cut, not rounded: 1920 * 254 / 508 = 960 pixels for 1000 units, times 0.8 and
    // 1.26 is 967.68, expected as 967.
    DeviceMetrics screen{1920, 1080, 508, 286, 96, 96};
    // Without millimetres the size comes from the resolution: 1080 / 96 inches is 285.75 mm, which
    // has to become 286 to give the same 1268 as the screen above.
    DeviceMetrics unknownMm{1920, 1080, 0, 0, 96, 96};
    DeviceMetrics printer{5100, 6600, 216, 279, 600, 600};
    // The height keeps its fraction until the zoom is applied: 768 * 254 / 203 = 960.9, and 150
    // percent of that is 1441, whereas 960 cut early would give 1440.
    DeviceMetrics laptop{1366, 768, 361, 203, 96, 96};
    // Expected values worked out with Python's unbounded integers.
    struct Case {
        const char* name;
        DeviceMetrics device;
        int magnify, zoom, w, h;
        CSize expected;
    } cases[] = {
        {"screen", screen, 126, 100, 800, 1050, {967, 1268}},
        {"screen at 30 percent", screen, 126, 30, 800, 1050, {290, 380}},
        {"millimetres from the resolution", unknownMm, 126, 100, 800, 1050, {967, 1268}},
        {"printer past 32 bits", printer, 200, 100, 850, 1100, {10195, 13218}},
        // At Magnify 100 a width of 1000 is pixels x 254 / millimetres.
        {"magnify 100", laptop, 100, 100, 1000, 1000, {1366 * 254 / 361, 768 * 254 / 203}},
        {"magnify 100 at 150 percent", laptop, 100, 150, 1000, 1000, {1441, 1441}},
    };
    for (const Case& c : cases) {
        CSize ext;
        ASSERT_TRUE(ScaledViewportExt(c.device, c.magnify, c.zoom, c.w, c.h, ext)) << c.name;
        EXPECT_EQ(ext.cx, c.expected.cx) << c.name;
        EXPECT_EQ(ext.cy, c.expected.cy) << c.name;
    }

    // Neither millimetres nor resolution are known, so there is nothing to scale by; the extent
    // passed in must come back untouched.
    DeviceMetrics blind{1920, 1080, 0, 0, 0, 0};
    CSize kept(7, 9);
    EXPECT_FALSE(ScaledViewportExt(blind, 126, 100, 800, 1050, kept));
    EXPECT_EQ(kept.cx, 7);
    EXPECT_EQ(kept.cy, 9);
}

TEST(PageMapping, FitZoomFactorLeavesTheFactorOnZeroDivisors) {
    // A quarter is exact in binary, so the untouched factor can be compared with plain equality at
    // the end.
    float factor = 0.25f;
    ASSERT_TRUE(FitZoomFactor(600, 96, 1100, factor));
    EXPECT_NEAR(factor, 600.0 * 100 / (96.0 * 1100), 1e-6);
    EXPECT_EQ(long(factor * 1000), 568);
    // The successful call overwrote the factor, so the start value is set again before the failing
    // calls.
    factor = 0.25f;
    EXPECT_FALSE(FitZoomFactor(600, 0, 1100, factor));
    EXPECT_FALSE(FitZoomFactor(600, 96, 0, factor));
    EXPECT_EQ(factor, 0.25f);
}

} // namespace
