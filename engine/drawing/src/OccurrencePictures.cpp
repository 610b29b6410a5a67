// Occurrence pictures in cells: small pictures beside or above the text, scalable pictures grown to the
// room left, and the greyed picture drawn once behind a cell.

#include "drawing/OccurrencePictures.h"

#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/CalendarRect.h"
#include "drawing/PictureFit.h"
#include "drawing/StockFonts.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"

#include <algorithm>

namespace {

// In page units: the longest side a small picture may have, and the length that at least one side
// of a scaled picture must reach.
constexpr int kSmallSide = 38;
constexpr WORD kSmallFormat = 4, kDraftFormat = 6, kScalableFormat = 2, kGrayFormat = 3;

// Falls back to 4 when there is no application object.
int PictureBorder() {
    const CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_nPictureBorder : 4;
}

// The style's picture, loaded; null when it cannot be had.
CGraphic* LoadedPicture(CEventStyle& style) {
    CGraphic* g = style.GetGraphicPtr();
    return g && style.GetGraphicStyle()->Check(style.GetGraphic()) ? g : nullptr;
}

// The picture's size in page units.
void PictureSize(const CGraphic& g, int& w, int& h) {
    // The result comes back in a shared scratch record, so it is copied out before another fit
    // overwrites it.
    SetPictureFitSize(int(g.Width()), int(g.Height()), g.UnitsPerInchX(), g.UnitsPerInchY());
    w = GetPictureFitScratch().width;
    h = GetPictureFitScratch().height;
}

// Marks both text and picture as overflowing and empties both boxes, so no stale rectangle from an
// earlier try remains.
void Unplaceable(CCellOccurrence& o) {
    o.SetOverflow(TRUE);
    o.SetGraphicOverflow(TRUE);
    o.SetLineCnt(0);
    o.TextRect().SetRectEmpty();
    o.GraphicRect().SetRectEmpty();
}

// Fits (w0, h0) into the box by the mode; TRUE when a side reaches the small size.
BOOL Fit(int w0, int h0, int boxW, int boxH, int mode, int& w, int& h) {
    // All four inputs are set before the call because FitPictureSize takes only the mode and works
    // on this shared record.
    PictureFitScratch& s = GetPictureFitScratch();
    s.width = w0;
    s.height = h0;
    s.boxWidth = boxW;
    s.boxHeight = boxH;
    FitPictureSize(mode);
    w = s.width;
    h = s.height;
    // One long side is enough: 60 by 20 passes, 37 by 37 does not.
    return w >= kSmallSide || h >= kSmallSide;
}

} // namespace

// Gives the least width to keep for text beside a picture. It measures the settings' test string,
// or the occurrence's own text when that has no more characters, and adds a border on both sides:
// 50 units with a border of 4 give 58. The note counts only when there is no text, and zero means
// there is neither.
int MinimumTextWidth(CCalendar& calendar, CDC* dc, CCellOccurrence& o, CEventStyle& textStyle,
                     CEventStyle& noteStyle) {
    const CVelmainApp* app = GetVelmainApp();
    CString test = app ? app->m_Settings.m_strColumnWidthTest : CString();
    const CString* measured = &test;
    if (!o.Text().IsEmpty()) {
        SelectOccurFont(calendar, dc, o, textStyle);
        if (test.GetLength() >= o.Text().GetLength()) measured = &o.Text();
    } else if (!o.Note().IsEmpty()) {
        SelectOccurFont(calendar, dc, o, noteStyle);
        if (test.GetLength() >= o.Note().GetLength()) measured = &o.Note();
    } else {
        return 0;
    }
    const WORD width = dc ? WORD(dc->GetTextExtent(*measured).cx) : WORD(0);
    return int(width) + 2 * PictureBorder();
}

// Sets the picture box and the box left for text, but does not position the text;
// PlaceOccurrencePicture does that afterwards.
void PlaceSmallPicture(CCalendar& calendar, CDC* dc, CCellOccurrence& o, CCalendarCell& cell,
                       CEventStyle& textStyle, CEventStyle& noteStyle) {
    const CGraphic* g = LoadedPicture(textStyle);
    if (!g) return;
    int w = 0, h = 0;
    PictureSize(*g, w, h);
    // The longer side is cut to 38 and the other follows in proportion, so 100 by 50 becomes 38 by
    // 19. Smaller pictures are not enlarged.
    if (w > kSmallSide || h > kSmallSide) {
        if (w >= h) {
            h = w ? h * kSmallSide / w : 0;
            w = kSmallSide;
        } else {
            w = h ? w * kSmallSide / h : 0;
            h = kSmallSide;
        }
    }
    const int pb = PictureBorder();
    const int L = cell.GetLeftLimit(), R = cell.GetRightLimit(), T = cell.GetUpperLimit(),
              B = cell.GetLowerLimit();
    const int tw = MinimumTextWidth(calendar, dc, o, textStyle, noteStyle);
    const int bw = R - L - 2 * pb, bh = B - T - 2 * pb;
    // A small picture is not shrunk any further: if it does not fit inside the borders, the whole
    // occurrence overflows.
    if (w > bw || h > bh) {
        Unplaceable(o);
        return;
    }
    const WORD align = textStyle.GetAlignment();
    CRect& p = o.GraphicRect();
    p.top = T + pb;
    p.bottom = p.top + h;
    if (align == 2)
        p.left = L + pb + (bw - w) / 2;
    else if (align == 3)
        p.left = R - pb - w;
    else
        p.left = L + pb;
    p.right = p.left + w;
    // Text goes beside the picture only if the width left over exceeds its minimum, and below it
    // otherwise. With 92 units inside the borders and a picture 38 wide, 54 are left: a minimum of
    // 50 goes beside, 58 goes below. Centred pictures always have the text below.
    if (align != 2 && bw - w > tw) {
        if (align == 3)
            o.TextRect().SetRect(L + pb, T + pb, p.left - pb, B - pb);
        else
            o.TextRect().SetRect(p.right + pb, T + pb, R - pb, B - pb);
    } else {
        o.TextRect().SetRect(L + pb, p.bottom + pb, R - pb, B - pb);
    }
}

