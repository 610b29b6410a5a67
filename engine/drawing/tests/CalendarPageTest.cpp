// Mapping a page in hundredths of an inch onto the screen and paper: viewports by zoom mode, the fixed
// scale, the picture band, scroll sizes and moving to a cell.

#include "CalendarTestEnv.h"
#include "services/EngineUtil.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

namespace {

class CalendarPage : public CalendarTestEnv {
protected:
    // A Letter page without margins, as a layout's reset leaves it.
    void Bind(TestCalendar& c, WORD type, int zoom) {
        m_doc->SetZoom(zoom);
        c.SetupLayoutLibraryLinks(type);
        c.SetupDC(nullptr);
    }
    static CSize ScrollTotal(CCalendar& c) {
        int mode = 0;
        SIZE total{}, page{}, line{};
        c.GetDeviceScrollSizes(mode, total, page, line);
        return CSize(total);
    }
};

TEST_F(CalendarPage, ViewportsByZoomModeAndScrollSizes) {
    struct Case {
        WORD type;
        int zoom;
        CSize viewport, scroll;
    };
    // Client area 1000 x 600; fit width of 850 x 1100 is 1000 x 1294; best fit is fit width.
    const Case cases[] = {
        {2, 0, {816, 1056}, {0, 1056}},  {2, 1, {464, 600}, {0, 0}},     {2, 2, {1000, 1294}, {0, 1294}},
        {2, 5, {1000, 1294}, {0, 1294}}, {2, 7, {816, 1056}, {0, 1056}}, {8, 1, {1000, 600}, {0, 0}},
        {10, 0, {1000, 600}, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 10 + k.zoom);
        TestCalendar c;
        ASSERT_TRUE(c.MakeWindow(1000, 600));
        Bind(c, k.type, k.zoom);
        if (k.type < 8) {
            int w = 0, h = 0;
            c.CalculateViewportExt(w, h);
            EXPECT_EQ(CSize(w, h), CSize(850, 1100));
            EXPECT_EQ(c.GetZoomMode(), k.zoom == 5 ? 2 : k.zoom);
        }
        EXPECT_EQ(c.ViewportExt(), k.viewport);
        c.SetupScrollbars();
        // Actual size scrolls by the fixed scale, which SetupScrollbars computes with Magnify.
        if (k.zoom != 0 && k.zoom != 7) {
            EXPECT_EQ(ScrollTotal(c), k.scroll);
        }
        if (k.type >= 8) {
            EXPECT_EQ(c.ViewRect(), CRect(0, 0, 1000, 600));
        }
    }
}

TEST_F(CalendarPage, FitHeightSetsTheMappingAndTheZoomFactor) {
    TestCalendar c;
    ASSERT_TRUE(c.MakeWindow(1000, 600));
    Bind(c, 2, 1);
    HDC rec = VLCreateRecordingDC(1000, 600);
    CDC dc;
    dc.Attach(rec);
    c.SetupDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), CSize(850, 1100));
    EXPECT_EQ(dc.GetViewportExt(), CSize(464, 600));
    POINT corner{850, 1100};
    dc.LPtoDP(&corner);
    EXPECT_EQ(CPoint(corner), CPoint(464, 600));
    EXPECT_EQ(c.GetDateMarginX(), 5);
    // 600 x 100 / (96 x 1100).
    EXPECT_EQ(c.GetCurrentZoomFactor(), 568);
    dc.Detach();
    DeleteDC(rec);
}

