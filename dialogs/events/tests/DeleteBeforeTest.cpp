// Deleting events before a date, through the dialog as a user works it; what is left is compared with
// dateutil's expansion of the same rules.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RunPython.h"
#include "VelmainAppTestEnv.h"
#include "data/CEventList.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"
#include "velentry/CEvDeleteBeforeDlg.h"

namespace {

using Script = std::function<void(HWND)>;
// The context is a pointer to a Script, and the hook keeps the bare address. The std::function
// must therefore stay alive until the dialog has closed, which is why the tests keep it in
// m_script.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}
std::string TextOf(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}
// The ASSERT leaves only this helper, so after a missing button the caller's script still goes on.
// Pumping afterwards lets posted messages be handled before the next check reads the dialog.
void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    VLClickButtonForTest(button);
    VLPumpMessages();
}
// The engine's message box: its text is kept and OK pressed.
void Answer(HWND box, void* context) {
    // The text is read before OK is pressed, because the click ends the box and its controls with
    // it.
    static_cast<std::vector<std::string>*>(context)->push_back(TextOf(GetDlgItem(box, 687)));
    Click(GetDlgItem(box, IDOK));
}

// VLDate takes day, month, year, the reverse of the order here. The result is a day number, so
// dates compare as plain integers.
DWORD Day(int y, int m, int d) {
    return VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate();
}
// Eight digits with leading zeros, 5 March 2027 giving "20270305", so that the text can be
// compared with the reference output.
std::string Ymd(DWORD n) {
    const VLDate d(n);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u", unsigned(d.GetYear()), unsigned(d.GetMonth()),
                  unsigned(d.GetDay()));
    return buf;
}
// Every occurrence of the event, from its first on.
std::string Occurrences(VLEvent* e) {
    // The walk starts at the stored firstDay and asks the engine for the day after the last one
    // found, until it answers 0. An event with an occurrenceCount of 0 gives an empty string. Days
    // are joined by single spaces with none at the end, the form the reference lines are compared
    // in.
    std::string out;
    for (DWORD d = e->firstDay; d && e->occurrenceCount; d = FetchNextEventOccurrence(d, e))
        out += (out.empty() ? "" : " ") + Ymd(d);
    return out;
}

VLEventRule Daily(DWORD start, DWORD until) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(start);
    r.untilDate.SetDate(until);
    return r;
}
// MakeDayOfWeek counts from Sunday as 1, so 3 is Tuesday. The dateutil reference with BYDAY=TU
// confirms it.
VLEventRule Tuesdays(DWORD start, DWORD until) {
    VLEventRule r = Daily(start, until);
    r.weekdays = MakeDayOfWeek(3);
    return r;
}
// A single date is held as day, month and year of the rule; the start and until dates stay as
// SetDefaultEventRule left them.
VLEventRule OneDate(DWORD day) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    const VLDate d(day);
    r.dayOfMonth = char(d.GetDay());
    r.months = MakeMonthSet(BYTE(d.GetMonth()));
    r.year = short(d.GetYear());
    return r;
}

const char* const kPartial = "Some events only partially deleted because they contain occurrences after the date.";
const char* const kCounted = "Early occurrences of events containing &count or &countf cannot be deleted.";

