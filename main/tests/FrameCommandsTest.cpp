// The main frame in the started program: its commands into the outside libraries (recorders in the
// table), the layout sheet's item table, the halving of child windows, the hidden keys, Delete Event, the
// layout combo box and the bars.

#include "VelmainTestEnv.h"

#include "main/CCalendarView.h"
#include "main/CMainFrame.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "drawing/CCellOccurrence.h"

#include "ui/CCmdUI.h"
#include "ui/CWinApp.h"
#include "ui/FrameTestHooks.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace velmain;

namespace {

// The recorders append here in call order, so a comparison also checks the sequence of wizard
// steps. Run() empties it before each command.
std::vector<std::string> g_calls;
// What each wizard step answers, in call order.
std::vector<int> g_answers;

// Builds the text of one call, for example DoLayoutDlg(3,-1,-1) from the name and {3, -1, -1}. The
// separator starts empty, so no comma precedes the first argument.
std::string Str(const char* name, std::initializer_list<long> args) {
    std::ostringstream s;
    s << name << "(";
    const char* sep = "";
    for (long a : args) {
        s << sep << a;
        sep = ",";
    }
    s << ")";
    return s.str();
}

// Takes the next scripted answer off the front. Once the script has run out it gives 1, which lets
// a wizard go on, so a test needs to list answers only up to the step it cares about.
int Answer() {
    if (g_answers.empty()) return 1;
    const int a = g_answers.front();
    g_answers.erase(g_answers.begin());
    return a;
}

// Fills the global table with lambdas that log their call. The fixture puts the former table back
// in TearDown, so a test may call this at any point.
void InstallRecorders() {
    OutsideLibraries& t = Outside();
    // The event is logged only as present or absent, because its address differs from run to run.
    t.DoEventPropertiesDlg = [](int tab, VLEvent* e) {
        g_calls.push_back(Str("DoEventPropertiesDlg", {tab, e ? 1L : 0L}));
        return 1;
    };
    t.DoLayoutDlg = [](int tab, UINT ctrl, int item) {
        // The cast through int makes an unsigned -1 print as -1 in the log.
        g_calls.push_back(Str("DoLayoutDlg", {tab, long(int(ctrl)), item}));
        return 1;
    };
    t.DoLayoutDlgSpecial = [](int kind) {
        g_calls.push_back(Str("DoLayoutDlgSpecial", {kind}));
        return 1;
    };
// The field name is also turned into the logged text, so the two cannot drift apart. These entries
// take no arguments and return the next scripted answer.
#define VL_RECORD(name)                                                                                      \
    t.name = [] {                                                                                            \
        g_calls.push_back(#name "()");                                                                       \
        return Answer();                                                                                     \
    }
    VL_RECORD(DoZoomDlg);
    VL_RECORD(DoEventDefDlg);
    VL_RECORD(DoEventDeleteBeforeDlg);
    VL_RECORD(DoEditNotesDlg);
    VL_RECORD(DoDefineStyleDlg);
    VL_RECORD(DoLooksmithDlg);
    VL_RECORD(DoBirthdayWiz1Dlg);
    VL_RECORD(DoBirthdayWiz2Dlg);
    VL_RECORD(DoVacationWiz1Dlg);
    VL_RECORD(DoVacationWiz2Dlg);
    VL_RECORD(DoVacationWiz3Dlg);
    VL_RECORD(DoTodoDlg);
#undef VL_RECORD
}

// Takes the place of a menu item or button and keeps what the update handler said. The starting
// values matter: enabled stays TRUE unless Enable is called, and checked stays -1 unless SetCheck
// is called.
struct Seen : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int c) override { checked = c; }
    BOOL enabled = TRUE;
    int checked = -1;
};

