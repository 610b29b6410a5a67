// Regions (device units) and clipping.

#include "CallLog.h"
#include "DCImpl.h"
#include "MetaRecorder.h"

#include "gdi/Gdi.h"

#include <QPainterPath>
#include <QPolygon>

using namespace vlgdi;

namespace {

// Wraps a copy of the region in a RegionObj and hands it over to AddHandle, so callers keep
// nothing but the handle.
HRGN NewRegion(const QRegion& r) {
    auto o = std::make_unique<RegionObj>();
    o->type = OBJ_REGION;
    o->rgn = r;
    return MakeH<HRGN>(AddHandle(std::move(o)));
}

// Emptiness is tested first, because an empty region has no rectangles and would otherwise fall
// through to COMPLEXREGION.
int Kind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order, and the right and bottom edges stay exclusive: (10, 5, 2, 9)
// becomes left 2, top 5, width 8, height 4, which covers columns 2 to 9. Equal edges give an empty
// rectangle.
QRect Norm(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// Curves are flattened and their points rounded to whole pixels. toFillPolygon joins the subpaths
// into one polygon, so the path's fill rule has to travel with it for holes to survive.
QRegion FromPath(const QPainterPath& p) {
    return QRegion(p.toFillPolygon().toPolygon(), p.fillRule());
}

// The pixels of a region that lie within w, h of its outside.
QRegion Frame(const QRegion& r, int w, int h) {
    // A pixel is inner when the pixels w to its left and right and h above and below it are in the
    // region too. A 10 x 10 square at the origin with w = 2, h = 1 keeps columns 2 to 7 and rows 1
    // to 8, so the frame is 2 wide at the sides and 1 high at top and bottom.
    QRegion inner = r & r.translated(w, 0) & r.translated(-w, 0) & r.translated(0, h) & r.translated(0, -h);
    return r - inner;
}

// A null Clip() means nothing limits drawing but the surface, so the surface rectangle is
// classified instead.
int ClipKind(DCImpl* dc) {
    const QRegion* c = dc->Clip();
    return c ? Kind(*c) : Kind(QRegion(dc->SurfaceRect()));
}

// Gives the combining calls a real region to start from when no clip is set. It is a copy, so
// changing it leaves the DC's state alone until it is assigned back.
QRegion CurrentClip(DCImpl* dc) {
    return dc->s.clip ? *dc->s.clip : QRegion(dc->SurfaceRect());
}

// The common body of the four region painting calls. A log takes the call first, then a metafile,
// and only after those is the device drawn on; fw = 0 means a plain fill or inversion, not a
// frame.
BOOL PaintRegion(HDC hdc, HRGN hrgn, HBRUSH hbr, const char* name, bool invert, int fw = 0, int fh = 0) {
    DCImpl* dc = DC(hdc);
    RegionObj* r = Region(hrgn);
    if (!dc || !r) return FALSE;
    // Inversion uses no brush, and InvertRgn passes null for it.
    if (!invert && !Brush(hbr)) return FALSE;
    QRect b = r->rgn.boundingRect();
    if (dc->log) {
        dc->Note(name, {}, RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()});
        return TRUE;
    }
    // The region and brush get their slots before the record that refers to them by number.
    // Parameters are written last to first, which is why fh precedes fw.
    if (dc->meta) {
        int rs = dc->meta->SlotFor(r);
        if (invert) {
            dc->meta->Rec(META_INVERTREGION, {rs});
        } else {
            int bs = dc->meta->SlotFor(Brush(hbr));
            if (fw)
                dc->meta->Rec(META_FRAMEREGION, {rs, bs, fh, fw});
            else
                dc->meta->Rec(META_FILLREGION, {rs, bs});
        }
        return TRUE;
    }
    // Checked after the log and metafile branches, which need no drawable surface.
    if (!dc->CanDraw()) return FALSE;
    QRegion area = fw ? Frame(r->rgn, fw, fh) : r->rgn;
    // XOR with all ones flips every colour bit, so inverting the same region twice restores it.
    if (invert)
        dc->dev->FillRegion(area, Fill::Color(0xFFFFFFFFu), R2_XORPEN, dc->Clip());
    else
        dc->dev->FillRegion(area, dc->BrushFill(hbr), R2_COPYPEN, dc->Clip());
    return TRUE;
}

} // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
    return NewRegion(QRegion(Norm(l, t, r, b)));
}
HRGN CreateRectRgnIndirect(const RECT* rc) {
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    QRect q = Norm(l, t, r, b);
    QPainterPath p;
    p.addEllipse(QRectF(q));
    return NewRegion(FromPath(p));
}
HRGN CreateEllipticRgnIndirect(const RECT* rc) {
    return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

// w and h are the full axes of the corner ellipse while Qt takes radii. Dividing by 2.0 keeps the
// half of an odd size: 5 gives 2.5.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    QPainterPath p;
    p.addRoundedRect(QRectF(Norm(x1, y1, x2, y2)), w / 2.0, h / 2.0);
    return NewRegion(FromPath(p));
}

HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
    const INT count = n;
    return CreatePolyPolygonRgn(pts, &count, 1, mode);
}

// The points of all polygons lie in one array, split up by counts. The handle is made only at the
// end, so a bad count leaves nothing to release.
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int n, int mode) {
    if (!pts || !counts || n < 1) return nullptr;
    QRegion all;
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 2) return nullptr;
        QPolygonF poly;
        for (int k = 0; k < counts[i]; ++k)
            poly << QPointF(pts[k].x, pts[k].y);
        path.addPolygon(poly);
        path.closeSubpath();
        // Steps to the next polygon's points: with counts 3 and 4 the second one starts at index
        // 3.
        pts += counts[i];
    }
    // Any mode but WINDING is treated as alternate, where an area covered by two polygons becomes
    // a hole.
    path.setFillRule(mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return NewRegion(FromPath(path));
}

// Each result is worked out before it is assigned, so dst may be the same region as a or b. dst
// must already exist.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    RegionObj* d = Region(dst);
    RegionObj* ra = Region(a);
    if (!d || !ra) return ERROR;
    if (mode == RGN_COPY) {
        d->rgn = ra->rgn;
        return Kind(d->rgn);
    }
    // Looked up only now, because RGN_COPY ignores b and accepts null there.
    RegionObj* rb = Region(b);
    if (!rb) return ERROR;
    switch (mode) {
    case RGN_AND:
        d->rgn = ra->rgn & rb->rgn;
        break;
    case RGN_OR:
        d->rgn = ra->rgn | rb->rgn;
        break;
    case RGN_XOR:
        d->rgn = ra->rgn ^ rb->rgn;
        break;
    case RGN_DIFF:
        d->rgn = ra->rgn - rb->rgn;
        break;
    default:
        return ERROR;
    }
    return Kind(d->rgn);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObj* ra = Region(a);
    RegionObj* rb = Region(b);
    return ra && rb && ra->rgn == rb->rgn;
}

int OffsetRgn(HRGN h, int dx, int dy) {
    RegionObj* r = Region(h);
    if (!r) return ERROR;
    r->rgn.translate(dx, dy);
    return Kind(r->rgn);
}

// An empty region gives an all-zero rectangle and NULLREGION, which is not an error.
int GetRgnBox(HRGN h, RECT* rc) {
    RegionObj* r = Region(h);
    if (!r || !rc) return ERROR;
    QRect b = r->rgn.boundingRect();
    *rc = r->rgn.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return Kind(r->rgn);
}

// Replaces the contents of the existing object, so the handle stays valid.
BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
    RegionObj* o = Region(h);
    if (!o) return FALSE;
    o->rgn = QRegion(Norm(l, t, r, b));
    return TRUE;
}

// Right and bottom edges are outside: a region made from (0, 0, 10, 10) contains (9, 9) but not
// (10, 10).
BOOL PtInRegion(HRGN h, int X, int Y) {
    RegionObj* r = Region(h);
    return r && r->rgn.contains(QPoint(X, Y));
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
    RegionObj* r = Region(h);
    return r && rc && r->rgn.intersects(Norm(rc->left, rc->top, rc->right, rc->bottom));
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    return PaintRegion(hdc, hrgn, hbr, "FillRgn", false);
}
BOOL PaintRgn(HDC hdc, HRGN hrgn) {
    DCImpl* dc = DC(hdc);
    return dc && PaintRegion(hdc, hrgn, static_cast<HBRUSH>(dc->s.brush), "PaintRgn", false);
}
BOOL InvertRgn(HDC hdc, HRGN hrgn) {
    return PaintRegion(hdc, hrgn, nullptr, "InvertRgn", true);
}
// Sizes must be positive here, since PaintRegion would read a zero width as a request for a plain
// fill.
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
    if (w <= 0 || h <= 0) return FALSE;
    return PaintRegion(hdc, hrgn, hbr, "FrameRgn", false, w, h);
}

