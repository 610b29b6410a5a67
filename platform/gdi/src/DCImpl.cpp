/*
 * Implements device contexts: their creation, selected objects, attributes, coordinate mapping,
 * clipping and saved states. The public functions turn an HDC into a DCImpl through DC(), change
 * its current DCState, and pass the call to the log and the metafile recorder where those are
 * present. Drawing settings are kept in logical form and turned into device pixels, fills, pens
 * and fonts when asked for. A state holds its selected objects, so code that copies or drops a
 * state must pair HoldState with ReleaseState. Changes to the surface or the visible region must
 * be followed by ClipChanged, because the combined clip is cached.
 */
#include "DCImpl.h"

#include "CallLog.h"
#include "MetaRecorder.h"
#include "Raster.h"

#include "gdi/Gdi.h"
#include "gdi/PrinterDC.h"
#include "gdi/SystemMetrics.h"

#include "base/CodePage.h"

#include <cstdlib>
#include <cstring>

namespace vlgdi {
namespace {

// These settings describe the simulated display. A DC copies the resulting capabilities when it is
// created, so later changes affect new DCs only.
SIZE g_screen{1024, 768};
bool g_paletteDisplay = false;
int g_displayBits = 0;

int64_t Abs64(int64_t v) {
    return v < 0 ? -v : v;
}

} // namespace

// Divides to the nearest integer, with halves going up: 5 / 2 gives 3 and -5 / 2 gives -2.
// Rounding the same way on both sides of zero keeps shapes from changing as they cross the origin.
// The divisor may be negative but not zero.
int64_t RoundDiv(int64_t n, int64_t d) {
    if (d < 0) n = -n, d = -d;
    int64_t num = 2 * n + d, den = 2 * d;
    int64_t q = num / den;
    // C++ division truncates toward zero, so an inexact negative quotient is lowered by one to
    // make it a floor. For -7 / 4, -10 / 8 gives -1, which becomes -2.
    if (num % den != 0 && num < 0) --q;
    return q;
}

Caps ScreenCaps() {
    Caps c;
    c.technology = DT_RASDISPLAY;
    c.horzRes = g_screen.cx;
    c.vertRes = g_screen.cy;
    c.logPixelsX = c.logPixelsY = 96;
    // Never 0: callers divide by these.
    c.horzSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(c.horzRes) * 254, int64_t(c.logPixelsX) * 10)));
    // Millimetres from pixels at 25.4 mm to the inch: 768 pixels at 96 per inch give 768 * 254 /
    // 960 = 203.2, rounded to 203.
    c.vertSize = int(vlmax<int64_t>(1, RoundDiv(int64_t(c.vertRes) * 254, int64_t(c.logPixelsY) * 10)));
    c.rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                   RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    if (g_paletteDisplay) {
        c.rasterCaps |= RC_PALETTE;
        c.bitsPixel = 8;
        c.numColors = 20;
        c.sizePalette = 256;
        c.numReserved = 20;
        c.colorRes = 18;
    } else {
        c.bitsPixel = 24;
        c.numColors = -1;
        c.sizePalette = 0;
        c.numReserved = 0;
        c.colorRes = 24;
    }
    // A 16-colour display, as old adapters gave.
    if (g_displayBits == 4 && !g_paletteDisplay) {
        c.bitsPixel = 4;
        c.numColors = 16;
        c.colorRes = 4;
    }
    c.physWidth = c.physHeight = c.physOffsetX = c.physOffsetY = 0;
    return c;
}

// Only the value 4 has an effect, and only while the palette display is off.
void SetDisplayBits(int bits) {
    g_displayBits = bits;
}

// Sizes below 1 are raised to 1, so the screen buffer and the capabilities do not become empty.
void SetScreen(int cx, int cy) {
    g_screen = SIZE{vlmax(1, cx), vlmax(1, cy)};
}
SIZE Screen() {
    return g_screen;
}
void SetPaletteDisplay(bool on) {
    g_paletteDisplay = on;
}

// Starts with the stock objects selected. Only a memory DC has a bitmap; for other kinds the slot
// stays null, which HoldState and ReleaseState skip.
DCImpl::DCImpl(DCKind k) : kind(k) {
    s.pen = Stock(BLACK_PEN);
    s.brush = Stock(WHITE_BRUSH);
    s.font = Stock(SYSTEM_FONT);
    s.palette = Stock(DEFAULT_PALETTE);
    if (k == DCKind::Memory) s.bitmap = StockBitmap();
    HoldState(s);
}

// Every saved level has its own holds, so each is released as well as the current state. The
// bitmap's back link is cleared while this DC still holds the bitmap, which frees it for selection
// into another DC.
DCImpl::~DCImpl() {
    for (auto& st : saved)
        ReleaseState(st);
    if (BitmapObj* bm = static_cast<BitmapObj*>(FindHandleQuiet(HVal(s.bitmap))))
        if (bm->selectedIn == this) bm->selectedIn = nullptr;
    ReleaseState(s);
}

// Must name the same handles as ReleaseState, or the hold counts drift apart. The clip region is
// stored by value and needs no hold.
void DCImpl::HoldState(const DCState& st) {
    for (HGDIOBJ h : {st.pen, st.brush, st.font, st.bitmap, st.palette})
        if (h) Hold(h);
}

void DCImpl::ReleaseState(const DCState& st) {
    for (HGDIOBJ h : {st.pen, st.brush, st.font, st.bitmap, st.palette})
        if (h) Release(h);
}

// ---- transform ----

