// The event-list archive: a hand-made fixture, an outside reader, round trips against dateutil under the
// same and another last year, damaged archives, and events that loading cannot chain.

#include "EventListSupport.h"
#include "RunPython.h"

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/DataTestHooks.h"
#include "data/DateSet.h"
#include "data/OccurrenceEdits.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

namespace {

// Ids of the engine's message boxes in the order they came up. RecordBox is a plain function with
// no object to keep them in, so they live here, and SetUp empties them for each test.
std::vector<UINT> g_boxes;

// Answers each box with 1, the value of IDOK, so that no test waits for a user.
int RecordBox(UINT id) {
    g_boxes.push_back(id);
    return 1;
}

class EventListArchive : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        g_boxes.clear();
        VLSetEngineMsgBoxAnswer(RecordBox);
        // Open rules run to the end of this year, so the counts and the stored bytes depend on it.
        // Tests that need another last year set it themselves.
        Settings().m_nLastYear = 2010;
    }
    static std::string Store(CEventList& l) {
        return Stored([&](CArchive& ar) { l.Serialize(ar); });
    }
    // Loads into a new list; returns its index.
    WORD Load(const std::string& bytes) {
        const WORD l = NewList();
        EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { L(l).Serialize(ar); }), 0u);
        return l;
    }
};

// Writes a list with one event and compares it with bytes put together by hand, then loads the
// handmade bytes and not the stored ones, so that writing and reading are each held to the same
// fixture.
TEST_F(EventListArchive, AOneEventListIsWrittenFieldByField) {
    Settings().m_bSuppressStyleFileMessage = TRUE;
    InitStyles();
    ASSERT_NE(App().m_Categories.GetNormalStyle(), nullptr);
    const WORD l = NewList("Cal", "C:\\L.VE3");
    L(l).CreationDate().SetDate(2, 1, 1996);
    VLEventRule r = OneDate("19960505");
    ASSERT_EQ(L(l).AddEvent(r, "Hi", 0), 1);
    const std::string bytes = Store(L(l));
    // The default category, linked 1 by this store, as the category table writes it.
    CEventStyle* normal = App().m_Categories.GetStylePtr(nullptr);
    ASSERT_EQ(normal->GetEmbedLink(), 1);
    // The category's bytes come from its own Serialize, so this test fixes where the category
    // stands in the archive and not how it is laid out. They are taken after the store, which gave
    // it link 1.
    const std::string category = Stored([&](CArchive& ar) { normal->Serialize(ar); });

    // 5 May 1996 is day 729090 (datetime's ordinal + 306).
    const std::string want =
        H("00 00 | 01 00") + category +
        H("01 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
          " 03 43 61 6C | 08 43 3A 5C 4C 2E 56 45 33 | CC 07 01 02 FE FF |"
          " 07 00 | 01 00 | 01 00 | 1A | 00 00 00 00 FE FF | 00 | 00 00 | 01 00 | 64 00 | DA 07 |"
          // the event: banner data and style override at their reset values
          " 00 00 00 00 00 00 00 00 00 00 00 00 | FF FF FF 00 | FF FF FF 00 | 00 00 | 00 00 | 00 00 | 00 00 |"
          " 00 00 00 00 04 00 01 00 02 00 01 00 01 00 02 00 |"
          " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
          " 00 00 | 00 | 00 | 00 00 00 00 | 00 | 00 00 |"
          " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
          // the rule, its dates moved onto the occurrence
          " 00 00 00 00 00 00 00 00 | 00 00 | CC 07 | CC 07 05 05 FE FF | CC 07 05 05 FE FF |"
          " 10 00 | 00 | 00 | 1A | 00 | 05 | FE FF | FE FF |"
          // no exceptions, category 1, the day twice, texts, count, strategy, search position, letter
          " 02 00 | 01 00 | 02 20 0B 00 | 02 20 0B 00 | 00 00 | 00 | 02 48 69 | 01 00 | 00 |"
          " 02 20 0B 00 | 48 | 01 00 | 01 00");
    EXPECT_EQ(Hex(bytes), Hex(want));

    // Read back into another list: the same event in slot 1.
    const WORD back = Load(want);
    CEventList& b = L(back);
    EXPECT_EQ(b.Description(), "Cal");
    EXPECT_EQ(b.GetDefaultStyle(), App().m_Categories.GetNormalStyle());
    ASSERT_EQ(ListOrder(b), std::vector<WORD>{1});
    EXPECT_EQ(b.EventAt(1)->text, "Hi");
    EXPECT_EQ(b.EventAt(1)->category, App().m_Categories.GetNormalStyle());
    // The origin fields keep the list and slot the event was stored from, while listIndex names
    // the list it lives in now.
    EXPECT_EQ(b.EventAt(1)->originListIndex, l);
    EXPECT_EQ(b.EventAt(1)->listIndex, back);
}