// ---- clipping ----

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    DCImpl* dc = DC(hdc);
    if (!dc) return ERROR;
    RegionObj* r = hrgn ? Region(hrgn) : nullptr;
    // A handle that names no region must fail here; taken as null, it would remove the clip under
    // RGN_COPY.
    if (hrgn && !r) return ERROR;
    if (dc->meta && mode == RGN_COPY) {
        // A removed clip is recorded as slot 0xFFFF, which the player reads as no clip.
        dc->meta->Rec(META_SELECTCLIPREGION, {r ? dc->meta->SlotFor(r) : 0xFFFF});
    }
    if (mode == RGN_COPY) {
        if (r)
            dc->s.clip = r->rgn;
        else
            dc->s.clip.reset();
    } else {
        // Null means "no clip" for RGN_COPY alone; the other modes need a second operand.
        if (!r) return ERROR;
        // The work is done on a copy, so an unknown mode returns with the clip unchanged.
        QRegion cur = CurrentClip(dc);
        switch (mode) {
        case RGN_AND:
            cur &= r->rgn;
            break;
        case RGN_OR:
            cur |= r->rgn;
            break;
        case RGN_XOR:
            cur ^= r->rgn;
            break;
        case RGN_DIFF:
            cur -= r->rgn;
            break;
        default:
            return ERROR;
        }
        dc->s.clip = cur;
    }
    // Must follow the change to s.clip and precede ClipKind, which reads the clip back through
    // dc->Clip().
    dc->ClipChanged();
    dc->Note("SelectClipRgn", {mode});
    return ClipKind(dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
    DCImpl* dc = DC(hdc);
    if (!dc) return ERROR;
    if (dc->meta) dc->meta->Rec(META_INTERSECTCLIPRECT, {b, r, t, l});
    dc->Note("IntersectClipRect", {l, t, r, b}, dc->DevRectOf(l, t, r, b));
    // With no clip set this starts from the surface, so on a 100 pixel wide surface a device box
    // from 50 to 150 leaves columns 50 to 99.
    dc->s.clip = CurrentClip(dc) & dc->DevBox(l, t, r, b);
    dc->ClipChanged();
    return ClipKind(dc);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
    DCImpl* dc = DC(hdc);
    if (!dc) return ERROR;
    if (dc->meta) dc->meta->Rec(META_EXCLUDECLIPRECT, {b, r, t, l});
    dc->Note("ExcludeClipRect", {l, t, r, b}, dc->DevRectOf(l, t, r, b));
    // If no clip was set, the result is the surface with a hole, and from then on the DC has an
    // explicit clip.
    dc->s.clip = CurrentClip(dc) - dc->DevBox(l, t, r, b);
    dc->ClipChanged();
    return ClipKind(dc);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
    DCImpl* dc = DC(hdc);
    if (!dc) return ERROR;
    if (dc->meta) dc->meta->Rec(META_OFFSETCLIPRGN, {y, x});
    dc->Note("OffsetClipRgn", {x, y});
    // The offset is a distance, so the mapped origin is subtracted. At two device units per
    // logical unit and an origin of 10, x = 5 maps to 20 and 0 to 10, a move of 10. Without a clip
    // there is nothing to move.
    if (dc->s.clip) dc->s.clip->translate(dc->XToDev(x) - dc->XToDev(0), dc->YToDev(y) - dc->YToDev(0));
    dc->ClipChanged();
    return ClipKind(dc);
}

int GetClipBox(HDC hdc, RECT* rc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return ERROR;
    const QRegion* c = dc->Clip();
    QRect b = c ? c->boundingRect() : dc->SurfaceRect();
    if (c && c->isEmpty()) b = QRect();
    *rc = RECT{dc->XToLog(b.left()), dc->YToLog(b.top()), dc->XToLog(b.left() + b.width()),
               dc->YToLog(b.top() + b.height())};
    return ClipKind(dc);
}

// Returns -1 for a bad handle, 0 when no clip is set, leaving hrgn untouched, and 1 when hrgn has
// received its own copy.
int GetClipRgn(HDC hdc, HRGN hrgn) {
    DCImpl* dc = DC(hdc);
    RegionObj* r = Region(hrgn);
    if (!dc || !r) return -1;
    if (!dc->s.clip) return 0;
    r->rgn = *dc->s.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int X, int Y) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    // While recording, every point counts as visible, so callers that skip hidden items still
    // record them.
    if (dc->meta) return TRUE;
    QPoint p = dc->ToDev(X, Y);
    const QRegion* c = dc->Clip();
    return c ? c->contains(p) : dc->SurfaceRect().contains(p);
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !rc) return FALSE;
    if (dc->meta) return TRUE;
    QRect box = dc->DevBox(rc->left, rc->top, rc->right, rc->bottom);
    if (box.isEmpty()) return FALSE;
    const QRegion* c = dc->Clip();
    return c ? c->intersects(box) : dc->SurfaceRect().intersects(box);
}
