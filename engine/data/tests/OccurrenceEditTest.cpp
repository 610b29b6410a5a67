// Adding and removing single occurrences of listed events: the zero chain, one-time rules that move,
// the adjustment of first and last days, and the month masks.

#include "EventListSupport.h"

#include "data/DateSet.h"
#include "data/OccurrenceEdits.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a list of its own and short helpers that address events by their index in it.
// Add returns that index, or 0 if the rule has no date; AddOcc and DelOcc return 1 if the
// occurrence changed and 0 if there was nothing to do.
class OccurrenceEdits : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        list = NewList();
    }
    WORD Add(VLEventRule r, const char* text = "e") { return L(list).AddEvent(r, text, 0); }
    int AddOcc(WORD e, const char* ymd) {
        VLDate d(Day(ymd));
        return AddOccurrence(Id(list, e), d);
    }
    int DelOcc(WORD e, const char* ymd) {
        VLDate d(Day(ymd));
        return DeleteOccurrence(Id(list, e), d);
    }
    // Looks the event up again at each call, so a check made after an edit reads the current
    // state.
    VLEvent& E(WORD e) { return *L(list).EventAt(e); }
    // Writes first day, last day and count as one string, for example 19960502-19960505/2, so that
    // one comparison covers all three.
    std::string Span(WORD e) {
        return Ymd(E(e).firstDay) + "-" + Ymd(E(e).lastDay) + "/" + std::to_string(E(e).occurrenceCount);
    }
    WORD list = 0;
};

TEST_F(OccurrenceEdits, TheLastOccurrenceDeletedMovesTheEventToTheZeroChainAndAddingRevivesIt) {
    VLEventRule none = OneDate("19960505");
    // 31 April does not exist, so the rule never yields a date.
    none.dayOfMonth = 31;
    none.months = MakeMonthSet(4);
    EXPECT_EQ(Add(none), 0) << "a rule without a date is not added";

    const WORD other = Add(OneDate("19960101"), "other");
    const WORD e = Add(OneDate("19960505"));
    // Deleting a day on which the event does not occur is refused and leaves it as it was.
    EXPECT_EQ(DelOcc(e, "19960506"), 0);
    EXPECT_EQ(DelOcc(e, "19960505"), 1);
    CEventList& l = L(list);
    EXPECT_EQ(E(e).occurrenceCount, 0);
    // The event keeps its index but leaves the ordered chains for the zero chain. The list's event
    // and occurrence counts below then cover just the other event.
    EXPECT_EQ(Zero(l), std::vector<WORD>{e});
    EXPECT_EQ(ListOrder(l), std::vector<WORD>{other});
    EXPECT_EQ(Singles(l), std::vector<WORD>{other});
    EXPECT_EQ(l.GetEventCount(), 1);
    EXPECT_EQ(l.GetOccurrenceCount(), 1);

    EXPECT_EQ(AddOcc(e, "19960505"), 1);
    EXPECT_EQ(AddOcc(e, "19960505"), 0);
    EXPECT_EQ(Span(e), "19960505-19960505/1");
    EXPECT_TRUE(Zero(l).empty());
    EXPECT_EQ(Singles(l), (std::vector<WORD>{other, e}));
    // Adding the date back takes it out of the deleted dates; a leftover entry there would go on
    // hiding the rule's own date.
    EXPECT_EQ(DateSetCount(E(e).deletedDates), 0u);
    EXPECT_EQ(l.GetOccurrenceCount(), 2);
}

