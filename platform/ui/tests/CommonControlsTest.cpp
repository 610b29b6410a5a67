/*
 * Tests progress bars, scroll bars, tab controls and image lists through their wrapper classes.
 * The host window's ParentProc writes scroll messages and tab notifications into g_log, and g_veto
 * supplies its answer when a tab control asks whether it may switch. The scroll bar and tab tests
 * act by clicks, keys or direct calls and then compare log and state; the progress bar and image
 * lists are checked by return values and pixels. SetUp resets both globals before the host is
 * created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CImageList.h"
#include "ui/CProgressCtrl.h"
#include "ui/CScrollBar.h"
#include "ui/CTabCtrl.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;
// Nonzero keeps the current tab: ParentProc returns this for TCN_SELCHANGING.
LRESULT g_veto = 0;

std::string ScrollName(UINT code) {
    // Indexed by the SB_ code, so the order is fixed by those values, from SB_LINEUP at 0 to
    // SB_ENDSCROLL at 8.
    static const char* const names[] = {"LINEUP",     "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                        "THUMBTRACK", "TOP",      "BOTTOM", "ENDSCROLL"};
    return code < 9 ? names[code] : std::to_string(code);
}

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
        std::string s = ScrollName(LOWORD(wp));
        // The high word holds a position for these two codes alone.
        if (LOWORD(wp) == SB_THUMBTRACK || LOWORD(wp) == SB_THUMBPOSITION)
            s += " " + std::to_string(HIWORD(wp));
        // The scroll bar test creates its bar with id 40; a message from another control gets a
        // question mark and fails the comparison.
        g_log.push_back(s + (GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == 40 ? "" : " ?"));
        return 0;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        // This arrives before the switch, so TCM_GETCURSEL still gives the old tab; at
        // TCN_SELCHANGE it gives the new one.
        if (nm->code == TCN_SELCHANGING) {
            g_log.push_back("TCN_SELCHANGING " +
                            std::to_string(SendMessage(nm->hwndFrom, TCM_GETCURSEL, 0, 0)));
            return g_veto;
        }
        if (nm->code == TCN_SELCHANGE)
            g_log.push_back("TCN_SELCHANGE " +
                            std::to_string(SendMessage(nm->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class CommonControlsTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        g_veto = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLCommonParent";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLCommonParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    CWnd host;
};

TEST_F(CommonControlsTest, ProgressKeepsItsPositionInRangeAndStartsOverPastTheEnd) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &host, 41));
    int lo, hi;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // The steps build on each other. SetPos, OffsetPos and StepIt return the position before the
    // call, SetStep the former step. From 100 a step of 10 starts over and lands on 10 instead of
    // stopping at the end; after SetStep(35) the next goes from 10 to 45.
    struct Step {
        const char* what;
        std::function<int()> act;
        int returned, pos;
    } steps[] = {
        {"set", [&] { return bar.SetPos(40); }, 0, 40},
        {"offset", [&] { return bar.OffsetPos(-15); }, 40, 25},
        {"above", [&] { return bar.SetPos(500); }, 25, 100},
        {"step over the end", [&] { return bar.StepIt(); }, 100, 10},
        {"new step", [&] { return bar.SetStep(35); }, 10, 10},
        {"step", [&] { return bar.StepIt(); }, 10, 45},
        {"range cuts",
         [&] {
             // The position 45 lies below the new range and is raised to 50.
             bar.SetRange32(50, 60);
             return bar.GetPos();
         },
         50, 50},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.act(), s.returned) << s.what;
        EXPECT_EQ(bar.GetPos(), s.pos) << s.what;
    }
    bar.SetRange(0, 10);
    bar.SetPos(6);
    EXPECT_TRUE(SaveControlPng(bar.m_hWnd, Scratch("progress.png"), "progress.png"));
    // Six tenths of the 198 inner pixels are the highlight colour; the rest is the face.
    HDC dc = GetDC(bar.m_hWnd);
    // 0.6 of 198 is about 119, so x 1 lies in the filled part and x 140 past it.
    EXPECT_EQ(GetPixel(dc, 1, 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 140, 10), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar.m_hWnd, dc);
}

// The bar tells its parent what the user does; its own position moves only when the parent sets it.
TEST_F(CommonControlsTest, ScrollBarClicksDragsAndKeys) {
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 116), &host, 40));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 21, 90, 0};
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), 80); // the last page starts at 100 - 21 + 1
    EXPECT_EQ(bar.GetScrollLimit(), 80);
    bar.SetScrollPos(0);
    // The position stays 0 throughout, so the layout does too: arrows in the 16 pixels at either
    // end, the thumb from 16 to 32. Clicks at 110, 4 and 90 hit the down arrow, the up arrow and
    // the track under the thumb. The drag covers 34 pixels, and 34 * 80 / 67 gives 40.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> log;
    } cases[] = {
        {"down arrow", [&] { VLClickForTest(bar.m_hWnd, 8, 110); }, {"LINEDOWN", "ENDSCROLL"}},
        {"up arrow", [&] { VLClickForTest(bar.m_hWnd, 8, 4); }, {"LINEUP", "ENDSCROLL"}},
        {"track below the thumb", [&] { VLClickForTest(bar.m_hWnd, 8, 90); }, {"PAGEDOWN", "ENDSCROLL"}},
        // The track is 84 pixels and the thumb 17, so 67 pixels carry the 80 positions.
        {"thumb drag",
         [&] { VLPressMoveReleaseForTest(bar.m_hWnd, 8, 20, 8, 54); },
         {"THUMBTRACK 40", "THUMBPOSITION 40", "ENDSCROLL"}},
        {"keys",
         [&] {
             for (int vk : {VK_DOWN, VK_NEXT, VK_HOME, VK_END}) {
                 SendMessage(bar.m_hWnd, WM_KEYDOWN, WPARAM(vk), 0);
                 // Releasing the key is what sends ENDSCROLL.
                 SendMessage(bar.m_hWnd, WM_KEYUP, WPARAM(vk), 0);
             }
         },
         {"LINEDOWN", "ENDSCROLL", "PAGEDOWN", "ENDSCROLL", "TOP", "ENDSCROLL", "BOTTOM", "ENDSCROLL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        c.act();
        VLPumpMessages();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(bar.GetScrollPos(), 0);
    }
    // Holding an arrow repeats on the manual clock.
    g_log.clear();
    VLMouseButtonForTest(bar.m_hWnd, 8, 110, true);
    VLPumpMessages();
    PumpTimers(700);
    VLMouseButtonForTest(bar.m_hWnd, 8, 110, false);
    VLPumpMessages();
    // The first LINEDOWN comes from the press, the other three from repeats within the 700;
    // ENDSCROLL waits for the release.
    EXPECT_EQ(g_log, (std::vector<std::string>{"LINEDOWN", "LINEDOWN", "LINEDOWN", "LINEDOWN", "ENDSCROLL"}));
    bar.SetScrollPos(40);
    EXPECT_TRUE(SaveControlPng(bar.m_hWnd, Scratch("scrollbar.png"), "scrollbar.png"));
}

TEST_F(CommonControlsTest, TabPicksAskThenTellAndCodeTellsNothing) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(10, 10, 310, 110), &host, 31009));
    for (const char* t : {"Layout", "Calendar", "Page"})
        tabs.InsertItem(tabs.GetItemCount(), t);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    RECT r2;
    ASSERT_TRUE(tabs.GetItemRect(2, &r2));
    // Taken from the tab's own rectangle, so the click does not depend on how wide the text is.
    POINT mid{(r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2};
    // The order matters: the veto leaves tab 0, the second case moves to 2, and the third then
    // clicks the selected tab, for which nothing is sent.
    struct Case {
        const char* name;
        LRESULT veto;
        std::vector<std::string> log;
        int after;
    } cases[] = {
        {"vetoed", 1, {"TCN_SELCHANGING 0"}, 0},
        {"allowed", 0, {"TCN_SELCHANGING 0", "TCN_SELCHANGE 2"}, 2},
        {"same tab again", 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_veto = c.veto;
        g_log.clear();
        VLClickForTest(tabs.m_hWnd, mid.x, mid.y);
        VLPumpMessages();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(tabs.GetCurSel(), c.after);
    }
    g_log.clear();
    // Returns the former selection. The failed call with 7 leaves 1 selected, as the arrow key's
    // TCN_SELCHANGING 1 shows, and neither call adds to the log.
    EXPECT_EQ(tabs.SetCurSel(1), 2);
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    SendMessage(tabs.m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"TCN_SELCHANGING 1", "TCN_SELCHANGE 0"}));
    // A tab put in front of the selection moves it along; deleting the selection leaves none.
    tabs.InsertItem(0, "First");
    EXPECT_EQ(tabs.GetCurSel(), 1);
    char buf[16];
    TCITEM it{TCIF_TEXT | TCIF_PARAM, 0, 0, buf, sizeof buf, 0, 0};
    ASSERT_TRUE(tabs.GetItem(1, &it));
    EXPECT_STREQ(buf, "Layout");
    RECT r3;
    ASSERT_TRUE(tabs.GetItemRect(3, &r3));
    EXPECT_GT(r3.left, r2.left); // the new first tab pushed the others right
    TCHITTESTINFO hit{POINT{r3.left + 1, r3.top + 1}, 0};
    EXPECT_EQ(tabs.HitTest(&hit), 3);
    TCHITTESTINFO miss{POINT{299, 90}, 0};
    EXPECT_EQ(tabs.HitTest(&miss), -1);
    EXPECT_EQ(miss.flags, TCHT_NOWHERE);
    EXPECT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_FALSE(tabs.DeleteItem(9));
    RECT page{0, 0, 300, 100};
    tabs.AdjustRect(FALSE, &page);
    // Turning the page rectangle back with TRUE must give the top and right edge it came from.
    RECT back = page;
    tabs.AdjustRect(TRUE, &back);
    EXPECT_EQ(back.top, 0);
    EXPECT_EQ(back.right, 300);
    EXPECT_GT(page.top, r2.bottom - 1);
    // The deletion left no selection, so a tab is chosen for the picture.
    tabs.SetCurSel(1);
    EXPECT_TRUE(SaveControlPng(tabs.m_hWnd, Scratch("tabs.png"), "tabs.png"));
}

// The fixture's bitmap 26010 holds two 4 x 2 images, red and blue, each with one white pixel.
TEST_F(CommonControlsTest, ImageListsCutBitmapsAndDrawWithTheirMasks) {
    CImageList list;
    // The bitmap is cut into images 4 pixels wide, and white becomes the transparent colour.
    ASSERT_TRUE(list.Create(26010, 4, 0, RGB(255, 255, 255)));
    EXPECT_EQ(list.GetImageCount(), 2);
    HDC dc = CreateCompatibleDC(nullptr);
    // Three cells of 4 pixels, one for each of the first three draws; the green fill shows where a
    // draw leaves pixels untouched.
    HBITMAP target = CreateBitmap(12, 2, 1, 24, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 12, 2};
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &all, green);
    CDC* cdc = CDC::FromHandle(dc);
    list.Draw(cdc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    list.Draw(cdc, 1, CPoint(4, 0), ILD_NORMAL);
    list.Draw(cdc, 1, CPoint(8, 0), ILD_MASK);
    // Image 0 is transparent at its pixel 0,0 and image 1 at its 3,1, where the green stays.
    // ILD_MASK draws the mask itself: black where the image is solid, white where it is
    // transparent, hence 8,0 and 11,1.
    struct Px {
        int x, y;
        COLORREF want;
    } pixels[] = {
        {0, 0, RGB(0, 128, 0)}, {1, 0, RGB(255, 0, 0)}, {3, 1, RGB(255, 0, 0)},      {4, 0, RGB(0, 0, 255)},
        {7, 1, RGB(0, 128, 0)}, {8, 0, RGB(0, 0, 0)},   {11, 1, RGB(255, 255, 255)},
    };
    for (const Px& p : pixels)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.want) << p.x << "," << p.y;
    // With a background colour the transparent pixels take it.
    list.SetBkColor(RGB(10, 20, 30));
    list.Draw(cdc, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
    EXPECT_FALSE(list.Draw(cdc, 2, CPoint(0, 0), ILD_NORMAL));
    // A bitmap must not be deleted while it is selected in a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteObject(green);
    DeleteDC(dc);
    EXPECT_FALSE(CImageList().Create(4242, 4, 0, CLR_NONE));
    // Detach hands the handle over, so it has to be destroyed by hand.
    HIMAGELIST h = list.Detach();
    EXPECT_EQ(ImageList_GetImageCount(h), 2);
    EXPECT_TRUE(ImageList_Destroy(h));
    EXPECT_EQ(ImageList_GetImageCount(h), 0);
}

} // namespace
