/*
 * Shows the standard colours as a grid of two rows by eight and lets the user pick one by mouse or
 * keyboard. The selected colour and the focused cell are separate: arrow keys move m_nFocus alone,
 * while a click or Space goes through Select, which changes both and notifies the parent.
 * SetSelection turns m_color into button states, and DrawButton paints a swatch from the cell's
 * index, the state and the focus.
 */
#include "velbasectl/VLColorGridCtrl.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "velbase/VLGdiUtil.h"

namespace {
constexpr int kRows = 2, kColumns = 8, kColors = kRows * kColumns;
}

BOOL VLColorGridCtrl::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    if (!VLGridCtrl::Create(pParent, rect, nID)) return FALSE;
    if (!CreateButtons(kRows, kColumns, nID, 0)) return FALSE;
    // Comes after CreateButtons because it sets button states; a colour already held in m_color is
    // marked here.
    SetSelection(m_color);
    return TRUE;
}

int VLColorGridCtrl::GetSelectedIndex() const {
    for (int i = 0; i < kColors; ++i)
        if (VLGdiUtil::StandardColor(i) == m_color) return i;
    return -1;
}

void VLColorGridCtrl::SetSelection(COLORREF color) {
    m_color = color;
    int sel = GetSelectedIndex();
    // A colour outside the table is kept in m_color, but no cell is marked and the focus stays
    // where it was.
    if (sel >= 0) m_nFocus = sel;
    for (int i = 0; i < m_buttons.GetNumButtons(); ++i)
        m_buttons.SetButtonState(i, i == sel ? VLBTN_STATE_SELECTED : VLBTN_STATE_NORMAL);
}

void VLColorGridCtrl::Select(int nIndex, bool notify) {
    if (nIndex < 0 || nIndex >= kColors) return;
    int oldFocus = m_nFocus;
    m_nFocus = nIndex;
    SetSelection(VLGdiUtil::StandardColor(nIndex));
    // The cell that lost the focus is redrawn explicitly so that its dotted frame goes away.
    if (VLGridButton* b = m_buttons.GetAt(oldFocus)) b->InvalidateRect(nullptr, TRUE);
    if (notify) NotifyParent(nIndex);
}

void VLColorGridCtrl::OnCellClicked(int nIndex) {
    Select(nIndex, true);
}

void VLColorGridCtrl::DrawButton(CRect cell, CString, VLBTN_STYLE, VLBTN_STATE state, int) {
    CDC* dc = GetMemDC();
    if (!dc) return;
    HDC h = dc->m_hDC;
    ::FillRect(h, &cell, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    int index = -1;
    // The call brings a rectangle and no index, so the index is found by comparing it with the
    // buttons' own rectangles.
    for (int i = 0; i < m_buttons.GetNumButtons(); ++i)
        if (m_buttons.GetAt(i) && m_buttons.GetAt(i)->m_rect == cell) index = i;
    if (index < 0) return;
    // The swatch inside a margin; the selection framed black around it, the focus dotted outside that.
    CRect swatch = cell;
    swatch.DeflateRect(4, 4);
    HBRUSH br = ::CreateSolidBrush(VLGdiUtil::StandardColor(index));
    ::FillRect(h, &swatch, br);
    ::DeleteObject(br);
    ::FrameRect(h, &swatch, reinterpret_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    if (state == VLBTN_STATE_SELECTED) {
        CRect frame = cell;
        frame.DeflateRect(1, 1);
        HBRUSH black = reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        ::FrameRect(h, &frame, black);
        // A second frame one pixel further in makes the black border two pixels thick, still
        // outside the swatch, which starts at four.
        frame.DeflateRect(1, 1);
        ::FrameRect(h, &frame, black);
    }
    if (index == m_nFocus && ::GetFocus() == m_hWnd) {
        CRect f = cell;
        ::DrawFocusRect(h, &f);
    }
}

LRESULT VLColorGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: {
        int row = m_nFocus / kColumns, col = m_nFocus % kColumns;
        switch (wParam) {
        case VK_LEFT:
            // Wraps within the row: from index 8, column 0, Left goes to column 7, index 15.
            col = (col + kColumns - 1) % kColumns;
            break;
        case VK_RIGHT:
            col = (col + 1) % kColumns;
            break;
        case VK_UP:
            row = (row + kRows - 1) % kRows;
            break;
        case VK_DOWN:
            row = (row + 1) % kRows;
            break;
        case VK_SPACE:
            Select(m_nFocus, true);
            return 0;
        default:
            return VLGridCtrl::WindowProc(message, wParam, lParam);
        }
        int old = m_nFocus;
        // Old and new cells are both redrawn, since the dotted frame leaves one and enters the
        // other.
        m_nFocus = row * kColumns + col;
        if (VLGridButton* b = m_buttons.GetAt(old)) b->InvalidateRect(nullptr, TRUE);
        if (VLGridButton* b = m_buttons.GetAt(m_nFocus)) b->InvalidateRect(nullptr, TRUE);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base class handles the message first; the cell is then redrawn because DrawButton
        // asks GetFocus whether to show the frame.
        LRESULT r = VLGridCtrl::WindowProc(message, wParam, lParam);
        if (VLGridButton* b = m_buttons.GetAt(m_nFocus)) b->InvalidateRect(nullptr, TRUE);
        return r;
    }
    default:
        return VLGridCtrl::WindowProc(message, wParam, lParam);
    }
}
