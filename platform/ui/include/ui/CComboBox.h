/*
 * Wraps a COMBOBOX window without keeping a copy of its items: strings, selection and item data
 * stay in the control. The inline members pack their arguments into a CB_* message, pass it
 * through Send and cast the result back. They therefore need a live m_hWnd, and failures come back
 * as the control's negative codes rather than as exceptions.
 */
#pragma once
// The class library's combo box: the CB_* messages as members, owner-drawn items through the virtual
// DrawItem, MeasureItem, CompareItem and DeleteItem (reflected from the parent).

#include "ui/CWnd.h"
#include "ui/ListControls.h"

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
    }
    int GetCount() const { return int(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return int(Send(CB_GETCURSEL)); }
    int SetCurSel(int nSelect) { return int(Send(CB_SETCURSEL, WPARAM(nSelect))); }
    int AddString(LPCSTR lpszString) { return int(Send(CB_ADDSTRING, 0, Ptr(lpszString))); }
    // Unlike AddString, this doesn't sort, even in a sorted combo box; index -1 appends.
    int InsertString(int nIndex, LPCSTR lpszString) {
        return int(Send(CB_INSERTSTRING, WPARAM(nIndex), Ptr(lpszString)));
    }
    int DeleteString(UINT nIndex) { return int(Send(CB_DELETESTRING, nIndex)); }
    void ResetContent() { Send(CB_RESETCONTENT); }
    // The control copies without knowing the buffer's size, so lpszText needs room for
    // GetLBTextLen(nIndex) + 1 characters.
    int GetLBText(int nIndex, LPSTR lpszText) const {
        return int(Send(CB_GETLBTEXT, WPARAM(nIndex), Ptr(lpszText)));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return int(Send(CB_GETLBTEXTLEN, WPARAM(nIndex))); }
    DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(Send(CB_GETITEMDATA, WPARAM(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return int(Send(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
    }
    // An error result of -1 becomes a pointer with all bits set, not null, so a null test doesn't
    // catch a bad index.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, DWORD_PTR(pData)); }
    // The search starts after nStartAfter and wraps round, so -1 covers the list from the first
    // item; it matches prefixes, FindStringExact whole strings.
    int FindString(int nStartAfter, LPCSTR lpszString) const {
        return int(Send(CB_FINDSTRING, WPARAM(nStartAfter), Ptr(lpszString)));
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
        return int(Send(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), Ptr(lpszFind)));
    }
    int SelectString(int nStartAfter, LPCSTR lpszString) {
        return int(Send(CB_SELECTSTRING, WPARAM(nStartAfter), Ptr(lpszString)));
    }
    BOOL LimitText(int nMaxChars) { return BOOL(Send(CB_LIMITTEXT, WPARAM(nMaxChars))); }
    DWORD GetEditSel() const { return DWORD(Send(CB_GETEDITSEL)); }
    // Both positions share one LPARAM, 16 bits each: (2, 5) packs to 0x00050002, and (0, -1)
    // selects all the text.
    BOOL SetEditSel(int nStartChar, int nEndChar) {
        return BOOL(Send(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
    }
    int GetItemHeight(int nIndex) const { return int(Send(CB_GETITEMHEIGHT, WPARAM(nIndex))); }
    // Index -1 addresses the selection field instead of a list item.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return int(Send(CB_SETITEMHEIGHT, WPARAM(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { Send(CB_SHOWDROPDOWN, bShowIt); }
    BOOL GetDroppedState() const { return BOOL(Send(CB_GETDROPPEDSTATE)); }
    void GetDroppedControlRect(LPRECT lprect) const { Send(CB_GETDROPPEDCONTROLRECT, 0, Ptr(lprect)); }
    int Dir(UINT attr, LPCSTR lpszWildCard) { return int(Send(CB_DIR, attr, Ptr(lpszWildCard))); }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Const because only the handle is read, which lets the getters stay const although the
    // control itself may change.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessage(m_hWnd, msg, wp, lp); }
    // T also deduces to const types, so one helper serves input strings, output buffers and
    // rectangles; the pointer must stay valid during the Send call.
    template <class T> static LPARAM Ptr(T* p) { return LPARAM(reinterpret_cast<intptr_t>(p)); }
};
