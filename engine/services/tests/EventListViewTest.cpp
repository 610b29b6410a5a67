// The engine's event-list view over a list of the pool: its columns and rows, the rows kept in step with
// the list, sorting, the texts of the cells, the check boxes and their toggle button, renaming in place,
// shortened texts, and the Date text of a rule under every short date order.

#include "services/CEventListView.h"

#include "VelmainAppTestEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include "VLDateFormat.h"
#include "VLTime.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CDocument.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestListDoc : public CDocument {
public:
    // The document is a member of the fixture, so it must not delete itself when its last view is
    // removed.
    TestListDoc() { m_bAutoDelete = FALSE; }
};

// Builds a rule for a single day, with the same start and end date. Tests that need a repeating
// rule move untilDate and widen the months afterwards.
VLEventRule OneDay(BYTE day, BYTE month, WORD year) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.months = MakeMonthSet(month);
    r.year = short(year);
    r.dayOfMonth = char(day);
    r.startDate.SetDate(VLDate(day, month, year).JulianDate());
    r.untilDate.SetDate(VLDate(day, month, year).JulianDate());
    return r;
}

} // namespace

// Puts a view, a document and a list from the pool together as the program would, inside a popup
// host. List and view are both tied to m_doc, and the tests rely on this: after Add or RemoveEvent
// the rows change without another call. Tests find an event through the slot stored as item data
// of its row, so they keep working after a sort.
class EventListViewTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        // Text is measured in several tests, so the font must give the same widths everywhere.
        VLSetDeterministicFont(TRUE);
        // Short dates as 3/15/97.
        VLShortDateFormat& format = VLDateFormat::GetShortDateFormat(TRUE);
        // The format is a shared object reached by reference. This copy is put back in TearDown,
        // or later tests would see the changed date order.
        m_savedFormat = format;
        format.ShortDay = format.ShortMonth = FALSE;
        format.ShowCentury = FALSE;
        format.ShortOrder = SHORTDATEORDER(0);
        format.separator = '/';
        ASSERT_TRUE(
            m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 300, nullptr, nullptr));
        m_index = CreateEventList("Team", "", 7);
        ASSERT_NE(m_index, 0);
        List().SetDocument(&m_doc);
        m_view = new CEventListView;
        ASSERT_TRUE(
            m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 300), &m_host, 1, nullptr));
        m_doc.AddView(m_view);
        m_view->SetEventList(m_index);
    }
    void TearDown() override {
        if (m_view) {
            // The view leaves the document before its window is destroyed, so the document never
            // holds a view without a window.
            m_doc.RemoveView(m_view);
            m_view->DestroyWindow();
        }
        DestroyEventList(m_index);
        m_host.DestroyWindow();
        VLDateFormat::GetShortDateFormat(TRUE) = m_savedFormat;
        VelmainAppTestEnv::TearDown();
    }
    CEventList& List() { return *GetEventList(m_index); }
    // The defaults stand for nothing set: priority 26 shows no text, and -2 means no time. The
    // result is the slot of the new event.
    WORD Add(const char* text, BYTE day, BYTE priority = 26, short start = -2, short end = -2) {
        VLEventRule r = OneDay(day, 3, 2024);
        r.priority = priority;
        r.startTime = start;
        r.endTime = end;
        return List().AddEvent(r, text, 1);
    }
    CListCtrl& Rows() { return m_view->m_ListCtrl; }
    // Reads the texts from the events behind the rows, not from the cells, so it checks the order
    // of the rows and not what is drawn.
    std::vector<std::string> RowTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < Rows().GetItemCount(); ++i)
            out.push_back(std::string(List().EventAt(WORD(Rows().GetItemData(i)))->text));
        return out;
    }
    // The number of the state image is held in bits 12 to 15 of the item state.
    int StateOf(int row) { return int(Rows().GetItemState(row, LVIS_STATEIMAGEMASK) >> 12); }

    CWnd m_host;
    VLShortDateFormat m_savedFormat;
    TestListDoc m_doc;
    CEventListView* m_view = nullptr;
    WORD m_index = 0;
};

