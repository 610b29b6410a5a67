// The helpers that work on the current calendar's window: the message box's owner, placement and repaint,
// messages from the libraries, the caption, the wait cursor, measuring fonts, the selection frame and the
// event dates of the calendar.

#include "services/EngineMessage.h"
#include "services/EngineStartup.h"
#include "services/EngineUtil.h"

#include "VelmainAppTestEnv.h"

#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Automatic deletion is off because the fixture deletes the document itself in TearDown.
class TestCalDoc : public VLCalDoc {
public:
    TestCalDoc() { m_bAutoDelete = FALSE; }
};

// A calendar with a window of its own; it counts its paints and answers the libraries' message.
class TestCalendar : public CCalendar {
public:
    // The calendar is a member of the fixture, not a heap object, so destroying its window must
    // not delete it.
    TestCalendar() { m_bDeleteOnDestroy = FALSE; }
    ~TestCalendar() override {
        // Destroying the window here lets its last messages still reach this class.
        if (m_hWnd) DestroyWindow();
    }
    void OnDraw(CDC*) override { ++paints; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Records the number and text that DisplayErrorMsgFromDLL sends. The reply 77 is an
        // arbitrary value that the test expects to get back unchanged.
        if (message == 0x416) {
            received = int(wParam);
            receivedText = reinterpret_cast<const char*>(lParam);
            return 77;
        }
        return CCalendar::WindowProc(message, wParam, lParam);
    }
    int paints = 0;
    int received = 0;
    std::string receivedText;
};

// Filled while the box is open, since its window can no longer be asked once MsgBox returns.
struct BoxSeen {
    HWND owner = nullptr;
    RECT rect{};
};

// Runs as the modal script of the box, with context pointing to a BoxSeen. Everything must be read
// before the click, which closes the box. Control 1 exists because ErrorMsgDlgProc has given the
// first button its command code as id.
void CloseBox(HWND hDlg, void* context) {
    auto* seen = static_cast<BoxSeen*>(context);
    seen->owner = GetWindow(hDlg, GW_OWNER);
    GetWindowRect(hDlg, &seen->rect);
    SendMessage(GetDlgItem(hDlg, 1), BM_CLICK, 0, 0);
}

class CalendarWindow : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        // The box paints its icon background with one of these brushes.
        CreateEngineGdiObjects();
        m_doc = new TestCalDoc;
        m_doc->SetCalendar(&m_calendar);
        ASSERT_TRUE(m_calendar.CreateEx(0, nullptr, "calendar", WS_POPUP | WS_VISIBLE, 200, 100, 600, 400,
                                        nullptr, nullptr));
        // Set last, so the document becomes current only once its calendar has a window.
        App().m_pCurrentCalDoc = m_doc;
    }
    void TearDown() override {
        // The application and the document let go of their pointers before the document is
        // deleted. The calendar itself lives until the fixture is destroyed.
        App().m_pCurrentCalDoc = nullptr;
        m_doc->SetCalendar(nullptr);
        delete m_doc;
        // Scripts hold addresses of BoxSeen objects on a test's stack, so none may remain for the
        // next test.
        VLClearModalScripts();
        VelmainAppTestEnv::TearDown();
    }
    HWND Window() { return m_calendar.GetSafeHwnd(); }

    TestCalDoc* m_doc = nullptr;
    TestCalendar m_calendar;
};

} // namespace

TEST_F(CalendarWindow, MessageBoxOverTheCalendarRepaintsItAfterwards) {
    // String 1049 ("&OK") is a plain message with one button.
    BoxSeen seen;
    // 686 is the dialog id of the message box.
    VLSetModalScript(686, CloseBox, &seen);
    const int paints = m_calendar.paints;
    EXPECT_EQ(MsgBox(1049), 1);
    EXPECT_EQ(seen.owner, Window());
    EXPECT_GT(m_calendar.paints, paints) << "repainted once the box closed";
    // Centred over the window, the left edge on a multiple of 8.
    const int w = seen.rect.right - seen.rect.left, h = seen.rect.bottom - seen.rect.top;
    // Adding 4 and clearing the low three bits rounds to the nearest multiple of 8. A box 250 wide
    // would start at 200 + 175 = 375, and 379 & ~7 gives 376.
    EXPECT_EQ(seen.rect.left, (200 + (600 - w) / 2 + 4) & ~7);
    EXPECT_EQ(seen.rect.top, 100 + (400 - h) / 2);

    // Without a current calendar the box has no owner and sits at the screen centre.
    App().m_pCurrentCalDoc = nullptr;
    BoxSeen alone;
    VLSetModalScript(686, CloseBox, &alone);
    EXPECT_EQ(MsgBox(1049), 1);
    EXPECT_EQ(alone.owner, nullptr);
    const int aw = alone.rect.right - alone.rect.left, ah = alone.rect.bottom - alone.rect.top;
    // The same rounding applies, now within a screen of 1024 by 768.
    EXPECT_EQ(alone.rect.left, ((1024 - aw) / 2 + 4) & ~7);
    EXPECT_EQ(alone.rect.top, (768 - ah) / 2);
}

