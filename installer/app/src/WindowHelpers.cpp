/*
 * These two helpers serve the messages already waiting in the thread's queue without blocking, and
 * make a font from sizes given in points, scaled by the pixels per inch of a device context.
 */
#include "velsetup/WindowHelpers.h"

#include "base/Arith.h"
#include "gdi/Gdi.h"
#include "ui/WinUser.h"

void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has already taken WM_QUIT off the queue, so it is posted again with its exit
        // code; otherwise the outer message loop would not end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

BOOL CreatePointFont(CFont& font, CDC* dc, LPCSTR faceName, int heightPoints, BOOL bold, BOOL italic,
                     BOOL underline, BOOL strikeOut, int widthPoints, int escapement, int orientation,
                     BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily) {
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    HDC temporary = hdc ? nullptr : ::CreateCompatibleDC(nullptr);
    if (!hdc) hdc = temporary;
    const int height = MulDiv(heightPoints, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
    const int width = MulDiv(widthPoints, ::GetDeviceCaps(hdc, LOGPIXELSX), 72);
    if (temporary) ::DeleteDC(temporary);
    // A negative height asks for the height of the characters rather than of their cell. At 96
    // pixels per inch 24 points give 24 * 96 / 72 = 32, passed as -32.
    return font.CreateFont(-height, -width, escapement, orientation, bold ? 700 : 0, BYTE(italic),
                           BYTE(underline), BYTE(strikeOut), charSet, outPrecision, clipPrecision, quality,
                           pitchAndFamily, faceName);
}
