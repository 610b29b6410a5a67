/*
 * Creates, looks up, edits and destroys the GDI objects behind handles. Creation functions fill a
 * typed object and pass it through AddObj, which stamps the type that later lookups check and
 * hands ownership to the handle table. Lifetime rests on the selection count shared by Hold,
 * Release and DeleteObject: deleting a selected object merely marks it, and the last Release
 * destroys it. Stock objects are built on first request and are exempt from deletion. Bitmaps are
 * held as 32-bit images whatever their declared depth, so SetBitmapBits and GetBitmapBits convert
 * each pixel.
 */
#include "Objects.h"

#include "DCImpl.h"
#include "DibCodec.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include <cstring>

namespace vlgdi {
namespace {

// A single slot: setting a new hook replaces the previous one.
ObjectGoneHook g_goneHook = nullptr;
int g_stockCount = 0;

const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// The hook runs first, while the object still exists, so that metafile recorders can write a
// delete record and free its slot. After RemoveHandle the pointer must not be used.
void Destroy(GdiObj* o) {
    if (g_goneHook) g_goneHook(o);
    RemoveHandle(o->handle);
}

template <typename T> HGDIOBJ AddObj(std::unique_ptr<T> o, DWORD type) {
    // The type must match T, because lookups compare this value and then static_cast to the
    // matching struct.
    o->type = type;
    return MakeH<HGDIOBJ>(AddHandle(std::move(o)));
}

HGDIOBJ MakeStock(int index) {
    auto stockBrush = [](COLORREF c, UINT style) {
        auto b = std::make_unique<BrushObj>();
        b->style = style;
        b->color = c;
        return AddObj(std::move(b), OBJ_BRUSH);
    };
    auto stockPen = [](COLORREF c, UINT style) {
        auto p = std::make_unique<PenObj>();
        p->style = style;
        p->color = c;
        return AddObj(std::move(p), OBJ_PEN);
    };
    switch (index) {
    case WHITE_BRUSH:
        return stockBrush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH:
        return stockBrush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH:
        return stockBrush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH:
        return stockBrush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH:
        return stockBrush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH:
        return stockBrush(0, BS_NULL);
    case WHITE_PEN:
        return stockPen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN:
        return stockPen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN:
        return stockPen(0, PS_NULL);
    case DEFAULT_PALETTE: {
        auto p = std::make_unique<PaletteObj>();
        p->entries.assign(kDefaultPalette, kDefaultPalette + 20);
        return AddObj(std::move(p), OBJ_PAL);
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
        auto f = std::make_unique<FontObj>();
        f->lf = StockLogFont(index);
        return AddObj(std::move(f), OBJ_FONT);
    }
    default:
        return nullptr;
    }
}

int WidthBytes(int cx, int bpp) {
    // Rows are padded to 16 bits, not the 32 bits of a DIB. Nine pixels at 1 bpp take 2 bytes, and
    // three pixels at 24 bpp take (72 + 15) / 16 = 5 words, or 10 bytes.
    return ((cx * bpp + 15) / 16) * 2;
}

} // namespace

void SetObjectGoneHook(ObjectGoneHook hook) {
    g_goneHook = hook;
}

void Hold(HGDIOBJ h) {
    // A handle that is not found is ignored, so null or already removed handles may be passed.
    if (auto* o = static_cast<GdiObj*>(FindHandleQuiet(HVal(h)))) ++o->selections;
}

void Release(HGDIOBJ h) {
    auto* o = static_cast<GdiObj*>(FindHandleQuiet(HVal(h)));
    if (!o) return;
    // The count is clamped at zero, so a surplus Release cannot leave it negative and upset later
    // Hold calls. Destruction happens here if DeleteObject was called while the object was still
    // selected.
    if (--o->selections <= 0) {
        o->selections = 0;
        if (o->deletePending && !o->stock) Destroy(o);
    }
}

HGDIOBJ Stock(int index) {
    static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    // Index 9 lies inside the range but has no stock object, so it is turned away with the
    // out-of-range values.
    if (index < 0 || index > DEFAULT_GUI_FONT || index == 9) return nullptr;
    if (!stock[index]) {
        stock[index] = MakeStock(index);
        // Marking comes straight after creation, so the handle is already protected from
        // DeleteObject when the caller receives it.
        MarkStock(stock[index]);
    }
    return stock[index];
}

void MarkStock(HGDIOBJ h) {
    auto* o = static_cast<GdiObj*>(FindHandleQuiet(HVal(h)));
    // Checking the flag first means that marking an object twice counts it once in StockCount.
    if (o && !o->stock) {
        o->stock = true;
        ++g_stockCount;
    }
}

HBITMAP StockBitmap() {
    static HBITMAP bm = nullptr;
    // One bitmap is shared by all callers, created on the first call and marked as stock so that
    // DeleteObject keeps it.
    if (!bm) {
        bm = NewBitmap(1, 1, 1);
        MarkStock(bm);
    }
    return bm;
}

int StockCount() {
    return g_stockCount;
}

const PALETTEENTRY* DefaultPaletteEntries() {
    return kDefaultPalette;
}

COLORREF ResolveColor(COLORREF c, const PaletteObj* pal) {
    // A top byte of 1 means the low word is a palette index. A null palette selects the twenty
    // default colours, so 0x01000003 gives RGB(128, 128, 0). An index beyond the chosen palette
    // gives black, and a short palette does not fall back to the defaults.
    if ((c >> 24) == 0x01) {
        WORD i = WORD(c & 0xFFFF);
        const PALETTEENTRY* e = nullptr;
        if (pal && i < pal->entries.size())
            e = &pal->entries[i];
        else if (!pal && i < 20)
            e = &kDefaultPalette[i];
        return e ? RGB(e->peRed, e->peGreen, e->peBlue) : 0;
    }
    // Clearing the top byte turns a PALETTERGB value into a plain colour: 0x02112233 becomes
    // 0x00112233.
    return c & 0x00FFFFFF;
}

HBITMAP NewBitmap(int cx, int cy, int bitsPixel) {
    // The area is multiplied in 64 bits so that it cannot wrap before being compared with the
    // pixel limit.
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || int64_t(cx) * cy > kMaxPixels) return nullptr;
    auto b = std::make_unique<BitmapObj>();
    b->img = QImage(cx, cy, QImage::Format_RGB32);
    if (b->img.isNull()) return nullptr;
    // New bitmaps start as opaque black, which is also what callers get when they supply no bits.
    b->img.fill(0xFF000000u);
    // The depth is just recorded: it governs row layout in the bit functions and the monochrome
    // test, while the image stays 32-bit.
    b->bitsPixel = bitsPixel;
    return static_cast<HBITMAP>(AddObj(std::move(b), OBJ_BITMAP));
}

} // namespace vlgdi