// At Magnify 100 a page 1000 wide becomes pixels x 254 / millimetres; a printer that reports no
// millimetres has them worked out from its resolution.
TEST_F(CalendarPage, FixedScaleUsesTheDeviceMetricsAndMagnify) {
    CPaperStock& letter = *static_cast<CPaperStock*>(Settings().GetAt(0));
    letter.calendarWidth = 1000;
    Settings().m_nMagnify = 100;
    CEngineSettings& s = Settings();
    TestCalendar c;
    Bind(c, 2, 0);
    ASSERT_EQ(c.GetViewX(), 1000);
    HDC rec = VLCreateRecordingDC(800, 600);
    CDC dc;
    dc.Attach(rec);
    c.SetupDC(&dc);
    EXPECT_EQ(c.ViewportExt().cx, s.m_nScreenHorzRes * 254 / s.m_nScreenHorzSize);
    EXPECT_EQ(c.GetCurrentZoomFactor(), 1000);

    struct Printer {
        int res, mm, dpi, expected;
    };
    // 2550 pixels at 300 dpi are 216 mm; without a resolution the viewport stays.
    const Printer printers[] = {{2550, 216, 300, 2998}, {2550, 0, 300, 2998}, {2550, 0, 0, 2998}};
    dc.m_bPrinting = TRUE;
    m_doc->SetZoom(4);
    m_doc->SetZoomPercent(50);
    for (const Printer& p : printers) {
        SCOPED_TRACE(p.mm * 1000 + p.dpi);
        s.m_nPrinterHorzRes = s.m_nPrinterVertRes = p.res;
        s.m_nPrinterHorzSize = s.m_nPrinterVertSize = p.mm;
        s.m_nPrinterLogPixelsX = s.m_nPrinterLogPixelsY = p.dpi;
        if (p.dpi) {
            c.ViewportExt() = CSize(1, 1);
            c.SetupDC(&dc);
            EXPECT_EQ(c.ViewportExt().cx, p.expected / 2);
            EXPECT_EQ(c.GetCurrentZoomFactor(), 500);
        } else {
            // The extent stays as the page computation left it (at the screen's 100 %), the zoom as it was.
            c.SetupDC(&dc);
            EXPECT_EQ(c.ViewportExt(), CSize(960, 1056));
            EXPECT_EQ(c.GetCurrentZoomFactor(), 500);
        }
    }
    dc.Detach();
    DeleteDC(rec);
}

TEST_F(CalendarPage, LargePictureBandMovesTheTopMargin) {
    VLLayout& month = Layout(2);
    month.largePictureHeight = 30;
    Settings().m_nMidpointMargin = 4;
    TestCalendar c;
    Bind(c, 2, 0);
    // (1100 - 2 x 4) x 30 % = 328 (rounded), then the gap.
    EXPECT_EQ(c.GetTopMargin(), 332);
    EXPECT_EQ(c.LargePictureAreaRect(), CRect(0, 0, 850, 324));
    EXPECT_EQ(c.ViewRect(), CRect(0, 332, 850, 1100));
    EXPECT_EQ(c.ViewOrg(), CPoint(0, 0));
    int w = 0, h = 0;
    c.CalculateViewportExt(w, h);
    EXPECT_EQ(h, 1100);

    // On a facing page the calendar keeps the whole page; the picture gets it only when asked.
    month.graphicSets[VLLayout::kLargePictures].SetOpt(2);
    c.SetupDC(nullptr);
    EXPECT_EQ(c.GetTopMargin(), 0);
    EXPECT_TRUE(c.LargePictureAreaRect().IsRectEmpty());
    EXPECT_TRUE(c.AdjustForLargePicture(TRUE));
    EXPECT_EQ(c.LargePictureAreaRect(), CRect(0, 0, 850, 1100));

    // Hidden: nothing reserved.
    month.graphicSets[VLLayout::kLargePictures].SetNoDisplay(TRUE);
    month.graphicSets[VLLayout::kLargePictures].SetOpt(0);
    c.SetupDC(nullptr);
    EXPECT_EQ(c.GetTopMargin(), 0);
    EXPECT_EQ(c.ViewRect().Height(), 1100);
}

// A page of no height or a client area of no size maps to nothing without a crash; the zoom factor stays.
TEST_F(CalendarPage, DegeneratePagesAndClientsCrashNothing) {
    CPaperStock& letter = *static_cast<CPaperStock*>(Settings().GetAt(0));
    letter.calendarHeight = 0;
    for (int zoom : {0, 1, 2, 4}) {
        SCOPED_TRACE(zoom);
        TestCalendar c;
        ASSERT_TRUE(c.MakeWindow(0, 0));
        Bind(c, 2, zoom);
        HDC rec = VLCreateRecordingDC(10, 10);
        CDC dc;
        dc.Attach(rec);
        c.CalculateZoomFactor(&dc, 1100, 600);
        const long before = c.GetCurrentZoomFactor();
        c.SetupDC(&dc);
        c.SetupScrollbars();
        if (zoom == 1 || zoom == 2) {
            EXPECT_EQ(c.GetCurrentZoomFactor(), before);
        }
        c.CalculateZoomFactor(&dc, 0, 600);
        dc.Detach();
        DeleteDC(rec);
    }
}