TEST_F(EventListViewTest, ColumnsToggleButtonAndRowsKeptInStepWithTheList) {
    const int widths[] = {240, 90, 25, 70, 55, 100, 200};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(Rows().GetColumnWidth(c), widths[c]) << c;
    CRect button;
    m_view->m_ToggleButton.GetWindowRect(&button);
    // The list's pictures: its icon at two sizes, and the eight row images.
    EXPECT_EQ(ImageList_GetImageCount(Rows().GetImageList(LVSIL_NORMAL)), 1);
    EXPECT_EQ(ImageList_GetImageCount(Rows().GetImageList(LVSIL_SMALL)), 1);
    EXPECT_EQ(ImageList_GetImageCount(Rows().GetImageList(LVSIL_STATE)), 8);
    // The client origin of the list in screen coordinates; the toggle button must sit exactly on
    // that corner, over the start of the headings.
    POINT header{0, 0};
    Rows().ClientToScreen(&header);
    EXPECT_EQ(button.Width(), 15);
    EXPECT_EQ(button.left, header.x);
    EXPECT_EQ(button.top, header.y);

    // Added events arrive as rows at the end; a refill shows them in list order.
    const WORD a = Add("Alpha", 3), b = Add("Beta", 1), c = Add("Gamma", 2);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // Column 1 is the date: the days are 3, 1 and 2, so Beta comes first and Alpha last.
    m_view->SortByColumn(1);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
    m_view->EventListChanged();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // A refill also drops the sort by date and makes the description the sort column again.
    EXPECT_EQ(m_view->m_nSortColumn, 23000);
    EXPECT_EQ(StateOf(0), CEventListView::kStateShown);

    // A change redoes the row's date text; a removal takes its row away.
    VLEventRule monthly = OneDay(3, 1, 2024);
    // The rule now covers the 3rd of each month from January to May, so no single month can be
    // shown and stars take its place.
    monthly.untilDate.SetDate(VLDate(3, 5, 2024).JulianDate());
    monthly.months = kAllMonths;
    ASSERT_EQ(List().ModifyEvent(List().EventAt(b), monthly), 1);
    // The text holds a "*" already, so none is added for the many occurrences.
    EXPECT_EQ(std::string(Rows().GetItemText(1, 2)), "**/3/2024");
    ASSERT_EQ(List().RemoveEvent(List().EventAt(a)), 1);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(m_view->ListItemFromEventIndex(c), 1);
    // A slot that has no row gives -1. Gamma has moved up to row 1 because Alpha's row is gone.
    EXPECT_EQ(m_view->ListItemFromEventIndex(a), -1);
    // Hint 2 empties the rows and hint 1 fills them again; the list keeps its two events
    // throughout.
    m_view->OnUpdate(nullptr, 2, nullptr);
    EXPECT_EQ(Rows().GetItemCount(), 0);
    m_view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(Rows().GetItemCount(), 2);
}

TEST_F(EventListViewTest, SortingByHeadingClicks) {
    // The values are chosen so that each column gives its own order: first has the lowest priority
    // number but the latest time, and third has no time at all.
    const WORD first = Add("same", 5, 3, 600), second = Add("Same", 4, 10, 540),
               third = Add("other", 6, 26, -2);
    m_view->EventListChanged();
    // The first click on Description after a refill sorts descending: it is already the sort column.
    const int descriptionX = 100, dateX = 240 + 45, priorityX = 240 + 90 + 12, timeX = 240 + 90 + 25 + 30;
    VLClickForTest(Rows().m_hWnd, descriptionX, 5);
    VLPumpMessages();
    EXPECT_TRUE(m_view->m_bDescending);
    // Equal texts (whatever their case) keep the smaller slot first, in either direction.
    EXPECT_EQ(Rows().GetItemData(0), first);
    EXPECT_EQ(Rows().GetItemData(1), second);
    EXPECT_EQ(Rows().GetItemData(2), third);
    VLClickForTest(Rows().m_hWnd, descriptionX, 5);
    VLPumpMessages();
    EXPECT_FALSE(m_view->m_bDescending);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"other", "same", "Same"}));

    struct Case {
        int x;
        std::vector<WORD> order;
    } cases[] = {
        {dateX, {second, first, third}},
        {priorityX, {first, second, third}},
        // No time (-2) sorts before every time.
        {timeX, {third, second, first}},
    };
    // A click on a column that was not the sort column starts ascending, whatever direction the
    // last one had.
    for (const Case& c : cases) {
        VLClickForTest(Rows().m_hWnd, c.x, 5);
        VLPumpMessages();
        std::vector<WORD> got;
        for (int i = 0; i < 3; ++i)
            got.push_back(WORD(Rows().GetItemData(i)));
        EXPECT_EQ(got, c.order) << c.x;
        EXPECT_FALSE(m_view->m_bDescending);
    }
}

