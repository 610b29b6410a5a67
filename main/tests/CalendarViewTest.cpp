// The calendar view in the started program: its paint guards, the one repaint after an engine message,
// Copy Calendar, and the commands enabled by the outside libraries and the printers.

#include "VelmainTestEnv.h"

#include "main/CCalendarView.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/CGraphicSet.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEventRule.h"
#include "drawing/CCellOccurrence.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"

#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ui/CCmdUI.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// enabled starts as TRUE, so a command whose update handler doesn't call Enable reads as enabled.
struct EnableSeen : CCmdUI {
    void Enable(BOOL on) override {
        enabled = on;
        ++calls;
    }
    void SetCheck(int) override {}
    BOOL enabled = TRUE;
    int calls = 0;
};

class CalendarView : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // The table of outside libraries is shared by the whole program, so it is copied before a
        // test changes its entries. The copy is taken ahead of the assertions because TearDown
        // also runs after a failed SetUp.
        m_saved = Outside();
        ASSERT_TRUE(Start());
        m_view = dynamic_cast<CCalendarView*>(App().m_pCurrentCalDoc->Calendar());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        Outside() = m_saved;
        VelmainTestEnv::TearDown();
    }
    // Sends the id through the view's own command routing. The FALSE keeps DoUpdate from disabling
    // a command merely because no handler was found for it.
    BOOL Enabled(UINT id) {
        EnableSeen ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        return ui.enabled;
    }
    // The view's page painted on a red raster; the pixel at (x, y) afterwards.
    COLORREF PaintAndPeek(int x, int y) {
        CDC screen;
        screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap,
        // and a bitmap made from it would lose the red.
        bitmap.CreateCompatibleBitmap(&screen, 200, 200);
        CGdiObject* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 200, 200, RGB(255, 0, 0));
        m_view->OnPrepareDC(&dc, nullptr);
        m_view->OnDraw(&dc);
        // GetPixel takes logical coordinates. Drawing may leave another mapping mode and other
        // origins, so they are reset to make (x, y) a pixel of the raster again.
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
        const COLORREF c = dc.GetPixel(x, y);
        // bitmap is destroyed before dc, and GDI doesn't delete a bitmap that is still selected.
        dc.SelectObject(old);
        return c;
    }
    CEngineSettings& Settings() { return App().m_Settings; }

    OutsideLibraries m_saved;
    CCalendarView* m_view = nullptr;
};

// The drawing procedures are plain functions without a context argument, so they count in a
// global. A test sets it to 0 before the paints it counts.
int g_draws = 0;
int CountingDraw(CCalendar&, CDC*) {
    ++g_draws;
    return 1;
}
// Raises the flag on each draw, the repaint included, so a view that answered every raised flag
// with a new paint would not come to rest.
int DrawWithMessage(CCalendar&, CDC*) {
    ++g_draws;
    // What the engine's message box does while a page is being drawn.
    GetVelmainApp()->m_Settings.m_bMessageDuringDraw = 1;
    return 1;
}

} // namespace

TEST_F(CalendarView, NothingIsDrawnWhileTheEngineDraws) {
    Settings().m_bDrawing = 1;
    EXPECT_EQ(PaintAndPeek(10, 10), RGB(255, 0, 0));
    Settings().m_bDrawing = 0;
    EXPECT_EQ(PaintAndPeek(10, 10), RGB(255, 255, 255));
    // Painting must also leave the flag down, or the next paint would be refused.
    EXPECT_EQ(Settings().m_bDrawing, 0);
}

