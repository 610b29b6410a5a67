/*
 * Keeps a view scrolled over a document larger than its window. The sizes given to SetScrollSizes
 * are turned into device units, and from then on the scroll position, the bars and the clamping
 * work in device units. Scroll messages and ScrollToPosition become a distance handed to
 * OnScrollBy, which clamps it, stores the new position and repaints. UpdateBars runs when the
 * sizes or the window change and decides which bars are shown. At paint time OnPrepareDC shifts
 * the drawing origin by the stored position. MM_ANISOTROPIC stands for a second way of working, in
 * which the document is stretched to the window and nothing scrolls.
 */
#include "ui/CScrollView.h"

#include <algorithm>

#include "gdi/CDC.h"
#include "gdi/GdiTypes.h"
#include "gdi/SystemMetrics.h"
#include "ui/ListControls.h"

// Passed as a page or line size, zeros make SetScrollSizes derive that size from the total.
const SIZE CScrollView::sizeDefault = {0, 0};

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
// These match the Windows SB_ codes, which have the same values for both directions, so OnHScroll
// and OnVScroll share them: kLineUp is also one line to the left.
constexpr UINT kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5,
               kTop = 6, kBottom = 7;
}

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

// Stores the total both as given and in device units. Zero page or line sizes are replaced by a
// tenth of the next larger size. It may run before the window exists; the bars are then left for a
// later UpdateBars.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Device sizes through a screen DC in the mapping mode; no window is needed for that.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The two modes with free extents stay in the DC's default MM_TEXT here, so their sizes pass
    // through LPtoDP unchanged.
    if (nMapMode != MM_ANISOTROPIC && nMapMode != MM_ISOTROPIC) dc.SetMapMode(nMapMode);
    CSize total = sizeTotal, page = sizePage, line = sizeLine;
    dc.LPtoDP(&total);
    dc.LPtoDP(&page);
    dc.LPtoDP(&line);
    // In modes such as MM_LOMETRIC the y axis points up and LPtoDP turns a positive height into a
    // negative one. The bars need plain lengths, so the sign is dropped.
    auto absSize = [](CSize s) { return CSize(s.cx < 0 ? -s.cx : s.cx, s.cy < 0 ? -s.cy : s.cy); };
    m_totalDev = absSize(total);
    m_pageDev = absSize(page);
    m_lineDev = absSize(line);
    // The page must be settled before the line, which is derived from it. A total width of 1000
    // with zero page and line gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

// Asks the bar for the thumb's place during a drag. It answers 0 when the bar gives no
// information.
int CScrollView::TrackPos(int nBar) const {
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    return ::GetScrollInfo(m_hWnd, nBar, &si) ? si.nTrackPos : 0;
}

// Switches to stretching: both totals take the size unconverted, the position goes back to the
// origin and the bars are hidden. OnPrepareDC does the scaling.
void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
    m_nMapMode = MM_ANISOTROPIC;
    m_totalLog = sizeTotal;
    m_totalDev = sizeTotal;
    m_ptDevScroll = CPoint(0, 0);
    if (m_hWnd) {
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        Invalidate(TRUE);
    }
}

// Gives the position in logical units, converting the stored device position back through the
// mapping mode.
CPoint CScrollView::GetScrollPosition() const {
    if (m_nMapMode == MM_ANISOTROPIC) return CPoint(0, 0);
    CPoint pt = m_ptDevScroll;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.DPtoLP(&pt);
    return pt;
}

// Apart from the mode, the results are device units, not the logical sizes given to
// SetScrollSizes.
void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// Takes a logical point. In stretched mode, or while the mode is still 0, the point is used as
// device units without conversion.
void CScrollView::ScrollToPosition(POINT pt) {
    CPoint dev = pt;
    if (m_nMapMode != MM_ANISOTROPIC && m_nMapMode != 0) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&dev);
    }
    // OnScrollBy wants a distance, so the present position is taken off the target.
    CSize by(dev.x - m_ptDevScroll.x, dev.y - m_ptDevScroll.y);
    OnScrollBy(by, TRUE);
}

// Returns whether the position would change after clamping; with bDoScroll FALSE it only tells,
// and moves nothing. With a total of 500, a client of 200 and a position of 250, a scroll by 100
// stops at 300.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    CRect client(0, 0, 0, 0);
    // Without a window the view counts as 0 wide and high, so the position may go up to the whole
    // total.
    if (m_hWnd) GetClientRect(&client);
    auto clampAxis = [](int pos, int total, int view) {
        int most = total - view;
        // A document smaller than the view has no room to scroll, so its one valid position is 0.
        if (most < 0) most = 0;
        return pos < 0 ? 0 : (pos > most ? most : pos);
    };
    CPoint next(clampAxis(m_ptDevScroll.x + sizeScroll.cx, m_totalDev.cx, client.Width()),
                clampAxis(m_ptDevScroll.y + sizeScroll.cy, m_totalDev.cy, client.Height()));
    if (next == m_ptDevScroll) return FALSE;
    if (bDoScroll) {
        m_ptDevScroll = next;
        if (m_hWnd) {
            ::SetScrollPos(m_hWnd, SB_HORZ, next.x, TRUE);
            ::SetScrollPos(m_hWnd, SB_VERT, next.y, TRUE);
            Invalidate(TRUE);
        }
    }
    return TRUE;
}

