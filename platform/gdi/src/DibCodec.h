#pragma once
// Reading and writing DIBs: checked headers, every bit depth and compression the layer reads.

#include "Objects.h"

#include "gdi/Dib.h"

#include <QImage>

#include <vector>

namespace vlgdi {

// Checks a BITMAPINFO whose header and colour table must fit in headerAvail bytes; the bits are not
// looked at. Fills the layout (bitsOffset counts from the header's start).
// DIB_PAL_COLORS tables hold WORD indexes instead of RGBQUADs.
bool ParseDibHeader(const void* bmi, size_t headerAvail, VLDibLayout* lay, UINT usage = DIB_RGB_COLORS);

// Decodes bits (bitsAvail bytes) into a top-down RGB32 image. DIB_PAL_COLORS takes WORD indexes into
// pal (the default palette when NULL). RLE runs are checked against the image and the block.
bool DecodeDib(const VLDibLayout& lay, const BYTE* header, const BYTE* bits, size_t bitsAvail, UINT usage,
               const PaletteObj* pal, QImage* out);

// A packed DIB (header, colour table, bits) of an image: 1 bit per pixel for monochrome (white pixels are
// 1; the table gives 0 and 1 their colours), else 24.
std::vector<BYTE> EncodePackedDib(const QImage& img, bool mono);
// The same for part of an image.
std::vector<BYTE> EncodePackedDib(const QImage& img, const QRect& r, bool mono, COLORREF zero = 0,
                                  COLORREF one = RGB(255, 255, 255));

// The largest image the layer makes, in pixels.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr int kMaxSide = 65535;

} // namespace vlgdi
