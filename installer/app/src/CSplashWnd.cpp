/*
 * Puts up a centred, topmost splash window that holds either a bitmap named after the running
 * program or, if none is usable, two lines of resource text. Create drives it: ReadPicture runs
 * first, because the window's size and OnCreate's choice of texts depend on its result, and
 * OnPaint later draws from the same members. The picture stays in a global memory block without
 * its 14-byte file header until the destructor frees it.
 */
#include "velsetup/CSplashWnd.h"

#include "base/CFile.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/TopLevelWindows.h"

#include <cstring>

namespace {
constexpr LPCSTR kClassName = "VelsetupSplash";
constexpr UINT kClassStyle = 0x0001 | 0x0002 | 0x1000; // vertical and horizontal redraw, byte-aligned
constexpr DWORD kFileHeaderSize = 14;

// The program's name without its folder and extension.
CString ProgramBaseName() {
    char path[260] = {};
    ::GetModuleFileName(nullptr, path, sizeof path);
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    CString base(name);
    // The folder is already cut off, so a dot in its name does not count: C:\my.dir\SETUP and
    // SETUP.EXE both give SETUP.
    const int dot = base.ReverseFind('.');
    return dot >= 0 ? base.Left(dot) : base;
}
} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(UINT upperTextId, UINT lowerTextId)
    : m_upperTextId(upperTextId), m_lowerTextId(lowerTextId) {}

CSplashWnd::~CSplashWnd() {
    // The window goes first, since OnPaint locks the picture block.
    if (m_hWnd) DestroyWindow();
    if (m_picture) ::GlobalFree(m_picture);
}

void CSplashWnd::ReadPicture() {
    CFile file;
    if (!file.Open(ProgramBaseName() + ".BMP", CFile::modeRead | CFile::shareDenyNone)) return;
    try {
        BITMAPFILEHEADER fh{};
        if (file.Read(&fh, kFileHeaderSize) != kFileHeaderSize || fh.bfType != 0x4D42) return;
        const DWORD length = file.GetLength();
        if (length < kFileHeaderSize + 12 || fh.bfOffBits < kFileHeaderSize) return;
        const DWORD rest = length - kFileHeaderSize;
        m_picture = ::GlobalAlloc(GHND, rest);
        if (!m_picture) return;
        BYTE* p = static_cast<BYTE*>(::GlobalLock(m_picture));
        const UINT got = file.Read(p, rest);
        DWORD size = 0;
        std::memcpy(&size, p, 4);
        LONG width = 0, height = 0;
        WORD bitCount = 0;
        if (size == 40) {
            std::memcpy(&width, p + 4, 4);
            std::memcpy(&height, p + 8, 4);
            std::memcpy(&bitCount, p + 14, 2);
        } else if (size == 12) {
            WORD w, h;
            std::memcpy(&w, p + 4, 2);
            std::memcpy(&h, p + 6, 2);
            std::memcpy(&bitCount, p + 10, 2);
            width = w, height = h;
        }
        ::GlobalUnlock(m_picture);
        // bfOffBits counts from the start of the file, the block from just behind the file header:
        // 54 becomes 40.
        m_pixelOffset = fh.bfOffBits - kFileHeaderSize;
        // The window takes the header's size: the rows it names must lie in the file.
        const uint64_t rows = (uint64_t(uint32_t(width)) * bitCount + 31) / 32 * 4 * uint32_t(height);
        // Rows are padded to four bytes: 10 pixels of 24 bits take (240 + 31) / 32 * 4 = 32 bytes.
        // The size limits reject any width or height for which the product could wrap, and
        // m_pixelOffset is compared with rest before it is subtracted from it.
        const bool usable = got == rest && (size == 40 || size == 12) && width > 0 && height > 0 &&
                            width <= 32767 && height <= 32767 && bitCount && bitCount <= 32 &&
                            m_pixelOffset >= size && m_pixelOffset <= rest && rows <= rest - m_pixelOffset;
        if (!usable) {
            ::GlobalFree(m_picture);
            // Null makes OnCreate and OnPaint use the texts and keeps the destructor from freeing
            // the block again.
            m_picture = nullptr;
            return;
        }
        // Taken over only from a picture that passed, so a rejected one leaves the window size as
        // it was.
        m_width = width;
        m_height = height;
        m_pictureHeight = DWORD(height);
    } catch (CException&) {
        if (m_picture) ::GlobalFree(m_picture);
        m_picture = nullptr;
    }
}

BOOL CSplashWnd::Create(CWnd* parent) {
    ReadPicture();
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc{};
    // Registering the same name twice would fail, so a class left from an earlier Create is
    // reused.
    if (!::GetClassInfo(instance, kClassName, &wc)) {
        wc.style = kClassStyle;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.hInstance = instance;
        // The layer's class cursor is the arrow by default.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc)) return FALSE;
    }
    // WM_CREATE arrives inside this call, so m_picture must be settled by now.
    if (!CreateEx(0, kClassName, "", WS_POPUP, 0, 0, m_width, m_height, parent ? parent->m_hWnd : nullptr,
                  nullptr))
        return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - rc.Width()) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - rc.Height()) / 2;
    // Still hidden while it moves; SWP_NOZORDER keeps the topmost place OnCreate gave it.
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    // The script is read before any message is handled: the window system must show the picture now.
    VLFlushWindowSystem();
    return TRUE;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT) {
    if (!m_picture) {
        m_upperText.LoadString(m_upperTextId);
        m_lowerText.LoadString(m_lowerTextId);
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

void CSplashWnd::OnPaint() {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    if (m_picture) {
        const BYTE* p = static_cast<const BYTE*>(::GlobalLock(m_picture));
        ::SetDIBitsToDevice(dc, 0, 0, DWORD(client.Width()), DWORD(client.Height()), 0, 0, 0, m_pictureHeight,
                            p + m_pixelOffset, reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
        ::GlobalUnlock(m_picture);
    } else {
        // With this alignment x is the middle of the text and y its baseline: a client 90 high
        // gets its lines at 30 and 60.
        const UINT oldAlign = ::SetTextAlign(dc, TA_CENTER | TA_BASELINE);
        const COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const int x = client.Width() / 2;
        ::TextOut(dc, x, client.Height() / 3, m_upperText, m_upperText.GetLength());
        ::TextOut(dc, x, client.Height() * 2 / 3, m_lowerText, m_lowerText.GetLength());
        ::SetBkMode(dc, oldMode);
        ::SetTextColor(dc, oldColor);
        ::SetTextAlign(dc, oldAlign);
    }
    ::EndPaint(m_hWnd, &ps);
}
