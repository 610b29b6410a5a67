/*
 * Wraps the tab control window class: after Create, the calls go through the private Send to the
 * control, which holds the tabs, selection and focus. The InsertItem overloads narrow down to one
 * that fills a TCITEM and one that sends it.
 */
#pragma once
// The class library's tab control.

#include "ui/CImageList.h"
#include "ui/CWnd.h"
#include "ui/CommCtrl.h"

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    int GetItemCount() const { return int(Send(TCM_GETITEMCOUNT)); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const {
        // The caller sets the mask beforehand and, when asking for text, a buffer with its size.
        return BOOL(Send(TCM_GETITEM, WPARAM(nItem), LPARAM(reinterpret_cast<intptr_t>(pTabCtrlItem))));
    }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) {
        return BOOL(Send(TCM_SETITEM, WPARAM(nItem), LPARAM(reinterpret_cast<intptr_t>(pTabCtrlItem))));
    }
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) {
        return LONG(Send(TCM_INSERTITEM, WPARAM(nItem), LPARAM(reinterpret_cast<intptr_t>(pTabCtrlItem))));
    }
    // The -1 image and 0 lParam are fillers: the mask names the text alone, so the control ignores
    // them.
    LONG InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, -1, 0); }
    LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
        return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
    }
    LONG InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam) {
        // The cast is needed because the same struct also receives text in GetItem, so its pointer
        // is not const; inserting only reads the string.
        TCITEM it{nMask, 0, 0, const_cast<LPSTR>(lpszItem), 0, nImage, lParam};
        return InsertItem(nItem, &it);
    }
    BOOL DeleteItem(int nItem) { return BOOL(Send(TCM_DELETEITEM, WPARAM(nItem))); }
    BOOL DeleteAllItems() { return BOOL(Send(TCM_DELETEALLITEMS)); }
    int GetCurSel() const { return int(Send(TCM_GETCURSEL)); }
    // The previous selection; nothing is notified.
    int SetCurSel(int nItem) { return int(Send(TCM_SETCURSEL, WPARAM(nItem))); }
    int GetCurFocus() const { return int(Send(TCM_GETCURFOCUS)); }
    void SetCurFocus(int nItem) { Send(TCM_SETCURFOCUS, WPARAM(nItem)); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const {
        return BOOL(Send(TCM_GETITEMRECT, WPARAM(nItem), LPARAM(reinterpret_cast<intptr_t>(lpRect))));
    }
    void AdjustRect(BOOL bLarger, LPRECT lpRect) {
        // lpRect is changed in place: TRUE turns a display area into the window rectangle around
        // it, FALSE goes the other way.
        Send(TCM_ADJUSTRECT, bLarger, LPARAM(reinterpret_cast<intptr_t>(lpRect)));
    }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const {
        return int(Send(TCM_HITTEST, 0, LPARAM(reinterpret_cast<intptr_t>(pHitTestInfo))));
    }
    CSize SetItemSize(CSize size) {
        // Width and height share one parameter, 16 bits each, and the previous size returns packed
        // alike: 80 by 20 has 80 in the low word and 20 in the high word.
        LRESULT r = Send(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
        return CSize(LOWORD(r), HIWORD(r));
    }
    int GetRowCount() const { return int(Send(TCM_GETROWCOUNT)); }
    // The list stays the caller's; the control only draws from it.
    HIMAGELIST SetImageList(CImageList* pImageList) {
        return reinterpret_cast<HIMAGELIST>(
            Send(TCM_SETIMAGELIST, 0,
                 LPARAM(reinterpret_cast<intptr_t>(pImageList ? pImageList->m_hImageList : nullptr))));
    }

private:
    // Being const, it serves getters and setters alike, and unused parameters default to 0.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessage(m_hWnd, msg, wp, lp); }
};