// The outside table starts empty for each test, so commands find no library until
// InstallRecorders() is called. Tests either send commands through Run() and compare the log, or
// ask for a command's state through Enabled().
class FrameCommands : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // The table is saved before the first ASSERT, so TearDown restores the right one even when
        // Start() fails.
        m_saved = Outside();
        Outside() = OutsideLibraries{};
        ASSERT_TRUE(Start());
        m_frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CCalendarView*>(App().m_pCurrentCalDoc->Calendar());
        ASSERT_NE(m_view, nullptr);
        // Cleared after Start(), so nothing from the start-up or an earlier test counts.
        g_calls.clear();
        g_answers.clear();
    }
    void TearDown() override {
        Outside() = m_saved;
        VelmainTestEnv::TearDown();
    }
    // The log is emptied before the command and returned after it, so each result holds the calls
    // of that one command.
    std::vector<std::string> Run(UINT id, std::vector<int> answers = {}) {
        g_calls.clear();
        g_answers = std::move(answers);
        m_frame->SendMessage(WM_COMMAND, id);
        return g_calls;
    }
    BOOL Enabled(UINT id) {
        Seen ui;
        ui.m_nID = id;
        // The update is routed through the frame as for a real menu item, so the answer comes from
        // the frame's own handlers.
        ui.DoUpdate(m_frame, FALSE);
        return ui.enabled;
    }
    // An event on the key date in a list of its own, and the last hit on its occurrence.
    VLEvent* SelectNewEvent(WORD& list, int weeklyCount = 0) {
        // The handle goes back through the parameter, and the caller destroys the list.
        list = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = rule.untilDate = m_view->GetKeyDate();
        if (weeklyCount) {
            VLDate until(m_view->GetKeyDate());
            // The last date is the key date plus 7 * (count - 1) days. For a count of 3 that is 14
            // days on, so days 0, 7 and 14 fall within the rule.
            until.SetDate(until.JulianDate() + 7 * (weeklyCount - 1));
            rule.untilDate = until;
            // MakeDayOfWeek numbers the days one higher than Weekday() does, hence the + 1.
            rule.weekdays = MakeDayOfWeek(m_view->GetKeyDate().Weekday() + 1);
        }
        CEventList& l = *GetEventList(list);
        VLEvent* event = l.EventAt(l.AddEvent(rule, CString("Dentist"), CString(""), TRUE));
        m_view->ZapCalendar(1);
        m_view->RebuildCalendar(0);
        for (POSITION pos = m_view->CellOccurrences().GetHeadPosition(); pos;) {
            CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(pos);
            // The loop stops at the first match, so for a weekly event the hit is the first of its
            // occurrences in the page's list. The event is returned even when none was found.
            if (o->GetEventPtr() != event) continue;
            CCalendarHitTest* last = m_view->LastHitTestResult();
            last->SetOccurrence(o);
            last->SetObjectLocation(CCalendarObj::OL_INSIDE);
            break;
        }
        return event;
    }

    OutsideLibraries m_saved;
    CMainFrame* m_frame = nullptr;
    CCalendarView* m_view = nullptr;
};

// The rows run first with no event selected, then the event commands run again with one. Without
// an event 762, 786 and 744 call nothing, while 745 falls back to tab 3 of the layout sheet. In
// the wizard rows an answer of 0 ends the sequence after that step.
TEST_F(FrameCommands, EachCommandCallsItsOutsideEntryWithThePartsArguments) {
    InstallRecorders();
    using V = std::vector<std::string>;
    struct Case {
        UINT id;
        std::vector<int> answers;
        V expected;
    } cases[] = {
        {761, {}, {"DoEventPropertiesDlg(0,0)"}},
        {762, {}, {}},
        {786, {}, {}},
        {744, {}, {}},
        {745, {}, {"DoLayoutDlg(3,-1,-1)"}},
        {764, {}, {"DoEventDeleteBeforeDlg()"}},
        {768, {}, {"DoEditNotesDlg()"}},
        {773, {}, {"DoEventDefDlg()"}},
        {741, {}, {"DoZoomDlg()"}},
        {747, {}, {"DoDefineStyleDlg()"}},
        {759, {}, {"DoLayoutDlg(0,-1,-1)"}},
        {787, {}, {"DoLayoutDlg(4,-1,-1)"}},
        {57605, {}, {"DoLayoutDlgSpecial(1)"}},
        {760, {}, {"DoLooksmithDlg()"}},
        {793, {}, {"DoTodoDlg()"}},
        // The part last hit is the page's nothing (code 0): the Month row's item 0.
        {743, {}, {"DoLayoutDlg(4,31002,0)"}},
        {789, {0}, {"DoBirthdayWiz1Dlg()"}},
        {789, {1, 1}, {"DoBirthdayWiz1Dlg()", "DoBirthdayWiz2Dlg()"}},
        {790, {1, 0}, {"DoVacationWiz1Dlg()", "DoVacationWiz2Dlg()"}},
        {790, {0}, {"DoVacationWiz1Dlg()"}},
        {790, {1, 1, 1}, {"DoVacationWiz1Dlg()", "DoVacationWiz2Dlg()", "DoVacationWiz3Dlg()"}},
    };
    // 764 asks for an open list.
    const WORD list = CreateEventList("Open", "C:\\OPEN.VE3", 7);
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.id, c.answers), c.expected) << c.id;

    // With an event selected the event commands open the sheet on their tabs.
    WORD own = 0;
    // This has to follow the loop above, whose rows expect that no event is selected.
    ASSERT_NE(SelectNewEvent(own), nullptr);
    // The last argument is 1 now that an event is passed, and 745 opens the event sheet instead of
    // the layout sheet.
    const std::pair<UINT, const char*> tabs[] = {{762, "DoEventPropertiesDlg(0,1)"},
                                                 {786, "DoEventPropertiesDlg(2,1)"},
                                                 {744, "DoEventPropertiesDlg(4,1)"},
                                                 {745, "DoEventPropertiesDlg(1,1)"}};
    for (auto [id, call] : tabs)
        EXPECT_EQ(Run(id), V{call}) << id;
    DestroyEventList(own);
    DestroyEventList(list);
}

