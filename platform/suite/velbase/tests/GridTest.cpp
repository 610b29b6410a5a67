/*
 * Checks how a rectangle is divided into grid cells, how points are mapped back to them, and how
 * an array of buttons is laid over those cells. The grid must be set before the buttons are
 * created, because Create takes each button's rectangle from it. After that the array keeps text,
 * state and selection, and passes each repaint to an owner. The tests supply an owner that records
 * those calls, so both the resulting state and the order of painting can be compared.
 */
#include "velbase/CFlexibleGrid.h"
#include "velbase/VLGridButtonArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 100 pixels over 7 columns give 14 each with 2 left over, so columns 0 and 1 get 15.
TEST(CFlexibleGrid, TheFirstColumnsTakeTheRemainder) {
    CFlexibleGrid grid;
    grid.SetGrid(CRect(0, 0, 100, 20), 1, 7);
    EXPECT_EQ(grid.m_nCellWidth, 14);
    EXPECT_EQ(grid.m_nExtraWidth, 2);
    EXPECT_EQ(grid.m_nCellHeight, 20);
    EXPECT_EQ(grid.m_nExtraHeight, 0);
    const int widths[] = {15, 15, 14, 14, 14, 14, 14};
    int left = 0;
    for (int c = 0; c < 7; ++c) {
        // Each cell must start where the one before it ended, and the last must end at 100, so
        // there is neither a gap nor an overlap.
        CRect cell = grid.GetCellRect(0, c);
        EXPECT_EQ(cell, CRect(left, 0, left + widths[c], 20)) << c;
        left = cell.right;
    }
    EXPECT_EQ(left, 100);

    // The points sit on both sides of the cell borders: 14 is the last pixel of column 0 and 15
    // the first of column 1. The right edge is exclusive, so 100 is a miss.
    struct Hit {
        int x, row, column;
    } hits[] = {{0, 0, 0},  {14, 0, 0}, {15, 0, 1}, {29, 0, 1},    {30, 0, 2},
                {43, 0, 2}, {44, 0, 3}, {99, 0, 6}, {100, -1, -1}, {-1, -1, -1}};
    for (const Hit& h : hits) {
        // The 9s are no expected result, so a miss that left the outputs unset would show.
        int row = 9, column = 9;
        grid.HitTest(CPoint(h.x, 5), row, column);
        EXPECT_EQ(row, h.row) << h.x;
        EXPECT_EQ(column, h.column) << h.x;
    }
}

TEST(CFlexibleGrid, HitsAlwaysLandInTheCellThatHoldsThePoint) {
    // Small cells with a large remainder too (10 pixels over 7 columns: 2, 2, 2, 1, 1, 1, 1).
    for (int width = 1; width <= 60; ++width)
        for (int columns = 1; columns <= 8; ++columns) {
            CFlexibleGrid grid;
            // The grid starts at (5, 7), so code that forgets to subtract the origin fails. The
            // height is at least 4, which gives each of the three rows a pixel.
            grid.SetGrid(CRect(5, 7, 5 + width, 7 + width + 3), 3, columns);
            for (int x = 5; x < 5 + width; ++x) {
                int row, column;
                grid.HitTest(CPoint(x, 7 + (width + 2) / 2), row, column);
                // With fewer pixels than columns, such as 5 over 8, the base width is 0 and the
                // hit test reports no column.
                if (grid.m_nCellWidth == 0) {
                    EXPECT_EQ(column, -1);
                    continue;
                }
                ASSERT_GE(column, 0);
                ASSERT_GE(row, 0);
                CRect cell = grid.GetCellRect(row, column);
                EXPECT_TRUE(cell.PtInRect(CPoint(x, 7 + (width + 2) / 2)))
                    << "width " << width << " columns " << columns << " x " << x;
            }
        }
    // A grid that was never set has no cells, so every point misses and both outputs become -1.
    CFlexibleGrid empty;
    int row, column;
    empty.HitTest(CPoint(0, 0), row, column);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
}