int DCImpl::XToDev(int x) const {
    // Device = viewport origin + (logical - window origin) * viewport extent / window extent, with
    // the product in 64 bits. In MM_LOMETRIC at 96 pixels per inch, x = 100 gives 100 * 96 / 254 =
    // 37.8, so 38. Extents must not be zero; the functions that set them refuse or replace zero.
    return int(s.vo.x + RoundDiv((int64_t(x) - s.wo.x) * s.ve.cx, s.we.cx));
}
int DCImpl::YToDev(int y) const {
    return int(s.vo.y + RoundDiv((int64_t(y) - s.wo.y) * s.ve.cy, s.we.cy));
}
int DCImpl::XToLog(int x) const {
    // The inverse swaps the extents but cannot undo the rounding: device 38 from the example above
    // comes back as 38 * 254 / 96 = 100.5, so 101 and not 100.
    return int(s.wo.x + RoundDiv((int64_t(x) - s.vo.x) * s.we.cx, s.ve.cx));
}
int DCImpl::YToLog(int y) const {
    return int(s.wo.y + RoundDiv((int64_t(y) - s.vo.y) * s.we.cy, s.ve.cy));
}

// Sorts the corners after the transform, since a negative extent flips an axis. The QRect corners
// are inclusive, so the far edges lose one pixel: 10 to 20 covers pixels 10 to 19. Equal edges
// give an empty rectangle.
QRect DCImpl::DevBox(int l, int t, int r, int b) const {
    int x0 = XToDev(l), x1 = XToDev(r), y0 = YToDev(t), y1 = YToDev(b);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

RECT DCImpl::DevRectOf(int l, int t, int r, int b) const {
    QRect q = DevBox(l, t, r, b);
    // QRect::right() is the last pixel inside, while a RECT needs the first one outside, so the
    // far edges are rebuilt from the width and height.
    return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}

// Converts a length, not a position: origins play no part and the result is not negative. It can
// round to 0, so callers that need a visible size clamp it.
int DCImpl::DevWidth(int w) const {
    return int(RoundDiv(Abs64(int64_t(w) * s.ve.cx), Abs64(s.we.cx)));
}
int DCImpl::DevHeight(int h) const {
    return int(RoundDiv(Abs64(int64_t(h) * s.ve.cy), Abs64(s.we.cy)));
}
int DCImpl::LogWidth(int w) const {
    return int(RoundDiv(Abs64(int64_t(w) * s.we.cx), Abs64(s.ve.cx)));
}
int DCImpl::LogHeight(int h) const {
    return int(RoundDiv(Abs64(int64_t(h) * s.we.cy), Abs64(s.ve.cy)));
}

// The axis with the larger physical scale shrinks to the other's, anchored at the origin.
void DCImpl::FixIsotropic() {
    if (s.mapMode != MM_ISOTROPIC) return;
    int64_t wx = Abs64(s.we.cx), wy = Abs64(s.we.cy), vx = Abs64(s.ve.cx), vy = Abs64(s.ve.cy);
    int64_t lx = caps.logPixelsX, ly = caps.logPixelsY;
    if (!wx || !wy || !vx || !vy) return;
    // Compares viewport / (window * pixels per inch) for the two axes, cross-multiplied so that no
    // precision is lost to division.
    int64_t xs = vx * wy * ly, ys = vy * wx * lx;
    if (xs > ys) {
        // Window 100 by 100 and viewport 200 by 100 at equal resolution: x has the larger scale, n
        // = 100 * 100 * 96 / (100 * 96) = 100, and the viewport becomes 100 by 100. The window
        // extents are left alone.
        int64_t n = RoundDiv(wx * vy * lx, wy * ly);
        // A viewport extent of 0 would make the device-to-logical conversion divide by zero.
        if (n == 0) n = 1;
        s.ve.cx = LONG(s.ve.cx < 0 ? -n : n);
    } else if (ys > xs) {
        int64_t n = RoundDiv(wy * vx * ly, wx * lx);
        if (n == 0) n = 1;
        s.ve.cy = LONG(s.ve.cy < 0 ? -n : n);
    }
}

// Fixed modes scale by LOGPIXELS, not by the rounded millimetre sizes.
void DCImpl::SetFixedExtents() {
    // The number of logical units in one inch; MM_LOMETRIC counts tenths of a millimetre, so 254.
    int units = 0;
    switch (s.mapMode) {
    case MM_TEXT:
        s.we = SIZE{1, 1};
        s.ve = SIZE{1, 1};
        return;
    case MM_LOMETRIC:
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    // Isotropic mode starts with the MM_LOMETRIC scale until the caller sets extents of its own.
    case MM_ISOTROPIC:
        units = 254;
        break;
    default:
        return;
    }
    s.we = SIZE{units, units};
    // One inch of units maps to one inch of pixels. The negative y extent makes y grow upwards, so
    // y = -254 in MM_LOMETRIC lands 96 pixels below the origin.
    s.ve = SIZE{caps.logPixelsX, -caps.logPixelsY};
}

// ---- objects ----

void DCImpl::SetBitmap(BitmapObj* bm) {
    // The cast yields null for a DC without a device or with another kind of device, and nothing
    // is retargeted then. The clip must be rebuilt either way, because it is cut to the surface's
    // bounds.
    if (auto* r = dynamic_cast<RasterDevice*>(dev.get())) r->SetTarget(bm ? &bm->img : nullptr);
    ClipChanged();
}

// Returns the previously selected handle, or null on refusal. Palettes are refused here and go
// through SelectPalette.
HGDIOBJ DCImpl::Select(HGDIOBJ h) {
    GdiObj* o = AnyObj(h);
    if (!o) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        slot = &s.pen;
        break;
    case OBJ_BRUSH:
        slot = &s.brush;
        break;
    case OBJ_FONT:
        slot = &s.font;
        break;
    case OBJ_BITMAP: {
        if (kind != DCKind::Memory) return nullptr;
        auto* bm = static_cast<BitmapObj*>(o);
        // A bitmap can be selected into one DC at a time; selecting it again into the same DC is
        // allowed.
        if (bm->selectedIn && bm->selectedIn != this) return nullptr;
        if (auto* old = static_cast<BitmapObj*>(FindHandleQuiet(HVal(s.bitmap))))
            if (old != bm && old->selectedIn == this) old->selectedIn = nullptr;
        bm->selectedIn = this;
        slot = &s.bitmap;
        break;
    }
    case OBJ_REGION:
        // A region is not kept in a slot. The return value is the region complexity code cast to a
        // handle, so callers must not treat it as an object to select back.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(ToHDC(this), static_cast<HRGN>(h))));
    default:
        return nullptr;
    }
    if (meta) meta->Select(o);
    HGDIOBJ old = *slot;
    // The new object is held before the old one is released, so reselecting the current object
    // does not let its count drop in between.
    Hold(h);
    *slot = h;
    if (o->type == OBJ_BITMAP) SetBitmap(static_cast<BitmapObj*>(o));
    // Logged after the slot has changed, so the record shows the new object.
    Note("SelectObject", {int(o->type)});
    Release(old);
    return old;
}

