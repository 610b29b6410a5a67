/*
 * Plain integer records for points, sizes and rectangles, with derived classes that add operators
 * and methods but no fields, so a wrapper can stand wherever its record is expected. CRect passes
 * the set, test, offset, intersect, union and subtract work to the free functions of the same
 * names, and does only simple edge arithmetic itself. Every record starts at zero. Nothing here
 * puts edges in order or checks for overflow, so a caller that may hold swapped edges has to deal
 * with them before relying on widths.
 */
#pragma once
// Win32 geometry records and the class library's wrappers.

#include "base/Types.h"

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
struct POINTS {
    SHORT x = 0;
    SHORT y = 0;
};
// CRect's corner accessors rely on this layout: four adjacent LONGs, the first two and the last
// two each matching a POINT.
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(POINT) == 8);

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPSIZE = SIZE*;

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) { cx = x, cy = y; }
    CSize(SIZE s) : SIZE(s) {}
    // The low word is the width and the high word the height. The SHORT casts restore the sign:
    // 0xFFFE0003 gives cx 3 and cy -2, where plain words would give cy 65534.
    explicit CSize(DWORD packed) { cx = SHORT(LOWORD(packed)), cy = SHORT(HIWORD(packed)); }
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
    void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int ix, int iy) { x = ix, y = iy; }
    CPoint(POINT p) : POINT(p) {}
    CPoint(SIZE s) { x = s.cx, y = s.cy; }
    // Unpacks as CSize does, so negative coordinates survive: 0x0005FFFF gives x -1 and y 5.
    explicit CPoint(DWORD packed) { x = SHORT(LOWORD(packed)), y = SHORT(HIWORD(packed)); }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT p) { x += p.x, y += p.y; }
    void Offset(SIZE s) { x += s.cx, y += s.cy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    void operator+=(SIZE s) { x += s.cx, y += s.cy; }
    void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
    void operator+=(POINT p) { x += p.x, y += p.y; }
    void operator-=(POINT p) { x -= p.x, y -= p.y; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance, hence a CSize; subtracting a size or using the
    // unary minus still gives a CPoint.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    // Copies through the pointer at once, so it must not be null.
    CRect(const RECT* r) : RECT(*r) {}
    // The size is added to the corner: point (10, 20) with size (30, 40) gives right 40 and bottom
    // 60, and Width() gives 30 back.
    CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }
    CRect(POINT tl, POINT br) { left = tl.x, top = tl.y, right = br.x, bottom = br.y; }

    // Negative when right is less than left; the same holds for Height() and, through both, for
    // Size().
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Refers to left and top in place, so writing through the result moves those edges. This needs
    // CPoint to stay the size of POINT: a new field or a virtual method there would break it.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // Division drops the fraction toward zero: edges 0 and 3 give 1, edges -3 and 0 give -1. The
    // sum is formed first and must fit in a LONG.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Lets a CRect be passed without & to calls that take a RECT pointer.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than having no area: 5, 5, 5, 5 has zero width and height but is not null.
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
    BOOL EqualRect(const RECT* r) const { return ::EqualRect(this, r); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) { ::InflateRect(this, s.cx, s.cy); }
    // The argument holds four margins, not a position. Edges 10, 10, 20, 20 with margins 1, 2, 3,
    // 4 become 9, 8, 23, 24.
    void InflateRect(const RECT* r) { left -= r->left, top -= r->top, right += r->right, bottom += r->bottom; }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    // Shrinking is inflation by the negated amounts, so a negative argument grows the rectangle.
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE s) { ::InflateRect(this, -s.cx, -s.cy); }
    void DeflateRect(const RECT* r) { left += r->left, top += r->top, right -= r->right, bottom -= r->bottom; }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
    void NormalizeRect();
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != 0; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    void operator+=(POINT p) { OffsetRect(p.x, p.y); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    // The rectangle is both target and first source here, so the free function has to cope with
    // dst being the same object as a.
    void operator&=(const RECT& r) { ::IntersectRect(this, this, &r); }
    void operator|=(const RECT& r) { ::UnionRect(this, this, &r); }
    CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p.x, p.y); return r; }
    CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The BOOL answer is dropped, so a caller learns whether the two overlap only by testing the
    // returned rectangle.
    CRect operator&(const RECT& o) const { CRect r; ::IntersectRect(&r, this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; ::UnionRect(&r, this, &o); return r; }
};
