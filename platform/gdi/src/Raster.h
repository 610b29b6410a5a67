#pragma once
// The raster device: exact per-pixel drawing on an RGB32 image.

#include "Device.h"
#include "Fonts.h"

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
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy, x = a.x(), y = a.y();
    while (x != b.x() || y != b.y()) {
        plot(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

} // namespace vlgdi
