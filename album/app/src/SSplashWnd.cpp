/*
 * Shows a start-up picture, or two centred lines of text when there is no usable bitmap. The
 * constructor looks for the bitmap and loads it, Show sizes and paints the window from what was
 * found, and OnPaint draws from the same memory block. A failed load leaves the default size and
 * no block, which is what selects the text.
 */
#include "app/SSplashWnd.h"

#include "model/SResString.h"

#include "base/CFile.h"
#include "base/Drives.h"
#include "base/Win32File.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "modules/Modules.h"
#include "ui/WinUser.h"

#include <cstring>

BEGIN_MESSAGE_MAP(SSplashWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kFileHeaderSize = 14;

DWORD ReadDword(const BYTE* p) {
    // Low byte first whatever the processor: 36 04 00 00 gives 0x0436, or 1078.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

BOOL IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

SSplashWnd::SSplashWnd(UINT nFirstTextID, UINT nSecondTextID)
    : m_nFirstTextID(nFirstTextID), m_nSecondTextID(nSecondTextID) {
    const CString path = FindBitmapFile();
    if (!path.IsEmpty()) LoadBitmapFile(path);
}

SSplashWnd::~SSplashWnd() {
    FreeBitmap();
    if (m_hWnd) DestroyWindow();
}

// For C:\ALBUM\ALBUM.EXE this looks for ALBUM.BMP in C:\ALBUM, then in the Windows directory. An
// empty string means none was found.
CString SSplashWnd::FindBitmapFile() {
    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    CString folder = module, name = module;
    const int slash = folder.ReverseFind('\\');
    folder = slash >= 0 ? folder.Left(slash) : CString();
    name = slash >= 0 ? name.Mid(slash + 1) : name;
    const int dot = name.ReverseFind('.');
    if (dot > 0) name = name.Left(dot);
    if (name.IsEmpty()) return CString();
    name += ".BMP";
    if (!folder.IsEmpty() && IsFile(folder + "\\" + name)) return folder + "\\" + name;
    char windows[MAX_PATH] = {};
    if (GetWindowsDirectory(windows, MAX_PATH)) {
        CString candidate = CString(windows) + "\\" + name;
        if (IsFile(candidate)) return candidate;
    }
    return CString();
}

BOOL SSplashWnd::LoadBitmapFile(LPCSTR lpszPath) {
    // Freed first, so each early return below leaves an object that Show can use.
    FreeBitmap();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    BYTE header[kFileHeaderSize];
    const DWORD length = DWORD(file.GetLength());
    if (length <= kFileHeaderSize || file.Read(header, kFileHeaderSize) != kFileHeaderSize) return FALSE;
    if (header[0] != 'B' || header[1] != 'M') return FALSE;
    const DWORD offset = ReadDword(header + 10);
    if (offset < kFileHeaderSize) return FALSE;
    // The block holds the file without its 14-byte header, so offsets into it are 14 less than in
    // the file: 1078 becomes 1064, which is a 40-byte header and 256 colours of 4 bytes.
    const DWORD size = length - kFileHeaderSize;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return FALSE;
    auto* bits = static_cast<BYTE*>(GlobalLock(block));
    const BOOL read = file.Read(bits, size) == size;
    // The header, colour table and bits must all lie inside the block, with the bits where the file says.
    VLDibLayout layout;
    // Order matters: the subtraction in the last test is unsigned and would wrap if the offset had
    // not been checked against size first.
    BOOL good = read && VLParsePackedDib(bits, size, &layout) &&
                (layout.headerSize == 40 || layout.headerSize == 12) &&
                offset - kFileHeaderSize >= layout.bitsOffset && offset - kFileHeaderSize <= size &&
                size - (offset - kFileHeaderSize) >= layout.imageBytes;
    GlobalUnlock(block);
    if (!good) {
        GlobalFree(block);
        return FALSE;
    }
    // From here the object owns the block, and FreeBitmap releases it.
    m_hBitmap = block;
    m_dwBitsOffset = offset - kFileHeaderSize;
    m_dwHeight = DWORD(layout.height);
    m_cx = int(layout.width);
    m_cy = int(layout.height);
    return TRUE;
}

void SSplashWnd::FreeBitmap() {
    if (m_hBitmap) GlobalFree(m_hBitmap);
    m_hBitmap = nullptr;
    m_dwBitsOffset = m_dwHeight = 0;
    m_cx = kWidth;
    m_cy = kHeight;
}

BOOL SSplashWnd::Show(CWnd* pParentWnd) {
    // Centred on the primary screen: a window 400 wide on a screen of 1024 starts at 312.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - m_cx) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - m_cy) / 2;
    if (!CreateEx(0, nullptr, "", WS_POPUP | WS_BORDER | WS_SYSMENU, x, y, m_cx, m_cy,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    if (!m_hBitmap) {
        // The program's texts are in the resource library, which start-up installs before this window.
        CString all = SResString(m_nFirstTextID).GetText();
        // Only the text before the first line break is shown.
        const int nl = all.Find('\n');
        m_strFirst = nl >= 0 ? all.Left(nl) : all;
        m_strSecond = SResString(m_nSecondTextID).GetText();
    }
    ShowWindow(SW_SHOWNORMAL);
    // Paints at once, without waiting for a message loop, so the texts must be loaded by then.
    UpdateWindow();
    return TRUE;
}

void SSplashWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc{};
    GetClientRect(&rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HBRUSH background = ::CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    ::FillRect(hdc, &rc, background);
    ::DeleteObject(background);
    if (m_hBitmap) {
        // The block starts with the DIB header, so it serves as BITMAPINFO too; being movable, it
        // is locked just for the drawing.
        const BYTE* block = static_cast<const BYTE*>(GlobalLock(m_hBitmap));
        ::SetDIBitsToDevice(hdc, 0, 0, DWORD(cx), DWORD(cy), 0, 0, 0, UINT(m_dwHeight),
                            block + m_dwBitsOffset, reinterpret_cast<const BITMAPINFO*>(block),
                            DIB_RGB_COLORS);
        GlobalUnlock(m_hBitmap);
    } else {
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        ::SetTextAlign(hdc, TA_CENTER | TA_BASELINE);
        ::TextOut(hdc, cx / 2, cy / 3, m_strFirst, m_strFirst.GetLength());
        ::TextOut(hdc, cx / 2, 2 * cy / 3, m_strSecond, m_strSecond.GetLength());
    }
    ::EndPaint(m_hWnd, &ps);
}
