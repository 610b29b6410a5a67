/*
 * Builds packed DIBs byte by byte in strings and wraps them as BMP files or global memory blocks.
 * Put writes every header field low byte first, and Header lays out the 40 bytes that both DIB
 * builders extend with rows stored bottom row first. AsBmpFile reads the colour count back from
 * that header, so it needs a DIB of at least 36 bytes. PixelAt both fills the 24-bit pictures and
 * gives the tests their expected colours, so changing it changes both sides together.
 */
#include "PictureFixtures.h"

#include <cstring>

namespace {

void Put(std::string& b, size_t at, DWORD v, int n) {
    for (int i = 0; i < n; ++i)
        b[at + i] = char(v >> (8 * i));
}

std::string Header(int w, int h, int bits, DWORD colors, LONG ppm, DWORD imageBytes) {
    std::string b(40, '\0');
    Put(b, 0, 40, 4);
    Put(b, 4, DWORD(w), 4);
    Put(b, 8, DWORD(h), 4);
    Put(b, 12, 1, 2);
    Put(b, 14, DWORD(bits), 2);
    Put(b, 20, imageBytes, 4);
    Put(b, 24, DWORD(ppm), 4);
    Put(b, 28, DWORD(ppm), 4);
    Put(b, 32, colors, 4);
    return b;
}

} // namespace

COLORREF PixelAt(int x, int y) {
    return RGB((x * 29) % 256, (y * 47) % 256, ((x + 2 * y) * 13) % 256);
}

std::string Dib24(int w, int h, LONG ppm) {
    // Rows are padded to a multiple of 4 bytes: 7 pixels are 21 bytes, and (168 + 31) / 32 * 4
    // gives 24.
    DWORD stride = (DWORD(w) * 24 + 31) / 32 * 4;
    std::string b = Header(w, h, 24, 0, ppm, stride * DWORD(h));
    std::string bits(stride * DWORD(h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = PixelAt(x, y);
            // Row y from the top goes to h - 1 - y in memory, and the channels are stored blue,
            // green, red.
            size_t at = size_t(h - 1 - y) * stride + size_t(x) * 3;
            bits[at] = char(GetBValue(c)), bits[at + 1] = char(GetGValue(c)),
            bits[at + 2] = char(GetRValue(c));
        }
    return b + bits;
}

std::string Dib8(int w, int h) {
    DWORD stride = (DWORD(w) * 8 + 31) / 32 * 4;
    std::string b = Header(w, h, 8, 4, 3780, stride * DWORD(h));
    const COLORREF table[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (COLORREF c : table) {
        b += char(GetBValue(c));
        b += char(GetGValue(c));
        b += char(GetRValue(c));
        b += '\0';
    }
    std::string bits(stride * DWORD(h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[size_t(h - 1 - y) * stride + size_t(x)] = char((x + y) % 4);
    return b + bits;
}

// The caller owns the returned block.
HGLOBAL ToGlobal(const std::string& dib) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(dib.size()));
    std::memcpy(GlobalLock(h), dib.data(), dib.size());
    GlobalUnlock(h);
    return h;
}

std::string AsBmpFile(const std::string& dib) {
    DWORD colors;
    std::memcpy(&colors, dib.data() + 32, 4);
    std::string f(14, '\0');
    f[0] = 'B', f[1] = 'M';
    Put(f, 2, DWORD(14 + dib.size()), 4);
    // Offset of the pixels from the start of the file: 54 for a 24-bit DIB without a table, 70
    // with the 4 entries of Dib8.
    Put(f, 10, 14 + 40 + 4 * colors, 4);
    return f + dib;
}
