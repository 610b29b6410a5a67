/*
 * Checks the archive layout of a paper stock, its copying and reset, and its conversion to metric.
 * Two fixtures, a reset stock and one built from distinct arguments, are stored and compared byte
 * for byte, then loaded back and compared field by field. The same helpers serve the copy, reset
 * and truncation tests.
 */
#include "data/CPaperStock.h"
#include "services/EngineUtil.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(CPaperStock& s) {
    return Stored([&](CArchive& ar) { s.Serialize(ar); });
}

// Written from the archive order: four BOOLs (flag 1, metric, landscape, flag 2), the name, forms across
// and down, origin left, origin top, calendar width, height, paper width, height, then the eight margins.
const char* const kResetStock = "01 00 00 00 00 00 01 00 | 00 | 01 00 01 00 |"
                                " 00 00 00 00 52 03 4C 04 52 03 4C 04 |"
                                " 4B 00 32 00 4B 00 32 00 | 4B 00 32 00 4B 00 32 00";

// Every argument different, so that a swapped pair shows in the bytes.
CPaperStock Distinct() {
    // The constructor takes paper width before calendar width, and paper height before calendar
    // height, while the archive holds both calendar sizes first. The landscape argument 7 is true
    // but not 1, to show that it is kept as 1.
    return CPaperStock("A4", 0, 1, 2, 3, /*origin left*/ 11, /*origin top*/ 12, /*paper width*/ 2100,
                       /*calendar width*/ 2000, /*paper height*/ 2970, /*calendar height*/ 2800,
                       /*landscape*/ 7, /*flag 2*/ 0, 21, 22, 23, 24, 31, 32, 33, 34);
}
// The name is a length byte and its letters: 02 41 34 is "A4". The sizes follow as calendar 2000
// by 2800 (D0 07, F0 0A) and paper 2100 by 2970 (34 08, 9A 0B).
const char* const kDistinct = "00 00 01 00 01 00 00 00 | 02 41 34 | 02 00 03 00 |"
                              " 0B 00 0C 00 D0 07 F0 0A 34 08 9A 0B |"
                              " 15 00 16 00 17 00 18 00 | 1F 00 20 00 21 00 22 00";

void ExpectSame(const CPaperStock& a, const CPaperStock& b) {
    EXPECT_EQ(a.flag1, b.flag1);
    EXPECT_EQ(a.metric, b.metric);
    EXPECT_EQ(a.across, b.across);
    EXPECT_EQ(a.down, b.down);
    EXPECT_EQ(a.originLeft, b.originLeft);
    EXPECT_EQ(a.originTop, b.originTop);
    EXPECT_EQ(a.calendarWidth, b.calendarWidth);
    EXPECT_EQ(a.calendarHeight, b.calendarHeight);
    EXPECT_EQ(a.paperWidth, b.paperWidth);
    EXPECT_EQ(a.paperHeight, b.paperHeight);
    EXPECT_EQ(a.landscape, b.landscape);
    EXPECT_EQ(a.flag2, b.flag2);
    // Both margin arrays are compared element by element, with the index in the message to tell
    // which margin differs.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.calendarMargins[i], b.calendarMargins[i]) << i;
        EXPECT_EQ(a.paperMargins[i], b.paperMargins[i]) << i;
    }
    EXPECT_EQ(a.name, b.name);
}

} // namespace

TEST(CPaperStock, ArchiveOfResetAndOfEveryFieldSet) {
    struct Case {
        CPaperStock stock;
        const char* bytes;
    } cases[] = {{CPaperStock(), kResetStock}, {Distinct(), kDistinct}};
    for (Case& c : cases) {
        EXPECT_EQ(Hex(Bytes(c.stock)), Hex(H(c.bytes)));
        // Loading starts from a stock full of junk, so a field that Serialize left alone would
        // still hold its 9 or "scribble" and fail the comparison. A remainder of 0 means that
        // loading used up the fixture.
        CPaperStock read("scribble", 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_EQ(Loaded(H(c.bytes), [&](CArchive& ar) { read.Serialize(ar); }), 0u);
        ExpectSame(read, c.stock);
    }
}

TEST(CPaperStock, LengthsKeepSixteenBits) {
    CPaperStock s;
    // The members are wider than the stored words. 70000 loses its upper bits and comes back as
    // 4464, and -1 is stored as FF FF and read without a sign as 65535.
    s.calendarWidth = 70000;
    s.paperMargins[CPaperStock::kRight] = -1;
    CPaperStock read;
    Loaded(Bytes(s), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.calendarWidth, 70000 - 65536);
    EXPECT_EQ(read.paperMargins[CPaperStock::kRight], 65535);
}

TEST(CPaperStock, CopyTakesNameAndEveryField) {
    CPaperStock src = Distinct();
    CPaperStock dst;
    dst = src;
    ExpectSame(dst, src);
    EXPECT_EQ(Bytes(dst), H(kDistinct));
}

TEST(CPaperStock, ResetForgetsEverything) {
    CPaperStock s = Distinct();
    s.Reset();
    ExpectSame(s, CPaperStock());
    EXPECT_TRUE(s.name.IsEmpty());
}

TEST(CPaperStock, TruncatedArchiveThrows) {
    std::string bytes = H(kDistinct);
    // The cuts fall in the flags, in the name (its length byte and "A" are at bytes 8 and 9) and
    // in the last margin.
    for (size_t cut : {size_t(3), size_t(10), bytes.size() - 1}) {
        CPaperStock read;
        EXPECT_EQ(
            ArchiveCause([&] { Loaded(bytes.substr(0, cut), [&](CArchive& ar) { read.Serialize(ar); }); }),
            CArchiveException::endOfFile)
            << cut;
    }
}

TEST(CPaperStock, OnlyAMetricStockIsConvertedToCentimetres) {
    for (BOOL metric : {FALSE, TRUE}) {
        CPaperStock s = Distinct();
        s.metric = metric;
        // The copy must be taken after the metric flag is set and before the conversion, as it
        // supplies the expected values. Lengths are converted, while the form count and the flag
        // itself stay as they were.
        const CPaperStock before = s;
        s.ConvertStockToMetric();
        auto expect = [&](int v) { return metric ? ConvertToMetric(v) : v; };
        EXPECT_EQ(s.originLeft, expect(before.originLeft));
        EXPECT_EQ(s.originTop, expect(before.originTop));
        EXPECT_EQ(s.calendarWidth, expect(before.calendarWidth));
        EXPECT_EQ(s.calendarHeight, expect(before.calendarHeight));
        EXPECT_EQ(s.paperWidth, expect(before.paperWidth));
        EXPECT_EQ(s.paperHeight, expect(before.paperHeight));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.calendarMargins[i], expect(before.calendarMargins[i]));
            EXPECT_EQ(s.paperMargins[i], expect(before.paperMargins[i]));
        }
        EXPECT_EQ(s.across, before.across);
        EXPECT_EQ(s.metric, metric);
    }
}