using namespace vlgdi;

HGDIOBJ GetStockObject(int fnObject) {
    return Stock(fnObject);
}

DWORD GetObjectType(HGDIOBJ h) {
    // Type 0 accepts a handle of any kind, so this also answers for things that are not GdiObj,
    // such as metafiles.
    GdiThing* t = FindHandle(HVal(h), 0);
    return t ? t->type : 0;
}

BOOL DeleteObject(HGDIOBJ h) {
    GdiObj* o = AnyObj(h);
    if (!o) return FALSE;
    // Deleting a stock object reports success and changes nothing.
    if (o->stock) return TRUE;
    // The object stays usable for the DCs still holding it. Success is returned now, and the last
    // Release does the actual removal.
    if (o->selections > 0) {
        o->deletePending = true;
        return TRUE;
    }
    Destroy(o);
    return TRUE;
}

int GetObject(HGDIOBJ h, int cb, LPVOID lpv) {
    GdiObj* o = AnyObj(h);
    if (!o || cb < 0) return 0;
    auto give = [&](const void* src, int size) {
        // A null buffer asks for the size needed. Otherwise the copy is cut to cb bytes, and the
        // number copied is returned.
        if (!lpv) return size;
        int n = vlmin(cb, size);
        memcpy(lpv, src, size_t(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        auto* p = static_cast<PenObj*>(o);
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushObj*>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        // The hatch value is reported for hatched brushes alone; pattern brushes give 0, with no
        // handle or pointer to their pattern.
        lb.lbHatch = b->style == BS_HATCHED ? ULONG_PTR(b->hatch) : 0;
        return give(&lb, sizeof lb);
    }
    case OBJ_FONT:
        return give(&static_cast<FontObj*>(o)->lf, sizeof(LOGFONT));
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapObj*>(o);
        BITMAP bm;
        bm.bmWidth = b->img.width();
        bm.bmHeight = b->img.height();
        bm.bmWidthBytes = WidthBytes(bm.bmWidth, b->bitsPixel);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(b->bitsPixel);
        return give(&bm, sizeof bm);
    }
    case OBJ_PAL: {
        // A palette reports its entry count as one word, not its colours.
        WORD n = WORD(static_cast<PaletteObj*>(o)->entries.size());
        return give(&n, sizeof n);
    }
    default:
        return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ h) {
    // There is no realized state to reset, so the result says just whether the handle names a GDI
    // object.
    return AnyObj(h) != nullptr;
}

// ---- pens ----

HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor) {
    // Styles beyond PS_INSIDEFRAME belong to ExtCreatePen and are refused here.
    if (fnPenStyle < 0 || UINT(fnPenStyle) > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<PenObj>();
    p->style = UINT(fnPenStyle);
    p->width = nWidth;
    p->color = crColor;
    return static_cast<HPEN>(AddObj(std::move(p), OBJ_PEN));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    // The pen width is the x member of the point; y is not read.
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD dwPenStyle, DWORD dwWidth, const LOGBRUSH* lplb, DWORD, const DWORD*) {
    if (!lplb) return nullptr;
    UINT kind = dwPenStyle & PS_STYLE_MASK;
    // PS_USERSTYLE falls outside the accepted styles, which is why the dash count and dash array
    // parameters are unnamed and unused.
    if (kind > PS_INSIDEFRAME && kind != PS_ALTERNATE) return nullptr;
    // Cosmetic pens must be exactly one unit wide; other types take any width.
    if ((dwPenStyle & PS_TYPE_MASK) == PS_COSMETIC && dwWidth != 1) return nullptr;
    auto p = std::make_unique<PenObj>();
    p->style = dwPenStyle;
    p->width = int(dwWidth);
    p->color = lplb->lbStyle == BS_NULL ? 0 : lplb->lbColor;
    // A null brush makes an invisible pen: the line style is replaced by PS_NULL, while the type,
    // end-cap and join bits are kept.
    if (lplb->lbStyle == BS_NULL) p->style = (dwPenStyle & ~PS_STYLE_MASK) | PS_NULL;
    p->ext = true;
    return static_cast<HPEN>(AddObj(std::move(p), OBJ_EXTPEN));
}

// ---- brushes ----

HBRUSH CreateSolidBrush(COLORREF crColor) {
    auto b = std::make_unique<BrushObj>();
    // The style is left at BrushObj's default, BS_SOLID.
    b->color = crColor;
    return static_cast<HBRUSH>(AddObj(std::move(b), OBJ_BRUSH));
}

HBRUSH CreateHatchBrush(int fnStyle, COLORREF clrref) {
    if (fnStyle < HS_HORIZONTAL || fnStyle > HS_DIAGCROSS) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_HATCHED;
    b->hatch = fnStyle;
    b->color = clrref;
    return static_cast<HBRUSH>(AddObj(std::move(b), OBJ_BRUSH));
}

HBRUSH CreatePatternBrush(HBITMAP hbmp) {
    BitmapObj* bm = Bitmap(hbmp);
    if (!bm) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_PATTERN;
    // A deep copy is taken, so later changes to the bitmap, or its deletion, do not reach the
    // brush.
    b->pattern = bm->img.copy();
    // The tile is 32-bit in either case, so this flag is what preserves the fact that the source
    // was monochrome.
    b->patternMono = bm->Mono();
    return static_cast<HBRUSH>(AddObj(std::move(b), OBJ_BRUSH));
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
    if (!lpPackedDIB || iUsage > DIB_PAL_COLORS) return nullptr;
    VLDibLayout lay;
    if (!ParseDibHeader(lpPackedDIB, size_t(1) << 20, &lay, iUsage) || !lay.imageBytes) return nullptr;
    const BYTE* p = static_cast<const BYTE*>(lpPackedDIB);
    QImage img;
    // The colour table and the pixels are located from the one packed pointer, with the bits
    // starting bitsOffset bytes in.
    if (!DecodeDib(lay, p, p + lay.bitsOffset, lay.imageBytes, iUsage, nullptr, &img)) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_DIBPATTERNPT;
    b->pattern = img;
    b->dibUsage = iUsage;
    // Header, colour table and bits are copied as one block, so the brush does not depend on the
    // caller's memory. An 8 x 8 tile at 1 bpp has 40 + 8 bytes before its bits and 32 bytes of
    // bits, 80 in all.
    b->packedDib.assign(p, p + lay.bitsOffset + lay.imageBytes);
    return static_cast<HBRUSH>(AddObj(std::move(b), OBJ_BRUSH));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
        auto b = std::make_unique<BrushObj>();
        b->style = BS_NULL;
        return static_cast<HBRUSH>(AddObj(std::move(b), OBJ_BRUSH));
    }
    case BS_HATCHED:
        // The meaning of lbHatch depends on the style: a hatch number here, a bitmap handle for
        // BS_PATTERN, and a pointer to a packed DIB for BS_DIBPATTERNPT.
        return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch),
                                       UINT(lb->lbColor & 0xFFFF));
    default:
        return nullptr;
    }
}

