/*
 * Checks how a layout record is reset, stored, loaded, copied, named and fixed up. Stored bytes
 * are the main means of comparison: the last 141 of them, the settings after the paper stock, are
 * held against tables written in hex, while whole records are only compared between two layouts.
 * One helper gives those settings distinct numbers, so a swapped, missing or wrongly sized field
 * shows in the bytes. The order in which it numbers the fields must match both the archive and the
 * hex table.
 */
#include "data/VLLayout.h"
#include "testing/ArchiveBytes.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// Two layouts with equal bytes are equal in everything the archive holds, which saves comparing
// them field by field.
std::string Bytes(VLLayout& l) {
    return Stored([&](CArchive& ar) { l.Serialize(ar); });
}

// Every setting after the paper stock given its own value, in the order of the archive.
void SetTail(VLLayout& l) {
    // The flags get numbers above 1 so that each can be told from its neighbours. The archive
    // keeps a BOOL as a 16-bit number, not as a truth value: the eighth comes out as 08 00.
    BOOL* bools8[] = {&l.reserved57,        &l.overflowSmallPictures,   &l.overflowNoPictures,
                      &l.overflowHideNotes, &l.overflowReduceLeading,   &l.overflowReduceText,
                      &l.overflowTruncate,  &l.overflowRelaxHyphenation};
    int v = 1;
    for (BOOL* b : bools8)
        *b = v++;
    l.multiColumn = v++;
    l.facingPages = v++;
    BOOL* bools15[] = {&l.showSmallCalendars, &l.reserved41,         &l.circleBusyDays, &l.showNotes,
                       &l.scaleEvents,        &l.separateTimeColumn, &l.reserved46,     &l.overrideCategory,
                       &l.showEventPictures,  &l.textShowDayOfWeek,  &l.yearOnOnePage,  &l.showStartTime,
                       &l.showEndTime,        &l.timedEventsPlace,   &l.columnSeparator};
    for (BOOL* b : bools15)
        *b = v++;
    // Orientation, week start and stock index have fixed numbers and leave the counter alone, so
    // reserved22 between them takes 0x1A, the number after the fifteen flags.
    l.orientation = 2;
    l.reserved22 = v++;
    l.weekStart = 0x40;
    l.stockIndex = 0x1B;
    // Margins are stored in 32 bits: -1 shows that the sign is kept (FF FF FF FF) and 300 that the
    // second byte is (2C 01 00 00).
    const int calendar[] = {-1, 100, 200, 300};
    for (int i = 0; i < 4; ++i) {
        l.calendarMargins[i] = calendar[i];
        l.paperMargins[i] = i + 1;
    }
    // From a fresh start the fourteen words take 0x21 to 0x2E, the six flags 0x2F to 0x34 and the
    // last six words 0x35 to 0x3A.
    v = 0x21;
    for (WORD* w : {&l.formCount, &l.eventScale, &l.periodsPerLayout, &l.overflowSize, &l.textPeriod,
                    &l.weekendStyle, &l.dayStartHour, &l.dayEndHour, &l.timeIncrement, &l.columns,
                    &l.largePictureHeight, &l.layoutType, &l.reserved55, &l.overflowMinimumSize})
        *w = WORD(v++);
    for (BOOL* b : {&l.doubleSided, &l.facingPictureOnFacingPage, &l.facingPictureAboveCalendar,
                    &l.reserved68, &l.showWeekOfYear, &l.textShowMonth})
        *b = v++;
    for (WORD* w :
         {&l.reserved69, &l.bindingEdge, &l.reserved71, &l.reserved72, &l.reserved73, &l.reserved74})
        *w = WORD(v++);
}

// The same written out by hand.
const char* const kTail = "01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 | 09 00 0A 00 |"
                          " 0B 00 0C 00 0D 00 0E 00 0F 00 10 00 11 00 12 00 13 00 14 00 15 00 16 00 17 00"
                          " 18 00 19 00 | 02 00 1A 00 | 40 | 1B 00 |"
                          " FF FF FF FF 64 00 00 00 C8 00 00 00 2C 01 00 00"
                          " 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 |"
                          " 21 00 22 00 23 00 24 00 25 00 26 00 27 00 28 00 29 00 |"
                          " 2A 00 2B 00 2C 00 2D 00 2E 00 |"
                          " 2F 00 30 00 31 00 32 00 33 00 34 00 |"
                          " 35 00 36 00 37 00 38 00 39 00 3A 00";

// Reset values of the settings after the stock.
const char* const kResetTail = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 00 00 00 00 |"
                               " 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00"
                               " 00 00 00 00 00 00 00 00 | 00 00 00 00 | 00 | 00 00 |"
                               " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                               " FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF |"
                               " 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
                               " 00 00 00 00 00 00 00 00 00 00 |"
                               " 00 00 00 00 00 00 00 00 00 00 00 00 |"
                               " 01 00 00 00 00 00 00 00 00 00 0F 00";

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test has to come first: the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

