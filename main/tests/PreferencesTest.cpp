// The Preferences sheet in the started program, worked as a user works it: every control shows its
// setting and OK stores what the user set, the priority without an item, no event list open, Browse, and
// the pictures of the three pages.

#include "VelmainTestEnv.h"

#include "main/CEventListDoc.h"
#include "main/CMainFrame.h"
#include "main/CPrefPropertyPage.h"
#include "main/MainIds.h"

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "services/CVelmainApp.h"

#include "ui/CommCtrl.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

using Sheet = std::function<void(HWND sheet)>;

// The modal hook hands back a bare pointer, so c has to be the address of a Sheet that is still
// alive when the dialog shows.
void RunScript(HWND dlg, void* c) {
    (*static_cast<Sheet*>(c))(dlg);
}

// Turns to the zero-based page and lets the messages run before asking for its window, so the
// handle belongs to the page now in front. The scripts below use 0 for the options, 1 for the
// paths and 2 for the events.
HWND Page(HWND sheet, int index) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(index), 0);
    VLPumpMessages();
    return HWND(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The buffer starts zeroed and holds 299 characters plus the terminator; a longer text comes back
// cut.
std::string Text(HWND page, int id) {
    char text[300] = {};
    GetDlgItemText(page, id, text, sizeof text);
    return text;
}

// Anything but BST_CHECKED counts as off, the indeterminate state included.
bool On(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// Replaces the text by typing, so the control sends the notifications a user would cause. The
// selection is made after the click has been pumped, since a click handled later would drop it and
// the typing would then add to the old text.
void SetText(HWND page, int id, const char* text) {
    HWND edit = GetDlgItem(page, id);
    VLClickForTest(edit, 3, 3);
    VLPumpMessages();
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLTypeTextForTest(edit, text);
    VLPumpMessages();
}

// Gives CB_ERR (-1) when no item is selected, which is why callers start their results at -2: that
// value means the script never got here.
LRESULT Selected(HWND page, int id) {
    return SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0);
}

} // namespace

class Preferences : public VelmainTestEnv {
protected:
    // The frame exists only once the program has started. A failed ASSERT here keeps the test body
    // from running, so the tests use m_frame without checking it.
    void SetUp() override {
        VelmainTestEnv::SetUp();
        ASSERT_TRUE(Start());
        m_frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
    }
    // Tools > Preferences, the sheet answered by the script; TRUE when a sheet showed.
    bool Open(Sheet script) {
        // The script moves into a member so that its address stays good while the hook runs.
        m_script = std::move(script);
        bool shown = false;
        // Points at a local, so it is valid only until Open returns; the hook has to run inside
        // the SendMessage below.
        m_shown = &shown;
        // The hook takes a plain function and one pointer. The lambda therefore captures nothing
        // and reaches the script and the flag through the fixture passed as that pointer.
        VLSetModalScript(
            94,
            [](HWND dlg, void* c) {
                auto* self = static_cast<Preferences*>(c);
                *self->m_shown = true;
                RunScript(dlg, &self->m_script);
            },
            this);
        // Sent, not posted: the call comes back after the command is handled and the sheet is
        // closed, so a test can read the stored settings straight after Open.
        m_frame->SendMessage(WM_COMMAND, velmain::ID_PREFERENCES);
        return shown;
    }
    // A reference to the program's live settings: what a test writes here is what the next sheet
    // shows, and what it reads after OK is what the sheet stored.
    CEngineSettings& S() { return App().m_Settings; }
    CMainFrame* m_frame = nullptr;
    Sheet m_script;
    bool* m_shown = nullptr;
};

