#pragma once
// The percentage bar of the copy page and the drawing it uses.

#include "gdi/GdiTypes.h"
#include "ui/CWnd.h"

// The label "n%" over a bar filled to the position's share of low..high; where the bar runs under the
// label, the label's colours swap. With high not above low nothing is drawn.
void DrawGauge(HDC dc, const RECT& rect, COLORREF textColour, COLORREF barColour, BOOL vertical, LONG low,
               LONG high, LONG position);

class CGaugeWnd : public CWnd {
public:
    CGaugeWnd(LONG low, LONG high, LONG position);

    // Takes the place and id of the parent's child with that id when there is one, which is destroyed.
    BOOL CreateInPlace(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Takes effect at the next position or paint.
    void SetRange(LONG low, LONG high) {
        m_low = low;
        m_high = high;
    }
    void SetPosition(LONG position, BOOL updateNow);
    // Keeps the position without a repaint: the next paint shows it.
    void MovePosition(LONG position);
    LONG GetPosition() const { return m_position; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    LONG m_low;
    LONG m_high;
    LONG m_position;
};
