/*
 * Draws into a QImage of 32-bit pixels with hard edges. Paths, hairlines and glyphs become
 * horizontal spans, half-open from x0 to x1, which PaintSpans shifts and cuts to the image and the
 * clip before PaintRun mixes them in under a ROP2 code. Regions and rectangles go to PaintRun
 * directly. PaintRun relies on its callers for two things: Bits() called first, so that m_bits
 * points at the pixels, and coordinates inside the image. Blit keeps apart from this and writes
 * pixels itself under a three-operand code. A null clip means the whole image.
 */
#include "Raster.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace vlgdi {
namespace {

inline int Mod(int a, int m) {
    // C++ remainders take the sign of a, so -3 % 8 is -3; adding m gives 5, the right column for a
    // pixel left of a pattern's origin.
    int r = a % m;
    return r < 0 ? r + m : r;
}

// Dash patterns at device widths of at most 1: on, off, on, off ... in pixels.
const std::vector<int>& DashPattern(UINT style) {
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
        alt{1, 1}, solid{};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    case PS_ALTERNATE:
        return alt;
    default:
        return solid;
    }
}

inline bool PatternPixel(const Fill& f, int x, int y, QRgb* out) {
    if (f.kind == Fill::Solid) {
        *out = f.color;
        return true;
    }
    if (f.kind != Fill::Pattern || f.tile.isNull()) return false;
    // Tile coordinates count from the fill's origin and not from the shape, so neighbouring shapes
    // join without a seam. A false return, as for a zero mask byte, tells the caller to leave the
    // pixel alone.
    int tx = Mod(x - f.org.x(), f.tile.width()), ty = Mod(y - f.org.y(), f.tile.height());
    if (!f.mask.isNull() && !f.mask.constScanLine(ty)[tx]) return false;
    *out = reinterpret_cast<const QRgb*>(f.tile.constScanLine(ty))[tx];
    return true;
}

} // namespace

