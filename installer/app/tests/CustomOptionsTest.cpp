/*
 * Starts the installer, walks it to page 125 and presses button 1026 there, which opens modal
 * dialog 1549. A script registered for 1549 before that click runs while the dialog is up: it
 * notes what the dialog shows, works its controls and closes it. Scripts check little themselves;
 * they store what they saw in a struct, and the test body compares it once Click returns. The
 * tests then look at what the dialog left behind: the current page, option checks, marked registry
 * entries, destination paths and message boxes.
 */
#include "InstallerFixture.h"

#include "velsetup/CCustomOptionsDialog.h"

#include "ui/CommonDialogs.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Program's group holds 2000 bytes, Samples' 300, Help's none; Nowhere is no group.
const char* const kCustomScript =
    "[interface]\nCustomOptionsTitle = \"Pick Options\"\nCustomMBOptionsTitle = \"Custom\"\n"
    "CustomMBOptionsText = \"Install these?\"\n"
    "[Option]\nOption = 1\nParentOption = 0\nGroup = Program\nDialogText = \"Program\"\nTypical = true\n"
    "[Option]\nOption = 2\nParentOption = 1\nGroup = Samples\nDialogText = \"Samples\"\nTypical = true\n"
    "[Option]\nOption = 3\nParentOption = 0\nGroup = Help\nDialogText = \"Help\"\nTypical = false\n"
    "[Option]\nOption = 4\nParentOption = 0\nGroup = Nowhere\nDialogText = \"Hidden\"\nUserVisible = "
    "0\nTypical = true\n"
    "[Option]\nOption = 5\nParentOption = 9\nGroup = Samples\nDialogText = \"Elsewhere\"\nTypical = true\n"
    "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\One\noption = 1\n"
    "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\Three\noption = 3\n"
    "[Registry]\nkey = HKEY_CURRENT_USER\\Software\\Always\noption = 0\n";

// Takes the place of page 108 and stays there: OnOK is overridden to do nothing, so the wizard
// goes no further and a test can inspect the state right after the dialog's Yes.
class CCopyStandIn : public CWizardDialog {
public:
    // The base constructor is given 115, so m_template has to be replaced in the body for the page
    // to answer to 108.
    CCopyStandIn() : CWizardDialog(115, kEndOfRoad) { m_template = 108; }
    void OnOK() override {}
};

// Page factory for SetExtraPageFactory. It makes a new object for 108 and returns null for other
// ids; nothing in these tests deletes the page.
CWizardDialog* CopyStandIn(LONG id) {
    return id == 108 ? new CCopyStandIn : nullptr;
}

// What the dialog showed, and what the user does in it.
struct Visit {
    std::vector<std::string> typed; // each typed into 1016 and followed by OK
    bool uncheckFirst = false;      // click the first option's picture before
    int end = IDOK;                 // then OK (after the typing) or the Cancel button
    std::string caption, total, destination, firstSize;
    // Starts at -1 so that a script that never ran cannot pass for an empty list.
    int listed = -1;
    std::string checksBeforeEnd;
};

