/*
 * Drives the sheet's simpler pages, which mostly copy controls to fields of the current layout,
 * and checks what is stored after OK. OnPage opens the sheet on a tab, lets the test change
 * controls and commits; values read from a page are captured inside the action, because the
 * windows are gone once the sheet closes. Covered are the corrections and refusals made on the
 * way: hours put in order, years out of range, numbers cut to a byte, and controls that are
 * enabled by type or by another control.
 */
#include "ArrangeTestEnv.h"

#include "data/CEventStyle.h"
#include "data/VLEventRule.h"

namespace {

class PlainPages : public ArrangeTestEnv {
protected:
    // Runs the sheet on a page; the action works on it; then OK. The sheet's result.
    int OnPage(int tab, int index, const std::function<void(HWND page, HWND sheet)>& action) {
        // The tab picks the page the sheet opens on and the index the page handed to the action;
        // the tests pass the same number for both.
        return Run(tab, -1, -1, [&](HWND h) {
            action(Page(h, index), h);
            Click(h, IDOK);
            // A page that refuses keeps the sheet open: leave it as a user would.
            if (::IsWindow(h) && ::IsWindowVisible(h)) Click(h, IDCANCEL);
        });
    }
};

TEST_F(PlainPages, DayHoursAreSetInOrderAndNeverEmpty) {
    struct Case {
        const char *start, *end;
        WORD storedStart, storedEnd;
    } cases[] = {{"17", "9", 9, 17}, {"8", "8", 8, 9}, {"24", "24", 23, 24}, {"0", "24", 0, 24}};
    // Hours typed the wrong way round are swapped, 17 and 9 giving 9 to 17. Equal hours are
    // widened by one: 8 and 8 become 8 to 9, but 24 and 24 become 23 to 24, since the end cannot
    // pass 24.
    for (const Case& c : cases) {
        OnPage(5, 5, [&](HWND page, HWND) {
            Type(page, IDC_START_HOUR, c.start);
            Type(page, IDC_END_HOUR, c.end);
        });
        EXPECT_EQ(Current().dayStartHour, c.storedStart) << c.start << "/" << c.end;
        EXPECT_EQ(Current().dayEndHour, c.storedEnd) << c.start << "/" << c.end;
    }
}

TEST_F(PlainPages, AnEndingYearOutOfRangeKeepsThePageAndStoresNothingOfIt) {
    Current().dayStartHour = 7;
    Current().circleBusyDays = FALSE;
    Settings().m_nLastYear = 2030;
    for (const char* year : {"1994", "3001"}) {
        // Emptied for each year, so the count of 1 below means one message per refused OK.
        VLClearMessageBoxes();
        m_boxes.clear();
        int stillOnMisc = -1;
        const int r = Run(5, -1, -1, [&](HWND h) {
            HWND page = Page(h, 5);
            Type(page, IDC_START_HOUR, "10");
            Click(page, IDC_CIRCLE_BUSY);
            Type(page, IDC_LAST_YEAR, year);
            // OK is refused because of the year, and the hour and check box changed before it must
            // not be stored either: the page checks first and stores afterwards.
            Click(h, IDOK);
            stillOnMisc = Sheet(h)->GetActiveIndex();
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(r, 0) << year;
        EXPECT_EQ(stillOnMisc, 5) << year;
        EXPECT_EQ(m_boxes.size(), 1u) << year;
        EXPECT_EQ(Current().dayStartHour, 7) << year;
        EXPECT_FALSE(Current().circleBusyDays) << year;
        EXPECT_EQ(Settings().m_nLastYear, 2030) << year;
    }
    // The upper limit itself is accepted; 3001 above is the first year past it.
    OnPage(5, 5, [&](HWND page, HWND) { Type(page, IDC_LAST_YEAR, "3000"); });
    EXPECT_EQ(Settings().m_nLastYear, 3000);
}

TEST_F(PlainPages, TheWeekStartRowIsTheDayOfTheSet) {
    Current().weekStart = MakeDayOfWeek(2); // Monday
    int shown = -1;
    OnPage(5, 5, [&](HWND page, HWND) {
        shown = int(::SendDlgItemMessage(page, int(IDC_WEEK_START), CB_GETCURSEL, 0, 0));
        // Rows count from 0 and days from 1, so row 6 stores day 7, just as day 2 was shown as row
        // 1.
        Pick(page, IDC_WEEK_START, 6);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Current().weekStart, MakeDayOfWeek(7));
}

TEST_F(PlainPages, ShowCalendarsOnlyIsForTheYearLayoutAlone) {
    for (WORD type : {WORD(0), WORD(1), WORD(2), WORD(7)}) {
        BindType(type);
        // Starts as the wrong answer for the type, so the check fails if the action never runs.
        bool enabled = type != 0;
        OnPage(5, 5, [&](HWND page, HWND) { enabled = Enabled(page, IDC_CALENDARS_ONLY); });
        EXPECT_EQ(enabled, type == 0) << type;
    }
}

TEST_F(PlainPages, ThePercentEditFollowsTheScaleBoxAtOnce) {
    Current().scaleEvents = FALSE;
    std::vector<bool> steps;
    OnPage(1, 1, [&](HWND page, HWND) {
        steps.push_back(Enabled(page, IDC_PERCENT));
        Click(page, IDC_SCALE);
        steps.push_back(Enabled(page, IDC_PERCENT));
        Click(page, IDC_SCALE);
        steps.push_back(Enabled(page, IDC_PERCENT));
        // A third click leaves the box on, so that OK has a change to store.
        Click(page, IDC_SCALE);
    });
    EXPECT_EQ(steps, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Current().scaleEvents);
}

TEST_F(PlainPages, TheChosenOverrideCategoryIsStored) {
    auto* normal = new CEventStyle;
    normal->Name() = "Normal";
    App().m_Categories.SetNormalStyle(App().m_Categories.AddStyle(normal));
    App().m_pDefaultCategory = normal;
    auto* holiday = new CEventStyle;
    holiday->Name() = "Holiday";
    POSITION pos = App().m_Categories.AddStyle(holiday);
    // With no category set, the combo falls back to the normal style, which is why "Normal" is
    // shown first.
    Current().tableCategory = nullptr;
    std::string shownFirst;
    OnPage(1, 1, [&](HWND page, HWND) {
        shownFirst = Text(page, IDC_CATEGORY);
        Click(page, IDC_OVERRIDE);
        // Found by name, so the test does not depend on the order in which the combo lists the
        // categories.
        int row = int(
            ::SendDlgItemMessage(page, int(IDC_CATEGORY), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Holiday")));
        Pick(page, IDC_CATEGORY, row);
    });
    EXPECT_EQ(shownFirst, "Normal");
    EXPECT_TRUE(Current().overrideCategory);
    EXPECT_EQ(Current().tableCategory, pos);
}

TEST_F(PlainPages, WordsKeepTheirLowByte) {
    OnPage(2, 2, [&](HWND page, HWND) { Type(page, IDC_MINIMUM, "300"); });
    // 300 is 256 + 44, so 44 is stored; 258 below leaves 2 in the same way.
    EXPECT_EQ(Current().overflowMinimumSize, 300 & 0xFF);
    OnPage(1, 1, [&](HWND page, HWND) { Type(page, IDC_EVENT_COLUMNS, "258"); });
    EXPECT_EQ(Current().columns, 2);
}

} // namespace
