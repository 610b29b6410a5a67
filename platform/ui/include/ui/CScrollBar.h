/*
 * Wraps the SCROLLBAR window class: after Create, the calls mostly turn into SBM_ messages, and
 * the control itself keeps range, page and position. GetScrollLimit builds on GetScrollInfo to
 * find how far the thumb can travel.
 */
#pragma once
// The class library's scroll bar control.

#include "ui/CWnd.h"
#include "ui/ListControls.h"

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
    }
    int GetScrollPos() const { return int(::SendMessage(m_hWnd, SBM_GETPOS, 0, 0)); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) {
        return int(SendMessage(SBM_SETPOS, WPARAM(nPos), bRedraw));
    }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
        ::SendMessage(m_hWnd, SBM_GETRANGE, WPARAM(reinterpret_cast<uintptr_t>(lpMinPos)),
                      LPARAM(reinterpret_cast<intptr_t>(lpMaxPos)));
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
        // Both parameters already carry the limits, so the redraw choice has to be made through
        // the message itself.
        SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
    }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
        if (!lpScrollInfo) return FALSE;
        SendMessage(SBM_SETSCROLLINFO, bRedraw, LPARAM(reinterpret_cast<intptr_t>(lpScrollInfo)));
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
        if (!lpScrollInfo) return FALSE;
        // Replaces whatever mask the caller had set; nMask alone selects the fields to fill.
        lpScrollInfo->fMask = nMask;
        return BOOL(SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(reinterpret_cast<intptr_t>(lpScrollInfo))));
    }
    // The largest position the thumb reaches: the maximum less the page.
    int GetScrollLimit() {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
        // With a range of 0 to 99 and a page of 10 the limit is 99 - 10 + 1 = 90. A page of 0 or 1
        // leaves the maximum as it is.
        return si.nPage > 1 ? si.nMax - int(si.nPage) + 1 : si.nMax;
    }
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) {
        return BOOL(SendMessage(SBM_ENABLE_ARROWS, nArrowFlags));
    }
    void ShowScrollBar(BOOL bShow = TRUE) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
};
