/*
 * Creates the day-name grid, the day grid and the arrow buttons on a host window, then checks
 * their layout, clicks and drawing. Clicks go in through the test mouse hooks and come out as
 * ParentNotes, which record the message, the cell index and the control's id. Drawing is read back
 * pixel by pixel from a memory DC, and for the day grid from the screen as well. Notes pile up
 * within a test, so a check on them counts everything since the last clear.
 */
#include "ControlsTestEnv.h"
#include "VLDNVButton.h"
#include "VLGridCtrl2.h"

#include "gdi/SystemMetrics.h"
#include "ui/ControlTestHooks.h"

namespace {

class GridParts : public ControlsTestEnv {
protected:
    static CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

} // namespace

// 100 pixels over seven columns give 14 each with 2 left over, and the first two cells take one
// extra pixel apiece.
TEST_F(GridParts, CellsTakeTheRemainderFirstAndTheHitTestInvertsThemExactly) {
    VLDNVDayNameGridCtrl names;
    ASSERT_TRUE(names.Create(&host, CRect(10, 10, 110, 30), 1925));
    std::vector<int> widths;
    for (int i = 0; i < 7; ++i)
        widths.push_back(names.m_buttons.GetAt(i)->m_rect.Width());
    EXPECT_EQ(widths, (std::vector<int>{15, 15, 14, 14, 14, 14, 14}));
    // Cell ids follow the grid's own: grid 1925 numbers its first cell 1926.
    EXPECT_EQ(names.m_buttons.GetAt(0)->m_nID, 1926u);

    // Nine pixels in seven columns: widths 2, 2, 1, 1, 1, 1, 1, so x = 4 is the third column.
    VLDNVDayNameGridCtrl narrow;
    ASSERT_TRUE(narrow.Create(&host, CRect(10, 40, 19, 60), 1935));
    // The points lie on cell edges: in the wide grid the first cell covers x 0 to 14, the second
    // 15 to 29, and the last ends at 99. Dividing x by a plain width of 14 would put 14 in the
    // second cell and 29 in the third.
    struct Case {
        VLGridCtrl2* grid;
        int x;
        LPARAM index;
    } cases[] = {{&names, 14, 0}, {&names, 29, 1}, {&names, 30, 2}, {&names, 99, 6},
                 {&narrow, 1, 0}, {&narrow, 3, 1}, {&narrow, 4, 2}, {&narrow, 8, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Cleared for each click, so the comparison also proves that one click sends exactly one
        // note.
        ParentNotes().clear();
        ClickAt(c.grid->m_hWnd, c.x, 5);
        EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_GRID_BUTTON_CLICKED, c.index,
                                                           std::to_string(c.grid->GetDlgCtrlID())}}));
    }
}

TEST_F(GridParts, TheDayGridClicksOnlyWherePressedAndReleasedAndABlankClickTakesTheHighlight) {
    VLDNVDayGridCtrl days;
    ASSERT_TRUE(days.Create(&host, CRect(0, 0, 140, 120), 1926));
    ASSERT_EQ(days.m_buttons.GetNumButtons(), 42);
    VLGridButtonArray& b = days.m_buttons;
    b.SetButtonState(0, VLBTN_STATE_BLANK);
    b.SetButtonText(3, "1");
    days.SetCurSel(3);
    EXPECT_EQ(b.GetButtonState(3), VLBTN_STATE_SELECTED);

    // Pressed in one cell, released in another: nothing.
    CPoint a = Centre(b.GetAt(1)->m_rect), z = Centre(b.GetAt(2)->m_rect);
    // The cursor hook takes screen coordinates and the button hook client coordinates, so the same
    // point is given in both forms.
    POINT s = a;
    ::ClientToScreen(days.m_hWnd, &s);
    VLSetCursorPosForTest(s.x, s.y);
    VLMouseButtonForTest(days.m_hWnd, a.x, a.y, true);
    VLPumpMessages();
    // m_nPressed holds the index of the cell under the press until the release, which sets it back
    // to -1 even when no click results.
    EXPECT_EQ(days.m_nPressed, 1);
    s = z;
    ::ClientToScreen(days.m_hWnd, &s);
    VLSetCursorPosForTest(s.x, s.y);
    VLMouseButtonForTest(days.m_hWnd, z.x, z.y, false);
    VLPumpMessages();
    EXPECT_TRUE(ParentNotes().empty());
    EXPECT_EQ(days.m_nPressed, -1);
    EXPECT_EQ(b.GetButtonState(3), VLBTN_STATE_SELECTED);

    CPoint blank = Centre(b.GetAt(0)->m_rect);
    ClickAt(days.m_hWnd, blank.x, blank.y);
    // A blank cell still reports its click to the parent. The highlight leaves cell 3, yet cell 0
    // stays blank and does not become selected.
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_GRID_BUTTON_CLICKED, 0, "1926"}}));
    EXPECT_EQ(b.GetButtonState(3), VLBTN_STATE_NORMAL);
    EXPECT_EQ(b.GetButtonState(0), VLBTN_STATE_BLANK);

    days.SetCurSel(3);
    days.SetCurSel(-1);
    EXPECT_EQ(b.GetButtonState(3), VLBTN_STATE_NORMAL);
    EXPECT_EQ(days.GetCurSel(), -1);
    // The one note is that of the blank click; selecting cell 3 and clearing with -1 added none.
    EXPECT_EQ(ParentNotes().size(), 1u) << "SetCurSel tells nobody";

    // Four characters give three beeps. The list fixes their number and value, not which character
    // stays silent. The BYTE cast keeps a char from being sign-extended into WPARAM.
    for (char c : std::string("(a\t%"))
        days.SendMessage(WM_CHAR, WPARAM(BYTE(c)), 1);
    EXPECT_EQ(VLBeepValues(), (std::vector<UINT>{0, 0, 0}));
}