TEST_F(FrameCommands, CommandsIntoMissingLibrariesAreGreyed) {
    // SetUp left the table empty, so each of these commands lacks its entry and must be disabled.
    for (UINT id : {761u, 745u, 764u, 768u, 773u, 741u, 747u, 759u, 787u, 57605u, 760u, 743u, 789u,
                    790u, 793u, 40054u})
        EXPECT_FALSE(Enabled(id)) << id;
    // The state is worked out anew on each update, so filling the table is enough and the program
    // need not be restarted. The list is opened as well because 764 depends on it.
    InstallRecorders();
    const WORD list = CreateEventList("Open", "C:\\OPEN.VE3", 7);
    for (UINT id :
         {761u, 745u, 764u, 768u, 773u, 741u, 747u, 759u, 787u, 57605u, 760u, 743u, 789u, 790u, 793u})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(785)) << "the preferences sheet needs no outside library";
    DestroyEventList(list);
}

// The table as written in the program's description, row by row.
const char* const kDescribedTable = R"(
| 0 | 0 | 1 | 2 | 3 | 0 | 0 | 0 | 0 | 0 | 0 | 4 | 0 |
| 1 | 0 | 5 | 6 | 7 | 1 | 2 | 3 | 0 | 0 | 0 | 0 | 4 |
| 2 | 0 | 4 | 5 | 6 | 1 | 2 | 0 | 0 | 0 | 0 | 7 | 3 |
| 3 | 0 | 3 | 4 | 5 | 0 | 1 | 0 | 0 | 0 | 0 | 6 | 2 |
| 4 | 0 | 4 | 5 | 6 | 1 | 0 | 2 | 0 | 0 | 0 | 7 | 3 |
| 5 | 0 | 5 | 6 | 7 | 1 | 2 | 0 | 0 | 0 | 3 | 8 | 4 |
| 6 | 0 | 3 | 4 | 5 | 0 | 0 | 1 | 0 | 0 | 0 | 6 | 2 |
| 7 | 0 | 0 | 1 | 2 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 |
| 8 | 0 | 3 | 4 | 5 | 1 | 2 | 0 | 0 | 0 | 0 | 0 | 0 |
| 9 | 0 | 3 | 4 | 5 | 1 | 0 | 2 | 0 | 0 | 0 | 0 | 0 |
| 10 | 0 | 2 | 3 | 4 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 |
)";

// Each row holds the layout type and then the items for parts 0 to 11. In row 2, for instance,
// part 1 gives item 4 and part 10 gives item 7.
TEST(LayoutStyleItem, MatchesTheWholeTable) {
    std::istringstream rows(kDescribedTable);
    std::string line;
    int checked = 0;
    while (std::getline(rows, line)) {
        // The raw string opens with a line break, so its first line is empty.
        if (line.empty()) continue;
        std::istringstream cells(line);
        std::string bar;
        int type = 0;
        // The vertical bars stand apart from the numbers, so each is read as a word of its own and
        // dropped.
        cells >> bar >> type;
        for (int part = 0; part < 12; ++part) {
            int item = -1;
            cells >> bar >> item;
            EXPECT_EQ(CMainFrame::GetLayoutStyleItem(type, part), item)
                << "type " << type << " part " << part;
            ++checked;
        }
    }
    // Without this count, a table that failed to parse would compare nothing and still pass.
    EXPECT_EQ(checked, 11 * 12);
    // A type or part just past the end gives item 0 instead of reading outside the table.
    EXPECT_EQ(CMainFrame::GetLayoutStyleItem(11, 1), 0);
    EXPECT_EQ(CMainFrame::GetLayoutStyleItem(2, 12), 0);
}

// One hit gathers all three fields, and each field added overrides the one before: the footer
// gives part 3, a small calendar 11, a cell 10. Parts 10 and 11 are the last two columns of the
// item table above.
TEST(HitPart, CellFieldBeforeSmallCalendarBeforeObjectCode) {
    CCalendarHitTest hit;
    hit.SetObjectKind(CCalendarHitTest::OK_FOOTER);
    EXPECT_EQ(HitPart(hit), 3);
    hit.SetSmallCalendar(2);
    EXPECT_EQ(HitPart(hit), 11);
    hit.SetCellLocation(CCalendarCell::CL_INSIDE);
    EXPECT_EQ(HitPart(hit), 10);
}

