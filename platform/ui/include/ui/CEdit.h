/*
 * The edit control behind a CWnd face: the calls on text limit and selection become EM_* messages
 * to the window, which alone holds that state, so the object needs a window before they have any
 * effect.
 */
#pragma once
// The class library's edit control, with the members the edit class answers.

#include "ui/CWnd.h"
#include "ui/Controls.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
    }
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
    void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
    UINT GetLimitText() const { return UINT(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
    void SetSel(int nStartChar, int nEndChar, BOOL = FALSE) {
        SendMessage(EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar));
    }
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
        // The casts through short keep the sign: 0xFFFF0000 gives start 0 and end -1, which
        // selects everything. Positions above 32767 need the two-int overload.
        SetSel(int(short(LOWORD(dwSelection))), int(short(HIWORD(dwSelection))), bNoScroll);
    }
    void GetSel(int& nStartChar, int& nEndChar) const {
        DWORD a = 0, b = 0;
        ::SendMessage(m_hWnd, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)),
                      LPARAM(reinterpret_cast<intptr_t>(&b)));
        nStartChar = int(a);
        nEndChar = int(b);
    }
    DWORD GetSel() const { return DWORD(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }
};