// Lets Qt fill the path in a scratch image and reads the covered runs back. The image is limited
// to the part of the path's box, one pixel wider on each side, that lies inside limit. With
// box.left() at 10, opaque columns 2 to 4 give a span from 12 to 15, the end excluded.
std::vector<Span> PathSpans(const QPainterPath& p, const QRect& limit) {
    std::vector<Span> spans;
    if (p.isEmpty()) return spans;
    QRectF b = p.boundingRect();
    QRect box(QPoint(int(std::floor(b.left())) - 1, int(std::floor(b.top())) - 1),
              QPoint(int(std::ceil(b.right())) + 1, int(std::ceil(b.bottom())) + 1));
    box &= limit;
    if (box.isEmpty()) return spans;
    QImage m(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (m.isNull()) return spans;
    m.fill(0);
    {
        // The painter lives in its own block, so it has finished before the pixels are read.
        QPainter pt(&m);
        pt.setRenderHint(QPainter::Antialiasing, false);
        pt.translate(-box.left(), -box.top());
        pt.fillPath(p, QColor(255, 255, 255));
    }
    for (int y = 0; y < m.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        int x = 0, w = m.width();
        while (x < w) {
            while (x < w && qAlpha(row[x]) < 128)
                ++x;
            int s = x;
            while (x < w && qAlpha(row[x]) >= 128)
                ++x;
            if (x > s) spans.push_back({y + box.top(), s + box.left(), x + box.left()});
        }
    }
    return spans;
}

void RasterDevice::PaintRun(int y, int x0, int x1, const Fill& f, int rop2) {
    if (rop2 == R2_NOP) return;
    // The image is detached once per call that paints (Bits), not once per row.
    QRgb* row = reinterpret_cast<QRgb*>(m_bits + y * m_bpl) + x0;
    int n = x1 - x0;
    if (f.kind == Fill::Solid) {
        QRgb c = f.color;
        if (rop2 == R2_COPYPEN)
            std::fill(row, row + n, c);
        else
            for (int i = 0; i < n; ++i)
                row[i] = Rop2(rop2, c, row[i]);
        return;
    }
    if (f.kind != Fill::Pattern || f.tile.isNull()) return;
    int w = f.tile.width();
    int ty = Mod(y - f.org.y(), f.tile.height());
    const QRgb* trow = reinterpret_cast<const QRgb*>(f.tile.constScanLine(ty));
    const uchar* mrow = f.mask.isNull() ? nullptr : f.mask.constScanLine(ty);
    // The tile column is worked out once with Mod and then stepped, going back to 0 at the tile's
    // edge, which spares a division for each pixel.
    int tx = Mod(x0 - f.org.x(), w);
    for (int i = 0; i < n; ++i) {
        if (!mrow || mrow[tx]) row[i] = rop2 == R2_COPYPEN ? trow[tx] : Rop2(rop2, trow[tx], row[i]);
        if (++tx == w) tx = 0;
    }
}

void RasterDevice::PaintSpans(const std::vector<Span>& spans, int dx, int dy, const Fill& f, int rop2,
                              const QRegion* clip) {
    if (!m_target || spans.empty() || f.IsNull()) return;
    Bits();
    const int W = m_target->width(), H = m_target->height();
    if (!clip) {
        for (const Span& s : spans) {
            int y = s.y + dy;
            if (y < 0 || y >= H) continue;
            int x0 = std::max(0, s.x0 + dx), x1 = std::min(W, s.x1 + dx);
            if (x0 < x1) PaintRun(y, x0, x1, f, rop2);
        }
        return;
    }
    // The clip's rectangles are copied to a member vector that keeps its storage between calls.
    // They do not overlap, so an operation such as XOR touches a pixel once for each span.
    m_clipRects.assign(clip->begin(), clip->end());
    for (const Span& s : spans) {
        int y = s.y + dy;
        if (y < 0 || y >= H) continue;
        for (const QRect& c : m_clipRects) {
            if (y < c.top() || y > c.bottom()) continue;
            // QRect::right() is the last column inside, hence the + 1 for a half-open end: a clip
            // of columns 0 to 9 and a span from 5 to 15 give 5 to 10.
            int x0 = std::max({0, s.x0 + dx, c.left()}), x1 = std::min({W, s.x1 + dx, c.right() + 1});
            if (x0 < x1) PaintRun(y, x0, x1, f, rop2);
        }
    }
}

void RasterDevice::FillRegion(const QRegion& r, const Fill& f, int rop2, const QRegion* clip) {
    if (!m_target || f.IsNull()) return;
    QRegion area = r & Bounds();
    if (clip) area &= *clip;
    Bits();
    for (const QRect& q : area)
        for (int y = q.top(); y <= q.bottom(); ++y)
            PaintRun(y, q.left(), q.right() + 1, f, rop2);
}

// Each pixel of the rectangles is painted once, as FillRegion paints their union: they do not overlap, nor
// do the clip's rectangles.
void RasterDevice::FillRects(const QRect* rects, int n, const Fill& f, int rop2, const QRegion* clip) {
    if (!m_target || f.IsNull()) return;
    Bits();
    const QRect bounds = Bounds();
    auto paint = [&](const QRect& q) {
        for (int y = q.top(); y <= q.bottom(); ++y)
            PaintRun(y, q.left(), q.right() + 1, f, rop2);
    };
    if (clip) m_clipRects.assign(clip->begin(), clip->end());
    for (int i = 0; i < n; ++i) {
        if (rects[i].isEmpty()) continue;
        const QRect q = rects[i] & bounds;
        if (q.isEmpty()) continue;
        if (!clip) {
            paint(q);
            continue;
        }
        for (const QRect& c : m_clipRects)
            if (const QRect part = q & c; !part.isEmpty()) paint(part);
    }
}

namespace {

// A path of straight lines between whole pixels, as its fill rule, element count and points relative to
// the corner of its box; empty for other paths.
std::vector<int> StraightKey(const QPainterPath& p, QPoint* corner) {
    // A triangle with corners (10, 20), (14, 20) and (12, 23) sets corner to (10, 20) and stores
    // 0, 0, then 4, 0, then 2, 3, each pair after its element type; the same triangle elsewhere
    // gives the same key.
    std::vector<int> key;
    const int n = p.elementCount();
    if (n == 0 || n > 64) return key;
    key.reserve(size_t(2 + 3 * n));
    key.push_back(int(p.fillRule()));
    key.push_back(n);
    int x0 = INT_MAX, y0 = INT_MAX;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = p.elementAt(i);
        if (e.type != QPainterPath::MoveToElement && e.type != QPainterPath::LineToElement) return {};
        // Whole coordinates make a move to another corner a move by whole pixels; the limit of 1e6
        // keeps them well inside int.
        if (e.x != std::floor(e.x) || e.y != std::floor(e.y) || std::abs(e.x) > 1e6 || std::abs(e.y) > 1e6)
            return {};
        x0 = std::min(x0, int(e.x)), y0 = std::min(y0, int(e.y));
    }
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = p.elementAt(i);
        key.push_back(int(e.type));
        key.push_back(int(e.x) - x0);
        key.push_back(int(e.y) - y0);
    }
    *corner = QPoint(x0, y0);
    return key;
}

} // namespace

