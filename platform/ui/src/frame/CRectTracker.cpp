/*
 * Draws a rectangle with optional lines, hatching and resize handles, tells which part lies under
 * a point, and lets the user drag it. The code from HitTest ties the methods together: 0 to 3 are
 * corners, 4 to 7 sides and 8 the middle, and it indexes the cursor table and the table of moving
 * edges. Track runs its own message loop until the drag ends, calling AdjustRect and OnChangedRect
 * on the way.
 */
#include "ui/CRectTracker.h"

#include <QCursor>
#include <QWidget>

#include "VLWidget.h"
#include "WindowTable.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/Controls.h"

namespace {

constexpr UINT kHtClient = 1;

// Works on a copy, so a rectangle with crossed edges can be measured while m_rect stays as it is.
CRect Normal(const CRect& r) {
    CRect n = r;
    n.NormalizeRect();
    return n;
}

} // namespace

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_nStyle(nStyle) {
    if (lpSrcRect) m_rect = *lpSrcRect;
}

// For the rectangle (10, 10, 50, 30) and handles of 6, the top left handle is (10, 10, 16, 16)
// inside or (4, 4, 10, 10) outside, and the top one starts at x = 10 + (40 - 6) / 2 = 27. An
// unknown handle number gives an empty rectangle.
void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
    CRect r = Normal(m_rect);
    const int s = m_nHandleSize;
    const bool outside = (m_nStyle & resizeOutside) != 0;
    // Corners sit inside the rectangle, or just outside it.
    int left = outside ? r.left - s : r.left;
    int top = outside ? r.top - s : r.top;
    int right = outside ? r.right : r.right - s;
    int bottom = outside ? r.bottom : r.bottom - s;
    int midX = r.left + (r.Width() - s) / 2;
    int midY = r.top + (r.Height() - s) / 2;
    int x = 0, y = 0;
    switch (nHandle) {
    case hitTopLeft:
        x = left, y = top;
        break;
    case hitTopRight:
        x = right, y = top;
        break;
    case hitBottomRight:
        x = right, y = bottom;
        break;
    case hitBottomLeft:
        x = left, y = bottom;
        break;
    case hitTop:
        x = midX, y = top;
        break;
    case hitRight:
        x = right, y = midY;
        break;
    case hitBottom:
        x = midX, y = bottom;
        break;
    case hitLeft:
        x = left, y = midY;
        break;
    default:
        *pHandleRect = CRect(0, 0, 0, 0);
        return;
    }
    *pHandleRect = CRect(x, y, x + s, y + s);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
    CRect r = Normal(m_rect);
    int grow = 0;
    if (m_nStyle & resizeOutside) grow = m_nHandleSize;
    // Outside handles and the hatched border share the same strip, so the larger growth counts and
    // not the sum.
    if ((m_nStyle & hatchedBorder) && m_nHandleSize > grow) grow = m_nHandleSize;
    r.InflateRect(grow, grow);
    *lpTrueRect = r;
}

int CRectTracker::HitTest(CPoint point) const {
    if (HasHandles()) {
        UINT mask = GetHandleMask();
        // Handles are tested before the body, and where two overlap in a small rectangle the lower
        // number wins, so corners come before sides.
        for (int h = 0; h < 8; ++h) {
            if (!(mask & (1u << h))) continue;
            CRect hr;
            GetHandleRect(h, &hr);
            if (hr.PtInRect(point)) return h;
        }
    }
    CRect r = Normal(m_rect);
    // The hatched border belongs to the middle: dragging it moves the whole rectangle.
    if (m_nStyle & hatchedBorder) r.InflateRect(m_nHandleSize, m_nHandleSize);
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::Draw(CDC* pDC) const {
    if (!pDC) return;
    // The rectangle is in device pixels, so mapping and origins are reset for the drawing and
    // restored at the end.
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect r = Normal(m_rect);
    if (m_nStyle & (solidLine | dottedLine)) {
        CPen pen;
        pen.CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        CPen* oldPen = pDC->SelectObject(&pen);
        CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&r);
        // The pen must be out of the device context before its destructor deletes it.
        pDC->SelectObject(oldPen);
        if (oldBrush) pDC->SelectObject(oldBrush);
    }
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        CBrush hatch;
        hatch.CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        int oldMode = pDC->SetBkMode(TRANSPARENT);
        if (m_nStyle & hatchInside) pDC->FillRect(&r, &hatch);
        if (m_nStyle & hatchedBorder) {
            const int s = m_nHandleSize;
            // The top and bottom strips include the corners and the side strips only the height
            // between, so the four do not overlap.
            CRect parts[4] = {CRect(r.left - s, r.top - s, r.right + s, r.top),
                              CRect(r.left - s, r.bottom, r.right + s, r.bottom + s),
                              CRect(r.left - s, r.top, r.left, r.bottom),
                              CRect(r.right, r.top, r.right + s, r.bottom)};
            for (const CRect& p : parts)
                pDC->FillRect(&p, &hatch);
        }
        pDC->SetBkMode(oldMode);
    }
    if (HasHandles()) {
        UINT mask = GetHandleMask();
        for (int h = 0; h < 8; ++h) {
            if (!(mask & (1u << h))) continue;
            CRect hr;
            GetHandleRect(h, &hr);
            pDC->PatBlt(hr.left, hr.top, hr.Width(), hr.Height(), BLACKNESS);
        }
    }
    pDC->RestoreDC(saved);
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
    // Outside the client area, or off the rectangle, FALSE leaves the cursor to the caller.
    if (!pWnd || nHitTest != kHtClient) return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(pWnd->m_hWnd, &pt);
    int hit = HitTest(pt);
    if (hit < 0) return FALSE;
    // Indexed by hit code: the corners clockwise from the top left, then top, right, bottom and
    // left, and the middle last.
    static const Qt::CursorShape shapes[9] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                              Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
    if (VLWindow* w = VLFindWindow(pWnd->m_hWnd); w && w->widget) w->widget->setCursor(QCursor(shapes[hit]));
    return TRUE;
}

