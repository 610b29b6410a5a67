/*
 * Runs VLTabSheet modally and checks how it makes, switches and closes its pages, makes its
 * buttons and lays itself out. A test adds pages to a sheet and calls Run, which registers a
 * script for the dialog template and enters DoModal; the script then clicks and presses keys on
 * the live window, and the code after Run checks the result. The pages and the derived sheet write
 * to one log as they are called, so comparing the log checks which calls came and in what order. A
 * script clears the log just before the step it wants to judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CommCtrl.h"
#include "ui/ControlTestHooks.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"
#include "velbasectl/VLTabSheet.h"

namespace {

// Shared by pages and sheet so that their order relative to each other shows. SetUp clears it once
// a test, so a test that loops over cases clears it again itself.
std::vector<std::string> g_log;

// A page that records the calls the sheet makes on it. The entry is written before the answer is
// given, so a refused call shows in the log too.
class LogPage : public CPropertyPage {
public:
    LogPage(UINT id, std::string name) : CPropertyPage(id), m_name(std::move(name)) {}
    BOOL OnInitDialog() override {
        g_log.push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        g_log.push_back(m_name + " set active");
        return TRUE;
    }
    BOOL OnKillActive() override {
        g_log.push_back(m_name + " kill active");
        // FALSE refuses to let the page be left; the sheet then has to stay on it.
        return !m_refuse;
    }
    // Neither this nor OnCancel calls the base class: the log entry is the whole effect.
    void OnOK() override { g_log.push_back(m_name + " ok"); }
    void OnCancel() override { g_log.push_back(m_name + " cancel"); }
    void OnHelp() { g_log.push_back(m_name + " help"); }
    std::string m_name;
    // Scripts flip this while the sheet is running.
    bool m_refuse = false;
    DECLARE_MESSAGE_MAP()
};
// The entry through which the ID_HELP command, sent by the sheet's Help button, ends up in OnHelp.
BEGIN_MESSAGE_MAP(LogPage, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

// A sheet with a text of its own, read on OK before the pages are asked.
class NamedSheet : public VLTabSheet {
public:
    using VLTabSheet::VLTabSheet;
    // The start value of field 1001; a script types over it and the test reads the new text back
    // after the run.
    CString m_name = "Birthday";
    // Makes Create fail after the base set-up has succeeded, which is how a derived class would
    // report its own failure.
    BOOL m_fail = FALSE;
    BOOL Create() override {
        if (!VLTabSheet::Create()) return FALSE;
        // The base Create has already made and activated the first page by now, so this entry
        // follows "style set active".
        g_log.push_back("sheet created");
        return !m_fail;
    }
    void DoDataExchange(CDataExchange* dx) override {
        // The exchange is skipped where the template has no control 1001, so the class can be used
        // with different templates.
        if (::GetDlgItem(m_hWnd, 1001)) DDX_Text(dx, 1001, m_name);
    }
    void OnOK() override {
        // The base goes first because it moves the field's text into m_name. The entry below is
        // written even when a page has refused and the sheet stays open.
        VLTabSheet::OnOK();
        g_log.push_back("sheet ok " + std::string(LPCSTR(m_name)));
    }
};

using Script = std::function<void(HWND)>;
// Bridges the hook's plain function pointer to a std::function: the context must point to a Script
// that is still alive.
void RunScript(HWND h, void* context) {
    (*static_cast<Script*>(context))(h);
}

// The three pages are members, so they outlive any sheet a test makes and a script can reach them
// by name. Tests that loop add the same pages to a new sheet each time round.
class TabSheetTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
    }
    // The order fixes the indexes the tests use: style 0, picture 1, repeats 2.
    void AddPages(VLTabSheet& sheet) {
        for (LogPage* p : {&style, &picture, &repeats})
            sheet.AddPage(p);
    }
    // Runs the sheet modally; the script acts on it as a user would.
    INT_PTR Run(VLTabSheet& sheet, UINT templateId, Script script) {
        // The hook is handed only a pointer to the script, so the script is kept in the fixture,
        // which outlives the modal run.
        m_script = std::move(script);
        // Must come before DoModal, which does not return until the sheet has ended.
        VLSetModalScript(templateId, &RunScript, &m_script);
        return sheet.DoModal();
    }
    // Asks the tab control where the tab lies and clicks the middle of it. It looks for control
    // 1015, so it serves only sheets whose page area has that id.
    static void ClickTab(HWND sheet, int index) {
        HWND tabs = ::GetDlgItem(sheet, 1015);
        RECT r{};
        // ASSERT returns from this function only; the calling script goes on after a failure.
        ASSERT_TRUE(
            ::SendMessage(tabs, TCM_GETITEMRECT, WPARAM(index), LPARAM(reinterpret_cast<intptr_t>(&r))));
        VLClickForTest(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Lets queued messages be handled before the script looks at the outcome.
        VLPumpMessages();
    }
    static void Click(HWND sheet, int id) {
        VLClickButtonForTest(::GetDlgItem(sheet, id));
        VLPumpMessages();
    }
    static std::string Text(HWND sheet, int id) {
        // Starts out empty and holds 63 characters; a longer text would be cut.
        char buf[64] = "";
        ::GetDlgItemText(sheet, id, buf, sizeof buf);
        return buf;
    }
    // The child's rectangle in the parent's client coordinates, so that pages, tabs and buttons
    // can be compared with one another and with the client area.
    static RECT Rect(HWND parent, HWND child) {
        RECT r;
        ::GetWindowRect(child, &r);
        // Both corners are converted, as ScreenToClient takes one point at a time.
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ::ScreenToClient(parent, &a);
        ::ScreenToClient(parent, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }
    // Each page is given its dialog template and the name that starts its log entries.
    LogPage style{310, "style"}, picture{311, "picture"}, repeats{312, "repeats"};
    Script m_script;
};

// Follows one sheet from its first page to OK: set-up, a switch, a refusal, then acceptance.
TEST_F(TabSheetTest, PagesAreMadeWhenFirstShownAndARefusingPageKeepsTheSheetOpen) {
    NamedSheet sheet(300, 1015);
    AddPages(sheet);
    sheet.EnableStandardButtons();
    INT_PTR r = Run(sheet, 300, [&](HWND h) {
        // The script starts once Create is done, so the set-up entries are already there. Only the
        // first page has been made.
        EXPECT_EQ(g_log, (std::vector<std::string>{"style init", "style set active", "sheet created"}));
        EXPECT_EQ(picture.m_hWnd, nullptr);
        // The placeholder became a tab control with the pages' captions, the pages over its page area.
        HWND tabs = ::GetDlgItem(h, 1015);
        char cls[32] = "";
        ::GetClassName(tabs, cls, sizeof cls);
        EXPECT_STREQ(cls, WC_TABCONTROL);
        EXPECT_EQ(::SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
        char caption[32] = "";
        // The control copies the caption into the buffer named here, up to the size given with it.
        TCITEM item{TCIF_TEXT, 0, 0, caption, sizeof caption, 0, 0};
        ::SendMessage(tabs, TCM_GETITEM, 2, LPARAM(reinterpret_cast<intptr_t>(&item)));
        EXPECT_STREQ(caption, "Repeats");
        EXPECT_EQ(::GetParent(style.m_hWnd), h) << "pages find their sheet as their parent";
        RECT page = Rect(h, style.m_hWnd), area = Rect(h, tabs);
        // The page has to start more than 15 pixels below the top of the control, which leaves the
        // row of tabs uncovered.
        EXPECT_GT(page.top, area.top + 15);
        EXPECT_LE(page.bottom, area.bottom);
        // Tab goes from the sheet's own field into the page before it reaches the sheet's buttons.
        std::vector<int> walk;
        // Takes three steps forward from field 1001, as three presses of Tab would; c moves along
        // inside the call.
        for (HWND c = ::GetDlgItem(h, 1001); walk.size() < 3;)
            walk.push_back(::GetDlgCtrlID(c = ::GetNextDlgTabItem(h, c, FALSE)));
        // The position of a control in the walk, or 3 when it was not met. The first check below
        // therefore also passes when OK lies further on, and the second proves that 1101 was
        // really reached.
        auto at = [&](int id) { return std::find(walk.begin(), walk.end(), id) - walk.begin(); };
        EXPECT_LT(at(1101), at(IDOK)) << ::testing::PrintToString(walk);
        EXPECT_LT(at(1101), 3) << ::testing::PrintToString(walk);
        // Pictures for looking at, written only when the variable is set; the result is not
        // checked.
        if (const char* dir = std::getenv("VL_PNG_DIR"))
            VLSaveWindowAsPng(h, (std::string(dir) + "/tabsheet-first-page.png").c_str());

        // A click on the second tab leaves the first page and makes the second.
        g_log.clear();
        ClickTab(h, 1);
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"style kill active", "picture init", "picture set active"}));
        EXPECT_TRUE(::IsWindowVisible(picture.m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(style.m_hWnd));
        // Making the second page must not make the third along with it.
        EXPECT_EQ(repeats.m_hWnd, nullptr);

        // The page refuses to be left: neither the tab nor OK moves it.
        picture.m_refuse = true;
        ::SetDlgItemText(h, 1001, "Anniversary");
        g_log.clear();
        ClickTab(h, 0);
        EXPECT_EQ(::SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
        Click(h, IDOK);
        // One entry is from the tab click and one from OK. There is no "style ok": the refusal
        // comes before any page is told, though the sheet's field has been read by then.
        EXPECT_EQ(g_log, (std::vector<std::string>{"picture kill active", "picture kill active",
                                                   "sheet ok Anniversary"}));
        EXPECT_TRUE(::IsWindowVisible(h));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);

        // It accepts now: OK tells every page that was made, in order, and never the third.
        picture.m_refuse = false;
        g_log.clear();
        Click(h, IDOK);
        EXPECT_EQ(g_log, (std::vector<std::string>{"picture kill active", "style ok", "picture ok",
                                                   "sheet ok Anniversary"}));
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(sheet.m_name, "Anniversary");
}

// Keys go to the tab control itself, so it gets the focus first. Going right twice from style
// passes through picture to repeats, making each on the way.
TEST_F(TabSheetTest, TheArrowKeysOnTheTabsSwitchPages) {
    VLTabSheet sheet(301, 1015);
    AddPages(sheet);
    Run(sheet, 301, [&](HWND h) {
        HWND tabs = ::GetDlgItem(h, 1015);
        ::SetFocus(tabs);
        g_log.clear();
        VLPressKeyForTest(tabs, VK_RIGHT);
        VLPumpMessages();
        EXPECT_EQ(::GetFocus(), tabs) << "a page made on a tab's pick leaves the focus on the tabs";
        VLPressKeyForTest(tabs, VK_RIGHT);
        VLPumpMessages();
        EXPECT_EQ(sheet.GetActivePage(), &repeats);
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"style kill active", "picture init", "picture set active",
                                            "picture kill active", "repeats init", "repeats set active"}));
        // Back to a page already made: no second WM_INITDIALOG.
        g_log.clear();
        VLPressKeyForTest(tabs, VK_LEFT);
        VLPumpMessages();
        EXPECT_EQ(g_log, (std::vector<std::string>{"repeats kill active", "picture set active"}));
        // Ends the modal run so that Run can return.
        Click(h, IDCANCEL);
    });
}

// Four ways to end the sheet, each with the result DoModal must give and the entries it must
// leave. OK asks the active page first; the ways of cancelling ask nobody and only tell the page
// that was made.
TEST_F(TabSheetTest, TheModalRunEndsWithOkOrCancelAndCancelTellsOnlyTheMadePages) {
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        INT_PTR result;
        std::vector<std::string> log;
    } cases[] = {
        {"OK", [](HWND h) { Click(h, IDOK); }, IDOK, {"style kill active", "style ok"}},
        {"Cancel", [](HWND h) { Click(h, IDCANCEL); }, IDCANCEL, {"style cancel"}},
        // Queued for the sheet's own loop, whose dialog manager turns Esc into Cancel.
        {"Esc",
         [](HWND h) { VLPressKeyForTest(::GetDlgItem(h, IDOK), VK_ESCAPE); },
         IDCANCEL,
         {"style cancel"}},
        {"the close box",
         [](HWND h) {
             ::SendMessage(h, WM_CLOSE, 0, 0);
             // Handles whatever the close request has posted before the script returns.
             VLPumpMessages();
         },
         IDCANCEL,
         {"style cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VLTabSheet sheet(301, 1015);
        AddPages(sheet);
        INT_PTR r = Run(sheet, 301, [&](HWND h) {
            // Drops the set-up entries, so the log compared below holds only what the ending
            // caused.
            g_log.clear();
            c.act(h);
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(g_log, c.log);
        // No case leaves the first page, so the second must never have been made.
        EXPECT_EQ(picture.m_hWnd, nullptr);
    }
}

// With three pages the valid indexes are 0 to 2. The cases take both ends, the first index beyond
// them and one far off.
TEST_F(TabSheetTest, TheFirstPageIsTheOneAskedForOrPageZeroWhenOutOfRange) {
    struct Case {
        UINT first;
        int active;
    } cases[] = {{2, 2}, {0, 0}, {3, 0}, {99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Cleared here and not in the script, because the count at the end includes the set-up
        // entries.
        g_log.clear();
        VLTabSheet sheet(301, 1015, nullptr, c.first);
        AddPages(sheet);
        Run(sheet, 301, [&](HWND h) {
            EXPECT_EQ(sheet.GetActiveIndex(), c.active);
            EXPECT_EQ(::SendMessage(::GetDlgItem(h, 1015), TCM_GETCURSEL, 0, 0), c.active);
            // Three views of the active page have to agree: the sheet's index, the tab control's
            // selection and the window the message returns.
            EXPECT_EQ(reinterpret_cast<HWND>(::SendMessage(h, PSM_GETCURRENTPAGEHWND, 0, 0)),
                      sheet.GetActivePage()->m_hWnd);
            // A page out of range is refused and changes nothing.
            EXPECT_FALSE(::SendMessage(h, PSM_SETCURSEL, 3, 0));
            // The message above tries the first index past the end; this call tries the one below
            // zero.
            EXPECT_FALSE(sheet.SetActivePage(-1));
            EXPECT_EQ(sheet.GetActiveIndex(), c.active);
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(g_log.size(), 3u) << "one page made: init, set active, cancel";
    }
}

// Each row spoils one thing and keeps working values for the rest, so a failure points to its
// cause.
TEST_F(TabSheetTest, ASheetThatCannotBeSetUpGivesMinusOne) {
    struct Case {
        const char* what;
        UINT templateId, area;
        BOOL derivedFails;
        UINT pageTemplate;
    } cases[] = {
        {"no page area", 303, 1015, FALSE, 310},
        {"the derived set-up fails", 301, 1015, TRUE, 310},
        {"the first page has no template", 301, 1015, FALSE, 399},
        {"no sheet template", 398, 1015, FALSE, 310},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NamedSheet is needed for the row in which the derived Create fails; in the others m_fail
        // stays FALSE.
        NamedSheet sheet(c.templateId, c.area);
        sheet.m_fail = c.derivedFails;
        // A page of its own, since the fixture's pages all have working templates.
        LogPage page(c.pageTemplate, "page");
        sheet.AddPage(&page);
        // Should the sheet come up after all, this click would end it with IDOK, and the check for
        // -1 would fail instead of the run hanging.
        INT_PTR r = Run(sheet, c.templateId, [&](HWND h) { Click(h, IDOK); });
        EXPECT_EQ(r, -1);
    }
}

// Template 300 with the switch off shows no such button, so with it on the sheet must have made
// all three. Template 301 must end up with three and not six.
TEST_F(TabSheetTest, StandardButtonsAreMadeBelowThePageAreaOnlyWhereTheTemplateLacksThem) {
    struct Case {
        UINT templateId;
        BOOL standard;
        int buttons; // of OK, Cancel and Help
    } cases[] = {{300, TRUE, 3}, {300, FALSE, 0}, {301, TRUE, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        VLTabSheet sheet(c.templateId, 1015);
        AddPages(sheet);
        sheet.EnableStandardButtons(c.standard);
        EXPECT_EQ(sheet.GetStandardButtons(), c.standard);
        Run(sheet, c.templateId, [&](HWND h) {
            int count = 0;
            RECT client, area = Rect(h, ::GetDlgItem(h, 1015));
            ::GetClientRect(h, &client);
            // Goes through the child windows one by one. GetDlgItem finds a single window for an
            // id, so a button made twice would go unnoticed with it.
            for (HWND w = ::GetWindow(h, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
                int id = ::GetDlgCtrlID(w);
                if (id != IDOK && id != IDCANCEL && id != int(ID_HELP)) continue;
                ++count;
                RECT b = Rect(h, w);
                EXPECT_TRUE(::IsWindowVisible(w));
                // Below the page area and still inside the client area: there has to be room for
                // the new row of buttons.
                EXPECT_GE(b.top, area.bottom) << id;
                EXPECT_LE(b.bottom, client.bottom) << id;
                EXPECT_LE(b.right, client.right) << id;
            }
            EXPECT_EQ(count, c.buttons);
            // Captions, order and the common row are checked only where the sheet made the buttons
            // itself.
            if (c.templateId == 300 && c.standard) {
                EXPECT_EQ(Text(h, IDOK), "OK");
                EXPECT_EQ(Text(h, IDCANCEL), "Cancel");
                RECT ok = Rect(h, ::GetDlgItem(h, IDOK)), help = Rect(h, ::GetDlgItem(h, int(ID_HELP)));
                EXPECT_LT(ok.right, help.left);
                EXPECT_EQ(ok.top, help.top);
                // This picture goes to the scratch folder and has to succeed on every run, unlike
                // the optional one below.
                EXPECT_TRUE(VLSaveWindowAsPng(h, Scratch("sheet.png").c_str()));
                if (const char* dir = std::getenv("VL_PNG_DIR"))
                    VLSaveWindowAsPng(h, (std::string(dir) + "/tabsheet.png").c_str());
            }
            ::SendMessage(h, WM_CLOSE, 0, 0);
        });
    }
}

// Apply follows the pages' modified flags, tells the made pages as OK does, and leaves the sheet
// running.
TEST_F(TabSheetTest, ApplyFollowsTheChangesRunsTheOkStepAndStaysOpen) {
    NamedSheet sheet(301, 1015);
    AddPages(sheet);
    INT_PTR r = Run(sheet, 301, [&](HWND h) {
        HWND apply = ::GetDlgItem(h, int(ID_APPLY_NOW));
        EXPECT_FALSE(::IsWindowEnabled(apply));
        ClickTab(h, 1);
        // The page's flag has to reach the sheet's button at once, and taking it back has to
        // disable the button again.
        picture.SetModified();
        EXPECT_TRUE(::IsWindowEnabled(apply));
        picture.SetModified(FALSE);
        EXPECT_FALSE(::IsWindowEnabled(apply));
        // Set once more so that the button is enabled for the click below.
        picture.SetModified();
        // A derived sheet names the button as it likes; the sheet leaves the caption alone.
        ::SetDlgItemText(h, int(ID_APPLY_NOW), "Undo");
        g_log.clear();
        Click(h, int(ID_APPLY_NOW));
        EXPECT_EQ(g_log, (std::vector<std::string>{"picture kill active", "style ok", "picture ok"}))
            << "the OK step, not the sheet's OnOK";
        EXPECT_TRUE(::IsWindowVisible(h));
        // A successful Apply leaves nothing modified.
        EXPECT_FALSE(::IsWindowEnabled(apply));
        EXPECT_EQ(Text(h, int(ID_APPLY_NOW)), "Undo");
        // A page whose change cannot be taken back: Cancel reads "Close" and still cancels.
        picture.CancelToClose();
        EXPECT_EQ(Text(h, IDCANCEL), "Close");
        // Compared after the run, so the log holds only what Cancel caused.
        g_log.clear();
        Click(h, IDCANCEL);
    });
    // Having applied does not turn a later Cancel into OK, whatever the button's caption says.
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(g_log, (std::vector<std::string>{"style cancel", "picture cancel"}));
}

// A page with a checked number and nothing of its own on leaving: the default stores and checks it.
class CopiesPage : public CPropertyPage {
public:
    // Uses the same template as the picture page, for its edit field 1102.
    CopiesPage() : CPropertyPage(311) {}
    int m_copies = 5;
    // The exchange comes first so that the check sees the number just read; 1 and 99 themselves
    // are accepted.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 1102, m_copies);
        DDV_MinMaxInt(dx, m_copies, 1, 99);
    }
};

TEST_F(TabSheetTest, OkStoresTheActivePageAndABadValueKeepsTheSheetOpen) {
    // A rejected value brings up a message box; this answers it with OK, so nobody has to.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
    VLTabSheet sheet(301, 1015);
    CopiesPage copies;
    sheet.AddPage(&copies);
    sheet.AddPage(&style);
    INT_PTR r = Run(sheet, 301, [&](HWND h) {
        HWND edit = ::GetDlgItem(copies.m_hWnd, 1102);
        // The member's value was put into the field when the page was made.
        EXPECT_EQ(Text(copies.m_hWnd, 1102), "5");
        ::SetWindowText(edit, "120");
        ClickTab(h, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the range check refuses the switch";
        Click(h, IDOK);
        EXPECT_TRUE(::IsWindowVisible(h));
        // One box for the refused tab click and one for the refused OK.
        EXPECT_EQ(VLMessageBoxes().size(), 2u);
        ::SetWindowText(edit, "12");
        Click(h, IDOK);
    });
    EXPECT_EQ(r, IDOK);
    // Stored by the page's default handling on leaving, as the class does nothing about it itself.
    EXPECT_EQ(copies.m_copies, 12);
}

// Starts on page 1, so a sheet that always sent Help to the first page would log "style help" and
// fail.
TEST_F(TabSheetTest, HelpGoesToTheActivePage) {
    VLTabSheet sheet(301, 1015, nullptr, 1);
    AddPages(sheet);
    Run(sheet, 301, [&](HWND h) {
        g_log.clear();
        Click(h, int(ID_HELP));
        EXPECT_EQ(g_log, (std::vector<std::string>{"picture help"}));
        Click(h, IDCANCEL);
    });
}

// The run without auto-size is the control: it shows that the largest page does not fit the
// template's area, so the second run can only pass if the area has grown.
TEST_F(TabSheetTest, AutoSizeGrowsTheAreaToTheLargestPageAndMovesWhatLiesBeyondIt) {
    for (BOOL autoSize : {FALSE, TRUE}) {
        SCOPED_TRACE(autoSize);
        VLTabSheet sheet(302, 1034);
        AddPages(sheet);
        sheet.SetAutoSize(autoSize);
        EXPECT_EQ(sheet.GetAutoSize(), autoSize);
        Run(sheet, 302, [&](HWND h) {
            // This template names its page area 1034. Control 910 lies below it and 1038 to its
            // right.
            RECT area = Rect(h, ::GetDlgItem(h, 1034)), client;
            ::GetClientRect(h, &client);
            RECT below = Rect(h, ::GetDlgItem(h, 910)), beside = Rect(h, ::GetDlgItem(h, 1038));
            RECT page = Rect(h, sheet.GetActivePage()->m_hWnd);
            // The largest page is 176 x 96 units: 264 x 156 pixels.
            RECT largest{0, 0, 176, 96};
            ::MapDialogRect(h, &largest);
            if (autoSize) {
                // The page is measured and not the tab control, whose height also includes the
                // tabs.
                EXPECT_GE(page.right - page.left, largest.right);
                EXPECT_GE(page.bottom - page.top, largest.bottom);
                EXPECT_GE(below.top, area.bottom);
                EXPECT_GE(beside.left, area.right);
                // The sheet must have grown as well, or the controls pushed outwards would be cut
                // off.
                EXPECT_GE(client.bottom, below.bottom);
                EXPECT_GE(client.right, beside.right);
            } else {
                EXPECT_LT(page.right - page.left, largest.right);
                // Dialog units of the area in the template; its right edge must still be at 85
                // units.
                RECT units{5, 5, 85, 55};
                ::MapDialogRect(h, &units);
                EXPECT_EQ(area.right, units.right);
            }
            ::SendMessage(h, WM_CLOSE, 0, 0);
        });
    }
}

} // namespace
