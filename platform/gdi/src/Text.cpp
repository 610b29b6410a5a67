// Text output, measuring and font enumeration.

#include "CallLog.h"
#include "DCImpl.h"
#include "MetaRecorder.h"
#include "TextLayout.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include "base/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vlgdi {

// Walks the bytes with a pen in device pixels: pos[i] is the pen before byte i, and width is the
// pen after the last one. Drawing and measuring both come through here, which keeps them in
// agreement. The result points at the DC's current font and does not own it. Callers must have
// checked that n is not negative and that s is set when n is not 0.
TextLine LayOut(DCImpl* dc, const char* s, int n, const INT* lpDx) {
    TextLine line;
    const RealFont& f = dc->CurFont();
    line.font = &f;
    line.pos.resize(size_t(n));
    // The sign is taken off before scaling and put back after, so a negative spacing narrows the
    // text by as many pixels as the same positive one widens it.
    int extra = dc->s.charExtra
                    ? (dc->s.charExtra < 0 ? -dc->DevWidth(-dc->s.charExtra) : dc->DevWidth(dc->s.charExtra))
                    : 0;
    int breakTotal =
        dc->s.breakCount > 0 ? dc->DevWidth(dc->s.breakExtra) * (dc->s.breakExtra < 0 ? -1 : 1) : 0;
    int breaks = dc->s.breakCount, breakIndex = 0;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        BYTE b = BYTE(s[i]);
        line.pos[size_t(i)] = x;
        // A caller's advance replaces the font's own completely. The continue also skips the
        // character extra and the justification, which would otherwise be added on top of it.
        if (lpDx) {
            x += lpDx[i] < 0 ? -dc->DevWidth(-lpDx[i]) : dc->DevWidth(lpDx[i]);
            continue;
        }
        x += f.adv[b] + extra;
        // With breakTotal 7 and 3 breaks the shares are 3, 2, 2; with -7 they are -3, -2, -2. The
        // shares add up to the total only when the line holds exactly breakCount break characters,
        // since the index restarts with each call.
        if (breaks > 0 && b == f.tm.tmBreakChar) {
            // The justification extra is spread over the break characters, the remainder to the first ones.
            int share = breakTotal / breaks +
                        (breakIndex < std::abs(breakTotal % breaks) ? (breakTotal < 0 ? -1 : 1) : 0);
            x += share;
            ++breakIndex;
        }
    }
    line.width = x;
    return line;
}

} // namespace vlgdi

using namespace vlgdi;

