// Fuzz target of the DIB readers: the input is taken as a packed DIB (clipboard, resources, old documents)
// and, when it starts like one, as a BMP file. Each reader must answer or refuse, never read outside what
// it was given.

#include "base/DosPath.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/PictureFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bitmaps the decoder accepts may be far larger than a fuzz run can draw in time.
constexpr int64_t kMaxFuzzPixels = int64_t(1) << 20;

const std::string& BmpPath() {
    static const std::string* path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/vldibfuzz." + std::to_string(getpid()) + ".bmp";
        std::atexit([] { std::remove(BmpPath().c_str()); });
        return new std::string(p);
    }();
    return *path;
}

HDC RasterDC() {
    static HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        SelectObject(d, CreateBitmap(48, 32, 1, 32, nullptr));
        return d;
    }();
    return dc;
}

void AsPackedDib(const BYTE* p, DWORD cb) {
    VLDibLayout lay;
    if (!VLParsePackedDib(p, cb, &lay)) return;
    if (lay.bitsOffset > cb || lay.imageBytes > cb - lay.bitsOffset) std::abort();
    if (int64_t(lay.width) * lay.height > kMaxFuzzPixels) return;
    HDC dc = RasterDC();
    if (HBITMAP hbm = VLCreateBitmapFromPackedDib(dc, p, cb)) {
        DWORD needed = 0;
        VLGetPackedDib(hbm, nullptr, 0, &needed);
        std::vector<BYTE> back(needed);
        if (needed && !VLGetPackedDib(hbm, back.data(), needed, &needed)) std::abort();
        DeleteObject(hbm);
    }
    // The blits trust the header's own size of compressed bits, as the system's do: only a block that holds
    // them may be handed over.
    const DWORD claimed =
        lay.headerSize >= 40 ? DWORD(p[20] | p[21] << 8 | p[22] << 16 | DWORD(p[23]) << 24) : 0;
    const bool rle = lay.compression == BI_RLE8 || lay.compression == BI_RLE4;
    if (rle && claimed > cb - lay.bitsOffset) return;
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(p);
    StretchDIBits(dc, 0, 0, 48, 32, 0, 0, lay.width, lay.height, p + lay.bitsOffset, bmi, DIB_RGB_COLORS,
                  SRCCOPY);
    SetDIBitsToDevice(dc, 2, 2, lay.width, lay.height, 0, 0, 0, lay.height, p + lay.bitsOffset, bmi,
                      DIB_RGB_COLORS);
    if (HBRUSH b = CreateDIBPatternBrushPt(p, DIB_RGB_COLORS)) {
        HGDIOBJ old = SelectObject(dc, b);
        PatBlt(dc, 0, 0, 20, 20, PATCOPY);
        SelectObject(dc, old);
        DeleteObject(b);
    }
}

void AsBmpFile(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return;
    FILE* f = std::fopen(BmpPath().c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::vector<BYTE> dib;
    CString dos = VLNativeToDos(BmpPath());
    if (VLDecodePictureFile(dos, dib)) {
        VLDibLayout lay;
        // What the decoder hands on must itself be a sound packed DIB.
        if (!VLParsePackedDib(dib.data(), DWORD(dib.size()), &lay)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The box font keeps text records independent of the machine's fonts and quick to draw.
    VLSetDeterministicFont(TRUE);
    RasterDC();
    // The image readers load on first use.
    static const uint8_t onePixel[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,  0, 0, 0, 1, 0,
                                       0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,   0, 0, 0, 0, 0,
                                       0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 255, 0, 0, 0};
    AsBmpFile(onePixel, sizeof onePixel);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that one byte too far is caught.
    std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
    if (size) std::copy(data, data + size, exact.get());
    AsPackedDib(exact.get(), DWORD(size));
    // A file's 14-byte header, then a packed DIB.
    if (size > 14 && data[0] == 'B' && data[1] == 'M') AsPackedDib(exact.get() + 14, DWORD(size - 14));
    AsBmpFile(data, size);
    return 0;
}
