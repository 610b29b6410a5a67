#pragma once
// A 12-hour clock face showing a span of time: a shorter start hand, a longer end hand and the span between
// them shaded. The user drags either hand; each change sends VLCLOCK_CHANGED (1025) to the parent, wParam
// the start minutes, lParam the end minutes.

#include "ui/CWnd.h"

constexpr UINT VLCLOCK_CHANGED = WM_USER + 1;
constexpr int VLCLOCK_NOHAND = -2;

class VLClock : public CWnd {
public:
    VLClock() = default;
    ~VLClock() override = default;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // Minutes since midnight; VLCLOCK_NOHAND hides that hand. Sends nothing.
    void SetClock(int nStart, int nEnd);
    int GetStart() const { return m_nStart; }
    int GetEnd() const { return m_nEnd; }
    BOOL GetBorder() const { return m_bBorder; }
    void SetBorder(BOOL bBorder);

    // The minutes within 12 hours (5-minute steps) at a client point, and the hand a press there picks
    // (0 start, 1 end, -1 none shown).
    int MinutesAt(POINT pt) const;
    int HandAt(POINT pt) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    void Drag(POINT pt);
    void Center(int& cx, int& cy, int& radius) const;

    int m_nStart = VLCLOCK_NOHAND;
    int m_nEnd = VLCLOCK_NOHAND;
    BOOL m_bBorder = FALSE;
    int m_nDragging = -1;
};