namespace {

// Device geometry of a text line: its run, cell and baseline after alignment.
struct Placed {
    TextRun run;
    QPolygon cell; // the text cell on the device
    QRect cellBox; // its bounding box
    int width = 0;
};

// Works out alignment as if the line were level, then turns every point about the reference point
// through the lambda below. Level and turned text therefore share the same alignment code.
Placed Place(DCImpl* dc, int x, int y, const char* s, int n, const INT* dx) {
    Placed p;
    TextLine line = LayOut(dc, s, n, dx);
    const RealFont& f = *line.font;
    p.width = line.width;
    QPoint o = dc->ToDev(x, y);
    double angle = 0;
    FontObj* fo = Font(dc->s.font);
    // lfEscapement counts tenths of a degree, so 900 is 90 degrees, or half of pi in radians.
    if (fo && fo->lf.lfEscapement) angle = fo->lf.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
    double ca = std::cos(angle), sa = std::sin(angle);
    // Offsets along the baseline (u) and down from it (v), in device pixels.
    double u = 0, v = 0;
    // TA_CENTER contains the TA_RIGHT bit, so it serves as the mask for the horizontal field, and
    // the result has to be compared as a whole. TA_BASELINE does the same for TA_BOTTOM below.
    UINT h = dc->s.align & TA_CENTER;
    if (h == TA_RIGHT)
        u = -line.width;
    else if (h == TA_CENTER)
        u = -(line.width / 2);
    // v leads from the reference point to the baseline. For TA_TOP and an ascent of 13 the
    // baseline lies 13 pixels lower; for TA_BASELINE v stays 0.
    UINT vert = dc->s.align & TA_BASELINE;
    if (vert == TA_TOP)
        v = f.tm.tmAscent;
    else if (vert == TA_BOTTOM)
        v = -f.tm.tmDescent;
    // Device y grows downward, so the sine is subtracted from y and a positive angle turns the
    // text counterclockwise. At 90 degrees a point 100 along the baseline lands 100 pixels
    // straight above the origin.
    auto at = [&](double du, double dv) {
        return QPoint(int(std::lround(o.x() + du * ca + dv * sa)),
                      int(std::lround(o.y() - du * sa + dv * ca)));
    };
    p.run.font = &f;
    p.run.origin = at(u, v);
    if (n > 0) p.run.bytes.assign(s, size_t(n));
    p.run.pos = line.pos;
    p.run.angle = angle;
    double top = v - f.tm.tmAscent;
    p.cell << at(u, top) << at(u + line.width, top) << at(u + line.width, top + f.tm.tmHeight)
           << at(u, top + f.tm.tmHeight);
    // The level box is built from width and height because QPolygon's bounding box includes its
    // far corner points: a cell 100 pixels wide would come out as 101.
    if (angle == 0) {
        QPoint a = p.cell[0];
        p.cellBox = QRect(a.x(), a.y(), line.width, f.tm.tmHeight);
    } else {
        p.cellBox = p.cell.boundingRect();
    }
    return p;
}

// QRect::right() is left + width - 1, while a RECT's right edge is exclusive, so the edges are
// computed from the size. A QRect at 10 with width 5 gives right 15.
RECT ToRECT(const QRect& q) {
    return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}

// Underline and strike-out bands of a placed line.
void DrawDecorations(DCImpl* dc, const Placed& p, const Fill& fill, const QRegion* clip) {
    const RealFont& f = *p.run.font;
    if (!f.tm.tmUnderlined && !f.tm.tmStruckOut) return;
    QPainterPath path;
    // Bands are laid out relative to the start of the baseline, with y downward; the transform
    // below carries them to the device.
    auto band = [&](int top, int rows) { path.addRect(0, top, p.width, rows); };
    if (f.tm.tmUnderlined) band(f.ulTop, f.ulRows);
    if (f.tm.tmStruckOut) band(f.soTop, f.soRows);
    // Qt applies the later call to the points first: the bands turn about the baseline start and
    // then move to it. The angle is negated because Qt turns clockwise when y points down.
    QTransform t;
    t.translate(p.run.origin.x(), p.run.origin.y());
    t.rotateRadians(-p.run.angle);
    dc->dev->FillPath(t.map(path), fill, R2_COPYPEN, clip);
}

// Writes the record's parameters in metafile order, y before x. The rectangle goes in only when an
// option uses it, and the options word tells a reader whether to expect it. Values stay logical
// and are cut to 16 bits.
void RecExtTextOut(DCImpl* dc, int x, int y, UINT options, const RECT* rc, const char* s, int n,
                   const INT* dx) {
    std::vector<WORD> w{WORD(y), WORD(x), WORD(n), WORD(options)};
    if (rc && (options & (ETO_OPAQUE | ETO_CLIPPED)))
        w.insert(w.end(), {WORD(rc->left), WORD(rc->top), WORD(rc->right), WORD(rc->bottom)});
    PushBytes(w, reinterpret_cast<const BYTE*>(s), size_t(n));
    if (dx)
        for (int i = 0; i < n; ++i)
            w.push_back(WORD(dx[i]));
    dc->meta->Rec(META_EXTTEXTOUT, w);
}

// The region of a turned text cell. Making a region costs more than the square of the polygon's height, so
// a cell reaching far past the surface is first cut to a margin around it. The cut's own edges lie off the
// surface; an edge it shortens may move by less than a pixel.
QRegion RotatedCell(const QPolygon& cell, const QRect& surface) {
    constexpr int kMargin = 256;
    const QRect bound = surface.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // A cell within the margin keeps its exact edges. One that misses the margin altogether is cut
    // to nothing, so nothing is filled for it.
    if (bound.contains(cell.boundingRect())) return QRegion(cell);
    return QRegion(cell.intersected(QPolygon(bound, true)));
}

} // namespace