class DeleteBeforeTest : public VelmainAppTestEnv {
protected:
    // The clock is fixed at 10 March 2027 because one test leaves the date as the dialog first
    // shows it. A modal dialog with no script is turned into a test failure.
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        SetClock(2027, 3, 10, 9, 0);
        InitStyles();
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        VLSetModalScript(686, &Answer, &m_messages);
    }
    // The scripts hold addresses of this fixture's members, so they are cleared before the fixture
    // goes away.
    void TearDown() override {
        VLClearModalScripts();
        VLSetUnansweredModalHandler(nullptr);
        VelmainAppTestEnv::TearDown();
    }
    // Both 0 and 0xFFFF count as a failed add. The returned index, not a pointer, is what the
    // tests keep, and Event looks it up afresh.
    WORD Add(WORD list, VLEventRule rule, const char* text) {
        const WORD at = GetEventList(list)->AddEvent(rule, text, "", 1);
        EXPECT_NE(at, 0);
        EXPECT_NE(at, 0xFFFF);
        return at;
    }
    VLEvent* Event(WORD list, WORD at) { return GetEventList(list)->EventAt(at); }
    // Follows nextInList from the first index until 0. Deletion is tested this way, by the index
    // having left the chain, without reading the deleted event.
    bool Chained(WORD list, WORD at) {
        CEventList& l = *GetEventList(list);
        for (WORD i = l.GetFirstEventIndex(); i; i = l.EventAt(i)->nextInList)
            if (i == at) return true;
        return false;
    }
    // Runs the dialog: picks the list by index, types the date (unless null) and presses OK. open: OK
    // showed a message that keeps the dialog up (it is then cancelled).
    int Run(WORD list, const char* typed, bool* open = nullptr, Script more = nullptr) {
        // The lambda is stored in m_script because the hook keeps its address. It copies the
        // arguments, and the pointers among them stay good since the dialog closes before Run
        // returns.
        m_script = [=, this](HWND dlg) {
            HWND lists = GetDlgItem(dlg, 674);
            // The item is found by its data, the list index, because two lists can show the same
            // name.
            for (int i = 0, n = int(SendMessage(lists, CB_GETCOUNT, 0, 0)); i < n; ++i)
                if (WORD(SendMessage(lists, CB_GETITEMDATA, WPARAM(i), 0)) == list) VLPickComboItemForTest(lists, i);
            VLPumpMessages();
            if (typed) {
                HWND edit = GetDlgItem(dlg, 655);
                SetFocus(edit);
                SendMessage(edit, EM_SETSEL, 0, -1);
                VLPressKeyForTest(edit, VK_DELETE);
                VLTypeTextForTest(edit, typed);
                VLPumpMessages();
            }
            // Only a message added by this click may count, hence the size taken first. rfind with
            // position 0 is a test for a prefix. The partial and counted messages do not match, as
            // the dialog closes by itself after those.
            const size_t before = m_messages.size();
            Click(GetDlgItem(dlg, IDOK));
            // Only the messages that keep the dialog up come after the walk or instead of it.
            const bool up = m_messages.size() > before && (m_messages.back().rfind("No events", 0) == 0 ||
                                                           m_messages.back().rfind("The date", 0) == 0);
            if (open) *open = up;
            // The extra script runs while the dialog is still up and before Cancel, so it can look
            // at the state the message left behind.
            if (up && more) more(dlg);
            if (up) Click(GetDlgItem(dlg, IDCANCEL));
        };
        VLSetModalScript(715, &RunScript, &m_script);
        return DoEventDeleteBeforeDlg();
    }
    int Count(const char* text) const {
        int n = 0;
        for (const std::string& m : m_messages)
            n += m == text;
        return n;
    }

    std::vector<std::string> m_messages;
    Script m_script;
};