void RasterDevice::FillPath(const QPainterPath& p, const Fill& f, int rop2, const QRegion* clip) {
    if (!m_target || f.IsNull()) return;
    // Filled polygons (the overflow marks) repeat with only their place changed; moved by whole pixels,
    // a path inside the image covers the same pixels moved, so its spans are kept relative to its corner.
    QPoint corner;
    std::vector<int> key = StraightKey(p, &corner);
    const QRect bounds = Bounds();
    if (!key.empty()) {
        const QRectF b = p.boundingRect();
        const QRect box(QPoint(int(std::floor(b.left())) - 1, int(std::floor(b.top())) - 1),
                        QPoint(int(std::ceil(b.right())) + 1, int(std::ceil(b.bottom())) + 1));
        // Near the edge the spans could be cut, and cut spans are wrong for the same shape
        // elsewhere, so a path whose box is not wholly inside is worked out anew below.
        if (bounds.contains(box)) {
            auto it = m_pathSpans.find(key);
            if (it == m_pathSpans.end()) {
                // The cache is emptied as a whole once it holds 256 shapes, so it cannot grow
                // without end.
                if (m_pathSpans.size() >= 256) m_pathSpans.clear();
                std::vector<Span> spans = PathSpans(p.translated(-corner.x(), -corner.y()),
                                                    bounds.translated(-corner.x(), -corner.y()));
                it = m_pathSpans.emplace(std::move(key), std::move(spans)).first;
            }
            PaintSpans(it->second, corner.x(), corner.y(), f, rop2, clip);
            return;
        }
    }
    PaintSpans(PathSpans(p, bounds), 0, 0, f, rop2, clip);
}

void RasterDevice::Hairline(const std::vector<QPoint>& pts, bool closed, bool lastPoint, UINT style,
                            const Fill& f, const Fill& gap, int rop2, const QRegion* clip) {
    if (!m_target || pts.empty()) return;
    std::vector<Span> on, off;
    const std::vector<int>& pat = DashPattern(style);
    // seg is the place in the pattern, even for drawn and odd for gap, and left counts the pixels
    // it still has. Both carry over from segment to segment, so dashes run on around corners.
    size_t seg = 0;
    int left = pat.empty() ? 0 : pat[0];
    auto plot = [&](int x, int y) {
        if (pat.empty() || seg % 2 == 0)
            on.push_back({y, x, x + 1});
        else
            off.push_back({y, x, x + 1});
        if (!pat.empty() && --left == 0) {
            seg = (seg + 1) % pat.size();
            left = pat[seg];
        }
    };
    // Pixels off the target are passed over, but they still move the dash pattern on.
    auto skip = [&](int64_t count) {
        if (pat.empty() || count <= 0) return;
        // Whole repeats change nothing and are dropped: with 18, 6 at its start, 50 skipped pixels
        // leave 50 % 24 = 2, and left becomes 16.
        count %= std::accumulate(pat.begin(), pat.end(), int64_t(0));
        while (count >= left) {
            count -= left;
            seg = (seg + 1) % pat.size();
            left = pat[seg];
        }
        left -= int(count);
    };
    const QRect box = m_target->rect();
    size_t n = pts.size();
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        LinePixelsIn(pts[i], pts[(i + 1) % n], box, plot, skip);
    // An open line gets its last pixel here when the caller asks; a closed one returns to its
    // first point. A lone point of an open line has no segments and would vanish without this.
    if (n == 1 || (lastPoint && !closed)) plot(pts.back().x(), pts.back().y());
    PaintSpans(on, 0, 0, f, rop2, clip);
    if (!gap.IsNull()) PaintSpans(off, 0, 0, gap, rop2, clip);
}

