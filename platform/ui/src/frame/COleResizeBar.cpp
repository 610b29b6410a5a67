/*
 * Shows a hatched border with resize handles around an in-place item and turns a mouse drag on it
 * into a request for a new position. OnSize derives the tracker's rectangle from the bar's size,
 * OnPaint draws it, and OnLButtonDown runs the drag and passes the result to the parent frame. The
 * bar does not move anything itself.
 */
#include "ui/COleResizeBar.h"

#include <algorithm>

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/COleIPFrameWnd.h"
#include "ui/Controls.h"

IMPLEMENT_DYNAMIC(COleResizeBar, CControlBar)

BEGIN_MESSAGE_MAP(COleResizeBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

COleResizeBar::COleResizeBar() {
    m_tracker.m_nStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;
}

COleResizeBar::~COleResizeBar() = default;

BOOL COleResizeBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!CreateBar(pParentWnd, dwStyle, nID)) return FALSE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) frame->RecalcLayout();
    return TRUE;
}

CSize COleResizeBar::CalcFixedLayout(BOOL, BOOL) {
    // It takes no side of the frame: the frame's layout gives it the whole client area.
    return CSize(0, 0);
}

void COleResizeBar::OnSize(UINT, int cx, int cy) {
    const int b = GetBorderWidth();
    // Leaves room for the border on all sides. A border of 4 in a bar of 100 by 60 gives (4, 4,
    // 96, 56); in a smaller bar std::max yields an empty rectangle instead of an inverted one.
    m_tracker.m_rect = CRect(b, b, std::max(b, cx - b), std::max(b, cy - b));
    Invalidate();
}

void COleResizeBar::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    m_tracker.Draw(&dc);
    // The device context belongs to BeginPaint and EndPaint, so the CDC must let go of it before
    // its destructor runs.
    dc.Detach();
    ::EndPaint(m_hWnd, &ps);
}

void COleResizeBar::OnMouseMove(UINT, CPoint) {
    m_tracker.SetCursor(this, 1);
}

void COleResizeBar::OnLButtonDown(UINT, CPoint point) {
    // The drag works on a copy, so m_tracker keeps its rectangle until OnSize sets it again.
    CRectTracker tracker = m_tracker;
    if (!tracker.Track(this, point, FALSE, GetParent())) return;
    // The new item area in the coordinates of the window the frame lies in.
    CRect pos = tracker.m_rect;
    CWnd* frame = GetParent();
    if (!frame) return;
    POINT corners[2] = {{pos.left, pos.top}, {pos.right, pos.bottom}};
    for (POINT& p : corners) {
        ::ClientToScreen(m_hWnd, &p);
        // If the frame has no parent window, the corners stay in screen coordinates.
        if (HWND above = ::GetParent(frame->m_hWnd)) ::ScreenToClient(above, &p);
    }
    pos = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    if (auto* ipFrame = dynamic_cast<COleIPFrameWnd*>(frame)) ipFrame->OnRequestPositionChange(&pos);
}