// Records the repaints the buttons ask of their grid.
class RecordingGrid : public VLGridButtonOwner {
public:
    // One call as it was received. The values are copied, so a later change to the button does not
    // alter what was recorded.
    struct Paint {
        CRect cell;
        std::string text;
        VLBTN_STYLE style;
        VLBTN_STATE state;
        int flag;
    };
    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int eventFlag) override {
        paints.push_back({cell, text.str(), style, state, eventFlag});
    }
    void InvalidateCell(const CRect& cell, BOOL bErase) override {
        invalidated.push_back(cell);
        EXPECT_TRUE(bErase);
    }
    std::vector<Paint> paints;
    // Grows in step with paints: entry k of both lists belongs to the same repaint.
    std::vector<CRect> invalidated;
};

class GridButtons : public ::testing::Test {
protected:
    // 140 by 60 pixels in 6 rows of 7 give cells of 20 by 10. The 42 buttons fill the grid exactly
    // and get the ids 101 to 142.
    void SetUp() override {
        grid.SetGrid(CRect(0, 0, 140, 60), 6, 7);
        ASSERT_TRUE(buttons.Create(101, grid, 42, 2, &owner, 0));
    }
    // Members are destroyed in reverse order, so the buttons go while the grid and the owner still
    // exist.
    CFlexibleGrid grid;
    RecordingGrid owner;
    VLGridButtonArray buttons;
};

TEST(GridButtonArray, StartsEmpty) {
    VLGridButtonArray buttons;
    EXPECT_EQ(buttons.GetNumButtons(), 0);
    EXPECT_EQ(buttons.GetCurrentIndex(), -1);
    EXPECT_FALSE(buttons.m_bToggle);
    EXPECT_EQ(buttons.m_nFirstID, -1);
    VLGridButton b;
    EXPECT_TRUE(b.m_rect.IsRectNull());
    EXPECT_TRUE(b.m_text.IsEmpty());
    EXPECT_EQ(b.m_style, 0);
    EXPECT_EQ(b.m_state, 0);
    EXPECT_FALSE(b.m_bEvent);
    EXPECT_EQ(b.m_nID, 0u);
}

TEST_F(GridButtons, CreateLaysButtonsRowByRowWithConsecutiveIds) {
    ASSERT_EQ(buttons.GetNumButtons(), 42);
    for (int i = 0; i < 42; ++i) {
        VLGridButton* b = buttons.GetAt(i);
        // Index 9 lies in row 9 / 7 = 1 and column 9 % 7 = 2, which gives the cell (40, 10, 60,
        // 20).
        EXPECT_EQ(b->m_rect, grid.GetCellRect(i / 7, i % 7)) << i;
        EXPECT_EQ(b->m_nID, UINT(101 + i));
        EXPECT_EQ(b->m_style, 2);
        EXPECT_EQ(b->m_state, 0);
    }
    EXPECT_EQ(buttons.GetAt(9)->m_rect, CRect(40, 10, 60, 20));
    // Creating buttons asks for no repaint.
    EXPECT_TRUE(owner.paints.empty());

    EXPECT_EQ(buttons.GetButtonID(9), 110u);
    EXPECT_EQ(buttons.GetButtonIndex(110), 9);
    EXPECT_EQ(buttons.GetButtonIndex(101), 0);
    EXPECT_EQ(buttons.GetButtonIndex(142), 41);
    // The ids on either side of the range, 100 and 143, belong to no button and give -1.
    EXPECT_EQ(buttons.GetButtonIndex(143), -1);
    EXPECT_EQ(buttons.GetButtonIndex(100), -1);
    EXPECT_TRUE(buttons.IsMemberOf(142));
    EXPECT_FALSE(buttons.IsMemberOf(143));
    // An index or id without a button reads as blank, so callers need not check the range first.
    EXPECT_EQ(buttons.GetButtonState(-1), VLBTN_STATE_BLANK);
    EXPECT_EQ(buttons.GetButtonState(42), VLBTN_STATE_BLANK);
    EXPECT_EQ(buttons.GetButtonStateById(143), VLBTN_STATE_BLANK);

    // Creating again replaces the buttons; a grid without columns takes none.
    ASSERT_TRUE(buttons.Create(8, grid, 3, 1, &owner));
    EXPECT_EQ(buttons.GetNumButtons(), 3);
    EXPECT_EQ(buttons.GetButtonIndex(10), 2);
    CFlexibleGrid none;
    // A failed Create still drops the three buttons from before, so the array is empty afterwards.
    EXPECT_FALSE(buttons.Create(8, none, 3, 1, &owner));
    EXPECT_EQ(buttons.GetNumButtons(), 0);
    EXPECT_FALSE(buttons.Create(8, grid, -1, 1, &owner));
}