TEST_F(CalendarView, AMessageDuringPaintGivesExactlyOneMoreRepaint) {
    // A reference into the program's own table, so the replaced procedure stays in force until the
    // saved entry is put back at the end.
    LayoutLibraryEntry& month = App().m_LayoutLibraries[2];
    const LayoutLibraryEntry saved = month;
    month.DrawCalendar = CountingDraw;
    g_draws = 0;
    m_view->InvalidateRect(nullptr, FALSE);
    // UpdateWindow delivers the paint at once, so the count can be read on the next line.
    m_view->UpdateWindow();
    EXPECT_EQ(g_draws, 1);

    month.DrawCalendar = DrawWithMessage;
    g_draws = 0;
    m_view->InvalidateRect(nullptr, FALSE);
    m_view->UpdateWindow();
    EXPECT_EQ(g_draws, 2) << "the paint and one repaint, not a loop";
    EXPECT_EQ(Settings().m_bRepaintAfterMessage, 0);
    month = saved;
}

TEST_F(CalendarView, CopyCalendarPutsAMetafileWhoseTextsAnOutsideReaderSees) {
    m_view->OnCopyCalendar();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(block, nullptr);
    auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(block));
    CRect client;
    m_view->GetClientRect(&client);
    EXPECT_EQ(mfp->mm, MM_ANISOTROPIC);
    // The extents are ten times the client size: a client 640 wide gives 6400.
    EXPECT_EQ(mfp->xExt, client.Width() * 10);
    EXPECT_EQ(mfp->yExt, client.Height() * 10);
    // The first call, without a buffer, returns the size and the second fills the bytes. The
    // handle belongs to the clipboard, so the copy is made before the clipboard is closed.
    std::vector<char> bytes(GetMetaFileBitsEx(mfp->hMF, 0, nullptr));
    GetMetaFileBitsEx(mfp->hMF, UINT(bytes.size()), bytes.data());
    GlobalUnlock(block);
    CloseClipboard();
    ASSERT_GT(bytes.size(), 100u);

    const std::string dir = Scratch("copy"), wmf = dir + "/calendar.wmf", svg = dir + "/calendar.svg";
    WriteNativeFile(wmf, std::string(bytes.data(), bytes.size()));
    // Needs wmf2svg on the path. The angle brackets in the searched texts make sure that a whole
    // text element matches, so "Sunday" would not pass for "Sun".
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0);
    const std::string text = ReadNativeFile(svg);
    // The weekday heads of the Month page.
    for (const char* day : {">Sun<", ">Mon<", ">Sat<"})
        EXPECT_NE(text.find(day), std::string::npos) << day;
}

TEST_F(CalendarView, ABusyClipboardBeepsOnce) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(OpenClipboard(other.m_hWnd));
    // The list of beeps keeps growing, so only those after this position belong to the copy.
    const size_t beeps = VLBeepValues().size();
    VLClearMessageBoxes();
    m_view->OnCopyCalendar();
    // Closed before the assertions, so that a failing one can't leave the clipboard held.
    CloseClipboard();
    // MessageBeep(0) once; the message box sounds its own icon's beep.
    const std::vector<UINT> after(VLBeepValues().begin() + long(beeps), VLBeepValues().end());
    EXPECT_EQ(std::count(after.begin(), after.end(), 0u), 1) << after.size();
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "ERROR: Cannot access the Clipboard!");
    EXPECT_EQ(VLMessageBoxes()[0].caption, "Velmain 3.0");
    other.DestroyWindow();
}