// ---- fonts ----

namespace {
int g_failFonts = 0;
} // namespace

void VLFailCreateFont(int n) {
    // Makes the next n font creations fail, for tests; zero or a negative value turns this off.
    // CreateFont is affected too, because it ends in CreateFontIndirect.
    g_failFonts = n;
}

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    // This check precedes the failure counter, so a null argument does not use up a forced
    // failure.
    if (!lplf) return nullptr;
    if (g_failFonts > 0) {
        --g_failFonts;
        return nullptr;
    }
    auto f = std::make_unique<FontObj>();
    memcpy(&f->lf, lplf, sizeof(LOGFONT));
    return static_cast<HFONT>(AddObj(std::move(f), OBJ_FONT));
}

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight, DWORD fdwItalic,
                 DWORD fdwUnderline, DWORD fdwStrikeOut, DWORD fdwCharSet, DWORD fdwOutputPrecision,
                 DWORD fdwClipPrecision, DWORD fdwQuality, DWORD fdwPitchAndFamily, LPCSTR lpszFace) {
    // Zero-initialising matters for the face name: strncpy copies at most LF_FACESIZE - 1
    // characters, and the last byte stays as the terminator.
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = fnWeight;
    lf.lfItalic = BYTE(fdwItalic);
    lf.lfUnderline = BYTE(fdwUnderline);
    lf.lfStrikeOut = BYTE(fdwStrikeOut);
    lf.lfCharSet = BYTE(fdwCharSet);
    lf.lfOutPrecision = BYTE(fdwOutputPrecision);
    lf.lfClipPrecision = BYTE(fdwClipPrecision);
    lf.lfQuality = BYTE(fdwQuality);
    lf.lfPitchAndFamily = BYTE(fdwPitchAndFamily);
    if (lpszFace) strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// ---- bitmaps ----

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits) {
    if (nWidth < 0 || nHeight < 0 || cPlanes != 1) return nullptr;
    // A zero width or height yields a 1 x 1 monochrome bitmap rather than a failure, whatever
    // depth was asked for.
    if (nWidth == 0 || nHeight == 0) return NewBitmap(1, 1, 1);
    if (cBitsPerPel != 1 && cBitsPerPel != 16 && cBitsPerPel != 24 && cBitsPerPel != 32) return nullptr;
    HBITMAP h = NewBitmap(nWidth, nHeight, int(cBitsPerPel));
    // Runs after NewBitmap has applied its size limits; a failed creation or null bits skips the
    // copy, and null bits leave the bitmap black.
    if (h && lpvBits) SetBitmapBits(h, DWORD(WidthBytes(nWidth, int(cBitsPerPel)) * nHeight), lpvBits);
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* lpbm) {
    if (!lpbm) return nullptr;
    return CreateBitmap(lpbm->bmWidth, lpbm->bmHeight, lpbm->bmPlanes, lpbm->bmBitsPixel, lpbm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
    DCImpl* dc = DC(hdc);
    if (!dc || nWidth < 0 || nHeight < 0) return nullptr;
    if (nWidth == 0 || nHeight == 0) return NewBitmap(1, 1, 1);
    bool mono = dc->MonoTarget();
    // Colour targets get 24 bits per pixel, whatever exact depth the DC reports.
    return NewBitmap(nWidth, nHeight, mono ? 1 : 24);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int nWidth, int nHeight) {
    return CreateCompatibleBitmap(hdc, nWidth, nHeight);
}

LONG SetBitmapBits(HBITMAP hbmp, DWORD cBytes, const void* lpBits) {
    BitmapObj* bm = Bitmap(hbmp);
    if (!bm || !lpBits) return 0;
    int cx = bm->img.width(), cy = bm->img.height(), bpp = bm->bitsPixel;
    int wb = WidthBytes(cx, bpp);
    const BYTE* p = static_cast<const BYTE*>(lpBits);
    // Whole rows alone are taken. With 10 pixels at 1 bpp a row is 2 bytes, so 5 bytes fill two
    // rows and the function returns 4.
    int rows = int(vlmin<int64_t>(cy, int64_t(cBytes) / wb));
    for (int y = 0; y < rows; ++y) {
        const BYTE* r = p + int64_t(y) * wb;
        QRgb* d = reinterpret_cast<QRgb*>(bm->img.scanLine(y));
        for (int x = 0; x < cx; ++x) {
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20. A set
                // bit is white.
                d[x] = (r[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
                break;
            case 16: {
                WORD v = WORD(r[2 * x] | (r[2 * x + 1] << 8));
                int R = (v >> 10) & 31, G = (v >> 5) & 31, B = v & 31;
                // Scaling by 255 / 31 spreads five bits over the full range, so 31 becomes 255 and
                // 16 becomes 131.
                d[x] = qRgb(R * 255 / 31, G * 255 / 31, B * 255 / 31);
                break;
            }
            case 24:
                d[x] = qRgb(r[3 * x + 2], r[3 * x + 1], r[3 * x]);
                break;
            default:
                // Bytes are stored blue, green, red; the fourth is skipped, and qRgb makes the
                // pixel opaque.
                d[x] = qRgb(r[4 * x + 2], r[4 * x + 1], r[4 * x]);
                break;
            }
        }
    }
    return LONG(rows * wb);
}

LONG GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, LPVOID lpvBits) {
    BitmapObj* bm = Bitmap(hbmp);
    if (!bm || cbBuffer < 0) return 0;
    int cx = bm->img.width(), cy = bm->img.height(), bpp = bm->bitsPixel;
    int wb = WidthBytes(cx, bpp);
    // A null buffer asks for the size of the whole bitmap, and cbBuffer then has no effect beyond
    // the negative check.
    if (!lpvBits) return LONG(wb * cy);
    BYTE* p = static_cast<BYTE*>(lpvBits);
    int rows = int(vlmin<int64_t>(cy, cbBuffer / wb));
    for (int y = 0; y < rows; ++y) {
        BYTE* r = p + int64_t(y) * wb;
        // Clearing first is needed because 1 bpp pixels are ORed in. It also zeroes the row
        // padding and the unused fourth byte of 32 bpp pixels.
        memset(r, 0, size_t(wb));
        const QRgb* s = reinterpret_cast<const QRgb*>(bm->img.constScanLine(y));
        for (int x = 0; x < cx; ++x) {
            QRgb c = s[x];
            switch (bpp) {
            case 1:
                // Pure white gives a 1 and any other colour a 0; there is no nearest-colour test.
                if ((c & 0xFFFFFF) == 0xFFFFFF) r[x >> 3] |= BYTE(0x80 >> (x & 7));
                break;
            case 16: {
                // Dropping the low three bits undoes the scaling in SetBitmapBits exactly: 16 was
                // stored as 131, and 131 >> 3 is 16 again.
                WORD v = WORD(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                r[2 * x] = BYTE(v);
                r[2 * x + 1] = BYTE(v >> 8);
                break;
            }
            case 24:
                r[3 * x] = BYTE(qBlue(c)), r[3 * x + 1] = BYTE(qGreen(c)), r[3 * x + 2] = BYTE(qRed(c));
                break;
            default:
                r[4 * x] = BYTE(qBlue(c)), r[4 * x + 1] = BYTE(qGreen(c)), r[4 * x + 2] = BYTE(qRed(c));
                break;
            }
        }
    }
    return LONG(rows * wb);
}

BOOL SetBitmapDimensionEx(HBITMAP hBitmap, int nWidth, int nHeight, SIZE* lpSize) {
    BitmapObj* bm = Bitmap(hBitmap);
    if (!bm) return FALSE;
    // The old size is handed back before being overwritten. These dimensions are just stored for
    // the caller and do not alter the pixels.
    if (lpSize) *lpSize = bm->dimension;
    bm->dimension = SIZE{nWidth, nHeight};
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP hBitmap, SIZE* lpDimension) {
    BitmapObj* bm = Bitmap(hBitmap);
    if (!bm || !lpDimension) return FALSE;
    *lpDimension = bm->dimension;
    return TRUE;
}

// ---- palettes ----

HPALETTE CreatePalette(const LOGPALETTE* lplgpl) {
    // Entry counts from 1 to 1024 are accepted, the same limits as in ResizePalette.
    if (!lplgpl || lplgpl->palVersion != 0x300 || lplgpl->palNumEntries == 0 || lplgpl->palNumEntries > 1024)
        return nullptr;
    auto p = std::make_unique<PaletteObj>();
    p->entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return static_cast<HPALETTE>(AddObj(std::move(p), OBJ_PAL));
}

HPALETTE CreateHalftonePalette(HDC) {
    // Builds a 6 x 6 x 6 cube of 216 colours in steps of 51, with blue varying fastest. Levels (2,
    // 3, 4) land at 2 * 36 + 3 * 6 + 4 = 94 as the colour (102, 153, 204). The DC is not used.
    auto p = std::make_unique<PaletteObj>();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p->entries.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
    return static_cast<HPALETTE>(AddObj(std::move(p), OBJ_PAL));
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStartIndex, UINT nEntries, PALETTEENTRY* lppe) {
    PaletteObj* p = Palette(hpal);
    if (!p) return 0;
    UINT n = UINT(p->entries.size());
    if (!lppe) return n;
    // This must precede the subtraction below, which is unsigned and would wrap. With 20 entries,
    // a start of 18 and 5 requested, 2 are copied.
    if (iStartIndex >= n) return 0;
    UINT c = vlmin(nEntries, n - iStartIndex);
    memcpy(lppe, &p->entries[iStartIndex], c * sizeof(PALETTEENTRY));
    return c;
}

UINT SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* lppe) {
    PaletteObj* p = Palette(hpal);
    // Stock palettes are shared, so their entries cannot be changed here.
    if (!p || !lppe || p->stock) return 0;
    UINT n = UINT(p->entries.size());
    if (iStart >= n) return 0;
    UINT c = vlmin(cEntries, n - iStart);
    memcpy(&p->entries[iStart], lppe, c * sizeof(PALETTEENTRY));
    return c;
}

BOOL AnimatePalette(HPALETTE hpal, UINT iStartIndex, UINT cEntries, const PALETTEENTRY* ppe) {
    PaletteObj* p = Palette(hpal);
    if (!p || !ppe) return FALSE;
    UINT n = UINT(p->entries.size());
    for (UINT i = 0; i < cEntries && iStartIndex + i < n; ++i)
        if (p->entries[iStartIndex + i].peFlags & PC_RESERVED) p->entries[iStartIndex + i] = ppe[i];
    return TRUE;
}

BOOL ResizePalette(HPALETTE hpal, UINT nEntries) {
    PaletteObj* p = Palette(hpal);
    if (!p || p->stock || nEntries == 0 || nEntries > 1024) return FALSE;
    // Growing appends black entries, and shrinking drops entries from the end.
    p->entries.resize(nEntries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF c) {
    PaletteObj* p = Palette(hpal);
    if (!p || p->entries.empty()) return CLR_INVALID;
    // Palette-index colours must become RGB before distances can be measured.
    c = ResolveColor(c, p);
    UINT best = 0;
    long bestD = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = long(e.peRed) - GetRValue(c), dg = long(e.peGreen) - GetGValue(c),
             db = long(e.peBlue) - GetBValue(c);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie, and -1 marks that nothing has
        // been measured yet. Against the default colours, RGB(200, 0, 0) is 5184 from entry 1 and
        // 3025 from entry 13, so 13 wins.
        if (bestD < 0 || d < bestD) bestD = d, best = i;
    }
    return best;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT iStartIndex, UINT nEntries, PALETTEENTRY* lppe) {
    DCImpl* dc = DC(hdc);
    if (!dc || !(dc->caps.rasterCaps & RC_PALETTE)) return 0;
    // The static colours at both ends of a 256-entry system palette, black between them.
    if (!lppe) return 256;
    UINT n = 0;
    // The index runs over the system palette while n fills the output from 0, so a start of 256 or
    // more returns 0.
    for (UINT i = iStartIndex; i < 256 && n < nEntries; ++i, ++n) {
        if (i < 10)
            lppe[n] = kDefaultPalette[i];
        else if (i >= 246)
            lppe[n] = kDefaultPalette[i - 236];
        else
            lppe[n] = PALETTEENTRY{0, 0, 0, 0};
    }
    return n;
}