// Each row sets up three buttons, selects one index, and compares the states, the current index
// and the repaints.
TEST_F(GridButtons, SelectButtonTable) {
    struct Case {
        BOOL toggle;
        VLBTN_STATE before[3];
        int current;
        int index;
        VLBTN_STATE after[3];
        // Indexes in the order of painting. When the selection moves from 0 to 2 the list is {0,
        // 2}: the old button is cleared and painted before the new one.
        std::vector<int> repainted;
    } cases[] = {
        // Toggle mode flips 0 and 1 and leaves other states.
        {TRUE, {0, 0, 0}, -1, 1, {0, 1, 0}, {1}},
        {TRUE, {0, 1, 0}, 1, 1, {0, 0, 0}, {1}},
        {TRUE, {1, 0, 0}, 0, 2, {1, 0, 1}, {2}},
        {TRUE, {0, 3, 2}, -1, 1, {0, 3, 2}, {}},
        {TRUE, {0, 3, 2}, -1, 2, {0, 3, 2}, {}},
        {TRUE, {0, 0, 0}, -1, 50, {0, 0, 0}, {}},
        // Single mode: a normal button takes the selection.
        {FALSE, {1, 0, 0}, 0, 2, {0, 0, 1}, {0, 2}},
        {FALSE, {0, 0, 0}, -1, 0, {1, 0, 0}, {0}},
        {FALSE, {0, 0, 0}, 7, 0, {1, 0, 0}, {0}},
        // A blank button, or none at the index, takes the selection away.
        {FALSE, {0, 3, 1}, 2, 1, {0, 3, 0}, {2}},
        {FALSE, {1, 0, 0}, 0, -1, {0, 0, 0}, {0}},
        {FALSE, {1, 0, 0}, 0, 3, {0, 0, 0}, {0}},
        // States 1 and 2 change nothing.
        {FALSE, {1, 1, 0}, 0, 1, {1, 1, 0}, {}},
        {FALSE, {1, 2, 0}, 0, 1, {1, 2, 0}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Names the failing row by its position in the table.
        SCOPED_TRACE(n++);
        // Creating the buttons anew for each row keeps states of the previous row out.
        ASSERT_TRUE(buttons.Create(1, grid, 3, 2, &owner));
        // The fields are set directly because the setters would ask for repaints. The rows may
        // also start from a current index of 7, which names none of the three buttons.
        buttons.m_bToggle = c.toggle;
        for (int i = 0; i < 3; ++i)
            buttons.GetAt(i)->m_state = c.before[i];
        buttons.m_nCurrent = c.current;
        owner.paints.clear();
        owner.invalidated.clear();

        buttons.SelectButton(c.index);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons.GetButtonState(i), c.after[i]) << "button " << i;
        // The index passed in becomes the current one even when no state changes or no such button
        // exists, as with 50.
        EXPECT_EQ(buttons.GetCurrentIndex(), c.index);
        ASSERT_EQ(owner.paints.size(), c.repainted.size());
        for (size_t k = 0; k < c.repainted.size(); ++k) {
            EXPECT_EQ(owner.paints[k].cell, buttons.GetAt(c.repainted[k])->m_rect);
            EXPECT_EQ(owner.paints[k].state, c.after[c.repainted[k]]);
            EXPECT_EQ(owner.invalidated[k], buttons.GetAt(c.repainted[k])->m_rect);
        }
    }
}

