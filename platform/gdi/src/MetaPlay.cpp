// Metafile bits, playback and enumeration. Every record is checked against its own size and the
// metafile's; a bad record stops playback with FALSE.

#include "DCImpl.h"
#include "DibCodec.h"
#include "MetaRecorder.h"

#include "gdi/Gdi.h"
#include "gdi/PlaceableMetaFile.h"

#include <cstring>
#include <vector>

namespace vlgdi {

// Turns metafile bytes into GDI calls on a DC, and moves those bytes in and out of handles, with
// or without the placeable header. Bytes enter through SetMetaFileBitsEx, where CheckBits accepts
// or refuses them before a handle is made. PlayMetaFile and EnumMetaFile both go to Walk, which
// steps from record to record and hands each one to Player or to the caller's callback. Player
// reads a record through Params and keeps created objects in a table owned by Walk, addressed by
// slot number. A callback can pass its record and that table on to PlayMetaFileRecord, which draws
// through the same Player.
HMETAFILE NewMetaFile(std::vector<BYTE> bits);

namespace {

// Built byte by byte, so the result is little-endian on every host and p needs no alignment.
WORD W16(const BYTE* p) {
    return WORD(p[0] | (p[1] << 8));
}
DWORD W32(const BYTE* p) {
    return DWORD(W16(p)) | (DWORD(W16(p + 2)) << 16);
}

// Checks a metafile's header and the chain of record sizes; the metafile's length in bytes, or 0.
size_t CheckBits(const BYTE* data, size_t n) {
    // Sizes in the format count 16-bit words, while n counts bytes: the header is 9 words, or 18
    // bytes.
    if (!data || n < 18) return 0;
    WORD type = W16(data), headerSize = W16(data + 2), version = W16(data + 4);
    DWORD size = W32(data + 6);
    if ((type != 1 && type != 2) || headerSize != 9 || (version != 0x100 && version != 0x300)) return 0;
    // The smallest metafile is the header plus one 3-word record, 12 words or 24 bytes. Bytes
    // beyond the declared size are allowed, and the returned length leaves them out.
    if (size < 9 + 3 || size_t(size) * 2 > n) return 0;
    size_t pos = 9;
    while (pos < size) {
        if (pos + 3 > size) return 0;
        DWORD rs = W32(data + pos * 2);
        // A record's size includes its own 3 words of size and function. A smaller value would
        // stall the walk at 0 or make the parameter count in Walk wrap below zero, so Walk depends
        // on this test.
        if (rs < 3 || rs > size - pos) return 0;
        if (W16(data + pos * 2 + 4) == META_EOF) return size_t(size) * 2;
        pos += rs;
    }
    // A chain without META_EOF is accepted if its last record ends exactly at the declared size.
    return pos == size ? size_t(size) * 2 : 0;
}

// Null when the handle is unknown or names another kind of object, so the cast is only made on a
// real metafile. Such a nonzero handle also raises the stale count, through FindHandle.
MetaFileObj* Meta(HMETAFILE h) {
    return static_cast<MetaFileObj*>(FindHandle(HVal(h), OBJ_METAFILE));
}

// One record's parameters, read with bounds checks.
class Params {
public:
    Params(const BYTE* p, size_t words) : m_p(p), m_n(words) {}
    size_t Count() const { return m_n; }
    // Reading past the end gives 0 and sets a flag that stays set, so a case may read several
    // parameters in a row and leave the failure to the Bad() test at the end of Play.
    WORD W(size_t i) {
        if (i >= m_n) {
            m_bad = true;
            return 0;
        }
        return W16(m_p + 2 * i);
    }
    // Sign-extends the word, as coordinates may be negative: 0xFFFF reads as -1, where W gives
    // 65535.
    int S(size_t i) { return SHORT(W(i)); }
    DWORD D(size_t i) { return DWORD(W(i)) | (DWORD(W(i + 1)) << 16); }
    const BYTE* Bytes(size_t i, size_t n) {
        // i counts words and n counts bytes. Testing i first keeps the subtraction from wrapping.
        if (i > m_n || n > (m_n - i) * 2) {
            m_bad = true;
            return nullptr;
        }
        return m_p + 2 * i;
    }
    size_t BytesFrom(size_t i) const { return i <= m_n ? (m_n - i) * 2 : 0; }
    bool Bad() const { return m_bad; }

private:
    const BYTE* m_p;
    size_t m_n;
    bool m_bad = false;
};

// Carries out single records on one DC. It borrows the table from its creator and never frees it,
// but objects it creates go into that table and have to be deleted by whoever owns it.
class Player {
public:
    // base: how many saved states the DC held when the play began; the metafile may restore none of them.
    Player(HDC hdc, HGDIOBJ* table, UINT n, int base = -1)
        : m_hdc(hdc), m_table(table), m_n(n), m_base(base) {}
    bool Play(WORD fn, Params& p);

private:
    // Takes ownership of h and puts it in the lowest free slot. Later records name objects by that
    // number alone, so the rule must not change: after creating 0, 1 and 2 and deleting 1, the
    // next object has to become 1. With no free slot the object is deleted and the record fails.
    bool Add(HGDIOBJ h) {
        if (!h) return false;
        for (UINT i = 0; i < m_n; ++i)
            if (!m_table[i]) {
                m_table[i] = h;
                return true;
            }
        DeleteObject(h);
        return false;
    }
    HGDIOBJ Slot(size_t i) { return i < m_n ? m_table[i] : nullptr; }
    // Finds the header and pixels of a packed DIB that fills the record from word `at` to its end.
    // Both results point into the record, so they last no longer than its bytes.
    bool Dib(Params& p, size_t at, const BITMAPINFO** bmi, const BYTE** bits, UINT usage = DIB_RGB_COLORS) {
        size_t n = p.BytesFrom(at);
        const BYTE* d = p.Bytes(at, n);
        VLDibLayout L;
        if (!d || !VLParsePackedDib(d, DWORD(n), &L)) return false;
        // With DIB_PAL_COLORS the colour table holds 2-byte palette indexes instead of 4-byte
        // colours, which moves the start of the pixels, so the layout is worked out again for that
        // usage.
        if (usage == DIB_PAL_COLORS && !ParseDibHeader(d, n, &L, usage)) return false;
        *bmi = reinterpret_cast<const BITMAPINFO*>(d);
        *bits = d + L.bitsOffset;
        return true;
    }