// Places the text alone first, then looks for the room a picture can grow into: beside the text,
// then above it. Centred styles start with above and try beside last. Each try positions the text
// again, and the first one without overflow wins.
void PlaceScalablePicture(CCalendar& calendar, CDC* dc, CCellOccurrence& o, CCalendarCell& cell,
                          CEventStyle& textStyle, CEventStyle& noteStyle) {
    // Kept because PositionText changes the text box, and the overflow case below needs the
    // original edges.
    const CRect given = o.TextRect();
    o.GraphicRect().SetRectEmpty();
    o.PositionText(calendar, dc, textStyle, noteStyle);
    // Text that does not fit even without a picture gets a box of zero height at its old top, and
    // no picture is tried.
    if (o.IsOverflow()) {
        o.SetLineCnt(0);
        o.TextRect() = CRect(given.left, given.top, given.right, given.top);
        return;
    }
    const CGraphic* g = LoadedPicture(textStyle);
    if (!g) return;
    const int pb = PictureBorder();
    const int L = cell.GetLeftLimit(), R = cell.GetRightLimit(), T = cell.GetUpperLimit(),
              B = cell.GetLowerLimit();
    const int tw = MinimumTextWidth(calendar, dc, o, textStyle, noteStyle);
    int w0 = 0, h0 = 0;
    PictureSize(*g, w0, h0);
    const int bw = R - L - 2 * pb;
    const WORD align = textStyle.GetAlignment();
    const int textBottom = o.TextRect().bottom;

    // Beside the text; TRUE when placed.
    auto beside = [&](int boxW, BOOL right) {
        // The two fitting modes are tried in turn. A mode is passed over when the picture comes
        // out too small or the text overflows what is left.
        for (int mode = 0; mode < 2; ++mode) {
            int w = 0, h = 0;
            if (!Fit(w0, h0, boxW, B - T - 2 * pb, mode, w, h)) continue;
            CRect& p = o.GraphicRect();
            p.top = T + pb;
            p.bottom = p.top + h;
            p.left = right ? R - pb - w : L + pb;
            p.right = p.left + w;
            // Without text there is nothing to position again, so the picture stands as placed.
            if (tw == 0) return TRUE;
            o.TextRect() = right ? CRect(L + pb, T + pb, p.left - pb, B - pb)
                                 : CRect(p.right + pb, T + pb, R - pb, B - pb);
            // The picture box is saved and put back, so it does not depend on what PositionText
            // leaves in it.
            const CRect picture = p;
            // The flag may still be set from a failed try and has to be cleared before its new
            // value can be trusted.
            o.SetOverflow(FALSE);
            o.PositionText(calendar, dc, textStyle, noteStyle);
            o.GraphicRect() = picture;
            if (!o.IsOverflow()) return TRUE;
        }
        return FALSE;
    };
    if (align != 2) {
        // The text's minimum width is held back from the picture's box before fitting.
        if (beside(bw - tw, align == 3)) return;
        o.GraphicRect().SetRectEmpty();
        if (tw != 0) {
            // The failed tries left the text in a narrow box. Positioning it again over the full
            // width gives the true text height for the room above.
            o.TextRect().SetRect(L + pb, T + pb, R - pb, B - pb);
            o.SetOverflow(FALSE);
            o.PositionText(calendar, dc, textStyle, noteStyle);
        }
    }
    // Height left for a picture once the text has moved below it: with a lower limit of 200, a
    // border of 4 and text ending at 130, that is 62.
    const int aboveH = B - 2 * pb - (align == 2 ? textBottom : o.TextRect().bottom);
    if (bw >= kSmallSide || aboveH >= kSmallSide) {
        for (int mode = 0; mode < 2; ++mode) {
            int w = 0, h = 0;
            if (!Fit(w0, h0, bw, aboveH, mode, w, h)) continue;
            CRect& p = o.GraphicRect();
            p.top = T + pb;
            p.bottom = p.top + h;
            p.left = align == 2 ? L + pb + (bw - w) / 2 : align == 3 ? R - pb - w : L + pb;
            p.right = p.left + w;
            if (tw == 0) return;
            // Below the picture the text may use the cell's full width and bottom, without the
            // border.
            o.TextRect().SetRect(L, p.bottom, R, B);
            const CRect picture = p;
            o.SetOverflow(FALSE);
            o.PositionText(calendar, dc, textStyle, noteStyle);
            o.GraphicRect() = picture;
            if (!o.IsOverflow()) return;
        }
    }
    // Last resort for centred styles: a picture at the left edge, tried only if a picture of 38
    // units would leave more than the text's minimum width.
    if (align == 2 && bw - kSmallSide > tw && beside(bw, FALSE)) return;
    Unplaceable(o);
}