// Takes one of three ways: a metafile DC records the call, a logging DC notes it, and any other DC
// paints. The first two return before CanDraw is asked. A null string is accepted only with a
// count of 0.
BOOL ExtTextOut(HDC hdc, int X, int Y, UINT fuOptions, const RECT* lprc, LPCSTR lpString, UINT cbCount,
                const INT* lpDx) {
    DCImpl* dc = DC(hdc);
    if (!dc || (cbCount && !lpString) || cbCount > 0x7FFF) return FALSE;
    int n = int(cbCount);
    bool updateCp = dc->s.align & TA_UPDATECP;
    // Under TA_UPDATECP the caller's X and Y are ignored, and the current position is used for
    // recording, logging and painting alike.
    if (updateCp) X = dc->s.cur.x, Y = dc->s.cur.y;
    std::string text(lpString ? lpString : "", size_t(n));
    if (dc->meta) {
        RecExtTextOut(dc, X, Y, fuOptions, lprc, lpString, n, lpDx);
        // Recording paints nothing, but the text must still be measured, or the next call would
        // start from the old position.
        if (updateCp) dc->s.cur.x += dc->LogWidth(LayOut(dc, lpString, n, lpDx).width);
        return TRUE;
    }
    Placed p = Place(dc, X, Y, lpString, n, lpDx);
    // The position moves before the log and the CanDraw test, so it advances even when nothing is
    // painted.
    if (updateCp) dc->s.cur.x += dc->LogWidth(p.width);
    if (dc->log) {
        std::vector<int> args{X, Y, int(fuOptions)};
        if (lprc) args.insert(args.end(), {lprc->left, lprc->top, lprc->right, lprc->bottom});
        dc->Note("ExtTextOut", args, ToRECT(p.cellBox), text);
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    const QRegion* clip = dc->Clip();
    // Declared out here because clip may point at it until the end of the function.
    QRegion clipped;
    // Filled before the narrowing below and before the test for an empty string, so a call with no
    // text can be used just to paint a rectangle.
    if (lprc && (fuOptions & ETO_OPAQUE)) {
        QRect box = dc->DevBox(lprc->left, lprc->top, lprc->right, lprc->bottom);
        dc->dev->FillRegion(QRegion(box), Fill::Color(dc->Paint(dc->s.bk)), R2_COPYPEN, clip);
    }
    if (lprc && (fuOptions & ETO_CLIPPED)) {
        // Works on a copy, so the DC's own clip stays as it was. Without a DC clip the whole
        // surface is the starting point.
        clipped = clip ? *clip : QRegion(dc->SurfaceRect());
        clipped &= dc->DevBox(lprc->left, lprc->top, lprc->right, lprc->bottom);
        clip = &clipped;
    }
    if (n == 0) return TRUE;
    // The background has to go down before the glyphs, or it would cover them. The decorations
    // come last, in the same ink and under the same clip.
    if (dc->s.bkMode == OPAQUE) {
        QRegion cell = p.run.angle == 0 ? QRegion(p.cellBox) : RotatedCell(p.cell, dc->SurfaceRect());
        dc->dev->FillRegion(cell, Fill::Color(dc->Paint(dc->s.bk)), R2_COPYPEN, clip);
    }
    Fill ink = Fill::Color(dc->Paint(dc->s.text));
    dc->dev->Text(p.run, ink, clip);
    DrawDecorations(dc, p, ink, clip);
    return TRUE;
}

// Recording and logging are handled here so that the call appears under its own name and record
// type. Plain drawing is handed to ExtTextOut.
BOOL TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpString, int cbString) {
    DCImpl* dc = DC(hdc);
    if (!dc || cbString < 0 || cbString > 0x7FFF || (cbString && !lpString)) return FALSE;
    if (dc->meta) {
        // This record puts the count and the string first and the coordinates last, y before x,
        // unlike the ExtTextOut record.
        std::vector<WORD> w{WORD(cbString)};
        PushBytes(w, reinterpret_cast<const BYTE*>(lpString), size_t(cbString));
        w.push_back(WORD(nYStart));
        w.push_back(WORD(nXStart));
        dc->meta->Rec(META_TEXTOUT, w);
        if (dc->s.align & TA_UPDATECP)
            dc->s.cur.x += dc->LogWidth(LayOut(dc, lpString, cbString, nullptr).width);
        return TRUE;
    }
    if (dc->log) {
        Placed p = Place(dc, nXStart, nYStart, lpString, cbString, nullptr);
        dc->Note("TextOut", {nXStart, nYStart}, ToRECT(p.cellBox),
                 std::string(lpString ? lpString : "", size_t(cbString)));
        if (dc->s.align & TA_UPDATECP) dc->s.cur.x += dc->LogWidth(p.width);
        return TRUE;
    }
    // ExtTextOut moves the current position itself, so it must not be moved here as well.
    return ExtTextOut(hdc, nXStart, nYStart, 0, nullptr, lpString, UINT(cbString), nullptr);
}

