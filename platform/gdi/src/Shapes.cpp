// Lines, shapes and rectangle fills.

#include "CallLog.h"
#include "DCImpl.h"
#include "MetaRecorder.h"
#include "Raster.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace vlgdi;

namespace {

// Turns the radians of atan2 into the degrees that QPainterPath's arc calls take.
constexpr double kPi = 3.14159265358979323846;

// The path rectangle of a box [l, r) x [t, b) for a pen of width w: through pixel centres for odd
// widths, on pixel corners for even ones, so a wide outline is centred with its extra pixel outside.
QRectF PenRect(const QRect& box, int w) {
    // For the box [0, 10) and a pen of 3 the path runs from 0.5 to 9.5, so the stroke covers
    // columns -1 to 1 and 8 to 10.
    if (w % 2 == 1) return QRectF(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() - 1);
    return QRectF(box.left(), box.top(), box.width(), box.height());
}

// Must shift by the same rule as PenRect, so polygons and boxes drawn with one pen line up.
QPointF PenPoint(QPoint p, int w) {
    return w % 2 == 1 ? QPointF(p.x() + 0.5, p.y() + 0.5) : QPointF(p);
}

// Turns the line into the area it covers and fills that with the pen's fill, so wide pens go
// through the same FillPath as brushes.
void StrokeWide(DCImpl* dc, const QPainterPath& centre, const DevPen& pen) {
    QPainterPathStroker st;
    st.setWidth(pen.width);
    st.setCapStyle(pen.cap);
    st.setJoinStyle(pen.join);
    QPainterPath outline = st.createStroke(centre);
    // A stroke's outline overlaps itself at joins and crossings; the odd-even rule would leave
    // holes there.
    outline.setFillRule(Qt::WindingFill);
    dc->dev->FillPath(outline, pen.fill, dc->s.rop2, dc->Clip());
}

// A one-pixel outline of a curved path: its flattened polygons through pixel centres.
void StrokeHair(DCImpl* dc, const QPainterPath& centre, const DevPen& pen, bool closed) {
    for (const QPolygonF& poly : centre.toSubpathPolygons()) {
        std::vector<QPoint> pts;
        for (const QPointF& p : poly) {
            // floor, not a plain cast, because a cast rounds towards zero: -0.5 belongs to pixel
            // -1 but would land on 0. Neighbouring points that fall in one pixel are then kept
            // once.
            QPoint q(int(std::floor(p.x())), int(std::floor(p.y())));
            if (pts.empty() || pts.back() != q) pts.push_back(q);
        }
        // A closed polygon ends on its starting point. That repeat is dropped, because the closed
        // flag already asks Hairline for the edge back to the start. A shape that shrank to a
        // single pixel has no repeat and is passed as open.
        bool isClosed = closed && pts.size() > 2 && pts.front() == pts.back();
        if (isClosed) pts.pop_back();
        if (pts.empty()) continue;
        dc->dev->Hairline(pts, isClosed, false, pen.styled ? pen.kind : PS_SOLID, pen.fill, pen.gap,
                          dc->s.rop2, dc->Clip());
    }
}

// Takes device points. Pens up to one pixel wide are drawn point to point on whole pixels; wider
// ones become a path that StrokeWide fills.
void StrokePoly(DCImpl* dc, const std::vector<QPoint>& pts, bool closed) {
    DevPen pen = dc->CurPen();
    // A null pen is a valid choice that draws nothing, so callers still report success.
    if (pen.null || pts.empty()) return;
    if (pen.width <= 1) {
        dc->dev->Hairline(pts, closed, false, pen.styled ? pen.kind : PS_SOLID, pen.fill, pen.gap, dc->s.rop2,
                          dc->Clip());
        return;
    }
    QPainterPath path;
    // A horizontal line at y = 5 with a pen of 3 runs at 5.5 and fills rows 4, 5 and 6 exactly.
    path.moveTo(PenPoint(pts[0], pen.width));
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(PenPoint(pts[i], pen.width));
    // Closing the path gives a proper join at the first corner, where an explicit line back would
    // leave two caps.
    if (closed) path.closeSubpath();
    StrokeWide(dc, path, pen);
}

// Arc, Chord and Pie share the default branch of ShapePath, so a new kind added here would be
// treated as an arc there.
enum class Shape { Ellipse, RoundRect, Arc, Chord, Pie };

// Everything in here is in device units. The callers leave box empty, and BoxCall fills it in once
// it knows the shape will really be drawn.
struct ShapeArgs {
    Shape kind;
    QRect box;
    QSize corner;      // RoundRect
    QPoint start, end; // radial points, device
};

// The rectangle is passed apart from the arguments because DrawShape builds the same shape twice,
// on different rectangles for the interior and the outline.
QPainterPath ShapePath(const ShapeArgs& a, const QRectF& r, bool ccw) {
    QPainterPath p;
    switch (a.kind) {
    case Shape::Ellipse:
        p.addEllipse(r);
        break;
    case Shape::RoundRect:
        p.addRoundedRect(r, a.corner.width() / 2.0, a.corner.height() / 2.0);
        break;
    default: {
        // The angles run from the centre to the radial points' pixel centres, hence the 0.5.
        // Device y grows downwards while Qt's angles grow counter-clockwise, so y is negated: a
        // point straight above the centre gives 90 degrees.
        QPointF c = r.center();
        double s = std::atan2(-(a.start.y() + 0.5 - c.y()), a.start.x() + 0.5 - c.x()) * 180 / kPi;
        double e = std::atan2(-(a.end.y() + 0.5 - c.y()), a.end.x() + 0.5 - c.x()) * 180 / kPi;
        double sweep = ccw ? e - s : -(s - e);
        // Brings the sweep to the sign of the drawing direction. From 90 to 0 degrees the
        // difference is -90: clockwise it stays, counter-clockwise it becomes 270. Equal angles
        // give a full turn either way.
        if (ccw && sweep <= 0) sweep += 360;
        if (!ccw && sweep >= 0) sweep -= 360;
        // Starting at the centre makes arcTo add the first radius, and closing the path adds the
        // second.
        if (a.kind == Shape::Pie) {
            p.moveTo(c);
            p.arcTo(r, s, sweep);
            p.closeSubpath();
        } else {
            // Moves to the start of the arc first; otherwise arcTo would draw a line to it from
            // the path's origin.
            p.arcMoveTo(r, s);
            p.arcTo(r, s, sweep);
            if (a.kind == Shape::Chord) p.closeSubpath();
        }
        break;
    }
    }
    return p;
}

// Paints the interior first and the outline over it, both with the DC's raster operation. An empty
// box draws nothing.
void DrawShape(DCImpl* dc, const ShapeArgs& a) {
    if (a.box.width() <= 0 || a.box.height() <= 0) return;
    DevPen pen = dc->CurPen();
    // Counter-clockwise in logical space; a mapping that flips one axis turns it round on the device.
    bool flip = (int64_t(dc->s.ve.cx) * dc->s.we.cx < 0) != (int64_t(dc->s.ve.cy) * dc->s.we.cy < 0);
    // Flipping both axes is a half turn and keeps the direction, so only a flip of exactly one
    // axis swaps it.
    bool ccw = (dc->s.arcDir == AD_COUNTERCLOCKWISE) != flip;
    // An arc is an open line and has no interior to fill.
    if (a.kind != Shape::Arc) {
        Fill brush = dc->CurBrushFill();
        if (!brush.IsNull()) {
            // The interior is sized as for a one-pixel pen whatever the real width, so it reaches
            // under the outline drawn afterwards and leaves no gap along the curve.
            QPainterPath inner = ShapePath(a, PenRect(a.box, 1), ccw);
            inner.setFillRule(Qt::WindingFill);
            dc->dev->FillPath(inner, brush, dc->s.rop2, dc->Clip());
        }
    }
    if (pen.null) return;
    QRect box = a.box;
    // Shrinks the box by half the pen so that the stroke's outer edge stays within it: a pen of 4
    // in the box 0 to 20 is centred on 2 and 18 and covers 0 to 20.
    if (pen.inside && pen.width > 1)
        box.adjust(pen.width / 2, pen.width / 2, -(pen.width / 2), -(pen.width / 2));
    QPainterPath outline = ShapePath(a, PenRect(box, pen.width), ccw);
    if (pen.width <= 1)
        StrokeHair(dc, outline, pen, a.kind != Shape::Arc);
    else
        StrokeWide(dc, outline, pen);
}

// Both corners are inclusive pixels. Points at x = 2 and x = 7 give a width of 6, which ToRECT
// turns into an exclusive right edge of 8.
QRect BoundsOf(const std::vector<QPoint>& pts) {
    if (pts.empty()) return QRect();
    int x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
    for (const QPoint& p : pts) {
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

RECT ToRECT(const QRect& q) {
    return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}

std::vector<int> Flatten(const POINT* pts, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(pts[i].x), v.push_back(pts[i].y);
    return v;
}

// n must not be negative, since it is cast to size_t for the reservation; the callers check their
// counts first.
std::vector<QPoint> DevPoints(DCImpl* dc, const POINT* pts, int n) {
    std::vector<QPoint> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        v.push_back(dc->ToDev(pts[i].x, pts[i].y));
    return v;
}

// Writes the count, then x and y pairs in the caller's order, unlike the box records, whose
// parameters are reversed. The coordinates stay logical.
void RecPoints(DCImpl* dc, WORD fn, const POINT* pts, int n) {
    std::vector<WORD> w{WORD(n)};
    for (int i = 0; i < n; ++i)
        w.push_back(WORD(pts[i].x)), w.push_back(WORD(pts[i].y));
    dc->meta->Rec(fn, w);
}

// The common route of the shapes defined by a box. The log and the metafile get the logical
// numbers with extra appended; only real drawing needs args and the mapped box.
BOOL BoxCall(HDC hdc, const char* name, WORD fn, int l, int t, int r, int b, ShapeArgs args,
             std::initializer_list<int> extra = {}) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    std::vector<int> all{l, t, r, b};
    all.insert(all.end(), extra.begin(), extra.end());
    if (dc->log) {
        dc->Note(name, all, dc->DevRectOf(l, t, r, b));
        return TRUE;
    }
    if (dc->meta) {
        std::vector<WORD> w;
        // Metafile parameters are stored last to first, so a RoundRect is written as h, w, b, r,
        // t, l.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            w.push_back(WORD(*it));
        dc->meta->Rec(fn, w);
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    args.box = dc->DevBox(l, t, r, b);
    DrawShape(dc, args);
    return TRUE;
}

HBRUSH BrushArg(HBRUSH hbr) {
    // (HBRUSH)(COLOR_xxx + 1) names a system colour.
    uintptr_t v = reinterpret_cast<uintptr_t>(hbr);
    // COLOR_xxx is stored plus one so that colour 0 differs from a null handle: the value 6 means
    // colour 5. This relies on real brush handles being above 32. Null passes through unchanged.
    if (v > 0 && v <= 32) return GetSysColorBrush(int(v) - 1);
    return hbr;
}

// Fills device rectangles with a brush, as PatBlt does, through the metafile or the log.
BOOL FillDevRects(DCImpl* dc, const std::vector<QRect>& rects, HBRUSH hbr, DWORD rop) {
    if (!dc->CanDraw()) return FALSE;
    // Inversion never looks at hbr, so InvertRect can pass null.
    Fill f = rop == DSTINVERT ? Fill::Color(0xFFFFFFFFu) : dc->BrushFill(hbr);
    if (rects.size() == 1) {
        dc->dev->FillRects(rects.data(), 1, f, rop == DSTINVERT ? R2_XORPEN : R2_COPYPEN, dc->Clip());
        return TRUE;
    }
    // Merging the rectangles paints overlapping pixels once, such as the corners shared by
    // FrameRect's bands.
    QRegion r;
    for (const QRect& q : rects)
        r |= q;
    dc->dev->FillRegion(r, f, rop == DSTINVERT ? R2_XORPEN : R2_COPYPEN, dc->Clip());
    return TRUE;
}

// A metafile has no FillRect: the brush is selected, the area PatBlt, and the old brush put back.
void MetaPatBlt(DCImpl* dc, HBRUSH hbr, const std::vector<QRect>& logical, DWORD rop) {
    // A null brush is allowed for operations that use none, and then nothing is selected.
    GdiObj* b = hbr ? static_cast<GdiObj*>(Brush(hbr)) : nullptr;
    GdiObj* cur = static_cast<GdiObj*>(FindHandleQuiet(HVal(dc->s.brush)));
    if (b && b != cur) dc->meta->Select(b);
    // The raster operation takes two words, low one first: PATCOPY, 0x00F00021, is written as
    // 0x0021 and 0x00F0. The remaining parameters run from height back to left.
    for (const QRect& q : logical)
        dc->meta->Rec(META_PATBLT,
                      {int(rop & 0xFFFF), int(rop >> 16), q.height(), q.width(), q.top(), q.left()});
    // dc->s.brush was never changed, so the recording has to return to that brush or later shapes
    // would play back with the wrong one.
    if (b && b != cur && cur) dc->meta->Select(cur);
}

} // namespace

BOOL MoveToEx(HDC hdc, int X, int Y, POINT* lpPoint) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    // The old position is handed out before it is overwritten; lpPoint may be null.
    if (lpPoint) *lpPoint = dc->s.cur;
    dc->s.cur = POINT{X, Y};
    dc->Note("MoveToEx", {X, Y});
    if (dc->meta) dc->meta->Rec(META_MOVETO, {Y, X});
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* lpPoint) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lpPoint) return FALSE;
    *lpPoint = dc->s.cur;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    POINT from = dc->s.cur;
    // The position moves before any of the branches, so it also advances when the call is only
    // logged or recorded, or when the DC cannot draw.
    dc->s.cur = POINT{x, y};
    if (dc->log) {
        std::vector<QPoint> pts{dc->ToDev(from.x, from.y), dc->ToDev(x, y)};
        // The logged box spans just the two end points; the pen's width is not counted.
        dc->Note("LineTo", {x, y}, ToRECT(BoundsOf(pts)));
        return TRUE;
    }
    if (dc->meta) {
        dc->meta->Rec(META_LINETO, {y, x});
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    StrokePoly(dc, {dc->ToDev(from.x, from.y), dc->ToDev(x, y)}, false);
    return TRUE;
}

