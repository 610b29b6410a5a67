/*
 * Runs the modal date dialog from a script: VLSetModalScript ties a callback to dialog 26062, and
 * DoDateNavigatorDlg then returns once the callback has pressed OK or Cancel. Inside the dialog
 * the callbacks check that the edit, the navigator and the spin button follow one another. Outside
 * it the test checks the return value and whether the caller's date changed.
 */
#include "ControlsTestEnv.h"
#include "VLDateNavigatorDlg.h"

#include <cstdlib>

#include "gdi/GdiTestHooks.h"
#include "ui/ControlTestHooks.h"

namespace {

class QuickDate : public ControlsTestEnv {};

std::string Short(const VLDate& d) {
    CString s;
    d.DateToShortString(s, FALSE);
    return LPCSTR(s);
}

// Asks the default window procedure directly, going past the edit's own answer to WM_GETTEXT, to
// get the text a user sees.
std::string Shown(HWND edit) {
    char buf[64] = "";
    ::DefWindowProc(edit, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}

void ClickDay(VLDateNavigatorCtrl& nav, int day) {
    for (int i = 0; i < 42; ++i) {
        CString t;
        nav.m_days.m_buttons.GetButtonText(i, t);
        // A cell without a number reads as 0 and is passed over, as no day is 0.
        if (std::atoi(t) != day) continue;
        CRect r = nav.m_days.m_buttons.GetAt(i)->m_rect;
        POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = pt;
        ::ClientToScreen(nav.m_days.m_hWnd, &screen);
        // The cursor is moved in screen coordinates while the click below takes client
        // coordinates; both name the same point, so code that asks for the cursor position agrees
        // with the click.
        VLSetCursorPosForTest(screen.x, screen.y);
        VLClickForTest(nav.m_days.m_hWnd, pt.x, pt.y);
        VLPumpMessages();
        return;
    }
    ADD_FAILURE() << "no day " << day;
}

// Gives the position relative to the parent, but right and bottom hold the width and height, not
// the far edges.
RECT InDialog(HWND h) {
    RECT rc;
    ::GetWindowRect(h, &rc);
    POINT tl{rc.left, rc.top};
    ::ScreenToClient(::GetParent(h), &tl);
    return RECT{tl.x, tl.y, rc.right - rc.left, rc.bottom - rc.top};
}

// Tries the dialog as a person would, then presses OK.
void UseAndAccept(HWND hDlg, void* context) {
    auto* png = static_cast<std::string*>(context);
    auto* dlg = dynamic_cast<VLDateNavigatorDlg*>(CWnd::FromHandlePermanent(hDlg));
    ASSERT_NE(dlg, nullptr);
    for (int id : {658, 1018, IDOK, IDCANCEL})
        EXPECT_NE(::GetDlgItem(hDlg, id), nullptr) << id;
    HWND navWnd = ::GetDlgItem(hDlg, 430);
    ASSERT_EQ(navWnd, dlg->m_navigator.m_hWnd) << "the navigator takes the place holder's id";
    const RECT place = InDialog(navWnd);
    EXPECT_EQ(place.left, 5);
    EXPECT_EQ(place.top, 36);
    EXPECT_EQ(place.right, 149);
    EXPECT_EQ(place.bottom, 141);

    HWND edit = ::GetDlgItem(hDlg, 658);
    EXPECT_EQ(Shown(edit), Short(VLDate(15, 3, 1996)));
    ClickDay(dlg->m_navigator, 20);
    EXPECT_EQ(Shown(edit), Short(VLDate(20, 3, 1996)));

    ::SendMessage(edit, EM_SETSEL, 0, -1);
    // All the text has just been selected, so the typing replaces the old date instead of adding
    // to it.
    VLTypeTextForTest(edit, Short(VLDate(2, 4, 1996)).c_str());
    VLPumpMessages();
    EXPECT_EQ(dlg->m_navigator.GetDate().JulianDate(), VLDate(2, 4, 1996).JulianDate());
    CString title;
    dlg->m_navigator.m_title.GetWindowText(title);
    EXPECT_EQ(title, "Apr 1996");

    HWND spin = ::GetDlgItem(hDlg, 1018);
    RECT r;
    ::GetClientRect(spin, &r);
    // A height of 3 hits the upper arrow. One press and release moves the date on by a day, from 2
    // to 3 April.
    VLMouseButtonForTest(spin, r.right / 2, 3, true);
    VLPumpMessages();
    VLMouseButtonForTest(spin, r.right / 2, 3, false);
    VLPumpMessages();
    EXPECT_EQ(Shown(edit), Short(VLDate(3, 4, 1996)));
    EXPECT_EQ(dlg->m_navigator.GetDate().JulianDate(), VLDate(3, 4, 1996).JulianDate());

    EXPECT_TRUE(SaveWindowPng(hDlg, *png, "quickdate.png"));
    // Must stay the last step, as it ends the dialog whose windows are used above.
    VLClickButtonForTest(::GetDlgItem(hDlg, IDOK));
}

void PickAndCancel(HWND hDlg, void*) {
    auto* dlg = dynamic_cast<VLDateNavigatorDlg*>(CWnd::FromHandlePermanent(hDlg));
    ASSERT_NE(dlg, nullptr);
    // Moves the dialog away from 15 March first, so that Cancel has a change to discard.
    ClickDay(dlg->m_navigator, 9);
    EXPECT_EQ(Shown(::GetDlgItem(hDlg, 658)), Short(VLDate(9, 3, 1996)));
    VLClickButtonForTest(::GetDlgItem(hDlg, IDCANCEL));
}

} // namespace

TEST_F(QuickDate, OkReturnsTheChosenDateAndCancelLeavesTheDate) {
    VLSetDeterministicFont(FALSE); // real glyphs in the picture
    std::string png = Scratch("quickdate.png");
    // The callback gets the address of png, so the string has to live until the dialog has closed.
    VLSetModalScript(26062, &UseAndAccept, &png);
    VLDate date(15, 3, 1996);
    EXPECT_EQ(DoDateNavigatorDlg(date), 1);
    // The spin step made the last change, so its 3 April comes back, not the typed or clicked
    // date.
    EXPECT_EQ(date.JulianDate(), VLDate(3, 4, 1996).JulianDate());

    VLSetModalScript(26062, &PickAndCancel);
    VLDate other(15, 3, 1996);
    EXPECT_EQ(DoDateNavigatorDlg(other), 0);
    EXPECT_EQ(other.JulianDate(), VLDate(15, 3, 1996).JulianDate());
}
