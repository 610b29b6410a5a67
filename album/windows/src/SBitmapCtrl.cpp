/*
 * Draws an owner-drawn button as a grey face, a centred bitmap and a two-pixel bevel that reverses
 * while the button is pressed. LoadBitmaps stores a normal picture and an optional alternate, and
 * DrawItem picks between them from the item state Windows passes in.
 */
#include "windows/SBitmapCtrl.h"

#include "base/Exceptions.h"
#include "gdi/CDC.h"
#include "ui/Icons.h"

namespace {

void Load(CBitmap& bitmap, LPCSTR name) {
    HBITMAP h = LoadBitmap(nullptr, name);
    // Throws before the target is touched, so a missing resource leaves the bitmap passed in as it
    // was.
    if (!h) AfxThrowResourceException();
    bitmap.DeleteObject();
    bitmap.Attach(h);
}

// An opaque empty text over the rectangle paints it in the background colour.
void Fill(CDC* dc, int l, int t, int r, int b, COLORREF colour) {
    const COLORREF old = dc->SetBkColor(colour);
    const CRect rect(l, t, r, b);
    dc->ExtTextOut(0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
    dc->SetBkColor(old);
}

} // namespace

void SBitmapCtrl::LoadBitmaps(LPCSTR lpszNormal, LPCSTR lpszAlternate) {
    // Both pictures load into locals first, so a throw on the second leaves the button with its
    // old pair. Detach then keeps the locals from deleting the handles.
    CBitmap normal, alternate;
    Load(normal, lpszNormal);
    if (lpszAlternate) Load(alternate, lpszAlternate);
    m_bitmap.DeleteObject();
    m_bitmap.Attach(normal.Detach());
    m_bitmapAlternate.DeleteObject();
    if (alternate.m_hObject) m_bitmapAlternate.Attach(alternate.Detach());
}

void SBitmapCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    CBitmap* shown = disabled && m_bitmapAlternate.m_hObject ? &m_bitmapAlternate : &m_bitmap;

    BITMAP bm{};
    if (m_bitmap.m_hObject) m_bitmap.GetBitmap(&bm);
    const int bw = bm.bmWidth, bh = bm.bmHeight;
    // Centres the picture: with w 23 and bw 15, bx is (23 - 15 - 4) / 2 = 2 and drawing starts at
    // bx + 2 = 4, leaving 4 pixels on either side. Pressing shifts it one pixel right and down.
    const int bx = (w - bw - 4) / 2, by = (h - bh - 4) / 2 + 2;

    Fill(dc, 2, 2, w - 2, h - 2, RGB(0xC0, 0xC0, 0xC0));
    if (shown->m_hObject) {
        CDC memory;
        if (memory.CreateCompatibleDC(dc)) {
            CBitmap* old = memory.SelectObject(shown);
            dc->BitBlt(pressed ? bx + 3 : bx + 2, pressed ? by + 1 : by, bw, bh, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
    }
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF), grey = RGB(0x80, 0x80, 0x80), light = RGB(0xE0, 0xE0, 0xE0),
                   black = RGB(0, 0, 0);
    const COLORREF outerTopLeft = pressed ? grey : white, innerTopLeft = pressed ? black : light;
    const COLORREF outerBottomRight = pressed ? light : black, innerBottomRight = pressed ? white : grey;
    // The bevel comes after the picture and so covers a bitmap that reaches into the border.
    Fill(dc, 0, 0, w - 1, 1, outerTopLeft);
    Fill(dc, 0, 1, 1, h - 1, outerTopLeft);
    Fill(dc, 1, 1, w - 2, 2, innerTopLeft);
    Fill(dc, 1, 2, 2, h - 2, innerTopLeft);
    Fill(dc, w - 1, 0, w, h, outerBottomRight);
    Fill(dc, 0, h - 1, w - 1, h, outerBottomRight);
    Fill(dc, w - 2, 1, w - 1, h - 1, innerBottomRight);
    Fill(dc, 1, h - 2, w - 2, h - 1, innerBottomRight);
}
