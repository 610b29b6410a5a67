// The wizards as the calendar program runs them (its commands 789, 790, 793 through the library it loads):
// the events they add to the current list, read back through velcore, and the input they refuse.
// With VL_SHOT_DIR set every step is also written there as a picture.

#include "VelmainTestEnv.h"

#include "main/CMainFrame.h"
#include "main/OutsideLibraries.h"

#include "VLSpinDateEditCtrl.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/OccurrenceEdits.h"
#include "data/VLEventRule.h"

#include "ui/UiTestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// One step's picture, as a PPM file named after it.
void Shoot(HWND dlg, const char* name) {
    // Without the variable no picture is made, and the tests run the same.
    const char* dir = std::getenv("VL_SHOT_DIR");
    if (!dir) return;
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    if (!VLComposeWindowForTest(dlg, px, cx, cy)) return;
    const std::string path = std::string(dir) + "/" + name + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // Binary PPM: a text header with the size and the largest channel value, then three bytes
        // per pixel.
        std::fprintf(f, "P6\n%d %d\n255\n", cx, cy);
        for (DWORD p : px) {
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8000 is
            // written as 255, 128, 0.
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                          static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }
}

void SetDate(HWND dlg, int id, const VLDate& date) {
    // The date goes in through the dialog's own control object, found by its window handle. If the
    // id belongs to another kind of control the cast gives null and nothing is set.
    if (auto* edit = dynamic_cast<VLSpinDateEditCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(dlg, id))))
        edit->SetDate(date);
}

// What a step script does: fill the fields, look, then press OK (or Cancel), and what it saw.
struct Step {
    using Texts = std::vector<std::pair<int, std::string>>;
    using Dates = std::vector<std::pair<int, VLDate>>;
    // The defaults make an empty Step one that changes no field and just presses OK.
    explicit Step(Texts t = {}, Dates d = {}, int refused = 0)
        : texts(std::move(t)), dates(std::move(d)), refusedField(refused) {}
    Texts texts;
    Dates dates;
    bool cancel = false;
    // A refused OK: whether the field kept the focus, then Cancel.
    int refusedField = 0;
    const char* shot = nullptr;
    // Counts how often the dialog came up, which lets a test prove that a step was never opened.
    int runs = 0;
    bool focusKept = false;
};

// Runs against the open dialog in place of a user. It must end the dialog in every case, or the
// modal loop behind the command would not return.
void RunStep(HWND dlg, void* context) {
    auto* s = static_cast<Step*>(context);
    ++s->runs;
    for (auto& [id, text] : s->texts)
        SetDlgItemText(dlg, id, text.c_str());
    for (auto& [id, date] : s->dates)
        SetDate(dlg, id, date);
    // The picture is taken after filling and before any button, while the window still exists.
    if (s->shot) Shoot(dlg, s->shot);
    if (s->cancel) {
        SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    // The dialog still stands only if OK was refused. The focus is read before Cancel, which
    // closes the dialog; if OK was accepted, focusKept stays false and the test fails.
    if (s->refusedField && IsWindow(dlg)) {
        s->focusKept = GetFocus() == GetDlgItem(dlg, s->refusedField);
        SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    }
}

// Takes year, month, day, while SetDate wants day, month, year.
VLDate Date(int y, int m, int d) {
    VLDate date;
    date.SetDate(BYTE(d), BYTE(m), WORD(y));
    date.SetDate(date.JulianDate());
    return date;
}

class Wizards : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        Install("VELDIALOGS.DLL");
        // The library pointers are saved and emptied before Start, so finding DoBirthdayWiz1Dlg
        // set afterwards shows that the program loaded it itself. TearDown puts the saved ones
        // back.
        m_saved = Outside();
        Outside() = OutsideLibraries{};
        ASSERT_TRUE(Start());
        m_frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(Outside().DoBirthdayWiz1Dlg, nullptr) << "the program found the wizards";
        // Until the event-list document exists the list is opened directly.
        m_list = CreateEventList("Family", "C:\\FAMILY.VE3", 7);
        // The wizards write to the program's current list, so the tests can only read their events
        // from m_list if the two are the same.
        ASSERT_EQ(App().GetCurrentEventListPtr(), GetEventList(m_list));
    }
    void TearDown() override {
        DestroyEventList(m_list);
        Outside() = m_saved;
        VelmainTestEnv::TearDown();
    }
    // Event indexes start at 1 and the last one is included; indexes without an event are passed
    // over.
    std::vector<VLEvent*> Events() {
        std::vector<VLEvent*> out;
        CEventList& l = *GetEventList(m_list);
        for (WORD i = 1; i <= l.GetLastEventIndex(); ++i)
            if (VLEvent* e = l.EventAt(i)) out.push_back(e);
        return out;
    }
    // SendMessage returns only when the command has been handled, so the whole wizard is over by
    // the next line of the test.
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }

    OutsideLibraries m_saved;
    CMainFrame* m_frame = nullptr;
    WORD m_list = 0;
};