// Lines of the outside reader for the archive of a list.
std::vector<std::string> ReadOutside(const std::string& bytes, const std::string& path) {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return RunPython("ve3_reader.py", "'" + path + "'", "struct");
}

// Stores two events that between them set most kinds of field, and has a separate Python program
// parse the bytes. A mistake made alike in the engine's writing and reading would pass a round
// trip, but not this.
TEST_F(EventListArchive, AnOutsideReaderOfTheFieldListGetsTheValuesSet) {
    const WORD l = NewList("Holidays", "C:\\H.VE3");
    CEventList& list = L(l);
    VLEventRule monthly = Daily("19960101", "19961231");
    monthly.dayOfMonth = 31;
    const WORD a = list.AddEvent(monthly, "Pay", "bank", 0);
    VLEventRule weekly = Daily("19960101", "19960630");
    weekly.weekdays = MakeDayOfWeek(3);
    weekly.interval = 2;
    weekly.intervalWeeks = TRUE;
    VLStyleOvride withPicture;
    withPicture.picture = Pictures().AddGraphicFromFilename(VLPath("C:\\pics\\sun.bmp"));
    withPicture.pictureSet = TRUE;
    VLBannerData banner;
    banner.hidden = TRUE;
    const WORD b = list.AddEvent(weekly, "Gym", "", nullptr, banner, withPicture, 0);
    VLDate added(Day("19960704")), deleted(Day("19960331"));
    // The added date is no 31st and the deleted one is, so each is a true exception. Seven months
    // of 1996 have a 31st; one date more and one fewer leave the count of 7 expected below.
    ASSERT_EQ(AddOccurrence(Id(l, a), added), 1);
    ASSERT_EQ(DeleteOccurrence(Id(l, a), deleted), 1);
    list.SetReadOnly(TRUE);

    const std::vector<std::string> lines = ReadOutside(Store(list), Home() + "/list.ve3");
    ASSERT_FALSE(lines.empty()) << "the reader did not parse the archive";
    // True when any line holds the text. A short field may thus match in either event's lines,
    // while the longer texts tie several values of one event together.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("picture=C:\\pics\\sun.bmp link=1"));
    for (const char* field :
         {"readOnly=1", "changed=1", "fromFile=0", "description=Holidays", "filename=C:\\H.VE3",
          "eventCount=2", "defaultPriority=26", "marker=100", "lastYear=2010"})
        EXPECT_TRUE(has(field)) << field;
    const VLEvent& ea = *list.EventAt(a);
    const VLEvent& eb = *list.EventAt(b);
    EXPECT_TRUE(has("occurrenceCount=" + std::to_string(ea.occurrenceCount + eb.occurrenceCount)));
    // The rule was given from 1 January, but its start is stored as 31 January, the first date it
    // really gives.
    EXPECT_TRUE(
        has("start=19960131 until=19961231 months=4095 positions=0 weekdays=0 priority=26 weekendMode=0 "
            "dayOfMonth=31"));
    // The reader shows a deleted date with a minus sign. The added date comes first, although the
    // deleted one is earlier.
    EXPECT_TRUE(
        has("exceptions=" + std::to_string(Day("19960704")) + ",-" + std::to_string(Day("19960331"))));
    EXPECT_TRUE(
        has("firstDay=" + std::to_string(Day("19960131")) + " lastDay=" + std::to_string(Day("19961231"))));
    EXPECT_TRUE(has("note=bank text=Pay count=7 strategy=2"));
    EXPECT_TRUE(has("event hidden=1"));
    EXPECT_TRUE(has("pictureRef=1 intervalWeeks=1 interval=2"));
    EXPECT_TRUE(has("note= text=Gym count=" + std::to_string(eb.occurrenceCount) + " strategy=9"));
    // The two-week interval appears as a step of 14 days.
    EXPECT_TRUE(has("stepDays=14"));
}

// One rule told twice: as changes to the engine's default rule and as an RRULE text for dateutil.
// Both must describe the same dates from kStart on, or the comparison means nothing. weeklySeed
// picks the word "weekly" instead of "start" in the line handed to the Python script.
struct RoundTrip {
    const char* name;
    std::function<void(VLEventRule&)> rule;
    const char* rrule;
    bool weeklySeed = false;
};

