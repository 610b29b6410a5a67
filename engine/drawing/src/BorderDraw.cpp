/*
 * Draws the frame and shading of a border through GDI. DrawBorder settles type and colours, then
 * draws rectangles itself, hands differing sides to DrawCustomBorder, or has DrawBorderInCombobox
 * paint a preview that calls DrawBorder again on a larger bitmap. SelectBorderPen keeps a single
 * pen in a static cache shared by every CBorder. GDI cannot delete an object that is still
 * selected, so old pens and brushes go back before ReleaseBorderPen or DeleteObject runs. Drawing
 * can change the border itself: DrawBorder may rewrite m_BorderType, and the preview may clear
 * m_CornerType.
 */
#include "drawing/CBorder.h"

#include "data/DrawBrushRect.h"
#include "drawing/Shades.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"

#include "gdi/CDC.h"

#include <algorithm>

namespace {

constexpr WORD kNoBorder = 0;
constexpr WORD kCustomBorder = 1;
constexpr WORD kDashBorder = 2;
constexpr WORD kMediumBorder = 4;
constexpr WORD kHeavyBorder = 5;
constexpr WORD kShadowBorder = 6;
constexpr WORD kBlankBorder = 10;
constexpr WORD kNoShade = 0;
constexpr WORD kNothingShade = 14;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct BorderPenCache {
    CPen pen;
    int style = 0;
    int width = 0;
    COLORREF color = 0;
};

BorderPenCache& PenCache() {
    static BorderPenCache cache;
    return cache;
}

// A logical length in device pixels, at least one.
int ToDevice(CDC* pDC, int length) {
    CSize s(length, length);
    pDC->LPtoDP(&s);
    return std::max<int>(1, s.cx < 0 ? -s.cx : s.cx);
}

bool IsDouble(WORD type) {
    return type >= 7 && type <= 9;
}

} // namespace

void CBorder::ReleaseBorderPen() {
    PenCache().pen.DeleteObject();
}

// Selects the cached pen, rebuilding it when style, width or colour differ. For double types, pass
// 1 is the outer line and pass 2 the inner one. The pen stays selected on return, so the caller
// has to select its old pen again when done.
void CBorder::SelectBorderPen(CDC* pDC, WORD lineType, COLORREF color, WORD pass, BOOL printing,
                              CGdiObject* previousPen, BOOL toDevice) {
    int style = PS_SOLID;
    int width = 2;
    switch (lineType) {
    case kDashBorder:
        style = PS_DOT;
        // GDI dots a PS_DOT pen just up to a width of one pixel, and width 0 means one pixel at
        // any scale.
        width = 0;
        break;
    case 3:
        width = 1;
        break;
    case kMediumBorder:
        width = 2;
        break;
    case kHeavyBorder:
        width = 3;
        break;
    case 7:
        width = 1;
        break;
    case 8:
        // Type 8 is thin outside and thick inside, with widths 1 then 2; type 9 swaps the two.
        width = pass == 2 ? 2 : 1;
        break;
    case 9:
        width = pass == 2 ? 1 : 2;
        break;
    default:
        break;
    }
    if (!printing && width == 1) {
        const CVelmainApp* app = GetVelmainApp();
        // Width 0 keeps a screen line one pixel wide at any zoom. The setting turns this off;
        // without an application object the hairline is used.
        if (!app || app->m_Settings.m_bKeepThinPens == 0) width = 0;
    }
    // Lines drawn in device units get a width in device pixels, so that a printed page keeps the
    // proportions of the screen.
    if (printing && toDevice && width > 0) width = ToDevice(pDC, width);

    BorderPenCache& cache = PenCache();
    if (!cache.pen.m_hObject || cache.style != style || cache.width != width || cache.color != color) {
        if (cache.pen.m_hObject) {
            // The cached pen may still be selected from the first pass or the side before, and
            // must leave the context before it is deleted.
            if (previousPen) pDC->SelectObject(previousPen);
            cache.pen.DeleteObject();
        }
        cache.pen.CreatePen(style, width, color);
        cache.style = style;
        cache.width = width;
        cache.color = color;
    }
    pDC->SelectObject(&cache.pen);
}

