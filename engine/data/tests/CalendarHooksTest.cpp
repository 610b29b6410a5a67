// What the lists and the document take from the current document's calendar, and tell it.

#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include "EventListSupport.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a calendar that is not yet attached to the document. The tests attach it
// themselves, because several compare the answers with and without one.
class CalendarHooks : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        calendar = std::make_unique<CCalendar>();
    }
    void TearDown() override {
        // The document holds a plain pointer, so it must let go of the calendar before the
        // calendar is destroyed, and the base fixture takes the document down last.
        Doc().SetCalendar(nullptr);
        calendar.reset();
        EventListEnv::TearDown();
    }
    std::unique_ptr<CCalendar> calendar;
};

TEST_F(CalendarHooks, EventOrderReadsTheCalendarsLayout) {
    VLEvent timed, untimed;
    timed.text = "a";
    timed.firstLetter = 'a';
    timed.rule.startTime = 9 * 60;
    untimed.text = "z";
    untimed.firstLetter = 'z';
    untimed.rule.startTime = VLTime::NO_TIME;
    Doc().SetCalendar(calendar.get());
    EXPECT_EQ(EventOrder(&timed, &untimed), 2) << "a calendar without a layout: the document's, texts decide";
    calendar->SetupLayoutLibraryLinks(5);
    VLLayout& layout = *calendar->GetLayout();
    // With no times shown the texts decide and the answer is 2. Showing either the start or the
    // end time makes having a time decide, which turns it into 1, and placing timed events after
    // untimed ones turns it back to 2.
    struct Row {
        BOOL start, end, timedAfter;
        int want;
    } rows[] = {{FALSE, FALSE, FALSE, 2}, {TRUE, FALSE, FALSE, 1}, {FALSE, TRUE, FALSE, 1}, {TRUE, FALSE, TRUE, 2}};
    for (const Row& r : rows) {
        layout.showStartTime = r.start;
        layout.showEndTime = r.end;
        layout.timedEventsPlace = r.timedAfter;
        EXPECT_EQ(EventOrder(&timed, &untimed), r.want) << r.start << r.end << r.timedAfter;
    }
}

// Where the order's flags come from: the calendar's layout record, else the current document's own record
// of its layout type, else a new record's.
TEST_F(CalendarHooks, EventOrderWithoutACalendarReadsTheDocumentsLayout) {
    VLEvent timed, untimed;
    timed.text = "a";
    timed.firstLetter = 'a';
    timed.rule.startTime = 9 * 60;
    untimed.text = "z";
    untimed.firstLetter = 'z';
    untimed.rule.startTime = VLTime::NO_TIME;
    VLLayout calendarLayout;
    // The calendar gets a record of its own, apart from the document's record of type 5, so the
    // rows can set the two against each other.
    calendar->SetLayout(&calendarLayout);
    Doc().SetLayoutType(5);
    struct Row {
        const char* name;
        bool document, withCalendar;
        BOOL docStart, docTimedAfter; // the document's record of type 5
        BOOL calStart, calTimedAfter; // the calendar's record
        // The record that should not be read is mostly set to give the other answer. In the first
        // row both records would give 1, so an answer of 2 shows that neither was used.
        int want;
    } rows[] = {
        {"no document", false, false, TRUE, FALSE, TRUE, FALSE, 2},
        {"a document without a calendar, times shown", true, false, TRUE, FALSE, FALSE, FALSE, 1},
        {"a document without a calendar, timed after untimed", true, false, TRUE, TRUE, FALSE, FALSE, 2},
        {"a document without a calendar, no times", true, false, FALSE, FALSE, TRUE, FALSE, 2},
        {"a calendar, times shown", true, true, FALSE, FALSE, TRUE, FALSE, 1},
        {"a calendar, timed after untimed", true, true, TRUE, FALSE, TRUE, TRUE, 2},
        {"a calendar, no times", true, true, TRUE, FALSE, FALSE, FALSE, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        VLLayout& docLayout = *Doc().Layouts(5);
        docLayout.showStartTime = r.docStart;
        docLayout.timedEventsPlace = r.docTimedAfter;
        // Another type's record is not read.
        Doc().Layouts(2)->showStartTime = !r.docStart;
        calendarLayout.showStartTime = r.calStart;
        calendarLayout.timedEventsPlace = r.calTimedAfter;
        App().m_pCurrentCalDoc = r.document ? &Doc() : nullptr;
        Doc().SetCalendar(r.withCalendar ? calendar.get() : nullptr);
        EXPECT_EQ(EventOrder(&timed, &untimed), r.want);
        // Swapping the arguments must swap the answers 1 and 2, so the order does not depend on
        // which event is asked about first.
        EXPECT_EQ(EventOrder(&untimed, &timed), 3 - r.want);
    }
    App().m_pCurrentCalDoc = &Doc();
}

TEST_F(CalendarHooks, ListChangesReachTheCurrentCalendar) {
    Doc().SetCalendar(calendar.get());
    calendar->SetupLayoutLibraryLinks(2);
    const WORD l = NewList();
    VLEventRule r = Daily("20240301", "20240303");
    Doc().SetModifiedFlag(FALSE);
    // The last argument of AddEvent decides whether the calendar hears of the new event: 1 keeps
    // it quiet, 0 tells it. The document's modified flag is the visible trace, so it is cleared
    // before each step that is checked.
    const WORD quiet = L(l).AddEvent(r, "quiet", 1);
    ASSERT_GT(quiet, 0);
    EXPECT_FALSE(Doc().IsModified()) << "a quiet add";
    ASSERT_GT(L(l).AddEvent(r, "told", 0), 0);
    EXPECT_TRUE(Doc().IsModified()) << "an add";
    Doc().SetModifiedFlag(FALSE);
    VLEventRule longer = Daily("20240301", "20240310");
    // Changing the rule of the quietly added event is told to the calendar, although adding it was
    // not.
    ASSERT_EQ(L(l).ModifyEvent(L(l).EventAt(quiet), longer), 1);
    EXPECT_TRUE(Doc().IsModified()) << "a change";
    Doc().SetModifiedFlag(FALSE);
    L(l).EventAt(quiet)->NotifyListOfChange();
    EXPECT_TRUE(Doc().IsModified()) << "a change told by the event";
    // Without a calendar nobody is told, and nothing fails.
    Doc().SetCalendar(nullptr);
    Doc().SetModifiedFlag(FALSE);
    ASSERT_GT(L(l).AddEvent(r, "alone", 0), 0);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(CalendarHooks, ADocumentWithACalendarStoresTheCalendarsLayoutType) {
    Doc().SetLayoutType(2);
    calendar->SetupLayoutLibraryLinks(9);
    // Stores the document and picks the layout type out of the bytes, so the test sees what is
    // saved and not what the document answers.
    const auto type = [&] {
        const std::string bytes = Stored([&](CArchive& ar) { Doc().Serialize(ar); });
        // The layout-type word follows the empty description, 15 + 24 bytes before the end.
        const std::string word = bytes.substr(bytes.size() - 15 - 24 + 1, 2);
        // The low byte comes first. The casts to BYTE keep a byte of 0x80 or more from turning
        // negative where char is signed.
        return int(BYTE(word[0])) | int(BYTE(word[1])) << 8;
    };
    EXPECT_EQ(type(), 2);
    // Attaching the calendar is enough to change the stored type from 2 to 9; the document's own
    // type is not set again.
    Doc().SetCalendar(calendar.get());
    EXPECT_EQ(type(), 9);
}

} // namespace
