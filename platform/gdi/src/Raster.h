#pragma once
// The raster device: exact per-pixel drawing on an RGB32 image.

#include "Device.h"
#include "Fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace vlgdi {

class RasterDevice : public Device {
public:
    explicit RasterDevice(QImage* target) : m_target(target) {}
    void SetTarget(QImage* target) { m_target = target; }
    // An image the device keeps itself, over memory someone else owns; keep holds that memory when the
    // device shares in its ownership.
    void SetOwned(QImage img, std::shared_ptr<void> keep = nullptr) {
        m_owned = std::move(img);
        m_keep = std::move(keep);
        m_target = &m_owned;
    }

    QRect Bounds() const override { return m_target ? m_target->rect() : QRect(); }
    void FillRegion(const QRegion& r, const Fill& f, int rop2, const QRegion* clip) override;
    void FillRects(const QRect* rects, int n, const Fill& f, int rop2, const QRegion* clip) override;
    void FillPath(const QPainterPath& p, const Fill& f, int rop2, const QRegion* clip) override;
    void Hairline(const std::vector<QPoint>& pts, bool closed, bool lastPoint, UINT style, const Fill& f,
                  const Fill& gap, int rop2, const QRegion* clip) override;
    void Text(const TextRun& run, const Fill& f, const QRegion* clip) override;
    void Blit(const QRect& dst, const QImage& src, const QRect& srcRect, bool flipX, bool flipY, DWORD rop,
              const Fill& pat, int stretchMode, const QRegion* clip) override;
    QImage* Image() override { return m_target; }

    // Spans painted through the clip.
    void PaintSpans(const std::vector<Span>& spans, int dx, int dy, const Fill& f, int rop2,
                    const QRegion* clip);

private:
    void PaintRun(int y, int x0, int x1, const Fill& f, int rop2);
    void Bits() {
        m_bits = m_target->bits();
        m_bpl = m_target->bytesPerLine();
    }
    QImage* m_target = nullptr;
    uchar* m_bits = nullptr;
    qsizetype m_bpl = 0;
    QImage m_owned;
    std::shared_ptr<void> m_keep;
    std::vector<QRect> m_clipRects;
    std::map<std::vector<int>, std::vector<Span>> m_pathSpans; // straight paths' spans by shape
};

// The spans of a path filled with pixel-centre sampling (the path's fill rule applies).
std::vector<Span> PathSpans(const QPainterPath& p, const QRect& limit);
// The pixels of a one-pixel line from a to b (b left out), Bresenham's steps.
template <typename F> void LinePixels(QPoint a, QPoint b, F&& plot) {
    int64_t dx = std::abs(int64_t(b.x()) - a.x()), dy = -std::abs(int64_t(b.y()) - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int64_t err = dx + dy;
    int x = a.x(), y = a.y();
    while (x != b.x() || y != b.y()) {
        plot(x, y);
        int64_t e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

// The pixels of LinePixels(a, b) that lie in box, in the same order, found without walking the ones
// outside: a damaged picture can ask for lines billions of pixels long. skipped(n) is told, in order,
// how many of the line's pixels were passed over before and after the ones plotted (dash patterns
// count them).
template <typename F, typename S> void LinePixelsIn(QPoint a, QPoint b, const QRect& box, F&& plot, S&& skipped) {
    using Wide = __int128;
    const int64_t ax = a.x(), ay = a.y();
    const int64_t DX = std::abs(int64_t(b.x()) - ax), A = std::abs(int64_t(b.y()) - ay);
    const int64_t n = std::max(DX, A); // the major coordinate moves every step
    if (n == 0) return;
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    const bool xMajor = DX >= A;
    // Where step k is: the minor coordinate has moved floor((2*minor*k + major) / (2*major)) times.
    auto minorSteps = [&](int64_t k) {
        return xMajor ? int64_t((Wide(2) * A * k + DX) / (Wide(2) * DX))
                      : int64_t((Wide(2) * DX * k + A) / (Wide(2) * A));
    };
    auto xAt = [&](int64_t k) { return ax + sx * (xMajor ? k : minorSteps(k)); };
    auto yAt = [&](int64_t k) { return ay + sy * (xMajor ? minorSteps(k) : k); };
    // Each coordinate is monotonic in k, so the steps inside [lo, hi] on it form one run.
    auto run = [&](auto at, int s, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
        auto inFrom = [&](int64_t k) { return s > 0 ? at(k) >= lo : at(k) <= hi; }; // false, then true
        auto outAfter = [&](int64_t k) { return s > 0 ? at(k) > hi : at(k) < lo; }; // false, then true
        int64_t l = 0, h = n; // first k in [0, n] with inFrom
        while (l < h) {
            int64_t m = l + (h - l) / 2;
            if (inFrom(m)) h = m; else l = m + 1;
        }
        first = l;
        l = 0, h = n;
        while (l < h) {
            int64_t m = l + (h - l) / 2;
            if (outAfter(m)) h = m; else l = m + 1;
        }
        last = l - 1;
    };
    int64_t f1, l1, f2, l2;
    run(xAt, sx, box.left(), box.right(), f1, l1);
    run(yAt, sy, box.top(), box.bottom(), f2, l2);
    int64_t first = std::max<int64_t>({f1, f2, 0}), last = std::min<int64_t>({l1, l2, n - 1});
    if (first > last) {
        skipped(n);
        return;
    }
    skipped(first);
    int64_t x = xAt(first), y = yAt(first);
    int64_t err = DX * (1 + std::abs(y - ay)) - A * (1 + std::abs(x - ax));
    for (int64_t k = first; k <= last; ++k) {
        plot(int(x), int(y));
        int64_t e2 = 2 * err;
        if (e2 >= -A) err -= A, x += sx;
        if (e2 <= DX) err += DX, y += sy;
    }
    skipped(n - 1 - last);
}

} // namespace vlgdi
