// Event records: bit sets, quick rule types, archive forms, exceptions and damaged archives.

#include "EventTestSupport.h"

#include "data/VLEvent.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every field at its reset value, in archive order.
const char* const kBannerReset =
    "00 00 00 00 00 00 00 00 00 00 00 00 | FF FF FF 00 | FF FF FF 00 | 00 00 | 00 00 "
    "| 00 00 | 00 00";
// 83 bytes in archive order; the bars only split the fields for the reader and add no bytes.
const char* const kOverrideReset =
    "00 00 00 00 04 00 01 00 02 00 01 00 01 00 02 00 |"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
    " 00 00 | 00 | 00 | 00 00 00 00 | 00 | 00 00 |"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
// 35 bytes, which brings banner, override and rule to 28 + 83 + 35 = 146, the offset where the
// exception count begins.
const char* const kRuleReset =
    "00 00 00 00 00 00 00 00 | 00 00 | 00 00 | 00 00 00 00 FE FF | 00 00 00 00 FE FF |"
    " 00 00 | 00 | 00 | 00 | 00 | 00 | FE FF | FE FF";
// Starts at offset 146 with the exception byte count, which counts its own two bytes, so 2 means
// no entries. The last two words, at offsets 170 and 172, are the event index and the list index.
const char* const kEventTail = "02 00 | 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 | 00 | 00 | 00 00 | 00 |"
                               " 00 00 00 00 | 00 | 00 00 | 00 00";

// The order of the four parts is the archive order, and other tests index into the result by fixed
// offsets, so a field added to any part moves those offsets too.
std::string MinimalEvent() {
    return H(kBannerReset) + H(kOverrideReset) + H(kRuleReset) + H(kEventTail);
}

// Takes a non-const event because the same Serialize member both stores and loads.
std::string Bytes(VLEvent& e) {
    return Stored([&](CArchive& ar) { e.Serialize(ar); });
}

// An event with every part set, two added dates and one deleted date.
void Populate(VLEvent& e) {
    e.bannerData.hidden = TRUE;
    e.bannerData.effect = 2;
    e.bannerData.dayFlags = 6;
    e.styleOverride.boldOn = TRUE;
    std::strcpy(e.styleOverride.faceName, "Serif");
    e.styleOverride.pointSize = 24;
    e.rule.interval = 2;
    e.rule.intervalWeeks = TRUE;
    e.rule.months = kAllMonths;
    // A negative year has to survive the archive's 16-bit form as well as a plain one.
    e.rule.year = -2;
    e.rule.weekdays = Days({MON, WED});
    e.rule.startDate.SetDate(Day("19960101"));
    e.rule.untilDate.SetDate(Day("19991231"));
    e.rule.startTime = 600;
    e.rule.priority = 3;
    e.rule.weekendMode = 2;
    e.firstDay = Day("19960101");
    e.lastDay = Day("19991229");
    e.occurrenceCount = 209;
    e.strategy = 7;
    e.searchPosition = Day("19960101");
    e.text = "Meeting";
    e.note = "Room 4";
    e.firstLetter = 'M';
    // A reader gets these two back as originEventIndex and originListIndex, not in the fields set
    // here.
    e.eventIndex = 7;
    e.listIndex = 3;
    // The later date goes in first, so the expected block, which lists 1996 before 1997, also
    // proves that the set keeps its dates in order.
    DateSetInsert(e.addedDates, Day("19970606"));
    DateSetInsert(e.addedDates, Day("19960301"));
    // A Wednesday, thus one of the weekdays the rule names.
    DateSetInsert(e.deletedDates, Day("19960103"));
}

} // namespace

