// PNG without metadata: only the image chunks, so equal pixels make equal files.

#include "DCImpl.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include <QBuffer>

#include <cstdio>
#include <cstring>

namespace vlgdi {
namespace {

// Walks the chunks and copies the four kept types whole, with their length and CRC, so no checksum
// has to be worked out again. Data without the PNG signature, or with a chunk running past the
// end, gives an empty string.
std::string Strip(const QByteArray& png) {
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 8 || memcmp(png.constData(), sig, 8) != 0) return {};
    std::string out(png.constData(), 8);
    qsizetype pos = 8;
    while (pos + 12 <= png.size()) {
        const uchar* p = reinterpret_cast<const uchar*>(png.constData() + pos);
        quint32 len = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        // Subtracting on the right keeps a huge length from overflowing a sum; the loop condition
        // has made sure the difference is not negative.
        if (len > quint32(png.size() - pos - 12)) return {};
        std::string type(reinterpret_cast<const char*>(p + 4), 4);
        if (type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND")
            out.append(png.constData() + pos, size_t(len) + 12);
        pos += qsizetype(len) + 12;
    }
    return out;
}

} // namespace

std::string PngBytes(const QImage& img) {
    if (img.isNull()) return {};
    EnsureGuiApp();
    // Opaque pixels need no transparency chunk, which Strip would drop. Working on a copy leaves
    // the caller's image and its resolution alone.
    QImage copy = img.convertToFormat(QImage::Format_RGB32);
    copy.setDotsPerMeterX(0);
    copy.setDotsPerMeterY(0);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    if (!copy.save(&buf, "PNG")) return {};
    return Strip(data);
}

bool WriteFile(const char* path, const std::string& bytes) {
    // Empty bytes stand for an earlier failure; testing them before fopen keeps an existing file
    // from being truncated.
    if (!path || bytes.empty()) return false;
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that it runs even after a short write, and its own failure to flush
    // counts too.
    return fclose(f) == 0 && ok;
}

} // namespace vlgdi

using namespace vlgdi;

std::string VLDCAsPngBytes(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !dc->dev || !dc->dev->Image()) return {};
    return PngBytes(*dc->dev->Image());
}

BOOL VLSaveDCAsPng(HDC hdc, const char* path) {
    return WriteFile(path, VLDCAsPngBytes(hdc));
}

BOOL VLSaveBitmapAsPng(HBITMAP hbm, const char* path) {
    BitmapObj* bm = Bitmap(hbm);
    return bm && WriteFile(path, PngBytes(bm->img));
}

std::string VLMetaFileAsPngBytes(HMETAFILE hmf, int cx, int cy) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, cx, cy);
    std::string out;
    if (mem && bm) {
        HGDIOBJ old = SelectObject(mem, bm);
        RECT all{0, 0, cx, cy};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (PlayMetaFile(mem, hmf)) out = VLDCAsPngBytes(mem);
        // The bitmap has to leave the DC before DeleteObject, and its pixels are read above while
        // it is still selected.
        SelectObject(mem, old);
    }
    if (bm) DeleteObject(bm);
    if (mem) DeleteDC(mem);
    if (screen) DeleteDC(screen);
    return out;
}