// Modes 1 and 2 ask for a preview, mode 2 for one that shows a corner. The preview calls back with
// mode 3, which ends the recursion. The caller's rectangle is copied, not changed.
void CBorder::DrawBorder(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD mode) {
    if (cal.noDisplay || !pDC || !rect) return;
    const bool sample = mode == 1 || mode == 2;
    if (DrawnType(m_BorderType) == kCustomBorder) {
        const WORD side = DrawnType(m_LeftBorder);
        const bool equal = side == DrawnType(m_RightBorder) && side == DrawnType(m_TopBorder) &&
                           side == DrawnType(m_BottomBorder);
        if (sample) {
            // A preview shows a custom border as Medium, which also keeps the nested call out of
            // DrawCustomBorder.
            m_BorderType = kMediumBorder;
        } else if (equal && side != kShadowBorder) {
            // Four equal sides go out as one rectangle, which also allows round corners. Four
            // sides of type 3 turn m_BorderType into 3, and it stays so after the call.
            m_BorderType = side;
        } else {
            const int oldMode = pDC->SetBkMode(OPAQUE);
            DrawCustomBorder(pDC, cal, rect, 0);
            pDC->SetBkMode(oldMode);
            return;
        }
    }
    const WORD type = DrawnType(m_BorderType);
    if (type == kNoBorder && m_ShadeType == kNoShade) return;

    const int oldMode = pDC->SetBkMode(OPAQUE);
    const BOOL printing = pDC->IsPrinting();
    const COLORREF shadeColor = cal.ColorOrBW(printing, m_ShadeType == kNoShade ? kWhite : m_ShadeColor);
    const COLORREF borderColor = cal.ColorOrBW(printing, type == kBlankBorder ? shadeColor : m_BorderColor);

    RECT r = *rect;
    if (sample) {
        DrawBorderInCombobox(pDC, cal, borderColor, &r, mode == 2);
        pDC->SetBkMode(oldMode);
        return;
    }

    // Fetches the old pen for the restore below and leaves None and Blank borders without an
    // outline, as they skip SelectBorderPen.
    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    if (type != kNoBorder && type != kBlankBorder)
        SelectBorderPen(pDC, type, borderColor, 1, printing, oldPen, TRUE);
    const COLORREF oldText = pDC->GetTextColor();

    const int w = LineWidth();
    if (type != kShadowBorder) ExpandRectByBorderWidth(&r);
    int c = 0;
    if (m_CornerType == 1) {
        // The corner is a quarter of the shorter side, so 200 by 80 gives 20. Small rounding caps
        // it at three line widths, or 6 for a width of 2.
        c = std::min(r.bottom - r.top, r.right - r.left) / 4;
        if (m_bSmallRound) c = std::min(c, 3 * w);
    }
    // Rectangles go out in device units: on paper the corner is scaled as the lines are.
    const WORD corner = WORD(c > 0 && printing ? ToDevice(pDC, c) : std::max(c, 0));

    CGdiObject* oldBrush = nullptr;
    if (type == kShadowBorder) {
        CBrush solid;
        solid.CreateSolidBrush(borderColor);
        oldBrush = pDC->SelectObject(&solid);
        // With w = 4, square corners and a screen, 10,10,110,60 moves to 14,14,114,64. Here e is 4
        // and k is 2, so the bottom band is 14,60,112,62 and the right band 110,14,112,62. The
        // face then moves back by 5 to 9,9,109,59 and is drawn last, over the bands.
        OffsetRect(&r, w, w);
        const int e = c != 0 ? 2 * std::max(w, c) : w;
        const int k = e > 1 && !printing ? 2 : 1;
        RECT band{r.left, r.bottom - e, r.right - k, r.bottom - k};
        DrawRectangle(cal, pDC, &band, corner);
        band = RECT{r.right - e, r.top, r.right - k, r.bottom - k};
        DrawRectangle(cal, pDC, &band, corner);
        OffsetRect(&r, -(w + 1), -(w + 1));
        // Selecting the shade brush takes the solid one out of the context, so that it can be
        // deleted on the next line.
        pDC->SelectObject(GetShadeBrush(m_ShadeType, shadeColor));
        solid.DeleteObject();
        pDC->SetTextColor(shadeColor);
        DrawRectangle(cal, pDC, &r, corner);
    } else if (IsDouble(type)) {
        // The outer line is drawn hollow and the shade goes into the inner rectangle, so the gap
        // between the lines stays unshaded. For type 8 the inset of 3 turns 10..110 into 13..107.
        oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        DrawRectangle(cal, pDC, &r, corner);
        if (type != 7) SelectBorderPen(pDC, type, borderColor, 2, printing, oldPen, TRUE);
        const int inset = DoubleLineInset(type);
        InflateRect(&r, -inset, -inset);
        if (m_ShadeType != kNoShade) pDC->SelectObject(GetShadeBrush(m_ShadeType, shadeColor));
        pDC->SetTextColor(shadeColor);
        DrawRectangle(cal, pDC, &r, corner);
    } else {
        if (m_ShadeType != kNoShade)
            oldBrush = pDC->SelectObject(GetShadeBrush(m_ShadeType, shadeColor));
        else
            oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        // GDI paints monochrome pattern brushes with the text colour of the context, so the shade
        // colour is set there while drawing.
        pDC->SetTextColor(shadeColor);
        DrawRectangle(cal, pDC, &r, corner);
    }

    if (oldBrush) pDC->SelectObject(oldBrush);
    pDC->SetTextColor(oldText);
    // The cached pen leaves the context but is not deleted, so the next border with the same pen
    // can reuse it.
    if (oldPen) pDC->SelectObject(oldPen);
    pDC->SetBkMode(oldMode);
}