// Month m is bit m - 1, so 12 gives 2048. Reading a set back gives the number of its single bit,
// or one past the highest number when several are set: 13 for all months, 8 for two weekdays, 9
// for two positions. An empty set gives 0 for months and positions but 1 for weekdays. Numbers out
// of range make an empty set.
TEST(EventBitSets, MakeAndGet) {
    struct Case {
        int got, want;
    } cases[] = {
        {GetMonthFromMonthSet(4095), 13},
        {GetMonthFromMonthSet(2048), 12},
        {GetMonthFromMonthSet(0), 0},
        {GetMonthFromMonthSet(MakeMonthSet(3)), 3},
        {MakeMonthSet(0), 0},
        {MakeMonthSet(13), 0},
        {MakeMonthSet(12), 2048},
        {GetDayOfWeek(0), 1},
        {GetDayOfWeek(MakeDayOfWeek(7)), 7},
        {GetDayOfWeek(Days({MON, FRI})), 8},
        {MakeDayOfWeek(0), 0},
        {MakeDayOfWeek(8), 0},
        {GetPosition(0x81), 9},
        {GetPosition(0), 0},
        {GetPosition(MakePosition(8)), 8},
        {MakePosition(9), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// Types, as the cases pin them: 0 a single date, 1 daily, 2 weekly, 3 a day of each month, 4 a
// weekday by position, 5 yearly, and 6 for whatever fits none of these. One extra restriction is
// enough for 6: the 12th monthly is 3, but limited to 1996 it is 6, and the last Tuesday (position
// 8) is 6 where the second is 4.
TEST(EventRule, QuickRuleTypes) {
    struct Case {
        const char* name;
        void (*change)(VLEventRule&);
        int type;
    } cases[] = {
        {"12 May 1996", [](VLEventRule& r) { r.dayOfMonth = 12, r.months = MakeMonthSet(5), r.year = 1996; },
         0},
        {"12 May yearly", [](VLEventRule& r) { r.dayOfMonth = 12, r.months = MakeMonthSet(5); }, 5},
        {"the 12th monthly", [](VLEventRule& r) { r.dayOfMonth = 12; }, 3},
        {"the 12th monthly in 1996", [](VLEventRule& r) { r.dayOfMonth = 12, r.year = 1996; }, 6},
        {"Tuesdays", [](VLEventRule& r) { r.weekdays = MakeDayOfWeek(3); }, 2},
        {"second Tuesday",
         [](VLEventRule& r) { r.weekdays = MakeDayOfWeek(3), r.positions = MakePosition(2); }, 4},
        {"last Tuesday", [](VLEventRule& r) { r.weekdays = MakeDayOfWeek(3), r.positions = MakePosition(8); },
         6},
        {"daily", [](VLEventRule&) {}, 1},
        {"weekly by interval unit", [](VLEventRule& r) { r.intervalWeeks = TRUE; }, 2},
        {"every 2 days", [](VLEventRule& r) { r.interval = 2; }, 6},
        {"from the month's end", [](VLEventRule& r) { r.dayOfMonth = -1; }, 6},
        {"two months",
         [](VLEventRule& r) {
             r.months = Months({1, 2});
         },
         6},
        {"two weekdays",
         [](VLEventRule& r) {
             r.weekdays = Days({MON, TUE});
         },
         6},
        {"Hebrew", [](VLEventRule& r) { r.strategyGiven = TRUE, r.positions = 100; }, 6},
    };
    for (const Case& c : cases) {
        VLEventRule r;
        // Each case changes only what it names, so it depends on these defaults; with no change at
        // all they amount to a daily rule.
        SetDefaultEventRule(&r);
        c.change(r);
        EXPECT_EQ(r.GetQuickRuleType(), c.type) << c.name;
    }
}

TEST(EventArchive, MinimalEventIs174Bytes) {
    VLEvent e;
    EXPECT_EQ(Hex(Bytes(e)), Hex(MinimalEvent()));
    EXPECT_EQ(MinimalEvent().size(), 174u);

    VLEvent loaded;
    // The indexes tell where the event sits in the reader's own lists. Loading must leave them
    // alone and put the stored pair into the origin fields, so both pairs get different values
    // here.
    loaded.eventIndex = 9;
    loaded.listIndex = 4;
    std::string bytes = MinimalEvent();
    bytes[170] = 0x21; // stored event index 0x21, list index 0x05
    bytes[172] = 0x05;
    EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.eventIndex, 9);
    EXPECT_EQ(loaded.listIndex, 4);
    EXPECT_EQ(loaded.originEventIndex, 0x21);
    EXPECT_EQ(loaded.originListIndex, 5);
    ASSERT_NE(loaded.GetExceptionBlock(), nullptr); // B = 2: an empty block
    EXPECT_EQ(GlobalSize(loaded.GetExceptionBlock()), 2u);
}

TEST(EventArchive, ExceptionsAndRoundTrip) {
    VLEvent e;
    Populate(e);
    // 199 bytes: the 174 of an empty event, 4 for each of the three exceptions, 6 for "Room 4" and
    // 7 for "Meeting".
    const std::string bytes = Bytes(e);
    ASSERT_EQ(bytes.size(), 174u + 12 + 6 + 7); // three entries, two texts
    // The exceptions follow banner (28), override (83) and rule (35).
    const std::string exceptions = H("0E 00") + Stored([](CArchive& ar) {
                                       // Added dates come first in ascending order, then deleted
                                       // ones, marked by the top bit. The leading 0E 00 is 14: the
                                       // count word itself plus three entries of 4 bytes.
                                       ar << Day("19960301") << Day("19970606")
                                          << DWORD(Day("19960103") | 0x80000000);
                                   });
    EXPECT_EQ(Hex(bytes.substr(146, 14)), Hex(exceptions));

    VLEvent back;
    ASSERT_EQ(Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
    // Only banner, override and rule are compared after storing again. The loaded event has no
    // date sets yet and its own indexes were not read, so the tail need not repeat.
    EXPECT_EQ(Hex(Bytes(back).substr(0, 146)), Hex(bytes.substr(0, 146)));
    EXPECT_EQ(back.text, e.text);
    EXPECT_EQ(back.note, e.note);
    EXPECT_EQ(back.rule.startTime, 600);
    EXPECT_EQ(back.rule.startDate.JulianDate(), Day("19960101"));
    EXPECT_EQ(back.occurrenceCount, 209);
    EXPECT_EQ(back.originEventIndex, 7);
    EXPECT_EQ(back.originListIndex, 3);
    EXPECT_EQ(back.bannerData.dayFlags, 6);
    // The date sets are rebuilt later from the block, which holds the entries as read.
    EXPECT_EQ(back.addedDates, nullptr);
    ASSERT_NE(back.GetExceptionBlock(), nullptr);
    const auto* block = static_cast<const BYTE*>(GlobalLock(back.GetExceptionBlock()));
    EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(block), 14)), Hex(exceptions));
    GlobalUnlock(back.GetExceptionBlock());

    // Built from the date sets, the block has to equal what Serialize writes, byte for byte, with
    // the count word included. The caller owns the handle and frees it.
    HGLOBAL made = CreateExceptionBlock(&e);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GlobalSize(made), 14u);
    const auto* p = static_cast<const BYTE*>(GlobalLock(made));
    EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(p), 14)), Hex(exceptions));
    GlobalUnlock(made);
    GlobalFree(made);

    // Without any dates there is no block at all, unlike loading a stored count of 2, which leaves
    // a block of two bytes.
    VLEvent none;
    EXPECT_EQ(CreateExceptionBlock(&none), nullptr);
}