// Measures with the same layout as drawing, so character extra and justification count. The width
// is converted once for the whole line, not per character, so rounding does not build up. A font's
// escapement has no effect on the result.
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR s, int n, SIZE* size) {
    DCImpl* dc = DC(hdc);
    if (!dc || !size || n < 0 || (n && !s)) return FALSE;
    TextLine line = LayOut(dc, s, n, nullptr);
    size->cx = dc->LogWidth(line.width);
    size->cy = dc->LogHeight(line.font->tm.tmHeight);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR s, int n, SIZE* size) {
    return GetTextExtentPoint32(hdc, s, n, size);
}

// lpnFit, alpDx and size may each be null. alpDx needs room for n values, as it is filled for the
// whole string and not just the part that fits; size covers the whole string too.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR s, int n, int nMaxExtent, LPINT lpnFit, LPINT alpDx, SIZE* size) {
    DCImpl* dc = DC(hdc);
    if (!dc || n < 0 || (n && !s)) return FALSE;
    TextLine line = LayOut(dc, s, n, nullptr);
    int fit = 0;
    for (int i = 0; i < n; ++i) {
        // A character ends where the next one starts, and the last one ends at the line width.
        // With advances 7, 5 and 8 the ends are 7, 12 and 20; at one unit per pixel, a limit of 15
        // gives a fit of 2.
        int end = i + 1 < n ? line.pos[size_t(i) + 1] : line.width;
        int logical = dc->LogWidth(end);
        if (alpDx) alpDx[i] = logical;
        if (logical <= nMaxExtent) fit = i + 1;
    }
    if (lpnFit) *lpnFit = fit;
    if (size) {
        size->cx = dc->LogWidth(line.width);
        size->cy = dc->LogHeight(line.font->tm.tmHeight);
    }
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DCImpl* dc = DC(hdc);
    if (!dc || !tm) return FALSE;
    *tm = dc->CurFont().tm;
    // The realized font holds device pixels, so the lengths are converted to logical units in the
    // caller's copy. The shared font must stay untouched, because layout reads it.
    tm->tmHeight = dc->LogHeight(tm->tmHeight);
    tm->tmAscent = dc->LogHeight(tm->tmAscent);
    tm->tmDescent = dc->LogHeight(tm->tmDescent);
    tm->tmInternalLeading = dc->LogHeight(tm->tmInternalLeading);
    tm->tmExternalLeading = dc->LogHeight(tm->tmExternalLeading);
    tm->tmAveCharWidth = dc->LogWidth(tm->tmAveCharWidth);
    tm->tmMaxCharWidth = dc->LogWidth(tm->tmMaxCharWidth);
    tm->tmOverhang = dc->LogWidth(tm->tmOverhang);
    return TRUE;
}