// Three outcomes are told apart by the result: the window's own reply, 1 while the repaint flag is
// set, and 0 without a calendar. In the last two nothing reaches the window.
TEST_F(CalendarWindow, LibraryMessagesGoToTheCalendarWindow) {
    EXPECT_EQ(DisplayErrorMsgFromDLL(12, "from a plug-in"), 77);
    EXPECT_EQ(m_calendar.received, 12);
    EXPECT_EQ(m_calendar.receivedText, "from a plug-in");

    m_calendar.received = 0;
    Settings().m_bRepaintAfterMessage = 1;
    EXPECT_EQ(DisplayErrorMsgFromDLL(13, "while repainting"), 1);
    EXPECT_EQ(m_calendar.received, 0);
    Settings().m_bRepaintAfterMessage = 0;

    App().m_pCurrentCalDoc = nullptr;
    EXPECT_EQ(DisplayErrorMsgFromDLL(14, "no calendar"), 0);
    EXPECT_EQ(m_calendar.received, 0);
}

TEST_F(CalendarWindow, CaptionFromTheDocumentsFileName) {
    char caption[256] = {};
    // A wrong title is planted to show that the call sets the product title as well as the
    // caption.
    Settings().m_strProductTitle = "changed";
    SetCaptionFromWorkspaceName();
    GetWindowText(Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Vellora:untitled");
    EXPECT_STREQ(Settings().m_strProductTitle, "Vellora");

    // Only the file name, without its folder, is expected in the caption.
    m_doc->SetPathName("C:\\cals\\WORK.VLC", FALSE);
    SetCaptionFromWorkspaceName();
    GetWindowText(Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Vellora:WORK.VLC");

    App().m_pCurrentCalDoc = nullptr;
    // Without a current document the window text must stay as it is.
    m_calendar.SetWindowText("kept");
    SetCaptionFromWorkspaceName();
    GetWindowText(Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "kept");
}

TEST_F(CalendarWindow, WaitCursorOnlyWithACalendar) {
    ShowWaitCursor();
    EXPECT_EQ(VLWaitCursorDepth(), 1);
    HideWaitCursor();
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    App().m_pCurrentCalDoc = nullptr;
    ShowWaitCursor();
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    // A hide without a calendar must not push the depth below zero.
    HideWaitCursor();
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

TEST_F(CalendarWindow, PointSizesMeasuredOnTheCalendarWindow) {
    // The numbers below hold only at this resolution, so the test stops if it differs.
    ASSERT_EQ(Settings().m_nScreenLogPixelsY, 96);
    LOGFONT lf{};
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_EQ(GetPointSize(&lf), 12);
    // A height of 15 gives 15 * 720 / 96 = 112, then 117 / 10 = 11, one point short. Height 16 is
    // the first to reach 12.
    EXPECT_EQ(PointToSize(&lf, 12), 16);
}

TEST_F(CalendarWindow, SelectionFrameOnTheScreenOnly) {
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bm = CreateCompatibleBitmap(screen, 100, 80);
    DeleteDC(screen);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    const COLORREF back = RGB(255, 255, 255);
    // Counts the pixels that differ from the background, so any drawing shows whatever its colour
    // or pattern.
    auto changed = [&] {
        int n = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                n += dc.GetPixel(x, y) != back;
        return n;
    };
    // A frame is expected only when it is shown, not printing and the rectangle has a width; the
    // last case is 0 wide.
    const struct {
        CRect rect;
        BOOL show, printing;
        bool drawn;
    } cases[] = {
        {CRect(20, 20, 70, 50), TRUE, FALSE, true},  {CRect(20, 20, 70, 50), FALSE, FALSE, false},
        {CRect(20, 20, 70, 50), TRUE, TRUE, false},  {CRect(20, 20, 20, 50), TRUE, FALSE, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a clean bitmap, otherwise the frame of the first would count in
        // the others.
        dc.FillSolidRect(0, 0, 100, 80, back);
        dc.m_bPrinting = c.printing;
        CRect r = c.rect;
        DisplaySelectionRect(&dc, m_calendar, r, c.show);
        EXPECT_EQ(changed() > 0, c.drawn) << c.show << c.printing << r.Width();
    }
    dc.m_bPrinting = FALSE;
    // The frame follows the mapping: a window origin of (10, 10) moves it up and left by 10 pixels.
    dc.FillSolidRect(0, 0, 100, 80, back);
    dc.SetWindowOrg(10, 10);
    CRect r(30, 30, 80, 60);
    DisplaySelectionRect(&dc, m_calendar, r, TRUE);
    // With the origin back at zero, GetPixel below takes plain bitmap positions.
    dc.SetWindowOrg(0, 0);
    // The left edge moves from 30 to 20, and y 35 lies between the moved top 20 and bottom 50.
    EXPECT_NE(dc.GetPixel(20, 35), back);
    EXPECT_EQ(dc.GetPixel(45, 45), back) << "the inside stays clear";
    const std::string png = Scratch("selection.png");
    ASSERT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
    // When the variable names a folder, the picture is copied there so that it can be looked at.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/selection.png", ReadNativeFile(png));
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, oldBm);
    DeleteObject(bm);
}

// The date an occurrence is shown on: its cell's, the cell holding it for a cell without a date (the
// overflow cell), else the key date.
TEST_F(CalendarWindow, OccurrenceDateFollowsTheCurrentCell) {
    CCalendar& c = m_calendar;
    const VLDate keyDate(BYTE(9), BYTE(3), WORD(1998));
    c.SetKeyDate(keyDate);
    // With no current cell the key date is the answer.
    EXPECT_EQ(GetOccurrenceJulianDate(c), keyDate.JulianDate());

    auto* day = new CCalendarCell;
    const VLDate fifth(BYTE(5), BYTE(3), WORD(1998));
    day->Date() = VLDate(fifth.JulianDate()); // held only as a day number
    const POSITION dayPos = c.Cells().AddTail(day);
    day->SetPosition(dayPos);
    auto* o = new CCellOccurrence;
    const POSITION occurPos = c.CellOccurrences().AddTail(o);
    o->SetPosition(occurPos);
    // First, last and count must agree; here the cell holds exactly one occurrence.
    day->SetFirstCellOccur(occurPos);
    day->SetCellLast(occurPos);
    day->SetCellOccurCount(1);
    // This cell gets no date and no occurrences of its own.
    auto* overflow = new CCalendarCell;
    overflow->SetOverflowCell(TRUE);
    const POSITION overflowPos = c.Cells().AddTail(overflow);
    overflow->SetPosition(overflowPos);

    c.SetCurrentCell(dayPos);
    EXPECT_EQ(GetOccurrenceJulianDate(c), fifth.JulianDate());
    c.SetCurrentCell(overflowPos);
    EXPECT_EQ(GetOccurrenceJulianDate(c), keyDate.JulianDate()); // no occurrence to follow
    // The overflow cell is still current, but the occurrence now leads to the day cell that holds
    // it, and so to the fifth.
    c.SetCurrentOccur(occurPos);
    EXPECT_EQ(GetOccurrenceJulianDate(c), fifth.JulianDate());
    // The current positions point into the lists freed below, so they are cleared first.
    c.SetCurrentOccur(nullptr);
    c.SetCurrentCell(nullptr);
    c.FreeCalendarDataStructures();
}

TEST_F(CalendarWindow, EventDatesOrTheKeyDate) {
    CCalendar& c = m_calendar;
    c.SetKeyDate(VLDate(BYTE(9), BYTE(3), WORD(1998)));
    const DWORD key = VLDate(BYTE(9), BYTE(3), WORD(1998)).JulianDate();
    // Without a current event both ends fall back to the key date.
    EXPECT_EQ(GetEventJulianStartDate(c), key);
    EXPECT_EQ(GetEventJulianEndDate(c), key);

    VLEvent e;
    e.rule.startDate = VLDate(BYTE(1), BYTE(2), WORD(1998));
    // A marker unlike any date used here, so a result of 12345 can only have come from lastDay.
    e.lastDay = 12345;
    const DWORD start = VLDate(BYTE(1), BYTE(2), WORD(1998)).JulianDate();
    const DWORD end = VLDate(BYTE(28), BYTE(2), WORD(1998)).JulianDate();
    c.SetCurrentEvent(&e);
    // The 1998 until date is returned as the end, whether held as a calendar date or a day number.
    // Until dates in the years 3000 and 3100 give lastDay instead.
    const struct {
        VLDate until;
        DWORD expected;
    } cases[] = {
        {VLDate(BYTE(28), BYTE(2), WORD(1998)), end},
        {VLDate(end), end}, // held only as a day number
        {VLDate(BYTE(1), BYTE(1), WORD(3000)), 12345},
        {VLDate(BYTE(31), BYTE(12), WORD(3100)), 12345},
        {VLDate(VLDate(BYTE(31), BYTE(12), WORD(3100)).JulianDate()), 12345}, // its year found first
    };
    for (const auto& k : cases) {
        e.rule.untilDate = k.until;
        // The start has to stay the same whatever the until date is.
        EXPECT_EQ(GetEventJulianStartDate(c), start);
        EXPECT_EQ(GetEventJulianEndDate(c), k.expected) << k.until.GetYear();
    }
    // The event is a local object and the calendar outlives it, so the pointer must not remain.
    c.SetCurrentEvent(nullptr);
}
