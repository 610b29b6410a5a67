/*
 * Shows a grid of buttons through an off-screen bitmap that WM_PAINT copies to the window.
 * CreateButtons divides the client area into cells, DrawButton paints one cell into the bitmap,
 * and InvalidateCell marks the matching part of the window for repainting. A mouse press goes
 * through HitTest to OnCellClicked, which reports the index to the parent unless a derived class
 * does otherwise. The window must exist before CreateButtons is called, and a new size means a new
 * bitmap, new cell rectangles and a full redraw.
 */
#include "velbasectl/VLGridCtrl.h"

#include <algorithm>

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Dialogs.h"

namespace {

const char* GridClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLGridCtrl";
        RegisterClass(&wc);
        registered = true;
    }
    return "VLGridCtrl";
}

} // namespace

VLGridCtrl::~VLGridCtrl() {
    m_buttons.DeleteAll();
    FreeImage();
}

BOOL VLGridCtrl::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    if (!CWnd::CreateEx(0, GridClass(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParent->m_hWnd,
                        reinterpret_cast<HMENU>(uintptr_t(nID))))
        return FALSE;
    MakeImage();
    return TRUE;
}

void VLGridCtrl::MakeImage() {
    FreeImage();
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HDC screen = ::GetDC(m_hWnd);
    m_memDC.Attach(::CreateCompatibleDC(screen));
    // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give another one. The sizes are at least 1 so that an empty client area still gets a usable
    // bitmap.
    m_bitmap.Attach(
        ::CreateCompatibleBitmap(screen, std::max<int>(rc.right, 1), std::max<int>(rc.bottom, 1)));
    ::ReleaseDC(m_hWnd, screen);
    // The bitmap that came with the DC is kept, since FreeImage has to put it back.
    m_pOldBitmap = m_memDC.SelectObject(&m_bitmap);
    ::FillRect(m_memDC.m_hDC, &rc, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    if (m_grid.m_nRows > 0 && m_grid.m_nColumns > 0) m_grid.SetGrid(rc, m_grid.m_nRows, m_grid.m_nColumns);
}

void VLGridCtrl::FreeImage() {
    if (!m_memDC.m_hDC) return;
    // Our bitmap must leave the DC before it is deleted; GDI does not delete a bitmap that is
    // still selected.
    if (m_pOldBitmap) m_memDC.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_memDC.DeleteDC();
    m_bitmap.DeleteObject();
}

BOOL VLGridCtrl::CreateButtons(int nRows, int nColumns, UINT nFirstID, VLBTN_STYLE style) {
    if (!m_hWnd || nRows <= 0 || nColumns <= 0) return FALSE;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // The grid comes first, because the buttons are created from it.
    m_grid.SetGrid(rc, nRows, nColumns);
    if (!m_buttons.Create(nFirstID, m_grid, nRows * nColumns, style, this)) return FALSE;
    // A new bitmap holds just background, so each button is asked to draw itself.
    RedrawAll();
    return TRUE;
}

void VLGridCtrl::RedrawAll() {
    for (int i = 0; i < m_buttons.GetNumButtons(); ++i)
        if (VLGridButton* b = m_buttons.GetAt(i)) b->InvalidateRect(nullptr, TRUE);
}

void VLGridCtrl::DrawButton(CRect cell, CString text, VLBTN_STYLE, VLBTN_STATE state, int eventFlag) {
    CDC* dc = GetMemDC();
    if (!dc) return;
    HDC h = dc->m_hDC;
    ::FillRect(h, &cell, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    // A blank cell ends as plain background, which also removes whatever was drawn there before.
    if (state == VLBTN_STATE_BLANK) return;
    m_util.DrawButton(dc, cell, state == VLBTN_STATE_SELECTED);
    // The cells share one memory DC, so mode, colour and font are put back for the next one.
    int oldMode = ::SetBkMode(h, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(h, eventFlag ? RGB(192, 0, 0) : ::GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldFont = ::SelectObject(h, ::GetStockObject(DEFAULT_GUI_FONT));
    CRect r = cell;
    ::DrawText(h, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(h, oldFont);
    ::SetTextColor(h, oldColor);
    ::SetBkMode(h, oldMode);
}

void VLGridCtrl::InvalidateCell(const CRect& cell, BOOL bErase) {
    if (m_hWnd) ::InvalidateRect(m_hWnd, &cell, bErase);
}

int VLGridCtrl::HitTest(POINT pt) const {
    int row = -1, col = -1;
    m_grid.HitTest(pt, row, col);
    if (row < 0 || col < 0) return -1;
    // Cells are numbered row by row: row 1, column 2 in a grid of eight columns is 10. A point
    // outside the cells has already given -1.
    return row * m_grid.m_nColumns + col;
}

void VLGridCtrl::NotifyParent(int nIndex) {
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, VLGRID_CLICKED, WPARAM(GetDlgCtrlID()), LPARAM(nIndex));
}

void VLGridCtrl::OnCellClicked(int nIndex) {
    NotifyParent(nIndex);
}

LRESULT VLGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        if (m_memDC.m_hDC) {
            // Just the damaged part is copied, at the same coordinates in image and window.
            const RECT& r = ps.rcPaint;
            ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_memDC.m_hDC, r.left, r.top,
                     SRCCOPY);
        }
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the image covers everything
    case WM_SIZE:
        // A size message that comes during creation, before there is an image or a grid, has
        // nothing to rebuild.
        if (m_memDC.m_hDC && m_grid.m_nColumns > 0 && m_grid.m_nRows > 0) {
            int rows = m_grid.m_nRows, cols = m_grid.m_nColumns;
            // The new bitmap is empty, so the buttons must get their new rectangles before
            // RedrawAll draws into it. With eight columns, button 10 goes to row 1, column 2.
            MakeImage();
            RECT rc;
            ::GetClientRect(m_hWnd, &rc);
            m_grid.SetGrid(rc, rows, cols);
            for (int i = 0; i < m_buttons.GetNumButtons(); ++i)
                if (VLGridButton* b = m_buttons.GetAt(i)) b->m_rect = m_grid.GetCellRect(i / cols, i % cols);
            RedrawAll();
        }
        break;
    case WM_LBUTTONDOWN: {
        ::SetFocus(m_hWnd);
        // The casts to short keep negative coordinates negative.
        POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
        int i = HitTest(pt);
        if (i >= 0) OnCellClicked(i);
        return 0;
    }
    case WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_DESTROY:
        FreeImage();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