// The zeroed buffer makes a missing or empty item read as "". Text beyond MAX_PATH characters is
// cut.
std::string Text(HWND dlg, int id) {
    char buf[MAX_PATH + 1] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Modal script for 1549; context is the test's Visit, which must outlive the dialog. The readings
// come first, so they show the dialog as it opened, before any click or typing. With end at IDOK
// the dialog closes only when an entry in typed is accepted, so the list has to finish with a good
// one.
void Act(HWND dlg, void* context) {
    auto* v = static_cast<Visit*>(context);
    char caption[128] = {};
    ::GetWindowText(dlg, caption, sizeof caption);
    v->caption = caption;
    v->total = Text(dlg, 1026);
    v->destination = Text(dlg, 1016);
    HWND list = ::GetDlgItem(dlg, 1001);
    v->listed = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    // x = 5 falls on the picture at the row's left end, and y is the middle of the row as the list
    // itself reports it.
    if (v->uncheckFirst) {
        RECT rc = {};
        ::SendMessage(list, LB_GETITEMRECT, 0, LPARAM(reinterpret_cast<intptr_t>(&rc)));
        VLClickForTest(list, 5, (rc.top + rc.bottom) / 2);
        VLPumpMessages();
    }
    // Cancel wins over typing: the return leaves typed unused.
    if (v->end == IDCANCEL) {
        VLClickButtonForTest(::GetDlgItem(dlg, 1034));
        VLPumpMessages();
        return;
    }
    for (const std::string& t : v->typed) {
        ::SetDlgItemText(dlg, 1016, t.c_str());
        VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
        VLPumpMessages();
        // A refused folder leaves the dialog open for the next text. An accepted one destroys it,
        // and the handle must not be used again.
        if (!::IsWindow(dlg)) return;
    }
}

class CustomOptions : public InstallerFixture {
protected:
    // The ini, the script and the page factory have to be in place before Start. A failed ASSERT
    // here makes gtest skip the test body, so no test presses 1026 on a wrong page.
    void SetUp() override {
        InstallerFixture::SetUp();
        WriteInstallerIni(kFixtureIni);
        WriteScript(kCustomScript);
        SetExtraPageFactory(&CopyStandIn);
        ASSERT_TRUE(Start());
        Click(IDOK);
        ASSERT_EQ(Page(), 125u);
    }
    void TearDown() override {
        // A script may hold a pointer to a Visit local to the finished test body, so scripts are
        // dropped before the base fixture shuts down.
        VLClearModalScripts();
        InstallerFixture::TearDown();
    }
    // One digit per option in list order. The Typical values of kCustomScript give "11011", as
    // only option 3 is not typical.
    std::string Checks() {
        std::string out;
        for (POSITION pos = m_app->Options().GetHeadPosition(); pos;)
            out += m_app->Options().GetNextOption(pos)->IsSelected() ? '1' : '0';
        return out;
    }
    // Lists the option number of each marked registry entry in script order. "1 0 " means the
    // entries One and Always are marked and Three is not.
    std::string Marked() {
        std::string out;
        for (POSITION pos = m_app->Registry().GetHeadPosition(); pos;) {
            CRegistryEntry* e = m_app->Registry().GetNextEntry(pos);
            if (e->m_marked) out += e->GetOption().str() + " ";
        }
        return out;
    }
};

// The total follows from 300,000 bytes: divided by 1,048,576 that is 0.286, so "0.2" fits a figure
// cut after one decimal, not rounded.
TEST_F(CustomOptions, OkWithAFolderAndYesMarksTheSelectedOptionsAndGoesToTheCopy) {
    Visit visit;
    visit.typed = {"C:\\A\\\\B", "Q:\\APP", "C:\\PICKED"};
    VLSetModalScript(1549, &Act, &visit);
    // One answer per box in order: OK for each of the two refused folders, then Yes to the
    // question that C:\PICKED leads to.
    Answer({IDOK, IDOK, IDYES});
    Click(1026);
    EXPECT_EQ(visit.caption, "Pick Options");
    // Program and Help; the hidden option and those under another parent are not listed.
    EXPECT_EQ(visit.listed, 2);
    // Program 100,000 (raised), Samples 100,000 twice (the unlisted option counts), Nowhere 0.
    EXPECT_EQ(visit.total, "0.2");
    EXPECT_EQ(visit.destination, "C:\\VELLORA");
    const std::vector<std::string> boxes = BoxTexts();
    // Stops the test before the indexes below could run past the end.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("Invalid Destination Directory name, please correct it, and press O.K."),
              std::string::npos);
    EXPECT_EQ(boxes[1], boxes[0]);
    EXPECT_EQ(boxes[2], "Custom: Install these?");
    EXPECT_EQ(Page(), 108u);
    // The typed folder gains a closing backslash, and the second destination moves along beneath
    // it.
    EXPECT_EQ(m_app->Services().m_destinations.GetPath(0), "C:\\PICKED\\");
    EXPECT_EQ(m_app->Services().m_destinations.GetPath(1), "C:\\PICKED\\SAMPLES\\");
    EXPECT_EQ(Marked(), "1 0 ");
    EXPECT_EQ(m_app->Services().m_groups.Find("Program")->selected, 1);
}