// Receives the proposed rectangle during a drag, before it is stored, and may change it through
// the pointer.
void CRectTracker::AdjustRect(int, LPRECT) {}

// Called after m_rect has changed, with the previous rectangle as argument.
void CRectTracker::OnChangedRect(const CRect&) {}

// Returns TRUE only if the drag ended with a different rectangle. While it runs, messages it does
// not use itself are dispatched from here.
BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL, CWnd*) {
    int hit = HitTest(point);
    if (hit < 0 || !pWnd || !pWnd->m_hWnd) return FALSE;
    if (hit != hitMiddle && !HasHandles()) hit = hitMiddle;
    const CRect start = Normal(m_rect);
    const CRect before = m_rect;
    // Which edges follow the mouse: left, top, right, bottom.
    static const bool moves[9][4] = {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 0},
                                     {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}};
    const bool* m = moves[hit];
    // With the capture, mouse messages keep coming to this window even when the pointer leaves it.
    HWND h = pWnd->m_hWnd;
    ::SetCapture(h);
    BOOL changed = FALSE, done = FALSE, cancelled = FALSE;
    while (!done) {
        MSG msg;
        // WM_QUIT or an error ends the drag as if it had been cancelled.
        if (::GetMessage(&msg, nullptr, 0, 0) <= 0) {
            cancelled = TRUE;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            CPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            // The position is relative to the window that got the message, so it is converted
            // before it is compared with the starting point.
            if (msg.hwnd != h) {
                ::ClientToScreen(msg.hwnd, &p);
                ::ScreenToClient(h, &p);
            }
            int dx = p.x - point.x, dy = p.y - point.y;
            // Computed from the start and not from the last step, so clamping does not add up.
            // With edges 10 and 50 and a minimum width of 8, moving the left edge by 60 stops at
            // 42, and going back to 5 gives 15.
            CRect r = start;
            if (hit == hitMiddle) {
                r.OffsetRect(dx, dy);
            } else {
                if (m[0]) r.left = std::min(start.left + dx, start.right - int(m_sizeMin.cx));
                if (m[1]) r.top = std::min(start.top + dy, start.bottom - int(m_sizeMin.cy));
                if (m[2]) r.right = std::max(start.right + dx, start.left + int(m_sizeMin.cx));
                if (m[3]) r.bottom = std::max(start.bottom + dy, start.top + int(m_sizeMin.cy));
            }
            AdjustRect(hit, &r);
            if (r != m_rect) {
                CRect old = m_rect;
                m_rect = r;
                OnChangedRect(old);
            }
            // The release is handled as a last move, so its position counts.
            if (msg.message == WM_LBUTTONUP) done = TRUE;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                cancelled = TRUE;
                done = TRUE;
            }
            break;
        case WM_RBUTTONDOWN:
            cancelled = TRUE;
            done = TRUE;
            break;
        default:
            ::DispatchMessage(&msg);
            break;
        }
        // If another window takes the capture, the release may not arrive here, so the drag is
        // given up.
        if (::GetCapture() != h && !done) cancelled = done = TRUE;
    }
    if (::GetCapture() == h) ::ReleaseCapture();
    if (cancelled) {
        m_rect = before;
        return FALSE;
    }
    // Compared with the normalized start, so merely putting crossed edges in order does not count
    // as a change.
    changed = Normal(before) != m_rect;
    return changed;
}