// A Wednesday in mid-month. Among the rules below only the one of every 10 days has it as a date
// of its own; the others must first find their way to a later day.
const char* const kStart = "19950315";

std::vector<RoundTrip> RoundTrips() {
    return {
        {"monthly on the 31st", [](VLEventRule& r) { r.dayOfMonth = 31; }, "FREQ=MONTHLY;BYMONTHDAY=31"},
        {"yearly 30 April",
         [](VLEventRule& r) {
             r.dayOfMonth = 30;
             r.months = MakeMonthSet(4);
         },
         "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30"},
        {"last Friday",
         [](VLEventRule& r) {
             r.weekdays = MakeDayOfWeek(FRI);
             // Position 8 is the last one of the month, whatever its number, and so pairs with
             // -1FR.
             r.positions = MakePosition(8);
         },
         "FREQ=MONTHLY;BYDAY=-1FR"},
        {"every 10 days", [](VLEventRule& r) { r.interval = 10; }, "FREQ=DAILY;INTERVAL=10"},
        {"every Tuesday", [](VLEventRule& r) { r.weekdays = MakeDayOfWeek(TUE); }, "FREQ=WEEKLY;BYDAY=TU",
         true},
        {"first and third Monday",
         [](VLEventRule& r) {
             r.weekdays = MakeDayOfWeek(MON);
             r.positions = Positions({1, 3});
         },
         "FREQ=MONTHLY;BYDAY=+1MO,+3MO"},
        {"last day", [](VLEventRule& r) { r.dayOfMonth = -1; }, "FREQ=MONTHLY;BYMONTHDAY=-1"},
    };
}

// dateutil's dates of every round trip through the given last year, with the exceptions applied.
std::vector<std::vector<std::string>> Reference(const std::string& scratch,
                                                const std::vector<std::string>& added,
                                                const std::vector<std::string>& deleted, int lastYear) {
    std::string input;
    const std::vector<RoundTrip> cases = RoundTrips();
    // One line for each case, with the fields parted by bars. The 10-day rule through 2010 without
    // exceptions reads "FREQ=DAILY;INTERVAL=10|start|19950315|20101231|0||". Empty lists of
    // exceptions leave the last two fields empty.
    for (size_t i = 0; i < cases.size(); ++i)
        input += std::string(cases[i].rrule) + "|" + (cases[i].weeklySeed ? "weekly" : "start") + "|" +
                 kStart + "|" + std::to_string(lastYear) + "1231|0|" + (added.empty() ? "" : added[i]) + "|" +
                 (deleted.empty() ? "" : deleted[i]) + "\n";
    std::vector<std::vector<std::string>> out;
    std::ofstream(scratch) << input;
    // Each output line is one case's dates, in the order of the input. When the script does not
    // run there are too few lines, so callers compare the sizes before they use an index.
    for (const std::string& line : RunPython("rrule_reference.py", "< '" + scratch + "'"))
        out.push_back(SplitWords(line));
    return out;
}

// Works in three steps: dateutil gives the plain dates, from which the exceptions are chosen; the
// engine's events get those exceptions and are stored once; the same bytes are then loaded under
// each last year and compared with dateutil's dates through that year.
TEST_F(EventListArchive, ListsWithExceptionsReloadUnderTheSameAndAnotherLastYearAsDateutilCounts) {
    const std::vector<RoundTrip> cases = RoundTrips();
    const std::string scratch = Home() + "/rrule.txt";
    const auto plain = Reference(scratch, {}, {}, 2010);
    ASSERT_EQ(plain.size(), cases.size()) << "the rrule reference did not run (python3-dateutil?)";
    // Each rule loses its third date and gains 4 July 1999 (the 5th when the 4th is a date of it).
    std::vector<std::string> added, deleted;
    for (const auto& dates : plain) {
        // The added date must not be one the rule already gives, or the count would not grow by
        // it.
        const bool taken = std::find(dates.begin(), dates.end(), "19990704") != dates.end();
        added.push_back(taken ? "19990705" : "19990704");
        deleted.push_back(dates[2]);
    }
    const WORD l = NewList();
    for (size_t i = 0; i < cases.size(); ++i) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.startDate.SetDate(Day(kStart));
        cases[i].rule(r);
        const WORD e = L(l).AddEvent(r, cases[i].name, 0);
        // The slots follow the order of the cases, which lets the loop after loading find case i
        // in slot i + 1.
        ASSERT_EQ(e, i + 1) << cases[i].name;
        VLDate a(Day(added[i])), d(Day(deleted[i]));
        ASSERT_EQ(AddOccurrence(Id(l, e), a), 1);
        ASSERT_EQ(DeleteOccurrence(Id(l, e), d), 1);
    }
    const std::string bytes = Store(L(l));
    // 2010 is the year the list was stored under. With 2004 the stored counts and last days reach
    // too far, so loading has to work them out again. The exceptions all lie before 2004 and must
    // hold in both rounds.
    for (int lastYear : {2010, 2004}) {
        SCOPED_TRACE(lastYear);
        Settings().m_nLastYear = WORD(lastYear);
        const auto want = Reference(scratch, added, deleted, lastYear);
        ASSERT_EQ(want.size(), cases.size());
        const WORD back = Load(bytes);
        DWORD total = 0;
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            const VLEvent& e = *L(back).EventAt(WORD(i + 1));
            EXPECT_EQ(e.occurrenceCount, want[i].size());
            EXPECT_EQ(Ymd(e.firstDay), want[i].front());
            EXPECT_EQ(Ymd(e.lastDay), want[i].back());
            EXPECT_TRUE(DateSetTest(e.addedDates, Day(added[i])));
            EXPECT_TRUE(DateSetTest(e.deletedDates, Day(deleted[i])));
            total += e.occurrenceCount;
        }
        // The list keeps its own total, which must agree with the sum over its events after the
        // recount too.
        EXPECT_EQ(L(back).GetOccurrenceCount(), total);
        EXPECT_TRUE(g_boxes.empty());
    }
}