void CBorder::DrawCustomBorder(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD) {
    if (!pDC || !rect) return;
    RECT r = *rect;
    CGdiObject* oldBrush = pDC->SelectStockObject(WHITE_BRUSH);
    const BOOL printing = pDC->IsPrinting();
    const COLORREF color = cal.ColorOrBW(printing, m_BorderColor);
    CBrush solid;
    // DropShadowBorder is true whenever a side is Shadow, so the brush exists for the bands below.
    if (DropShadowBorder()) solid.CreateSolidBrush(color);

    ExpandRectByBorderWidth(&r);
    if (m_ShadeType != kNoShade) FillBorderInterior(pDC, cal, &r, m_ShadeType, m_ShadeColor);

    const WORD left = DrawnType(m_LeftBorder), top = DrawnType(m_TopBorder);
    const WORD right = DrawnType(m_RightBorder), bottom = DrawnType(m_BottomBorder);
    const int w = LineWidth();
    // ExpandRectByBorderWidth moved a Shadow side out, and w brings the edge back so that its band
    // fits outside. With w = 4, a right side at 100 goes to 104 and returns to 100, leaving
    // 100..104 for the band. A Blank side was not moved out, so it ends up w further in.
    auto inward = [](WORD t) { return t == kShadowBorder || t == kBlankBorder; };
    if (inward(left)) r.left += w;
    if (inward(top)) r.top += w;
    if (inward(right)) r.right -= w;
    if (inward(bottom)) r.bottom -= w;

    CGdiObject* oldPen = pDC->SelectStockObject(BLACK_PEN);
    // A band starts w past a plain corner but reaches w beyond a corner shared with another Shadow
    // side. With w = 4 and Shadow edges at right 100 and bottom 50, the right band ends at y 54
    // and the bottom band at x 104, so they meet in the corner.
    const int y1 = top == kShadowBorder ? r.top - w : r.top + w;
    const int y2 = bottom == kShadowBorder ? r.bottom + w : r.bottom - w;
    const int x1 = left == kShadowBorder ? r.left - w : r.left + w;
    const int x2 = right == kShadowBorder ? r.right + w : r.right - w;
    const int inLeft = DoubleLineInset(left), inTop = DoubleLineInset(top);
    const int inRight = DoubleLineInset(right), inBottom = DoubleLineInset(bottom);

    struct Side {
        WORD type;
        RECT band;       // the shadow outside the edge
        POINT from, to;  // the edge line
        // Both ends take the insets of the two sides that meet there, so inner lines join; a
        // single-line neighbour has inset 0.
        POINT innerFrom, innerTo;
    };
    const Side sides[] = {
        {left,
         {r.left - w, y1, r.left, y2},
         {r.left, r.top},
         {r.left, r.bottom},
         {r.left + inLeft, r.top + inTop},
         {r.left + inLeft, r.bottom - inBottom}},
        {top,
         {x1, r.top - w, x2, r.top},
         {r.left, r.top},
         {r.right, r.top},
         {r.left + inLeft, r.top + inTop},
         {r.right - inRight, r.top + inTop}},
        {right,
         {r.right, y1, r.right + w, y2},
         {r.right, r.top},
         {r.right, r.bottom},
         {r.right - inRight, r.top + inTop},
         {r.right - inRight, r.bottom - inBottom}},
        {bottom,
         {x1, r.bottom, x2, r.bottom + w},
         {r.left, r.bottom},
         {r.right, r.bottom},
         {r.left + inLeft, r.bottom - inBottom},
         {r.right - inRight, r.bottom - inBottom}},
    };
    for (const Side& s : sides) {
        if (s.type == kNoBorder || s.type == kBlankBorder) continue;
        SelectBorderPen(pDC, s.type, color, 1, printing, oldPen);
        if (s.type == kShadowBorder) {
            pDC->SelectObject(&solid);
            pDC->Rectangle(&s.band);
        }
        pDC->MoveTo(s.from);
        pDC->LineTo(s.to);
        if (IsDouble(s.type)) {
            if (s.type != 7) SelectBorderPen(pDC, s.type, color, 2, printing, oldPen);
            pDC->MoveTo(s.innerFrom);
            pDC->LineTo(s.innerTo);
        }
    }

    // The restores come before the deletes below, since the cached pen and the solid brush may
    // still be selected.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    ReleaseBorderPen();
    solid.DeleteObject();
}

