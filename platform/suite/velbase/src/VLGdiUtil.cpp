/*
 * Draws bevelled buttons and upward-running text, and supplies shared brushes and the suite's
 * standard colours. Pens and the vertical font are made on first use and kept in the object for
 * later calls. Drawing functions put the old pen, font and text alignment back into the device
 * context, so that none of the object's own GDI objects stays selected there.
 */
#include "velbase/VLGdiUtil.h"

#include "gdi/SystemMetrics.h"

namespace {

struct StandardColor {
    COLORREF rgb;
    const char* name;
};

// The suite's 16 standard colours, in their index order.
constexpr StandardColor kStandardColors[16] = {
    {RGB(0, 0, 0), "Black"},           {RGB(128, 0, 0), "Dark Red"},      {RGB(0, 128, 0), "Dark Green"},
    {RGB(128, 128, 0), "Dark Yellow"}, {RGB(0, 0, 128), "Dark Blue"},     {RGB(128, 0, 128), "Dark Magenta"},
    {RGB(0, 128, 128), "Dark Cyan"},   {RGB(128, 128, 128), "Dark Gray"}, {RGB(192, 192, 192), "Light Gray"},
    {RGB(255, 0, 0), "Red"},           {RGB(0, 255, 0), "Green"},         {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},          {RGB(255, 0, 255), "Magenta"},     {RGB(0, 255, 255), "Cyan"},
    {RGB(255, 255, 255), "White"},
};

// LineTo leaves out its end point, so callers that need the last pixel pass one beyond it.
void Line(CDC* pDC, CPen& pen, int x1, int y1, int x2, int y2) {
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->SelectObject(old);
}

} // namespace

VLGdiUtil::VLGdiUtil() = default;
VLGdiUtil::~VLGdiUtil() = default;

CBrush& VLGdiUtil::GetBrBlack() {
    // One brush for the whole process, made on the first call; callers only borrow it.
    static CBrush brush(RGB(0, 0, 0));
    return brush;
}

CBrush& VLGdiUtil::GetBrWhite() {
    static CBrush brush(RGB(255, 255, 255));
    return brush;
}

void VLGdiUtil::EnsurePens() {
    // A pen is made only while it has no handle, so it keeps the system colour of that moment.
    if (!m_penHighlight.m_hObject) m_penHighlight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    if (!m_penLight.m_hObject) m_penLight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    if (!m_penShadow.m_hObject) m_penShadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    if (!m_penDarkShadow.m_hObject) m_penDarkShadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
}

void VLGdiUtil::DrawButton(CDC* pDC, const CRect& rect, BOOL bPressed) {
    if (!pDC || rect.Width() < 2 || rect.Height() < 2) return;
    EnsurePens();
    // Outer ring light above and left, dark below and right; the inner ring the same a shade softer.
    // Pressed swaps both rings.
    CPen& outerTL = bPressed ? m_penDarkShadow : m_penLight;
    CPen& outerBR = bPressed ? m_penHighlight : m_penDarkShadow;
    CPen& innerTL = bPressed ? m_penShadow : m_penHighlight;
    CPen& innerBR = bPressed ? m_penLight : m_penShadow;
    // The last pixels inside the rectangle. For 0, 0, 10, 10 both r and b are 9: the left line
    // covers y 8 to 1, top and bottom x 0 to 8, the right y 0 to 9, which is each of the ring's 36
    // pixels once.
    int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    Line(pDC, outerTL, l, b - 1, l, t);
    Line(pDC, outerTL, l, t, r, t);
    Line(pDC, outerBR, l, b, r, b);
    Line(pDC, outerBR, r, t, r, b + 1);
    // A side of 2 pixels is used up by the outer ring; from 3 on there is room for an inner one.
    if (r - l < 2 || b - t < 2) return;
    ++l, ++t, --r, --b;
    Line(pDC, innerTL, l, b - 1, l, t);
    Line(pDC, innerTL, l, t, r, t);
    Line(pDC, innerBR, l, b, r, b);
    Line(pDC, innerBR, r, t, r, b + 1);
}

CFont* VLGdiUtil::GetVerticalFont() {
    if (!m_fontVertical.m_hObject) {
        LOGFONT lf{};
        if (!::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf)) return nullptr;
        // In tenths of a degree: 90 degrees counterclockwise, so the text reads from bottom to
        // top.
        lf.lfEscapement = 900;
        lf.lfOrientation = 900;
        if (!m_fontVertical.CreateFontIndirect(&lf)) return nullptr;
    }
    return &m_fontVertical;
}

void VLGdiUtil::DrawVerticalText(CDC* pDC, const CRect& rect, const CString& text) {
    CFont* font = pDC ? GetVerticalFont() : nullptr;
    if (!font) return;
    CFont* old = pDC->SelectObject(font);
    // Measured as horizontal text: its width runs up the rectangle, its height across it.
    CSize size = pDC->GetTextExtent(text);
    UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // In a rectangle 20 wide and 100 high at 0, 0, text measuring 60 by 12 starts at x 4, y 80 and
    // runs up to y 20.
    int x = rect.left + (rect.Width() - size.cy) / 2;
    int y = rect.bottom - (rect.Height() - size.cx) / 2;
    pDC->TextOut(x, y, text);
    pDC->SetTextAlign(oldAlign);
    pDC->SelectObject(old);
}

COLORREF VLGdiUtil::StandardColor(int index) {
    // An index out of range gives black, the same as index 0.
    return index >= 0 && index < 16 ? kStandardColors[index].rgb : RGB(0, 0, 0);
}

// Only an exact match gets a name: 192, 192, 192 is "Light Gray", but 192, 192, 193 becomes
// "RGB(192, 192, 193)".
CString VLGdiUtil::RgbToStandardColorString(COLORREF color) {
    for (const auto& c : kStandardColors)
        if (c.rgb == color) return CString(c.name);
    CString s;
    s.Format("RGB(%d, %d, %d)", GetRValue(color), GetGValue(color), GetBValue(color));
    return s;
}
