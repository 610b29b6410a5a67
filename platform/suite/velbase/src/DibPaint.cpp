/*
 * Makes a palette from a DIB's colour table and paints a DIB into a device context. Both functions
 * take the handle of a global block, lock it while they work and unlock it on each way out,
 * leaving ownership with the caller.
 */
#include "velbase/DibPaint.h"

#include "velbase/DibLayout.h"

#include <vector>

// Null when the header is bad or the DIB has no colour table; otherwise the caller owns the
// palette and must delete it.
CPalette* CreateDIBPalette(HGLOBAL hDIB) {
    if (!hDIB) return nullptr;
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDIB));
    if (!p) return nullptr;
    VLDibLayout l;
    CPalette* pal = nullptr;
    if (VLReadDibHeader(p, GlobalSize(hDIB), l) && l.colors > 0) {
        // LOGPALETTE holds one entry itself; the rest follow it.
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + (l.colors - 1) * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(l.colors);
        const BYTE* table = p + l.headerSize + l.maskBytes;
        for (DWORD i = 0; i < l.colors; ++i) {
            const BYTE* e = table + i * l.entrySize; // blue, green, red
            lp->palPalEntry[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
        }
        pal = new CPalette;
        if (!pal->CreatePalette(lp)) {
            delete pal;
            pal = nullptr;
        }
    }
    GlobalUnlock(hDIB);
    return pal;
}

BOOL PaintDIB(HDC hDC, LPRECT lpDCRect, HGLOBAL hDIB, LPRECT lpDIBRect, CPalette* pPal) {
    if (!hDC || !lpDCRect || !hDIB || !lpDIBRect) return FALSE;
    auto* p = static_cast<BYTE*>(GlobalLock(hDIB));
    if (!p) return FALSE;
    VLDibLayout l;
    // The full layout check, not just the header's, because StretchDIBits goes on to read the
    // bits.
    if (!VLReadDibLayout(p, GlobalSize(hDIB), l)) {
        GlobalUnlock(hDIB);
        return FALSE;
    }
    HPALETTE oldPal = nullptr;
    if (pPal && pPal->m_hObject) {
        // Selected and realized before drawing, so that the colours are matched against this
        // palette; the old one goes back afterwards.
        oldPal = SelectPalette(hDC, *pPal, FALSE);
        RealizePalette(hDC);
    }
    SetStretchBltMode(hDC, COLORONCOLOR);
    int lines =
        StretchDIBits(hDC, lpDCRect->left, lpDCRect->top, lpDCRect->right - lpDCRect->left,
                      lpDCRect->bottom - lpDCRect->top, lpDIBRect->left, lpDIBRect->top,
                      lpDIBRect->right - lpDIBRect->left, lpDIBRect->bottom - lpDIBRect->top,
                      p + l.bitsOffset, reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS, SRCCOPY);
    if (oldPal) SelectPalette(hDC, oldPal, TRUE);
    GlobalUnlock(hDIB);
    return lines > 0 && UINT(lines) != GDI_ERROR;
}