TEST_F(Wizards, ABirthdayIsOneYearlyEventFromTheBirthDate) {
    // The name goes to 27111 and the birth date to 27112. The second step types nothing, so the
    // event carries the suggested text.
    Step one({{27111, "Ada"}}, {{27112, Date(1990, 3, 14)}});
    one.shot = "birthday1";
    Step two;
    two.shot = "birthday2";
    // Scripts are tied to a dialog template id and must be set before the command, which does not
    // return until the dialogs are closed.
    VLSetModalScript(27101, RunStep, &one);
    VLSetModalScript(27102, RunStep, &two);
    Command(789);
    ASSERT_EQ(one.runs, 1);
    ASSERT_EQ(two.runs, 1);
    const std::vector<VLEvent*> events = Events();
    ASSERT_EQ(events.size(), 1u);
    const VLEvent& e = *events[0];
    EXPECT_EQ(std::string(LPCSTR(e.text)), "&birthday of Ada");
    EXPECT_EQ(e.rule.GetQuickRuleType(), 5) << "yearly";
    EXPECT_EQ(e.rule.months, MakeMonthSet(3));
    EXPECT_EQ(e.rule.dayOfMonth, 14);
    EXPECT_EQ(e.rule.startDate.JulianDate(), Date(1990, 3, 14).JulianDate());
    // The birth year itself counts as the first occurrence; the checks below cover the year before
    // it and the day after the birthday.
    for (int year : {1990, 1991, 2000})
        EXPECT_TRUE(IsEventOccurrence(const_cast<VLEvent*>(&e), Date(year, 3, 14).JulianDate())) << year;
    EXPECT_FALSE(IsEventOccurrence(const_cast<VLEvent*>(&e), Date(1989, 3, 14).JulianDate()));
    EXPECT_FALSE(IsEventOccurrence(const_cast<VLEvent*>(&e), Date(2000, 3, 15).JulianDate()));
}