TEST_F(EventListArchive, ZeroChainEventsAreNotStored) {
    const WORD l = NewList();
    VLEventRule keptRule = OneDate("19960101");
    const WORD kept = L(l).AddEvent(keptRule, "kept", 0);
    VLEventRule gone = OneDate("19960505");
    const WORD e = L(l).AddEvent(gone, "gone", 0);
    VLDate d(Day("19960505"));
    // This was the event's only date. With no occurrence left it stays in the source list on the
    // zero chain, and the store passes over it.
    ASSERT_EQ(DeleteOccurrence(Id(l, e), d), 1);
    const WORD back = Load(Store(L(l)));
    EXPECT_EQ(ListOrder(L(back)), std::vector<WORD>{1});
    // Slot 1 could hold either event; the origin index shows that it is the kept one.
    EXPECT_EQ(L(back).EventAt(1)->originEventIndex, kept);
    EXPECT_EQ(L(back).GetZero(), 0);
}

// A list whose events together pass the budget: the second cannot be chained on loading.
std::string OverfullArchive(CEventList& list) {
    VLEventRule r = Daily("20000101", "20000101");
    // The first day and 39999 more make 40000 occurrences. One such event fits in the budget, two
    // with 80000 do not.
    r.untilDate.SetDate(Day("20000101") + 39999);
    EXPECT_EQ(list.AddEvent(r, "big", 0), 1);
    const std::string one = Stored([&](CArchive& ar) { list.Serialize(ar); });
    // Empty texts: the event count is the word after 2 + 2 + 14 + 1 + 1 + 6 + 2 bytes.
    const size_t header = one.size() - Stored([&](CArchive& ar) { list.EventAt(1)->Serialize(ar); }).size();
    std::string two = one + one.substr(header);
    // The sum above is 28. It holds only while no category or picture is written ahead and the
    // description and file name are empty, each a single length byte of zero.
    two[28] = 2;
    // The copy sits in slot 2.
    two[two.size() - 4] = 2;
    return two;
}

TEST_F(EventListArchive, EventsThatCannotBeChainedAreHeldReportedOnceAndWrittenBack) {
    const WORD source = NewList();
    const std::string bytes = OverfullArchive(L(source));
    // Loaded into the same list index, the list writes what it read.
    DestroyEventList(source);
    const WORD l = Load(bytes);
    // The list index is part of each event's bytes, so the comparison with the archive below would
    // fail under another index.
    ASSERT_EQ(l, source);
    CEventList& list = L(l);
    EXPECT_EQ(g_boxes, std::vector<UINT>{10390});
    EXPECT_EQ(list.GetOccurrenceCount(), 40000);
    // The held event is left out of the event count, the occurrence count and the list order, yet
    // it keeps its slot 2 and is written back by the store.
    EXPECT_EQ(list.GetEventCount(), 1);
    EXPECT_EQ(ListOrder(list), std::vector<WORD>{1});
    EXPECT_EQ(list.HeldCount(), 1);
    EXPECT_EQ(list.GetHeld(), 2);
    EXPECT_EQ(Hex(Store(list)), Hex(bytes));
    // Nothing is lost through a second round either.
    const WORD again = Load(Store(list));
    EXPECT_EQ(L(again).HeldCount(), 1);
    EXPECT_EQ(L(again).EventAt(2)->text, "big");
    // A held event can still be deleted by its slot, though it is on no date chain.
    DeleteEvent(again, 2);
    EXPECT_EQ(L(again).HeldCount(), 0);
}

