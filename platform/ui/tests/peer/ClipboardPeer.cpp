// One side of the clipboard test between two processes: "put" fills the clipboard and keeps it until a
// file named on the command line appears; "get" reads it. Both describe the data in the same lines, so
// the lines must match when the data crossed intact.

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/GlobalMemory.h"
#include "gdi/Gdi.h"
#include "ui/WinClipboard.h"
#include "ui/WinUser.h"

namespace {

// Holds a byte above 0x7F and a CR LF pair, which a text conversion on the way would be likely to
// change.
const char kText[] = "caf\xE9\r\nsecond line";
const char kPrivate[] = "Vellora File";
// The length is given because the data holds zero bytes: 3 + 7 + 1 = 11. Without it the string
// would end after its first byte.
const std::string kPrivateBytes("\x01\x00\xFFpayload\x00", 11);
// Indexed by row first, then column, so it is read as kPixels[y][x].
const COLORREF kPixels[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                {RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 20, 30)}};

// The caller passes the block on to SetClipboardData, which takes ownership, so nothing here frees
// it.
HGLOBAL Block(const void* p, size_t n) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(n));
    std::memcpy(GlobalLock(h), p, n);
    GlobalUnlock(h);
    return h;
}

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    // Unsigned, so that 0xE9 prints as "e9" and is not widened as a negative number.
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// Takes the size from the block, so zero bytes inside the data are kept. A missing format gives
// "none", which Describe then prints in hex as 6e6f6e65.
std::string BlockBytes(HGLOBAL h) {
    if (!h) return "none";
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

// Prints one line for each format, present or not, so the two processes' outputs line up. The
// handles belong to the clipboard and are not freed; the caller must have the clipboard open.
void Describe(UINT privateFormat) {
    HGLOBAL text = GetClipboardData(CF_TEXT);
    std::string t = text ? std::string(static_cast<const char*>(GlobalLock(text))) : "none";
    if (text) GlobalUnlock(text);
    std::printf("text %s\n", Hex(t).c_str());
    std::printf("private %s\n", Hex(BlockBytes(GetClipboardData(privateFormat))).c_str());
    auto bm = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (bm && GetObject(bm, sizeof info, &info)) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bm);
        std::printf("bitmap %dx%d", int(info.bmWidth), int(info.bmHeight));
        // Colours print as blue, green, red: RGB(10, 20, 30) comes out as 1e140a.
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                std::printf(" %06lx", static_cast<unsigned long>(GetPixel(dc, x, y)));
        std::printf("\n");
        // The bitmap has to be out of the DC before the DC is deleted, and it stays the
        // clipboard's.
        SelectObject(dc, old);
        DeleteDC(dc);
    } else {
        std::printf("bitmap none\n");
    }
    HGLOBAL pict = GetClipboardData(CF_METAFILEPICT);
    if (pict && GlobalSize(pict) >= sizeof(METAFILEPICT)) {
        METAFILEPICT mfp;
        std::memcpy(&mfp, GlobalLock(pict), sizeof mfp);
        GlobalUnlock(pict);
        // The first call, with no buffer, only returns the size needed; the second fills the
        // string.
        std::string bits(GetMetaFileBitsEx(mfp.hMF, 0, nullptr), '\0');
        GetMetaFileBitsEx(mfp.hMF, UINT(bits.size()), bits.data());
        std::printf("picture %ld %ld %ld %s\n", long(mfp.mm), long(mfp.xExt), long(mfp.yExt),
                    Hex(bits).c_str());
    } else {
        std::printf("picture none\n");
    }
}

bool Exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

} // namespace

// Returns 2 without a command and 3 when the window, format or clipboard cannot be had. Any first
// argument other than "put" reads.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HWND wnd =
        CreateWindowEx(0, "Static", "peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Another spelling of the same name gives the same format.
    const bool put = std::strcmp(argv[1], "put") == 0;
    UINT priv = RegisterClipboardFormat(put ? kPrivate : "VELLORA FILE");
    // Registered formats start at 0xC000, so this also catches the 0 of a failed registration.
    if (!wnd || priv < 0xC000 || !OpenClipboard(wnd)) return 3;
    if (put) {
        EmptyClipboard();
        SetClipboardData(CF_TEXT, Block(kText, sizeof kText));
        SetClipboardData(priv, Block(kPrivateBytes.data(), kPrivateBytes.size()));
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HBITMAP bm = CreateCompatibleBitmap(screen, 3, 2);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bm);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                SetPixel(dc, x, y, kPixels[y][x]);
        // Deselected first, since the bitmap itself is about to be handed to the clipboard.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteDC(screen);
        SetClipboardData(CF_BITMAP, reinterpret_cast<HGLOBAL>(bm));
        HDC mf = CreateMetaFile(nullptr);
        Rectangle(mf, 10, 10, 200, 100);
        // The block carries the metafile's handle, not its bits, so that handle must stay valid
        // after the block is handed over.
        METAFILEPICT mfp{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(mf)};
        SetClipboardData(CF_METAFILEPICT, Block(&mfp, sizeof mfp));
        CloseClipboard();
        // Closed and opened again, so the description comes from the clipboard as a later reader
        // would find it.
        OpenClipboard(wnd);
        Describe(priv);
        CloseClipboard();
        std::printf("ready\n");
        // The process stays alive after this, so without a flush a reader on a pipe could wait for
        // the line.
        std::fflush(stdout);
        // The clipboard is served while this process runs its messages.
        SetTimer(wnd, 1, 50, nullptr);
        MSG m;
        // Each message counts, not only timer ticks, so at 50 ms a tick the wait is at most about
        // 30 seconds.
        for (int ticks = 0; ticks < 600 && GetMessage(&m, nullptr, 0, 0); ++ticks)
            if (argc > 2 && Exists(argv[2])) break;
        return 0;
    }
    Describe(priv);
    CloseClipboard();
    return 0;
}