// Works in three steps: set known values, read and change every page inside the script, then
// compare both the values seen and the values stored after the sheet has closed.
TEST_F(Preferences, EveryControlShowsItsSettingAndOkStoresWhatTheUserSet) {
    auto* list = dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(list, nullptr);
    // Two categories of the test's own, whatever the category file holds.
    POSITION categories[2] = {};
    // The first becomes the list's default by its position; the second is reached only by typing
    // its name into the box.
    const char* names[2] = {"Garden club", "Choir practice"};
    for (int i = 0; i < 2; ++i) {
        auto* style = new CEventStyle;
        style->Name() = names[i];
        categories[i] = App().m_Categories.AddStyle(style);
    }
    CEngineSettings& s = S();
    // The five flags alternate 1, 0, 1, 0, 1, so two neighbouring boxes wired to each other's
    // settings would show up.
    s.m_bAutoSave = 1, s.m_bAutoUpdate = 0, s.m_bFormSizeScale = 1, s.m_bAlwaysUsePropertySheet = 0;
    s.m_bSaveImagesInFiles = 1, s.m_nAutoSaveSpan = 30, s.m_nUpdateSpan = 0;
    s.m_EventListPath = "C:\\LISTS\\", s.m_GraphicsPath = "C:\\PICS\\", s.m_CalendarPath = "C:\\CALS\\";
    s.m_nDefaultPriority = 4, s.m_nDefaultDuration = 45, s.m_nCategoryConflict = 2;
    list->EventList()->SetDefaultStyle(categories[0]);
    // Taken before the sheet opens, to be compared after OK has stored a different autosave span.
    const int autosaveTimer = VLTimerInterval(m_frame->m_hWnd, 1);

    // Holds what the script reads, for checking once the sheet is gone. The start values -2 and -1
    // differ from the expected ones, so a script that stops early can't pass.
    struct Seen {
        bool checks[5];
        std::string spans[2], paths[3], category, firstList, conflictShown;
        LRESULT priority = -2;
        int duration = -1;
    } seen{};
    ASSERT_TRUE(Open([&](HWND sheet) {
        HWND options = Page(sheet, 0);
        const int boxes[] = {202, 205, 209, 447, 448};
        for (int i = 0; i < 5; ++i)
            seen.checks[i] = On(options, boxes[i]);
        seen.spans[0] = Text(options, 4026), seen.spans[1] = Text(options, 4027);
        // Each box is clicked once, so every flag must come back inverted: 0, 1, 0, 1, 0.
        for (int id : {202, 205, 209, 447, 448})
            VLClickButtonForTest(GetDlgItem(options, id));
        VLPumpMessages();
        // Only the first span is typed. The second stays untouched on purpose: its field shows 1
        // for a stored 0, and OK must not write that 1 back.
        SetText(options, 4026, "90");

        HWND paths = Page(sheet, 1);
        // Read in the order calendars, lists, pictures. The calendar path is not edited below and
        // so must survive OK unchanged.
        seen.paths[0] = Text(paths, 264), seen.paths[1] = Text(paths, 252), seen.paths[2] = Text(paths, 247);
        SetText(paths, 252, "C:\\NEWLISTS\\");
        SetText(paths, 247, "C:\\NEWPICS\\");

        HWND events = Page(sheet, 2);
        seen.category = Text(events, 241);
        seen.priority = Selected(events, 450);
        seen.duration = atoi(Text(events, 456).c_str());
        seen.firstList = Text(events, 460);
        // A stored conflict value of 2 shows as button 220 checked; clicking 216 further down must
        // store 1.
        seen.conflictShown = On(events, 220) ? "program" : "other";
        // The item's index is the priority itself: the stored 4 was read as item 4, and item 7
        // must be stored as 7.
        VLPickComboItemForTest(GetDlgItem(events, 450), 7);
        // The category typed into the box.
        HWND category = GetDlgItem(events, 241);
        VLClickForTest(category, 3, 3);
        VLPumpMessages();
        // Start 0 and end -1 select the whole edit part of the combo box, so the typed name
        // replaces "Garden club" instead of joining it.
        SendMessage(category, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        VLTypeTextForTest(category, "Choir practice");
        VLPumpMessages();
        SetText(events, 456, "100");
        VLClickButtonForTest(GetDlgItem(events, 216));
        // OK has to come last, because it closes the sheet and the page windows go with it.
        VLClickButtonForTest(GetDlgItem(sheet, IDOK));
    }));
    EXPECT_TRUE(seen.checks[0] && !seen.checks[1] && seen.checks[2] && !seen.checks[3] && seen.checks[4]);
    EXPECT_EQ(seen.spans[0], "30");
    EXPECT_EQ(seen.spans[1], "1") << "a stopped timer's 0 shows as the field's least value";
    EXPECT_EQ(seen.paths[0], "C:\\CALS\\");
    EXPECT_EQ(seen.paths[1], "C:\\LISTS\\");
    EXPECT_EQ(seen.paths[2], "C:\\PICS\\");
    EXPECT_EQ(seen.category, "Garden club") << "the current list's own default";
    EXPECT_EQ(seen.priority, 4);
    EXPECT_EQ(seen.duration, 45);
    EXPECT_EQ(seen.firstList, std::string(list->GetTitle()));
    EXPECT_EQ(seen.conflictShown, "program");

    EXPECT_EQ(s.m_bAutoSave, 0);
    EXPECT_EQ(s.m_bAutoUpdate, 1);
    EXPECT_EQ(s.m_bFormSizeScale, 0);
    EXPECT_EQ(s.m_bAlwaysUsePropertySheet, 1);
    EXPECT_EQ(s.m_bSaveImagesInFiles, 0);
    EXPECT_EQ(s.m_nAutoSaveSpan, 90);
    EXPECT_EQ(s.m_nUpdateSpan, 0) << "left alone by the user";
    EXPECT_EQ(std::string(s.m_EventListPath), "C:\\NEWLISTS\\");
    EXPECT_EQ(std::string(s.m_GraphicsPath), "C:\\NEWPICS\\");
    // The test never sets this one; it has to follow the new pictures path on OK.
    EXPECT_EQ(std::string(s.m_CurrentGraphicsDir), "C:\\NEWPICS\\");
    EXPECT_EQ(std::string(s.m_CalendarPath), "C:\\CALS\\");
    EXPECT_EQ(s.m_nDefaultPriority, 7);
    EXPECT_EQ(s.m_nDefaultDuration, 100);
    EXPECT_EQ(s.m_nCategoryConflict, 1);
    // The category goes to the open list as its own default, so it is read from the list and not
    // from the settings.
    EXPECT_EQ(std::string(list->EventList()->DefaultStyle()), "Choir practice");
    EXPECT_EQ(VLTimerInterval(m_frame->m_hWnd, 1), autosaveTimer) << "the timers keep their spans";
}

// The value 26 stands for no priority. It matches no item of the box, so nothing is selected, and
// OK must not turn that CB_ERR into a stored number.
TEST_F(Preferences, NoPriorityShowsNoItemAndOkKeepsIt) {
    S().m_nDefaultPriority = 26;
    LRESULT shown = -2;
    ASSERT_TRUE(Open([&](HWND sheet) {
        shown = Selected(Page(sheet, 2), 450);
        VLClickButtonForTest(GetDlgItem(sheet, IDOK));
    }));
    EXPECT_EQ(shown, CB_ERR);
    EXPECT_EQ(S().m_nDefaultPriority, 26);
    // The blank item stores the same.
    S().m_nDefaultPriority = 3;
    // Starting from 3 shows that OK really stored something; had 26 been left in place, a sheet
    // that stored nothing would pass as well.
    ASSERT_TRUE(Open([&](HWND sheet) {
        VLPickComboItemForTest(GetDlgItem(Page(sheet, 2), 450), 0);
        VLClickButtonForTest(GetDlgItem(sheet, IDOK));
    }));
    EXPECT_EQ(S().m_nDefaultPriority, 26);
}

TEST_F(Preferences, WithNoListOpenTheCategoryIsTheProgramsAndNoListChanges) {
    // An ASSERT, because everything below depends on no list being open.
    ASSERT_EQ(S().m_nFirstEventList, 0) << "a new calendar opens no list";
    std::string text;
    LRESULT items = -1;
    ASSERT_TRUE(Open([&](HWND sheet) {
        HWND events = Page(sheet, 2);
        text = Text(events, 241);
        items = SendDlgItemMessage(events, 241, CB_GETCOUNT, 0, 0);
        SetText(events, 241, "Birthday");
        VLClickButtonForTest(GetDlgItem(sheet, IDOK));
    }));
    EXPECT_EQ(text, "Normal");
    EXPECT_EQ(items, 0);
    EXPECT_EQ(S().m_nFirstEventList, 0) << "OK opened no list";
}

TEST_F(Preferences, BrowseFillsTheFieldThatHadTheFocusAndCancelLeavesIt) {
    S().m_GraphicsPath = "C:\\PICS\\";
    // Static because the browse script captures nothing and so can't reach locals. title and
    // offered keep the values of the latest browse dialog; pick decides whether it is answered
    // with OK or Escape.
    static std::string title, offered;
    static bool pick;
    // Set before the sheet opens, since the browse dialog appears while the sheet's own script is
    // still running.
    VLSetModalScript(VL_IDD_BROWSEFOLDER, [](HWND dlg, void*) {
        title = Text(dlg, VL_BF_TITLE);
        offered = Text(dlg, VL_BF_PATH);
        if (pick)
            VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        else
            VLPressKeyForTest(dlg, VK_ESCAPE);
    });
    std::string afterCancel, afterPick, firstTitle;
    ASSERT_TRUE(Open([&](HWND sheet) {
        HWND paths = Page(sheet, 1);
        pick = false;
        // Pressed before any field is clicked, so the title tells which field the page starts
        // from: the calendars.
        VLClickButtonForTest(GetDlgItem(paths, 462));
        VLPumpMessages();
        firstTitle = title;
        VLClickForTest(GetDlgItem(paths, 247), 5, 5);
        VLPumpMessages();
        VLClickButtonForTest(GetDlgItem(paths, 462));
        VLPumpMessages();
        afterCancel = Text(paths, 247);
        pick = true;
        // The pictures field is clicked again before each Browse, because the field that last had
        // the focus decides which path is filled.
        VLClickForTest(GetDlgItem(paths, 247), 5, 5);
        VLPumpMessages();
        VLClickButtonForTest(GetDlgItem(paths, 462));
        VLPumpMessages();
        afterPick = Text(paths, 247);
        // The field holds the picked folder by now, yet Cancel must leave the stored path as it
        // was.
        VLClickButtonForTest(GetDlgItem(sheet, IDCANCEL));
    }));
    EXPECT_EQ(firstTitle, "Set default path for Calendars");
    EXPECT_EQ(title, "Set default path for Pictures");
    EXPECT_EQ(afterCancel, "C:\\PICS\\");
    // Rules out a match of two empty strings in the next check.
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(afterPick, offered);
    EXPECT_EQ(std::string(S().m_GraphicsPath), "C:\\PICS\\") << "Cancel stores nothing";
}

TEST_F(Preferences, PicturesOfTheThreePages) {
    // A list is opened first so that the events page is pictured with one to show.
    App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE);
    ::mkdir(VL_SCREENS_DIR, 0755);
    bool saved[3] = {};
    ASSERT_TRUE(Open([&](HWND sheet) {
        const char* names[] = {VL_SCREENS_DIR "/preferences_options.png",
                               VL_SCREENS_DIR "/preferences_paths.png",
                               VL_SCREENS_DIR "/preferences_events.png"};
        for (int i = 0; i < 3; ++i) {
            // Called for turning the page and pumping its messages before the picture is taken;
            // the returned handle isn't needed.
            Page(sheet, i);
            saved[i] = VLSaveWindowAsPng(sheet, names[i]);
        }
        VLClickButtonForTest(GetDlgItem(sheet, IDCANCEL));
    }));
    EXPECT_TRUE(saved[0] && saved[1] && saved[2]);
}
