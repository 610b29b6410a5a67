#pragma once
// Shared drawing helpers: the standard colours by name, push-button edges and vertical text.

#include "base/CString.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

class VLGdiUtil {
public:
    VLGdiUtil();
    ~VLGdiUtil();
    VLGdiUtil(const VLGdiUtil&) = delete;
    VLGdiUtil& operator=(const VLGdiUtil&) = delete;

    // The process's black and white brushes.
    static CBrush& GetBrBlack();
    static CBrush& GetBrWhite();

    // The push-button edge inside rect: raised, or sunken when pressed.
    void DrawButton(CDC* pDC, const CRect& rect, BOOL bPressed);
    // The GUI font turned to run bottom to top (escapement 900).
    CFont* GetVerticalFont();
    // Text running bottom to top, centred in rect, in the vertical font.
    void DrawVerticalText(CDC* pDC, const CRect& rect, const CString& text);
    // Standard colour 0-15 in index order (black for other indexes).
    static COLORREF StandardColor(int index);
    // The English name of a standard colour, else "RGB(r, g, b)".
    static CString RgbToStandardColorString(COLORREF color);

private:
    CPen m_penHighlight, m_penLight, m_penShadow;
    CPen m_penDarkShadow;
    CBrush m_brFace, m_brBlack, m_brWhite;
    CFont m_fontGui, m_fontVertical;
    CDC m_dc;
    void EnsurePens();
};