// Paints the inside without an outline. kNothingShade leaves the background alone, kNoShade paints
// it white, and other shades stay within the inner line of a double side.
void CBorder::FillBorderInterior(CDC* pDC, const CalendarDrawState& cal, RECT* rect, WORD shadeType,
                                 DWORD shadeColor) {
    if (shadeType == kNothingShade || !pDC || !rect) return;
    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    if (shadeType == kNoShade) {
        CGdiObject* oldBrush = pDC->SelectStockObject(WHITE_BRUSH);
        DrawRectangle(cal, pDC, rect, 0);
        pDC->SelectObject(oldBrush);
    } else {
        RECT r = *rect;
        r.left += DoubleLineInset(DrawnType(m_LeftBorder));
        r.top += DoubleLineInset(DrawnType(m_TopBorder));
        r.right -= DoubleLineInset(DrawnType(m_RightBorder));
        r.bottom -= DoubleLineInset(DrawnType(m_BottomBorder));
        const COLORREF color = cal.ColorOrBW(pDC->IsPrinting(), shadeColor);
        CGdiObject* oldBrush = pDC->SelectObject(GetShadeBrush(shadeType, color));
        const COLORREF oldText = pDC->SetTextColor(color);
        DrawRectangle(cal, pDC, &r, 0);
        pDC->SetTextColor(oldText);
        pDC->SelectObject(oldBrush);
    }
    if (oldPen) pDC->SelectObject(oldPen);
}

