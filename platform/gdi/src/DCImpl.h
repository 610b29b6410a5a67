#pragma once
// A device context: all state, the transform, and one of the backends.

#include "Device.h"
#include "Fonts.h"
#include "Objects.h"

#include "gdi/GdiTestHooks.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace vlgdi {

enum class DCKind {
    Screen,      // CreateDC("DISPLAY"): the process's screen image
    Info,        // CreateIC("DISPLAY"): measures only
    Memory,      // CreateCompatibleDC: draws on the selected bitmap
    Surface,     // pixel memory owned by the window layer
    Printer,     // PDF pages
    PrinterInfo, // printer capabilities, measures only
    MetaFile,    // WMF recorder
    Recording,   // call log
};

struct Caps {
    int technology = DT_RASDISPLAY;
    int horzSize = 0, vertSize = 0; // millimetres
    int horzRes = 0, vertRes = 0;
    int bitsPixel = 24, planes = 1;
    int numColors = -1;
    int rasterCaps = 0;
    int logPixelsX = 96, logPixelsY = 96;
    int sizePalette = 0, numReserved = 0, colorRes = 24;
    int physWidth = 0, physHeight = 0, physOffsetX = 0, physOffsetY = 0;
};

struct DCState {
    int mapMode = MM_TEXT;
    POINT wo{}, vo{};
    SIZE we{1, 1}, ve{1, 1};
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, bitmap = nullptr, palette = nullptr;
    COLORREF text = 0;
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int stretch = BLACKONWHITE;
    UINT align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    POINT brushOrg{};
    POINT cur{};
    std::optional<QRegion> clip; // device units
    int charExtra = 0;
    int breakExtra = 0, breakCount = 0;
    DWORD mapperFlags = 0;
    int arcDir = AD_COUNTERCLOCKWISE;
};

class MetaRecorder;
class CallLog;

// Device pen as it applies now.
struct DevPen {
    bool null = true;
    int width = 1;
    UINT kind = PS_SOLID;
    bool styled = false; // dash or dot at a device width of at most 1
    bool inside = false;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    Fill fill;
    Fill gap;
};

class DCImpl : public GdiThing {
public:
    explicit DCImpl(DCKind k);
    ~DCImpl() override;

    DCKind kind;
    DCState s;
    std::vector<DCState> saved;
    Caps caps;
    std::unique_ptr<Device> dev;
    std::unique_ptr<MetaRecorder> meta;
    std::unique_ptr<CallLog> log;
    std::optional<QRegion> vis; // the window layer's limit, device units

    bool Printing() const { return kind == DCKind::Printer || kind == DCKind::PrinterInfo; }
    bool Logical() const { return meta || log; }
    // A raster or paper device that takes drawing now.
    bool CanDraw() const { return dev && dev->Active(); }

    // ---- transform: device = vo + round((l - wo) * ve / we), round(x) = floor(x + 1/2) ----
    int XToDev(int x) const;
    int YToDev(int y) const;
    int XToLog(int x) const;
    int YToLog(int y) const;
    QPoint ToDev(int x, int y) const { return QPoint(XToDev(x), YToDev(y)); }
    // The normalised device rectangle of a logical one.
    QRect DevBox(int l, int t, int r, int b) const;
    RECT DevRectOf(int l, int t, int r, int b) const;
    int DevWidth(int w) const;  // a logical x distance as a device distance (magnitude)
    int DevHeight(int h) const; // a logical y distance as a device distance (magnitude)
    int LogWidth(int w) const;  // a device x distance as a logical one (magnitude)
    int LogHeight(int h) const;
    void FixIsotropic();
    void SetFixedExtents();

    // ---- objects ----
    HGDIOBJ Select(HGDIOBJ h);
    void SetBitmap(BitmapObj* bm);
    void HoldState(const DCState& st);
    void ReleaseState(const DCState& st);

    // ---- clipping ----
    QRect SurfaceRect() const;
    // NULL when nothing limits drawing beyond the surface.
    const QRegion* Clip();
    void ClipChanged() { m_clipDirty = true; }

    // ---- what paints ----
    COLORREF Resolve(COLORREF c) const;
    QRgb Paint(COLORREF c) const; // in the target's colours (black or white on a monochrome bitmap)
    Fill BrushFill(HBRUSH h) const;
    Fill CurBrushFill() const { return BrushFill(static_cast<HBRUSH>(s.brush)); }
    DevPen CurPen() const;
    const RealFont& CurFont() const;
    bool MonoTarget() const;

    // ---- the recording DC's log and the metafile's records ----
    void Note(const char* name, std::initializer_list<int> args, RECT device = {},
              const std::string& text = {});
    void Note(const char* name, const std::vector<int>& args, RECT device = {}, const std::string& text = {});

private:
    QRegion m_clip;
    bool m_clipDirty = true;
    bool m_hasClip = false;
};

DCImpl* DC(HDC h);
inline HDC ToHDC(const DCImpl* dc) {
    return MakeH<HDC>(dc->handle);
}
HDC NewDC(std::unique_ptr<DCImpl> dc);
Caps ScreenCaps();

// Exact rounding of n / d to the nearest integer, halves up (floor(n / d + 1/2)).
int64_t RoundDiv(int64_t n, int64_t d);

} // namespace vlgdi
