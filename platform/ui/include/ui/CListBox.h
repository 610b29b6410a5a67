/*
 * Turns list box calls into LB_* messages sent through Send, so items, selection and item data
 * live in the window and not in the object. Results come back as the message's own value, cast to
 * the return type, which means failures show up as negative codes such as LB_ERR and not as
 * exceptions. For owner-drawn lists control flows back from the parent through OnChildNotify.
 */
#pragma once
// The class library's list box: the LB_* messages as members, owner-drawn items through the virtual
// DrawItem, MeasureItem, CompareItem and DeleteItem (reflected from the parent).

#include "ui/CWnd.h"
#include "ui/ListControls.h"

class CListBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return int(Send(LB_GETCOUNT)); }
    int GetCurSel() const { return int(Send(LB_GETCURSEL)); }
    // An index of -1 clears the selection; the result is then LB_ERR although nothing failed.
    int SetCurSel(int nSelect) { return int(Send(LB_SETCURSEL, WPARAM(nSelect))); }
    int GetSel(int nIndex) const { return int(Send(LB_GETSEL, WPARAM(nIndex))); }
    int SetSel(int nIndex, BOOL bSelect = TRUE) {
        // This message takes the flag in wParam and the index in lParam, the reverse of most calls
        // here. It is meant for multiple-selection lists, where index -1 applies the flag to every
        // item.
        return int(Send(LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex)));
    }
    int GetSelCount() const { return int(Send(LB_GETSELCOUNT)); }
    // The array must have room for nMaxItems ints; the result is the number of indexes written.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const {
        return int(Send(LB_GETSELITEMS, WPARAM(nMaxItems), LPARAM(reinterpret_cast<intptr_t>(rgIndex))));
    }
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
        // Both ends share one LPARAM at 16 bits each: items 2 to 5 travel as 0x00050002. Indexes
        // must therefore not exceed 65535.
        return int(Send(LB_SELITEMRANGE, WPARAM(bSelect), MAKELPARAM(nFirstItem, nLastItem)));
    }
    // The buffer must hold GetTextLen(nIndex) + 1 characters, as the terminating null is written
    // too.
    int GetText(int nIndex, LPSTR lpszBuffer) const {
        return int(Send(LB_GETTEXT, WPARAM(nIndex), LPARAM(reinterpret_cast<intptr_t>(lpszBuffer))));
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return int(Send(LB_GETTEXTLEN, WPARAM(nIndex))); }
    // A failure returns LB_ERR converted to an unsigned value, all bits set, which looks the same
    // as stored data of -1.
    DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(Send(LB_GETITEMDATA, WPARAM(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return int(Send(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
    }
    // A bad index therefore gives a pointer with all bits set, not null, so a null test does not
    // catch it.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    int AddString(LPCSTR lpszItem) {
        return int(Send(LB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(lpszItem))));
    }
    // Index -1 appends at the end. Unlike AddString, this does not sort the item into place even
    // in a sorted list.
    int InsertString(int nIndex, LPCSTR lpszItem) {
        return int(Send(LB_INSERTSTRING, WPARAM(nIndex), LPARAM(reinterpret_cast<intptr_t>(lpszItem))));
    }
    // Later items move down by one index, so a loop deleting several items should run from the
    // last to the first.
    int DeleteString(UINT nIndex) { return int(Send(LB_DELETESTRING, nIndex)); }
    void ResetContent() { Send(LB_RESETCONTENT); }
    // The search begins at the item after nStartAfter and wraps round to the top; -1 searches the
    // whole list from the first item. It matches by prefix, while FindStringExact compares the
    // whole string.
    int FindString(int nStartAfter, LPCSTR lpszItem) const {
        return int(Send(LB_FINDSTRING, WPARAM(nStartAfter), LPARAM(reinterpret_cast<intptr_t>(lpszItem))));
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
        return int(
            Send(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), LPARAM(reinterpret_cast<intptr_t>(lpszFind))));
    }
    int SelectString(int nStartAfter, LPCSTR lpszItem) {
        return int(Send(LB_SELECTSTRING, WPARAM(nStartAfter), LPARAM(reinterpret_cast<intptr_t>(lpszItem))));
    }
    int GetTopIndex() const { return int(Send(LB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex) { return int(Send(LB_SETTOPINDEX, WPARAM(nIndex))); }
    int GetItemHeight(int nIndex) const { return int(Send(LB_GETITEMHEIGHT, WPARAM(nIndex))); }
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        // The height goes in the low word of lParam, with the high word zero.
        return int(Send(LB_SETITEMHEIGHT, WPARAM(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    int GetItemRect(int nIndex, LPRECT lpRect) const {
        return int(Send(LB_GETITEMRECT, WPARAM(nIndex), LPARAM(reinterpret_cast<intptr_t>(lpRect))));
    }
    int GetCaretIndex() const { return int(Send(LB_GETCARETINDEX)); }
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
        return int(Send(LB_SETCARETINDEX, WPARAM(nIndex), bScroll));
    }
    int GetAnchorIndex() const { return int(Send(LB_GETANCHORINDEX)); }
    void SetAnchorIndex(int nIndex) { Send(LB_SETANCHORINDEX, WPARAM(nIndex)); }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return BOOL(Send(LB_SETTABSTOPS, WPARAM(nTabStops), LPARAM(reinterpret_cast<intptr_t>(rgTabStops))));
    }
    void SetTabStops() { Send(LB_SETTABSTOPS); }
    // The single distance is passed as an array of one. SendMessage returns only after the message
    // is handled, so even a temporary bound to the reference lives long enough.
    BOOL SetTabStops(const int& cxEachStop) { return SetTabStops(1, const_cast<int*>(&cxEachStop)); }
    // Adds the entries of a DOS path with a pattern; the index of the last one added, or LB_ERR.
    int Dir(UINT attr, LPCSTR lpszWildCard) {
        return int(Send(LB_DIR, attr, LPARAM(reinterpret_cast<intptr_t>(lpszWildCard))));
    }
    // The item nearest a client point; bOutside tells whether the point lies outside every item.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Calls the global SendMessage on the handle, which lets the const getters share it with the
    // calls that change the list.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessage(m_hWnd, msg, wp, lp); }
};