void RasterDevice::Text(const TextRun& run, const Fill& f, const QRegion* clip) {
    if (!m_target || !run.font) return;
    if (run.angle == 0) {
        for (size_t i = 0; i < run.bytes.size(); ++i) {
            const std::vector<Span>& g = run.font->GlyphSpans(BYTE(run.bytes[i]));
            PaintSpans(g, run.origin.x() + run.pos[i], run.origin.y(), f, R2_COPYPEN, clip);
        }
        return;
    }
    QPainterPath all;
    QTransform rot;
    // The calls apply to a point in reverse: it is rotated about the text's origin first and then
    // moved. y grows downwards, so the negated angle turns anticlockwise.
    rot.translate(run.origin.x(), run.origin.y());
    rot.rotateRadians(-run.angle);
    for (size_t i = 0; i < run.bytes.size(); ++i) {
        QPainterPath g = run.font->GlyphPath(BYTE(run.bytes[i]));
        if (g.isEmpty()) continue;
        g.translate(run.pos[i], 0);
        all.addPath(rot.map(g));
    }
    // Winding fill keeps pixels covered where glyphs overlap; the odd-even default would cut holes
    // there.
    all.setFillRule(Qt::WindingFill);
    FillPath(all, f, R2_COPYPEN, clip);
}