// ---- clipping ----

QRect DCImpl::SurfaceRect() const {
    if (dev) return dev->Bounds();
    return QRect(0, 0, caps.horzRes, caps.vertRes);
}

// Rebuilds the cached clip on demand from the surface, the application's clip and the visible
// region. Null means no restriction, whereas an empty region means that nothing may be drawn. The
// pointer refers to a member that a later rebuild overwrites.
const QRegion* DCImpl::Clip() {
    if (m_clipDirty) {
        m_clipDirty = false;
        m_hasClip = s.clip.has_value() || vis.has_value();
        if (m_hasClip) {
            QRegion r(SurfaceRect());
            if (s.clip) r &= *s.clip;
            if (vis) r &= *vis;
            m_clip = r;
        }
    }
    return m_hasClip ? &m_clip : nullptr;
}

// ---- paints ----

COLORREF DCImpl::Resolve(COLORREF c) const {
    return ResolveColor(c, Palette(s.palette));
}

bool DCImpl::MonoTarget() const {
    if (kind != DCKind::Memory) return false;
    auto* bm = static_cast<BitmapObj*>(FindHandleQuiet(HVal(s.bitmap)));
    return bm && bm->Mono();
}

// On a monochrome bitmap a colour becomes pure white or pure black according to its lightness.
QRgb DCImpl::Paint(COLORREF c) const {
    c = Resolve(c);
    if (MonoTarget()) return IsLight(c) ? 0xFFFFFFFFu : 0xFF000000u;
    return ToRgb(c);
}

namespace {

// Tells whether a pixel of the 8 by 8 tile lies on a hatch line; x and y run from 0 to 7. An
// unknown style has no lines, so its tile is plain background.
bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 0;
    case HS_VERTICAL:
        return x == 0;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == 7;
    case HS_CROSS:
        return x == 0 || y == 0;
    case HS_DIAGCROSS:
        return x == y || x + y == 7;
    default:
        return false;
    }
}

} // namespace

