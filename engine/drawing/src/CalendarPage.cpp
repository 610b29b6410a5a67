/*
 * Maps a calendar page onto a screen or printer device context and scrolls to a cell.
 * CalculateViewportExt takes page size and margins from the layout's paper stock, makes room for a
 * large picture, and sets the origin and extents; SetupDC applies them to the device context, and
 * SetupScrollbars derives the scroll range from the same figures. Modes that fit the page's height
 * or width use the extents as they are, the others go through ScaledViewport. MoveToCell relies on
 * SetupDC for its coordinate conversion. A viewer layout skips the paper and maps the client area
 * directly.
 */
#include "drawing/CCalendar.h"
#include "drawing/PageMapping.h"

#include "data/PaperStocks.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"

#include "base/Arith.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ui/WinUser.h"

#include <cstdlib>

namespace {

CEngineSettings* Settings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

// The layouts' stock copies are refreshed before every page set-up.
void RefreshPaperStocks(WORD type) {
    CEngineSettings* s = Settings();
    if (!s) return;
    // Until the flag is set, the stocks of the layouts are filled together; after that just the
    // given type's, if it is 0 to 10.
    if (!s->m_bPaperStocksInitialised) {
        InitPaperStock();
        InitAllLayoutPaperStocks();
    } else if (type <= 10) {
        InitLayoutPaperStock(type);
    }
}

PageMapping::DeviceMetrics Metrics(BOOL printer) {
    PageMapping::DeviceMetrics m;
    if (CEngineSettings* s = Settings()) {
        if (printer) {
            m = {s->m_nPrinterHorzRes, s->m_nPrinterVertRes,     s->m_nPrinterHorzSize,
                 s->m_nPrinterVertSize, s->m_nPrinterLogPixelsX, s->m_nPrinterLogPixelsY};
        } else {
            m = {s->m_nScreenHorzRes, s->m_nScreenVertRes,     s->m_nScreenHorzSize,
                 s->m_nScreenVertSize, s->m_nScreenLogPixelsX, s->m_nScreenLogPixelsY};
        }
    }
    return m;
}

int ZoomSetting(VLCalDoc* doc) {
    return doc ? doc->GetZoom() : 0;
}

} // namespace

BOOL CCalendar::AdjustForLargePicture(BOOL facing) {
    m_LargePictureArea.SetRectEmpty();
    if (!m_pLayout || IsLargePictureNotToBeDisplayed()) return FALSE;
    CEngineSettings* s = Settings();
    const LONG mid = s ? s->m_nMidpointMargin : 0;
    if (GetLargePictureDisplayOptions() != 2) {
        // mid is taken off twice before the share is worked out. With m_nViewY = 1100, mid = 10,
        // both margins 50 and a height of 30, band is 980 * 30 / 100 = 294; the calendar then
        // starts at 50 + 10 + 294 = 354 and the picture area runs from 50 to 334.
        const LONG band =
            MulDiv(m_nViewY - 2 * mid - m_nBottomMargin - m_nTopMargin, m_pLayout->largePictureHeight, 100);
        m_LargePictureArea.top = m_nTopMargin;
        m_nTopMargin = m_nTopMargin + mid + band;
        // A band that would push the calendar off the page gives up the original top margin.
        if (m_nTopMargin >= m_nViewY) m_nTopMargin = mid + band;
        m_LargePictureArea.bottom = m_nTopMargin - 2 * mid;
        m_LargePictureArea.left = m_nLeftMargin;
        m_LargePictureArea.right = m_nViewX - m_nRightMargin;
        return FALSE;
    }
    // Option 2 gives the picture a page of its own, so its area is set just when the caller asks
    // for that page; the margins stay as they are.
    if (!facing) return FALSE;
    m_LargePictureArea.SetRect(m_nLeftMargin, m_nTopMargin, m_nViewX - m_nRightMargin, m_nViewY - m_nBottomMargin);
    return TRUE;
}

