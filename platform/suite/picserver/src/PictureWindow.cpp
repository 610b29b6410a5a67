/*
 * Shows one packed DIB in a window that is either top-level or a child of a given parent.
 * ShowTopLevel and ShowInside check the DIB with Layout, copy it, make or reuse the window through
 * Make and then invalidate it; the drawing itself happens in Paint, reached through Proc. A
 * handle-to-object map links the static Proc to its owner, and Destroy and WM_DESTROY both clear
 * that link.
 */
#include "PictureWindow.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr const char* kClass = "RastrelPicture";

std::map<HWND, PictureWindow*>& Windows() {
    static std::map<HWND, PictureWindow*> w;
    return w;
}

// Builds the value low byte first, so neither the alignment of the data nor the host's byte order
// matters. The caller makes sure four bytes exist at that offset.
LONG Le32(const std::vector<BYTE>& d, size_t at) {
    DWORD v = 0;
    for (int i = 0; i < 4; ++i)
        v |= DWORD(d[at + size_t(i)]) << (8 * i);
    return LONG(v);
}

// Width, height and the offset of the bits of a packed DIB; FALSE when it is too short to draw.
bool Layout(const std::vector<BYTE>& d, LONG& w, LONG& h, size_t& bits) {
    if (d.size() < 40) return false;
    DWORD headerSize = DWORD(Le32(d, 0));
    WORD bitCount = WORD(d[14] | d[15] << 8);
    DWORD used = DWORD(Le32(d, 32));
    // A zero colour count means a full palette at 8 bits or less: 8 bits give 256 entries, so the
    // bits start at 40 + 1024 = 1064. With 24 bits and no colours they start at 40.
    DWORD colors = used ? used : (bitCount <= 8 ? 1u << bitCount : 0);
    w = Le32(d, 4);
    h = Le32(d, 8);
    bits = size_t(headerSize) + 4 * size_t(colors);
    // A negative height is accepted, as it marks a top-down DIB; callers take its absolute value.
    return headerSize >= 40 && bits < d.size() && w > 0 && h != 0;
}

} // namespace

bool PictureWindow::Make(HWND parent, DWORD style, int w, int h, const std::string& title) {
    static bool registered = false;
    // The class is registered once for all windows; after a failure the flag stays false and the
    // next call tries again.
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = kClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        registered = RegisterClass(&wc) != 0;
    }
    m_hwnd = CreateWindowEx(0, kClass, title.c_str(), style, 0, 0, w, h, parent, nullptr, nullptr, nullptr);
    // The entry is added after creation, so messages sent during CreateWindowEx reach Proc without
    // an owner.
    if (m_hwnd) Windows()[m_hwnd] = this;
    return m_hwnd != nullptr;
}

void PictureWindow::ShowTopLevel(const std::vector<BYTE>& dib, const std::string& title) {
    LONG w = 0, h = 0;
    size_t bits;
    if (!Layout(dib, w, h, bits)) return;
    m_dib = dib;
    // A window left from ShowInside is a child and cannot serve as the top-level one.
    if (m_hwnd && GetParent(m_hwnd)) Destroy();
    // The frame around the picture: caption 18 and a 4-pixel sizing border on each side.
    int cw = std::min<int>(int(w) + 8, GetSystemMetrics(SM_CXSCREEN));
    // A 7 x 5 picture asks for a window of 15 x 31.
    int ch = std::min<int>(int(h < 0 ? -h : h) + 8 + 18, GetSystemMetrics(SM_CYSCREEN));
    if (!m_hwnd && !Make(nullptr, WS_OVERLAPPEDWINDOW, cw, ch, title)) return;
    SetWindowText(m_hwnd, title.c_str());
    SetWindowPos(m_hwnd, nullptr, 0, 0, cw, ch, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(m_hwnd, SW_SHOW);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void PictureWindow::ShowInside(HWND parent, const std::vector<BYTE>& dib) {
    LONG w = 0, h = 0;
    size_t bits;
    if (!Layout(dib, w, h, bits) || !IsWindow(parent)) return;
    m_dib = dib;
    RECT rc{};
    GetClientRect(parent, &rc);
    // A window under another parent, or a top-level one, is remade rather than moved.
    if (m_hwnd && GetParent(m_hwnd) != parent) Destroy();
    if (!m_hwnd && !Make(parent, WS_CHILD | WS_VISIBLE, rc.right, rc.bottom, "")) return;
    SetWindowPos(m_hwnd, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOZORDER);
    ShowWindow(m_hwnd, SW_SHOW);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void PictureWindow::Hide() {
    if (m_hwnd) ShowWindow(m_hwnd, SW_HIDE);
}

void PictureWindow::Destroy() {
    if (!m_hwnd) return;
    HWND h = m_hwnd;
    // The link goes before DestroyWindow, so the WM_DESTROY it sends finds no owner.
    Windows().erase(h);
    m_hwnd = nullptr;
    if (IsWindow(h)) DestroyWindow(h);
}

void PictureWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    LONG w = 0, h = 0;
    size_t bits;
    RECT rc{};
    GetClientRect(m_hwnd, &rc);
    // Pictures show on black, as in a slide show.
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (Layout(m_dib, w, h, bits) && rc.right > 0 && rc.bottom > 0) {
        LONG ah = h < 0 ? -h : h;
        // The largest size that fits, never larger than the picture itself.
        double scale = std::min({1.0, double(rc.right) / double(w), double(rc.bottom) / double(ah)});
        // A 2000 x 1 picture in 200 x 100 scales by 0.1, which would round its height to 0; the
        // floor of 1 keeps it drawable.
        int dw = std::max(1, int(w * scale)), dh = std::max(1, int(ah * scale));
        int x = (rc.right - dw) / 2, y = (rc.bottom - dh) / 2;
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, x, y, dw, dh, 0, 0, int(w), int(ah), m_dib.data() + bits,
                      reinterpret_cast<const BITMAPINFO*>(m_dib.data()), DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(m_hwnd, &ps);
}

LRESULT CALLBACK PictureWindow::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Windows().find(h);
    PictureWindow* self = it == Windows().end() ? nullptr : it->second;
    switch (msg) {
    case WM_PAINT:
        if (self) {
            self->Paint();
            return 0;
        }
        break;
    case WM_SIZE:
        // Scale and centring depend on the whole client area, so a new size repaints everything.
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_CLOSE:
        // Closing the window hides it; the client decides when the server goes.
        ShowWindow(h, SW_HIDE);
        return 0;
    case WM_DESTROY:
        Windows().erase(h);
        // Also reached when the parent takes its child down; the owner then makes a new window
        // next time.
        if (self) self->m_hwnd = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, msg, wp, lp);
}