// Builds the fill from the DC's current colours, so it is valid only until those change. A missing
// brush or a style that paints nothing returns the default Fill.
Fill DCImpl::BrushFill(HBRUSH h) const {
    Fill f;
    BrushObj* b = static_cast<BrushObj*>(FindHandleQuiet(HVal(h)));
    if (!b || b->type != OBJ_BRUSH) return f;
    f.org = QPoint(s.brushOrg.x, s.brushOrg.y);
    switch (b->style) {
    case BS_SOLID:
        return Fill::Color(Paint(b->color));
    case BS_HATCHED: {
        f.kind = Fill::Pattern;
        f.tile = QImage(8, 8, QImage::Format_RGB32);
        QRgb fg = Paint(b->color), bg = Paint(s.bk);
        bool opaque = s.bkMode == OPAQUE;
        // In transparent mode the mask is 255 on the hatch lines and 0 between them, which leaves
        // the background showing through.
        if (!opaque) f.mask = QImage(8, 8, QImage::Format_Grayscale8);
        for (int y = 0; y < 8; ++y) {
            // Written through the rows: setPixel checks each pixel.
            QRgb* row = reinterpret_cast<QRgb*>(f.tile.scanLine(y));
            uchar* mrow = opaque ? nullptr : f.mask.scanLine(y);
            for (int x = 0; x < 8; ++x) {
                bool on = HatchBit(b->hatch, x, y);
                row[x] = (on ? fg : bg) | 0xFF000000u; // as setPixel stores RGB32
                if (mrow) mrow[x] = on ? 255 : 0;
            }
        }
        return f;
    }
    case BS_PATTERN:
    case BS_DIBPATTERNPT: {
        if (b->pattern.isNull()) return f;
        f.kind = Fill::Pattern;
        // A deep copy, because the loop below recolours the pixels for this DC and the brush's own
        // pattern must stay as it was.
        f.tile = b->pattern.copy();
        bool mono = MonoTarget();
        QRgb fg = Paint(s.text), bg = Paint(s.bk);
        for (int y = 0; y < f.tile.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(f.tile.scanLine(y));
            for (int x = 0; x < f.tile.width(); ++x) {
                // A monochrome pattern carries no colours of its own: black pixels take the text
                // colour and the others the background colour. A coloured pattern is changed only
                // for a monochrome target, pixel by pixel to black or white.
                if (b->patternMono)
                    row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
                else if (mono)
                    row[x] = IsLight(FromRgb(row[x])) ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
        return f;
    }
    default:
        return f;
    }
}

// Returns the default pen, with null still set, for PS_NULL or a missing object.
DevPen DCImpl::CurPen() const {
    DevPen p;
    PenObj* o = static_cast<PenObj*>(FindHandleQuiet(HVal(s.pen)));
    if (!o || o->Kind() == PS_NULL) return p;
    p.null = false;
    p.kind = o->Kind();
    // Cosmetic pens and width 0 ignore the mapping and are one pixel wide. Other widths are
    // scaled: 10 units in MM_LOMETRIC at 96 pixels per inch give 3.8, so 4 pixels.
    bool cosmetic = o->ext && (o->style & PS_TYPE_MASK) == PS_COSMETIC;
    if (cosmetic || o->width == 0)
        p.width = 1;
    else
        p.width = vlmax(1, DevWidth(o->width));
    p.styled = (p.kind >= PS_DASH && p.kind <= PS_DASHDOTDOT) || p.kind == PS_ALTERNATE;
    // Dashes are kept for one-pixel pens; a wider pen is drawn solid.
    if (p.width > 1) p.styled = false;
    p.inside = p.kind == PS_INSIDEFRAME;
    // End caps and joins are part of the style only for extended pens; other pens keep the
    // defaults of DevPen.
    if (o->ext) {
        switch (o->style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            p.cap = Qt::SquareCap;
            break;
        case PS_ENDCAP_FLAT:
            p.cap = Qt::FlatCap;
            break;
        default:
            p.cap = Qt::RoundCap;
            break;
        }
        switch (o->style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            p.join = Qt::BevelJoin;
            break;
        case PS_JOIN_MITER:
            p.join = Qt::MiterJoin;
            break;
        default:
            p.join = Qt::RoundJoin;
            break;
        }
    }
    p.fill = Fill::Color(Paint(o->color));
    // The gaps between dashes are painted only in opaque mode.
    if (s.bkMode == OPAQUE) p.gap = Fill::Color(Paint(s.bk));
    return p;
}

// Falls back to the system font when the selected one cannot be found. Sizes are scaled to pixels:
// lfHeight -240 in MM_TWIPS at 96 per inch gives 240 * 96 / 1440 = 16, passed on as -16.
const RealFont& DCImpl::CurFont() const {
    FontObj* f = static_cast<FontObj*>(FindHandleQuiet(HVal(s.font)));
    LOGFONT lf = f ? f->lf : StockLogFont(SYSTEM_FONT);
    int h = 0, w = 0;
    if (lf.lfHeight != 0) {
        // A zero height asks for the default size, so a small height that rounds to 0 is raised to
        // 1 to keep its meaning. The sign is put back because it separates character height from
        // cell height.
        h = vlmax(1, DevHeight(lf.lfHeight));
        if (lf.lfHeight < 0) h = -h;
    }
    if (lf.lfWidth != 0) w = vlmax(1, DevWidth(lf.lfWidth));
    return RealizeFont(lf, h, w);
}

// ---- the recording DC's log ----

void DCImpl::Note(const char* name, std::initializer_list<int> args, RECT device, const std::string& text) {
    // Tested before the argument list is copied, so a DC without a log does not pay for the
    // vector.
    if (!log) return;
    Note(name, std::vector<int>(args), device, text);
}

void DCImpl::Note(const char* name, const std::vector<int>& args, RECT device, const std::string& text) {
    if (!log) return;
    VLRecordedCall c;
    c.name = name;
    c.args = args;
    c.text = text;
    c.device = device;
    // The log keeps the objects' descriptions and not their handles, so a record stays readable
    // after the objects are deleted.
    GetObject(s.pen, sizeof c.pen, &c.pen);
    GetObject(s.brush, sizeof c.brush, &c.brush);
    GetObject(s.font, sizeof c.font, &c.font);
    c.textColor = s.text;
    c.bkColor = s.bk;
    c.bkMode = s.bkMode;
    c.rop2 = s.rop2;
    c.textAlign = s.align;
    c.mapMode = s.mapMode;
    log->calls.push_back(std::move(c));
}

// Turns a public handle into the DC behind it, or null. A live handle of another type is reported
// through NoteStale.
DCImpl* DC(HDC h) {
    GdiThing* t = FindHandle(HVal(h), 0);
    if (t && (t->type == OBJ_DC || t->type == OBJ_MEMDC || t->type == OBJ_METADC))
        return static_cast<DCImpl*>(t);
    if (t) NoteStale();
    return nullptr;
}

HDC NewDC(std::unique_ptr<DCImpl> dc) {
    // Derived from the kind before registration, because DC() accepts a handle by this type. Kinds
    // other than memory and metafile count as plain DCs.
    dc->type = dc->kind == DCKind::Memory ? OBJ_MEMDC : dc->kind == DCKind::MetaFile ? OBJ_METADC : OBJ_DC;
    return MakeH<HDC>(AddHandle(std::move(dc)));
}

// The screen's pixels, shared by every screen DC; a new screen size starts a new buffer, and DCs that hold
// the old one keep it alive.
std::shared_ptr<std::vector<QRgb>> ScreenBuffer() {
    static std::shared_ptr<std::vector<QRgb>> buf;
    static SIZE size{};
    if (!buf || size.cx != g_screen.cx || size.cy != g_screen.cy) {
        // Filled with opaque white. The first factor is widened so that the multiplication is done
        // in size_t.
        buf = std::make_shared<std::vector<QRgb>>(size_t(g_screen.cx) * g_screen.cy, 0xFFFFFFFFu);
        size = g_screen;
    }
    return buf;
}

} // namespace vlgdi

using namespace vlgdi;

// ---- device contexts ----

namespace {

bool IsDisplay(LPCSTR driver) {
    return driver && VLCompareNoCase(driver, "DISPLAY") == 0;
}

VLPrinterDCFactory g_printerFactory = nullptr;

} // namespace

// Names other than DISPLAY, including null, are passed to this factory. While none is set,
// creating such a DC returns null.
void VLSetPrinterDCFactory(VLPrinterDCFactory factory) {
    g_printerFactory = factory;
}

HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const void* lpInitData) {
    if (!IsDisplay(lpszDriver))
        return g_printerFactory ? g_printerFactory(lpszDriver, lpszDevice, lpszOutput, lpInitData, FALSE)
                                : nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::Screen);
    dc->caps = ScreenCaps();
    auto r = std::make_unique<RasterDevice>(nullptr);
    std::shared_ptr<std::vector<QRgb>> buf = ScreenBuffer();
    // The QImage draws straight into the shared buffer without copying it, so screen DCs see each
    // other's output. Passing buf along keeps the pixels alive as long as the device uses them.
    r->SetOwned(QImage(reinterpret_cast<uchar*>(buf->data()), dc->caps.horzRes, dc->caps.vertRes,
                       qsizetype(dc->caps.horzRes) * 4, QImage::Format_RGB32),
                buf);
    dc->dev = std::move(r);
    return NewDC(std::move(dc));
}