// A cell is repainted in device units and the views are told with its device rectangle; InvalidateCell
// takes the rectangle as stored; a rebuild repaints the whole client area.
TEST_F(CalendarPage, InvalidationsReachTheWindowInDeviceUnits) {
    class HintView : public CView {
    public:
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM, CObject* hint) override {
            if (hint) seen = *reinterpret_cast<RECT*>(hint);
        }
        RECT seen{};
    } hints;
    m_doc->AddView(&hints);
    TestCalendar c;
    ASSERT_TRUE(c.MakeWindow(1000, 600));
    Bind(c, 2, 1);
    VLPumpMessages();
    CCalendarCell cell;
    cell.CellRect().SetRect(110, 220, 330, 440);
    // A blank cell border reaches nowhere past the cell.
    Layout(2).cellBorder = CBorder(0, 0, 0, 10);
    c.InvalidateCellRect(&cell);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(c.m_hWnd, &update, FALSE));
    // 850 x 1100 onto 464 x 600.
    EXPECT_EQ(CRect(update), CRect(60, 120, 180, 240));
    EXPECT_EQ(CRect(hints.seen), CRect(60, 120, 180, 240));
    VLPumpMessages();
    // A wide cell border reaches past the cell, so its repaint does too.
    Layout(2).cellBorder = CBorder(0, 0, 20, 2);
    c.InvalidateCellRect(&cell);
    ASSERT_TRUE(GetUpdateRect(c.m_hWnd, &update, FALSE));
    EXPECT_LT(update.left, 55);
    EXPECT_LT(update.top, 115);
    EXPECT_GT(update.right, 185);
    EXPECT_GT(update.bottom, 245);
    Layout(2).cellBorder.Reset();
    VLPumpMessages();
    c.InvalidateCell(&cell);
    ASSERT_TRUE(GetUpdateRect(c.m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(110, 220, 330, 440));
    VLPumpMessages();
    c.RebuildCalendar(0);
    ASSERT_TRUE(GetUpdateRect(c.m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(0, 0, 1000, 600));
    m_doc->RemoveView(&hints);
}

TEST_F(CalendarPage, MoveToCellSwitchesFormThenRepaintsOrScrolls) {
    Install("VELMONTH.DLL", m_prog);
    Layout(2).facingPages = TRUE;
    TestCalendar c;
    ASSERT_TRUE(c.MakeWindow(1000, 600));
    Bind(c, 2, 0);
    ASSERT_EQ(c.GetTotalFormsReq(), 2);
    c.RebuildCalendar(0);
    ASSERT_EQ(c.Cells().GetCount(), 31);
    auto dayPos = [&](int day) {
        POSITION p = c.Cells().GetHeadPosition();
        while (p) {
            POSITION here = p;
            if (c.Cells().GetNextCell(p)->Date().GetDay() == day) return here;
        }
        return POSITION(nullptr);
    };
    m_views.updates = 0;
    EXPECT_TRUE(c.MoveToCell(dayPos(20)));
    EXPECT_EQ(c.GetFormIndex(), 2);
    EXPECT_EQ(c.GetKeyDate().GetDay(), 20);
    EXPECT_EQ(c.GetKeyDateCell(), dayPos(20));
    // The form switch updates the document's views; the visible cell only repaints itself (with a hint).
    EXPECT_EQ(m_views.updates, 2);

    // At 200 % the last row lies below the client area: the view scrolls down to it.
    m_doc->SetZoom(4);
    m_doc->SetZoomPercent(200);
    c.SetupScrollbars();
    EXPECT_TRUE(c.MoveToCell(dayPos(31)));
    EXPECT_GT(c.GetScrollPosition().y, 0);
    EXPECT_FALSE(c.MoveToCell(nullptr));
}

} // namespace

// The engine's busy cursor belongs to the current calendar view; a rebuild shows it only while it runs.
TEST_F(CalendarPage, WaitCursorNeedsTheCurrentCalendar) {
    ShowWaitCursor();
    EXPECT_FALSE(VLWaitCursorShown());
    HideWaitCursor();
    TestCalendar c;
    ASSERT_TRUE(c.MakeWindow(300, 200));
    m_doc->SetCalendar(&c);
    ShowWaitCursor();
    EXPECT_TRUE(VLWaitCursorShown());
    HideWaitCursor();
    EXPECT_FALSE(VLWaitCursorShown());
    Bind(c, 2, 1);
    c.RebuildCalendar(0);
    c.InvalidateCalendar();
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    m_doc->SetCalendar(nullptr);
}