void PlaceOccurrencePicture(CCalendar& calendar, CDC* dc, CCellOccurrence& o, CCalendarCell& cell,
                            CEventStyle& textStyle, CEventStyle& noteStyle) {
    o.SetGraphicOverflow(FALSE);
    // A picture that cannot be loaded leaves the text alone.
    const WORD format = LoadedPicture(textStyle) ? textStyle.GetGraphicStyle()->GetFormat() : WORD(0);
    if (format == kSmallFormat || format == kDraftFormat ||
        (format == kScalableFormat && o.IsGraphicReduced())) {
        // The small formats come here, and so does a scalable picture already marked as reduced.
        PlaceSmallPicture(calendar, dc, o, cell, textStyle, noteStyle);
        if (!o.IsOverflow()) {
            // The picture box is restored only if the text fitted next to it.
            const CRect picture = o.GraphicRect();
            o.PositionText(calendar, dc, textStyle, noteStyle);
            if (!o.IsOverflow()) o.GraphicRect() = picture;
        }
        return;
    }
    if (format == kScalableFormat) {
        PlaceScalablePicture(calendar, dc, o, cell, textStyle, noteStyle);
        return;
    }
    o.GraphicRect().SetRectEmpty();
    o.PositionText(calendar, dc, textStyle, noteStyle);
    if (format == kGrayFormat) {
        // Only the first such occurrence of a cell can take the mark, and only if its text fitted,
        // since the cell's own flag is set right after.
        if (!o.IsOverflow() && !cell.GetGrayGraphic()) o.SetGrayGraphic(TRUE);
        cell.SetGrayGraphic(TRUE);
    }
}

// Draws at most one picture: that of the first occurrence that is neither deleted nor overflowing
// and has the mark or a style in the grey format.
void DisplayCellBackgroundPicture(CCalendar& calendar, CDC* dc, CCalendarCell& cell) {
    CCellOccurrences& list = calendar.CellOccurrences();
    POSITION pos = cell.GetFirstCellOccur();
    // The count ends the walk, because the list goes on past this cell's occurrences.
    for (short i = 0; pos && i < cell.GetCellOccurCount(); ++i) {
        CCellOccurrence& o = *list.GetNextOccurrence(pos);
        if (o.IsEventDeleted() || o.IsOverflow()) continue;
        CEventStyle style;
        style.OccurrenceStyle(calendar, o.GetEvent());
        const BOOL gray = style.GetGraphicPtr() && style.GetGraphicStyle()->GetFormat() == kGrayFormat;
        if (!o.GetGrayGraphic() && !gray) continue;
        if (gray) o.SetGrayGraphic(TRUE);
        DrawCellBackgroundPicture(calendar, dc, cell, style);
        return;
    }
}

void DrawCellBackgroundPicture(CCalendar&, CDC* dc, CCalendarCell& cell, CEventStyle& style) {
    CGraphic* g = LoadedPicture(style);
    if (!g || !dc) return;
    int w = 0, h = 0;
    PictureSize(*g, w, h);
    const int pb = PictureBorder();
    const CRect& c = cell.CellRect();
    const CRect& tag = cell.TagRect();
    // The picture starts below the cell's tag when the tag has height and overlaps the cell.
    const int top0 = tag.Height() > 0 && DoRectsIntersect(&tag, &c) ? int(tag.bottom) : int(c.top);
    int boxW = c.Width(), boxH = int(c.bottom) - top0;
    // Sides of 10 units or less keep their full length, so the border does not eat up a tiny box.
    if (boxW > 10) boxW -= pb;
    if (boxH > 10) boxH -= pb;
    // Zero sizes must be gone before the divisions below.
    if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return;
    // Scaled up or down to the box, keeping the aspect ratio.
    if (double(w) / h >= double(boxW) / boxH) {
        // The picture is relatively wider than the box, so width decides: 100 by 50 in a box of 60
        // by 60 becomes 60 by 30.
        h = int(double(h) * boxW / w);
        w = boxW;
    } else {
        w = int(double(w) * boxH / h);
        h = boxH;
    }
    CRect r;
    // Centred in the box; half the border is added because a whole one was taken off its size.
    r.top = top0 + (boxH - h) / 2 + pb / 2;
    r.left = c.left + (boxW - w) / 2 + pb / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    r.IntersectRect(&r, &c);
    cell.SetGrayGraphic(TRUE);
    g->Display(dc, &r, *style.GetGraphicStyle(), style.GetTextColor());
}
