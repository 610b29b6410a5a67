// The slide list: the categories and the transitions it shows, the selection rule of OK, and what comes back
// after OK, worked by clicks and keys as a user would.

#include "SlideTestBook.h"

#include "slides/SSlideListDialog.h"

#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the slide list dialog modally and works it from inside its own DoModal. Run hands the
// categories over, keeps the test's lambda in m_act and opens the dialog; the script set in SetUp
// for dialog 179 then calls that lambda with the live window. The lambda has to close the dialog
// with OK or Cancel, or DoModal does not return. What the window shows is copied to locals inside
// the lambda, while the fields of the dialog object are checked after DoModal has returned.
std::string ItemText(HWND list, UINT msg, int i) {
    char text[256] = "";
    SendMessage(list, msg, WPARAM(i), LPARAM(text));
    return text;
}

class SlideList : public SlideTestBook {
protected:
    void SetUp() override {
        SlideTestBook::SetUp();
        trips = AddCategory("Trips", {{"Alps", {"A.BMP"}}});
        family = AddCategory("Family", {{"Home", {"H.BMP"}}});
        work = AddCategory("Work", {});
        // The test object is the context, so Script reaches whichever m_act is set at the moment
        // the dialog opens.
        VLSetModalScript(179, &SlideList::Script, this);
    }
    INT_PTR Run(std::vector<SCategory*> categories, std::function<void(HWND)> act) {
        for (SCategory* c : categories)
            dlg.m_categories.AddTail(c);
        m_act = act;
        return dlg.DoModal();
    }
    // The lines' texts and which are selected ("*" before a selected one).
    static std::vector<std::string> Lines(HWND hDlg) {
        HWND list = GetDlgItem(hDlg, 1008);
        std::vector<std::string> lines;
        // LB_GETSEL gives a positive number for a selected line, 0 for an unselected one and
        // LB_ERR, which is -1, on failure; hence > 0 and not just nonzero.
        for (int i = 0; i < int(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i)
            lines.push_back((SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0 ? "*" : "") +
                            ItemText(list, LB_GETTEXT, i));
        return lines;
    }
    static BOOL OkEnabled(HWND hDlg) { return IsWindowEnabled(GetDlgItem(hDlg, IDOK)); }
    // Clicks line i of the list.
    static void ClickLine(HWND hDlg, int i) {
        HWND list = GetDlgItem(hDlg, 1008);
        RECT r{};
        // The rectangle comes in the list's client coordinates. A click is used because LB_SETSEL
        // would send the dialog no LBN_SELCHANGE to react to.
        SendMessage(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
        VLClickForTest(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        VLPumpMessages();
    }
    static void Click(HWND hDlg, int id) {
        VLClickButtonForTest(GetDlgItem(hDlg, id));
        VLPumpMessages();
    }

    static void Script(HWND hDlg, void* context) {
        auto* self = static_cast<SlideList*>(context);
        self->m_act(hDlg);
    }

    SSlideListDialog dlg;
    SCategory *trips = nullptr, *family = nullptr, *work = nullptr;
    std::function<void(HWND)> m_act;
};

} // namespace

TEST_F(SlideList, ShowsTheCategoriesAndTheTwelveTransitions) {
    dlg.m_pPreselected = family;
    dlg.m_nTransition = 3;
    std::vector<std::string> lines, transitions;
    // -2 is neither a line number nor CB_ERR, which is -1, so a script that did not run cannot
    // pass for a result.
    int chosen = -2;
    BOOL ok = FALSE;
    EXPECT_EQ(Run({trips, family, work},
                  [&](HWND hDlg) {
                      lines = Lines(hDlg);
                      ok = OkEnabled(hDlg);
                      HWND combo = GetDlgItem(hDlg, 1011);
                      for (int i = 0; i < int(SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i)
                          transitions.push_back(ItemText(combo, CB_GETLBTEXT, i));
                      chosen = int(SendMessage(combo, CB_GETCURSEL, 0, 0));
                      Click(hDlg, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(lines, (std::vector<std::string>{"Trips", "*Family", "Work"}));
    EXPECT_TRUE(ok);
    // Cancel leaves m_categories empty; after OK the tests below find the chosen ones in it again.
    EXPECT_TRUE(dlg.m_categories.IsEmpty()) << "the categories moved into the list";
    std::vector<std::string> want;
    for (UINT id : {1058u, 1057u, 1059u, 1060u, 1061u, 1062u, 1063u, 1064u, 1065u, 1066u, 1067u, 1068u}) {
        want.push_back(Str(id));
        // A string that failed to load would otherwise match an equally blank combo line.
        EXPECT_FALSE(want.back().empty()) << id;
    }
    EXPECT_EQ(transitions, want);
    EXPECT_EQ(chosen, 4) << "entry transition + 1";
}

TEST_F(SlideList, ACategoryNotInTheListSelectsThemAll) {
    // Made without AddCategory, it has no parent in the book, so the test deletes it itself at the
    // end. The other three are children of the book's root and are left to it.
    SCategory* elsewhere = NewCategory("Elsewhere");
    struct Case {
        SCategory* preselected;
        std::vector<std::string> lines;
    } cases[] = {
        {elsewhere, {"*Trips", "*Family", "*Work"}},
        {nullptr, {"*Trips", "*Family", "*Work"}},
        {work, {"Trips", "Family", "*Work"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        SSlideListDialog list;
        list.m_pPreselected = c.preselected;
        list.m_categories.AddTail(trips);
        list.m_categories.AddTail(family);
        list.m_categories.AddTail(work);
        std::vector<std::string> lines;
        m_act = [&](HWND hDlg) {
            lines = Lines(hDlg);
            Click(hDlg, IDCANCEL);
        };
        VLSetModalScript(179, &SlideList::Script, this);
        EXPECT_EQ(list.DoModal(), IDCANCEL);
        EXPECT_EQ(lines, c.lines);
    }
    delete elsewhere;
}

TEST_F(SlideList, OkNeedsASelectedLine) {
    // Starts as TRUE so that the test fails if the script does not run.
    BOOL ok = TRUE;
    EXPECT_EQ(Run({},
                  [&](HWND hDlg) {
                      ok = OkEnabled(hDlg);
                      Click(hDlg, 3);
                      // Keeps a TRUE from the first look, so OK must be disabled both before and
                      // after Select All.
                      ok = ok || OkEnabled(hDlg);
                      // If this click did close the dialog, DoModal would return IDOK and the
                      // comparison with IDCANCEL would fail.
                      Click(hDlg, IDOK);
                      // A disabled OK does nothing; Cancel ends.
                      Click(hDlg, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_FALSE(ok) << "OK stays disabled with nothing to select";
}

TEST_F(SlideList, OkGivesTheChosenCategoriesInListOrderWithTheOptions) {
    dlg.m_pPreselected = work;
    std::vector<BOOL> enabled;
    EXPECT_EQ(Run({trips, family, work},
                  [&](HWND hDlg) {
                      // One click selects that line only; Select All selects every line again.
                      ClickLine(hDlg, 1);
                      enabled.push_back(OkEnabled(hDlg));
                      EXPECT_EQ(Lines(hDlg), (std::vector<std::string>{"Trips", "*Family", "Work"}));
                      Click(hDlg, 3);
                      enabled.push_back(OkEnabled(hDlg));
                      EXPECT_EQ(Lines(hDlg), (std::vector<std::string>{"*Trips", "*Family", "*Work"}));
                      EXPECT_TRUE(VLPickComboItemForTest(GetDlgItem(hDlg, 1011), 5));
                      Click(hDlg, 1010);
                      Click(hDlg, 1014);
                      HWND seconds = GetDlgItem(hDlg, 1012);
                      SetFocus(seconds);
                      // Selects the old number so that the typed 7 replaces it instead of joining
                      // its digits.
                      SendMessage(seconds, EM_SETSEL, 0, -1);
                      VLTypeTextForTest(seconds, "7");
                      VLPumpMessages();
                      Click(hDlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(enabled, (std::vector<BOOL>{TRUE, TRUE}));
    std::vector<SCategory*> chosen;
    for (POSITION p = dlg.m_categories.GetHeadPosition(); p;)
        chosen.push_back(static_cast<SCategory*>(dlg.m_categories.GetNext(p)));
    EXPECT_EQ(chosen, (std::vector<SCategory*>{trips, family, work}));
    EXPECT_EQ(dlg.m_nTransition, 4);
    EXPECT_TRUE(dlg.m_bWait);
    EXPECT_TRUE(dlg.m_bRepeat);
    // Box 1013 was not clicked, so the sounds option keeps the FALSE it came in with.
    EXPECT_FALSE(dlg.m_bSounds);
    EXPECT_EQ(dlg.m_nSeconds, 7);
}

TEST_F(SlideList, TheOptionsComeInAsTheyWereLeft) {
    dlg.m_bWait = TRUE;
    dlg.m_bSounds = TRUE;
    dlg.m_nSeconds = 12;
    dlg.m_nTransition = -1;
    std::vector<UINT> checks;
    std::string seconds;
    int chosen = -2;
    EXPECT_EQ(Run({trips},
                  [&](HWND hDlg) {
                      for (int id : {1010, 1013, 1014})
                          checks.push_back(IsDlgButtonChecked(hDlg, id));
                      char text[32] = "";
                      GetDlgItemText(hDlg, 1012, text, sizeof text);
                      seconds = text;
                      chosen = int(SendDlgItemMessage(hDlg, 1011, CB_GETCURSEL, 0, 0));
                      Click(hDlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 0}));
    EXPECT_EQ(seconds, "12");
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(dlg.m_nTransition, -1);
    EXPECT_EQ(dlg.m_categories.GetCount(), 1);
}
