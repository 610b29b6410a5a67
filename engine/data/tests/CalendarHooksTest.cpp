// What the lists and the document take from the current document's calendar, and tell it.

#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include "EventListSupport.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

class CalendarHooks : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        calendar = std::make_unique<CCalendar>();
    }
    void TearDown() override {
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
    EXPECT_EQ(EventOrder(&timed, &untimed), 2) << "no calendar: the texts decide";
    Doc().SetCalendar(calendar.get());
    EXPECT_EQ(EventOrder(&timed, &untimed), 2) << "a calendar without a layout";
    calendar->SetupLayoutLibraryLinks(5);
    VLLayout& layout = *calendar->GetLayout();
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

TEST_F(CalendarHooks, ListChangesReachTheCurrentCalendar) {
    Doc().SetCalendar(calendar.get());
    calendar->SetupLayoutLibraryLinks(2);
    const WORD l = NewList();
    VLEventRule r = Daily("20240301", "20240303");
    Doc().SetModifiedFlag(FALSE);
    const WORD quiet = L(l).AddEvent(r, "quiet", 1);
    ASSERT_GT(quiet, 0);
    EXPECT_FALSE(Doc().IsModified()) << "a quiet add";
    ASSERT_GT(L(l).AddEvent(r, "told", 0), 0);
    EXPECT_TRUE(Doc().IsModified()) << "an add";
    Doc().SetModifiedFlag(FALSE);
    VLEventRule longer = Daily("20240301", "20240310");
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
    const auto type = [&] {
        const std::string bytes = Stored([&](CArchive& ar) { Doc().Serialize(ar); });
        // The layout-type word follows the empty description, 15 + 24 bytes before the end.
        const std::string word = bytes.substr(bytes.size() - 15 - 24 + 1, 2);
        return int(BYTE(word[0])) | int(BYTE(word[1])) << 8;
    };
    EXPECT_EQ(type(), 2);
    Doc().SetCalendar(calendar.get());
    EXPECT_EQ(type(), 9);
}

} // namespace