// An information context has capabilities but no device. The final TRUE tells the printer factory
// that such a context is wanted.
HDC CreateIC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const void* lpInitData) {
    if (!IsDisplay(lpszDriver))
        return g_printerFactory ? g_printerFactory(lpszDriver, lpszDevice, lpszOutput, lpInitData, TRUE)
                                : nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::Info);
    dc->caps = ScreenCaps();
    return NewDC(std::move(dc));
}

HDC CreateCompatibleDC(HDC hdc) {
    Caps caps = ScreenCaps();
    if (hdc) {
        DCImpl* src = DC(hdc);
        if (!src) return nullptr;
        caps = src->caps;
        // A metafile's capabilities describe no pixels, so the screen's are used, as for a null
        // source.
        if (caps.technology == DT_METAFILE) caps = ScreenCaps();
    }
    auto dc = std::make_unique<DCImpl>(DCKind::Memory);
    dc->caps = caps;
    // Draws on the stock bitmap until the caller selects another; the constructor has already put
    // it in the slot.
    dc->dev = std::make_unique<RasterDevice>(&Bitmap(dc->s.bitmap)->img);
    return NewDC(std::move(dc));
}

// Draws into memory supplied by the caller, which must stay valid as long as the DC uses it, since
// no owner is passed on. The stride is in bytes and must cover cx pixels of 4 bytes.
HDC VLCreateSurfaceDC(DWORD* bits, int cx, int cy, int strideBytes) {
    if (!bits || cx <= 0 || cy <= 0 || strideBytes < cx * 4) return nullptr;
    auto dc = std::make_unique<DCImpl>(DCKind::Surface);
    dc->caps = ScreenCaps();
    auto r = std::make_unique<RasterDevice>(nullptr);
    r->SetOwned(QImage(reinterpret_cast<uchar*>(bits), cx, cy, strideBytes, QImage::Format_RGB32));
    dc->dev = std::move(r);
    return NewDC(std::move(dc));
}

// Points an existing surface DC at new memory while its state and selected objects stay. The kind
// test also justifies the cast, as surface DCs are created with a RasterDevice.
BOOL VLResetSurfaceDC(HDC hdc, DWORD* bits, int cx, int cy, int strideBytes) {
    DCImpl* dc = DC(hdc);
    if (!dc || dc->kind != DCKind::Surface || !bits || cx <= 0 || cy <= 0 || strideBytes < cx * 4)
        return FALSE;
    static_cast<RasterDevice*>(dc->dev.get())
        ->SetOwned(QImage(reinterpret_cast<uchar*>(bits), cx, cy, strideBytes, QImage::Format_RGB32));
    dc->ClipChanged();
    return TRUE;
}

// The region is copied, so the caller keeps its handle. It lies outside DCState, so SaveDC and
// RestoreDC do not affect it; a null handle removes it.
BOOL VLSetVisibleRegion(HDC hdc, HRGN hrgn) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (!hrgn) {
        dc->vis.reset();
    } else {
        RegionObj* r = Region(hrgn);
        if (!r) return FALSE;
        dc->vis = r->rgn;
    }
    dc->ClipChanged();
    return TRUE;
}

// The result points into the bitmap's own pixels and is valid only while the bitmap exists. Each
// size argument may be null.
const DWORD* VLBitmapPixels(HBITMAP hbm, int* cx, int* cy, int* strideBytes) {
    BitmapObj* bm = Bitmap(hbm);
    if (!bm) return nullptr;
    if (cx) *cx = bm->img.width();
    if (cy) *cy = bm->img.height();
    if (strideBytes) *strideBytes = int(bm->img.bytesPerLine());
    return reinterpret_cast<const DWORD*>(bm->img.constBits());
}

BOOL DeleteDC(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    RemoveHandle(dc->handle);
    return TRUE;
}