TEST_F(CalendarView, CommandsFollowTheOutsideLibrariesAndThePage) {
    // Without velentry, veltools and velsheets.
    Outside() = OutsideLibraries{};
    for (UINT id : {UINT(ID_EDIT_FIND), UINT(ID_EDIT_REPEAT), velmain::ID_ALBUM, velmain::ID_EVENT_PROPERTIES,
                    UINT(ID_FILE_PRINT), UINT(ID_FILE_PRINT_PREVIEW)})
        EXPECT_FALSE(Enabled(id)) << id;
    // The remove-list dialog is always there, and so is the object sheet; it opens only on a selected object.
    EXPECT_TRUE(Enabled(velmain::ID_HIDE_EVENTS));
    EXPECT_TRUE(Enabled(velmain::ID_OBJECT_PROPERTIES));

    // With a print job: printing is offered on a page, never on a viewer.
    m_view->m_pPrintJob = reinterpret_cast<void*>(uintptr_t(0x1234));
    // A print job alone is not enough, a printer must be known too. Comparing with AnyPrinterKnown
    // lets the test pass on machines with and without one.
    EXPECT_EQ(Enabled(ID_FILE_PRINT), AnyPrinterKnown());
    m_view->SetLayoutType(8);
    EXPECT_FALSE(Enabled(ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(ID_FILE_PRINT_PREVIEW));
    // The page goes back to its layout, and the made-up job pointer is cleared before the view is
    // torn down.
    m_view->SetLayoutType(2);
    m_view->m_pPrintJob = nullptr;

    // Without a print job printing is refused.
    EXPECT_FALSE(m_view->OnPreparePrinting(nullptr));
}

TEST_F(CalendarView, EventPropertiesGoesToVelentry) {
    // Static because a lambda that becomes a plain function pointer can't capture. It outlives the
    // test, hence the clear.
    static std::vector<std::pair<int, VLEvent*>> calls;
    calls.clear();
    Outside().DoEventPropertiesDlg = [](int tab, VLEvent* e) {
        calls.emplace_back(tab, e);
        return 1;
    };
    EXPECT_TRUE(Enabled(velmain::ID_EVENT_PROPERTIES));
    // No occurrence was hit: nothing is opened.
    m_view->SendMessage(WM_COMMAND, velmain::ID_EVENT_PROPERTIES);
    EXPECT_TRUE(calls.empty());

    // An event on the key date, and the last hit on its occurrence.
    const WORD index = CreateEventList("Tests", "C:\\TESTS.VE3", 7);
    ASSERT_NE(index, 0);
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    // Start and end on the same day give an event with a single occurrence, on a day the page
    // shows.
    rule.startDate = rule.untilDate = m_view->GetKeyDate();
    CEventList& list = *GetEventList(index);
    VLEvent* event = list.EventAt(list.AddEvent(rule, CString("Dentist"), CString(""), TRUE));
    ASSERT_NE(event, nullptr);
    // The event went straight into the list, so the page is rebuilt before its occurrences are
    // searched.
    m_view->ZapCalendar(1);
    m_view->RebuildCalendar(0);
    CCellOccurrence* hit = nullptr;
    for (POSITION pos = m_view->CellOccurrences().GetHeadPosition(); pos && !hit;) {
        CCellOccurrence* o = m_view->CellOccurrences().GetNextOccurrence(pos);
        if (o->GetEventPtr() == event) hit = o;
    }
    ASSERT_NE(hit, nullptr) << "the event is on the page";
    CCalendarHitTest* last = m_view->LastHitTestResult();
    last->SetOccurrence(hit);
    last->SetObjectLocation(CCalendarObj::OL_INSIDE);
    m_view->SendMessage(WM_COMMAND, velmain::ID_EVENT_PROPERTIES);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 0);
    EXPECT_EQ(calls[0].second, event);
    DestroyEventList(index);
}

TEST_F(CalendarView, WithAFacingPicturePageTheFirstFormIsThePictureAlone) {
    VLLayout& month = *App().m_pCurrentCalDoc->Layouts(2);
    month.graphicSets[VLLayout::kLargePictures].SetOpt(2);
    month.graphicSets[VLLayout::kLargePictures].SetNoDisplay(FALSE);
    // Forms count from 1 here: with the facing picture on, form 1 is the picture and form 2 the
    // calendar. The painted pixel doesn't matter, only whether the drawing procedure ran.
    ASSERT_TRUE(m_view->IsFacingPagePicture());
    LayoutLibraryEntry& entry = App().m_LayoutLibraries[2];
    const LayoutLibraryEntry saved = entry;
    entry.DrawCalendar = CountingDraw;
    g_draws = 0;
    m_view->SetFormIndex(1);
    PaintAndPeek(10, 10);
    EXPECT_EQ(g_draws, 0) << "form 1 is the large picture";
    m_view->SetFormIndex(2);
    PaintAndPeek(10, 10);
    EXPECT_EQ(g_draws, 1) << "the next form is the calendar";
    entry = saved;
}