TEST_F(CustomOptions, NoOrCancelStaysOnThePageWithTheTypicalChecks) {
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        // Each round needs a fresh installer, so the fixture is cycled by hand. The first pass
        // discards the one gtest set up, and gtest's own TearDown ends the last.
        TearDown();
        SetUp();
        Visit visit;
        visit.uncheckFirst = true;
        visit.end = end;
        visit.typed = {"C:\\VELLORA"};
        VLSetModalScript(1549, &Act, &visit);
        // Only the OK round uses this answer; after Cancel no question appears, hence the box
        // counts of 1 and 0 below.
        Answer({IDNO});
        Click(1026);
        EXPECT_EQ(Page(), 125u);
        EXPECT_EQ(Marked(), "");
        // OK keeps the user's checks for the question; Cancel puts the Typical ones back.
        EXPECT_EQ(Checks(), end == IDOK ? "00011" : "11011");
        EXPECT_EQ(BoxTexts().size(), end == IDOK ? 1u : 0u);
    }
}

} // namespace

namespace {

struct Extras {
    std::string destination, driveFolder;
    int drivesBefore = -1, drivesAfter = -1, waitDepth = -1;
};

TEST_F(CustomOptions, BrowseFillsTheFolderAndRefreshListsANewDrive) {
    std::filesystem::create_directories(Medium() + "/PICKME");
    std::filesystem::create_directories(Scratch("e"));
    // The scripts below are lambdas without captures and reach their results through a static. It
    // is reset here because a static would keep its values if the test were repeated.
    static Extras extras;
    extras = Extras{};
    extras.driveFolder = Scratch("e");
    // Registered before the click because this dialog opens from inside the other script, while
    // 1549 is still up.
    VLSetModalScript(VL_IDD_BROWSEFOLDER, [](HWND dlg, void*) {
        EXPECT_TRUE(VLPickFileForTest(dlg, "PICKME", FALSE));
        VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
    });
    VLSetModalScript(1549, [](HWND dlg, void*) {
        VLClickButtonForTest(::GetDlgItem(dlg, 1019));
        VLPumpMessages();
        extras.destination = Text(dlg, 1016);
        HWND drives = ::GetDlgItem(dlg, 1002);
        extras.drivesBefore = int(::SendMessage(drives, LB_GETCOUNT, 0, 0));
        // The drive is mapped after the first count, so the one extra row can only come from
        // pressing 1020.
        MapDrive('E', extras.driveFolder);
        VLClickButtonForTest(::GetDlgItem(dlg, 1020));
        VLPumpMessages();
        extras.drivesAfter = int(::SendMessage(drives, LB_GETCOUNT, 0, 0));
        // Zero shows that each wait cursor begun during the work was also ended.
        extras.waitDepth = VLWaitCursorDepth();
        VLPressKeyForTest(dlg, VK_ESCAPE);
    });
    Click(1026);
    const std::string tail = "\\PICKME";
    // Without this a shorter text would make the unsigned subtraction below wrap around.
    ASSERT_GE(extras.destination.size(), tail.size());
    EXPECT_EQ(extras.destination.substr(extras.destination.size() - tail.size()), tail);
    EXPECT_EQ(extras.drivesAfter, extras.drivesBefore + 1);
    EXPECT_EQ(extras.waitDepth, 0);
    EXPECT_EQ(Page(), 125u);
}

} // namespace

