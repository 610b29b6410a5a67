/*
 * Checks that data exchange carries values both ways between a dialog's members and its controls,
 * and that a bad text stops the save with a message box. The fixture opens a modeless dialog,
 * whose creation loads the members; tests then change controls and call UpdateData(TRUE) to save
 * them back. Message boxes are answered by an installed function and recorded, so loops over
 * several texts clear the record before each save. The modal test lets that answerer mend the text
 * and post a second OK.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(111) {}
    // 20 lies below the 30 to 200 range in DoDataExchange, so a fresh dialog loads without
    // complaint but cannot be saved until edit 201 holds another number.
    int m_count = 20;
    CString m_name = "abc";
    double m_scale = 1.5;
    int m_keep = 1;
    // Zero-based place in the radio group that starts at 205: 2 means 205 + 2 = 207, and -1 means
    // none is checked.
    int m_choice = 2;
    int m_pick = 1;
    // One list serves loading and saving; pDX tells the direction. Each DDV check directly follows
    // the DDX call for its member, so on saving it judges the value just read from the control.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 201, m_count);
        DDV_MinMaxInt(pDX, m_count, 30, 200);
        DDX_Text(pDX, 202, m_name);
        DDV_MaxChars(pDX, m_name, 5);
        DDX_Text(pDX, 203, m_scale);
        DDX_Check(pDX, 204, m_keep);
        DDX_Radio(pDX, 205, m_choice);
        DDX_CBIndex(pDX, 208, m_pick);
    }
    // The strings go in before the base call, because that call loads the members and m_pick = 1
    // can select "green" only once the list holds it.
    BOOL OnInitDialog() override {
        for (const char* s : {"red", "green", "blue"})
            SendDlgItemMessage(m_hWnd, 208, CB_ADDSTRING, 0, LPARAM(s));
        return CDialog::OnInitDialog();
    }
};

std::string ItemText(HWND dlg, int id) {
    char buf[64];
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

class DataExchangeTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
        ASSERT_TRUE(dlg.Create(111));
    }
    CExchangeDlg dlg;
};

TEST_F(DataExchangeTest, LoadingPutsTheMembersIntoTheControls) {
    // OnInitDialog loaded them; the range check does not act while loading.
    EXPECT_EQ(ItemText(dlg, 201), "20");
    EXPECT_EQ(ItemText(dlg, 202), "abc");
    EXPECT_EQ(ItemText(dlg, 203), "1.5");
    EXPECT_EQ(IsDlgButtonChecked(dlg, 204), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 207), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 205), BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessage(dlg, 208, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessage(dlg, 202, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_TRUE(VLMessageBoxes().empty());
}

TEST_F(DataExchangeTest, ARangeFailureShowsTheMessageRefocusesTheEditAndSelectsItsText) {
    SetFocus(GetDlgItem(dlg, 204));
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "Please enter an integer between 30 and 200.");
    EXPECT_EQ(VLMessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 201));
    // Both start at 9 so that an unanswered EM_GETSEL cannot pass for the expected 0 to 2, the
    // whole of "20".
    DWORD a = 9, b = 9;
    SendDlgItemMessage(dlg, 201, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 2u);
}

// Each row puts a text into one edit (the others valid) and saves.
TEST_F(DataExchangeTest, SavingParsesAndValidatesEachText) {
    struct Case {
        int id;
        const char* text;
        const char* message; // nullptr: saving succeeds
    } cases[] = {
        {201, "150", nullptr},
        {201, " 30 ", nullptr},
        {201, "200", nullptr},
        {201, "201", "Please enter an integer between 30 and 200."},
        {201, "12x", "Please enter an integer."},
        {201, "", "Please enter an integer."},
        {201, "99999999999", "Please enter an integer."},
        {202, "abcde", nullptr},
        {202, "abcdef", "Please enter no more than 5 characters."},
        {203, "-2.25", nullptr},
        {203, "1e3", nullptr},
        {203, "x1", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dlg, 201, "100");
        SetDlgItemText(dlg, 202, "ok");
        SetDlgItemText(dlg, 203, "2");
        // The edit's limit of 5 binds typing, not text set by the program, so all six letters of
        // "abcdef" get in and DDV_MaxChars has something to refuse.
        SetDlgItemText(dlg, c.id, c.text);
        VLClearMessageBoxes();
        BOOL ok = dlg.UpdateData(TRUE);
        EXPECT_EQ(ok, c.message == nullptr) << c.text;
        if (c.message) {
            ASSERT_EQ(VLMessageBoxes().size(), 1u) << c.text;
            EXPECT_EQ(VLMessageBoxes()[0].text, c.message);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.id)) << c.text;
        } else {
            EXPECT_TRUE(VLMessageBoxes().empty()) << c.text;
        }
    }
    // Left by the "1e3" row; the "x1" row after it fails to parse and leaves the member alone.
    EXPECT_EQ(dlg.m_scale, 1000.0);
}

TEST_F(DataExchangeTest, SavingReadsChecksRadiosAndSelections) {
    SetDlgItemText(dlg, 201, "31");
    CheckDlgButton(dlg, 204, BST_UNCHECKED);
    CheckRadioButton(dlg, 205, 207, 205);
    SendDlgItemMessage(dlg, 208, CB_SETCURSEL, 2, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_count, 31);
    EXPECT_EQ(dlg.m_keep, 0);
    EXPECT_EQ(dlg.m_choice, 0);
    EXPECT_EQ(dlg.m_pick, 2);
    // Id 0 is outside 205 to 207, so this clears the group and checks none, which saves as -1.
    CheckRadioButton(dlg, 205, 207, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_choice, -1);
}

TEST_F(DataExchangeTest, IntegerFormsKeepToTheirRanges) {
    struct Case {
        const char* text;
        int kind; // 0 UINT, 1 short, 2 BYTE
        bool ok;
        const char* message;
    } cases[] = {
        {"4294967295", 0, true, nullptr}, {"-1", 0, false, "Please enter a positive integer."},
        {"-32768", 1, true, nullptr},     {"32768", 1, false, "Please enter an integer."},
        {"255", 2, true, nullptr},        {"256", 2, false, "Please enter an integer between 0 and 255."},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dlg, 201, c.text);
        VLClearMessageBoxes();
        // DDX_Text is called directly, with no UpdateData around it, so the CUserException of a
        // refused text reaches the catch below.
        CDataExchange dx(&dlg, TRUE);
        bool ok = true;
        try {
            UINT u = 0;
            short s = 0;
            BYTE b = 0;
            if (c.kind == 0) DDX_Text(&dx, 201, u);
            if (c.kind == 1) DDX_Text(&dx, 201, s);
            if (c.kind == 2) DDX_Text(&dx, 201, b);
            // Widening to long long keeps 4294967295 positive, and turning it back into text shows
            // that nothing was cut off.
            EXPECT_EQ(std::to_string(c.kind == 0   ? (long long)u
                                     : c.kind == 1 ? (long long)s
                                                   : (long long)b),
                      c.text);
        } catch (CUserException&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.message) {
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text, c.message);
        }
    }
}

// The answer to the message box mends the text and presses OK again: the first OK keeps the dialog open.
int MendAndRetry(const char*, const char*, UINT, void* dlg) {
    HWND h = static_cast<CWnd*>(dlg)->m_hWnd;
    SetDlgItemText(h, 201, "50");
    // Posted, not sent, so the second OK is handled after this answer has returned and the first
    // save has given up.
    PostMessage(h, WM_COMMAND, IDOK, 0);
    return IDOK;
}

void TypeTwentyAndPressEnter(HWND dlg, void*) {
    SetFocus(GetDlgItem(dlg, 201));
    // Selecting the whole text makes the typed "20" replace the loaded 40 instead of adding to it.
    SendDlgItemMessage(dlg, 201, EM_SETSEL, 0, -1);
    VLTypeTextForTest(dlg, "20");
    VLPressKeyForTest(dlg, VK_RETURN);
}

TEST_F(DataExchangeTest, OkWithAnInvalidValueKeepsTheDialogUntilItIsMended) {
    dlg.DestroyWindow();
    CExchangeDlg modal;
    modal.m_count = 40;
    VLSetModalScript(111, &TypeTwentyAndPressEnter);
    VLSetMessageBoxAnswerer(&MendAndRetry, &modal);
    EXPECT_EQ(modal.DoModal(), IDOK);
    ASSERT_EQ(VLMessageBoxes().size(), 1u) << VLMessageBoxes()[1].text;
    EXPECT_EQ(VLMessageBoxes()[0].text, "Please enter an integer between 30 and 200.");
    EXPECT_EQ(modal.m_count, 50);
}

} // namespace
