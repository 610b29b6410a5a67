#pragma once
// The GDI objects behind the handles.

#include "Handles.h"

#include <QImage>
#include <QRegion>

#include <vector>

namespace vlgdi {

class DCImpl;

struct GdiObj : GdiThing {
    int selections = 0; // DCs and saved DC states holding the object
    bool deletePending = false;
    bool stock = false;
};

struct PenObj : GdiObj {
    UINT style = PS_SOLID; // with the end-cap, join and type bits of ExtCreatePen
    int width = 0;
    COLORREF color = 0;
    bool ext = false;
    UINT Kind() const { return style & PS_STYLE_MASK; }
};

struct BitmapObj : GdiObj {
    QImage img;        // RGB32; a monochrome bitmap holds only black and white
    int bitsPixel = 1; // as created: 1 for monochrome
    SIZE dimension{};
    DCImpl* selectedIn = nullptr;
    bool Mono() const { return bitsPixel == 1; }
};

struct BrushObj : GdiObj {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;              // RGB32 tile for pattern brushes
    bool patternMono = false;    // 0 bits take the text colour, 1 bits the background colour at use
    std::vector<BYTE> packedDib; // the DIB a DIB pattern brush was made from (for GetObject and metafiles)
    UINT dibUsage = DIB_RGB_COLORS;
};

struct FontObj : GdiObj {
    LOGFONT lf{}; // the 60 bytes exactly as given
};

struct PaletteObj : GdiObj {
    std::vector<PALETTEENTRY> entries;
};

struct RegionObj : GdiObj {
    QRegion rgn;
};

template <typename T> T* Obj(const void* h, DWORD type) {
    return static_cast<T*>(FindHandle(HVal(h), type));
}
inline PenObj* Pen(HGDIOBJ h) {
    GdiThing* t = FindHandle(HVal(h), 0);
    if (t && (t->type == OBJ_PEN || t->type == OBJ_EXTPEN)) return static_cast<PenObj*>(t);
    if (t) NoteStale();
    return nullptr;
}
inline BrushObj* Brush(HGDIOBJ h) {
    return Obj<BrushObj>(h, OBJ_BRUSH);
}
inline FontObj* Font(HGDIOBJ h) {
    return Obj<FontObj>(h, OBJ_FONT);
}
inline BitmapObj* Bitmap(HGDIOBJ h) {
    return Obj<BitmapObj>(h, OBJ_BITMAP);
}
inline PaletteObj* Palette(HGDIOBJ h) {
    return Obj<PaletteObj>(h, OBJ_PAL);
}
inline RegionObj* Region(HGDIOBJ h) {
    return Obj<RegionObj>(h, OBJ_REGION);
}
inline GdiObj* AnyObj(HGDIOBJ h) {
    GdiThing* t = FindHandle(HVal(h), 0);
    if (!t) return nullptr;
    switch (t->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
    case OBJ_BRUSH:
    case OBJ_FONT:
    case OBJ_BITMAP:
    case OBJ_PAL:
    case OBJ_REGION:
        return static_cast<GdiObj*>(t);
    default:
        NoteStale();
        return nullptr;
    }
}

// Selection counting: an object whose deletion was asked for goes when its last holder lets it go.
void Hold(HGDIOBJ h);
void Release(HGDIOBJ h);
// Called when an object is about to be destroyed, so that metafile recorders drop its slot.
using ObjectGoneHook = void (*)(GdiObj*);
void SetObjectGoneHook(ObjectGoneHook hook);

HGDIOBJ Stock(int index);
// Marks an object the layer keeps for the whole process: DeleteObject leaves it alone.
void MarkStock(HGDIOBJ h);
HBITMAP StockBitmap(); // the 1 x 1 monochrome bitmap of a new memory DC

// The twenty static colours of the default palette, in Windows order.
const PALETTEENTRY* DefaultPaletteEntries();
int StockCount();

// COLORREF forms: palette indexes resolved through the palette, PALETTERGB stripped.
COLORREF ResolveColor(COLORREF c, const PaletteObj* pal);
inline QRgb ToRgb(COLORREF c) {
    return 0xFF000000u | (QRgb(GetRValue(c)) << 16) | (QRgb(GetGValue(c)) << 8) | QRgb(GetBValue(c));
}
inline COLORREF FromRgb(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
// The nearer of black and white, for monochrome targets.
inline bool IsLight(COLORREF c) {
    return GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 >= 12800;
}

HBITMAP NewBitmap(int cx, int cy, int bitsPixel);

} // namespace vlgdi
