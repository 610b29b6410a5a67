// The Static class: text, filled rectangles and frames; the parent picks the colours by WM_CTLCOLORSTATIC.

#include <cstdlib>
#include <map>

#include "ControlClasses.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"

namespace {

// The icon or bitmap an SS_ICON or SS_BITMAP static shows.
struct Image {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    // True only for an icon loaded at WM_CREATE, which this control must destroy; icons handed in
    // by STM_SETICON stay the caller's.
    bool ownIcon = false;
};

// Indexing adds an empty entry for a window that has none, so even a read such as STM_GETICON
// leaves one behind until WM_NCDESTROY.
std::map<HWND, Image>& Images() {
    static std::map<HWND, Image> images;
    return images;
}

// The parent may answer with its own brush; without a parent, or with an answer of 0, the button
// face colour is used.
HBRUSH Background(HWND h, HDC dc) {
    HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
    if (HWND parent = GetParent(h)) {
        LRESULT r = SendMessage(parent, WM_CTLCOLORSTATIC, WPARAM(reinterpret_cast<uintptr_t>(dc)),
                                LPARAM(reinterpret_cast<intptr_t>(h)));
        if (r) brush = reinterpret_cast<HBRUSH>(r);
    }
    return brush;
}

void PaintImage(HWND h, HDC dc, const RECT& rc, DWORD type) {
    FillRect(dc, &rc, Background(h, dc));
    // Looked up after Background has sent its message, so an image the parent changes in that
    // handler is the one drawn.
    const Image& im = Images()[h];
    if (type == SS_ICON && im.icon) {
        DrawIcon(dc, 0, 0, im.icon);
    } else if (type == SS_BITMAP && im.bitmap) {
        BITMAP info{};
        GetObject(im.bitmap, sizeof info, &info);
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(src, im.bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, src, 0, 0, SRCCOPY);
        // The old bitmap goes back in before the DC is deleted, so im.bitmap is no longer selected
        // anywhere and can be used or deleted by its owner.
        SelectObject(src, old);
        DeleteDC(src);
    }
}

// An image static takes its image's size, as Win32 sizes it.
void FitImage(HWND h) {
    const Image& im = Images()[h];
    int cx = 0, cy = 0;
    if (im.icon) {
        VLGetIconSize(im.icon, &cx, &cy);
    } else if (im.bitmap) {
        BITMAP info{};
        GetObject(im.bitmap, sizeof info, &info);
        cx = info.bmWidth, cy = info.bmHeight;
    }
    // Without an image both sizes are 0 and the window keeps its size; it is only redrawn.
    // SWP_NOMOVE makes the two zero coordinates count for nothing.
    if (cx > 0 && cy > 0) SetWindowPos(h, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, TRUE);
}

void DropIcon(HWND h) {
    Image& im = Images()[h];
    if (im.ownIcon && im.icon) DestroyIcon(im.icon);
    im.icon = nullptr;
    im.ownIcon = false;
}

// The resource named by the window text: "#n" is an ordinal.
LPCSTR ResourceName(const char* text) {
    // "#101" becomes the ordinal 101. Other text is returned as the same pointer, so the result
    // lives only as long as the window text passed in.
    return text[0] == '#' ? MAKEINTRESOURCE(std::atoi(text + 1)) : text;
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
    switch (style & SS_TYPEMASK) {
    case SS_ICON:
    case SS_BITMAP:
        PaintImage(h, dc, rc, style & SS_TYPEMASK);
        break;
    case SS_WHITERECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        break;
    case SS_WHITEFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
        break;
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
        // Mode and text colour are set before the parent is asked, so whatever the parent sets on
        // this DC in WM_CTLCOLORSTATIC wins.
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
        // The buffer takes 511 characters and the terminator; longer text is drawn cut off.
        int n = GetWindowText(h, text, sizeof text);
        // Types without a case of their own land here as well, and are drawn as left-aligned text.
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
    DWORD type = DWORD(GetWindowLong(h, GWL_STYLE)) & SS_TYPEMASK;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        // A static created without a name starts empty, and an image can come later through
        // STM_SETICON or STM_SETIMAGE.
        if (!cs || !cs->lpszName || !cs->lpszName[0]) return 0;
        HINSTANCE inst = cs->hInstance;
        if (type == SS_ICON) {
            // For an image static the window name is a resource name, not text to show. The icon
            // is asked for at 32 by 32 and marked as owned.
            Images()[h] = Image{VLLoadIconSized(inst, ResourceName(cs->lpszName), 32, 32), nullptr, true};
            FitImage(h);
        } else if (type == SS_BITMAP) {
            Images()[h].bitmap = LoadBitmap(inst, ResourceName(cs->lpszName));
            FitImage(h);
        }
        return 0;
    }
    case WM_SETTEXT: {
        // DefWindowProc stores the text first, because Paint reads it back with GetWindowText. On
        // an image static this does not load another image.
        LRESULT r = DefWindowProc(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY:
        // The check avoids adding an entry just to remove it again.
        if (Images().count(h)) {
            DropIcon(h);
            Images().erase(h);
        }
        return DefWindowProc(h, msg, wp, lp);
    case STM_SETICON: {
        HICON old = Images()[h].icon;
        bool owned = Images()[h].ownIcon;
        Images()[h].ownIcon = false;
        Images()[h].icon = reinterpret_cast<HICON>(wp);
        // An owned icon was never given to a caller, so it is destroyed and null is returned; a
        // caller's icon is handed back instead. The new handle is already stored, so the entry
        // doesn't point at a destroyed icon.
        if (owned && old) DestroyIcon(old), old = nullptr;
        FitImage(h);
        return LRESULT(reinterpret_cast<intptr_t>(old));
    }
    case STM_GETICON:
        return LRESULT(reinterpret_cast<intptr_t>(Images()[h].icon));
    case STM_SETIMAGE:
        // STM_SETICON takes the handle in wParam, so lParam moves over; the ownership rules stay
        // in one place.
        if (wp == IMAGE_ICON) return SendMessage(h, STM_SETICON, WPARAM(lp), 0);
        if (wp == IMAGE_BITMAP) {
            // The previous bitmap is returned to the sender and not deleted here.
            HBITMAP old = Images()[h].bitmap;
            Images()[h].bitmap = reinterpret_cast<HBITMAP>(lp);
            FitImage(h);
            return LRESULT(reinterpret_cast<intptr_t>(old));
        }
        return 0;
    case STM_GETIMAGE:
        return wp == IMAGE_ICON     ? LRESULT(reinterpret_cast<intptr_t>(Images()[h].icon))
               : wp == IMAGE_BITMAP ? LRESULT(reinterpret_cast<intptr_t>(Images()[h].bitmap))
                                    : 0;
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