    HDC m_hdc;
    HGDIOBJ* m_table;
    UINT m_n;
    int m_base;
};

// Parameters lie in the reverse of the order of the GDI call's arguments, so y comes before x and
// the last argument is at word 0. That is why the indexes below count down.
bool Player::Play(WORD fn, Params& p) {
    HDC h = m_hdc;
    bool ok = true;
    // A record without enough parameters is bad whatever its function.
    auto need = [&](size_t n) { return p.Count() >= n; };
    switch (fn) {
    case META_SETBKCOLOR:
        ok = need(2) && SetBkColor(h, p.D(0)) != CLR_INVALID;
        break;
    case META_SETTEXTCOLOR:
        ok = need(2) && SetTextColor(h, p.D(0)) != CLR_INVALID;
        break;
    case META_SETBKMODE:
        ok = need(1) && SetBkMode(h, p.W(0));
        break;
    case META_SETMAPMODE:
        ok = need(1) && SetMapMode(h, p.W(0));
        break;
    case META_SETROP2:
        ok = need(1) && SetROP2(h, p.W(0));
        break;
    case META_SETPOLYFILLMODE:
        ok = need(1) && SetPolyFillMode(h, p.W(0));
        break;
    case META_SETSTRETCHBLTMODE:
        ok = need(1) && SetStretchBltMode(h, p.W(0));
        break;
    case META_SETTEXTCHAREXTRA:
        // Only the record's length decides here: the call returns the previous spacing, for which
        // 0 is an ordinary value and no sign of failure.
        ok = need(1);
        SetTextCharacterExtra(h, p.S(0));
        break;
    case META_SETTEXTALIGN:
        ok = need(1) && SetTextAlign(h, p.W(0)) != GDI_ERROR;
        break;
    case META_SETTEXTJUSTIFICATION:
        ok = need(2) && SetTextJustification(h, p.S(1), p.S(0));
        break;
    case META_SETMAPPERFLAGS:
        ok = need(2);
        SetMapperFlags(h, p.D(0));
        break;
    case META_SETRELABS:
        break;
    case META_SETWINDOWORG:
        ok = need(2) && SetWindowOrgEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_SETWINDOWEXT:
        ok = need(2) && SetWindowExtEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_SETVIEWPORTORG:
        ok = need(2) && SetViewportOrgEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_SETVIEWPORTEXT:
        ok = need(2) && SetViewportExtEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_OFFSETWINDOWORG:
        ok = need(2) && OffsetWindowOrgEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_OFFSETVIEWPORTORG:
        ok = need(2) && OffsetViewportOrgEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_SCALEWINDOWEXT:
        ok = need(4) && ScaleWindowExtEx(h, p.S(3), p.S(2), p.S(1), p.S(0), nullptr);
        break;
    case META_SCALEVIEWPORTEXT:
        ok = need(4) && ScaleViewportExtEx(h, p.S(3), p.S(2), p.S(1), p.S(0), nullptr);
        break;
    case META_LINETO:
        ok = need(2) && LineTo(h, p.S(1), p.S(0));
        break;
    case META_MOVETO:
        ok = need(2) && MoveToEx(h, p.S(1), p.S(0), nullptr);
        break;
    case META_EXCLUDECLIPRECT:
        // These calls return a region type, and an empty clip region is a valid one. Only ERROR
        // counts as failure, so clipping everything away doesn't stop playback.
        ok = need(4) && ExcludeClipRect(h, p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
        break;
    case META_INTERSECTCLIPRECT:
        ok = need(4) && IntersectClipRect(h, p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
        break;
    case META_OFFSETCLIPRGN:
        ok = need(2) && OffsetClipRgn(h, p.S(1), p.S(0)) != ERROR;
        break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        if (!need(8)) return false;
        // The three functions share one signature, so one call with the reversed parameters serves
        // them all.
        auto f = fn == META_ARC ? &Arc : fn == META_PIE ? &Pie : &Chord;
        ok = f(h, p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        break;
    }
    case META_ELLIPSE:
        ok = need(4) && Ellipse(h, p.S(3), p.S(2), p.S(1), p.S(0));
        break;
    case META_RECTANGLE:
        ok = need(4) && Rectangle(h, p.S(3), p.S(2), p.S(1), p.S(0));
        break;
    case META_ROUNDRECT:
        ok = need(6) && RoundRect(h, p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
        break;
    case META_PATBLT:
        ok = need(6) && PatBlt(h, p.S(5), p.S(4), p.S(3), p.S(2), p.D(0));
        break;
    case META_SAVEDC:
        ok = SaveDC(h) != 0;
        break;
    case META_RESTOREDC: {
        if (!need(1)) {
            ok = false;
            break;
        }
        // A level the metafile did not save belongs to whoever plays it: restoring it fails, as for a level
        // nobody saved.
        const int depth = DC(h) ? int(DC(h)->saved.size()) : 0;
        // A negative parameter counts back from the newest saved state, a positive one is the
        // level itself. With 3 states saved, -1 gives 3 + 1 - 1 = level 3. If 2 of them were there
        // when the play began, level 3 may be restored, but -2 gives level 2 and is refused.
        const int level = p.S(0) < 0 ? depth + 1 + p.S(0) : p.S(0);
        ok = (m_base < 0 || level > m_base) && RestoreDC(h, p.S(0));
        break;
    }
    case META_SETPIXEL:
        // The result of the call is ignored, here and for the fills below: GDI also reports
        // failure for a point outside the clip region, and that must not end the playback.
        ok = need(4);
        SetPixel(h, p.S(3), p.S(2), p.D(0));
        break;
    case META_FLOODFILL:
        ok = need(4);
        FloodFill(h, p.S(3), p.S(2), p.D(0));
        break;
    case META_EXTFLOODFILL:
        ok = need(5);
        ExtFloodFill(h, p.S(4), p.S(3), p.D(1), p.W(0));
        break;
    case META_TEXTOUT: {
        if (!need(1)) return false;
        int n = p.S(0);
        // The string is padded to whole words, with y and x after it. For n = 5 it takes 3 words,
        // 1 to 3, so y is word 4, x is word 5 and the record needs 6 words.
        size_t words = (size_t(n) + 1) / 2;
        const BYTE* s = n < 0 ? nullptr : p.Bytes(1, size_t(n));
        if (!s || !need(1 + words + 2)) return false;
        ok = TextOut(h, p.S(2 + words), p.S(1 + words), reinterpret_cast<const char*>(s), n);
        break;
    }
    case META_EXTTEXTOUT: {
        if (!need(4)) return false;
        int y = p.S(0), x = p.S(1), n = p.S(2);
        UINT opts = p.W(3);
        if (n < 0) return false;
        size_t at = 4;
        RECT rc{};
        // The rectangle is present in the record only when one of these options is set; otherwise
        // the string starts right at word 4.
        bool hasRect = opts & (ETO_OPAQUE | ETO_CLIPPED);
        if (hasRect) {
            if (!need(8)) return false;
            rc = RECT{p.S(4), p.S(5), p.S(6), p.S(7)};
            at = 8;
        }
        size_t words = (size_t(n) + 1) / 2;
        const BYTE* s = p.Bytes(at, size_t(n));
        if (!s) return false;
        std::vector<INT> dx;
        // The advance widths are optional. With a rectangle and n = 3 the string takes words 8 and
        // 9 and the widths words 10 to 12, so 13 words are needed; a shorter record is drawn with
        // the font's own widths.
        if (p.Count() >= at + words + size_t(n)) {
            for (int i = 0; i < n; ++i)
                dx.push_back(p.S(at + words + size_t(i)));
        }
        ok = ExtTextOut(h, x, y, opts, hasRect ? &rc : nullptr, reinterpret_cast<const char*>(s), UINT(n),
                        dx.empty() ? nullptr : dx.data());
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        if (!need(1)) return false;
        int n = p.S(0);
        // Checked before the points are allocated, so their number is bounded by the record's real
        // length. Three points need 1 + 2 * 3 = 7 words.
        if (n < 0 || !need(1 + 2 * size_t(n))) return false;
        std::vector<POINT> pts{size_t(n), POINT{}};
        for (int i = 0; i < n; ++i)
            pts[size_t(i)] = POINT{p.S(1 + 2 * size_t(i)), p.S(2 + 2 * size_t(i))};
        ok = fn == META_POLYGON ? Polygon(h, pts.data(), n) : Polyline(h, pts.data(), n);
        break;
    }
    case META_POLYPOLYGON: {
        if (!need(1)) return false;
        int polys = p.S(0);
        if (polys <= 0 || !need(1 + size_t(polys))) return false;
        std::vector<INT> counts;
        size_t total = 0;
        for (int i = 0; i < polys; ++i) {
            int c = p.S(1 + size_t(i));
            if (c < 0) return false;
            counts.push_back(c);
            total += size_t(c);
        }
        // All the counts come first, then the points of all polygons in one run. Two polygons of 3
        // and 4 points need 1 + 2 + 14 = 17 words, and the first point is at word 3.
        if (!need(1 + size_t(polys) + 2 * total)) return false;
        std::vector<POINT> pts(total);
        for (size_t i = 0; i < total; ++i)
            pts[i] = POINT{p.S(1 + size_t(polys) + 2 * i), p.S(2 + size_t(polys) + 2 * i)};
        ok = PolyPolygon(h, pts.data(), counts.data(), polys);
        break;
    }
    case META_SELECTOBJECT:
    case META_SELECTPALETTE: {
        if (!need(1)) return false;
        HGDIOBJ o = Slot(p.W(0));
        if (!o) return false;
        if (fn == META_SELECTPALETTE)
            ok = SelectPalette(h, static_cast<HPALETTE>(o), FALSE) != nullptr;
        else if (GetObjectType(o) == OBJ_REGION)
            ok = SelectClipRgn(h, static_cast<HRGN>(o)) != ERROR;
        else
            ok = SelectObject(h, o) != nullptr;
        break;
    }
    case META_SELECTCLIPREGION: {
        if (!need(1)) return false;
        WORD slot = p.W(0);
        // Slot 0xFFFF stands for no region and takes the clip region off the DC.
        if (slot == 0xFFFF)
            ok = SelectClipRgn(h, nullptr) != ERROR;
        else if (HGDIOBJ o = Slot(slot); o && GetObjectType(o) == OBJ_REGION)
            ok = SelectClipRgn(h, static_cast<HRGN>(o)) != ERROR;
        else
            return false;
        break;
    }
    case META_DELETEOBJECT: {
        if (!need(1)) return false;
        WORD slot = p.W(0);
        if (slot >= m_n || !m_table[slot]) return false;
        DeleteObject(m_table[slot]);
        // Emptying the slot lets Add use it again and keeps Walk's final sweep from deleting the
        // object a second time.
        m_table[slot] = nullptr;
        break;
    }
    case META_REALIZEPALETTE:
        // The result isn't tested, since a count of 0 changed entries is an ordinary outcome.
        RealizePalette(h);
        break;
    case META_CREATEPENINDIRECT: {
        if (!need(5)) return false;
        LOGPEN lp;
        lp.lopnStyle = p.W(0);
        lp.lopnWidth.x = p.S(1);
        // Word 2 is the y part of the pen width, which GDI doesn't use, so the colour starts at
        // word 3.
        lp.lopnColor = p.D(3);
        ok = Add(CreatePenIndirect(&lp));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        if (!need(4)) return false;
        LOGBRUSH lb;
        lb.lbStyle = p.W(0);
        lb.lbColor = p.D(1);
        lb.lbHatch = p.W(3);
        // Pattern styles would need a handle or pointer in lbHatch, which a 16-bit word can't
        // carry; they have their own record, META_DIBCREATEPATTERNBRUSH.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) return false;
        ok = Add(CreateBrushIndirect(&lb));
        break;
    }
    case META_CREATEFONTINDIRECT: {
        if (!need(9)) return false;
        LOGFONT lf{};
        lf.lfHeight = p.S(0), lf.lfWidth = p.S(1), lf.lfEscapement = p.S(2), lf.lfOrientation = p.S(3);
        lf.lfWeight = p.S(4);
        size_t avail = p.BytesFrom(5);
        // Five numbers are followed by 8 single-byte fields and then the face name. A 12-word
        // record leaves 14 bytes here, 6 of them for the name; a 9-word record leaves the zeroed
        // name empty.
        const BYTE* b = p.Bytes(5, 8);
        if (!b) return false;
        lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6], lf.lfPitchAndFamily = b[7];
        memcpy(lf.lfFaceName, b + 8, vlmin<size_t>(avail - 8, LF_FACESIZE));
        ok = Add(CreateFontIndirect(&lf));
        break;
    }
    case META_CREATEPALETTE: {
        if (!need(2)) return false;
        WORD n = p.W(1);
        const BYTE* e = p.Bytes(2, size_t(n) * 4);
        if (!e || n == 0) return false;
        std::vector<BYTE> buf(4 + size_t(n) * 4);
        // Builds the LOGPALETTE header afresh with version 0x300 and the entry count in
        // little-endian order; the record's own first word isn't used.
        buf[0] = 0, buf[1] = 3, buf[2] = BYTE(n), buf[3] = BYTE(n >> 8);
        memcpy(buf.data() + 4, e, size_t(n) * 4);
        ok = Add(CreatePalette(reinterpret_cast<const LOGPALETTE*>(buf.data())));
        break;
    }
    case META_CREATEREGION: {
        if (!need(11)) return false;
        int scans = p.W(5);
        size_t at = 11;
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < scans; ++i) {
            // A scan is a count, top, bottom, that many x values in left and right pairs, and the
            // count again, so count + 4 words. With a count of 2 the scan at word 11 is followed
            // by the next at word 17. Past the record's end the count reads as 0 and the length
            // test below fails.
            int count = p.W(at);
            int top = p.S(at + 1), bottom = p.S(at + 2);
            if (count % 2 || !need(at + 3 + size_t(count) + 1)) {
                DeleteObject(rgn);
                return false;
            }
            for (int k = 0; k < count; k += 2) {
                HRGN r = CreateRectRgn(p.S(at + 3 + size_t(k)), top, p.S(at + 4 + size_t(k)), bottom);
                // Each pair becomes a rectangle that is merged into rgn. The function owns rgn
                // until Add takes it, so the early return above has to delete it.
                CombineRgn(rgn, rgn, r, RGN_OR);
                DeleteObject(r);
            }
            at += 3 + size_t(count) + 1;
        }
        ok = Add(rgn);
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        if (!need(2)) return false;
        WORD style = p.W(0), usage = p.W(1);
        const BITMAPINFO* bmi;
        const BYTE* bits;
        if (!Dib(p, 2, &bmi, &bits, usage)) return false;
        if (style == BS_PATTERN) {
            size_t n = p.BytesFrom(2);
            HBITMAP bm = VLCreateBitmapFromPackedDib(nullptr, p.Bytes(2, n), DWORD(n));
            if (!bm) return false;
            ok = Add(CreatePatternBrush(bm));
            // The brush doesn't depend on the bitmap once it is made, so the bitmap is freed here
            // whether or not Add succeeded.
            DeleteObject(bm);
        } else {
            ok = Add(CreateDIBPatternBrushPt(bmi, usage));
        }
        break;
    }
    case META_INVERTREGION:
    case META_PAINTREGION: {
        if (!need(1)) return false;
        HGDIOBJ r = Slot(p.W(0));
        if (!r) return false;
        ok = fn == META_INVERTREGION ? InvertRgn(h, static_cast<HRGN>(r)) : PaintRgn(h, static_cast<HRGN>(r));
        break;
    }
    case META_FILLREGION: {
        if (!need(2)) return false;
        HGDIOBJ r = Slot(p.W(0)), b = Slot(p.W(1));
        if (!r || !b) return false;
        ok = FillRgn(h, static_cast<HRGN>(r), static_cast<HBRUSH>(b));
        break;
    }
    case META_FRAMEREGION: {
        if (!need(4)) return false;
        HGDIOBJ r = Slot(p.W(0)), b = Slot(p.W(1));
        if (!r || !b) return false;
        ok = FrameRgn(h, static_cast<HRGN>(r), static_cast<HBRUSH>(b), p.S(3), p.S(2));
        break;
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT: {
        bool stretch = fn == META_DIBSTRETCHBLT;
        size_t plain = stretch ? 11 : 9; // a record without a bitmap has this many parameter words
        // The form without a bitmap has one extra unused word between the source position and the
        // destination size, so its destination indexes are one higher than in the form with a
        // bitmap. It paints with the brush alone.
        if (p.Count() == plain) {
            ok = stretch ? PatBlt(h, p.S(10), p.S(9), p.S(8), p.S(7), p.D(0))
                         : PatBlt(h, p.S(8), p.S(7), p.S(6), p.S(5), p.D(0));
            break;
        }
        if (!need(stretch ? 10 : 8)) return false;
        DWORD rop = p.D(0);
        const BITMAPINFO* bmi;
        const BYTE* bits;
        if (!Dib(p, stretch ? 10 : 8, &bmi, &bits)) return false;
        if (stretch)
            ok = StretchDIBits(h, p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), bits, bmi,
                               DIB_RGB_COLORS, rop) != 0;
        else
            ok = StretchDIBits(h, p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(5), p.S(4), bits, bmi,
                               DIB_RGB_COLORS, rop) != 0;
        break;
    }
    case META_STRETCHDIB: {
        if (!need(11)) return false;
        DWORD rop = p.D(0);
        UINT usage = p.W(2);
        const BITMAPINFO* bmi;
        const BYTE* bits;
        if (!Dib(p, 11, &bmi, &bits, usage)) return false;
        ok = StretchDIBits(h, p.S(10), p.S(9), p.S(8), p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), bits, bmi,
                           usage, rop) != 0;
        break;
    }
    case META_SETDIBTODEV: {
        if (!need(9)) return false;
        UINT usage = p.W(0), lines = p.W(1), start = p.W(2);
        int yDib = p.S(3), xDib = p.S(4), hgt = p.S(5), wid = p.S(6), yd = p.S(7), xd = p.S(8);
        size_t n = p.BytesFrom(9);
        const BYTE* d = p.Bytes(9, n);
        VLDibLayout L;
        if (!d || !ParseDibHeader(d, n, &L, usage) || wid < 0 || hgt < 0) return false;
        // The record may hold only some of the image's rows, so the pixels are checked for the
        // rows it claims, capped at the image height, and not for the whole picture as Dib does.
        if (size_t(L.bitsOffset) + size_t(L.stride) * vlmin<UINT>(lines, UINT(L.height)) > n) return false;
        ok = SetDIBitsToDevice(h, xd, yd, DWORD(wid), DWORD(hgt), xDib, yDib, start, lines, d + L.bitsOffset,
                               reinterpret_cast<const BITMAPINFO*>(d), usage) != 0;
        break;
    }
    default:
        break; // records the layer does not draw are passed over, as Windows does
    }
    // Params may have run out in the middle of a case whose call still succeeded with zeros, so
    // the sticky flag has the last word.
    return ok && !p.Bad();
}

// Plays the metafile's records; each record goes to visit first when one is given.
BOOL Walk(HDC hdc, const std::vector<BYTE>& bits, MFENUMPROC visit, LPARAM lp) {
    if (!DC(hdc)) return FALSE;
    size_t len = CheckBits(bits.data(), bits.size());
    if (!len) return FALSE;
    const BYTE* d = bits.data();
    UINT nObj = W16(d + 10);
    // One slot more than declared, so that data() is a valid pointer even for a metafile without
    // objects. Player and the callback are still told nObj.
    std::vector<HGDIOBJ> table(size_t(nObj) + 1, nullptr);
    HGDIOBJ pen = GetCurrentObject(hdc, OBJ_PEN), brush = GetCurrentObject(hdc, OBJ_BRUSH),
            font = GetCurrentObject(hdc, OBJ_FONT), pal = GetCurrentObject(hdc, OBJ_PAL);
    // Marks which saved states belong to the caller: Player refuses to restore them, and the
    // cleanup below stops at this depth.
    const size_t base = DC(hdc)->saved.size();
    Player player(hdc, table.data(), nObj, int(base));
    BOOL result = TRUE;
    size_t pos = 18;
    std::vector<DWORD> aligned;
    while (pos + 6 <= len) {
        DWORD words = W32(d + pos);
        WORD fn = W16(d + pos + 4);
        if (fn == META_EOF) break;
        if (visit) {
            // The callback gets a copy, since records start on 2-byte boundaries while METARECORD
            // begins with a DWORD. Whatever it writes there leaves the stored bits alone. A 3-word
            // record is 6 bytes and gets (6 + 3) / 4 + 1 = 3 DWORDs.
            aligned.assign((size_t(words) * 2 + 3) / 4 + 1, 0);
            memcpy(aligned.data(), d + pos, size_t(words) * 2);
            if (!visit(hdc, reinterpret_cast<HANDLETABLE*>(table.data()),
                       reinterpret_cast<METARECORD*>(aligned.data()), int(nObj), lp)) {
                // A callback that returns 0 ends the walk with FALSE, but the cleanup below still
                // runs.
                result = FALSE;
                break;
            }
        } else {
            Params p(d + pos + 6, words - 3);
            if (!player.Play(fn, p)) {
                result = FALSE;
                break;
            }
        }
        pos += size_t(words) * 2;
    }
    // States the metafile saved and left behind go, so that no later restore brings back its objects.
    if (DCImpl* dc = DC(hdc))
        while (dc->saved.size() > base) {
            dc->ReleaseState(dc->saved.back());
            dc->saved.pop_back();
        }
    // The DC gets its own objects back; those the metafile made go.
    if (DC(hdc)) {
        SelectObject(hdc, pen);
        SelectObject(hdc, brush);
        SelectObject(hdc, font);
        SelectPalette(hdc, static_cast<HPALETTE>(pal), FALSE);
    }
    // This comes last, when the DC no longer has these pens, brushes, fonts and palettes selected.
    // It also covers objects that a callback created through PlayMetaFileRecord, since they are in
    // the same table.
    for (HGDIOBJ o : table)
        if (o) DeleteObject(o);
    return result;
}

} // namespace
} // namespace vlgdi