// The half kept is the one at the edge the child is closer to. The first child spans 100 to 300 of
// 300, with gaps of 100 above and 0 below, so 200 to 300 remains. Across the width a tie goes to
// the left.
TEST(HalvedChild, KeepsTheHalfNearerTheFarEdge) {
    const CRect client(0, 0, 402, 302); // 400 x 300 inside the border
    struct Case {
        CRect child;
        // height chooses the direction: TRUE halves the height, FALSE the width.
        BOOL maximized, height;
        CRect expected;
    } cases[] = {
        // Touching the bottom: the lower half stays.
        {{10, 100, 210, 300}, FALSE, TRUE, {10, 200, 210, 300}},
        // Near the top: the upper half stays.
        {{10, 0, 210, 200}, FALSE, TRUE, {10, 0, 210, 100}},
        // A maximized child: the upper half of the client.
        {{-4, -4, 406, 306}, TRUE, TRUE, {0, 0, 400, 150}},
        // Nearer the right edge: the right half.
        {{200, 10, 400, 110}, FALSE, FALSE, {300, 10, 400, 110}},
        // A tie in width: the left half.
        {{100, 10, 300, 110}, FALSE, FALSE, {100, 10, 200, 110}},
        {{-40, 10, 60, 110}, FALSE, FALSE, {0, 10, 10, 110}},
    };
    // In the last row halving comes before clipping: -40 to 60 becomes -40 to 10, and cutting at
    // the left edge leaves 0 to 10. Clipping first would have left 0 to 30. For a maximized child
    // its own rectangle plays no part, only the client's.
    for (const Case& c : cases) {
        const CRect r = HalvedChildRect(c.child, client, c.maximized, c.height);
        EXPECT_EQ(r, c.expected) << c.child.left << "," << c.child.top << " "
                                 << (c.height ? "height" : "width");
    }
}

TEST_F(FrameCommands, HalfHeightRestoresAMaximizedChildFirst) {
    BOOL maximized = FALSE;
    CMDIChildWnd* child = m_frame->MDIGetActive(&maximized);
    ASSERT_NE(child, nullptr);
    // The test relies on the program starting with a maximized child; otherwise the restoring step
    // would not be exercised.
    ASSERT_TRUE(maximized);
    CRect client;
    ::GetClientRect(m_frame->m_hWndMDIClient, &client);
    m_frame->SendMessage(WM_COMMAND, ID_HALF_HEIGHT);
    // Asked again, because the flag still holds the state from before the command.
    m_frame->MDIGetActive(&maximized);
    EXPECT_FALSE(maximized);
    CRect r;
    child->GetWindowRect(&r);
    // The 2 is the border that HalvedChildRect leaves out of the client: a client 302 high has 300
    // usable, so the half is 150.
    EXPECT_EQ(r.Height(), (client.Height() - 2) / 2);
}

// A first key in mid-sequence starts the sequence again, so 40077, 40078, 40077, 40078, 40079,
// 40080 still succeeds, but a repeated 40078 spoils it. After the last key the state is back at 0.
TEST(HiddenKeys, OnlyTheWholeSequenceShowsTheVersion) {
    struct Case {
        std::vector<UINT> keys;
        bool shown;
    } cases[] = {
        {{40077, 40078, 40079, 40080}, true}, {{40077, 40078, 40077, 40078, 40079, 40080}, true},
        {{40077, 40079, 40080}, false},       {{40077, 40078, 40078, 40079, 40080}, false},
        {{40078, 40079, 40080}, false},       {{40077, 40078, 40079, 40080, 40080}, false},
    };
    for (const Case& c : cases) {
        WORD state = 0;
        BOOL show = FALSE;
        // show is written on each step, not only set at the end: a second 40080 after a full
        // sequence turns it back to FALSE.
        for (UINT k : c.keys)
            state = NextHiddenKeyState(state, k, show);
        EXPECT_EQ(bool(show), c.shown) << c.keys.size() << " keys";
        EXPECT_EQ(state, 0);
    }
}

TEST_F(FrameCommands, HiddenKeysShowAPlainBoxAtTheEnd) {
    // The four keys arrive as separate commands, so the frame has to keep the sequence state
    // between messages.
    for (UINT k : {40077u, 40078u, 40079u, 40080u})
        m_frame->SendMessage(WM_COMMAND, k);
    ASSERT_FALSE(VLMessageBoxes().empty());
    EXPECT_EQ(VLMessageBoxes().back().text, "5.45 Q9.6");
}