void RasterDevice::Blit(const QRect& dst, const QImage& src, const QRect& srcRect, bool flipX, bool flipY,
                        DWORD rop, const Fill& pat, int stretchMode, const QRegion* clip) {
    if (!m_target || dst.isEmpty()) return;
    // Bits 16 to 23 of a raster operation hold its truth table for pattern, source and
    // destination; SRCCOPY, 0x00CC0020, gives 0xCC.
    const unsigned code = (rop >> 16) & 0xFF;
    const bool usesS = RopUsesSource(rop), usesP = RopUsesPattern(rop);
    if (usesS && (src.isNull() || srcRect.isEmpty())) return;
    if (usesP && pat.IsNull()) return;
    if (code == 0xAA) return; // the destination itself
    QRegion area = QRegion(dst) & Bounds();
    if (clip) area &= *clip;
    if (area.isEmpty()) return;
    const int dw = dst.width(), dh = dst.height();
    const int sw = srcRect.width(), sh = srcRect.height();
    // Source column and row of each destination column and row (nearest neighbour).
    std::vector<int> col(size_t(usesS ? dw : 0)), row(size_t(usesS ? dh : 0));
    for (int i = 0; usesS && i < dw; ++i) {
        // Samples at pixel centres: 2 source columns over 4 give (2i + 1) * 2 / 8, which is 0, 0,
        // 1, 1. The product is taken in 64 bits.
        int si = dw == sw ? i : int((int64_t(2 * i + 1) * sw) / (2 * int64_t(dw)));
        col[size_t(i)] = srcRect.left() + (flipX ? sw - 1 - si : si);
    }
    for (int j = 0; usesS && j < dh; ++j) {
        int sj = dh == sh ? j : int((int64_t(2 * j + 1) * sh) / (2 * int64_t(dh)));
        row[size_t(j)] = srcRect.top() + (flipY ? sh - 1 - sj : sj);
    }
    // One side shrinking is enough to read blocks of source pixels on both.
    const bool shrink = usesS && (sw > dw || sh > dh) && stretchMode != COLORONCOLOR;
    auto sourceAt = [&](int i, int j, QRgb* out) -> bool {
        if (!shrink) {
            int sx = col[size_t(i)], sy = row[size_t(j)];
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) return false;
            *out = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
            return true;
        }
        // Shrinking keeps what the eliminated pixels hold: AND for black on white, OR for white on
        // black, the average for halftone.
        int a0 = int(int64_t(i) * sw / dw), a1 = std::max(a0 + 1, int(int64_t(i + 1) * sw / dw));
        // Each destination row owns a block of source rows: 10 onto 4 give 0-1, 2-4, 5-6 and 7-9.
        // The max keeps at least one row when this side grows while the other shrinks.
        int b0 = int(int64_t(j) * sh / dh), b1 = std::max(b0 + 1, int(int64_t(j + 1) * sh / dh));
        a1 = std::min(a1, sw), b1 = std::min(b1, sh);
        // AND starts from all ones and OR from all zeros, the values that leave the first pixel
        // unchanged.
        QRgb acc = stretchMode == WHITEONBLACK ? 0 : 0xFFFFFFFFu;
        long r = 0, g = 0, b = 0, n = 0;
        for (int v = b0; v < b1; ++v) {
            int sy = srcRect.top() + (flipY ? sh - 1 - v : v);
            if (sy < 0 || sy >= src.height()) continue;
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            for (int u = a0; u < a1; ++u) {
                int sx = srcRect.left() + (flipX ? sw - 1 - u : u);
                if (sx < 0 || sx >= src.width()) continue;
                QRgb c = line[sx];
                if (stretchMode == WHITEONBLACK)
                    acc |= c;
                else
                    acc &= c;
                r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
            }
        }
        // A block wholly outside the source yields false, and the destination pixel stays as it
        // was.
        if (!n) return false;
        *out = stretchMode == HALFTONE ? qRgb(int(r / n), int(g / n), int(b / n)) : (acc | 0xFF000000u);
        return true;
    };
    // Rops whose pixels hold one colour need no per-pixel source or pattern: whole runs are filled.
    QRgb constant = 0;
    const bool isConstant = code == 0x00 || code == 0xFF || (code == 0xF0 && pat.kind == Fill::Solid);
    if (isConstant) constant = code == 0x00 ? 0xFF000000u : code == 0xFF ? 0xFFFFFFFFu : pat.color;
    // bits() detaches shared pixel data, so it is called once here and each row is found by
    // offset.
    uchar* const bits = m_target->bits();
    const qsizetype bpl = m_target->bytesPerLine();
    for (const QRect& q : area) {
        for (int y = q.top(); y <= q.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * bpl);
            if (isConstant) {
                std::fill(line + q.left(), line + q.right() + 1, constant);
                continue;
            }
            int j = y - dst.top();
            for (int x = q.left(); x <= q.right(); ++x) {
                int i = x - dst.left();
                QRgb s = 0, p = 0;
                if (usesS && !sourceAt(i, j, &s)) continue;
                if (usesP && !PatternPixel(pat, x, y, &p)) continue;
                QRgb& d = line[x];
                switch (code) {
                case 0xCC:
                    d = s | 0xFF000000u;
                    break;
                case 0xF0:
                    d = p;
                    break;
                case 0x00:
                    d = 0xFF000000u;
                    break;
                case 0xFF:
                    d = 0xFFFFFFFFu;
                    break;
                default:
                    // The remaining codes go through Rop3 with pattern, source and destination in
                    // that order; a pattern or source the code does not use is passed as 0.
                    d = Rop3(code, p, s, d);
                    break;
                }
            }
        }
    }
}

} // namespace vlgdi
