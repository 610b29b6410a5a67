/*
 * Decodes picture files into packed DIBs in memory and rewrites pictures from one file format to
 * another, with Qt doing the reading. Both routes first turn the DOS path into a native one and
 * report failure as FALSE. Decoding narrows Qt's many pixel formats to 1, 8, 24 or 32 bits, then
 * lays a 40-byte header, the colour table and the rows, bottom row first, into one buffer.
 * Conversion goes through a save file, so a failed write leaves an existing target as it was.
 */
#include "gdi/PictureFile.h"

#include "base/DosPath.h"
#include "base/LittleEndian.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Qt gives a BMP without a resolution its own default; the file's two fields are the truth, 0 included.
void BmpResolution(const std::string& native, LONG& ppmX, LONG& ppmY) {
    FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return;
    BYTE h[54];
    bool ok = std::fread(h, 1, sizeof h, f) == sizeof h && h[0] == 'B' && h[1] == 'M';
    std::fclose(f);
    DWORD headerSize = GetLE32(h + 14);
    // A header under 40 bytes has no resolution fields. Each early return leaves the caller's
    // values alone, so files that are not BMPs keep what Qt reported.
    if (!ok || headerSize < 40) return;
    auto at = [&](int i) { return LONG(GetLE32(h + i)); };
    ppmX = at(38);
    ppmY = at(42);
}

} // namespace

BOOL VLDecodePictureFile(LPCSTR lpszDosPath, std::vector<BYTE>& dib, int fitWidth, int fitHeight) {
    dib.clear();
    std::string native = VLDosToNative(lpszDosPath);
    if (native.empty()) return FALSE;
    QImageReader reader(QString::fromStdString(native));
    // Scaled while decoding, so a large photograph never sits in memory at its full size.
    const QSize full = reader.size();
    if (full.isValid() && (fitWidth > 0 || fitHeight > 0)) {
        // A side of 0 or less sets no limit: 4000 x 3000 with fitWidth 800 and fitHeight 0 gives
        // the box 800 x 3000 and the picture 800 x 600.
        QSize box(fitWidth > 0 ? fitWidth : full.width(), fitHeight > 0 ? fitHeight : full.height());
        if (full.width() > box.width() || full.height() > box.height())
            reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() > 32767 || image.height() > 32767) return FALSE;

    WORD bits;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = image.convertToFormat(QImage::Format_Mono);
        bits = 1;
        break;
    case QImage::Format_Indexed8:
        bits = 8;
        break;
    default:
        if (image.hasAlphaChannel()) {
            image = image.convertToFormat(QImage::Format_ARGB32);
            bits = 32;
        } else {
            image = image.convertToFormat(QImage::Format_BGR888);
            bits = 24;
        }
        break;
    }
    // A conversion that runs out of memory gives a null image.
    if (image.isNull()) return FALSE;
    QList<QRgb> table = bits <= 8 ? image.colorTable() : QList<QRgb>();
    if (bits <= 8 && table.isEmpty()) return FALSE;
    // A file can claim more colours than its depth can index; a DIB's table may not.
    if (bits <= 8 && table.size() > (1 << bits)) table.resize(1 << bits);

    const DWORD width = DWORD(image.width()), height = DWORD(image.height());
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes, of which rowBytes below copies 15.
    const DWORD stride = (width * bits + 31) / 32 * 4;
    const DWORD tableBytes = DWORD(table.size()) * 4;
    const size_t total = 40 + size_t(tableBytes) + size_t(stride) * height;
    if (total > 0x7FFFFFFF) return FALSE;
    dib.assign(total, 0);
    BYTE* h = dib.data();
    PutLE32(h, 40);
    PutLE32(h + 4, width);
    PutLE32(h + 8, height);
    PutLE16(h + 12, 1);
    PutLE16(h + 14, bits);
    PutLE32(h + 16, 0);
    PutLE32(h + 20, stride * height);
    LONG ppmX = image.dotsPerMeterX(), ppmY = image.dotsPerMeterY();
    BmpResolution(native, ppmX, ppmY);
    PutLE32(h + 24, DWORD(ppmX));
    PutLE32(h + 28, DWORD(ppmY));
    PutLE32(h + 32, DWORD(table.size()));
    BYTE* t = h + 40;
    for (QRgb c : table) {
        t[0] = BYTE(qBlue(c)), t[1] = BYTE(qGreen(c)), t[2] = BYTE(qRed(c)), t[3] = 0;
        t += 4;
    }
    const size_t rowBytes = (size_t(width) * bits + 7) / 8;
    for (DWORD y = 0; y < height; ++y)
        std::memcpy(t + size_t(height - 1 - y) * stride, image.constScanLine(int(y)), rowBytes);
    return TRUE;
}

BOOL VLConvertPictureFile(LPCSTR lpszSourceDosPath, LPCSTR lpszTargetDosPath) {
    std::string source = VLDosToNative(lpszSourceDosPath), target = VLDosToNative(lpszTargetDosPath);
    if (source.empty() || target.empty()) return FALSE;
    QImageReader reader(QString::fromStdString(source));
    QImage image = reader.read();
    size_t dot = target.rfind('.');
    // A slash after the last dot means the dot belongs to a directory, as in a.b/c, so the target
    // has no extension to choose a format by.
    if (image.isNull() || dot == std::string::npos || target.find('/', dot) != std::string::npos)
        return FALSE;
    QByteArray format = QByteArray::fromStdString(target.substr(dot + 1)).toLower();
    if (!QImageWriter::supportedImageFormats().contains(format)) return FALSE;
    QSaveFile file(QString::fromStdString(target));
    if (!file.open(QIODevice::WriteOnly)) return FALSE;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return FALSE;
    }
    return file.commit();
}