namespace {

struct DriveRows {
    int rows = -1;
    std::vector<std::pair<int, int>> spans; // first and last dark pixel of each row
    int right = 0;
};

TEST_F(CustomOptions, TheDriveListShowsEachDriveFromX15WithMBEndingTenPixelsBeforeTheEdge) {
    static DriveRows found;
    found = DriveRows{};
    VLSetModalScript(1549, [](HWND dlg, void*) {
        // The selection is removed first so that no row is drawn highlighted, which would change
        // the colours the scan relies on.
        HWND list = ::GetDlgItem(dlg, 1002);
        ::SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0);
        found.rows = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        // If composing fails, spans stays empty and the size check after the dialog reports it.
        if (VLComposeWindowForTest(list, pixels, cx, cy)) {
            for (int row = 0; row < found.rows; ++row) {
                RECT rc = {};
                ::SendMessage(list, LB_GETITEMRECT, WPARAM(row), LPARAM(reinterpret_cast<intptr_t>(&rc)));
                found.right = rc.right;
                // Both start out of range, so a row without black pixels yields (cx, -1) and fails
                // both comparisons.
                int first = cx, last = -1;
                // A row may reach beyond the window; clamping to 0 and cy keeps the index inside
                // pixels. Only pure black counts as text, with the top byte masked off.
                for (int y = std::max(0, int(rc.top)); y < std::min(cy, int(rc.bottom)); ++y)
                    for (int x = 0; x < cx; ++x)
                        if ((pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF) == 0) {
                            first = std::min(first, x);
                            last = std::max(last, x);
                        }
                found.spans.emplace_back(first, last);
            }
        }
        VLPressKeyForTest(dlg, VK_ESCAPE);
    });
    Click(1026);
    ASSERT_GT(found.rows, 0);
    ASSERT_EQ(found.spans.size(), size_t(found.rows));
    for (const auto& [first, last] : found.spans) {
        EXPECT_EQ(first, 15);
        // A box glyph leaves the last column of its advance blank.
        EXPECT_EQ(last, found.right - 10 - 2);
    }
}

} // namespace

namespace {

struct Quiet {
    bool alive = false;
    std::string destinationBefore, destinationAfter, totalBefore, totalAfter;
    // -1 is a real answer here, since LB_GETCURSEL returns it for no selection, so -2 marks a
    // reading that was never taken.
    int driveBefore = -2, driveAfter = -2;
    size_t boxes = 0;
};

// Ids of modals that opened without a script. It stands at namespace scope because the handler
// that fills it captures nothing.
std::vector<UINT> g_otherModals;

TEST_F(CustomOptions, HelpAndAPickInTheDriveListDoNothing) {
    static Quiet quiet;
    quiet = Quiet{};
    g_otherModals.clear();
    VLSetUnansweredModalHandler([](UINT id, const char*) { g_otherModals.push_back(id); });
    VLSetModalScript(1549, [](HWND dlg, void*) {
        HWND drives = ::GetDlgItem(dlg, 1002);
        quiet.destinationBefore = Text(dlg, 1016);
        quiet.totalBefore = Text(dlg, 1026);
        quiet.driveBefore = int(::SendMessage(drives, LB_GETCURSEL, 0, 0));
        // Holds the count before the clicks and is turned into the number of new boxes further
        // down.
        quiet.boxes = VLMessageBoxes().size();
        VLClickButtonForTest(::GetDlgItem(dlg, 57669));
        VLPumpMessages();
        // A person's click on the second drive: the list selects it and tells the dialog.
        RECT rc = {};
        ::SendMessage(drives, LB_GETITEMRECT, 1, LPARAM(reinterpret_cast<intptr_t>(&rc)));
        // The click has to move the list's own selection to row 1; that proves it arrived, so the
        // unchanged folder and total mean something.
        VLClickForTest(drives, 20, (rc.top + rc.bottom) / 2);
        VLPumpMessages();
        quiet.alive = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
        quiet.destinationAfter = Text(dlg, 1016);
        quiet.totalAfter = Text(dlg, 1026);
        quiet.driveAfter = int(::SendMessage(drives, LB_GETCURSEL, 0, 0));
        quiet.boxes = VLMessageBoxes().size() - quiet.boxes;
        VLPressKeyForTest(dlg, VK_ESCAPE);
    });
    Click(1026);
    EXPECT_TRUE(quiet.alive);
    EXPECT_EQ(quiet.driveBefore, -1);
    EXPECT_EQ(quiet.driveAfter, 1);
    EXPECT_EQ(quiet.destinationAfter, quiet.destinationBefore);
    EXPECT_EQ(quiet.totalAfter, quiet.totalBefore);
    EXPECT_EQ(quiet.boxes, 0u);
    EXPECT_TRUE(g_otherModals.empty());
    EXPECT_EQ(Page(), 125u);
    EXPECT_EQ(Checks(), "11011");
}

} // namespace