// The returned length includes the terminator. A null buffer asks for the size needed.
int GetTextFace(HDC hdc, int nCount, LPSTR lpFaceName) {
    DCImpl* dc = DC(hdc);
    if (!dc) return 0;
    const std::string& face = dc->CurFont().face;
    if (!lpFaceName) return int(face.size()) + 1;
    if (nCount <= 0) return 0;
    // One byte is kept back for the terminator: "Arial" with nCount 4 gives "Ari" and returns 4.
    int n = vlmin(int(face.size()), nCount - 1);
    memcpy(lpFaceName, face.data(), size_t(n));
    lpFaceName[n] = 0;
    return n + 1;
}

// buf needs last - first + 1 entries. These are the font's bare advances, without the character
// extra that LayOut adds. Codes above 255 get the width of the default character, since advances
// are looked up by byte.
BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT buf) {
    DCImpl* dc = DC(hdc);
    if (!dc || !buf || first > last) return FALSE;
    const RealFont& f = dc->CurFont();
    for (UINT c = first; c <= last; ++c)
        *buf++ = dc->LogWidth(f.adv[c <= 255 ? c : f.tm.tmDefaultChar]);
    return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT buf) {
    return GetCharWidth32(hdc, first, last, buf);
}

// The whole advance goes into the middle part and both side bearings are 0, so the three parts
// still add up to the width GetCharWidth32 gives.
BOOL GetCharABCWidths(HDC hdc, UINT first, UINT last, ABC* abc) {
    DCImpl* dc = DC(hdc);
    if (!dc || !abc || first > last) return FALSE;
    const RealFont& f = dc->CurFont();
    for (UINT c = first; c <= last; ++c)
        *abc++ = ABC{0, UINT(dc->LogWidth(f.adv[c <= 255 ? c : f.tm.tmDefaultChar])), 0};
    return TRUE;
}

namespace {

// Tab stops: none given, every 8 average widths; one, every that many units; more, those positions.
int NextTab(int x, int nTabs, const INT* tabs, int origin, int aveWidth) {
    if (nTabs <= 0 || !tabs) {
        // An average width of 0 would mean dividing by zero, hence the minimum of 1. With width 7
        // the step is 56: from origin 0, x 60 goes to 112, and so does x 56, because a tab on a
        // stop moves on to the next.
        int step = 8 * vlmax(1, aveWidth);
        return origin + ((x - origin) / step + 1) * step;
    }
    if (nTabs == 1) {
        int step = vlmax(1, std::abs(tabs[0]));
        return origin + ((x - origin) / step + 1) * step;
    }
    // Takes the first listed stop strictly to the right of x, so the stops are expected in rising
    // order. Past the last one x comes back unchanged and the tab adds no space.
    for (int i = 0; i < nTabs; ++i)
        if (origin + std::abs(tabs[i]) > x) return origin + std::abs(tabs[i]);
    return x;
}

// Serves both drawing and measuring, so the two follow the same tab arithmetic. Each piece between
// tabs is measured, drawn if asked, and followed by a jump to the next stop.
LONG Tabbed(HDC hdc, int X, int Y, LPCSTR s, int n, int nTabs, const INT* tabs, int origin, bool draw) {
    DCImpl* dc = DC(hdc);
    if (!dc || n < 0 || (n && !s)) return 0;
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int x = X;
    int start = 0;
    // Runs one step past the last byte so that the end of the string closes the final piece:
    // "ab\tc" is handled as "ab" at i = 2 and "c" at i = 4. s[n] itself is not read.
    for (int i = 0; i <= n; ++i) {
        if (i < n && s[i] != '\t') continue;
        SIZE sz{};
        GetTextExtentPoint32(hdc, s + start, i - start, &sz);
        if (draw && i > start) TextOut(hdc, x, Y, s + start, i - start);
        x += sz.cx;
        // Only a real tab moves to a stop; the end of the string must not widen the result.
        if (i < n) x = NextTab(x, nTabs, tabs, origin, tm.tmAveCharWidth);
        start = i + 1;
    }
    // Width in the low word, height in the high word. The width is relative to X and includes the
    // tab gaps.
    return MAKELONG(DWORD(x - X), DWORD(tm.tmHeight));
}

} // namespace

