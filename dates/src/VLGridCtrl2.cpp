/*
 * Draws a grid of clickable cells through an off-screen bitmap and derives a weekday row and a day
 * grid from it. The base OnCreate makes the bitmap, then the derived one lays out m_grid and
 * creates m_buttons; DrawButton paints single cells into m_memDC, and OnPaint merely copies from
 * there. A press and release on the same cell reach OnButtonClicked, which selects the button and
 * tells the parent.
 */
#include "VLGridCtrl2.h"

#include "base/System.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

BEGIN_MESSAGE_MAP(VLGridCtrl2, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CHAR()
END_MESSAGE_MAP()

BOOL VLGridCtrl2::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

int VLGridCtrl2::OnCreate(LPCREATESTRUCT lpcs) {
    if (DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs))) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    HDC screen = ::GetDC(m_hWnd);
    m_memDC.Attach(::CreateCompatibleDC(screen));
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would give a
    // monochrome copy.
    m_bitmap.Attach(::CreateCompatibleBitmap(screen, client.Width(), client.Height()));
    ::ReleaseDC(m_hWnd, screen);
    m_memDC.SelectObject(&m_bitmap);
    m_memDC.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return 0;
}

void VLGridCtrl2::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const RECT& r = ps.rcPaint;
    if (m_memDC.m_hDC)
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_memDC.m_hDC, r.left, r.top,
                 SRCCOPY);
    ::EndPaint(m_hWnd, &ps);
    DefWindowProc(WM_PAINT, 0, 0);
}

void VLGridCtrl2::InvalidateCell(const CRect& cell, BOOL bErase) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, &cell, bErase);
}

BOOL VLGridCtrl2::CursorIndex(int& nIndex) const {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    int row = -1, column = -1;
    m_grid.HitTest(pt, row, column);
    // With 7 columns, row 2 and column 3 give index 17.
    nIndex = m_grid.m_nColumns * row + column;
    return row >= 0 && column >= 0;
}

// The message's own point is not used: the cursor decides, as for every grid of the suite.
void VLGridCtrl2::OnLButtonDown(UINT, CPoint) {
    int index;
    if (CursorIndex(index)) m_nPressed = index;
}

void VLGridCtrl2::OnLButtonUp(UINT, CPoint) {
    int index;
    CursorIndex(index);
    if (index == m_nPressed)
        OnButtonClicked(index);
    else
        m_nPressed = -1;
}

void VLGridCtrl2::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == 9 || (nChar >= 37 && nChar <= 40)) MessageBeep(0);
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void VLGridCtrl2::OnButtonClicked(int nIndex) {
    // Selected before the parent is told, so its handler already finds the new state in the
    // buttons.
    m_buttons.SelectButton(nIndex);
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(parent, WM_GRID_BUTTON_CLICKED, WPARAM(GetDlgCtrlID()), LPARAM(nIndex));
}

void VLGridCtrl2::SetFont(CFont* pFont, BOOL bRedraw) {
    if (!pFont) return;
    LOGFONT lf{};
    // Cells are drawn with a separate copy of the font, so drawing does not depend on the caller's
    // font object living on.
    pFont->GetLogFont(&lf);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    // WM_SETFONT below does not reach the memory DC, so the font is selected there by hand.
    if (m_memDC.m_hDC) m_memDC.SelectObject(&m_font);
    if (m_hWnd)
        SendMessage(WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(pFont->m_hObject)), LPARAM(bRedraw));
}

BEGIN_MESSAGE_MAP(VLDNVDayNameGridCtrl, VLGridCtrl2)
ON_WM_CREATE()
END_MESSAGE_MAP()

int VLDNVDayNameGridCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    // The message map calls only the most derived handler, so the base must be called here, and
    // first, because drawing needs its m_memDC.
    if (VLGridCtrl2::OnCreate(lpcs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    m_grid.SetGrid(client, 1, 7);
    m_buttons.Create(UINT(GetDlgCtrlID() + 1), m_grid, 7, 1, this, 0);
    return 0;
}

void VLDNVDayNameGridCtrl::DrawButton(CRect cell, CString text, VLBTN_STYLE, VLBTN_STATE, int) {
    if (!m_memDC.m_hDC) return;
    m_memDC.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
    const int mode = m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.DrawText(text, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_memDC.SetBkMode(mode);
}

BEGIN_MESSAGE_MAP(VLDNVDayGridCtrl, VLGridCtrl2)
ON_WM_CREATE()
END_MESSAGE_MAP()

int VLDNVDayGridCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    if (VLGridCtrl2::OnCreate(lpcs) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    m_grid.SetGrid(client, 6, 7);
    // 42 cells cover the widest month: 6 leading blanks and 31 days need 37.
    m_buttons.Create(UINT(GetDlgCtrlID() + 1), m_grid, 42, 2, this, 0);
    return 0;
}

void VLDNVDayGridCtrl::DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state,
                                  int eventFlag) {
    if (!m_memDC.m_hDC) return;
    // Style 1 is drawn in any state; other styles show just the background unless normal or
    // selected, which keeps blank cells empty.
    if (style != 1 && state != VLBTN_STATE_NORMAL && state != VLBTN_STATE_SELECTED) {
        m_memDC.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    const bool selected = style != 1 && state == VLBTN_STATE_SELECTED;
    m_memDC.FillSolidRect(&cell, ::GetSysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    CRect r = cell;
    if (eventFlag) {
        r.DeflateRect(1, 1);
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
        CBrush brush(RGB(255, 255, 0));
        CPen* oldPen = m_memDC.SelectObject(&pen);
        CBrush* oldBrush = m_memDC.SelectObject(&brush);
        m_memDC.Ellipse(&r);
        // GDI does not delete objects that are still selected, so the old ones go back before pen
        // and brush are destroyed.
        m_memDC.SelectObject(oldBrush);
        m_memDC.SelectObject(oldPen);
        r.DeflateRect(1, 1);
    }
    const int mode = m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_memDC.SetBkMode(mode);
}
