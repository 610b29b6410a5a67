#pragma once
// The Format page's picture of the sheet of paper as the layout would print it.

#include "gdi/CGdiObject.h"
#include "ui/CWnd.h"

class VLLayout;

// Draws the page into r: the paper, the grid of calendars clipped to the printable area, a month sketch in
// each, and the printable area dotted. Only the background when either paper length is not positive.
void DrawLayoutPreview(HDC hdc, const RECT& r, const VLLayout& layout);

class CLayoutPreview : public CWnd {
public:
    // Over the rectangle of the placeholder, with its id.
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    void SetLayout(VLLayout* pLayout) { m_pLayout = pLayout; }
    VLLayout* GetLayout() const { return m_pLayout; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CBitmap m_surface;
    VLLayout* m_pLayout = nullptr;
};
