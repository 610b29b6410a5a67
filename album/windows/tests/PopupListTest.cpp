// The drop-down list: sized to its lines (at most twelve show), placed below or above its anchor and kept on
// the screen, its notifications handed to the owner, and gone with a cancel when it loses activation.

#include "windows/SPopupListWnd.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/ActivationMessages.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The window that opens the list: it keeps every WM_COMMAND it is sent.
class OwnerWnd : public CWnd {
public:
    // Each pair is wParam, with the list's id in the low word and the notification in the high
    // word, and lParam, the list's handle.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // Closes the list while it takes the selection, as an owner does.
    SPopupListWnd* closeOnSelection = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({wParam, lParam});
        // The entry is stored first, so it outlives the close. The window is destroyed while its
        // own notification is still being handled; a cancel does not trigger this.
        if (closeOnSelection && HIWORD(wParam) == LBN_SELCHANGE) closeOnSelection->DestroyWindow();
        return TRUE;
    }
};

class PopupListTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                     nullptr, nullptr));
    }
    void TearDown() override {
        // The list goes before its owner. Some tests have closed it by now, so this call also runs
        // with no window behind m_list.
        m_list.DestroyWindow();
        m_owner.DestroyWindow();
        VLResetWindowsForTests();
    }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            CString text;
            // From five items on, the line at index 4 is the longest and decides the width. The
            // data value 1000 + i differs from the index, so the two cannot be mistaken for each
            // other.
            text.Format(i == 4 ? "Item number %d, the long one" : "Item %d", i);
            m_list.AddItem(text, DWORD_PTR(1000 + i));
        }
    }
    CRect Placed() {
        RECT r{};
        ::GetWindowRect(m_list.m_hWnd, &r);
        return CRect(r);
    }
    // What the list's lines need across, measured as a reader of the list would.
    int TextWidth(int n) {
        CListBox& box = m_list.GetList();
        HDC dc = ::GetDC(box.m_hWnd);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(box.SendMessage(WM_GETFONT));
        // A fresh device context does not carry the list's font, so it is selected before
        // measuring. When the list reports none, the context's own font is used and there is
        // nothing to put back.
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        int widest = 0;
        for (int i = 0; i < n; ++i) {
            CString t;
            box.GetText(i, t);
            SIZE s{};
            ::GetTextExtentPoint(dc, t, t.GetLength(), &s);
            widest = std::max<int>(widest, s.cx);
        }
        SIZE aa{};
        ::GetTextExtentPoint(dc, "aa", 2, &aa);
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(box.m_hWnd, dc);
        // The width of "aa" is the margin beside the widest line. With no items the result is that
        // margin alone.
        return widest + aa.cx;
    }

    OwnerWnd m_owner;
    SPopupListWnd m_list;
};

TEST_F(PopupListTest, MakesATopMostPopUpWithANotifyingList) {
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    EXPECT_TRUE(m_list.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(m_list.GetStyle() & (WS_POPUP | WS_VISIBLE), DWORD(WS_POPUP | WS_VISIBLE));
    // A pop-up has an owner rather than a parent, so the link is read with GW_OWNER.
    EXPECT_EQ(::GetWindow(m_list.m_hWnd, GW_OWNER), m_owner.m_hWnd);
    EXPECT_EQ(m_list.GetList().GetDlgCtrlID(), 17);
    EXPECT_TRUE(m_list.GetList().GetStyle() & LBS_NOTIFY);
    EXPECT_TRUE(m_list.GetList().GetStyle() & WS_VSCROLL);
    m_list.AddItem("Trips", 7);
    EXPECT_EQ(m_list.GetList().GetItemData(0), DWORD_PTR(7));
}

TEST_F(PopupListTest, SizesToItsLinesAndShowsAtMostTwelve) {
    const int border = GetSystemMetrics(SM_CYBORDER);
    struct Case {
        int items;
        int visible;
        bool scrollBar;
    };
    // Twelve and thirteen items stand on either side of the limit: both show twelve lines, but
    // only thirteen bring the scroll bar.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {12, 12, false}, {13, 12, true}, {30, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items");
        // Each case gets a new window, which works because the end of the loop body destroys the
        // last one.
        ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
        Fill(c.items);
        m_list.PlaceAt(50, 40, 70, 60);
        const int itemHeight = m_list.GetList().GetItemHeight(0);
        ASSERT_GT(itemHeight, 0);
        const CRect r = Placed();
        // The height adds a border line at the top and the bottom. For 30 items it is twelve item
        // heights plus 2 * border, while the width below has no border term.
        EXPECT_EQ(r.Height(), itemHeight * c.visible + 2 * border);
        EXPECT_EQ(r.Width(), TextWidth(c.items) + (c.scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0));
        EXPECT_EQ(r.TopLeft(), CPoint(50, 60)) << "below the anchor";
        RECT inner{};
        ::GetWindowRect(m_list.GetList().m_hWnd, &inner);
        EXPECT_EQ(CRect(inner), r) << "the list fills the pop-up";
        m_list.DestroyWindow();
    }
    // Pins the metric used above, so lists of 13 and 30 items are 16 pixels wider than their text
    // needs.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
}

