/*
 * Checks the font helpers that change a LOGFONT in place or compute a size from plain numbers.
 * Records are compared whole, since two names that read alike can still differ in the bytes after
 * the terminator. The numeric cases include results too small to measure.
 */
#include "drawing/FontArithmetic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// strncpy fills the rest of the name with zeros, so a tail is all that stands behind the
// terminator; face, terminator and tail together must fit in LF_FACESIZE.
LOGFONT Font(const char* face, const char* tail = "") {
    LOGFONT lf;
    lf.lfHeight = -16;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE);
    // Bytes after the terminator, as a record copied from a longer name keeps them.
    if (*tail) std::memcpy(lf.lfFaceName + std::strlen(face) + 1, tail, std::strlen(tail));
    return lf;
}

} // namespace

TEST(FontArithmetic, CleanFacenameMakesNamesThatReadAlikeEqualByteForByte) {
    LOGFONT a = Font("Arial"), b = Font("ARIAL", "Narrow");
    ASSERT_NE(std::memcmp(&a, &b, sizeof(LOGFONT)), 0);
    CleanFacename(a.lfFaceName);
    CleanFacename(b.lfFaceName);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(LOGFONT)), 0);
    EXPECT_STREQ(a.lfFaceName, "ARIAL");

    // C library case only: cp1252 letters stay as they are.
    LOGFONT c = Font("Caf\xe9 sans 2");
    CleanFacename(c.lfFaceName);
    EXPECT_STREQ(c.lfFaceName, "CAF\xe9 SANS 2");

    // A name filling all 32 bytes has no terminator: nothing beyond it is touched.
    struct {
        LOGFONT lf;
        char guard[4] = {'g', 'g', 'g', 'g'};
    } full;
    std::memset(full.lf.lfFaceName, 'x', LF_FACESIZE);
    CleanFacename(full.lf.lfFaceName);
    EXPECT_EQ(std::string(full.lf.lfFaceName, LF_FACESIZE), std::string(LF_FACESIZE, 'X'));
    EXPECT_EQ(std::string(full.guard, 4), "gggg");
}

TEST(FontArithmetic, HeightsScaleByPercent) {
    // A percentage of 100 or more is a factor, a smaller one a reduction: -40 at 15 loses 6 and
    // gives -34, and -3 at 90 ends at 0. Results of -1 and 0 count as not measurable.
    struct Case {
        LONG height;
        WORD percent;
        LONG want;
        BOOL measurable;
    } cases[] = {
        {-20, 100, -20, TRUE}, {-20, 150, -30, TRUE}, {-40, 15, -34, TRUE}, {-40, 0, -40, TRUE},
        {20, 200, 40, TRUE},   {-2, 50, -1, FALSE},   {-3, 90, 0, FALSE},   {-1, 100, -1, FALSE},
    };
    for (const Case& c : cases) {
        LOGFONT lf;
        lf.lfHeight = c.height;
        EXPECT_EQ(ScaleLogFontHeight(&lf, c.percent), c.measurable) << c.height << " " << c.percent;
        EXPECT_EQ(lf.lfHeight, c.want) << c.height << " " << c.percent;
    }
}

TEST(FontArithmetic, PointSizeRoundsToWholePoints) {
    // (16 - 3) * 72 / 96 = 9.75, which rounds to 10. A resolution of 0 gives 0 instead of a
    // division.
    EXPECT_EQ(PointSizeFromMetrics(16, 3, 96), 10);    // 9.75 points
    EXPECT_EQ(PointSizeFromMetrics(37, 4, 96), 25);    // 24.75
    EXPECT_EQ(PointSizeFromMetrics(100, 17, 600), 10); // 9.96
    EXPECT_EQ(PointSizeFromMetrics(16, 3, 0), 0);
}
