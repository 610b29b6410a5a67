/*
 * Wraps the up-down window class by sending UDM_ messages to the control, which holds range,
 * position, base and buddy. Range and position come in two forms: the older calls pack 16-bit
 * values into one parameter or result, the ones ending in 32 carry full ints.
 */
#pragma once
// The class library's up-down control.

#include "ui/CWnd.h"
#include "ui/CommCtrl.h"

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    // The upper limit goes in the low word and the lower in the high word, the order in which
    // GetRange takes them apart.
    void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
    DWORD GetRange() const { return DWORD(::SendMessage(m_hWnd, UDM_GETRANGE, 0, 0)); }
    void GetRange(int& lower, int& upper) const {
        DWORD r = GetRange();
        // The cast to short brings the sign back: a lower limit of -5 travels as 0xFFFB and would
        // otherwise read as 65531.
        lower = short(HIWORD(r));
        upper = short(LOWORD(r));
    }
    void GetRange32(int& lower, int& upper) const {
        ::SendMessage(m_hWnd, UDM_GETRANGE32, WPARAM(reinterpret_cast<uintptr_t>(&lower)),
                      LPARAM(reinterpret_cast<intptr_t>(&upper)));
    }
    // The previous position.
    int SetPos(int nPos) { return int(short(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0)))); }
    // The position in the low word; the high word is non-zero when the buddy's text is no number.
    int GetPos() const { return int(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)); }
    int SetPos32(int nPos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(nPos))); }
    int GetPos32(LPBOOL lpbError = nullptr) const {
        return int(::SendMessage(m_hWnd, UDM_GETPOS32, 0, LPARAM(reinterpret_cast<intptr_t>(lpbError))));
    }
    CWnd* SetBuddy(CWnd* pWndBuddy) {
        // The buddy is passed as a window handle, null when pWndBuddy is null; the previous
        // buddy's handle comes back and is wrapped by FromHandle.
        return FromHandle(reinterpret_cast<HWND>(SendMessage(
            UDM_SETBUDDY, WPARAM(reinterpret_cast<uintptr_t>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr)))));
    }
    CWnd* GetBuddy() const {
        return FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
    }
    int SetBase(int nBase) { return int(SendMessage(UDM_SETBASE, WPARAM(nBase))); }
    UINT GetBase() const { return UINT(::SendMessage(m_hWnd, UDM_GETBASE, 0, 0)); }
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
        // pAccel must point to at least nAccel entries.
        return BOOL(SendMessage(UDM_SETACCEL, WPARAM(nAccel), LPARAM(reinterpret_cast<intptr_t>(pAccel))));
    }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const {
        return UINT(
            ::SendMessage(m_hWnd, UDM_GETACCEL, WPARAM(nAccel), LPARAM(reinterpret_cast<intptr_t>(pAccel))));
    }
};