TEST_F(EventListViewTest, CellTextsOfPriorityAndTime) {
    // Priorities 0 and 10 are shown as numbers, while 11 and 26 leave the cell empty. An end equal
    // to the start is left out, so 540 to 540 shows one time and 540 to 630 shows both.
    struct Case {
        BYTE priority;
        short start, end;
        const char* priorityText;
        int timeParts; // 0 none, 1 start only, 2 start and end
    } cases[] = {
        {26, -2, -2, "", 0},
        {10, 540, -2, "10", 1},
        {11, 540, 540, "", 1},
        {0, 540, 630, "0", 2},
    };
    for (const Case& c : cases) {
        const WORD e = Add("x", 1, c.priority, c.start, c.end);
        VLEvent* event = List().EventAt(e);
        EXPECT_EQ(std::string(m_view->ColumnText(event, 23002)), c.priorityText);
        CString start, end;
        // The expected text comes from the same formatter and settings as the program's, so the
        // test checks which parts appear and not the clock format.
        VLTime(c.start).TimeToString(start, VLTime::PROGRAM_FORMAT, VLTime::NO_DESIGNATOR);
        VLTime(c.end).TimeToString(end, VLTime::PROGRAM_FORMAT, VLTime::NO_DESIGNATOR);
        const std::string want = c.timeParts == 0   ? ""
                                 : c.timeParts == 1 ? std::string(start)
                                                    : std::string(start) + "-" + std::string(end);
        EXPECT_EQ(std::string(m_view->ColumnText(event, 23003)), want);
    }
    EXPECT_EQ(std::string(m_view->ColumnText(List().EventAt(Add("y", 1)), 23003)), "");
}

TEST_F(EventListViewTest, CheckBoxesAndTheToggleButton) {
    Add("Alpha", 1);
    Add("Beta", 2);
    Add("Gamma", 3);
    m_view->EventListChanged();
    // A click on a row's check box hides that event alone.
    CRect row;
    Rows().GetItemRect(1, &row, LVIR_BOUNDS);
    // Four pixels into the row lands on its check box.
    VLClickForTest(Rows().m_hWnd, 4, row.top + 4);
    VLPumpMessages();
    // The flag in the event and the picture in the row are separate, so both are checked after
    // each click.
    EXPECT_TRUE(List().EventAt(WORD(Rows().GetItemData(1)))->bannerData.hidden);
    EXPECT_EQ(StateOf(1), CEventListView::kStateHidden);
    EXPECT_EQ(StateOf(0), CEventListView::kStateShown);

    // Some hidden: the button hides all; pressed again it shows all.
    VLClickButtonForTest(m_view->m_ToggleButton.m_hWnd);
    VLPumpMessages();
    // Row 1 was hidden already, and the first press must leave it hidden instead of inverting each
    // row.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(List().EventAt(WORD(Rows().GetItemData(i)))->bannerData.hidden) << i;
        EXPECT_EQ(StateOf(i), CEventListView::kStateHidden);
    }
    VLClickButtonForTest(m_view->m_ToggleButton.m_hWnd);
    VLPumpMessages();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(List().EventAt(WORD(Rows().GetItemData(i)))->bannerData.hidden) << i;
        EXPECT_EQ(StateOf(i), CEventListView::kStateShown);
    }
}

TEST_F(EventListViewTest, RenamingInPlaceAndTheNarrowestDescriptionColumn) {
    const WORD e = Add("Dentist", 1);
    m_view->EventListChanged();
    CRect label;
    Rows().GetItemRect(0, &label, LVIR_LABEL);
    // The first click selects the row, the second on its label edits it.
    VLClickForTest(Rows().m_hWnd, label.left + 10, label.top + 4);
    VLPumpMessages();
    VLClickForTest(Rows().m_hWnd, label.left + 10, label.top + 4);
    VLPumpMessages();
    HWND edit = Rows().GetEditControl();
    ASSERT_NE(edit, nullptr);
    SendMessage(edit, EM_SETSEL, 0, -1);
    VLTypeTextForTest(edit, "Dentist at 9");
    VLPressKeyForTest(edit, VK_RETURN);
    VLPumpMessages();
    EXPECT_EQ(Rows().GetEditControl(), nullptr);
    EXPECT_EQ(std::string(List().EventAt(e)->text), "Dentist at 9");
    // No row is being edited any more.
    EXPECT_EQ(m_view->m_ListCtrl.m_nEditItem, -1);

    // Escape keeps the old text.
    Rows().EditLabel(0);
    ASSERT_NE(Rows().GetEditControl(), nullptr);
    VLTypeTextForTest(Rows().GetEditControl(), "gone");
    VLPressKeyForTest(Rows().GetEditControl(), VK_ESCAPE);
    VLPumpMessages();
    EXPECT_EQ(std::string(List().EventAt(e)->text), "Dentist at 9");

    Rows().SetColumnWidth(0, 5);
    VLClickForTest(Rows().m_hWnd, 2, 5);
    VLPumpMessages();
    // The width is read after the click and the pump. By then 5 has grown to 15, the width of the
    // toggle button that lies over this heading.
    EXPECT_EQ(Rows().GetColumnWidth(0), 15);
}

