/*
 * Holds the calling thread's last-error value and the Win32 rectangle arithmetic. Right and bottom
 * edges lie outside a rectangle, so one whose right is not beyond its left, or bottom not beyond
 * its top, is empty. Intersection, union and subtraction build on that test and return FALSE for
 * an empty result.
 */
#include "base/Geometry.h"

#include <utility>

namespace {
// One per thread, so a failure elsewhere cannot overwrite the caller's code.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD err) { t_lastError = err; }

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    r->left = left, r->top = top, r->right = right, r->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL PtInRect(const RECT* r, POINT pt) {
    // With edges 0 and 10, the point 9,9 is inside and 10,10 is not.
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
    return TRUE;
}

// Negative amounts shrink, and may leave the edges crossed.
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    // Built in a local, so dst may be a or b. Spans 0 to 10 and 10 to 20 merely touch and give an
    // empty result.
    RECT r{vlmax(a->left, b->left), vlmax(a->top, b->top), vlmin(a->right, b->right), vlmin(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // An empty rectangle adds nothing, wherever its coordinates lie.
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    RECT r{vlmin(a->left, b->left), vlmin(a->top, b->top), vlmax(a->right, b->right), vlmax(a->bottom, b->bottom)};
    *dst = r;
    return TRUE;
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
    // Only a cut that leaves a rectangle removes anything, as on Win32.
    RECT r = *a, i;
    if (!IntersectRect(&i, a, b)) {
        *dst = r;
        return !IsRectEmpty(dst);
    }
    // The cut must span the full height or width and touch an edge. From 0 to 10, removing 0 to 4
    // leaves 4 to 10; removing 3 to 6 changes nothing.
    if (i.top == r.top && i.bottom == r.bottom) {
        if (i.left == r.left) r.left = i.right;
        else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
        if (i.top == r.top) r.top = i.bottom;
        else if (i.bottom == r.bottom) r.bottom = i.top;
    }
    *dst = r;
    return !IsRectEmpty(dst);
}

// Compares coordinates, so two empty rectangles can differ.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}
