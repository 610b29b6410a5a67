// The engine's event-list sheet inside a host window with one page: the page's columns and rows, its
// placeholder texts, a label edit that changes only the cell, and the sheet keeping its page sized.

#include "services/CEventListSheet.h"

#include "VelmainAppTestEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include "VLDate.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Shows one event-list page in a sheet inside a plain popup window and compares its list control
// with a real list from the pool. SetUp makes the host and an empty list; a test then adds events
// with Add and calls Open, which gives the page its list before any sheet window exists. Rows
// carry the slot of their event as item data, which links the control back to the list. An event
// added after Open shows up once EventListChanged is called.
class EventListSheetTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        ASSERT_TRUE(
            m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 400, nullptr, nullptr));
        m_index = CreateEventList("Family", "", 7);
        ASSERT_NE(m_index, 0);
    }
    void TearDown() override {
        // The window goes before its C++ object, and the sheet before the list and the host it
        // uses. m_sheet is still null if the test stopped before Open.
        if (m_sheet && m_sheet->m_hWnd) m_sheet->DestroyWindow();
        delete m_sheet;
        DestroyEventList(m_index);
        m_host.DestroyWindow();
        VelmainAppTestEnv::TearDown();
    }
    // Start and end are the same day, 5 March 2024, so the event occurs once. AddEvent returns the
    // slot of the event, and 0 means that it failed.
    void Add(const char* text) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.months = MakeMonthSet(3);
        r.year = 2024;
        r.dayOfMonth = 5;
        r.startDate.SetDate(VLDate(5, 3, 2024).JulianDate());
        r.untilDate = r.startDate;
        ASSERT_NE(List().AddEvent(r, text, 1), 0);
    }
    void Open(bool withList) {
        // Without this call the page has no list at all, even when the pool's list already holds
        // events.
        if (withList) m_page.SetEventList(m_index);
        m_sheet = new CEventListSheet(&m_host);
        m_sheet->AddPage(&m_page);
        ASSERT_TRUE(m_sheet->Create(&m_host, WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(m_page.m_hWnd);
    }
    CEventList& List() { return *GetEventList(m_index); }
    CListCtrl& Rows() { return m_page.m_ListCtrl; }
    // Gives the window's rectangle in the client coordinates of parent; both corners are converted
    // because GetWindowRect answers in screen coordinates.
    CRect RectIn(HWND h, HWND parent) {
        CRect r;
        ::GetWindowRect(h, &r);
        ::ScreenToClient(parent, &r.TopLeft());
        ::ScreenToClient(parent, &r.BottomRight());
        return r;
    }

    CWnd m_host;
    CEventListPage m_page;
    CEventListSheet* m_sheet = nullptr;
    WORD m_index = 0;
};

TEST_F(EventListSheetTest, APageWithoutAListShowsTheHeadingsAndNoRows) {
    Add("Dentist");
    Open(false);
    const int widths[] = {200, 90, 25, 70, 55, 10};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Rows().GetColumnWidth(c), widths[c]) << c;
    EXPECT_EQ(Rows().GetItemCount(), 0);
    EXPECT_TRUE(Rows().GetStyle() & LVS_OWNERDRAWFIXED);
    // LVS_LIST has both bits of the view type set, so it serves as the mask that isolates the
    // type.
    EXPECT_EQ((Rows().GetStyle() & LVS_LIST), LVS_REPORT);
    CString caption;
    m_sheet->GetWindowText(caption);
    EXPECT_STREQ(caption, "Velmain 3.0");
    // Pictures are saved only when VL_SHOTS names a folder; the checks do not depend on them.
    if (const char* dir = std::getenv("VL_SHOTS"))
        VLSaveWindowAsPng(m_sheet->m_hWnd, (std::string(dir) + "/sheet-empty.png").c_str());
}

TEST_F(EventListSheetTest, RowsInListOrderWithTestTextsAndALabelEditChangesOnlyTheCell) {
    Add("Dentist");
    Add("Book club");
    Add("Christmas Eve dinner");
    Open(true);
    EXPECT_STREQ(m_page.m_strCaption, "Family");
    ASSERT_EQ(Rows().GetItemCount(), 3);
    int row = 0;
    // Slot 0 ends the chain of nextInList.
    for (WORD slot = List().GetFirstEventIndex(); slot; slot = List().EventAt(slot)->nextInList, ++row)
        EXPECT_EQ(Rows().GetItemData(row), DWORD_PTR(slot)) << row;
    // The columns after the first hold a placeholder made of row and column, both counted from 0.
    EXPECT_STREQ(Rows().GetItemText(2, 3), "item 2:3");
    EXPECT_STREQ(Rows().GetItemText(0, 5), "item 0:5");

    Rows().EditLabel(1);
    HWND edit = Rows().GetEditControl();
    ASSERT_NE(edit, nullptr);
    // Selects the whole label so that the typed text replaces it instead of being added.
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLTypeTextForTest(edit, "Choir");
    VLPressKeyForTest(edit, VK_RETURN);
    VLPumpMessages();
    EXPECT_STREQ(Rows().GetItemText(1, 0), "changed item Choir 1:0");
    // The edit reached the cell alone: the event still has its old text, and the refill below
    // brings that text back to the row.
    EXPECT_STREQ(List().EventAt(WORD(Rows().GetItemData(1)))->text, "Book club");
    // A list changed elsewhere fills the page again, in list order.
    Add("Choir");
    m_page.EventListChanged();
    EXPECT_EQ(Rows().GetItemCount(), 4);
    EXPECT_STREQ(Rows().GetItemText(1, 0), "Book club");
    if (const char* dir = std::getenv("VL_SHOTS"))
        VLSaveWindowAsPng(m_sheet->m_hWnd, (std::string(dir) + "/sheet-rows.png").c_str());
}

TEST_F(EventListSheetTest, TheSheetKeepsItsPageSizedAndIgnoresSizingWithEveryPageHidden) {
    Add("Dentist");
    Open(true);
    m_sheet->MoveWindow(30, 20, 500, 300);
    m_sheet->FixLayout();
    // FixLayout moves the sheet from 30,20 to the corner of the host and keeps the width of 500.
    const CRect placed = RectIn(m_sheet->m_hWnd, m_host.m_hWnd);
    EXPECT_EQ(placed.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(placed.Width(), 500);
    EXPECT_EQ(m_sheet->CurrentPage(), 0);

    m_sheet->MoveWindow(0, 0, 600, 380);
    CRect sheet, page;
    m_sheet->GetWindowRect(&sheet);
    m_page.GetWindowRect(&page);
    // side is the frame around the page and top also takes in the space above it. The page fills
    // what is left: one side on the left, right and bottom.
    const int side = page.left - sheet.left, top = page.top - sheet.top;
    EXPECT_EQ(page.Width(), 600 - 2 * side);
    EXPECT_EQ(page.Height(), 380 - top - side);
    // The list's right and bottom margins equal its left and top ones.
    CRect client;
    m_page.GetClientRect(&client);
    const CRect list = RectIn(Rows().m_hWnd, m_page.m_hWnd);
    EXPECT_EQ(client.right - list.right, list.left);
    EXPECT_EQ(client.bottom - list.bottom, list.top);

    // The only page is now hidden, so the resize must leave its size alone and keep it as the
    // current page.
    m_page.ShowWindow(SW_HIDE);
    m_sheet->MoveWindow(0, 0, 420, 250);
    CRect still;
    m_page.GetWindowRect(&still);
    EXPECT_EQ(still.Size(), page.Size());
    EXPECT_EQ(m_sheet->CurrentPage(), 0);
}