TEST(EventArchive, DamagedArchivesRaiseArchiveExceptions) {
    VLEvent e;
    Populate(e);
    const std::string good = Bytes(e);
    // Every cut of the archive.
    for (size_t n = 0; n < good.size(); ++n) {
        VLEvent x;
        EXPECT_EQ(ArchiveCause([&] { Loaded(good.substr(0, n), [&](CArchive& ar) { x.Serialize(ar); }); }),
                  CArchiveException::endOfFile)
            << "cut at " << n;
    }
    // Byte counts that are not 4n + 2, or that claim more entries than the file holds.
    for (WORD b : {WORD(1), WORD(3), WORD(4), WORD(5), WORD(0xFFFF), WORD(0xFFFE), WORD(0x1002)}) {
        std::string bad = good;
        // The count is little-endian at offset 146, low byte first.
        bad[146] = char(b & 0xFF);
        bad[147] = char(b >> 8);
        // Sets the size to 200 bytes, far below the 4098 that 0x1002 claims, so reading the
        // entries has to hit the end.
        if (b % 4 == 2 && b > 0x100) bad.resize(200);
        VLEvent x;
        EXPECT_NE(ArchiveCause([&] { Loaded(bad, [&](CArchive& ar) { x.Serialize(ar); }); }), -1)
            << "B = " << b;
        // A failed load must not leave a partly filled block on the event.
        EXPECT_EQ(x.GetExceptionBlock(), nullptr);
    }
    // B = 0: no block, and the rest of the archive stays in step.
    std::string zero = good.substr(0, 146) + H("00 00") + good.substr(160);
    VLEvent x;
    EXPECT_EQ(Loaded(zero, [&](CArchive& ar) { x.Serialize(ar); }), 0u);
    EXPECT_EQ(x.GetExceptionBlock(), nullptr);
    EXPECT_EQ(x.text, e.text);
}