// Copies a W by H piece out of a frame drawn on a bitmap four times as large. For 40 by 16 the
// bitmap is 160 by 64 and the frame rectangle 5,5,155,59.
void CBorder::DrawBorderInCombobox(CDC* pDC, const CalendarDrawState& cal, DWORD color, RECT* rect,
                                   BOOL corner) {
    if (!pDC || !rect) return;
    const int W = rect->right - rect->left, H = rect->bottom - rect->top;
    if (W <= 0 || H <= 0) return;
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(pDC)) return;
    if (!bitmap.CreateCompatibleBitmap(pDC, 4 * W, 4 * H)) return;
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    RECT all{0, 0, 4 * W, 4 * H};
    CVelmainApp* app = GetVelmainApp();
    CBrush* white = app && app->m_Settings.m_Brushes[0].m_hObject
                        ? &app->m_Settings.m_Brushes[0]
                        : CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawBrushRect(&mem, &all, white);
    CGdiObject* oldBrush = mem.SelectStockObject(NULL_BRUSH);
    RECT s = all;
    InflateRect(&s, -5, -5);
    if (!corner) m_CornerType = 0;
    DrawBorder(&mem, cal, &s, 3);

    const COLORREF oldText = pDC->SetTextColor(color);
    const bool shadow = DrawnType(m_BorderType) == kShadowBorder;
    // Shadow samples come from the lower part of the bitmap, where the bottom band lies. Other
    // types start near the top left corner, or at x = 9 to get past the left side and show the top
    // line.
    POINT src = corner ? (shadow ? POINT{3 * W, 3 * H} : POINT{2, 2}) : (shadow ? POINT{5, 3 * H} : POINT{9, 0});
    pDC->BitBlt(rect->left, rect->top, W, H, &mem, src.x, src.y, SRCCOPY);
    pDC->SetTextColor(oldText);
    ReleaseBorderPen();
    mem.SelectObject(oldBrush);
    // The bitmap is declared after mem and so destroyed before it, which is why it has to leave
    // the context here.
    mem.SelectObject(oldBitmap);
}

// Draws a Heavy frame fitted to the existing border. It works on a copy, so this border keeps its
// type and width, but rect may stay moved inward for the caller. For type 3, 10..110 becomes
// 12..108, and DrawBorder grows its own copy by 3 to 9..111.
void CBorder::BoxDayEffect(CDC* pDC, const CalendarDrawState& cal, RECT* rect) const {
    if (!rect) return;
    CBorder b(*this);
    const WORD side = DrawnType(b.m_LeftBorder);
    if (DrawnType(b.m_BorderType) == kCustomBorder && side != kShadowBorder && side == DrawnType(b.m_RightBorder) &&
        side == DrawnType(b.m_TopBorder) && side == DrawnType(b.m_BottomBorder))
        b.SetBorderType(side);
    // How far the frame sits inside a custom side of each type.
    auto sideInset = [](WORD t) {
        static const int insets[] = {3, 2, 3, 3, 2, 1, 4, 1, 1, 1, 2};
        // DrawnType limits the index to 0..10, which the eleven entries cover.
        return insets[DrawnType(t)];
    };
    switch (DrawnType(b.m_BorderType)) {
    case kHeavyBorder:
        InflateRect(rect, -1, -1);
        break;
    case kShadowBorder:
        b.ShrinkRectByBorderWidth(rect);
        break;
    case 7:
    case 8:
    case 9:
        break;
    case kCustomBorder:
        rect->left += 1;
        rect->top += 1;
        rect->right -= sideInset(b.m_RightBorder);
        rect->bottom -= sideInset(b.m_BottomBorder);
        break;
    default:
        InflateRect(rect, -2, -2);
        break;
    }
    b.SetShadeColor(0);
    b.SetShadeType(kNothingShade);
    b.SetBorderType(kHeavyBorder);
    b.SetWidth(3);
    b.DrawBorder(pDC, cal, rect, 0);
}
