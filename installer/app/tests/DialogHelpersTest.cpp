// Placing windows at fractions of a reference, and the helpers on dialog items.

#include "velsetup/DialogHelpers.h"

#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ListControls.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class DialogHelpers : public PlatformTestEnv {};

// The layer's controls keep no font; this item records what it is sent.
class CFontRecorder : public CWnd {
public:
    // The font handle and redraw flag of each WM_SETFONT, in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> fonts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETFONT) fonts.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The fractions 1/2 and 3/4 of 1024x768 put the centre at (512, 576). A 300x100 window then starts
// at 512 - 150 = 362 and 576 - 50 = 526. At height 400 the top would be 376 and the bottom 776, so
// it moves up to 368; at width 1200 the left would be -88 and becomes 0. The reference's own
// position, 40,20, is not added.
TEST_F(DialogHelpers, AWindowIsCentredOnTheFractionAndKeptOnTheReference) {
    CWnd screen;
    ASSERT_TRUE(screen.CreateEx(0, nullptr, "reference", WS_POPUP, 40, 20, 1024, 768, nullptr, nullptr));
    const struct {
        int cx, cy;
        CPoint at;
    } cases[] = {{300, 100, {362, 526}}, {300, 400, {362, 368}}, {1200, 100, {0, 526}}};
    for (const auto& c : cases) {
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "placed", WS_POPUP, 5, 5, c.cx, c.cy, nullptr, nullptr));
        PlaceWindow(&w, 1, 2, 3, 4, &screen);
        CRect rc;
        w.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(c.at, CSize(c.cx, c.cy))) << c.cx << "x" << c.cy;
        w.DestroyWindow();
    }
    screen.DestroyWindow();
}

TEST_F(DialogHelpers, ItemsAreFoundFormattedEnabledAndRead) {
    CWnd dlg;
    ASSERT_TRUE(dlg.CreateEx(0, nullptr, "dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    // For a child window the menu argument of CreateWindowEx carries the control id.
    auto child = [&](const char* cls, int id, DWORD style = 0) {
        return ::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 60, dlg.m_hWnd,
                                reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    };
    HWND text = child("Static", 10);
    HWND list = child("ListBox", 11);
    ASSERT_TRUE(text && list);

    EXPECT_EQ(GetDlgItemWnd(&dlg, 10)->m_hWnd, text);
    EXPECT_EQ(GetDlgItemWnd(&dlg, 99), nullptr);
    EXPECT_TRUE(EnableDlgItem(&dlg, 10, FALSE));
    EXPECT_FALSE(::IsWindowEnabled(text));
    EXPECT_FALSE(EnableDlgItem(&dlg, 99, TRUE));

    SetDlgItemFormat(&dlg, 10, "Please insert diskette %d in drive %s:", 3, "A");
    CString out;
    GetDlgItemString(&dlg, 10, out);
    EXPECT_EQ(out, "Please insert diskette 3 in drive A:");
    // The helper keeps at most 511 characters, so 600 are cut rather than refused.
    SetDlgItemFormat(&dlg, 10, "%s", std::string(600, 'x').c_str());
    GetDlgItemString(&dlg, 10, out);
    EXPECT_EQ(out.GetLength(), 511);

    // out still holds the long text from above, so this shows that a list without a selection
    // empties the string.
    GetListSelectionText(&dlg, 11, out);
    EXPECT_EQ(out, "");
    for (const char* s : {"one", "two"})
        ::SendMessage(list, LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
    ::SendMessage(list, LB_SETCURSEL, 1, 0);
    GetListSelectionText(&dlg, 11, out);
    EXPECT_EQ(out, "two");

    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "Arial"));
    CFontRecorder item;
    ASSERT_TRUE(
        item.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, dlg.m_hWnd, reinterpret_cast<HMENU>(12)));
    // A null font is not ignored: the item is sent the stock system font instead, again with
    // redraw on.
    SetDlgItemFont(&dlg, 12, &font);
    SetDlgItemFont(&dlg, 12, nullptr);
    EXPECT_EQ(item.fonts, (std::vector<std::pair<WPARAM, LPARAM>>{
                              {WPARAM(reinterpret_cast<uintptr_t>(font.GetSafeHandle())), TRUE},
                              {WPARAM(reinterpret_cast<uintptr_t>(::GetStockObject(SYSTEM_FONT))), TRUE}}));
    // Destroys the child windows too, while item, the object behind one of them, still exists.
    dlg.DestroyWindow();
}

} // namespace