TEST_F(OccurrenceEdits, AOneTimeRuleMovesOntoAnEarlierAddedDateAndBackOntoTheNextAddedOne) {
    const WORD e = Add(OneDate("19960505"));
    EXPECT_EQ(AddOcc(e, "19960502"), 1);
    // The rule itself moves to the earlier date, 2 May, and its former date, 5 May, becomes an
    // added one. That keeps the rule's start on the first occurrence.
    EXPECT_EQ(E(e).rule.dayOfMonth, 2);
    EXPECT_EQ(Ymd(E(e).rule.startDate.JulianDate()), "19960502");
    EXPECT_EQ(Ymd(DateSetNext(E(e).addedDates, 0)), "19960505");
    EXPECT_EQ(Span(e), "19960502-19960505/2");
    // With two occurrences the event changes from the chain of single events to the chains of
    // multiple ones.
    EXPECT_EQ(MultiplesByFirst(L(list)), std::vector<WORD>{e});
    EXPECT_TRUE(Singles(L(list)).empty());

    EXPECT_EQ(DelOcc(e, "19960502"), 1);
    // Deleting the rule's own date makes it take over the next added date. That date leaves the
    // added set, and the 2nd is not recorded as deleted, so a plain one-time event remains.
    EXPECT_EQ(Ymd(E(e).rule.startDate.JulianDate()), "19960505");
    EXPECT_EQ(E(e).rule.dayOfMonth, 5);
    EXPECT_EQ(DateSetCount(E(e).addedDates), 0u);
    EXPECT_EQ(DateSetCount(E(e).deletedDates), 0u);
    EXPECT_EQ(Span(e), "19960505-19960505/1");
    EXPECT_EQ(Singles(L(list)), std::vector<WORD>{e});
    EXPECT_EQ(L(list).GetOccurrenceCount(), 1);
}

TEST_F(OccurrenceEdits, FirstLastAndMiddleChangesAdjustTheSpanAndTheChains) {
    // Monthly on the 31st: 31 Jan, 31 Mar, 31 May, 31 Jul 1996.
    VLEventRule monthly = Daily("19960101", "19960731");
    monthly.dayOfMonth = 31;
    const WORD e = Add(monthly);
    // Ten daily occurrences that are never edited. They are the constant 10 in the list totals
    // below and the neighbour against which the chain order is checked.
    const WORD late = Add(Daily("19960301", "19960310"), "late");
    ASSERT_EQ(Span(e), "19960131-19960731/4");
    struct Step {
        char op;
        const char* date;
        int result;
        const char* span;
    };
    // The steps build on each other, so their order matters. Removing 31 January jumps to 31 May,
    // because 31 March is already gone. Removing 15 August falls back to 31 May, because 31 July
    // was deleted before.
    for (Step s :
         {Step{'-', "19960331", 1, "19960131-19960731/3"}, Step{'-', "19960131", 1, "19960531-19960731/2"},
          Step{'+', "19960229", 1, "19960229-19960731/3"}, Step{'-', "19960731", 1, "19960229-19960531/2"},
          Step{'+', "19960815", 1, "19960229-19960815/3"}, Step{'-', "19960815", 1, "19960229-19960531/2"},
          Step{'-', "19960301", 0, "19960229-19960531/2"}, Step{'+', "19960531", 0, "19960229-19960531/2"}}) {
        SCOPED_TRACE(std::string(1, s.op) + s.date);
        EXPECT_EQ(s.op == '+' ? AddOcc(e, s.date) : DelOcc(e, s.date), s.result);
        EXPECT_EQ(Span(e), s.span);
        EXPECT_EQ(L(list).GetOccurrenceCount(), E(e).occurrenceCount + 10);
        // The chains stay sorted by first and by last day.
        const bool eFirst = E(e).firstDay <= E(late).firstDay;
        EXPECT_EQ(MultiplesByFirst(L(list)),
                  eFirst ? (std::vector<WORD>{e, late}) : (std::vector<WORD>{late, e}));
        const bool eLastFirst = E(e).lastDay <= E(late).lastDay;
        EXPECT_EQ(MultiplesByLast(L(list)),
                  eLastFirst ? (std::vector<WORD>{e, late}) : (std::vector<WORD>{late, e}));
    }
    // An added date that was deleted before comes back as it was.
    EXPECT_EQ(AddOcc(e, "19960731"), 1);
    // 15 August is not among them: deleting an added date just drops it from the added ones.
    EXPECT_EQ(DateSetCount(E(e).deletedDates), 2u) << "31 January and 31 March stay deleted";
    EXPECT_FALSE(DateSetTest(E(e).deletedDates, Day("19960731")));
}

