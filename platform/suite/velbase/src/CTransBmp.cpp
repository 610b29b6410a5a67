#include "velbase/CTransBmp.h"

void CTransBmp::DrawTrans(CDC* pDC, int x, int y) {
    BITMAP bm{};
    if (!pDC || !m_hObject || !GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    const int w = bm.bmWidth, h = bm.bmHeight;

    CDC imageDC, maskDC;
    if (!imageDC.CreateCompatibleDC(pDC) || !maskDC.CreateCompatibleDC(pDC)) return;
    CBitmap mask;
    if (!mask.CreateBitmap(w, h, 1, 1, nullptr)) return;
    CBitmap* oldImage = imageDC.SelectObject(this);
    CBitmap* oldMask = maskDC.SelectObject(&mask);

    // Colour to monochrome gives 1 where a pixel equals the background colour: the mask is set where the
    // image is transparent.
    imageDC.SetBkColor(imageDC.GetPixel(0, 0));
    maskDC.BitBlt(0, 0, w, h, &imageDC, 0, 0, SRCCOPY);

    // XOR the image in, clear its opaque part, XOR it again: transparent pixels come back unchanged and
    // opaque ones end as the image. The mask's 0 bits draw black, its 1 bits white.
    COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
    pDC->BitBlt(x, y, w, h, &imageDC, 0, 0, SRCINVERT);
    pDC->BitBlt(x, y, w, h, &maskDC, 0, 0, SRCAND);
    pDC->BitBlt(x, y, w, h, &imageDC, 0, 0, SRCINVERT);
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);

    maskDC.SelectObject(oldMask);
    imageDC.SelectObject(oldImage);
}