TEST_F(GridParts, DayFacesShowTheSelectionAndTheEventMarkAndTheScreenCopiesTheImage) {
    VLDNVDayGridCtrl days;
    ASSERT_TRUE(days.Create(&host, CRect(0, 0, 140, 120), 1926));
    {
        // The grid keeps a copy: the font given may go at once.
        CFont small;
        small.CreateFont(-8, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        days.SetFont(&small, TRUE);
    }
    LOGFONT lf{};
    days.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -8);
    VLGridButtonArray& b = days.m_buttons;
    for (int i = 0; i < 42; ++i)
        b.SetButtonText(i, i + 1);
    // Four kinds of cell are set up for the pixel checks: 3 is selected and marked, 10 only
    // marked, 4 plain and 41 blank although it has a text.
    days.SetCurSel(3);
    days.SetButtonEventFlag(3, TRUE);
    days.SetButtonEventFlag(10, TRUE);
    EXPECT_EQ(days.GetButtonEventFlag(3), 1);
    // An index past the 42 cells reads as no event.
    EXPECT_EQ(days.GetButtonEventFlag(99), 0);
    b.SetButtonState(41, VLBTN_STATE_BLANK);

    HDC mem = days.GetMemDC()->m_hDC;
    const CRect sel = b.GetAt(3)->m_rect, ev = b.GetAt(10)->m_rect, plain = b.GetAt(4)->m_rect;
    const int midY = (sel.top + sel.bottom) / 2;
    EXPECT_EQ(::GetPixel(mem, sel.left, sel.top), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(::GetPixel(mem, plain.left, plain.top), ::GetSysColor(COLOR_BTNFACE));
    // The row at mid-height is used because there the ellipse reaches furthest left: its outline
    // is at left + 1 and its fill already at left + 3. The selected cell must show the same mark
    // as the unselected one.
    for (const CRect& r : {sel, ev}) {
        const int y = (r.top + r.bottom) / 2;
        EXPECT_EQ(::GetPixel(mem, r.left + 1, y), ::GetSysColor(COLOR_BTNTEXT)) << "the ellipse's pen";
        EXPECT_EQ(::GetPixel(mem, r.left + 3, y), RGB(255, 255, 0)) << "its yellow fill";
    }
    // The corner lies outside the ellipse, so an event mark alone must leave the cell's background
    // unchanged.
    EXPECT_EQ(::GetPixel(mem, ev.left, ev.top), ::GetSysColor(COLOR_BTNFACE));
    // A blank cell shows face only, its text not drawn.
    const CRect blank = b.GetAt(41)->m_rect;
    // The whole middle row is scanned, since any drawn text would cross it.
    for (int x = blank.left; x < blank.right; ++x)
        ASSERT_EQ(::GetPixel(mem, x, (blank.top + blank.bottom) / 2), ::GetSysColor(COLOR_BTNFACE)) << x;
    for (POINT p : {POINT{sel.left, sel.top}, POINT{sel.left + 3, midY}, POINT{ev.left + 1, ev.top + 10}})
        EXPECT_EQ(ScreenPixel(days.m_hWnd, p.x, p.y), ::GetPixel(mem, p.x, p.y));
}

TEST_F(GridParts, ArrowButtonsShowTheirBlackImageAndTheGreyOneWhilePressed) {
    VLDNVButton left, right;
    ASSERT_TRUE(left.Create("2", CRect(10, 10, 30, 25), &host, 1920));
    ASSERT_TRUE(right.Create("4", CRect(40, 10, 60, 25), &host, 1921));
    CImageList& list = VLDNVButton::GetImageList();
    ASSERT_NE(list.m_hImageList, nullptr);
    EXPECT_EQ(list.GetImageCount(), 8);
    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(0, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 10);
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 9);

    HDC screen = ::GetDC(host.m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that could not show the grey arrow.
    HBITMAP bm = ::CreateCompatibleBitmap(screen, 20, 15);
    ::ReleaseDC(host.m_hWnd, screen);
    // The old bitmap is kept to be selected back at the end, as a bitmap should not be deleted
    // while a DC holds it.
    HGDIOBJ old = ::SelectObject(dc, bm);
    // The image sits at (5, 3); the single left arrow's point is its pixel (3, 4), a white pixel (0, 0).
    struct Case {
        UINT state;
        COLORREF point;
    } cases[] = {{0, RGB(0, 0, 0)}, {ODS_SELECTED, RGB(128, 128, 128)}};
    // The 10 by 9 image is centred in 20 by 15, which gives (5, 3), so the arrow's point (3, 4)
    // lands on (8, 7). White must come out as button face, hence the check at (5, 3). Both states
    // draw on the same bitmap, so each call has to repaint what the one before left.
    for (const Case& c : cases) {
        DRAWITEMSTRUCT dis{ODT_BUTTON, 1920, 0, ODA_DRAWENTIRE, c.state, left.m_hWnd, dc, {0, 0, 20, 15}, 0};
        left.DrawItem(&dis);
        EXPECT_EQ(::GetPixel(dc, 8, 7), c.point);
        EXPECT_EQ(::GetPixel(dc, 5, 3), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(::GetPixel(dc, 0, 0), ::GetSysColor(COLOR_BTNFACE));
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bm);
    ::DeleteDC(dc);
}