TEST_F(GridButtons, SettersRepaintThroughTheOwner) {
    // A number is accepted as text, so 7 is stored and painted as "7".
    buttons.SetButtonText(9, 7);
    ASSERT_EQ(owner.paints.size(), 1u);
    EXPECT_EQ(owner.paints[0].text, "7");
    EXPECT_EQ(owner.paints[0].cell, CRect(40, 10, 60, 20));
    EXPECT_EQ(owner.paints[0].style, 2);
    CString text;
    buttons.GetButtonText(9, text);
    EXPECT_EQ(text, "7");
    buttons.GetAt(9)->GetWindowText(text);
    EXPECT_EQ(text, "7");

    buttons.SetButtonEventFlag(9, TRUE);
    buttons.SetButtonState(9, VLBTN_STATE_SELECTED);
    // Setting the event flag repaints as well, so the two setters raise the count from 1 to 3. The
    // last paint carries the text, flag and state together.
    ASSERT_EQ(owner.paints.size(), 3u);
    EXPECT_EQ(owner.paints[2].flag, 1);
    EXPECT_EQ(owner.paints[2].state, 1);
    EXPECT_EQ(owner.paints[2].text, "7");
    EXPECT_TRUE(buttons.GetButtonEventFlag(9));
    EXPECT_EQ(buttons.GetButtonStateById(110), VLBTN_STATE_SELECTED);

    buttons.SelectButtonById(111);
    EXPECT_EQ(buttons.GetCurrentIndex(), 10);
    // An unknown id turns into index -1, which takes the selection away.
    buttons.SelectButtonById(500);
    EXPECT_EQ(buttons.GetCurrentIndex(), -1);

    // Out of range and empty slots are ignored.
    owner.paints.clear();
    buttons.SetButtonText(42, "x");
    buttons.SetButtonState(-1, 1);
    buttons.SetButtonEventFlag(42, TRUE);
    buttons.GetButtonText(42, text);
    // The string still held "7" from above, so a read out of range must empty it and not just
    // leave it.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(buttons.GetButtonEventFlag(-1));
    // SetAt does not free the button it replaces, so the test keeps the pointer and deletes it
    // below.
    VLGridButton* slot = buttons.GetAt(3);
    buttons.SetAt(3, nullptr);
    buttons.SetButtonState(3, 1);
    EXPECT_EQ(buttons.GetButtonState(3), VLBTN_STATE_BLANK);
    EXPECT_TRUE(owner.paints.empty());
    delete slot;

    // A repaint draws the text set on the button itself.
    buttons.GetAt(0)->SetWindowTextA("Su");
    buttons.GetAt(0)->InvalidateRect(nullptr, TRUE);
    ASSERT_EQ(owner.paints.size(), 1u);
    EXPECT_EQ(owner.paints[0].text, "Su");
}

// A null owner is allowed: text and state change as usual, and a direct InvalidateRect has to cope
// without one.
TEST(GridButtonArray, WithoutAnOwnerNothingIsPainted) {
    CFlexibleGrid grid;
    grid.SetGrid(CRect(0, 0, 70, 10), 1, 7);
    VLGridButtonArray buttons;
    ASSERT_TRUE(buttons.Create(1, grid, 7, 1, nullptr));
    buttons.SetButtonText(0, "M");
    buttons.SelectButton(0);
    EXPECT_EQ(buttons.GetButtonState(0), VLBTN_STATE_SELECTED);
    buttons.GetAt(0)->InvalidateRect();
    CString text;
    buttons.GetButtonText(0, text);
    EXPECT_EQ(text, "M");
}

} // namespace