TEST_F(FrameCommands, DeleteAsksOnlyWhenTheCountIsNotOne) {
    WORD list = 0;
    VLEvent* event = SelectNewEvent(list);
    ASSERT_NE(event, nullptr);
    // A count of exactly 1 is the condition for deleting without a question, so it is checked
    // before the command.
    ASSERT_EQ(event->occurrenceCount, 1);
    CEventList& l = *GetEventList(list);
    const int before = l.GetEventCount();
    m_frame->SendMessage(WM_COMMAND, ID_DELETE_EVENT);
    EXPECT_TRUE(m_engineMessages.empty()) << "one occurrence: no question";
    EXPECT_EQ(l.GetEventCount(), before - 1);
    // The first list is destroyed here because the next SelectNewEvent overwrites its handle.
    DestroyEventList(list);

    // Several occurrences: the question; No keeps the event.
    VLEvent* weekly = SelectNewEvent(list, 3);
    ASSERT_NE(weekly, nullptr);
    ASSERT_EQ(weekly->occurrenceCount, 3);
    CEventList& w = *GetEventList(list);
    std::vector<std::string> asked;
    // The script stores the question before it answers, so the size is 1 during the first dialog,
    // which gets No, and 2 during the second, which gets Yes.
    VLSetModalScript(
        686,
        [](HWND dlg, void* ctx) {
            char text[512] = {};
            GetDlgItemText(dlg, 687, text, sizeof text);
            static_cast<std::vector<std::string>*>(ctx)->push_back(text);
            // Each button carries its answer as its id: No first, then Yes.
            SendMessage(dlg, WM_COMMAND,
                        static_cast<std::vector<std::string>*>(ctx)->size() == 1 ? IDNO : IDYES, 0);
        },
        &asked);
    m_frame->SendMessage(WM_COMMAND, ID_DELETE_EVENT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Delete ALL occurrences of the event - Dentist"), std::string::npos) << asked[0];
    EXPECT_EQ(w.GetEventCount(), 1) << "No keeps the event";
    // Nothing was removed after No, so the same occurrence is still the last hit and the command
    // can be sent again.
    m_frame->SendMessage(WM_COMMAND, ID_DELETE_EVENT);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(w.GetEventCount(), 0) << "Yes removes it";
    DestroyEventList(list);
}

// Covers both directions: a type set on the view moves the combo box and the menu check, and a
// pick in the combo box sets the type on the view.
TEST_F(FrameCommands, TheComboFollowsTheTypeAndSetsIt) {
    CComboBox& combo = m_frame->m_wndViewBar.m_wndLayoutCombo;
    // The entries stand for layout types 0 to 10 in order, so the selected index is the type
    // itself. The program starts on type 2.
    ASSERT_EQ(combo.GetCount(), 11);
    EXPECT_EQ(combo.GetCurSel(), 2);
    m_view->SetLayoutType(4);
    EXPECT_EQ(combo.GetCurSel(), 4) << "the engine's message moves the combo";
    Seen check;
    check.m_nID = ID_LAYOUT_FIRST + 4;
    // The menu item of a layout type has the id ID_LAYOUT_FIRST plus the type.
    check.DoUpdate(m_frame, FALSE);
    EXPECT_EQ(check.checked, 1);

    // Picked as a user picks it: the combo box tells its bar.
    ASSERT_TRUE(VLPickComboItemForTest(combo.m_hWnd, 0));
    EXPECT_EQ(m_view->GetLayoutType(), 0);
    // The same type again changes nothing.
    m_frame->SendMessage(WM_LAYOUT_TYPE_CHANGED, 0, 0);
    EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(FrameCommands, FiveBarsDockedAndTheStatusBarsPanes) {
    struct Bar {
        CControlBar* bar;
        UINT id;
        DWORD side;
        const char* caption;
    } bars[] = {{&m_frame->m_wndMainBar, 106, CBRS_ALIGN_TOP, "Main"},
                {&m_frame->m_wndEditBar, 107, CBRS_ALIGN_BOTTOM, "Edit"},
                {&m_frame->m_wndViewBar, 108, CBRS_ALIGN_TOP, "View"},
                {&m_frame->m_wndNavigateBar, 109, CBRS_ALIGN_BOTTOM, "Navigate"},
                {&m_frame->m_wndLaunchBar, 110, CBRS_ALIGN_BOTTOM, "Style"}};
    for (const Bar& b : bars) {
        ASSERT_NE(b.bar->m_hWnd, nullptr) << b.id;
        EXPECT_EQ(::GetDlgCtrlID(b.bar->m_hWnd), int(b.id));
        // The style holds other flags as well, so the mask leaves only the side the bar is docked
        // on.
        EXPECT_EQ(b.bar->GetBarStyle() & CBRS_ALIGN_ANY, b.side) << b.id;
        char caption[32] = {};
        ::GetWindowText(b.bar->m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, b.caption);
    }
    // The combo box occupies a place among the bar's items, so inserting an item before it would
    // shift this index.
    EXPECT_EQ(m_frame->m_wndViewBar.GetItemID(6), IDC_LAYOUT_COMBO);
    CWorkbookBar& workbook = m_frame->m_wndWorkbookBar;
    ASSERT_NE(workbook.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(workbook.m_hWnd), int(ID_BAR_WORKBOOK));
    EXPECT_EQ(workbook.GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_RIGHT));
    EXPECT_TRUE(workbook.IsVisible());
    CRect r;
    workbook.GetWindowRect(&r);
    // The limits are loose on purpose of the check: they tell a laid-out bar from a collapsed one
    // without fixing its exact size.
    EXPECT_GT(r.Width(), 10);
    EXPECT_GT(r.Height(), 100) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    // Both rectangles are in screen coordinates, so a button's centre can be tested directly
    // against the bar. This catches buttons that exist but were placed outside it.
    for (CWorkbookButton* b :
         {&workbook.m_slots[0], &workbook.m_slots[4], &workbook.m_save, &workbook.m_clear}) {
        ASSERT_NE(b->m_hWnd, nullptr);
        EXPECT_TRUE(::IsWindowVisible(b->m_hWnd));
        CRect br;
        b->GetWindowRect(&br);
        EXPECT_TRUE(r.PtInRect(br.CenterPoint()))
            << br.left << "," << br.top << " " << br.right << "," << br.bottom;
    }
    EXPECT_EQ(m_frame->m_wndStatusBar.GetItemID(3), ID_INDICATOR_SCRL);
}

TEST_F(FrameCommands, ViewSitsRightOfMainAndNavigateAndLaunchRightOfEditInOneRow) {
    // All rectangles are taken in screen coordinates, which makes bars with different parent
    // windows comparable.
    auto rectOf = [](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        return r;
    };
    const CRect main = rectOf(m_frame->m_wndMainBar), view = rectOf(m_frame->m_wndViewBar);
    EXPECT_EQ(view.top, main.top);
    // The right edge of a rectangle is exclusive, so equal values mean the bars touch with neither
    // a gap nor an overlap.
    EXPECT_EQ(view.left, main.right);
    const CRect edit = rectOf(m_frame->m_wndEditBar), nav = rectOf(m_frame->m_wndNavigateBar),
                launch = rectOf(m_frame->m_wndLaunchBar), status = rectOf(m_frame->m_wndStatusBar);
    for (const CRect& r : {nav, launch})
        EXPECT_EQ(r.top, edit.top);
    EXPECT_EQ(nav.left, edit.right);
    EXPECT_EQ(launch.left, nav.right);
    EXPECT_EQ(edit.bottom, status.top) << "the bottom row sits on the status bar";
}

TEST_F(FrameCommands, TheHelpCommandsGoToTheApplicationsHelp) {
    struct Case {
        UINT id;
        unsigned command;
    } cases[] = {{ID_HELP_TOPICS, HELP_INDEX}, {ID_HELP_INDEX, HELP_INDEX},     {ID_DEFAULT_HELP, HELP_INDEX},
                 {ID_HELP_USING, HELP_HELPONHELP}, {ID_HELP, HELP_CONTEXT}, {ID_CONTEXT_HELP, HELP_CONTEXTPOPUP}};
    for (const Case& c : cases) {
        // Cleared before each command, so a size of 1 below means that this command alone made
        // exactly one help call.
        VLClearWinHelpCalls();
        EXPECT_TRUE(Enabled(c.id)) << c.id;
        Run(c.id);
        ASSERT_EQ(VLWinHelpCalls().size(), 1u) << c.id;
        EXPECT_EQ(VLWinHelpCalls()[0].command, c.command) << c.id;
    }
}

// The first half gathers the menu's command ids; the second half sends those same ids to the frame
// and watches the bars.
TEST_F(FrameCommands, ARightPressOnABarOpensTheBarMenuWhoseItemsShowAndHideTheBars) {
    struct MenuSeen {
        std::vector<UINT> ids;
        int shown = 0;
    } seen;
    VLSetMenuScript(
        [](HWND menuWnd, HMENU menu, void* c) {
            // The script notes the ids and leaves with Escape, so opening the menu runs no command
            // and changes no bar.
            auto* s = static_cast<MenuSeen*>(c);
            ++s->shown;
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                s->ids.push_back(::GetMenuItemID(menu, i));
            VLPressKeyForTest(menuWnd, VK_ESCAPE);
        },
        &seen);
    // A press on a button of the View bar, then one on the calendar view, which has no menu.
    MSG onBar{m_frame->m_wndViewBar.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)};
    // The message is handed straight to PreTranslateMessage, where its window handle tells a bar
    // from the view.
    m_frame->PreTranslateMessage(&onBar);
    MSG onView{m_view->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)};
    m_frame->PreTranslateMessage(&onView);
    VLSetMenuScript(nullptr);
    // One menu for two presses: the press on the view must not open any.
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.ids, (std::vector<UINT>{106, 107, 108, 109, 110, 40048}));

    // Each item hides its bar when shown and shows it when hidden, with its check mark.
    CControlBar* bars[] = {&m_frame->m_wndMainBar,     &m_frame->m_wndEditBar,   &m_frame->m_wndViewBar,
                           &m_frame->m_wndNavigateBar, &m_frame->m_wndLaunchBar, &m_frame->m_wndWorkbookBar};
    // Ids and bars are paired by position, so the array above has to keep the order of the menu.
    // Each id is run twice, which leaves its bar visible again for the next round.
    for (size_t i = 0; i < 6; ++i) {
        const UINT id = seen.ids[i];
        Seen ui;
        ui.m_nID = id;
        ui.DoUpdate(m_frame, FALSE);
        EXPECT_EQ(ui.checked, 1) << id;
        Run(id);
        EXPECT_FALSE(bars[i]->IsVisible()) << id;
        Seen after;
        after.m_nID = id;
        after.DoUpdate(m_frame, FALSE);
        EXPECT_EQ(after.checked, 0) << id;
        Run(id);
        EXPECT_TRUE(bars[i]->IsVisible()) << id;
    }
}