POSITION FakePosition(int n) {
    // Distinct non-null values for comparing only, 3 giving 48 for example. Nothing may follow one
    // as a pointer.
    return reinterpret_cast<POSITION>(intptr_t(n * 16));
}

} // namespace

using VLLayoutTest = PlatformTestEnv;

TEST_F(VLLayoutTest, ResetRecordSurvivesARoundTrip) {
    // Guards the table itself against a lost byte. Its groups add up as 16 + 4 + 30 + 4 + 1 + 2 +
    // 32 + 18 + 10 + 12 + 12 = 141.
    ASSERT_EQ(H(kResetTail).size(), 141u);
    VLLayout reset;
    std::string bytes = Bytes(reset);
    ASSERT_TRUE(EndsWith(bytes, H(kResetTail))) << Hex(bytes.substr(bytes.size() - 141));

    VLLayout read;
    SetTail(read);
    read.title.GetTextStringPtr()->operator=("scribble");
    read.tableCategory = FakePosition(1);
    read.noteCategory = FakePosition(2);
    read.Reset();
    EXPECT_EQ(read.tableCategory, nullptr);
    EXPECT_EQ(read.noteCategory, nullptr);
    // Filled again after the reset, so that a setting the load fails to overwrite keeps its odd
    // number and shows in the comparison below.
    SetTail(read);
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    EXPECT_EQ(Hex(Bytes(read)), Hex(bytes));
}

TEST_F(VLLayoutTest, SettingsAfterTheStockInArchiveOrder) {
    VLLayout l;
    SetTail(l);
    std::string bytes = Bytes(l);
    ASSERT_EQ(H(kTail).size(), 141u);
    ASSERT_TRUE(EndsWith(bytes, H(kTail))) << Hex(bytes.substr(bytes.size() - 141));

    VLLayout read;
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
    EXPECT_EQ(read.orientation, 2);
    EXPECT_EQ(read.calendarMargins[0], -1);
    EXPECT_EQ(read.reserved74, 0x3A);
    EXPECT_EQ(Bytes(read), bytes);
}

TEST_F(VLLayoutTest, CopyTakesEveryPartAndTheCategoryPositions) {
    VLLayout src;
    SetTail(src);
    *src.title.GetTextStringPtr() = "Title";
    *src.footer.GetTextStringPtr() = "Footer";
    src.textStyles[VLLayout::kNoteStyle].SetPointSize(22);
    src.calendarBorder.SetWidth(9);
    src.paperStock.name = "Stock";
    src.graphicSets[VLLayout::kLargePictures].SetOpt(2);
    src.tableCategory = FakePosition(3);
    src.noteCategory = FakePosition(4);
    VLLayout dst;
    dst = src;
    EXPECT_EQ(Bytes(dst), Bytes(src));
    // The category positions are compared directly, apart from the byte comparison above.
    EXPECT_EQ(dst.tableCategory, FakePosition(3));
    EXPECT_EQ(dst.noteCategory, FakePosition(4));
}

TEST_F(VLLayoutTest, LayoutNames) {
    // Type 11 is the first number without a layout, and 0xFFFF, the largest WORD, shows that the
    // bound holds for every size of number.
    struct Case {
        WORD type;
        const char* name;
    } cases[] = {{0, "Year"},
                 {1, "multi-month"},
                 {3, "multi-Week"},
                 {5, "Week timed"},
                 {7, "text listing"},
                 {8, "monthly display optimized view (Month view)"},
                 {10, "daily display optimized view (day view)"},
                 {11, "Invalid layout setting"},
                 {0xFFFF, "Invalid layout setting"}};
    VLLayout l;
    for (const Case& c : cases) {
        l.layoutType = c.type;
        EXPECT_EQ(l.LayoutName(), c.name) << c.type;
    }
}

TEST_F(VLLayoutTest, FixupFollowsTheFacingPageOption) {
    struct Case {
        WORD before;
        BOOL facing;
        // The old option has no influence: with facing pages on the result is 2, with them off it
        // is 0, and 1 goes either way.
        WORD after;
    } cases[] = {{2, FALSE, 0}, {0, TRUE, 2}, {1, TRUE, 2}, {1, FALSE, 0}};
    for (const Case& c : cases) {
        VLLayout l;
        l.graphicSets[VLLayout::kLargePictures].SetOpt(c.before);
        l.facingPictureOnFacingPage = c.facing;
        l.Fixup();
        EXPECT_EQ(l.graphicSets[VLLayout::kLargePictures].GetOpt(), c.after);
    }
}
