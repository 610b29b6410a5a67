/*
 * Drives a three-page property sheet by messages and direct calls, and checks which page callbacks
 * run and in what order. Each page callback appends a line to the shared g_log; the tests clear it
 * before the step they examine and compare the whole list, so an extra or misplaced call fails as
 * well as a missing one. The fixture adds its pages to the sheet by pointer, and a test must
 * create or run the sheet before any page has a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "ui/CPropertyPage.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// Shared by every page and not reset by the pages themselves, so SetUp empties it to keep one
// test's lines out of the next.
std::vector<std::string> g_log;

class CLogPage : public CPropertyPage {
public:
    CLogPage(UINT id, std::string name) : CPropertyPage(id), m_name(std::move(name)) {}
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
        // FALSE refuses to give up the page, which blocks both a page switch and OK.
        return !m_veto;
    }
    void OnOK() override { g_log.push_back(m_name + " ok"); }
    void OnCancel() override { g_log.push_back(m_name + " cancel"); }
    // 77 is just a nonzero mark that can be told from the 0 of a page that does not answer.
    LRESULT OnSiblings(WPARAM w, LPARAM) { return w == m_answerTo ? 77 : 0; }
    std::string m_name;
    bool m_veto = false;
    // At the default 0 a page would answer a query whose first value is 0, so the tests query with
    // nonzero values.
    WPARAM m_answerTo = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLogPage, CPropertyPage)
ON_MESSAGE(PSM_QUERYSIBLINGS, OnSiblings)
END_MESSAGE_MAP()

class PropertySheet : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_log.clear();
        for (CLogPage* p : {&one, &two, &three})
            sheet.AddPage(p);
    }
    // The pages are declared before the sheet, so they are destroyed after it and the pointers it
    // was given stay good for its whole life.
    CLogPage one{201, "1"}, two{202, "2"}, three{203, "3"};
    CPropertySheet sheet{"Options"};
};

TEST_F(PropertySheet, PagesAreMadeWhenFirstShownAndAVetoKeepsThePage) {
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 init", "1 set active"}));
    // Create makes only the first page's window; the second has none until it is selected.
    EXPECT_EQ(two.m_hWnd, nullptr);
    EXPECT_EQ(one.m_strCaption, "General");
    g_log.clear();
    two.m_veto = true;
    EXPECT_TRUE(sheet.SendMessage(PSM_SETCURSEL, 1));
    // Page 2 refuses, so index 1 stays active and page 3 is not even created: the log ends at "2
    // kill active" with no "3 init".
    EXPECT_FALSE(sheet.SendMessage(PSM_SETCURSEL, 2));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(reinterpret_cast<HWND>(sheet.SendMessage(PSM_GETCURRENTPAGEHWND)), two.m_hWnd);
    EXPECT_EQ(three.m_hWnd, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 kill active", "2 init", "2 set active", "2 kill active"}));
    EXPECT_TRUE(::IsWindowVisible(two.m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(one.m_hWnd));

    // OK: the active page may still refuse; then every created page in order, never the third.
    g_log.clear();
    ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDOK, 0);
    // Page 2 still vetoes here, so this first OK must leave the sheet open.
    EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
    two.m_veto = false;
    g_log.clear();
    // The handle is copied because the check after OK needs its value once the window is gone.
    HWND h = sheet.m_hWnd;
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
    // Only the active page is asked to give way, but page 1 gets its OK too because it was created
    // earlier.
    EXPECT_EQ(g_log, (std::vector<std::string>{"2 kill active", "1 ok", "2 ok"}));
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(PropertySheet, CancelResetsCreatedPagesAndModifiedEnablesApply) {
    ASSERT_TRUE(sheet.Create());
    HWND apply = ::GetDlgItem(sheet.m_hWnd, int(ID_APPLY_NOW));
    ASSERT_TRUE(apply);
    EXPECT_FALSE(::IsWindowEnabled(apply));
    one.SetModified();
    EXPECT_TRUE(::IsWindowEnabled(apply));
    // Apply acts as OK and stays open; the changes are taken, so Apply greys again.
    g_log.clear();
    ::SendMessage(sheet.m_hWnd, WM_COMMAND, ID_APPLY_NOW, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 kill active", "1 ok"}));
    EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
    EXPECT_FALSE(::IsWindowEnabled(apply));
    // Changes that cannot be taken back: Cancel reads "Close" and still cancels.
    one.CancelToClose();
    char text[32] = {};
    ::GetDlgItemText(sheet.m_hWnd, IDCANCEL, text, sizeof text);
    EXPECT_STREQ(text, "Close");
    // Showing page 3 creates it, so it can receive the query below; page 2 is skipped and stays
    // without a window.
    sheet.SetActivePage(2);
    three.m_answerTo = 5;
    // Page 1 asks and page 3 answers, since only its m_answerTo is 5. Nobody answers to 6, which
    // gives 0.
    EXPECT_EQ(one.QuerySiblings(5, 0), 77);
    EXPECT_EQ(one.QuerySiblings(6, 0), 0);
    g_log.clear();
    HWND h = sheet.m_hWnd;
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    // Cancel asks no page for leave, so there is no "kill active" line, and page 2 is absent
    // because it was never created.
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 cancel", "3 cancel"}));
    EXPECT_FALSE(::IsWindow(h));
}

void ClickOk(HWND hDlg, void*) {
    ::SendMessage(::GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
}

TEST_F(PropertySheet, ModalSheetEndsWithOk) {
    // The script must be set before DoModal, which does not return until the sheet ends.
    VLSetModalScriptByCaption("Options", &ClickOk);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 init", "1 set active", "1 kill active", "1 ok"}));
}

// A sheet of its own that takes the Apply button: its handler runs and the pages are not applied.
class CApplySheet : public CPropertySheet {
public:
    CApplySheet() : CPropertySheet("Options") {}
    int m_applied = 0;
    void OnApplyNow() { ++m_applied; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CApplySheet, CPropertySheet)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

TEST_F(PropertySheet, ADerivedSheetsCommandHandlerComesBeforeTheDefault) {
    CApplySheet own;
    // Page one is also in the fixture's sheet, which this test never creates, so the page gets its
    // window from this sheet alone.
    own.AddPage(&one);
    ASSERT_TRUE(own.Create());
    one.SetModified();
    g_log.clear();
    HWND apply = ::GetDlgItem(own.m_hWnd, int(ID_APPLY_NOW));
    ::SendMessage(own.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED),
                  reinterpret_cast<LPARAM>(apply));
    EXPECT_EQ(own.m_applied, 1);
    // An empty log shows the default Apply did not run as well: it would have added "1 kill
    // active" and "1 ok".
    EXPECT_TRUE(g_log.empty());
    // The buttons it does not take keep their default.
    ::SendMessage(own.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 kill active", "1 ok"}));
}

} // namespace