TEST_F(OccurrenceEdits, AddExceptionNeitherRevivesNorMovesAndTheBudgetHolds) {
    const WORD e = Add(OneDate("19960505"));
    VLDate earlier(Day("19960501"));
    // Unlike AddOccurrence, this leaves the rule on 5 May and puts the earlier day beside it,
    // though the first day of the span still moves to 1 May.
    EXPECT_EQ(AddException(Id(list, e), earlier), 1);
    EXPECT_EQ(E(e).rule.dayOfMonth, 5) << "a one-time rule stays where it is";
    EXPECT_EQ(Span(e), "19960501-19960505/2");
    EXPECT_EQ(AddException(Id(list, e), earlier), 0);
    // A list number that does not exist is refused with 0.
    EXPECT_EQ(AddException(Id(99, e), earlier), 0);

    // A full list takes no further date.
    const WORD full = NewList();
    VLEventRule big = Daily("20000101", "20000101");
    // Both ends count, so 65519 days after the start gives 65,520 daily occurrences, the most the
    // list accepts here.
    big.untilDate.SetDate(Day("20000101") + 65519);
    const WORD b = L(full).AddEvent(big, "big", 0);
    ASSERT_EQ(L(full).GetOccurrenceCount(), 65520);
    VLDate outside(Day("19990101"));
    EXPECT_EQ(AddOccurrence(Id(full, b), outside), 0);
    EXPECT_EQ(AddException(Id(full, b), outside), 0);
    EXPECT_EQ(L(full).GetOccurrenceCount(), 65520);
}

TEST_F(OccurrenceEdits, MonthMasksReadAndSetAnEventsDays) {
    // Every Tuesday of May 1996: 7, 14, 21, 28.
    VLEventRule tuesdays = Daily("19960101", "19961231");
    tuesdays.weekdays = MakeDayOfWeek(3);
    const WORD e = Add(tuesdays);
    const WORD may = WORD(1996 * 12 + 4);
    // Bit n stands for day n, so bit 0 is unused and bit 31 is the 31st.
    const DWORD rule = 1u << 7 | 1u << 14 | 1u << 21 | 1u << 28;
    EXPECT_EQ(FetchMonthEventOccurrences(may, Id(list, e)), rule);

    // Clears the mark left by adding the event, so that the check below shows whether the refused
    // call touched the list.
    L(list).SetChanged(FALSE);
    const WORD count = E(e).occurrenceCount;
    EXPECT_EQ(SetMonthEventOccurrences(may, Id(list, e), rule | 1), 0) << "bit 0 is no day";
    EXPECT_FALSE(L(list).IsChanged());
    EXPECT_EQ(E(e).occurrenceCount, count);

    // 14th out, 3rd in; the 31st of a 30-day month would be no date.
    const DWORD want = 1u << 3 | 1u << 7 | 1u << 21 | 1u << 28;
    EXPECT_EQ(SetMonthEventOccurrences(may, Id(list, e), want), 1);
    EXPECT_EQ(FetchMonthEventOccurrences(may, Id(list, e)), want);
    // One day out and one day in leave the total where it was.
    EXPECT_EQ(E(e).occurrenceCount, count);
    const WORD june = WORD(may + 1);
    const DWORD juneRule = FetchMonthEventOccurrences(june, Id(list, e));
    // A day past the month's end does not fail the call as bit 0 does: it returns 1, and the extra
    // bit has no effect on June.
    EXPECT_EQ(SetMonthEventOccurrences(june, Id(list, e), juneRule | 1u << 31), 1);
    EXPECT_EQ(FetchMonthEventOccurrences(june, Id(list, e)), juneRule);
}

} // namespace