// Works out which bars are needed, brings the position back into range and sets both bars from the
// result.
void CScrollView::UpdateBars() {
    if (m_bInsideUpdate) return;
    if (!m_hWnd) {
        // A scroll by nothing still clamps, which pulls the position back if the total has shrunk.
        OnScrollBy(CSize(0, 0), TRUE);
        return;
    }
    if (m_nMapMode == MM_ANISOTROPIC) {
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        return;
    }
    // Showing or hiding a bar resizes the client area and comes back here through WM_SIZE.
    m_bInsideUpdate = TRUE;
    const int vBar = ::GetSystemMetrics(SM_CXVSCROLL), hBar = ::GetSystemMetrics(SM_CYHSCROLL);
    CRect client;
    GetClientRect(&client);
    const DWORD style = GetStyle();
    // The room without any bar; a bar is needed when the document is larger, and one bar can make the
    // other needed.
    const int cx = client.Width() + ((style & WS_VSCROLL) ? vBar : 0);
    const int cy = client.Height() + ((style & WS_HSCROLL) ? hBar : 0);
    // With 17 pixel bars, room of 300 by 200 and a document of 290 by 250, the height needs a
    // vertical bar. That leaves 283 across, less than 290, so the horizontal bar is needed too.
    bool needH = m_totalDev.cx > cx, needV = m_totalDev.cy > cy;
    if (needH && !needV) needV = m_totalDev.cy > cy - hBar;
    if (needV && !needH) needH = m_totalDev.cx > cx - vBar;
    const int viewX = cx - (needV ? vBar : 0), viewY = cy - (needH ? hBar : 0);
    auto clampAxis = [](int pos, int total, int view) {
        return std::max(0, std::min(pos, std::max(0, total - view)));
    };
    // Clamped against the view as it will be with its bars, since the client size read above may
    // still belong to the old set of bars.
    m_ptDevScroll = CPoint(clampAxis(m_ptDevScroll.x, m_totalDev.cx, viewX),
                           clampAxis(m_ptDevScroll.y, m_totalDev.cy, viewY));
    // The range's upper end is inclusive, hence the minus one. A total of 1000 and a view of 300
    // give 0 to 999 with page 300, so the thumb stops at 700, which is total less view. A range of
    // 0 to 0 makes Windows hide the bar.
    SCROLLINFO h{sizeof h,
                 SIF_RANGE | SIF_PAGE | SIF_POS,
                 0,
                 needH ? m_totalDev.cx - 1 : 0,
                 UINT(viewX),
                 m_ptDevScroll.x,
                 0};
    SCROLLINFO v{sizeof v,
                 SIF_RANGE | SIF_PAGE | SIF_POS,
                 0,
                 needV ? m_totalDev.cy - 1 : 0,
                 UINT(viewY),
                 m_ptDevScroll.y,
                 0};
    ::SetScrollInfo(m_hWnd, SB_HORZ, &h, TRUE);
    ::SetScrollInfo(m_hWnd, SB_VERT, &v, TRUE);
    // Cleared only after both SetScrollInfo calls, as either can send the WM_SIZE the flag guards
    // against.
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT, int, int) {
    UpdateBars();
}

// Turns the scroll code into a distance and leaves the limits to OnScrollBy.
void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CWnd*) {
    int d = 0;
    switch (nSBCode) {
    case kLineUp:
        d = -m_lineDev.cx;
        break;
    case kLineDown:
        d = m_lineDev.cx;
        break;
    case kPageUp:
        d = -m_pageDev.cx;
        break;
    case kPageDown:
        d = m_pageDev.cx;
        break;
    case kThumbPosition:
    case kThumbTrack:
        // The message carries 16 bits; the bar holds the whole position.
        d = (m_hWnd ? TrackPos(SB_HORZ) : int(nPos)) - m_ptDevScroll.x;
        break;
    case kTop:
        d = -m_ptDevScroll.x;
        break;
    // The whole width is at least as far as the end can be; the clamp cuts it to the last valid
    // position.
    case kBottom:
        d = m_totalDev.cx;
        break;
    // Other codes, such as the one that ends a scroll, move nothing.
    default:
        return;
    }
    OnScrollBy(CSize(d, 0), TRUE);
}

// The same as OnHScroll along y. The thumb position is again read from the bar when there is a
// window.
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CWnd*) {
    int d = 0;
    switch (nSBCode) {
    case kLineUp:
        d = -m_lineDev.cy;
        break;
    case kLineDown:
        d = m_lineDev.cy;
        break;
    case kPageUp:
        d = -m_pageDev.cy;
        break;
    case kPageDown:
        d = m_pageDev.cy;
        break;
    case kThumbPosition:
    case kThumbTrack:
        d = (m_hWnd ? TrackPos(SB_VERT) : int(nPos)) - m_ptDevScroll.y;
        break;
    case kTop:
        d = -m_ptDevScroll.y;
        break;
    case kBottom:
        d = m_totalDev.cy;
        break;
    default:
        return;
    }
    OnScrollBy(CSize(0, d), TRUE);
}

// Sets the mapping before drawing. When stretching, the window extent is the document and the
// viewport extent the client area, so a document 1000 wide in a client 500 wide is drawn at half
// size.
void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC) return;
    if (m_nMapMode == MM_ANISOTROPIC) {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_totalLog);
        CRect client(0, 0, m_totalLog.cx, m_totalLog.cy);
        // When printing, or without a window, both extents stay equal and the scale is one to one.
        if (m_hWnd && !pDC->IsPrinting()) GetClientRect(&client);
        pDC->SetViewportExt(client.Width(), client.Height());
    } else if (m_nMapMode != 0) {
        pDC->SetMapMode(m_nMapMode);
    }
    // On the printer the page is placed by the printing code, not by the scroll position.
    if (!pDC->IsPrinting()) pDC->SetViewportOrg(-m_ptDevScroll.x, -m_ptDevScroll.y);
    // The base class decides from pInfo whether printing goes on.
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::FillOutsideRect(CDC*, void*) {}

void CScrollView::ResizeParentToFit(BOOL) {}