int SaveDC(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc) return 0;
    // The copy on the stack needs holds of its own, so that its objects survive being deselected
    // from the current state.
    dc->HoldState(dc->s);
    dc->saved.push_back(dc->s);
    dc->Note("SaveDC", {});
    if (dc->meta) dc->meta->Rec(META_SAVEDC, {});
    // Levels count from 1, which leaves 0 to report failure.
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    int n = int(dc->saved.size());
    // A negative number counts back from the newest level: with three saved, -1 means level 3 and
    // -3 means level 1. Zero fails the range test below.
    int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > n) return FALSE;
    dc->Note("RestoreDC", {nSavedDC});
    // Recorded as a relative level, because the playing DC may already have saved states. With
    // three levels, restoring level 2 is written as 2 - 3 - 1 = -2.
    if (dc->meta) dc->meta->Rec(META_RESTOREDC, {nSavedDC < 0 ? nSavedDC : level - n - 1});
    // Levels above the requested one are discarded, then the level itself is popped, so it cannot
    // be restored twice.
    while (int(dc->saved.size()) > level) {
        dc->ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    HGDIOBJ oldBitmap = dc->s.bitmap;
    DCState back = dc->saved.back();
    dc->saved.pop_back();
    DCState cur = dc->s;
    dc->s = back; // holds moved from the saved state to the current one
    // The back links move with the selection: the old bitmap becomes free for other DCs, and the
    // device is retargeted to the restored one.
    if (back.bitmap != oldBitmap) {
        if (auto* o = static_cast<BitmapObj*>(FindHandleQuiet(HVal(oldBitmap))))
            if (o->selectedIn == dc) o->selectedIn = nullptr;
        auto* bm = static_cast<BitmapObj*>(FindHandleQuiet(HVal(back.bitmap)));
        if (bm) bm->selectedIn = dc;
        dc->SetBitmap(bm);
    }
    // Released last, once the device no longer draws on the old bitmap.
    dc->ReleaseState(cur);
    dc->ClipChanged();
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int nIndex) {
    DCImpl* dc = DC(hdc);
    if (!dc) return 0;
    const Caps& c = dc->caps;
    switch (nIndex) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return c.technology;
    case HORZSIZE:
        return c.horzSize;
    case VERTSIZE:
        return c.vertSize;
    case HORZRES:
        return c.horzRes;
    case VERTRES:
        return c.vertRes;
    case BITSPIXEL:
        return c.bitsPixel;
    case PLANES:
        return c.planes;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMMARKERS:
        return 0;
    case NUMFONTS:
        return int(OfferedFaces().size());
    case NUMCOLORS:
        return c.numColors;
    case PDEVICESIZE:
        return 0;
    case CURVECAPS:
        return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED |
               CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS:
        return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS:
        return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_WIDE | PC_STYLED | PC_INTERIORS;
    case TEXTCAPS:
        return TC_OP_CHARACTER | TC_CR_ANY | TC_SA_DOUBLE | TC_SA_INTEGER | TC_SA_CONTIN | TC_EA_DOUBLE |
               TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    case CLIPCAPS:
        return CP_RECTANGLE;
    case RASTERCAPS:
        return c.rasterCaps;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
        return c.logPixelsX;
    case LOGPIXELSY:
        return c.logPixelsY;
    case SIZEPALETTE:
        return c.sizePalette;
    case NUMRESERVED:
        return c.numReserved;
    case COLORRES:
        return c.colorRes;
    case PHYSICALWIDTH:
        return c.physWidth;
    case PHYSICALHEIGHT:
        return c.physHeight;
    case PHYSICALOFFSETX:
        return c.physOffsetX;
    case PHYSICALOFFSETY:
        return c.physOffsetY;
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DCImpl* dc = DC(hdc);
    if (!dc) return nullptr;
    return dc->Select(h);
}

// The bitmap slot is null unless this is a memory DC. Extended pens are asked for as OBJ_PEN.
HGDIOBJ GetCurrentObject(HDC hdc, UINT uObjectType) {
    DCImpl* dc = DC(hdc);
    if (!dc) return nullptr;
    switch (uObjectType) {
    case OBJ_PEN:
        return dc->s.pen;
    case OBJ_BRUSH:
        return dc->s.brush;
    case OBJ_FONT:
        return dc->s.font;
    case OBJ_PAL:
        return dc->s.palette;
    case OBJ_BITMAP:
        return dc->s.bitmap;
    default:
        return nullptr;
    }
}

// The background flag is ignored. As in Select, the new palette is held before the old one is
// released.
HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
    DCImpl* dc = DC(hdc);
    PaletteObj* p = Palette(hpal);
    if (!dc || !p) return nullptr;
    if (dc->meta) dc->meta->Select(p);
    HGDIOBJ old = dc->s.palette;
    Hold(hpal);
    dc->s.palette = hpal;
    dc->Note("SelectPalette", {});
    Release(old);
    return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC hdc) {
    DCImpl* dc = DC(hdc);
    if (!dc) return GDI_ERROR;
    dc->Note("RealizePalette", {});
    if (dc->meta) dc->meta->Rec(META_REALIZEPALETTE, {});
    // No entries are remapped: colours are resolved through the selected palette when they are
    // used.
    return 0;
}

COLORREF GetNearestColor(HDC hdc, COLORREF crColor) {
    DCImpl* dc = DC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF c = dc->Resolve(crColor);
    if (dc->MonoTarget()) return IsLight(c) ? RGB(255, 255, 255) : 0;
    return c;
}

// ---- attributes ----

namespace {

// Reads one field through a member pointer. The caller picks a failure value, which matters where
// 0 is a valid setting.
template <typename T> T Get(HDC hdc, T DCState::*field, T fail) {
    DCImpl* dc = DC(hdc);
    return dc ? dc->s.*field : fail;
}

} // namespace