// Leaves the current position alone; PolylineTo is the variant that moves it.
BOOL Polyline(HDC hdc, const POINT* lppt, int cPoints) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lppt || cPoints < 2) return FALSE;
    if (dc->log) {
        dc->Note("Polyline", Flatten(lppt, cPoints), ToRECT(BoundsOf(DevPoints(dc, lppt, cPoints))));
        return TRUE;
    }
    if (dc->meta) {
        RecPoints(dc, META_POLYLINE, lppt, cPoints);
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    StrokePoly(dc, DevPoints(dc, lppt, cPoints), false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* lppt, DWORD cCount) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lppt || cCount == 0) return FALSE;
    // The current position becomes the first point, so a single given point is enough for
    // Polyline's minimum of two. In a metafile the call therefore appears as a plain polyline.
    std::vector<POINT> pts{dc->s.cur};
    pts.insert(pts.end(), lppt, lppt + cCount);
    BOOL ok = Polyline(hdc, pts.data(), int(pts.size()));
    // Updated whatever Polyline returned.
    dc->s.cur = lppt[cCount - 1];
    return ok;
}

BOOL PolyPolyline(HDC hdc, const POINT* lppt, const DWORD* counts, DWORD cCount) {
    if (!lppt || !counts) return FALSE;
    BOOL ok = TRUE;
    for (DWORD i = 0; i < cCount; ++i) {
        // The call stands before && so that one failed line does not stop the ones after it from
        // being drawn. No lines at all counts as success.
        ok = Polyline(hdc, lppt, int(counts[i])) && ok;
        lppt += counts[i];
    }
    return ok;
}

BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lpPoints || nCount < 2) return FALSE;
    INT count = nCount;
    return PolyPolygon(hdc, lpPoints, &count, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* lpPoints, const INT* counts, int nCount) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lpPoints || !counts || nCount < 1) return FALSE;
    int total = 0;
    // All counts are checked and added up before anything is logged, recorded or drawn, so a bad
    // one leaves no partial result.
    for (int i = 0; i < nCount; ++i) {
        if (counts[i] < 2) return FALSE;
        total += counts[i];
    }
    if (dc->log) {
        dc->Note(nCount == 1 ? "Polygon" : "PolyPolygon", Flatten(lpPoints, total),
                 ToRECT(BoundsOf(DevPoints(dc, lpPoints, total))));
        return TRUE;
    }
    if (dc->meta) {
        if (nCount == 1) {
            RecPoints(dc, META_POLYGON, lpPoints, total);
        } else {
            // Holds the number of polygons, then all the counts, then all the points: a triangle
            // and a square give 2, 3, 4 and 14 coordinates.
            std::vector<WORD> w{WORD(nCount)};
            for (int i = 0; i < nCount; ++i)
                w.push_back(WORD(counts[i]));
            for (int i = 0; i < total; ++i)
                w.push_back(WORD(lpPoints[i].x)), w.push_back(WORD(lpPoints[i].y));
            dc->meta->Rec(META_POLYPOLYGON, w);
        }
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    // All polygons go into one path so that the fill rule works between them, for example to cut a
    // hole. Their device points are also kept apart for the outlines.
    QPainterPath fill;
    std::vector<std::vector<QPoint>> polys;
    const POINT* p = lpPoints;
    for (int i = 0; i < nCount; ++i) {
        polys.push_back(DevPoints(dc, p, counts[i]));
        QPolygonF poly;
        for (const QPoint& q : polys.back())
            poly << QPointF(q);
        fill.addPolygon(poly);
        fill.closeSubpath();
        p += counts[i];
    }
    fill.setFillRule(dc->s.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    Fill brush = dc->CurBrushFill();
    if (!brush.IsNull()) dc->dev->FillPath(fill, brush, dc->s.rop2, dc->Clip());
    // The outlines come after the fill and lie on top of it. Each polygon is stroked separately,
    // so no line connects one to the next.
    for (const auto& poly : polys)
        StrokePoly(dc, poly, true);
    return TRUE;
}

// Solid frames are built from whole-pixel rectangles and not from a stroked path. Frame and
// interior are kept apart, so with a raster operation such as XOR no pixel is changed twice.
BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (dc->log) {
        dc->Note("Rectangle", {l, t, r, b}, dc->DevRectOf(l, t, r, b));
        return TRUE;
    }
    if (dc->meta) {
        dc->meta->Rec(META_RECTANGLE, {b, r, t, l});
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    QRect box = dc->DevBox(l, t, r, b);
    // An empty box is a success with nothing to draw.
    if (box.width() <= 0 || box.height() <= 0) return TRUE;
    DevPen pen = dc->CurPen();
    // R and B are exclusive, so the last column and row are R - 1 and B - 1.
    int L = box.left(), T = box.top(), R = box.left() + box.width(), B = box.top() + box.height();
    // The frame as four bands w wide that do not overlap: top and bottom across, the sides between them.
    QRect frame[4];
    bool framed = false, narrow = false; // narrow: a side band wider than the box, drawn the general way
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, w = 0; // outer edges of the frame
    if (!pen.null && !pen.styled) {
        w = pen.width;
        // An inside pen keeps to the box; others are centred on its border pixels. With L = 0, R =
        // 10 and w = 3, x0 is -1 and x1 is 9 - 1 + 3 = 11, so the side bands cover columns -1 to 1
        // and 8 to 10.
        if (pen.inside)
            x0 = L, y0 = T, x1 = R, y1 = B;
        else
            x0 = L - w / 2, y0 = T - w / 2, x1 = (R - 1) - (w - 1) / 2 + w, y1 = (B - 1) - (w - 1) / 2 + w;
        // An inside pen of 8 in a box 5 wide would need bands that stick out of the frame, so it
        // takes the region route below.
        if (w > 0 && x1 - x0 < w) narrow = true;
        if (w > 0 && y1 - y0 < w) narrow = true;
        if (w > 0 && x1 > x0 && y1 > y0 && !narrow) {
            framed = true;
            // The clamps make bands meet where they would overlap. A frame 5 high with w = 3 has
            // topEnd 3 and bottomStart max(2, 3) = 3: the bottom band gets two rows and the side
            // bands are empty.
            const int topEnd = std::min(y0 + w, y1), bottomStart = std::max(y1 - w, topEnd);
            const int leftEnd = std::min(x0 + w, x1), rightStart = std::max(x1 - w, leftEnd);
            // A QRect built from two points includes both, hence the - 1 on each exclusive edge.
            frame[0] = QRect(QPoint(x0, y0), QPoint(x1 - 1, topEnd - 1));
            frame[1] = QRect(QPoint(x0, bottomStart), QPoint(x1 - 1, y1 - 1));
            frame[2] = QRect(QPoint(x0, topEnd), QPoint(leftEnd - 1, bottomStart - 1));
            frame[3] = QRect(QPoint(rightStart, topEnd), QPoint(x1 - 1, bottomStart - 1));
        }
    }
    // The interior is one pixel smaller than FillRect's: [l, r - 1) x [t, b - 1); the frame lies around it,
    // so what it leaves of the interior is the part inside the frame's hole.
    Fill brush = dc->CurBrushFill();
    // The region union merges the overlapping bands, and subtracting the ring from the interior
    // keeps brush and pen off each other's pixels.
    if (narrow) {
        const QRegion ring = QRegion(x0, y0, x1 - x0, w) | QRegion(x0, y1 - w, x1 - x0, w) |
                             QRegion(x0, y0, w, y1 - y0) | QRegion(x1 - w, y0, w, y1 - y0);
        if (!brush.IsNull() && R - 1 > L && B - 1 > T)
            dc->dev->FillRegion(QRegion(L, T, R - 1 - L, B - 1 - T) - ring, brush, dc->s.rop2, dc->Clip());
        if (!ring.isEmpty()) {
            dc->dev->FillRegion(ring, pen.fill, dc->s.rop2, dc->Clip());
            return TRUE;
        }
    } else if (!brush.IsNull() && R - 1 > L && B - 1 > T) {
        // Without a frame the whole interior; with one, the part in the frame's hole.
        int l = L, t = T, r = R - 1, b = B - 1;
        // In the example of a 10 wide box and a pen of 3, l becomes 2 and r becomes 8, so the
        // brush fills columns 2 to 7, exactly between the side bands.
        if (framed)
            l = std::max(l, x0 + w), t = std::max(t, y0 + w), r = std::min(r, x1 - w),
            b = std::min(b, y1 - w);
        // A thick frame can close its hole completely, and then no interior is left to paint.
        if (r > l && b > t) {
            const QRect inner(l, t, r - l, b - t);
            dc->dev->FillRects(&inner, 1, brush, dc->s.rop2, dc->Clip());
        }
    }
    // Styled pens never get bands and are drawn as a closed hairline, whose corners are the last
    // pixels inside the box, R - 1 and B - 1.
    if (framed)
        dc->dev->FillRects(frame, 4, pen.fill, dc->s.rop2, dc->Clip());
    else if (!pen.null)
        dc->dev->Hairline({QPoint(L, T), QPoint(R - 1, T), QPoint(R - 1, B - 1), QPoint(L, B - 1)}, true,
                          false, pen.kind, pen.fill, pen.gap, dc->s.rop2, dc->Clip());
    return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    // The corner size is scaled to device units for drawing, while the logical w and h are passed
    // on separately for the log and the metafile.
    ShapeArgs a{Shape::RoundRect, {}, QSize(dc->DevWidth(w), dc->DevHeight(h)), {}, {}};
    return BoxCall(hdc, "RoundRect", META_ROUNDRECT, l, t, r, b, a, {w, h});
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
    return BoxCall(hdc, "Ellipse", META_ELLIPSE, l, t, r, b, ShapeArgs{Shape::Ellipse, {}, {}, {}, {}});
}

namespace {

// The radial points go along twice: mapped to the device in the arguments for drawing, and
// unmapped as extra parameters for the log and the metafile.
BOOL ArcCall(HDC hdc, const char* name, WORD fn, Shape kind, int l, int t, int r, int b, int x1, int y1,
             int x2, int y2) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    ShapeArgs a{kind, {}, {}, dc->ToDev(x1, y1), dc->ToDev(x2, y2)};
    return BoxCall(hdc, name, fn, l, t, r, b, a, {x1, y1, x2, y2});
}

} // namespace

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcCall(hdc, "Arc", META_ARC, Shape::Arc, l, t, r, b, x1, y1, x2, y2);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcCall(hdc, "Chord", META_CHORD, Shape::Chord, l, t, r, b, x1, y1, x2, y2);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ArcCall(hdc, "Pie", META_PIE, Shape::Pie, l, t, r, b, x1, y1, x2, y2);
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return 0;
    // Has to come before the Brush check, because a system colour value is not a handle that could
    // be looked up.
    hbr = BrushArg(hbr);
    if (!Brush(hbr)) return 0;
    if (dc->log) {
        dc->Note("FillRect", {rc->left, rc->top, rc->right, rc->bottom},
                 dc->DevRectOf(rc->left, rc->top, rc->right, rc->bottom));
        return 1;
    }
    if (dc->meta) {
        // The rectangle stays in logical units and is not normalised, so reversed edges are
        // recorded as a negative width or height.
        MetaPatBlt(dc, hbr, {QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top)}, PATCOPY);
        return 1;
    }
    return FillDevRects(dc, {dc->DevBox(rc->left, rc->top, rc->right, rc->bottom)}, hbr, PATCOPY);
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return 0;
    hbr = BrushArg(hbr);
    if (!Brush(hbr)) return 0;
    if (dc->log) {
        dc->Note("FrameRect", {rc->left, rc->top, rc->right, rc->bottom},
                 dc->DevRectOf(rc->left, rc->top, rc->right, rc->bottom));
        return 1;
    }
    // Working from the mapped box makes the frame one device pixel thick whatever the scale.
    QRect box = dc->DevBox(rc->left, rc->top, rc->right, rc->bottom);
    if (box.isEmpty()) return 1;
    std::vector<QRect> bands{
        QRect(box.left(), box.top(), box.width(), 1), QRect(box.left(), box.bottom(), box.width(), 1),
        QRect(box.left(), box.top(), 1, box.height()), QRect(box.right(), box.top(), 1, box.height())};
    if (dc->meta) {
        std::vector<QRect> logical;
        for (const QRect& q : bands) {
            // The bands were cut in device pixels, but metafile records hold logical units, so
            // their edges are mapped back.
            int x0 = dc->XToLog(q.left()), y0 = dc->YToLog(q.top());
            int x1 = dc->XToLog(q.left() + q.width()), y1 = dc->YToLog(q.top() + q.height());
            logical.push_back(QRect(x0, y0, x1 - x0, y1 - y0));
        }
        MetaPatBlt(dc, hbr, logical, PATCOPY);
        return 1;
    }
    return FillDevRects(dc, bands, hbr, PATCOPY);
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return FALSE;
    if (dc->log) {
        dc->Note("InvertRect", {rc->left, rc->top, rc->right, rc->bottom},
                 dc->DevRectOf(rc->left, rc->top, rc->right, rc->bottom));
        return TRUE;
    }
    if (dc->meta) {
        // DSTINVERT needs no source or pattern, so no brush is selected into the metafile for it.
        MetaPatBlt(dc, nullptr, {QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top)},
                   DSTINVERT);
        return TRUE;
    }
    return FillDevRects(dc, {dc->DevBox(rc->left, rc->top, rc->right, rc->bottom)}, nullptr, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return FALSE;
    if (dc->log) {
        dc->Note("DrawFocusRect", {rc->left, rc->top, rc->right, rc->bottom},
                 dc->DevRectOf(rc->left, rc->top, rc->right, rc->bottom));
        return TRUE;
    }
    // A metafile gets no record of this call, yet it reports success; a DC that cannot draw
    // reports failure.
    if (dc->meta || !dc->CanDraw()) return dc->meta != nullptr;
    QRect box = dc->DevBox(rc->left, rc->top, rc->right, rc->bottom);
    if (box.isEmpty()) return TRUE;
    // Every other pixel of the frame, inverted, so a second call takes it away.
    std::vector<QPoint> pts{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    dc->dev->Hairline(pts, true, false, PS_ALTERNATE, Fill::Color(0xFFFFFFFFu), Fill(), R2_XORPEN,
                      dc->Clip());
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int X, int Y, COLORREF c) {
    DCImpl* dc = DC(hdc);
    if (!dc) return CLR_INVALID;
    if (dc->log) {
        dc->Note("SetPixel", {X, Y, int(c)}, dc->DevRectOf(X, Y, X + 1, Y + 1));
        return c;
    }
    if (dc->meta) {
        dc->meta->Rec(META_SETPIXEL, {int(c & 0xFFFF), int(c >> 16), Y, X});
        return c;
    }
    if (!dc->CanDraw()) return CLR_INVALID;
    QPoint p = dc->ToDev(X, Y);
    // Paint gives the colour that is really used, and the return value is derived from it, so it
    // can differ from c.
    QRgb paint = dc->Paint(c);
    // Always a plain copy, whatever the DC's raster operation. A pixel hidden by the clip still
    // returns its colour.
    dc->dev->FillRegion(QRegion(p.x(), p.y(), 1, 1), Fill::Color(paint), R2_COPYPEN, dc->Clip());
    return FromRgb(paint);
}

BOOL SetPixelV(HDC hdc, int X, int Y, COLORREF c) {
    return SetPixel(hdc, X, Y, c) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DCImpl* dc = DC(hdc);
    if (!dc || !dc->dev || !dc->dev->Image()) return CLR_INVALID;
    QPoint p = dc->ToDev(x, y);
    const QImage* img = dc->dev->Image();
    // Tested before the read, since QImage::pixel needs a position inside the image. A point
    // outside the clip counts as unreadable as well.
    if (!img->rect().contains(p)) return CLR_INVALID;
    if (const QRegion* clip = dc->Clip(); clip && !clip->contains(p)) return CLR_INVALID;
    return FromRgb(img->pixel(p));
}

BOOL ExtFloodFill(HDC hdc, int X, int Y, COLORREF c, UINT type) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (dc->log) {
        dc->Note("ExtFloodFill", {X, Y, int(c), int(type)});
        return TRUE;
    }
    if (dc->meta) {
        dc->meta->Rec(META_EXTFLOODFILL, {int(type), int(c & 0xFFFF), int(c >> 16), Y, X});
        return TRUE;
    }
    if (!dc->CanDraw() || !dc->dev->Image()) return FALSE;
    QImage* img = dc->dev->Image();
    QPoint p = dc->ToDev(X, Y);
    // The area is the image cut by the clip. The flood never leaves it, which is why PaintSpans
    // can be called without a clip at the end.
    QRegion area(img->rect());
    if (const QRegion* clip = dc->Clip()) area &= *clip;
    if (!area.contains(p)) return FALSE;
    // The top byte is masked off here and in inside, so only the colour bits are compared.
    QRgb key = dc->Paint(c) & 0xFFFFFF;
    // With FLOODFILLSURFACE the flood covers pixels of the key colour; with any other type it
    // covers everything up to pixels of that colour. The direct read expects 32 bits per pixel.
    auto inside = [&](int x, int y) {
        QRgb v = reinterpret_cast<const QRgb*>(img->constScanLine(y))[x] & 0xFFFFFF;
        return type == FLOODFILLSURFACE ? v == key : v != key;
    };
    // If the starting pixel does not qualify, for instance because it lies on the border itself,
    // nothing is filled and the call fails.
    if (!inside(p.x(), p.y())) return FALSE;
    // Scan-line flood over a visited map; the spans are painted once at the end.
    const int W = img->width(), H = img->height();
    std::vector<uint8_t> seen(size_t(W) * H, 0);
    std::vector<Span> spans;
    std::deque<QPoint> pending{p};
    while (!pending.empty()) {
        QPoint q = pending.front();
        pending.pop_front();
        int y = q.y();
        // A pixel can be queued several times before its run is marked, and the clip is not tested
        // when queueing, so everything is checked again here.
        if (seen[size_t(y) * W + q.x()] || !inside(q.x(), y) || !area.contains(q)) continue;
        int x0 = q.x(), x1 = q.x();
        while (x0 > 0 && !seen[size_t(y) * W + x0 - 1] && inside(x0 - 1, y) &&
               area.contains(QPoint(x0 - 1, y)))
            --x0;
        while (x1 + 1 < W && !seen[size_t(y) * W + x1 + 1] && inside(x1 + 1, y) &&
               area.contains(QPoint(x1 + 1, y)))
            ++x1;
        for (int x = x0; x <= x1; ++x)
            seen[size_t(y) * W + x] = 1;
        // The span's end is exclusive: a run over pixels 3 to 5 is stored as 3 and 6.
        spans.push_back({y, x0, x1 + 1});
        // Only pixels directly above and below the run are queued, so the flood does not slip
        // through diagonal gaps.
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= H) continue;
            for (int x = x0; x <= x1; ++x)
                if (!seen[size_t(ny) * W + x] && inside(x, ny)) pending.push_back(QPoint(x, ny));
        }
    }
    // Painting waits until the search is over because inside reads the same image, and fresh paint
    // would change its answers. PaintSpans belongs to RasterDevice, hence the cast.
    if (auto* r = dynamic_cast<RasterDevice*>(dc->dev.get()))
        r->PaintSpans(spans, 0, 0, dc->CurBrushFill(), R2_COPYPEN, nullptr);
    return TRUE;
}

// Here c is the border colour that stops the flood, not the colour being replaced.
BOOL FloodFill(HDC hdc, int X, int Y, COLORREF c) {
    return ExtFloodFill(hdc, X, Y, c, FLOODFILLBORDER);
}