TEST_F(EventListArchive, DamagedArchivesRaiseArchiveExceptionsAndLeaveAUsableList) {
    const WORD l = NewList("d", "C:\\D.VE3");
    VLEventRule monthly = Daily("19960101", "19971231");
    monthly.dayOfMonth = 15;
    const WORD a = L(l).AddEvent(monthly, "m", "n", 0);
    VLEventRule one = OneDate("19960606");
    L(l).AddEvent(one, "o", 0);
    VLDate added(Day("19960620")), deleted(Day("19960715"));
    AddOccurrence(Id(l, a), added);
    DeleteOccurrence(Id(l, a), deleted);
    const std::string good = Store(L(l));
    const WORD target = NewList();
    // Cuts the archive at every length short of the whole, the empty one included. Each cut must
    // raise an archive exception; a cause of -1 would mean that none came.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const int cause = ArchiveCause([&] {
            // The same list serves every round, so what the round before managed to read is
            // removed first.
            L(target).DestroyAllEvents();
            Loaded(good.substr(0, n), [&](CArchive& ar) { L(target).Serialize(ar); });
        });
        EXPECT_NE(cause, -1);
    }
    for (size_t n = 0; n < good.size(); ++n) {
        // Turns over all bits of the byte, its highest bit, or its lowest. A length of 1 becomes
        // 254, 129 or 0, which tries sizes that are far too large as well as ones that are just
        // off.
        for (char flip : {char(0xFF), char(0x80), char(0x01)}) {
            std::string bad = good;
            bad[n] = char(bad[n] ^ flip);
            L(target).DestroyAllEvents();
            try {
                Loaded(bad, [&](CArchive& ar) { L(target).Serialize(ar); });
            } catch (const CArchiveException&) {
            }
            // Whatever was read is a list that works.
            VLEventRule r = OneDate("20010101");
            EXPECT_NE(L(target).AddEvent(r, "after", 0), 0);
            L(target).RechainEventList();
        }
    }
}

} // namespace

