/*
 * Drives a header control by messages: the inline calls on columns go through Send, with
 * structures passed by address through Ptr, so the window holds the columns and the object keeps
 * no copy. Drawing runs the other way, from a notification to the virtual DrawItem.
 */
#pragma once
// The class library's header control; owner-drawn columns draw in the virtual DrawItem.

#include "ui/CWnd.h"
#include "ui/CommCtrl.h"

class CHeaderCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    int GetItemCount() const { return int(Send(HDM_GETITEMCOUNT)); }
    int InsertItem(int nPos, HDITEM* phdi) { return int(Send(HDM_INSERTITEM, WPARAM(nPos), Ptr(phdi))); }
    BOOL DeleteItem(int nPos) { return BOOL(Send(HDM_DELETEITEM, WPARAM(nPos))); }
    // The caller sets the mask in the HDITEM first; it selects which fields are filled in.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const {
        return BOOL(Send(HDM_GETITEM, WPARAM(nPos), Ptr(pHeaderItem)));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) {
        return BOOL(Send(HDM_SETITEM, WPARAM(nPos), Ptr(pHeaderItem)));
    }
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return BOOL(Send(HDM_LAYOUT, 0, Ptr(pHeaderLayout))); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
        return BOOL(Send(HDM_GETITEMRECT, WPARAM(nIndex), Ptr(lpRect)));
    }
    int HitTest(HDHITTESTINFO* pHeaderHitTestInfo) {
        return int(Send(HDM_HITTEST, 0, Ptr(pHeaderHitTestInfo)));
    }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessage(m_hWnd, msg, wp, lp); }
    // The address travels as a plain integer, so the structure must stay alive until the message
    // returns.
    template <class T> static LPARAM Ptr(T* p) { return LPARAM(reinterpret_cast<intptr_t>(p)); }
};