COLORREF GetTextColor(HDC hdc) {
    return Get(hdc, &DCState::text, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
    return Get(hdc, &DCState::bk, CLR_INVALID);
}
int GetBkMode(HDC hdc) {
    return Get(hdc, &DCState::bkMode, 0);
}
int GetROP2(HDC hdc) {
    return Get(hdc, &DCState::rop2, 0);
}
int GetPolyFillMode(HDC hdc) {
    return Get(hdc, &DCState::polyFill, 0);
}
int GetStretchBltMode(HDC hdc) {
    return Get(hdc, &DCState::stretch, 0);
}
UINT GetTextAlign(HDC hdc) {
    return Get(hdc, &DCState::align, GDI_ERROR);
}
int GetTextCharacterExtra(HDC hdc) {
    return Get(hdc, &DCState::charExtra, int(0x80000000));
}
int GetMapMode(HDC hdc) {
    return Get(hdc, &DCState::mapMode, 0);
}
int GetArcDirection(HDC hdc) {
    return Get(hdc, &DCState::arcDir, 0);
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
    DCImpl* dc = DC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->s.text;
    dc->s.text = c;
    dc->Note("SetTextColor", {int(c)});
    // Metafile parameters are 16 bits wide, so the colour is split with the low word first: RGB(1,
    // 2, 3) is written as 0x0201 and 0x0003.
    if (dc->meta) dc->meta->Rec(META_SETTEXTCOLOR, {int(c & 0xFFFF), int(c >> 16)});
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF c) {
    DCImpl* dc = DC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->s.bk;
    dc->s.bk = c;
    dc->Note("SetBkColor", {int(c)});
    if (dc->meta) dc->meta->Rec(META_SETBKCOLOR, {int(c & 0xFFFF), int(c >> 16)});
    return old;
}

namespace {

// Shared by the integer attributes. An invalid value changes nothing, is not logged and returns 0;
// an fn of 0 means that there is no metafile record to write.
template <typename T> T SetSmall(HDC hdc, T DCState::*field, T value, const char* name, WORD fn, bool valid) {
    DCImpl* dc = DC(hdc);
    if (!dc || !valid) return T(0);
    T old = dc->s.*field;
    dc->s.*field = value;
    dc->Note(name, {int(value)});
    if (dc->meta && fn) dc->meta->Rec(fn, {int(value)});
    return old;
}

} // namespace

int SetBkMode(HDC hdc, int m) {
    return SetSmall(hdc, &DCState::bkMode, m, "SetBkMode", META_SETBKMODE, m == TRANSPARENT || m == OPAQUE);
}
int SetROP2(HDC hdc, int m) {
    return SetSmall(hdc, &DCState::rop2, m, "SetROP2", META_SETROP2, m >= R2_BLACK && m <= R2_WHITE);
}
int SetPolyFillMode(HDC hdc, int m) {
    return SetSmall(hdc, &DCState::polyFill, m, "SetPolyFillMode", META_SETPOLYFILLMODE,
                    m == ALTERNATE || m == WINDING);
}
int SetStretchBltMode(HDC hdc, int m) {
    return SetSmall(hdc, &DCState::stretch, m, "SetStretchBltMode", META_SETSTRETCHBLTMODE,
                    m >= BLACKONWHITE && m <= HALFTONE);
}
int SetArcDirection(HDC hdc, int d) {
    return SetSmall(hdc, &DCState::arcDir, d, "SetArcDirection", 0,
                    d == AD_COUNTERCLOCKWISE || d == AD_CLOCKWISE);
}
int SetTextCharacterExtra(HDC hdc, int n) {
    DCImpl* dc = DC(hdc);
    // A previous spacing of 0 is legitimate, so a bad DC needs a failure value other than the 0 of
    // SetSmall.
    if (!dc) return int(0x80000000);
    return SetSmall(hdc, &DCState::charExtra, n, "SetTextCharacterExtra", META_SETTEXTCHAREXTRA, true);
}

UINT SetTextAlign(HDC hdc, UINT fMode) {
    DCImpl* dc = DC(hdc);
    if (!dc) return GDI_ERROR;
    UINT old = dc->s.align;
    // Only the known alignment bits are kept in the state, while the log and the metafile receive
    // the value as passed.
    dc->s.align = fMode & TA_MASK;
    dc->Note("SetTextAlign", {int(fMode)});
    if (dc->meta) dc->meta->Rec(META_SETTEXTALIGN, {int(fMode & 0xFFFF), 0});
    return old;
}

BOOL SetTextJustification(HDC hdc, int nBreakExtra, int nBreakCount) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    // A count of zero or less switches justification off by clearing both values.
    dc->s.breakExtra = nBreakCount > 0 ? nBreakExtra : 0;
    dc->s.breakCount = nBreakCount > 0 ? nBreakCount : 0;
    dc->Note("SetTextJustification", {nBreakExtra, nBreakCount});
    if (dc->meta) dc->meta->Rec(META_SETTEXTJUSTIFICATION, {nBreakCount, nBreakExtra});
    return TRUE;
}

DWORD SetMapperFlags(HDC hdc, DWORD dwFlag) {
    DCImpl* dc = DC(hdc);
    if (!dc) return GDI_ERROR;
    DWORD old = dc->s.mapperFlags;
    dc->s.mapperFlags = dwFlag;
    if (dc->meta) dc->meta->Rec(META_SETMAPPERFLAGS, {int(dwFlag & 0xFFFF), int(dwFlag >> 16)});
    return old;
}

// Shifts where pattern and hatch tiles start in later fills. The call is logged but writes no
// metafile record.
BOOL SetBrushOrgEx(HDC hdc, int nXOrg, int nYOrg, POINT* lppt) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->s.brushOrg;
    dc->s.brushOrg = POINT{nXOrg, nYOrg};
    dc->Note("SetBrushOrgEx", {nXOrg, nYOrg});
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* lppt) {
    DCImpl* dc = DC(hdc);
    if (!dc || !lppt) return FALSE;
    *lppt = dc->s.brushOrg;
    return TRUE;
}

// ---- coordinates ----

int SetMapMode(HDC hdc, int fnMapMode) {
    DCImpl* dc = DC(hdc);
    if (!dc || fnMapMode < MM_TEXT || fnMapMode > MM_ANISOTROPIC) return 0;
    int old = dc->s.mapMode;
    dc->s.mapMode = fnMapMode;
    // Anisotropic mode keeps the extents in force, so a caller can start from a fixed mode and
    // adjust it. Choosing isotropic again also keeps them; entering it from another mode resets
    // them.
    if (fnMapMode != MM_ANISOTROPIC && !(fnMapMode == MM_ISOTROPIC && old == MM_ISOTROPIC))
        dc->SetFixedExtents();
    dc->Note("SetMapMode", {fnMapMode});
    if (dc->meta) dc->meta->Rec(META_SETMAPMODE, {fnMapMode});
    return old;
}

