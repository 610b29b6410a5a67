#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "ui/CListCtrl.h"
#include "ui/UiTestHooks.h"

namespace {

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
        } else if (nm->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(lParam);
            asked.push_back(di->item.iItem);
            text = "cb-" + std::to_string(di->item.lParam);
            di->item.pszText = text.data();
        }
        *pResult = 0;
        return TRUE;
    }
    std::string text;
};

class ListCtrl : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &parent, 7));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Date", LVCFMT_LEFT, 80);
        for (int i = 0; i < 3; ++i) {
            int at = list.InsertItem(i, ("item" + std::to_string(i)).c_str());
            list.SetItemData(at, DWORD_PTR(30 - 10 * i));
        }
    }
    CListParent parent;
    CListCtrl list;
};

TEST_F(ListCtrl, ChangesByCodeAreNotifiedTheOldSelectionFirst) {
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); // no change, no message
    EXPECT_EQ(parent.changes,
              (std::vector<Change>{
                  {1, LVIS_SELECTED, 0}, {1, 0, LVIS_SELECTED}, {2, LVIS_SELECTED | LVIS_FOCUSED, 0}}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // A click on the first row: the old item is deselected before the new one is selected.
    parent.changes.clear();
    VLClickForTest(list.m_hWnd, 10, 18 + 8);
    VLPumpMessages();
    ASSERT_EQ(parent.changes.size(), 2u);
    EXPECT_EQ(parent.changes[0], (Change{2, 0, LVIS_SELECTED | LVIS_FOCUSED}));
    EXPECT_EQ(parent.changes[1], (Change{0, LVIS_SELECTED | LVIS_FOCUSED, 0}));
}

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
    list.SetItemText(3, 1, "plain");
    EXPECT_EQ(list.GetItemText(3, 0), "cb-42");
    EXPECT_EQ(list.GetItemText(3, 1), "plain");
    EXPECT_EQ(parent.asked, std::vector<int>{3});
    // Drawing asks again.
    list.Invalidate();
    VLPumpMessages();
    EXPECT_EQ(parent.asked.size(), 2u);
}

TEST_F(ListCtrl, AnOwnerDataListHoldsNumberedRowsAndScrollsAPageAtATime) {
    CListCtrl rows;
    ASSERT_TRUE(
        rows.Create(WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &parent, 8));
    rows.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    rows.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    rows.InsertColumn(2, "C", LVCFMT_LEFT, 100);
    rows.SetItemCountEx(0);
    ASSERT_TRUE(rows.SetItemCountEx(50000));
    EXPECT_EQ(rows.GetItemCount(), 50000);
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
    EXPECT_EQ(si.nMax, 49999);
    EXPECT_EQ(si.nPos, page + 1);
    rows.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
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
    EXPECT_TRUE(rows.GetColumn(1, &c));
    EXPECT_STREQ(text, "C");
    EXPECT_FALSE(rows.DeleteColumn(2));
}

} // namespace
