/*
 * Drives a button grid, a colour grid and a clock with simulated mouse and key input, then checks
 * what the parent is told, what state the control reports and what it paints. ParentProc stores
 * the controls' notifications in g_notes, which the tests clear before an action and compare after
 * pumping messages. Setting a value from code must leave that list empty, whereas user input fills
 * it. Pixels are read through ScreenPixel, which brings the window up to date first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLGdiUtil.h"
#include "velbasectl/VLClock.h"
#include "velbasectl/VLColorGridCtrl.h"

namespace {

// The defaulted comparison lets whole lists of notes be compared, so a surplus, missing or
// misordered message fails as well as a wrong one.
struct Note {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    bool operator==(const Note&) const = default;
};
// Global because a window procedure is a plain function with no access to the fixture. SetUp
// clears it so that no test sees the notes of another.
std::vector<Note> g_notes;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == VLGRID_CLICKED || msg == VLCLOCK_CHANGED) {
        g_notes.push_back({msg, wp, lp});
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Records what the buttons ask it to draw, and draws as the base does.
class RecordingGrid : public VLGridCtrl {
public:
    // A call is logged as "left,top text style state flag": "15,0 7 2 0 0" is the cell at x 15, y
    // 0 with text 7, style 2, state 0 and flag 0. The base call must stay, as the test later
    // compares and saves the drawn picture.
    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int flag) override {
        calls.push_back(std::to_string(cell.left) + "," + std::to_string(cell.top) + " " + LPCSTR(text) +
                        " " + std::to_string(style) + " " + std::to_string(state) + " " +
                        std::to_string(flag));
        VLGridCtrl::DrawButton(cell, text, style, state, flag);
    }
    std::vector<std::string> calls;
};

class GridAndClockTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_notes.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLGridParent";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLGridParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    static COLORREF ScreenPixel(HWND h, int x, int y) {
        // Without this a pending repaint would leave the old pixels on the screen and the caller
        // would test those.
        UpdateWindow(h);
        HDC dc = GetDC(h);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(h, dc);
        return c;
    }
    CWnd host;
};

TEST_F(GridAndClockTest, AGridOfSevenColumnsRepaintsThroughDrawButtonAndTellsTheClickedCell) {
    RecordingGrid grid;
    ASSERT_TRUE(grid.Create(&host, CRect(10, 10, 110, 40), 430));
    ASSERT_NE(grid.GetMemDC(), nullptr);
    VLClickForTest(grid.m_hWnd, 5, 5);
    VLPumpMessages();
    EXPECT_TRUE(g_notes.empty()) << "no cells yet";
    ASSERT_TRUE(grid.CreateButtons(1, 7, 500, 2));
    std::vector<int> widths;
    for (int i = 0; i < 7; ++i)
        widths.push_back(grid.m_buttons.GetAt(i)->m_rect.Width());
    // 100 pixels over 7 columns give 14 each with 2 left over, and the first two columns take one
    // more: 2 * 15 + 5 * 14 = 100, so no gap remains at the right edge.
    EXPECT_EQ(widths, (std::vector<int>{15, 15, 14, 14, 14, 14, 14}));
    // Drops the draws made while the buttons were created, so that the single entry below proves a
    // text change redraws just its own cell.
    grid.calls.clear();
    grid.m_buttons.SetButtonText(1, 7);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"15,0 7 2 0 0"}));
    grid.calls.clear();
    grid.m_buttons.SelectButton(1);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"15,0 7 2 1 0"}));
    // The screen shows what the memory image holds.
    HDC mem = grid.GetMemDC()->m_hDC;
    for (POINT p : {POINT{20, 3}, POINT{3, 15}, POINT{95, 28}})
        EXPECT_EQ(ScreenPixel(grid.m_hWnd, p.x, p.y), GetPixel(mem, p.x, p.y));
    // The points sit on cell edges: x 14 and 29 are the last pixels of cells 0 and 1, x 30 is the
    // first of cell 2, and (99, 29) is the bottom right corner. In each note wp is the control's
    // ID and lp the cell index.
    struct Click {
        int x, y;
        std::vector<Note> notes;
    } clicks[] = {
        {14, 10, {{VLGRID_CLICKED, 430, 0}}},
        {29, 10, {{VLGRID_CLICKED, 430, 1}}},
        {30, 10, {{VLGRID_CLICKED, 430, 2}}},
        {99, 29, {{VLGRID_CLICKED, 430, 6}}},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.x);
        g_notes.clear();
        VLClickForTest(grid.m_hWnd, c.x, c.y);
        VLPumpMessages();
        EXPECT_EQ(g_notes, c.notes);
    }
    EXPECT_TRUE(SaveControlPng(grid.m_hWnd, Scratch("grid.png"), "grid.png"));
}

TEST_F(GridAndClockTest, TheColourGridSelectsByClickAndKeysAndKeepsAColourOutsideTheTable) {
    VLColorGridCtrl grid;
    ASSERT_TRUE(grid.Create(&host, CRect(10, 10, 170, 50), 451));
    // Cells of 20 x 20: index = row * 8 + column.
    g_notes.clear();
    // The click lands at (70, 30), which is column 3 of row 1, hence index 1 * 8 + 3 = 11.
    VLClickForTest(grid.m_hWnd, 3 * 20 + 10, 20 + 10);
    VLPumpMessages();
    EXPECT_EQ(g_notes, (std::vector<Note>{{VLGRID_CLICKED, 451, 11}}));
    EXPECT_EQ(grid.GetSelection(), VLGdiUtil::StandardColor(11));
    EXPECT_EQ(grid.GetSelectedIndex(), 11);
    // The swatch shows the colour; the selected cell is framed in black, another is not.
    EXPECT_EQ(ScreenPixel(grid.m_hWnd, 70, 30), VLGdiUtil::StandardColor(11));
    // Column 3 starts at x 60, so x 61 lies on its frame. The next check takes the same offset in
    // column 2.
    EXPECT_EQ(ScreenPixel(grid.m_hWnd, 61, 30), RGB(0, 0, 0));
    EXPECT_NE(ScreenPixel(grid.m_hWnd, 41, 30), RGB(0, 0, 0));
    // The rows continue from one another. Arrows move the focus alone, by 1 sideways and by 8 up
    // or down: 11, 12, 4, 3. Space then selects cell 3 and notifies the parent, and the last arrow
    // moves the focus back to 11 while the selection stays at 3.
    struct Key {
        int vk;
        int focus;
        std::vector<Note> notes;
        int selected;
    } keys[] = {
        {VK_RIGHT, 12, {}, 11}, {VK_UP, 4, {}, 11},
        {VK_LEFT, 3, {}, 11},   {VK_SPACE, 3, {{VLGRID_CLICKED, 451, 3}}, 3},
        {VK_DOWN, 11, {}, 3},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.vk);
        g_notes.clear();
        VLPressKeyForTest(grid.m_hWnd, k.vk);
        VLPumpMessages();
        EXPECT_EQ(grid.GetFocusIndex(), k.focus);
        EXPECT_EQ(g_notes, k.notes);
        EXPECT_EQ(grid.GetSelectedIndex(), k.selected);
    }
    EXPECT_TRUE(SaveControlPng(grid.m_hWnd, Scratch("colorgrid.png"), "colorgrid.png"));
    g_notes.clear();
    grid.SetSelection(RGB(1, 2, 3));
    EXPECT_EQ(grid.GetSelection(), RGB(1, 2, 3));
    // A colour that is not in the table is still returned by GetSelection; the index -1 says that
    // no cell stands for it.
    EXPECT_EQ(grid.GetSelectedIndex(), -1);
    EXPECT_NE(ScreenPixel(grid.m_hWnd, 1, 21), RGB(0, 0, 0)) << "no cell framed";
    grid.SetSelection(VLGdiUtil::StandardColor(15));
    EXPECT_EQ(grid.GetSelectedIndex(), 15);
    EXPECT_TRUE(g_notes.empty()) << "setting sends nothing";
}

// Points on a clock of 101 x 101 (centre 50, 50) at a given number of minutes past twelve.
POINT At(int minutes, double radius = 40) {
    // 720 minutes make a full turn, measured clockwise from twelve. Screen y grows downwards, so
    // the cosine is subtracted: At(180) is (90, 50) and At(360) is (50, 90).
    double a = minutes * 2 * 3.14159265358979 / 720;
    return POINT{50 + int(std::lround(radius * std::sin(a))), 50 - int(std::lround(radius * std::cos(a)))};
}

TEST_F(GridAndClockTest, DraggingAClockHandSendsTheNewSpan) {
    VLClock clock;
    ASSERT_TRUE(clock.Create(&host, CRect(0, 0, 101, 101), 1007));
    clock.SetClock(9 * 60, 17 * 60);
    EXPECT_TRUE(g_notes.empty()) << "SetClock sends nothing";
    // Times are minutes of the day, while from and to are dial positions, so an end of 1020 is
    // grabbed at 1020 - 720 = 300. An end of 710 dragged to 10 becomes 730, not 10. Position 301
    // rounds back to 300, so nothing changes and no note is sent. With the start hand absent, a
    // press away from the end hand still takes it, and 90 reads as 720 + 90 = 810.
    struct Drag {
        const char* what;
        int start, end;
        int from, to; // minutes within twelve hours
        std::vector<Note> last;
        int newStart, newEnd;
    } drags[] = {
        {"the end hand to six", 540, 1020, 300, 360, {{VLCLOCK_CHANGED, 540, 1080}}, 540, 1080},
        {"the start hand to eight", 540, 1020, 540, 480, {{VLCLOCK_CHANGED, 480, 1020}}, 480, 1020},
        {"past twelve stays in the afternoon", 540, 710, 710, 10, {{VLCLOCK_CHANGED, 540, 730}}, 540, 730},
        {"rounded to five minutes", 540, 1020, 300, 301, {}, 540, 1020},
        {"the end hand alone", VLCLOCK_NOHAND, 600, 0, 90, {{VLCLOCK_CHANGED, WPARAM(-2), 810}}, -2, 810},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        // Each row sets both hands afresh, before the notes are cleared, so the rows do not depend
        // on each other.
        clock.SetClock(d.start, d.end);
        g_notes.clear();
        POINT a = At(d.from), b = At(d.to);
        VLPressMoveReleaseForTest(clock.m_hWnd, a.x, a.y, b.x, b.y);
        VLPumpMessages();
        std::vector<Note> last;
        // A drag may notify more than once on its way, so just the final span is compared.
        if (!g_notes.empty()) last.push_back(g_notes.back());
        EXPECT_EQ(last, d.last);
        EXPECT_EQ(clock.GetStart(), d.newStart);
        EXPECT_EQ(clock.GetEnd(), d.newEnd);
    }
    // A press midway picks the end hand.
    clock.SetClock(0, 360);
    // With hands at 0 and 360, position 180 is equally far from both and the tie goes to the end
    // hand, 1. Ten minutes earlier the start hand, 0, is nearer.
    EXPECT_EQ(clock.HandAt(At(180)), 1);
    EXPECT_EQ(clock.HandAt(At(170)), 0);
    EXPECT_EQ(clock.HandAt(At(190)), 1);
    clock.SetClock(VLCLOCK_NOHAND, VLCLOCK_NOHAND);
    EXPECT_EQ(clock.HandAt(At(190)), -1);
    clock.SetClock(9 * 60, 17 * 60);
    clock.SetBorder(TRUE);
    EXPECT_TRUE(SaveControlPng(clock.m_hWnd, Scratch("clock.png"), "clock.png"));
    EXPECT_EQ(ScreenPixel(clock.m_hWnd, 0, 0), RGB(0, 0, 0)) << "the border";
    // The span from 540 to 1020 runs from nine through twelve to five on the dial. Position 30
    // falls inside it and 400 outside.
    EXPECT_NE(ScreenPixel(clock.m_hWnd, At(30, 30).x, At(30, 30).y), RGB(255, 255, 255)) << "inside the span";
    EXPECT_EQ(ScreenPixel(clock.m_hWnd, At(400, 30).x, At(400, 30).y), RGB(255, 255, 255))
        << "outside the span";
}

} // namespace