namespace {

BOOL SetPoint(HDC hdc, POINT DCState::*field, int x, int y, POINT* prev, const char* name, WORD fn) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (prev) *prev = dc->s.*field;
    dc->s.*field = POINT{x, y};
    dc->Note(name, {x, y});
    // Metafile records store the arguments in reverse order, so y precedes x.
    if (dc->meta) dc->meta->Rec(fn, {y, x});
    return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DCState::*field, POINT* out) {
    DCImpl* dc = DC(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->s.*field;
    return TRUE;
}

bool IsScalable(int mode) {
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

// In isotropic mode set the window extent before the viewport extent, because FixIsotropic trims
// the viewport to fit the window that is current at that moment.
BOOL SetExtent(HDC hdc, bool window, int x, int y, SIZE* prev) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    SIZE& e = window ? dc->s.we : dc->s.ve;
    if (prev) *prev = e;
    dc->Note(window ? "SetWindowExtEx" : "SetViewportExtEx", {x, y});
    if (dc->meta) dc->meta->Rec(window ? META_SETWINDOWEXT : META_SETVIEWPORTEXT, {y, x});
    // In fixed modes the request is ignored yet reported as success, after it has been logged and
    // recorded.
    if (!IsScalable(dc->s.mapMode)) return TRUE;
    // The extents serve as divisors in the transforms, so zero is refused before anything is
    // stored.
    if (x == 0 || y == 0) return FALSE;
    e = SIZE{x, y};
    dc->FixIsotropic();
    return TRUE;
}

BOOL ScaleExtent(HDC hdc, bool window, int xn, int xd, int yn, int yd, SIZE* prev) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    SIZE& e = window ? dc->s.we : dc->s.ve;
    if (prev) *prev = e;
    if (dc->meta) dc->meta->Rec(window ? META_SCALEWINDOWEXT : META_SCALEVIEWPORTEXT, {yd, yn, xd, xn});
    if (!IsScalable(dc->s.mapMode)) return TRUE;
    if (xd == 0 || yd == 0) return FALSE;
    // Multiplies in 64 bits before dividing, and the division truncates: 100 * 3 / 2 gives 150,
    // but 1 * 1 / 2 gives 0, which the next test refuses.
    LONG nx = LONG(int64_t(e.cx) * xn / xd), ny = LONG(int64_t(e.cy) * yn / yd);
    if (nx == 0 || ny == 0) return FALSE;
    e = SIZE{nx, ny};
    dc->FixIsotropic();
    return TRUE;
}

} // namespace

BOOL SetWindowOrgEx(HDC hdc, int X, int Y, POINT* p) {
    return SetPoint(hdc, &DCState::wo, X, Y, p, "SetWindowOrgEx", META_SETWINDOWORG);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
    return GetPoint(hdc, &DCState::wo, p);
}
BOOL SetViewportOrgEx(HDC hdc, int X, int Y, POINT* p) {
    return SetPoint(hdc, &DCState::vo, X, Y, p, "SetViewportOrgEx", META_SETVIEWPORTORG);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
    return GetPoint(hdc, &DCState::vo, p);
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* p) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (p) *p = dc->s.wo;
    dc->s.wo.x += dx, dc->s.wo.y += dy;
    dc->Note("OffsetWindowOrgEx", {dx, dy});
    if (dc->meta) dc->meta->Rec(META_OFFSETWINDOWORG, {dy, dx});
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* p) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (p) *p = dc->s.vo;
    dc->s.vo.x += dx, dc->s.vo.y += dy;
    dc->Note("OffsetViewportOrgEx", {dx, dy});
    if (dc->meta) dc->meta->Rec(META_OFFSETVIEWPORTORG, {dy, dx});
    return TRUE;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* p) {
    return SetExtent(hdc, true, x, y, p);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* p) {
    return SetExtent(hdc, false, x, y, p);
}
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* p) {
    return ScaleExtent(hdc, true, xn, xd, yn, yd, p);
}
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* p) {
    return ScaleExtent(hdc, false, xn, xd, yn, yd, p);
}

BOOL GetWindowExtEx(HDC hdc, SIZE* p) {
    DCImpl* dc = DC(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.we;
    return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* p) {
    DCImpl* dc = DC(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.ve;
    return TRUE;
}

// Converts the points in place. A null array is accepted when there are no points to convert.
BOOL LPtoDP(HDC hdc, POINT* pts, int n) {
    DCImpl* dc = DC(hdc);
    if (!dc || (!pts && n > 0)) return FALSE;
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{dc->XToDev(pts[i].x), dc->YToDev(pts[i].y)};
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int n) {
    DCImpl* dc = DC(hdc);
    if (!dc || (!pts && n > 0)) return FALSE;
    for (int i = 0; i < n; ++i)
        pts[i] = POINT{dc->XToLog(pts[i].x), dc->YToLog(pts[i].y)};
    return TRUE;
}

// Drawing is not batched here, so there is nothing to flush.
BOOL GdiFlush() {
    return TRUE;
}

// ---- test hooks ----

void VLSetScreenSize(int cx, int cy) {
    SetScreen(cx, cy);
}
SIZE VLGetScreenSize() {
    return Screen();
}
void VLSetPaletteDisplay(BOOL on) {
    SetPaletteDisplay(on != 0);
}
// Switching it off restores the default depth. It has no effect while the palette display is on,
// and existing DCs keep the capabilities they were created with.
void VLSetFourBitDisplayForTest(BOOL on) {
    SetDisplayBits(on ? 4 : 0);
}