namespace {

// The value's bytes as they lie in memory, which on a little-endian machine is the archive's
// order.
std::string Dword(DWORD v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

TEST_F(EventListArchive, ExceptionEntriesOutsideTheCalendarAreIgnored) {
    const WORD l = NewList();
    VLEventRule monthly = Daily("19960101", "19961231");
    monthly.dayOfMonth = 15;
    const WORD e = L(l).AddEvent(monthly, "m", 0);
    VLDate added(Day("19960720")), deleted(Day("19960815"));
    ASSERT_EQ(AddOccurrence(Id(l, e), added), 1);
    ASSERT_EQ(DeleteOccurrence(Id(l, e), deleted), 1);
    const std::string good = Store(L(l));
    // The block: 10 bytes, the added date, the deleted one; widened by a day of year 0 and one past 3000.
    const std::string block = H("0A 00") + Dword(Day("19960720")) + Dword(Day("19960815") | 0x80000000);
    const size_t at = good.find(block);
    ASSERT_NE(at, std::string::npos);
    // 3000 is no leap year, so 400 days after its first day lies in February 3001.
    const DWORD past = VLDate(1, 1, 3000).JulianDate() + 400;
    const std::string wide = H("12 00") + Dword(5) + Dword(Day("19960720")) + Dword(past | 0x80000000) +
                             Dword(Day("19960815") | 0x80000000);
    std::string bad = good;
    bad.replace(at, block.size(), wide);
    // The untouched archive goes through the same checks, so the widened one must give just what
    // it gives.
    for (const std::string* bytes : {&good, static_cast<const std::string*>(&bad)}) {
        const WORD back = Load(*bytes);
        const VLEvent& ev = *L(back).EventAt(1);
        // Twelve 15ths, one date added and one deleted. Had the foreign entries been taken in, the
        // counts of the sets or the last day would differ.
        EXPECT_EQ(ev.occurrenceCount, 12);
        EXPECT_EQ(DateSetCount(ev.addedDates), 1u);
        EXPECT_EQ(DateSetCount(ev.deletedDates), 1u);
        EXPECT_EQ(Ymd(ev.lastDay), "19961215");
        EXPECT_EQ(L(back).GetOccurrenceCount(), 12);
    }
}

TEST_F(EventListArchive, ANewLastYearRecountsOpenRulesWithTheirExceptionsOrChangesNothing) {
    const WORD l = NewList();
    VLEventRule daily;
    SetDefaultEventRule(&daily);
    daily.startDate.SetDate(Day("20090101"));
    const WORD e = L(l).AddEvent(daily, "open", 0);
    VLEventRule fixed = OneDate("20090301");
    const WORD f = L(l).AddEvent(fixed, "fixed", 0);
    VLDate deleted(Day("20090601"));
    ASSERT_EQ(DeleteOccurrence(Id(l, e), deleted), 1);
    // 2009 and 2010 have 730 days. The difference of the two dates is 729, one short of counting
    // both ends, and that one is the deleted day.
    ASSERT_EQ(L(l).EventAt(e)->occurrenceCount, Day("20101231") - Day("20090101"));

    Settings().m_nLastYear = 2012;
    EXPECT_EQ(L(l).UpdateLastYear(), 1);
    const VLEvent& ev = *L(l).EventAt(e);
    EXPECT_EQ(ev.occurrenceCount, Day("20121231") - Day("20090101"));
    EXPECT_EQ(Ymd(ev.lastDay), "20121231");
    EXPECT_TRUE(DateSetTest(ev.deletedDates, Day("20090601")));
    // The one more is the fixed event, whose single date no last year changes.
    EXPECT_EQ(L(l).GetOccurrenceCount(), ev.occurrenceCount + 1);
    EXPECT_EQ(ListOrder(L(l)), (std::vector<WORD>{f, e}));

    // Two centuries of days pass the budget: nothing changes.
    Settings().m_nLastYear = 2200;
    // Refused as a whole: the last day, the total and both date chains must be as the update to
    // 2012 left them.
    EXPECT_EQ(L(l).UpdateLastYear(), 0);
    EXPECT_EQ(Ymd(L(l).EventAt(e)->lastDay), "20121231");
    EXPECT_EQ(L(l).GetOccurrenceCount(), ev.occurrenceCount + 1);
    EXPECT_EQ(MultiplesByFirst(L(l)), std::vector<WORD>{e});
    EXPECT_EQ(Singles(L(l)), std::vector<WORD>{f});
}

// A list saved while a weekend move forward counted its first date twice keeps its stored counts when it
// is read, and an event gets its right count when it is next worked out: a new last year for an open rule,
// a change for any rule.
TEST_F(EventListArchive, CountsSavedOneTooHighAreReadAsTheyAreAndMendedAtTheNextRecompute) {
    Settings().m_nLastYear = 2030;
    const WORD l = NewList();
    std::vector<WORD> events;
    for (bool open : {false, true}) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        // 31 December 2022 is a Saturday, so the very first date is one the weekend move touches.
        // The years 2022 to 2030 give 9 dates.
        r.startDate.SetDate(Day("20220101"));
        if (!open) r.untilDate.SetDate(Day("20301231"));
        r.dayOfMonth = 31;
        r.months = MakeMonthSet(12);
        r.weekendMode = 2;
        const WORD e = L(l).AddEvent(r, open ? "open" : "closed", 1);
        ASSERT_GT(e, 0);
        ASSERT_EQ(L(l).EventAt(e)->occurrenceCount, 9);
        // As the count was stored before.
        L(l).UnchainEvent(e);
        L(l).EventAt(e)->occurrenceCount = 10;
        L(l).ChainEvent(e);
        events.push_back(e);
    }
    const WORD back = Load(Store(L(l)));
    CEventList& list = L(back);
    // Stored and loaded under the same last year, so nothing is counted again and the 10 stays.
    EXPECT_EQ(list.EventAt(events[0])->occurrenceCount, 10);
    EXPECT_EQ(list.EventAt(events[1])->occurrenceCount, 10);
    EXPECT_EQ(list.GetOccurrenceCount(), 20);

    Settings().m_nLastYear = 2032;
    ASSERT_EQ(list.UpdateLastYear(), 1);
    EXPECT_EQ(list.EventAt(events[0])->occurrenceCount, 10) << "a closed rule waits for its next change";
    // Worked out afresh: 2022 to 2032 are 11 dates. Adding two years to the stored 10 would have
    // given 12.
    EXPECT_EQ(list.EventAt(events[1])->occurrenceCount, 11) << "the open rule through 2032";
    // Even a change to the very same rule makes the event count its dates again.
    VLEventRule same = list.EventAt(events[0])->rule;
    ASSERT_EQ(list.ModifyEvent(list.EventAt(events[0]), same), 1);
    EXPECT_EQ(list.EventAt(events[0])->occurrenceCount, 9);
    EXPECT_EQ(list.GetOccurrenceCount(), 20);
}

// Loading links the date chains once at the end. The list must be the one placing each event as it is read
// gives: the same chains, held and zero events, slots and counts, and an index that places later events
// the same way.
TEST_F(EventListArchive, AListLinkedAtTheEndOfLoadingIsTheListPlacedEventByEvent) {
    // The seed is fixed, so each run of the test builds the same events. The texts differ in case,
    // hyphen and accent or are equal, which makes for close calls and ties in the ordering.
    std::mt19937 rng(63);
    const char* texts[] = {"a", "B", "b", "co-op", "coop", "", "Zed", "\xE9t\xE9"};
    const DWORD base = Day("20090301");
    // Two in three events have a single date; the rest run on for 1 to 12 days, and some of those
    // are made open or monthly. As all start within 25 days, hundreds of events meet on the same
    // dates.
    auto rule = [&](DWORD day) {
        // Most events share their dates with others.
        if (rng() % 3) return OneDate(Ymd(day).c_str());
        VLEventRule r = Daily(Ymd(day).c_str(), Ymd(day + rng() % 12 + 1).c_str());
        if (rng() % 8 == 0) r.untilDate = VLDate(31, 12, 3000);
        // Monthly from a start that is no occurrence of its own.
        if (rng() % 6 == 0) {
            r.untilDate = VLDate(day + 400);
            r.dayOfMonth = char(28 - rng() % 3);
        }
        return r;
    };
    auto add = [&](CEventList& l, DWORD day) {
        VLEventRule r = rule(day);
        r.priority = BYTE(rng() % 3);
        r.startTime = rng() % 2 ? short(rng() % 3 * 60) : VLTime::NO_TIME;
        // Weekend dates moved: first days that are not the rule's start.
        if (rng() % 4 == 0) r.weekendMode = BYTE(1 + rng() % 3);
        VLBannerData banner;
        banner.hidden = rng() % 5 == 0;
        return l.AddEvent(r, texts[rng() % 8], "", nullptr, banner, 0);
    };
    const WORD source = NewList();
    for (int i = 0; i < 700; ++i) {
        const WORD e = add(L(source), base + rng() % 25);
        // 0 and 0xFFFF are no slots. Of the events added, about one in four goes on to get
        // exceptions.
        if (!e || e == 0xFFFF || rng() % 4) continue;
        // Exceptions that move the first or last day, or fall inside, or take the only date.
        VLEvent* ev = L(source).EventAt(e);
        // For an event of one day the middle is that day itself, so the last case below deletes
        // its only date and then gives it a later one, while deleting the first date leaves it
        // with none.
        VLDate inside(ev->firstDay + (ev->lastDay - ev->firstDay) / 2), first(ev->firstDay);
        VLDate before(ev->firstDay - 1 - rng() % 3), after(ev->lastDay + 1 + rng() % 3);
        switch (rng() % 4) {
        case 0:
            AddOccurrence(Id(source, e), before);
            break;
        case 1:
            AddOccurrence(Id(source, e), after);
            break;
        case 2:
            DeleteOccurrence(Id(source, e), first);
            break;
        default:
            DeleteOccurrence(Id(source, e), inside);
            AddOccurrence(Id(source, e), after);
        }
    }
    // Two open rules that each fill more than half the budget once the last year is far off.
    for (int i = 0; i < 2; ++i) {
        VLEventRule open = Daily("20090101", "20090101");
        open.untilDate = VLDate(31, 12, 3000);
        ASSERT_NE(L(source).AddEvent(open, "open", 0), 0);
        add(L(source), base + rng() % 25);
    }
    const std::string bytes = Store(L(source));

    // Turns a list into rows of numbers that can be compared: six chains, the held chain as row 6,
    // the totals and the free head as row 7, then a row for every slot, free ones too. Slot 1 is
    // row 8, so a difference in row 10 is in slot 3.
    auto chains = [&](CEventList& l) {
        std::vector<std::vector<DWORD>> out;
        for (const std::vector<WORD>& c :
             {Singles(l), SinglesBackward(l), MultiplesByFirst(l), MultiplesByLast(l), ListOrder(l), Zero(l)})
            out.emplace_back(c.begin(), c.end());
        std::vector<DWORD> held;
        for (WORD i = l.GetHeld(); i; i = l.EventAt(i)->nextByDate)
            held.push_back(i);
        out.push_back(held);
        out.push_back({l.GetOccurrenceCount(), l.GetEventCount(), DWORD(l.Events().GetSize()),
                       l.Events().GetFreeHead()});
        for (WORD i = 1; i < l.Events().GetSize(); ++i) {
            const VLEvent* e = l.EventAt(i);
            // One is added to the size so that a block of any size differs from having no block,
            // which gives 0.
            HGLOBAL block = e->GetExceptionBlock();
            out.push_back({e->prevByDate, e->nextByDate, e->prevInList, e->nextInList, e->eventIndex,
                           e->occurrenceCount, e->firstDay, e->lastDay, block ? GlobalSize(block) + 1 : 0});
        }
        return out;
    };
    // What a list is after loading and after later edits, each time as its chains and slots, and its bytes.
    struct Seen {
        std::vector<std::vector<DWORD>> loaded, edited;
        std::string loadedBytes, editedBytes;
    };
    // Loads the stored bytes in one of the two ways, notes the list, edits it and notes it again.
    // Everything else, from the starting slots to the edits, must be alike in both runs, so that a
    // difference can come only from the way of loading.
    auto run = [&](bool bulk, int lastYear) {
        Settings().m_nLastYear = WORD(lastYear);
        // Into a list with a zero-chain event and free slots, its date chains empty.
        const WORD l = NewList();
        CEventList& list = L(l);
        // A generator of its own with a fixed seed, so both runs start from the same six events.
        std::mt19937 same(7);
        for (int i = 0; i < 6; ++i) {
            VLEventRule r = OneDate(Ymd(base + same() % 4).c_str());
            list.AddEvent(r, "before", 0);
        }
        VLDate only(list.EventAt(2)->firstDay);
        EXPECT_EQ(DeleteOccurrence(Id(l, 2), only), 1);
        // Removed out of order, so the free slots are not simply chained by number and loading has
        // to take them up in the same order both ways.
        for (int i : {5, 1, 4, 3, 6})
            list.RemoveEvent(list.EventAt(WORD(i)));
        VLSetBulkListLoading(bulk);
        EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { list.Serialize(ar); }), 0u);
        // The switch outlives this list, so it is turned on again for whatever loads next.
        VLSetBulkListLoading(TRUE);
        EXPECT_GT(list.GetEventCount(), 500);
        // Through 2100 the two open rules have 33602 days each, 67204 together. That is past the
        // budget, so something must be held.
        if (lastYear == 2100) {
            EXPECT_GT(list.HeldCount(), 0);
        }
        Seen seen;
        seen.loaded = chains(list);
        seen.loadedBytes = Store(list);
        // The index then places, moves and removes events alike.
        rng.seed(unsigned(lastYear));
        for (int round = 0; round < 300; ++round) {
            const DWORD day = base + rng() % 25;
            const unsigned pick = rng();
            const std::vector<WORD> order = ListOrder(list);
            // An empty list can only be added to; this also keeps the remainder below from
            // dividing by zero.
            const unsigned what = order.empty() ? 0 : rng() % 3;
            if (what == 0) {
                add(list, day);
                continue;
            }
            VLEvent* v = list.EventAt(order[pick % order.size()]);
            if (what == 1) {
                list.RemoveEvent(v);
            } else {
                VLEventRule r = rule(day);
                list.ModifyEvent(v, r, texts[pick % 8]);
            }
        }
        seen.edited = chains(list);
        seen.editedBytes = Store(list);
        // Frees the list index, so the second run gets the same one. The index is stored with the
        // events, and the bytes could not be compared otherwise.
        DestroyEventList(l);
        return seen;
    };
    // The first row where the two differ, -1 when none does (the rows after the chains are the slots).
    auto differ = [](const std::vector<std::vector<DWORD>>& x, const std::vector<std::vector<DWORD>>& y) {
        for (size_t i = 0; i < std::max(x.size(), y.size()); ++i)
            if (i >= x.size() || i >= y.size() || x[i] != y[i]) return int(i);
        return -1;
    };
    // Under 2010 the stored counts still hold; under 2100 the open rules are counted anew and the
    // budget is passed, which brings in the held chain.
    for (int lastYear : {2010, 2100}) {
        SCOPED_TRACE(lastYear);
        const Seen placed = run(false, lastYear), linked = run(true, lastYear);
        EXPECT_EQ(differ(placed.loaded, linked.loaded), -1);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole archives.
        EXPECT_TRUE(placed.loadedBytes == linked.loadedBytes);
        EXPECT_EQ(differ(placed.edited, linked.edited), -1);
        EXPECT_TRUE(placed.editedBytes == linked.editedBytes);
    }
}

} // namespace