LONG TabbedTextOut(HDC hdc, int X, int Y, LPCSTR s, int n, int nTabs, const INT* tabs, int origin) {
    return Tabbed(hdc, X, Y, s, n, nTabs, tabs, origin, true);
}

// Measures with both X and the tab origin at 0, so the result matches TabbedTextOut when its X
// equals its origin.
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR s, int n, int nTabs, const INT* tabs) {
    return DWORD(Tabbed(hdc, 0, 0, s, n, nTabs, tabs, 0, false));
}

// ---- enumeration ----

namespace {

// The faces on offer: a test's set, else the layer's TrueType faces in one character set.
std::vector<VLOfferedFont>& TestFonts() {
    static std::vector<VLOfferedFont> fonts;
    return fonts;
}

std::vector<VLOfferedFont> DefaultFonts() {
    std::vector<VLOfferedFont> fonts;
    for (const FaceInfo& face : OfferedFaces()) {
        VLOfferedFont f;
        f.face = face.name;
        f.pitchAndFamily = face.pitchAndFamily;
        fonts.push_back(f);
    }
    return fonts;
}

struct Style {
    const char* name;
    LONG weight;
    BYTE italic;
};
// Regular must stay first: Call treats index 0 as the plain face and adds no style to its full
// name, while index 3 gives "Arial Bold Italic".
const Style kStyles[] = {
    {"Regular", FW_NORMAL, 0}, {"Bold", FW_BOLD, 0}, {"Italic", FW_NORMAL, 1}, {"Bold Italic", FW_BOLD, 1}};

// Builds the descriptions for one face and style, calls proc once and returns its answer, where 0
// means stop. height and leading matter only for raster faces.
int Call(const VLOfferedFont& font, int k, int height, int leading, FONTENUMPROC proc, LPARAM lp) {
    const bool rounded = font.face == "Arial Rounded MT Bold";
    const bool raster = (font.fontType & TRUETYPE_FONTTYPE) == 0;
    ENUMLOGFONTEX elf{};
    LOGFONT& lf = elf.elfLogFont;
    lf.lfHeight = raster ? height : 16;
    lf.lfWeight = rounded ? FW_BOLD : kStyles[k].weight;
    lf.lfItalic = kStyles[k].italic;
    lf.lfCharSet = font.charSet;
    lf.lfOutPrecision = raster ? OUT_DEFAULT_PRECIS : OUT_STROKE_PRECIS;
    lf.lfClipPrecision = raster ? CLIP_DEFAULT_PRECIS : CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = font.pitchAndFamily;
    // The structure starts zeroed and the copy stops one byte short, so a long name is cut but
    // still terminated.
    strncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    snprintf(reinterpret_cast<char*>(elf.elfFullName), LF_FULLFACESIZE, "%s%s%s", lf.lfFaceName, k ? " " : "",
             k ? kStyles[k].name : "");
    strncpy(reinterpret_cast<char*>(elf.elfStyle), rounded ? "Bold" : kStyles[k].name, LF_FACESIZE - 1);
    strncpy(reinterpret_cast<char*>(elf.elfScript), font.script.c_str(), LF_FACESIZE - 1);
    NEWTEXTMETRICEX ntm{};
    // The metrics come from really realizing the font, so the fields of lf above have to be filled
    // in first.
    const RealFont& rf = RealizeFont(lf, lf.lfHeight, 0);
    static_cast<TEXTMETRIC&>(ntm.ntmTm) = rf.tm;
    if (raster) {
        ntm.ntmTm.tmHeight = height;
        ntm.ntmTm.tmInternalLeading = leading;
    }
    ntm.ntmTm.tmCharSet = font.charSet;
    ntm.ntmTm.ntmFlags = (lf.lfWeight >= FW_BOLD ? NTM_BOLD : 0) | (lf.lfItalic ? NTM_ITALIC : 0) |
                         (lf.lfWeight < FW_BOLD && !lf.lfItalic ? NTM_REGULAR : 0);
    // The em height is the cell without its internal leading: 16 with leading 3 gives 13. Scalable
    // faces report 2048 design units.
    ntm.ntmTm.ntmSizeEM = raster ? UINT(height - leading) : 2048;
    ntm.ntmTm.ntmCellHeight = UINT(ntm.ntmTm.tmHeight);
    ntm.ntmTm.ntmAvgWidth = UINT(rf.tm.tmAveCharWidth);
    ntm.ntmFontSig[4] = 1; // Latin 1
    // proc receives pointers to the leading parts of larger local structures. They are valid only
    // during the call, so a callback must copy what it wants to keep.
    return proc(&elf.elfLogFont, &ntm.ntmTm, font.fontType, lp);
}

// Without a family: each face once per character set (bPerCharSet), else once. With one: its styles for a
// scalable face, its heights for a raster face, in every character set asked for.
int Enumerate(HDC hdc, const char* family, BYTE charset, bool bPerCharSet, FONTENUMPROC proc, LPARAM lp) {
    DCImpl* dc = DC(hdc);
    if (!dc || !proc) return 0;
    // A copy, so a callback that changes the test set cannot disturb the loop.
    const std::vector<VLOfferedFont> fonts = TestFonts().empty() ? DefaultFonts() : TestFonts();
    const bool named = family && *family;
    // Stays 1 when no face matches, so an empty result does not look like a callback that stopped
    // the enumeration.
    int result = 1;
    std::vector<std::string> seen;
    for (const VLOfferedFont& font : fonts) {
        if (charset != DEFAULT_CHARSET && charset != font.charSet) continue;
        if (named && VLCompareNoCase(family, font.face.c_str()) != 0) continue;
        const bool raster = (font.fontType & TRUETYPE_FONTTYPE) == 0;
        std::vector<std::pair<int, int>> heights = font.rasterSizes;
        // Gives the code below a first entry to read when a face lists no sizes.
        if (heights.empty()) heights.push_back({16, 0});
        if (!named) {
            // With bPerCharSet, a face offered in character sets 0 and 238 has two different keys
            // and is reported twice; without it, the second is skipped.
            std::string key = font.face + (bPerCharSet ? "|" + std::to_string(font.charSet) : "");
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            result = Call(font, 0, heights[0].first, heights[0].second, proc, lp);
        } else if (raster) {
            for (const auto& [height, leading] : heights)
                if (!(result = Call(font, 0, height, leading, proc, lp))) break;
        } else {
            // This face is bold by itself, so it has a single style, which Call reports with bold
            // weight.
            const int nStyles = font.face == "Arial Rounded MT Bold" ? 1 : 4;
            for (int k = 0; k < nStyles && result; ++k)
                result = Call(font, k, 0, 0, proc, lp);
        }
        // The inner loops leave only themselves; this ends the whole enumeration once the callback
        // has returned 0.
        if (!result) return 0;
    }
    return result;
}

} // namespace

void VLSetOfferedFontsForTest(const std::vector<VLOfferedFont>& fonts) {
    TestFonts() = fonts;
}

namespace vlgdi {
void ResetOfferedFonts() {
    TestFonts().clear();
}
} // namespace vlgdi

int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM lp) {
    return Enumerate(hdc, family, DEFAULT_CHARSET, false, proc, lp);
}

int EnumFontFamiliesEx(HDC hdc, LOGFONT* lf, FONTENUMPROC proc, LPARAM lp, DWORD) {
    if (!lf) return 0;
    // The name in a LOGFONT may fill its array without a terminator, so the copy has one extra
    // zero byte. Only the name and the character set of lf are used; an empty name asks for all
    // faces.
    char face[LF_FACESIZE + 1] = {};
    memcpy(face, lf->lfFaceName, LF_FACESIZE);
    return Enumerate(hdc, face, lf->lfCharSet, true, proc, lp);
}

int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM lp) {
    return Enumerate(hdc, face, DEFAULT_CHARSET, false, proc, lp);
}