TEST(EventArchive, BlockThatCannotBeAllocatedRaisesMemoryException) {
    VLEvent e;
    Populate(e);
    const std::string good = Bytes(e);
    VLEvent x;
    bool memory = false;
    // From here the next global allocation fails; -1 further down switches this off again before
    // the results are checked.
    VLFailGlobalAllocsAfter(0);
    try {
        Loaded(good, [&](CArchive& ar) { x.Serialize(ar); });
    } catch (CMemoryException&) {
        memory = true;
    }
    VLFailGlobalAllocsAfter(-1);
    EXPECT_TRUE(memory);
    // The event stays without a block, as after a damaged archive.
    EXPECT_EQ(x.GetExceptionBlock(), nullptr);
}

TEST(EventRecords, AssignmentCopiesDateSetsNotBlocksOrPlace) {
    VLEvent a;
    Populate(a);
    HGLOBAL block = CreateExceptionBlock(&a);
    a.SetExceptionBlock(block);
    // SetExceptionBlock takes over the handle and clears the caller's variable, so the test must
    // not free it.
    EXPECT_EQ(block, nullptr);
    VLEvent b;
    // Values that differ from those in a, to show that assignment keeps the target's own place.
    b.eventIndex = 11;
    b.originListIndex = 5;
    b = a;
    EXPECT_EQ(b.GetExceptionBlock(), nullptr);
    EXPECT_EQ(b.eventIndex, 11);
    EXPECT_EQ(b.originListIndex, 5);
    EXPECT_EQ(b.text, a.text);
    // Different pointers with equal dates: each event has its own copy of the sets, so resetting
    // one cannot pull the dates from under the other.
    EXPECT_NE(b.addedDates, a.addedDates);
    for (const char* d : {"19960301", "19970606"})
        EXPECT_TRUE(DateSetTest(b.addedDates, Day(d))) << d;
    EXPECT_EQ(DateSetCount(b.addedDates), 2u);
    EXPECT_TRUE(DateSetTest(b.deletedDates, Day("19960103")));
    EXPECT_EQ(DateSetCount(b.deletedDates), 1u);
    b.Reset();
    EXPECT_EQ(b.addedDates, nullptr);
    // Reset drops the date sets but keeps the origin index, as assignment does.
    EXPECT_EQ(b.originListIndex, 5);
}

TEST(EventArchive, ChangedBytesLoadOrRaiseNeverCrash) {
    VLEvent e;
    Populate(e);
    const std::string good = Bytes(e);
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    unsigned seed = 99;
    // The low bits of such a generator repeat after short cycles, hence the shift.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    int loaded = 0, raised = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string bad = good;
        // One to three bytes change per round; a position may come up twice, or get the value it
        // already had.
        for (int k = 1 + int(next() % 3); k > 0; --k)
            bad[next() % bad.size()] = char(next());
        VLEvent x;
        try {
            Loaded(bad, [&](CArchive& ar) { x.Serialize(ar); });
            ++loaded;
        } catch (CArchiveException&) {
            ++raised;
        }
    }
    EXPECT_EQ(loaded + raised, 3000);
    EXPECT_GT(raised, 0); // some changes hit the exception count or a text length
}