WORD CCalendar::CalculateViewportExt(int& w, int& h) {
    const CSize client = ClientSize();
    m_nZoomMode = PageMapping::EffectiveZoomMode(WORD(ZoomSetting(CurrentDoc())));
    if (!m_pLayout) return m_nZoomMode;
    const CPaperStock& stock = m_pLayout->paperStock;
    // Margins are read afresh each time because AdjustForLargePicture adds the band to
    // m_nTopMargin; without this the calendar would sink further on every call.
    m_nViewX = stock.calendarWidth;
    m_nViewY = stock.calendarHeight;
    m_nTopMargin = stock.calendarMargins[CPaperStock::kTop];
    m_nBottomMargin = stock.calendarMargins[CPaperStock::kBottom];
    m_nLeftMargin = stock.calendarMargins[CPaperStock::kLeft];
    m_nRightMargin = stock.calendarMargins[CPaperStock::kRight];
    AdjustForLargePicture(FALSE);
    m_ViewRect.SetRect(m_nLeftMargin, m_nTopMargin, m_nViewX - m_nRightMargin, m_nViewY - m_nBottomMargin);
    w = m_ViewRect.Width();
    if (IsLargePictureNotToBeDisplayed()) {
        m_ViewOrg = CPoint(m_nLeftMargin, m_nTopMargin);
        h = m_ViewRect.Height();
    } else {
        // The picture band above the calendar is mapped too.
        m_ViewOrg = CPoint(m_nLeftMargin, stock.calendarMargins[CPaperStock::kTop]);
        h = m_nViewY - stock.calendarMargins[CPaperStock::kBottom] - stock.calendarMargins[CPaperStock::kTop];
    }
    // The view keeps no scroll-bar controls of its own.
    PageMapping::ScrollBarMetrics bars;
    bars.cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
    bars.cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    const PageMapping::DeviceMetrics screen = Metrics(FALSE);
    m_ViewportExt = PageMapping::ViewportExtFor(m_nZoomMode, client, w, h, bars, screen.logPixelsX, screen.logPixelsY);
    return m_nZoomMode;
}

void CCalendar::CalculateZoomFactor(CDC* dc, int logicalHeight, int deviceHeight) {
    if (!dc) return;
    PageMapping::FitZoomFactor(deviceHeight, dc->GetDeviceCaps(LOGPIXELSY), logicalHeight, m_fZoomFactor);
}

void CCalendar::ScaledViewport(CDC* dc, int w, int h, BOOL screenOnly) {
    const WORD mode = m_nZoomMode;
    const int zoom = mode == PageMapping::PERCENT && CurrentDoc() ? CurrentDoc()->GetZoomPercent() : 100;
    const BOOL printer = !screenOnly && dc && dc->IsPrinting();
    CEngineSettings* s = Settings();
    CSize ext = m_ViewportExt;
    // When no scaled extent can be had, the one from CalculateViewportExt and the earlier zoom
    // factor stay.
    if (!s || !PageMapping::ScaledViewportExt(Metrics(printer), s->m_nMagnify, zoom, w, h, ext)) return;
    m_ViewportExt = ext;
    m_fZoomFactor = float(zoom) * 0.01f;
}

void CCalendar::SetupDC(CDC* dc) {
    if (!m_pLayout) return;
    RefreshPaperStocks(m_nLayoutType);
    if (dc) {
        dc->SetROP2(R2_COPYPEN);
        dc->SetMapMode(MM_ISOTROPIC);
        dc->SetBkMode(TRANSPARENT);
    }
    m_nDateMarginX = m_nDateMarginY = 5;
    if (IsViewerLayout()) {
        const CSize client = ClientSize();
        m_nViewX = client.cx;
        m_nViewY = client.cy;
        m_nTopMargin = m_nBottomMargin = 0;
        m_ViewRect.SetRect(m_nLeftMargin, 0, client.cx, client.cy);
        m_ViewOrg = CPoint(0, 0);
        m_ViewportExt = client;
        if (dc) {
            dc->SetWindowOrg(m_ViewOrg);
            // In MM_ISOTROPIC mode the window extent has to be set before the viewport extent, as
            // Windows fits the viewport to it.
            dc->SetWindowExt(client.cx - m_nLeftMargin, client.cy);
            dc->SetViewportOrg(m_ViewportOrg);
            dc->SetViewportExt(m_ViewportExt);
        }
        return;
    }
    int w = 0, h = 0;
    const WORD mode = CalculateViewportExt(w, h);
    // Without a device context the margins, rectangles and extents have still been brought up to
    // date.
    if (!dc) return;
    if (mode == PageMapping::FIT_HEIGHT || mode == PageMapping::FIT_WIDTH) {
        dc->SetWindowOrg(m_ViewOrg);
        dc->SetWindowExt(w, h);
        dc->SetViewportOrg(m_ViewportOrg);
        dc->SetViewportExt(m_ViewportExt);
        CalculateZoomFactor(dc, h, m_ViewportExt.cy);
        return;
    }
    ScaledViewport(dc, w, h, FALSE);
    dc->SetWindowOrg(m_ViewOrg);
    dc->SetWindowExt(w, h);
    dc->SetViewportOrg(m_ViewportOrg);
    dc->SetViewportExt(m_ViewportExt);
}

