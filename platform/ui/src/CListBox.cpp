/*
 * Creates list boxes, reads item texts and hit-test results, and turns owner-draw messages
 * reflected by the parent into virtual calls. OnChildNotify does the routing, and messages it does
 * not know go on to the message map through CWnd.
 */
#include "ui/CListBox.h"

#include <string>

BOOL CListBox::Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    // CWnd::Create adds WS_CHILD, so the style passed here need not contain it.
    return CWnd::Create("LISTBOX", nullptr, style, r, parent, id);
}

void CListBox::GetText(int i, CString& s) const {
    int n = GetTextLen(i);
    if (n < 0) {
        s = CString();
        return;
    }
    // Leaves room for the terminator and for a pointer-sized value, which a list without strings
    // can return in place of text.
    std::string buf(size_t(n) + sizeof(ULONG_PTR) + 1, '\0');
    int got = GetText(i, buf.data());
    s = CString(buf.c_str(), got < 0 ? 0 : got);
}

// The reply packs the index into the low word and an outside flag into the high word: 0x00010003
// means nearest item 3, with the point outside.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& outside) const {
    LRESULT r = Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    outside = HIWORD(r) != 0;
    return LOWORD(r);
}

// A class that draws its own items overrides these; the bare list box draws nothing of its own.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    // The result is the order of two items, so it must not pass through the ending that stores
    // TRUE.
    case WM_COMPAREITEM:
        *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = TRUE;
    return TRUE;
}