// Eight events in one list cover the different outcomes of a cut at 10 March: shortened, removed,
// untouched and kept whole. A ninth, in the list of the same name, shows that only the picked list
// is changed.
TEST_F(DeleteBeforeTest, CutsTheChosenListAtTheDateAndKeepsCountingEventsWhole) {
    // Two lists of one name; the one made second comes first in the box.
    const WORD other = CreateEventList("Family", "", 7), list = CreateEventList("Family", "", 7);
    const DWORD march1 = Day(2027, 3, 1), march10 = Day(2027, 3, 10), march20 = Day(2027, 3, 20);
    const WORD practice = Add(list, Daily(march1, march20), "Practice");
    const WORD yoga = Add(list, Tuesdays(Day(2027, 2, 2), Day(2027, 3, 30)), "Yoga");
    // Exceptions on both sides of the date: the early added date goes, the later ones stay.
    for (DWORD d : {Day(2027, 2, 26), Day(2027, 3, 12)}) {
        VLDate date(d);
        // An event is addressed by one DWORD, with the list index in the high word and the event
        // index in the low word.
        ASSERT_TRUE(AddOccurrence(DWORD(list) << 16 | yoga, date));
    }
    VLDate deleted(Day(2027, 3, 16));
    ASSERT_TRUE(DeleteOccurrence(DWORD(list) << 16 | yoga, deleted));
    // The dentist lies wholly before the date and goes. The concert is on the date itself and
    // stays, so the cut excludes its own day.
    const WORD dentist = Add(list, OneDate(Day(2027, 3, 5)), "Dentist");
    const WORD concert = Add(list, OneDate(march10), "Concert");
    const WORD trip = Add(list, OneDate(Day(2027, 4, 1)), "Trip");
    // The text decides how an event is cut. With &anniv the start is kept and the early days
    // become deleted dates, while &count and &countf keep the event from being cut.
    const WORD wedding = Add(list, Daily(Day(2027, 1, 1), march20), "Wedding &anniv");
    const WORD lesson = Add(list, Daily(march1, march20), "Lesson &count");
    const WORD run = Add(list, Daily(march1, march20), "Run &countf");
    const WORD kept = Add(other, Daily(march1, march20), "Practice");

    EXPECT_EQ(Run(list, "3/10/2027"), 1);

    // Each line gives a rule, its start, its end and the cut date. Answers come back in the same
    // order: practice, yoga, wedding.
    const auto reference = RunPython("after_cut.py", "<<'EOF'\n"
                                                     "FREQ=DAILY|20270301|20270320|20270310\n"
                                                     "FREQ=WEEKLY;BYDAY=TU|20270202|20270330|20270310\n"
                                                     "FREQ=DAILY|20270101|20270320|20270310\n"
                                                     "EOF");
    // An assertion, since the lines below index the three answers.
    ASSERT_EQ(reference.size(), 3u) << "the dateutil reference did not run (python3-dateutil?)";
    EXPECT_EQ(Event(list, practice)->firstDay, march10);
    EXPECT_EQ(Occurrences(Event(list, practice)), reference[0]);
    // dateutil's Tuesdays, with the later added date in and the deleted one out.
    std::string yogaWanted = reference[1];
    // The reference is "20270316 20270323 20270330". Nine characters, the date and its space, are
    // taken out and the added 12 March goes in front, which gives 12, 23 and 30 March.
    yogaWanted.replace(yogaWanted.find("20270316 "), 9, "");
    yogaWanted.insert(0, "20270312 ");
    EXPECT_EQ(Occurrences(Event(list, yoga)), yogaWanted);
    EXPECT_FALSE(Chained(list, dentist));
    ASSERT_TRUE(Chained(list, concert));
    EXPECT_EQ(Event(list, concert)->firstDay, march10);
    EXPECT_EQ(Occurrences(Event(list, trip)), "20270401");
    // An anniversary keeps its start, so that its count stays right: its early dates are deleted dates.
    EXPECT_EQ(Event(list, wedding)->rule.startDate.JulianDate(), Day(2027, 1, 1));
    EXPECT_EQ(Occurrences(Event(list, wedding)), reference[2]);
    // From 1 to 20 March inclusive makes 20 occurrences, so an unchanged count shows that nothing
    // was cut.
    for (WORD whole : {lesson, run}) {
        EXPECT_EQ(Event(list, whole)->firstDay, march1);
        EXPECT_EQ(Event(list, whole)->occurrenceCount, 20);
    }
    EXPECT_EQ(Event(other, kept)->firstDay, march1);
    EXPECT_EQ(Event(other, kept)->occurrenceCount, 20);
    // Three events were shortened and two were refused, yet each message appears once for the
    // whole run.
    EXPECT_EQ(Count(kPartial), 1);
    EXPECT_EQ(Count(kCounted), 1);
    EXPECT_EQ(m_messages.size(), 2u);
    // Eight events were added to this list and only the dentist was removed.
    EXPECT_EQ(GetEventList(list)->GetEventCount(), 7);
}

