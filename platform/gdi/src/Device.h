#pragma once
// What a raster or paper device is asked to do, in device pixels with pixel-corner coordinates: a
// pixel (x, y) is painted when its centre (x + 1/2, y + 1/2) lies inside a shape.

#include "gdi/GdiTypes.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <string>
#include <vector>

namespace vlgdi {

struct RealFont;

// What paints a pixel: a colour or a tile aligned at org; with a mask, tile pixels whose mask is 0 are
// left alone (a hatch brush's background in TRANSPARENT mode).
struct Fill {
    enum Kind { Null, Solid, Pattern } kind = Null;
    QRgb color = 0xFF000000u;
    QImage tile;
    QImage mask; // Grayscale8, same size as tile, or null
    QPoint org;
    bool IsNull() const { return kind == Null; }
    static Fill Color(QRgb c) {
        Fill f;
        f.kind = Fill::Solid;
        f.color = c;
        return f;
    }
};

// One line of text laid out in device pixels.
struct TextRun {
    const RealFont* font = nullptr;
    QPoint origin;        // pen position of the first character on the baseline
    std::string bytes;    // cp1252
    std::vector<int> pos; // each character's offset from origin along the baseline
    double angle = 0;     // radians, counter-clockwise
};

class Device {
public:
    virtual ~Device() = default;
    virtual QRect Bounds() const = 0;
    // FALSE while a printer has no page open.
    virtual bool Active() const { return true; }
    virtual void FillRegion(const QRegion& r, const Fill& f, int rop2, const QRegion* clip) = 0;
    // The same for n rectangles that do not overlap (empty ones allowed).
    virtual void FillRects(const QRect* rects, int n, const Fill& f, int rop2, const QRegion* clip) {
        QRegion r;
        for (int i = 0; i < n; ++i)
            r |= rects[i];
        FillRegion(r, f, rop2, clip);
    }
    virtual void FillPath(const QPainterPath& p, const Fill& f, int rop2, const QRegion* clip) = 0;
    // One-pixel lines through pixel centres; each segment leaves out its end point unless lastPoint.
    // Styled lines paint the pattern's gaps with gap when it is not null.
    virtual void Hairline(const std::vector<QPoint>& pts, bool closed, bool lastPoint, UINT style,
                          const Fill& f, const Fill& gap, int rop2, const QRegion* clip) = 0;
    virtual void Text(const TextRun& run, const Fill& f, const QRegion* clip) = 0;
    // src holds the source pixels already in the target's colours (RGB32); dst and srcRect are normal;
    // flipX and flipY mirror the source.
    virtual void Blit(const QRect& dst, const QImage& src, const QRect& srcRect, bool flipX, bool flipY,
                      DWORD rop, const Fill& pat, int stretchMode, const QRegion* clip) = 0;
    // The pixels, for raster devices.
    virtual QImage* Image() { return nullptr; }
};

// Per-pixel raster operations on 24-bit colours (the alpha byte stays 0xFF).
inline QRgb Rop2(int rop2, QRgb p, QRgb d) {
    unsigned tt = unsigned(rop2 - 1) & 15;
    QRgb r = 0;
    if (tt & 1) r |= ~p & ~d;
    if (tt & 2) r |= ~p & d;
    if (tt & 4) r |= p & ~d;
    if (tt & 8) r |= p & d;
    return r | 0xFF000000u;
}
inline QRgb Rop3(unsigned code, QRgb p, QRgb s, QRgb d) {
    QRgb r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}
inline bool RopUsesSource(DWORD rop) {
    unsigned c = (rop >> 16) & 0xFF;
    return ((c >> 2) & 0x33) != (c & 0x33);
}
inline bool RopUsesPattern(DWORD rop) {
    unsigned c = (rop >> 16) & 0xFF;
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}

} // namespace vlgdi
