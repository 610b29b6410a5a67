/*
 * Converts between the rectangle of the contents and the one that includes the frame. The methods
 * share three cases: a plain type takes its line width on four sides, Shadow takes 2 at the left
 * and top and the width at the right and bottom, and a custom border takes the room of each side.
 * A change to one case has to be made in the growing, shrinking and size methods together, or
 * frame and contents drift apart.
 */
#include "drawing/CBorder.h"

#include <algorithm>

namespace {

constexpr WORD kNoBorder = 0;
constexpr WORD kCustomBorder = 1;
constexpr WORD kMediumBorder = 4;
constexpr WORD kShadowBorder = 6;
constexpr WORD kBlankBorder = 10;

} // namespace

// Types above 10 count as Medium, which also bounds the value for table lookups and comparisons.
WORD CBorder::DrawnType(WORD type) {
    return type > kBlankBorder ? kMediumBorder : type;
}

// A stored width wins; 0 lets the type decide, so type 5 then gives 3.
int CBorder::LineWidth() const {
    return m_Width != 0 ? m_Width : TypeWidth(m_BorderType);
}

int CBorder::DoubleLineInset(WORD lineType) {
    switch (lineType) {
    case 7:
        return 2;
    case 8:
    case 9:
        return 3;
    default:
        return 0;
    }
}

void CBorder::ExpandRectByBorderWidth(RECT* r) const {
    const WORD type = DrawnType(m_BorderType);
    if (type == kShadowBorder) {
        const int w = LineWidth();
        r->left -= 2;
        r->top -= 2;
        r->right += w;
        r->bottom += w;
    } else if (type == kCustomBorder) {
        // Custom sides ignore m_Width, and a Blank side adds 0 here.
        r->left -= TypeWidth(m_LeftBorder);
        r->top -= TypeWidth(m_TopBorder);
        r->right += TypeWidth(m_RightBorder);
        r->bottom += TypeWidth(m_BottomBorder);
    } else {
        const int w = LineWidth();
        r->left -= w;
        r->top -= w;
        r->right += w;
        r->bottom += w;
    }
}

namespace {

// A Blank custom side keeps the room of a Shadow side when a rectangle is shrunk or grown to its limits.
WORD BlankAsShadow(WORD side) {
    return side == kBlankBorder ? kShadowBorder : side;
}

} // namespace

// Reverses ExpandToBorderLimits. It does not reverse ExpandRectByBorderWidth for a custom border
// with a Blank side, which moves by 0 there and by 4 here.
void CBorder::ShrinkRectByBorderWidth(RECT* r) const {
    const WORD type = DrawnType(m_BorderType);
    if (type == kShadowBorder) {
        const int w = LineWidth();
        r->left += 2;
        r->top += 2;
        r->right -= w;
        r->bottom -= w;
    } else if (type == kCustomBorder) {
        r->left += TypeWidth(BlankAsShadow(m_LeftBorder));
        r->top += TypeWidth(BlankAsShadow(m_TopBorder));
        r->right -= TypeWidth(BlankAsShadow(m_RightBorder));
        r->bottom -= TypeWidth(BlankAsShadow(m_BottomBorder));
    } else {
        const int w = LineWidth();
        r->left += w;
        r->top += w;
        r->right -= w;
        r->bottom -= w;
    }
}

void CBorder::ExpandToBorderLimits(RECT* r) const {
    if (DrawnType(m_BorderType) != kCustomBorder) {
        ExpandRectByBorderWidth(r);
        return;
    }
    r->left -= TypeWidth(BlankAsShadow(m_LeftBorder));
    r->top -= TypeWidth(BlankAsShadow(m_TopBorder));
    r->right += TypeWidth(BlankAsShadow(m_RightBorder));
    r->bottom += TypeWidth(BlankAsShadow(m_BottomBorder));
}

// Matches the height that ExpandRectByBorderWidth adds, so a Blank custom side counts as 0.
int CBorder::BorderVerticalSize() const {
    const WORD type = DrawnType(m_BorderType);
    if (type == kShadowBorder) return LineWidth() + 2;
    if (type == kCustomBorder) return TypeWidth(m_BottomBorder) + TypeWidth(m_TopBorder);
    return 2 * LineWidth();
}

int CBorder::BorderHorzSize() const {
    const WORD type = DrawnType(m_BorderType);
    if (type == kShadowBorder) return LineWidth() + 2;
    if (type == kCustomBorder) return TypeWidth(m_RightBorder) + TypeWidth(m_LeftBorder);
    return 2 * LineWidth();
}

// Returns FALSE, with out equal to in, unless the corners are round and the type is neither None
// nor custom.
BOOL CBorder::AdjustBorderRectForRoundCorners(const RECT* in, RECT* out) const {
    *out = *in;
    const WORD type = DrawnType(m_BorderType);
    if (m_CornerType != 1 || type == kNoBorder || type == kCustomBorder) return FALSE;
    const int d = std::max(LineWidth(), 2);
    // A rectangle too small for the inset collapses onto its middle instead of turning inside out.
    auto inset = [d](LONG& lo, LONG& hi) {
        // With d = 4, 0..100 becomes 4..96, while 0..6 is shorter than 8 and collapses to 3..3.
        if (hi - lo >= 2 * d) {
            lo += d;
            hi -= d;
        } else {
            lo = hi = lo + (hi - lo) / 2;
        }
    };
    inset(out->left, out->right);
    inset(out->top, out->bottom);
    return TRUE;
}