TEST_F(DeleteBeforeTest, NothingBeforeTheDateOrADateItCannotReadKeepTheDialogOpenAndChangeNothing) {
    const WORD list = CreateEventList("Work", "", 7);
    const WORD single = Add(list, OneDate(Day(2027, 3, 9)), "Call");
    const WORD daily = Add(list, Daily(Day(2027, 3, 1), Day(2027, 3, 20)), "Shift");
    struct Case {
        const char* typed;
        const char* message;
        bool open;
    };
    // The first date is valid but earlier than both events. The other two cannot be read: one is a
    // word, the other a day that February does not have.
    const Case cases[] = {
        {"2/1/2027", "No events have occurrences before 2/1/2027", true},
        {"soon", "The date is not one the program can read. Type it as a short date, or pick it with the "
                 "button beside it.",
         true},
        {"2/30/2027", "The date is not one the program can read. Type it as a short date, or pick it with the "
                      "button beside it.",
         true},
    };
    for (const Case& c : cases) {
        // Each case compares the whole message vector, so the earlier messages must go first.
        m_messages.clear();
        bool open = false;
        std::string selected;
        const int result = Run(list, c.typed, &open, [&](HWND dlg) {
            DWORD from = 0, to = 0;
            SendMessage(GetDlgItem(dlg, 655), EM_GETSEL, WPARAM(&from), LPARAM(&to));
            // EM_GETSEL gives character offsets, and the text between them is cut out. After an
            // unreadable date it must be the whole entry, ready to be typed over.
            selected = TextOf(GetDlgItem(dlg, 655)).substr(from, to - from);
        });
        EXPECT_EQ(result, 0) << c.typed;
        EXPECT_TRUE(open) << c.typed;
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message}) << c.typed;
        // The first letter tells the unreadable-date message from "No events", for which the
        // selection is not checked.
        if (c.message[0] == 'T') {
            EXPECT_EQ(selected, c.typed);
        }
        EXPECT_TRUE(Chained(list, single));
        EXPECT_EQ(Event(list, daily)->occurrenceCount, 20);
    }
    // The date as the dialog showed it is today: the call of yesterday goes, the shift starts today.
    m_messages.clear();
    EXPECT_EQ(Run(list, nullptr), 1);
    EXPECT_FALSE(Chained(list, single));
    EXPECT_EQ(Event(list, daily)->firstDay, Day(2027, 3, 10));
    EXPECT_EQ(m_messages, std::vector<std::string>{kPartial});
}

TEST_F(DeleteBeforeTest, WithoutAnOpenListTheBoxIsEmptyAndOkIsOff) {
    bool empty = false, off = false;
    // Run would press OK, so this test sets its own script, which only looks and cancels.
    m_script = [&](HWND dlg) {
        empty = SendMessage(GetDlgItem(dlg, 674), CB_GETCOUNT, 0, 0) == 0;
        off = !IsWindowEnabled(GetDlgItem(dlg, IDOK));
        Click(GetDlgItem(dlg, IDCANCEL));
    };
    VLSetModalScript(715, &RunScript, &m_script);
    EXPECT_EQ(DoEventDeleteBeforeDlg(), 0);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(off);
}

// DeleteEventsBefore is called directly here. The &anniv event is chosen because its early days
// are removed one at a time through deleted dates, the path on which a single deletion can fail.
TEST_F(DeleteBeforeTest, AnOccurrenceThatCannotBeDeletedEndsTheWalkWithTheEventKept) {
    const WORD list = CreateEventList("Work", "", 7);
    const WORD anniv = Add(list, Daily(Day(2027, 3, 1), Day(2027, 3, 20)), "Founded &anniv");
    const WORD single = Add(list, OneDate(Day(2027, 3, 2)), "Call");
    // A first day that is no occurrence, as a damaged list can hold: deleting it fails.
    Event(list, anniv)->firstDay = Day(2027, 2, 27);
    // The rule starts on 1 March, so 27 February is no occurrence. This confirms that the deletion
    // fails before the function under test meets it.
    VLDate none(Day(2027, 2, 27));
    ASSERT_EQ(DeleteOccurrence(DWORD(list) << 16 | anniv, none), 0);
    const DeleteBeforeOutcome done = DeleteEventsBefore(*GetEventList(list), Day(2027, 3, 10));
    EXPECT_TRUE(done.anyBefore);
    // The event that could not be shortened is reported as partial and stays in the chain, while
    // the single event of 2 March is still removed.
    EXPECT_TRUE(done.partial);
    EXPECT_TRUE(Chained(list, anniv));
    EXPECT_FALSE(Chained(list, single));
}

} // namespace
