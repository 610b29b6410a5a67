/*
 * Range, position and step live in the control window, not in this object: after Create, the calls
 * turn into PBM_ messages to m_hWnd, so the window must exist first.
 */
#pragma once
// The class library's progress bar.

#include "ui/CWnd.h"
#include "ui/CommCtrl.h"

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
        return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    // Each limit travels in 16 bits; wider ranges need SetRange32.
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }
    void GetRange(int& nLower, int& nUpper) const {
        // The struct brings back both limits as full ints, where the message's return value has
        // room for just one.
        PBRANGE r{};
        ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, LPARAM(reinterpret_cast<intptr_t>(&r)));
        nLower = r.iLow;
        nUpper = r.iHigh;
    }
    int GetPos() const { return int(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
    // Each returns the previous position (or step).
    int SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
    int OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
    int SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};
