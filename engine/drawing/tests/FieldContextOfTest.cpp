/*
 * Checks how FieldContextOf turns the state of a CCalendar into the VLFieldContext that text
 * expansion reads. The tests set a key date, then add cells, occurrences, an event or an event
 * list, and build the context anew after a change of state. They fix which source of the shown
 * date wins and when the details of a list are present.
 */
#include "CalendarTestEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/VLEvent.h"
#include "data/EventSetup.h"
#include "drawing/FieldContextOf.h"

namespace {

class FieldContextOfTest : public CalendarTestEnv {};

TEST_F(FieldContextOfTest, ShownDateComesFromTheCellThenTheOccurrencesCellThenTheKeyDate) {
    CCalendar c;
    c.SetKeyDate(VLDate(1, 2, 2000));
    const DWORD key = VLDate(1, 2, 2000).JulianDate();
    VLFieldContext ctx = FieldContextOf(c);
    EXPECT_FALSE(ctx.hasCell);
    EXPECT_FALSE(ctx.hasOccurrence);
    // With neither cell nor occurrence, the key date serves as both occurrence date and event
    // start.
    EXPECT_EQ(ctx.occurrenceDate, key);
    EXPECT_EQ(ctx.eventStart, key);

    // Two cells; the second holds the two occurrences of its run.
    auto* first = new CCalendarCell;
    first->Date() = VLDate(3, 2, 2000);
    auto* second = new CCalendarCell;
    second->Date() = VLDate(9, 2, 2000);
    c.Cells().AddTail(first);
    const POSITION secondPos = c.Cells().AddTail(second);
    auto* a = new CCellOccurrence;
    auto* b = new CCellOccurrence;
    b->SetOccurNum(4);
    const POSITION aPos = c.CellOccurrences().AddTail(a);
    const POSITION bPos = c.CellOccurrences().AddTail(b);
    // The run is stored as its first and last positions. The current occurrence is the last of the
    // two, so looking only at a cell's first occurrence would not find its cell.
    second->SetFirstCellOccur(aPos);
    second->SetCellLast(bPos);
    c.SetCurrentOccur(bPos);
    VLEvent event;
    event.firstDay = VLDate(1, 1, 1999).JulianDate();
    event.lastDay = VLDate(31, 12, 2001).JulianDate();
    c.SetCurrentEvent(&event);

    // A current cell without a valid date shows the date of the occurrence's cell.
    auto* blank = new CCalendarCell;
    blank->Date() = VLDate();
    c.SetCurrentCell(c.Cells().AddTail(blank));
    ctx = FieldContextOf(c);
    EXPECT_TRUE(ctx.hasCell);
    EXPECT_TRUE(ctx.hasOccurrence);
    EXPECT_EQ(ctx.occurrenceNumber, 4);
    EXPECT_EQ(ctx.occurCellDate.JulianDate(), second->Date().JulianDate());
    EXPECT_EQ(ctx.occurrenceDate, second->Date().JulianDate());
    EXPECT_EQ(ctx.event, &event);
    EXPECT_EQ(ctx.eventStart, event.firstDay);
    EXPECT_EQ(ctx.eventEnd, event.lastDay);

    c.SetCurrentCell(secondPos);
    ctx = FieldContextOf(c);
    EXPECT_EQ(ctx.occurrenceDate, second->Date().JulianDate());
    c.SetCurrentCell(c.Cells().GetHeadPosition());
    // The current cell wins even when the occurrence lies in another cell: 3 February, not 9
    // February.
    EXPECT_EQ(FieldContextOf(c).occurrenceDate, first->Date().JulianDate());
    // event is declared after c and so is destroyed first; clearing the pointer keeps c from
    // holding a dead event.
    c.SetCurrentEvent(nullptr);
}

TEST_F(FieldContextOfTest, AnEventInAListGivesTheListsDescriptionAndFile) {
    CCalendar c;
    c.SetKeyDate(VLDate(1, 2, 2000));
    const WORD list = CreateEventList("Club dates", "C:\\LISTS\\CLUB.VE3", 7);
    ASSERT_NE(list, 0);
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    rule.dayOfMonth = 3;
    rule.months = MakeMonthSet(2);
    rule.year = 2000;
    const WORD index = GetEventList(list)->AddEvent(rule, CString("Meeting"), TRUE);
    ASSERT_NE(index, 0);
    // Neither 0 nor 0xFFFF counts as a usable index, so both are ruled out before EventAt.
    ASSERT_NE(index, 0xFFFF);
    c.SetCurrentEvent(GetEventList(list)->EventAt(index));
    VLFieldContext ctx = FieldContextOf(c);
    EXPECT_TRUE(ctx.hasEventList);
    EXPECT_EQ(ctx.listDescription, CString("Club dates"));
    EXPECT_EQ(ctx.listFileName, CString("C:\\LISTS\\CLUB.VE3"));

    // Without an event nothing of a list is known.
    c.SetCurrentEvent(nullptr);
    EXPECT_FALSE(FieldContextOf(c).hasEventList);

    // The calendar's list reference answers on its own and lets go when the list is destroyed.
    c.SetEventHeader(CEventListPointer(&App().m_EventLists, list));
    EXPECT_EQ(FieldContextOf(c).listDescription, CString("Club dates"));
    // The current event was cleared above, so the calendar no longer points at an event of this
    // list when the list goes.
    DestroyEventList(list);
    EXPECT_EQ(c.GetEventHeader(), nullptr);
    EXPECT_FALSE(FieldContextOf(c).hasEventList);
}

} // namespace