TEST_F(EventListViewTest, ALongDescriptionEndsInDotsWhileTheEventKeepsItsText) {
    const WORD e = Add("A rather long description", 1);
    // This device context records its drawing calls, so the test can read the text that was really
    // drawn, dots included.
    HDC dc = VLCreateRecordingDC(400, 100);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Returns the text drawn by one call alone: it notes how many calls are recorded already and
    // collects only the later ones.
    auto drawn = [&](int width, const char* text) {
        RECT r{0, 0, width, 20};
        const size_t before = VLRecordedCalls(dc).size();
        CEventListView::DrawTextEllipsis(dc, text, int(std::strlen(text)), &r, DT_NOPREFIX);
        std::string out;
        for (size_t i = before; i < VLRecordedCalls(dc).size(); ++i)
            if (VLRecordedCalls(dc)[i].name.find("TextOut") != std::string::npos)
                out += VLRecordedCalls(dc)[i].text;
        return out;
    };
    SIZE dots{};
    GetTextExtentPoint32(dc, "...", 3, &dots);
    RECT cell{0, 0, 60, 20};
    m_view->DrawColumn(0, 23000, e, dc, &cell);
    std::string shown;
    for (const VLRecordedCall& call : VLRecordedCalls(dc))
        if (call.name.find("TextOut") != std::string::npos) shown += call.text;
    // At least one character of the description must stay in front of the three dots.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &size);
    // The dots count towards the width: the whole shortened text has to fit in the 60 pixels of
    // the cell.
    EXPECT_LE(size.cx, 60);
    EXPECT_EQ(std::string(List().EventAt(e)->text), "A rather long description");

    // What fits is drawn whole; one or two characters that do not fit are drawn as they are.
    EXPECT_EQ(drawn(400, "Short"), "Short");
    EXPECT_EQ(drawn(2, "Ab"), "Ab");
    EXPECT_EQ(drawn(2, "A"), "A");
    // Even when nothing fits, a longer text keeps its first character before the dots.
    EXPECT_EQ(drawn(1, "Abcdef").substr(1), "...");
    DeleteDC(dc);
}

TEST_F(EventListViewTest, RuleTextsUnderEveryShortDateOrder) {
    VLShortDateFormat& format = VLDateFormat::GetShortDateFormat(TRUE);

    // Three rules that each leave another part of the date open: monthly varies in its month,
    // yearly in its year, and weekly in both day and month.
    VLEventRule monthly = OneDay(3, 1, 1997);
    monthly.untilDate.SetDate(VLDate(3, 5, 1997).JulianDate());
    monthly.months = kAllMonths;
    VLEventRule yearly = OneDay(15, 3, 1996);
    yearly.untilDate.SetDate(VLDate(15, 3, 1999).JulianDate());
    // -2 stands for no fixed year, and the text then shows stars in its place.
    yearly.year = -2;
    VLEventRule weekly = OneDay(6, 1, 1997);
    weekly.untilDate.SetDate(VLDate(29, 12, 1997).JulianDate());
    weekly.months = kAllMonths;
    // Day 0 means no fixed day of the month, so the day becomes stars too.
    weekly.dayOfMonth = 0;

    struct Case {
        int order;
        char separator;
        const char *monthly, *yearly, *weekly;
    } cases[] = {
        {0, '/', "**/3/97", "3/15/**", "**/**/97"}, {1, '/', "3/**/97", "15/3/**", "**/**/97"},
        {2, '/', "97/**/3", "**/3/15", "97/**/**"}, {3, '/', "**/97/3", "3/**/15", "**/97/**"},
        {4, '/', "3/97/**", "15/**/3", "**/97/**"}, {5, '/', "97/3/**", "**/15/3", "97/**/**"},
        {1, '.', "3.**.97", "15.3.**", "**.**.97"},
    };
    for (const Case& c : cases) {
        format.ShortOrder = SHORTDATEORDER(c.order);
        format.separator = c.separator;
        char buffer[64];
        for (auto [rule, want] : {std::pair{&monthly, c.monthly}, {&yearly, c.yearly}, {&weekly, c.weekly}}) {
            const int n = RuleString(rule, buffer);
            EXPECT_STREQ(buffer, want) << "order " << c.order << " " << c.separator;
            // The result is the length of the text without its closing NUL.
            EXPECT_EQ(n, int(std::strlen(want)));
        }
    }
    EXPECT_EQ(std::string(RuleStringOf("", 0, '/', TRUE, TRUE, TRUE)), "?");
}
