/*
 * Runs dialogs from numbered templates, through CDialog and through raw dialog procedures, and
 * checks their layout, results and teardown. A modal call blocks its test, so a script is
 * registered for the template id beforehand; it runs while the dialog is up and posts the message
 * that ends it. Dialog code and scripts append to g_log, which SetUp empties, and the tests
 * compare its order once the modal call has returned. Modeless dialogs are created and inspected
 * directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK CtlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(h, msg, wp, lp);
}

// Two ways out: command 289 ends the dialog with its own id as the result, while cancelling is
// logged and then left to CDialog.
class CChoiceDlg : public CDialog {
public:
    CChoiceDlg(CWnd* parent = nullptr) : CDialog(1475, parent) {}
    BOOL OnInitDialog() override {
        g_log.push_back("init");
        return CDialog::OnInitDialog();
    }
    void OnIgnore() { EndDialog(289); }
    void OnCancel() override {
        g_log.push_back("cancel");
        CDialog::OnCancel();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChoiceDlg, CDialog)
ON_COMMAND(289, OnIgnore)
END_MESSAGE_MAP()

void ClickIgnore(HWND dlg, void* owner) {
    // Runs while the modal dialog is up, so it catches the owner's state at that moment. A null
    // owner is logged as "owner disabled" too.
    g_log.push_back(owner && IsWindowEnabled(static_cast<CWnd*>(owner)->m_hWnd) ? "owner enabled"
                                                                                : "owner disabled");
    // A high word of 0 is BN_CLICKED, so this looks like a real button press. Being posted, it
    // waits for the modal loop, which routes it through the message map to OnIgnore.
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(289, 0), LPARAM(GetDlgItem(dlg, 289)));
}

void PressEscape(HWND dlg, void*) {
    PostMessage(dlg, WM_KEYDOWN, VK_ESCAPE, 0);
}

UINT g_unansweredId = 0;
std::string g_unansweredCaption;
void NoteUnanswered(UINT id, const char* caption) {
    g_unansweredId = id;
    g_unansweredCaption = caption;
}

class DialogTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        // Registered before a test creates template 100, whose controls are of this class; a
        // template naming an unknown class fails to create.
        WNDCLASS wc{};
        wc.lpfnWndProc = &CtlProc;
        wc.lpszClassName = "VLTestCtl";
        RegisterClass(&wc);
    }
};

// The result is not a usual RECT: right and bottom hold width and height. The corner is converted
// from screen to dialog client coordinates; the size needs no conversion.
RECT ChildRect(HWND dlg, int id) {
    RECT rc;
    GetWindowRect(GetDlgItem(dlg, id), &rc);
    POINT tl{rc.left, rc.top};
    ScreenToClient(dlg, &tl);
    return RECT{tl.x, tl.y, rc.right - rc.left, rc.bottom - rc.top};
}

TEST_F(DialogTest, TemplateCoordinatesMapEachOnItsOwnWithTheFixedBaseUnits) {
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100));
    struct Case {
        int id;
        RECT pixels; // x, y, width, height
        const char* text;
    } cases[] = {
        {1001, {21, 7, 114, 20}, "First"}, {1002, {2, 2, 5, 5}, "Second"}, {1003, {11, 34, 75, 23}, "Third"}};
    for (const Case& c : cases) {
        HWND item = GetDlgItem(dlg.m_hWnd, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        RECT r = ChildRect(dlg.m_hWnd, c.id);
        EXPECT_EQ(r.left, c.pixels.left) << c.id;
        EXPECT_EQ(r.top, c.pixels.top) << c.id;
        EXPECT_EQ(r.right, c.pixels.right) << c.id;
        EXPECT_EQ(r.bottom, c.pixels.bottom) << c.id;
        char cls[32], text[32];
        GetClassName(item, cls, sizeof cls);
        GetWindowText(item, text, sizeof text);
        EXPECT_STREQ(cls, "VLTestCtl");
        EXPECT_STREQ(text, c.text);
    }
    RECT client;
    GetClientRect(dlg.m_hWnd, &client);
    EXPECT_EQ(client.right, 180);
    EXPECT_EQ(client.bottom, 65);
    // A dialog unit is a quarter of the base width and an eighth of the base height. With base
    // units of 6 by 13 pixels, 14 * 6 / 4 = 21 and 16 * 13 / 8 = 26.
    RECT dlu{14, 4, 90, 16};
    ASSERT_TRUE(MapDialogRect(dlg.m_hWnd, &dlu));
    EXPECT_EQ(dlu.left, 21);
    EXPECT_EQ(dlu.bottom, 26);
    // The first tab stop has the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg.m_hWnd, 1001));
}

TEST_F(DialogTest, AScriptedAnswerEndsTheModalWithItsCodeAndTheOwnerComesBack) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    VLSetModalScript(1475, &ClickIgnore, &owner);
    CChoiceDlg dlg(&owner);
    EXPECT_EQ(dlg.DoModal(), 289);
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "owner disabled"}));
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, EscapeIsCancel) {
    VLSetModalScript(1475, &PressEscape);
    CChoiceDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_log, (std::vector<std::string>{"init", "cancel"}));
}

TEST_F(DialogTest, AnUnansweredModalIsReportedWithinTwoSecondsNamingItsTemplate) {
    VLSetUnansweredModalHandler(&NoteUnanswered);
    auto start = std::chrono::steady_clock::now();
    CChoiceDlg dlg;
    // No script is set in this test, so nothing answers the dialog: the handler gets its id and
    // caption, and DoModal gives -1 instead of waiting on.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(g_unansweredId, 1475u);
    EXPECT_EQ(g_unansweredCaption, "Abort, retry or ignore");
}

TEST_F(DialogTest, MissingTemplatesAndUnknownClassesGiveMinusOne) {
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
    CDialog unknown(101);
    EXPECT_EQ(unknown.DoModal(), -1);
    EXPECT_EQ(unknown.m_hWnd, nullptr);
    // A failed creation must leave no half-built dialog or control behind.
    EXPECT_EQ(VLWindowCount(), 0);
}

INT_PTR CALLBACK RawDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        g_log.push_back("initdialog " + std::to_string(lp));
        return TRUE;
    }
    // The result 686 differs from the button's id 288, so the test can tell that DialogBoxParam
    // returns the EndDialog code and not the command.
    if (msg == WM_COMMAND && LOWORD(wp) == 288) {
        EndDialog(h, 686);
        return TRUE;
    }
    return FALSE;
}

void ClickRetry(HWND dlg, void*) {
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(288, 0), 0);
}

TEST_F(DialogTest, ARawDialogProcedureGetsInitDialogAndItsEndDialogCode) {
    VLSetModalScript(1475, &ClickRetry);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(1475), nullptr, &RawDlgProc, 77), 686);
    EXPECT_EQ(g_log, (std::vector<std::string>{"initdialog 77"}));
}

TEST_F(DialogTest, DialogItemIntegers) {
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), nullptr, nullptr, 0);
    ASSERT_NE(dlg, nullptr);
    // The rows sit on the limits: 4294967295 fits an unsigned value and 4294967296 does not, and
    // 2147483648 is one too many for a signed one. Failures give 0, so ok is what tells them from
    // a real zero.
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {{"42", TRUE, TRUE, 42},
                 {" -7 ", TRUE, TRUE, UINT(-7)},
                 {"-7", FALSE, FALSE, 0},
                 {"12x", TRUE, FALSE, 0},
                 {"", TRUE, FALSE, 0},
                 {"4294967295", FALSE, TRUE, 0xFFFFFFFF},
                 {"4294967296", FALSE, FALSE, 0},
                 {"2147483648", TRUE, FALSE, 0}};
    for (const Case& c : cases) {
        SetDlgItemText(dlg, 1001, c.text);
        // 2 is neither TRUE nor FALSE, so a call that never writes ok fails the check.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, 1001, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_TRUE(DestroyWindow(dlg));
}

} // namespace

namespace {

// The predefined classes behind template atoms 0x80-0x82 are created with their ids, classes and styles.
TEST_F(DialogTest, TemplateControlsOfThePredefinedClasses) {
    CDialog dlg(102);
    ASSERT_TRUE(dlg.Create(102));
    struct Case {
        int id;
        const char* cls;
        const char* text;
        DWORD kind; // the class's own style bits
        RECT pixels;
    } cases[] = {
        {658, "Edit", "", 0x80, {21, 7, 114, 20}},      {430, "Static", "&Name", 0x0, {5, 36, 149, 13}},
        {431, "Button", "&Keep", 0x3, {5, 52, 90, 16}}, {1, "Button", "OK", 0x1, {5, 72, 72, 23}},
        {2, "Button", "Cancel", 0x0, {81, 72, 72, 23}},
    };
    int count = 0;
    // Counting the children catches extra controls, which the lookups by id below would not
    // notice.
    for (HWND c = GetWindow(dlg.m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++count;
    EXPECT_EQ(count, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND h = GetDlgItem(dlg.m_hWnd, c.id);
        ASSERT_NE(h, nullptr);
        char buf[32];
        GetClassName(h, buf, sizeof buf);
        EXPECT_STREQ(buf, c.cls);
        GetWindowText(h, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text);
        // The low 16 bits belong to the control's class; the mask drops the general WS_ bits above
        // them, such as WS_CHILD and WS_VISIBLE.
        EXPECT_EQ(DWORD(GetWindowLong(h, GWL_STYLE)) & 0xFFFF, c.kind);
        RECT r = ChildRect(dlg.m_hWnd, c.id);
        EXPECT_EQ(r.left, c.pixels.left);
        EXPECT_EQ(r.top, c.pixels.top);
        EXPECT_EQ(r.right, c.pixels.right);
        EXPECT_EQ(r.bottom, c.pixels.bottom);
    }
    dlg.DestroyWindow();
}

} // namespace