// The handler is called directly, with no preview state, so the test covers only how the bar
// follows the flag. The bar must be visible beforehand for the return to mean anything.
TEST_F(FrameCommands, PrintPreviewHidesTheWorkbookBarUntilItEnds) {
    ASSERT_TRUE(m_frame->m_wndWorkbookBar.IsVisible());
    m_frame->OnSetPreviewMode(TRUE, nullptr);
    EXPECT_FALSE(m_frame->m_wndWorkbookBar.IsVisible());
    EXPECT_TRUE(m_frame->m_wndMainBar.IsVisible()) << "only the workbook bar";
    m_frame->OnSetPreviewMode(FALSE, nullptr);
    EXPECT_TRUE(m_frame->m_wndWorkbookBar.IsVisible());
}

TEST_F(FrameCommands, ShowToolbarsShowsTheBarsTickedAndCancelChangesNothing) {
    // The test fills in clicks and end, and the script reports the opening state in ticked.
    struct Script {
        std::vector<int> ticked;
        std::vector<int> clicks;
        int end = IDOK;
    } script;
    auto answer = [](HWND dlg, void* c) {
        auto* s = static_cast<Script*>(c);
        // The check boxes are read before any click, so ticked shows how the dialog opened and not
        // what the script did to it.
        s->ticked.clear();
        for (int id : {411, 413, 415, 417, 419, 420})
            s->ticked.push_back(::IsDlgButtonChecked(dlg, id) == BST_CHECKED);
        for (int id : s->clicks)
            VLClickButtonForTest(::GetDlgItem(dlg, id));
        // The final click on OK or Cancel closes the dialog and lets Run() return.
        VLClickButtonForTest(::GetDlgItem(dlg, s->end));
    };
    // Edit and Workbook unticked, then OK.
    script.clicks = {413, 420};
    // The script gets a pointer to the structure, so changing its fields later is enough to steer
    // the second dialog.
    VLSetModalScript(89, answer, &script);
    Run(ID_VIEW_TOOLBAR);
    EXPECT_EQ(script.ticked, (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(m_frame->m_wndEditBar.IsVisible());
    EXPECT_FALSE(m_frame->m_wndWorkbookBar.IsVisible());
    for (CControlBar* b : {(CControlBar*)&m_frame->m_wndMainBar, (CControlBar*)&m_frame->m_wndViewBar,
                           (CControlBar*)&m_frame->m_wndNavigateBar, (CControlBar*)&m_frame->m_wndLaunchBar})
        EXPECT_TRUE(b->IsVisible());
    // The dialog opens on what is shown; ticking Edit again and cancelling leaves it hidden.
    script.clicks = {413};
    // Edit is ticked but the dialog is cancelled, so a bar that became visible would show that
    // ticks take effect before OK.
    script.end = IDCANCEL;
    Run(ID_VIEW_TOOLBAR);
    EXPECT_EQ(script.ticked, (std::vector<int>{1, 0, 1, 1, 1, 0}));
    EXPECT_FALSE(m_frame->m_wndEditBar.IsVisible());
    // The script points at a local structure, so it must not stay installed after the test.
    VLClearModalScripts();
}

} // namespace

namespace {

// Adds a weekly event whose third date is the hit. The tests take that date out with the unlink
// command, then look at both the weekly event and the separate copy in the same list.
class Unlink : public FrameCommands {
protected:
    // A weekly event of five dates from the key date, the occurrence on its third date the last hit.
    VLEvent* WeeklyWithThirdHit(const char* text, WORD& list, VLDate& third) {
        list = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = m_view->GetKeyDate();
        // 28 days after the start gives five dates, on days 0, 7, 14, 21 and 28.
        rule.untilDate.SetDate(rule.startDate.JulianDate() + 28);
        rule.weekdays = MakeDayOfWeek(rule.startDate.Weekday() + 1);
        CEventList& l = *GetEventList(list);
        VLEvent* event = l.EventAt(l.AddEvent(rule, CString(text), CString(""), TRUE));
        // The third date lies two weeks after the first, so it is day 14.
        third.SetDate(rule.startDate.JulianDate() + 14);
        m_view->ZapCalendar(1);
        m_view->RebuildCalendar(0);
        for (POSITION pos = m_view->CellOccurrences().GetHeadPosition(); pos;) {
            CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(pos);
            POSITION cell = o->CellFromOccurrence(*m_view);
            // Occurrences of other events are skipped, as are those without a cell, because the
            // next line needs the cell to read its date.
            if (o->GetEventPtr() != event || !cell) continue;
            // All five dates belong to the same event, so only the date of the cell tells the
            // third from the rest. If that date is not on the page no hit is set, which is why the
            // tests check GetSelectedEvent().
            if (m_view->Cells().GetCellAt(cell)->Date().JulianDate() != third.JulianDate()) continue;
            m_view->LastHitTestResult()->SetOccurrence(o);
            m_view->LastHitTestResult()->SetObjectLocation(CCalendarObj::OL_INSIDE);
        }
        return event;
    }
    // The list's events other than the one given.
    std::vector<VLEvent*> Others(WORD list, VLEvent* but) {
        std::vector<VLEvent*> out;
        CEventList& l = *GetEventList(list);
        // Event indexes start at 1 and the last one is included. EventAt can give null for an
        // index, so empty places are left out.
        for (WORD i = 1; i <= l.GetLastEventIndex(); ++i)
            if (VLEvent* e = l.EventAt(i); e && e != but) out.push_back(e);
        return out;
    }
};

TEST_F(Unlink, ACountingEventKeepsTheCountOfThatDateAndLosesOnlyIt) {
    WORD list = 0;
    VLDate third;
    VLEvent* weekly = WeeklyWithThirdHit("Lesson &count", list, third);
    ASSERT_NE(weekly, nullptr);
    // The starting count gives meaning to the 4 expected after the command.
    ASSERT_EQ(weekly->occurrenceCount, 5);
    ASSERT_EQ(m_frame->GetSelectedEvent(), weekly) << "the third date is on the page";
    Seen ui;
    ui.m_nID = ID_UNLINK_OCCURRENCE;
    ui.DoUpdate(m_frame, FALSE);
    EXPECT_TRUE(ui.enabled);

    m_frame->SendMessage(WM_COMMAND, ID_UNLINK_OCCURRENCE);
    EXPECT_EQ(weekly->occurrenceCount, 4);
    // Weeks 0, 1, 3 and 4 must still occur; only week 2, the third date, is gone.
    for (int week = 0; week < 5; ++week)
        EXPECT_EQ(IsEventOccurrence(weekly, weekly->rule.startDate.JulianDate() + 7 * week), week != 2)
            << week;
    const std::vector<VLEvent*> others = Others(list, weekly);
    // Exactly one further event may appear in the list, the copy for the unlinked date.
    ASSERT_EQ(others.size(), 1u);
    VLEvent* copy = others[0];
    EXPECT_EQ(copy->occurrenceCount, 1);
    EXPECT_TRUE(IsEventOccurrence(copy, third.JulianDate()));
    // On its own the copy would count as a first occurrence, so its text must hold the finished
    // number 3 and no longer the code.
    EXPECT_EQ(std::string(LPCSTR(copy->text)).find("&count"), std::string::npos) << LPCSTR(copy->text);
    EXPECT_NE(std::string(LPCSTR(copy->text)).find('3'), std::string::npos) << LPCSTR(copy->text);
    DestroyEventList(list);
}

// The text code refers back to the start date, yet the copy must not move there: it occurs on the
// third date and not on the first, and the weekly event no longer occurs on the third.
TEST_F(Unlink, ACodeCountedFromTheStartLeavesTheCopyOnTheOccurrenceDate) {
    WORD list = 0;
    VLDate third;
    VLEvent* weekly = WeeklyWithThirdHit("Since &anniv", list, third);
    ASSERT_EQ(m_frame->GetSelectedEvent(), weekly);
    m_frame->SendMessage(WM_COMMAND, ID_UNLINK_OCCURRENCE);
    const std::vector<VLEvent*> others = Others(list, weekly);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_TRUE(IsEventOccurrence(others[0], third.JulianDate()));
    EXPECT_FALSE(IsEventOccurrence(others[0], weekly->rule.startDate.JulianDate()));
    EXPECT_FALSE(IsEventOccurrence(weekly, third.JulianDate()));
    DestroyEventList(list);
}

// The counterpart of the enabled state checked for the event with five dates: with a single
// occurrence there is nothing to separate it from.
TEST_F(Unlink, IsGreyedForAnEventOfOneOccurrence) {
    WORD list = 0;
    ASSERT_NE(SelectNewEvent(list), nullptr);
    Seen ui;
    ui.m_nID = ID_UNLINK_OCCURRENCE;
    ui.DoUpdate(m_frame, FALSE);
    EXPECT_FALSE(ui.enabled);
    DestroyEventList(list);
}

} // namespace
