/*
 * Drives a report-mode list through direct calls, scroll messages and synthetic mouse input, and
 * checks both its state and what it tells its parent window. Each test starts from a fixture that
 * builds a fresh parent and a 300 by 200 list with three rows. Notifications from the list reach
 * the parent's OnNotify, which sorts them into separate records for state changes, text requests
 * and heading events. Mouse input and repaints take effect while messages are pumped, so the tests
 * pump before they read those records, and clear a record when only later events matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "gdi/SystemMetrics.h"
#include "ui/CListCtrl.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

// One state change as the parent received it. The defaulted equality lets a test compare a whole
// vector of them, so an extra, missing or reordered message fails too.
struct Change {
    int item;
    UINT newState, oldState;
    bool operator==(const Change&) const = default;
};

class CListParent : public CWnd {
public:
    std::vector<Change> changes;
    std::vector<int> asked;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (nm->code == LVN_ITEMCHANGED) {
            auto* lv = reinterpret_cast<NMLISTVIEW*>(lParam);
            EXPECT_EQ(lv->uChanged, LVIF_STATE);
            changes.push_back({lv->iItem, lv->uNewState, lv->uOldState});
        } else if (nm->code == LVN_COLUMNCLICK) {
            log.push_back("COLUMNCLICK " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem));
        } else if (nm->code >= HDN_TRACK && nm->code <= HDN_ITEMCHANGING) {
            auto* hd = reinterpret_cast<NMHEADER*>(lParam);
            // Header codes count downwards from HDN_ITEMCHANGING, so the subtraction gives the
            // index: 0 for ITEMCHANGING, 6 for BEGINTRACK, 8 for TRACK. The empty strings hold the
            // places of the codes between.
            const char* names[] = {"ITEMCHANGING", "ITEMCHANGED", "",     "", "", "",
                                   "BEGINTRACK",   "ENDTRACK",    "TRACK"};
            // A notification without item data is logged with width -1, so it can't be mistaken
            // for a real width.
            log.push_back(std::string(names[HDN_ITEMCHANGING - nm->code]) + " " + std::to_string(hd->iItem) +
                          " " + std::to_string(hd->pitem ? hd->pitem->cxy : -1));
            *pResult = nm->code == refuse;
            // Returns here because the shared ending below would overwrite a refusal with 0. With
            // refuse left at 0 no code in this range matches, and everything is allowed.
            return TRUE;
        } else if (nm->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(lParam);
            asked.push_back(di->item.iItem);
            // The reply hands out a pointer that is read after this method returns, so the string
            // is a member and not a local. The next request overwrites it.
            text = "cb-" + std::to_string(di->item.lParam);
            di->item.pszText = text.data();
        }
        *pResult = 0;
        return TRUE;
    }
    std::string text;
    std::vector<std::string> log;
    UINT refuse = 0; // the heading notification answered with 1
};

class ListCtrl : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &parent, 7));
        // The two columns take 120 + 80 = 200 of the 300 pixels, so the list starts without a
        // horizontal bar.
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Date", LVCFMT_LEFT, 80);
        for (int i = 0; i < 3; ++i) {
            int at = list.InsertItem(i, ("item" + std::to_string(i)).c_str());
            // Data falls as the row rises (30, 20, 10), so sorting by data reverses the rows, and
            // no value can be confused with a row index.
            list.SetItemData(at, DWORD_PTR(30 - 10 * i));
        }
    }
    // Declared before the list, so it is constructed first and destroyed last.
    CListParent parent;
    CListCtrl list;
};

TEST_F(ListCtrl, ChangesByCodeAreNotifiedTheOldSelectionFirst) {
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); // no change, no message
    // LVS_SINGLESEL makes the second call clear row 1 by itself. Selection and focus given
    // together arrive as one message, not two.
    EXPECT_EQ(parent.changes,
              (std::vector<Change>{
                  {1, LVIS_SELECTED, 0}, {1, 0, LVIS_SELECTED}, {2, LVIS_SELECTED | LVIS_FOCUSED, 0}}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // A click on the first row: the old item is deselected before the new one is selected.
    parent.changes.clear();
    VLClickForTest(list.m_hWnd, 10, 18 + 8);
    VLPumpMessages();
    ASSERT_EQ(parent.changes.size(), 2u);
    // The click moves the focus as well as the selection, so row 2 loses both bits in a single
    // message.
    EXPECT_EQ(parent.changes[0], (Change{2, 0, LVIS_SELECTED | LVIS_FOCUSED}));
    EXPECT_EQ(parent.changes[1], (Change{0, LVIS_SELECTED | LVIS_FOCUSED, 0}));
}

// Receives the items' data, not their indices. The third argument carries the address of a vector
// that collects both operands of each comparison.
int CALLBACK CompareData(LPARAM a, LPARAM b, LPARAM sortData) {
    auto* seen = reinterpret_cast<std::vector<LPARAM>*>(sortData);
    seen->push_back(a);
    seen->push_back(b);
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST_F(ListCtrl, SortItemsComparesTheItemsData) {
    std::vector<LPARAM> seen;
    ASSERT_TRUE(list.SortItems(&CompareData, DWORD_PTR(&seen)));
    EXPECT_EQ(list.GetItemText(0, 0), "item2");
    EXPECT_EQ(list.GetItemText(2, 0), "item0");
    EXPECT_EQ(list.GetItemData(0), 10u);
    // Without this check the loop below would pass even if the comparison function had never been
    // called.
    ASSERT_FALSE(seen.empty());
    for (LPARAM v : seen)
        EXPECT_TRUE(v == 10 || v == 20 || v == 30) << v;
}

TEST_F(ListCtrl, CallbackTextComesFromTheParentEachTime) {
    LVITEM it;
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = 3;
    it.pszText = LPSTR_TEXTCALLBACK;
    it.lParam = 42;
    ASSERT_EQ(list.InsertItem(&it), 3);
    // Only column 0 was inserted as callback text. This cell's text is held by the list, so
    // reading it adds nothing to the parent's requests.
    list.SetItemText(3, 1, "plain");
    EXPECT_EQ(list.GetItemText(3, 0), "cb-42");
    EXPECT_EQ(list.GetItemText(3, 1), "plain");
    EXPECT_EQ(parent.asked, std::vector<int>{3});
    // Drawing asks again.
    list.Invalidate();
    VLPumpMessages();
    // One more request, since row 3 has the only callback cell.
    EXPECT_EQ(parent.asked.size(), 2u);
}

TEST_F(ListCtrl, AnOwnerDataListHoldsNumberedRowsAndScrollsAPageAtATime) {
    CListCtrl rows;
    ASSERT_TRUE(
        rows.Create(WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &parent, 8));
    // The columns fit beside the vertical bar: no horizontal one takes a row.
    rows.InsertColumn(0, "A", LVCFMT_LEFT, 90);
    rows.InsertColumn(1, "B", LVCFMT_LEFT, 90);
    rows.InsertColumn(2, "C", LVCFMT_LEFT, 90);
    rows.SetItemCountEx(0);
    ASSERT_TRUE(rows.SetItemCountEx(50000));
    EXPECT_EQ(rows.GetItemCount(), 50000);
    // Nothing was stored for these rows; an owner-data row reports its own index as its data. That
    // is also why the parent's answer for row 1234 reads "cb-1234".
    EXPECT_EQ(rows.GetItemData(49999), DWORD_PTR(49999));
    // The rows' text is the parent's, asked as each is needed.
    parent.asked.clear();
    EXPECT_EQ(rows.GetItemText(1234, 0), "cb-1234");
    EXPECT_EQ(parent.asked, std::vector<int>{1234});

    // 200 pixels less the heading, 16 a row: ten whole rows a page.
    const int page = rows.GetCountPerPage();
    EXPECT_EQ(page, (200 - CListCtrl::kHeaderHeight) / 16);
    rows.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    rows.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(rows.GetTopIndex(), page + 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(rows.m_hWnd, SB_VERT, &si));
    // The range ends at the last row's index, not at the row count.
    EXPECT_EQ(si.nMax, 49999);
    EXPECT_EQ(si.nPos, page + 1);
    rows.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom is the position where the last page is still full, so paging down again changes
    // nothing.
    EXPECT_EQ(rows.GetTopIndex(), 50000 - page);
    rows.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(rows.GetTopIndex(), 50000 - page);

    // Headings are set, read and taken away by column.
    LVCOLUMN c;
    c.mask = LVCF_TEXT;
    c.pszText = const_cast<LPSTR>("Date");
    EXPECT_TRUE(rows.SetColumn(1, &c));
    char text[16] = {};
    c.pszText = text;
    c.cchTextMax = sizeof text;
    EXPECT_TRUE(rows.GetColumn(1, &c));
    EXPECT_STREQ(text, "Date");
    EXPECT_TRUE(rows.DeleteColumn(1));
    // The structure still points at the text buffer, so it can be reused. Deleting column 1 moved
    // "C" from 2 to 1, which leaves no column 2 to delete.
    EXPECT_TRUE(rows.GetColumn(1, &c));
    EXPECT_STREQ(text, "C");
    EXPECT_FALSE(rows.DeleteColumn(2));
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height.
SIZE ClientOf(HWND h) {
    RECT rc;
    ::GetClientRect(h, &rc);
    return SIZE{rc.right, rc.bottom};
}

// Columns wider than the list bring a horizontal bar; rows, hit tests and headings move with it.
TEST_F(ListCtrl, ColumnsWiderThanTheListScrollSideways) {
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_FALSE(list.GetStyle() & WS_HSCROLL);
    EXPECT_EQ(ClientOf(list.m_hWnd).cy, 200);
    // The columns now total 120 + 80 + 250 = 450 pixels against a width of 300.
    list.InsertColumn(2, "Place", LVCFMT_LEFT, 250);
    ASSERT_TRUE(list.GetStyle() & WS_HSCROLL);
    EXPECT_EQ(ClientOf(list.m_hWnd).cy, 200 - bar);
    EXPECT_EQ(list.GetCountPerPage(), (200 - bar - CListCtrl::kHeaderHeight) / 16);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(list.m_hWnd, SB_HORZ, &si));
    // The range counts pixels from 0 to 449. With a page of 300 the furthest position is 450 - 300
    // = 150.
    EXPECT_EQ(si.nMax, 449);
    EXPECT_EQ(si.nPage, 300u);
    EXPECT_EQ(si.nPos, 0);

    // The bar's right arrow, clicked.
    VLClickForTest(list.m_hWnd, 300 - 8, 200 - bar / 2);
    VLPumpMessages();
    const int step = ::GetScrollPos(list.m_hWnd, SB_HORZ);
    // Only the direction is fixed here; the checks below use whatever distance the arrow moved.
    EXPECT_GT(step, 0);
    CRect r;
    ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
    EXPECT_EQ(r.left, -step);
    EXPECT_EQ(r.right, 450 - step);

    // All the way right: the last column's end at the list's right edge.
    list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(::GetScrollPos(list.m_hWnd, SB_HORZ), 150);
    ASSERT_TRUE(list.GetItemRect(1, &r, LVIR_LABEL));
    EXPECT_EQ(r.left, -150);
    // The label rectangle covers just the first column, 0 to 120, shifted left by 150.
    EXPECT_EQ(r.right, 120 - 150);
    // Client x 10 is x 160 of the columns: the second heading, and the first row below it.
    parent.log.clear();
    VLClickForTest(list.m_hWnd, 10, 8);
    VLPumpMessages();
    EXPECT_EQ(parent.log, std::vector<std::string>{"COLUMNCLICK 1"});
    EXPECT_EQ(list.HitTest(CPoint(10, CListCtrl::kHeaderHeight + 8)), 0);
    list.SendMessage(WM_HSCROLL, SB_PAGELEFT, 0);
    EXPECT_EQ(::GetScrollPos(list.m_hWnd, SB_HORZ), 0);

    // Narrowed to fit again: the bar goes and the rows start at the left edge.
    list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    // Scrolled fully right first, so the offset must be dropped along with the bar. The columns
    // now total 120 + 80 + 50 = 250.
    list.SetColumnWidth(2, 50);
    EXPECT_FALSE(list.GetStyle() & WS_HSCROLL);
    EXPECT_EQ(ClientOf(list.m_hWnd).cy, 200);
    ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
    EXPECT_EQ(r.left, 0);
}

// A heading divider dragged with the mouse resizes the column to its left, told as the header control
// tells it; the parent may refuse the drag or the new width.
TEST_F(ListCtrl, AHeadingDividerDraggedResizesItsColumn) {
    // The cases share one list and run in order, so each starts from the widths the previous one
    // left. The second presses near 150 because the first moved the divider there.
    struct Case {
        const char* name;
        UINT refuse;
        int x0, x1;
        std::vector<std::string> log;
        int width0, width1;
    } cases[] = {
        {"drag the first divider",
         0,
         120,
         150,
         {"BEGINTRACK 0 120", "TRACK 0 150", "ENDTRACK 0 150", "ITEMCHANGING 0 150", "ITEMCHANGED 0 150"},
         150,
         80},
        {"refused at the start", HDN_BEGINTRACK, 151, 100, {"BEGINTRACK 0 150"}, 150, 80},
        {"refused width",
         HDN_ITEMCHANGING,
         149,
         110,
         {"BEGINTRACK 0 150", "TRACK 0 111", "ENDTRACK 0 111", "ITEMCHANGING 0 111"},
         150,
         80},
        {"a click beside the divider is a column click", 0, 60, 60, {"COLUMNCLICK 0"}, 150, 80},
        {"the second divider, past the list's edge",
         0,
         230,
         350,
         {"BEGINTRACK 1 80", "TRACK 1 200", "ENDTRACK 1 200", "ITEMCHANGING 1 200", "ITEMCHANGED 1 200"},
         150,
         200},
    };
    // The new width is the old one plus the distance the mouse moved, wherever near the divider it
    // was pressed: 150 + (110 - 149) = 111. A refused start ends the drag at once, while a refused
    // width is turned down only after the tracking has finished.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.log.clear();
        parent.refuse = c.refuse;
        if (c.x0 == c.x1)
            VLClickForTest(list.m_hWnd, c.x0, 8);
        else
            VLPressMoveReleaseForTest(list.m_hWnd, c.x0, 8, c.x1, 8);
        VLPumpMessages();
        EXPECT_EQ(parent.log, c.log);
        EXPECT_EQ(list.GetColumnWidth(0), c.width0);
        EXPECT_EQ(list.GetColumnWidth(1), c.width1);
    }
    // The widened column brought the bar; scrolled right, the first divider is where it is shown.
    ASSERT_TRUE(list.GetStyle() & WS_HSCROLL);
    list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    // The columns are 150 + 200 = 350 wide, so the furthest position is 50 and the divider at 150
    // is shown at x 100.
    ASSERT_EQ(::GetScrollPos(list.m_hWnd, SB_HORZ), 50);
    parent.log.clear();
    parent.refuse = 0;
    VLPressMoveReleaseForTest(list.m_hWnd, 100, 8, 80, 8);
    VLPumpMessages();
    EXPECT_EQ(parent.log, (std::vector<std::string>{"BEGINTRACK 0 150", "TRACK 0 130", "ENDTRACK 0 130",
                                                    "ITEMCHANGING 0 130", "ITEMCHANGED 0 130"}));
    EXPECT_EQ(list.GetColumnWidth(0), 130);
    // Narrowing to 130 makes the total 330, so the furthest position falls to 30 and the old
    // position of 50 is pulled back to it.
    EXPECT_EQ(::GetScrollPos(list.m_hWnd, SB_HORZ), 30);
}

} // namespace
