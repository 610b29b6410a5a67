// The Static class: text, filled rectangles and frames; the parent picks the colours by WM_CTLCOLORSTATIC.

#include "ControlClasses.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"

namespace {

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
    switch (style & SS_TYPEMASK) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
        FillRect(
            dc, &rc,
            GetSysColorBrush((style & SS_TYPEMASK) == SS_BLACKRECT ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
        FrameRect(
            dc, &rc,
            GetSysColorBrush((style & SS_TYPEMASK) == SS_BLACKFRAME ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        break;
    default: {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
        if (HWND parent = GetParent(h)) {
            LRESULT r = SendMessage(parent, WM_CTLCOLORSTATIC, WPARAM(reinterpret_cast<uintptr_t>(dc)),
                                    LPARAM(reinterpret_cast<intptr_t>(h)));
            if (r) brush = reinterpret_cast<HBRUSH>(r);
        }
        FillRect(dc, &rc, brush);
        char text[512];
        int n = GetWindowText(h, text, sizeof text);
        UINT align = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                     : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                         : DT_LEFT;
        DrawText(dc, text, n, &rc, align | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
        break;
    }
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterStaticClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &StaticProc;
    wc.lpszClassName = "Static";
    RegisterClass(&wc);
}