TEST_F(PopupListTest, StaysOnTheScreen) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    Fill(5);
    // A first placement only to learn the size. It depends on the items and not on the anchor,
    // which the loop confirms for each case.
    m_list.PlaceAt(0, 0, 1, 1);
    const CSize size = Placed().Size();
    struct Case {
        CRect anchor;
        CPoint at;
    };
    // Each case has the anchor and the expected top left corner. In the last one the list would
    // end at sh + 1, one pixel too low, so it goes above the anchor; there 5 - size.cy is negative
    // for a list taller than five pixels, and the top stops at 0.
    const Case cases[] = {
        {{100, sh - 40, 120, sh - 20}, {100, sh - 40 - size.cy}}, // no room below: above the anchor
        {{sw - 5, 100, sw, 120}, {sw - size.cx, 120}},              // shifted left onto the screen
        {{-30, 100, -10, 120}, {0, 120}},                           // a negative left moves right to 0
        {{100, 5, 120, sh - size.cy + 1}, {100, 5 - size.cy < 0 ? 0 : 5 - size.cy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.left << ", " << c.anchor.top);
        m_list.PlaceAt(c.anchor.left, c.anchor.top, c.anchor.right, c.anchor.bottom);
        EXPECT_EQ(Placed().TopLeft(), c.at);
        EXPECT_EQ(Placed().Size(), size);
    }
}

TEST_F(PopupListTest, HandsItsNotificationsToTheOwner) {
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    Fill(3);
    m_list.PlaceAt(10, 10, 30, 30);
    const int h = m_list.GetList().GetItemHeight(0);
    // The middle of the second line, so the selected index is 1.
    VLClickForTest(m_list.GetList().m_hWnd, 5, h + h / 2);
    VLPumpMessages();
    ASSERT_FALSE(m_owner.commands.empty());
    EXPECT_EQ(m_owner.commands.back().first, MAKEWPARAM(17, LBN_SELCHANGE));
    EXPECT_EQ(m_owner.commands.back().second, LPARAM(reinterpret_cast<intptr_t>(m_list.GetList().m_hWnd)));
    EXPECT_EQ(m_list.GetList().GetCurSel(), 1);
}

TEST_F(PopupListTest, LosingActivationCancelsAndCloses) {
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    Fill(2);
    // Kept now because the window is gone when the notification is checked.
    const HWND list = m_list.GetList().m_hWnd;
    m_list.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_TRUE(m_owner.commands.empty()) << "becoming active cancels nothing";
    // The cancel must reach the owner before the list is destroyed, and exactly once: closing must
    // not send a second one.
    m_list.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(reinterpret_cast<intptr_t>(m_owner.m_hWnd)));
    ASSERT_EQ(m_owner.commands.size(), 1u);
    EXPECT_EQ(m_owner.commands[0].first, MAKEWPARAM(17, LBN_SELCANCEL));
    EXPECT_EQ(m_owner.commands[0].second, LPARAM(reinterpret_cast<intptr_t>(list)));
    EXPECT_EQ(m_list.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(list));

    // A new list after a close is a new window.
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    EXPECT_TRUE(::IsWindow(m_list.GetList().m_hWnd));
}

TEST_F(PopupListTest, AnOwnerThatClosesTheListOnASelectionSurvivesTheClick) {
    ASSERT_TRUE(m_list.Create(nullptr, &m_owner, 17));
    Fill(3);
    m_list.PlaceAt(10, 10, 30, 30);
    m_owner.closeOnSelection = &m_list;
    const int h = m_list.GetList().GetItemHeight(0);
    VLClickForTest(m_list.GetList().m_hWnd, 5, 2 * h + h / 2);
    VLPumpMessages();
    const auto& c = m_owner.commands;
    // Searches the whole log instead of its last entry, since closing the list may add
    // notifications after the selection.
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](auto& w) { return w.first == MAKEWPARAM(17, LBN_SELCHANGE); }));
    EXPECT_EQ(m_list.m_hWnd, nullptr);
}

} // namespace