using namespace vlgdi;

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
    MetaFileObj* m = Meta(hmf);
    return m ? Walk(hdc, m->bits, nullptr, 0) : FALSE;
}

// Nothing is drawn unless proc does it, usually by calling PlayMetaFileRecord with the table it is
// given.
BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC proc, LPARAM lp) {
    MetaFileObj* m = Meta(hmf);
    if (!m || !proc) return FALSE;
    return Walk(hdc, m->bits, proc, lp);
}

BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, METARECORD* rec, UINT nHandles) {
    // rdSize counts words, including the 3 of the record header. The upper limit keeps the byte
    // size within 32 bits: 0x7FFFFFFF words are 0xFFFFFFFE bytes. The caller must make sure that
    // rec really is that long.
    if (!DC(hdc) || !table || !rec || rec->rdSize < 3 || rec->rdSize > 0x7FFFFFFF) return FALSE;
    // No base is given, so a restore record may go back to any saved level. nHandles must be the
    // number of slots in the table, and objects created here stay there for the caller to delete.
    Player player(hdc, table->objectHandle, nHandles);
    Params p(reinterpret_cast<const BYTE*>(rec) + 6, rec->rdSize - 3);
    return player.Play(rec->rdFunction, p);
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, LPVOID lpvData) {
    MetaFileObj* m = Meta(hmf);
    if (!m) return 0;
    // Without a buffer the call asks for the size needed. A buffer that is too small gets nothing,
    // not a part.
    if (!lpvData) return UINT(m->bits.size());
    if (nSize < m->bits.size()) return 0;
    memcpy(lpvData, m->bits.data(), m->bits.size());
    return UINT(m->bits.size());
}

HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData) {
    size_t len = CheckBits(lpData, nSize);
    if (!len) return nullptr;
    // Only the length CheckBits approved is copied, so trailing bytes are dropped.
    std::vector<BYTE> bits(lpData, lpData + len);
    bits[0] = 1; // a memory metafile now
    return NewMetaFile(std::move(bits));
}

BOOL DeleteMetaFile(HMETAFILE hmf) {
    // Checks the kind first, because one table holds every GDI handle and a pen's number passed
    // here would otherwise destroy the pen.
    if (!Meta(hmf)) return FALSE;
    RemoveHandle(HVal(hmf));
    return TRUE;
}

HMETAFILE CopyMetaFile(HMETAFILE hmf, LPCSTR lpszFile) {
    MetaFileObj* m = Meta(hmf);
    // Copies in memory only; asking for a file gives null.
    if (!m || lpszFile) return nullptr;
    return NewMetaFile(m->bits);
}

UINT VLGetPlaceableMetaFileBits(HMETAFILE hmf, const RECT* bbox, WORD inch, UINT cb, BYTE* buf) {
    MetaFileObj* m = Meta(hmf);
    if (!m || !bbox) return 0;
    UINT need = UINT(VL_PLACEABLE_HEADER_SIZE + m->bits.size());
    if (!buf) return need;
    if (cb < need) return 0;
    // The header is written as 11 words: the key in two halves, an unused handle, the bounding
    // box, the units per inch, two reserved words and the checksum. Coordinates are stored in 16
    // bits.
    WORD h[11];
    h[0] = WORD(VL_PLACEABLE_KEY & 0xFFFF), h[1] = WORD(VL_PLACEABLE_KEY >> 16), h[2] = 0;
    h[3] = WORD(bbox->left), h[4] = WORD(bbox->top), h[5] = WORD(bbox->right), h[6] = WORD(bbox->bottom);
    h[7] = inch, h[8] = 0, h[9] = 0;
    WORD sum = 0;
    // The checksum is the exclusive or of the ten words before it; VLSetPlaceableMetaFileBits
    // computes the same over the bytes and compares.
    for (int i = 0; i < 10; ++i)
        sum ^= h[i];
    h[10] = sum;
    for (int i = 0; i < 11; ++i)
        buf[2 * i] = BYTE(h[i]), buf[2 * i + 1] = BYTE(h[i] >> 8);
    memcpy(buf + VL_PLACEABLE_HEADER_SIZE, m->bits.data(), m->bits.size());
    return need;
}

HMETAFILE VLSetPlaceableMetaFileBits(UINT cb, const BYTE* data, RECT* bbox, WORD* inch) {
    if (!data || cb < UINT(VL_PLACEABLE_HEADER_SIZE)) return nullptr;
    if (W32(data) != VL_PLACEABLE_KEY) return nullptr;
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= W16(data + 2 * i);
    if (sum != W16(data + 20)) return nullptr;
    // The rest goes through the ordinary checks. bbox and inch are written only after they pass,
    // so a failed call leaves the caller's values as they were.
    HMETAFILE h = SetMetaFileBitsEx(cb - VL_PLACEABLE_HEADER_SIZE, data + VL_PLACEABLE_HEADER_SIZE);
    if (!h) return nullptr;
    if (bbox)
        *bbox =
            RECT{SHORT(W16(data + 6)), SHORT(W16(data + 8)), SHORT(W16(data + 10)), SHORT(W16(data + 12))};
    if (inch) *inch = W16(data + 14);
    return h;
}
