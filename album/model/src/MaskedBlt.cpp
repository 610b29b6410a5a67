/*
 * Draws an image through a mask: white mask pixels keep the destination, black ones take the
 * image.
 */
#include "model/AlbumUtil.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

void MaskedBlt(CDC* pDest, int x, int y, int width, int height, CDC* pMask, int xSrc, int ySrc, CDC* pImage) {
    CDC inverseDC;
    inverseDC.CreateCompatibleDC(pMask);
    CBitmap inverse;
    inverse.CreateCompatibleBitmap(pMask, width, height);
    CBitmap* oldInverse = inverseDC.SelectObject(&inverse);
    inverseDC.BitBlt(0, 0, width, height, pMask, xSrc, ySrc, NOTSRCCOPY);

    CDC imageDC;
    imageDC.CreateCompatibleDC(pDest);
    CBitmap image;
    image.CreateCompatibleBitmap(pDest, width, height);
    CBitmap* oldImage = imageDC.SelectObject(&image);
    imageDC.BitBlt(0, 0, width, height, pImage, xSrc, ySrc, SRCCOPY);
    // Blackens the image where the mask is white, so the final OR adds nothing there.
    imageDC.BitBlt(0, 0, width, height, &inverseDC, 0, 0, SRCAND);

    // Clears the destination where the image will go.
    pDest->BitBlt(x, y, width, height, pMask, xSrc, ySrc, SRCAND);
    pDest->BitBlt(x, y, width, height, &imageDC, 0, 0, SRCPAINT);

    // A bitmap cannot be deleted while selected, so the old ones go back before the destructors
    // run.
    imageDC.SelectObject(oldImage);
    inverseDC.SelectObject(oldInverse);
}
