/*
 * Copies item texts into strings and routes the owner-draw messages that a parent reflects to the
 * combo box into virtual methods. OnChildNotify unpacks each message and calls the matching
 * method; the rest goes to the message map through CWnd.
 */
#include "ui/CComboBox.h"

#include <string>

void CComboBox::GetLBText(int i, CString& s) const {
    int n = GetLBTextLen(i);
    if (n < 0) {
        s = CString();
        return;
    }
    // Besides the text and its terminator there is room for a pointer-sized value, which a box
    // without strings can return in place of text.
    std::string buf(size_t(n) + sizeof(LPARAM) + 1, '\0');
    int got = GetLBText(i, buf.data());
    s = CString(buf.c_str(), got < 0 ? 0 : got);
}

// A class that draws its own items overrides these; the bare combo box draws nothing of its own.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    // Returns at once, because the result is the sort order and the shared ending would overwrite
    // it with TRUE.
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