TEST_F(Wizards, ACancelledFirstStepOpensNoSecondAndAddsNothing) {
    Step one({{27111, "Ada"}});
    one.cancel = true;
    Step two;
    VLSetModalScript(27101, RunStep, &one);
    VLSetModalScript(27102, RunStep, &two);
    Command(789);
    EXPECT_EQ(one.runs, 1);
    // The second script was armed, so zero runs means the dialog never opened.
    EXPECT_EQ(two.runs, 0);
    EXPECT_TRUE(Events().empty());

    Step v1({{27131, "Alps"}}), v2, v3;
    // Here the first step succeeds and the second is cancelled. Only the third step adds an event,
    // so the list must stay empty.
    v2.cancel = true;
    VLSetModalScript(27103, RunStep, &v1);
    VLSetModalScript(27104, RunStep, &v2);
    VLSetModalScript(27105, RunStep, &v3);
    Command(790);
    EXPECT_EQ(v2.runs, 1);
    EXPECT_EQ(v3.runs, 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Wizards, BadInputIsRefusedWithAMessageAndTheFieldKeepsTheFocus) {
    struct Case {
        UINT command, templ;
        Step step;
        // The name case types two blanks, which covers the trimming as well as the empty check.
        const char* message;
    } cases[] = {
        {789, 27101, Step({{27111, "  "}}, {}, 27111), "Please type a name."},
        {790, 27103, Step({{27131, ""}}, {}, 27131), "Please type a description."},
    };
    for (Case& c : cases) {
        // Leaves only this case's script armed, so a step from an earlier case cannot run again.
        VLClearModalScripts();
        // Counted beforehand, so the check below proves that exactly one message was added for
        // this case.
        const size_t boxes = VLMessageBoxes().size();
        VLSetModalScript(c.templ, RunStep, &c.step);
        Command(c.command);
        ASSERT_EQ(c.step.runs, 1);
        ASSERT_EQ(VLMessageBoxes().size(), boxes + 1) << c.message;
        EXPECT_EQ(VLMessageBoxes().back().text, c.message);
        EXPECT_TRUE(c.step.focusKept) << c.message;
    }
    // The last day before the first.
    VLClearModalScripts();
    Step v1({{27131, "Alps"}});
    // Both dates are valid by themselves, so it is their order that gets refused, and the focus
    // belongs on the last day, 27143.
    Step v2({}, {{27141, Date(2026, 7, 10)}, {27143, Date(2026, 7, 3)}}, 27143);
    v2.shot = "vacation2-refused";
    VLSetModalScript(27103, RunStep, &v1);
    VLSetModalScript(27104, RunStep, &v2);
    Command(790);
    ASSERT_FALSE(VLMessageBoxes().empty());
    EXPECT_EQ(VLMessageBoxes().back().text, "The last day comes before the first day.");
    EXPECT_TRUE(v2.focusKept);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Wizards, AVacationIsOneBannerOverItsDays) {
    Step v1({{27131, "Alps"}}), v2({}, {{27141, Date(2026, 7, 3)}, {27143, Date(2026, 7, 10)}}), v3;
    v1.shot = "vacation1";
    v2.shot = "vacation2";
    v3.shot = "vacation3";
    VLSetModalScript(27103, RunStep, &v1);
    VLSetModalScript(27104, RunStep, &v2);
    VLSetModalScript(27105, RunStep, &v3);
    Command(790);
    const std::vector<VLEvent*> events = Events();
    ASSERT_EQ(events.size(), 1u);
    VLEvent& e = *events[0];
    EXPECT_EQ(std::string(LPCSTR(e.text)), "Alps");
    // The third step changes nothing, so this also shows that the banner box starts out checked.
    EXPECT_EQ(e.bannerData.effect, 2u);
    // 3 to 10 July with both ends included: 10 - 3 + 1 = 8.
    EXPECT_EQ(e.occurrenceCount, 8);
    // Runs one day past each end, so an extra day on either side would show.
    for (int day = 2; day <= 11; ++day)
        EXPECT_EQ(IsEventOccurrence(&e, Date(2026, 7, day).JulianDate()), day >= 3 && day <= 10) << day;
}

TEST_F(Wizards, EachFilledToDoRowIsADatedEventWithItsPriority) {
    // Fills the first and third rows: 27200 + 2 * 4 = 27208 is the third row's text. The empty row
    // between them must be skipped, not end the list.
    Step todo({{27200, "Call the plumber"}, {27203, "3"}, {27208, "Pay rent"}, {27211, "10"}},
              {{27201, Date(2026, 5, 4)}, {27209, Date(2026, 6, 1)}});
    todo.shot = "todo";
    VLSetModalScript(27106, RunStep, &todo);
    Command(793);
    const std::vector<VLEvent*> events = Events();
    ASSERT_EQ(events.size(), 2u);
    struct Expected {
        const char* text;
        VLDate date;
        int priority;
    } expected[] = {{"Call the plumber", Date(2026, 5, 4), 3}, {"Pay rent", Date(2026, 6, 1), 10}};
    // Events are matched by their text, so the order in which they were added does not matter.
    for (const Expected& x : expected) {
        VLEvent* found = nullptr;
        for (VLEvent* e : events)
            if (std::string(LPCSTR(e->text)) == x.text) found = e;
        ASSERT_NE(found, nullptr) << x.text;
        EXPECT_EQ(found->rule.priority, x.priority);
        EXPECT_EQ(found->occurrenceCount, 1);
        EXPECT_TRUE(IsEventOccurrence(found, x.date.JulianDate())) << x.text;
    }

    // A priority outside 1-10 is refused and nothing is added.
    Step bad({{27200, "Sort photos"}, {27203, "11"}}, {}, 27203);
    // Replaces the script for the same dialog. The bad row has text and keeps its preset date, so
    // the priority 11 is what gets refused.
    VLSetModalScript(27106, RunStep, &bad);
    Command(793);
    ASSERT_FALSE(VLMessageBoxes().empty());
    EXPECT_EQ(VLMessageBoxes().back().text, "The priority must be a number from 1 to 10.");
    EXPECT_TRUE(bad.focusKept);
    // The two events from the first run are still there and no third has joined them.
    EXPECT_EQ(Events().size(), 2u);
}

} // namespace