void CCalendar::SetupScrollbars() {
    if (!m_pLayout) return;
    RefreshPaperStocks(m_nLayoutType);
    if (IsViewerLayout()) {
        SetScrollSizes(MM_TEXT, CSize(0, 0), sizeDefault, sizeDefault);
        return;
    }
    int w = 0, h = 0;
    const WORD mode = CalculateViewportExt(w, h);
    // With screenOnly set the screen's metrics are used, so no device context is needed to size
    // the scroll bars.
    if (mode != PageMapping::FIT_HEIGHT && mode != PageMapping::FIT_WIDTH) ScaledViewport(nullptr, w, h, TRUE);
    const CSize client = ClientSize();
    CSize size = m_ViewportExt;
    // A zero size means no scrolling in that direction: the page already fits the client area, or
    // the mode makes it fit.
    if (mode == PageMapping::FIT_WIDTH || client.cx >= size.cx) size.cx = 0;
    if (mode == PageMapping::FIT_HEIGHT || client.cy >= size.cy) size.cy = 0;
    SetScrollSizes(MM_TEXT, size, sizeDefault, sizeDefault);
}

void CCalendar::MoveToCalendarOrgin() {
    ScrollToPosition(CPoint(0, 0));
}

BOOL CCalendar::MoveToCell(POSITION pos) {
    // Runs again after a form change, with the mapping set up afresh for the new form.
    for (;;) {
        if (m_Cells.IsEmpty() || !pos) return FALSE;
        m_KeyDateCellPos = pos;
        if (!m_hWnd) return FALSE;
        HDC hdc = ::GetDC(m_hWnd);
        if (!hdc) return FALSE;
        CDC dc;
        dc.Attach(hdc);
        SetupDC(&dc);
        CCalendarCell* cell = m_Cells.GetCellAt(pos);
        m_KeyDate = cell->Date();
        CRect r = cell->CellRect();
        const BOOL here = cell->GetForm() == m_nFormIndex;
        if (here && !r.IsRectEmpty() && (m_bNoDisplay || dc.RectVisible(&r))) {
            // Detached before ReleaseDC so that the wrapper no longer holds the handle when it is
            // destroyed.
            dc.Detach();
            ::ReleaseDC(m_hWnd, hdc);
            InvalidateCellRect(cell);
            return TRUE;
        }
        if (!here) {
            dc.Detach();
            ::ReleaseDC(m_hWnd, hdc);
            const short form = cell->GetForm();
            // MoveToForm returns the old form when it refuses; stopping here keeps the loop from
            // turning for ever.
            if (form < 0 || MoveToForm(WORD(form)) != form) return FALSE;
            continue;
        }
        dc.LPtoDP(&r);
        dc.Detach();
        ::ReleaseDC(m_hWnd, hdc);
        const CSize client = ClientSize();
        const WORD zoom = PageMapping::EffectiveZoomMode(WORD(ZoomSetting(CurrentDoc())));
        // Turns a device coordinate, counted from the visible corner, into a scroll position: with
        // origin -200, t = 50 gives 250 and t = -80 gives 120. Results below zero become 0.
        auto position = [](LONG t, LONG origin) -> LONG {
            LONG v = t > 0 ? std::labs(origin) + t : std::labs(origin) - std::labs(t);
            return v < 0 ? 0 : v;
        };
        const LONG y = zoom == PageMapping::FIT_HEIGHT || m_ViewportExt.cy == client.cy
                           ? 0
                           : position(r.top, m_ViewportOrg.y);
        const LONG x = zoom == PageMapping::FIT_WIDTH || m_ViewportExt.cx == client.cx
                           ? 0
                           : position(r.left, m_ViewportOrg.x);
        ScrollToPosition(CPoint(x, y));
        return TRUE;
    }
}
