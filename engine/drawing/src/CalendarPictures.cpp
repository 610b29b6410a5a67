/*
 * Sizes, places and draws the pictures of a calendar page, two in the header and one large, and
 * counts which stored pictures are in use. The key date picks the slot in a picture set, the size
 * in hundredths of an inch goes through a shared fit scratch, and the result lands in rectangles
 * kept by the calendar, which the display functions read later. So ComputePageScale has to run
 * before the header pictures are placed, and DetermineHeaderGraphicRects before
 * DisplayHeaderGraphics. For the large picture, DisplayLargeGraphic does description, fit, frame
 * and drawing in one pass.
 */
#include "drawing/CalendarPictures.h"

#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/PictureFit.h"

#include "data/CEmbeddedObjList.h"
#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/CGraphicSet.h"
#include "data/CGraphicStyle.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

#include <algorithm>

namespace {

// Percent scales shared by the calendars: ComputePageScale sets them for one calendar, and
// PlaceHeaderPicture uses whatever was set last.
int g_verticalPageScale = 100;
int g_horizontalPageScale = 100;

const CEngineSettings* PictureSettings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}
int DescMargin() {
    const CEngineSettings* s = PictureSettings();
    return s ? s->m_nBigPictureDescMargin : 4;
}
int FrameMargin() {
    const CEngineSettings* s = PictureSettings();
    return s ? s->m_nBigPictureBorderMargin : 4;
}

CGraphicSet& PictureSet(CCalendar& c, int set) {
    return c.GetLayout()->graphicSets[set >= 0 && set <= 2 ? set : 0];
}

// The picture's size in hundredths of an inch into the fit scratch; FALSE for a picture with a zero side
// or a zero resolution, which would divide by zero in the aspect ratio and the unit conversion.
BOOL PictureSizeInUnits(CGraphic* g) {
    // An empty rectangle is filled in with the picture's full size, and this stays in the graphic.
    if (g->GraphicRect()->IsRectEmpty()) g->GraphicRect()->SetRect(0, 0, g->Width(), g->Height());
    int px = g->GraphicRect()->Width(), py = g->GraphicRect()->Height();
    int rx = g->UnitsPerInchX(), ry = g->UnitsPerInchY();
    if (px <= 0 || py <= 0 || rx <= 0 || ry <= 0) return FALSE;
    SetPictureFitSize(px, py, rx, ry);
    PictureFitScratch& s = GetPictureFitScratch();
    return s.width > 0 && s.height > 0;
}

// Long side over short side, so at least 1; callers divide by it to get the shorter side and
// multiply to get the longer.
double Aspect(int w, int h) {
    return w > h ? double(w) / h : double(h) / w;
}

// Scaled to the box either way, keeping the aspect ratio; no limit on the box.
void FitUnlimited(int& w, int& h, int bw, int bh) {
    // Fills the longer side first and corrects if the other overshoots: 400 by 200 in a box of 300
    // by 100 gives a = 2, then 300 by 150, then 100 high and 200 wide.
    double a = Aspect(w, h);
    if (h < w) {
        w = bw;
        h = int(w / a);
        if (h > bh) {
            h = bh;
            w = int(h * a);
        }
    } else {
        h = bh;
        w = int(h / a);
        if (w > bw) {
            w = bw;
            h = int(w * a);
        }
    }
}

void CentreIn(CRect& g, int w, int h) {
    int left = g.left + (g.Width() - w) / 2, top = g.top + (g.Height() - h) / 2;
    g.SetRect(left, top, left + w, top + h);
}

} // namespace

int GetLayoutPictureIndexForDate(CCalendar& calendar, VLLayout* layout, WORD set) {
    // The slot follows the key date: the month for types 2 and 8, the week of the year for 4, 5
    // and 9, the day of the month for 6 and 10. Slot 0 serves the other types and sets without
    // multiple pictures.
    if (!layout || set > 2 || !layout->graphicSets[set].IsMultiple()) return 0;
    VLDate& k = calendar.GetKeyDate();
    switch (calendar.GetLayoutType()) {
    case 2:
    case 8:
        return k.GetMonth();
    case 4:
    case 5:
    case 9:
        return k.WeekOfYear();
    case 6:
    case 10:
        return k.GetDay();
    default:
        return 0;
    }
}

POSITION GetLayoutPictureForCalendarDate(CCalendar& calendar, VLLayout* layout, int set, int* slot) {
    // A negative set becomes a large WORD and yields index 0, so *slot is filled in even when the
    // function then returns null.
    int s = GetLayoutPictureIndexForDate(calendar, layout, WORD(set));
    if (slot) *slot = s;
    if (!layout || set < 0 || set > 2) return nullptr;
    return layout->graphicSets[set].GetGraphicRef(WORD(s));
}

int ComputePageScale(CCalendar& calendar) {
    g_verticalPageScale = g_horizontalPageScale = 100;
    VLLayout* l = calendar.GetLayout();
    if (!l) return 100;
    // The scales are percentages of a page 1100 high and 850 wide. A visible large picture with
    // option 0 and no facing pages halves the height first: 1100 becomes 550, a vertical scale of
    // 50.
    double h = l->paperStock.paperHeight;
    const CGraphicSet& big = l->graphicSets[VLLayout::kLargePictures];
    if (big.GetOpt() == 0 && !big.IsNoDisplay() && !calendar.IsAnOverflowCalendar() && !l->facingPages)
        h = int(h) / 2;
    g_verticalPageScale = int(h / 1100.0 * 100.0);
    g_horizontalPageScale = int(l->paperStock.paperWidth / 850.0 * 100.0);
    return g_horizontalPageScale;
}

int GetVerticalPageScale() {
    return g_verticalPageScale;
}

BOOL PlaceHeaderPicture(CCalendar& calendar, CDC*, CRect& r, int which) {
    VLLayout* l = calendar.GetLayout();
    int set = which ? VLLayout::kTopRightPictures : VLLayout::kTopLeftPictures;
    int slot = 0;
    POSITION ref = GetLayoutPictureForCalendarDate(calendar, l, set, &slot);
    CRect& out = calendar.TopPictureGraphicRect(which);
    out.SetRectEmpty();
    CGraphic* g = ref ? PictureSet(calendar, set).Graphic(WORD(slot)) : nullptr;
    if (!g) return FALSE;
    PictureFitScratch& s = GetPictureFitScratch();
    // Both sides are limited by the vertical scale, so at 100 percent the box is at most 100 by
    // 100 hundredths of an inch.
    s.boxWidth = std::min(r.Width(), g_verticalPageScale);
    s.boxHeight = std::min(r.Height(), g_verticalPageScale);
    CGraphicStyle* style = PictureSet(calendar, set).GraphicStyle(WORD(slot));
    if (!style || !style->Check(ref)) return FALSE;
    if (!PictureSizeInUnits(g)) return FALSE;
    FitPictureSize(0);
    if (s.width <= 0 || s.height <= 0) return FALSE;
    if (which)
        out.SetRect(r.right - s.width, r.top, r.right, r.top + s.height);
    else
        out.SetRect(r.left, r.top, r.left + s.width, r.top + s.height);
    return TRUE;
}

WORD DetermineHeaderGraphicRects(CCalendar& calendar, CDC* dc, CRect& r) {
    VLLayout* l = calendar.GetLayout();
    if (!l) return 0;
    l->graphicSets[VLLayout::kTopLeftPictures].SetNoDisplay(FALSE);
    l->graphicSets[VLLayout::kTopRightPictures].SetNoDisplay(FALSE);
    BOOL hasLeft = PlaceHeaderPicture(calendar, dc, r, 0);
    BOOL hasRight = PlaceHeaderPicture(calendar, dc, r, 1);
    WORD kind = WORD(hasLeft && hasRight ? 3 : hasLeft ? 1 : hasRight ? 2 : 0);
    if (!kind) return 0;

    // A side without a picture keeps the room the other one takes, so the texts stay centred.
    CRect leftRoom = hasLeft ? calendar.TopPictureGraphicRect(0) : CRect();
    CRect rightRoom = hasRight ? calendar.TopPictureGraphicRect(1) : CRect();
    if (!hasLeft) leftRoom.SetRect(r.left, r.top, r.left + rightRoom.Width(), r.top + rightRoom.Height());
    if (!hasRight) rightRoom.SetRect(r.right - leftRoom.Width(), r.top, r.right, r.top + leftRoom.Height());

    WORD pl = WORD(leftRoom.Width());
    int type = calendar.GetLayoutType();
    if (l->showSmallCalendars && (type == 4 || type == 5 || type == 6)) leftRoom.OffsetRect(pl / 20, 0);
    // A gap of a twentieth of the picture's width is left beside it. With r from 0 to 800 and a
    // single left picture 100 wide, not offset for small calendars, the text gets 105 to 695.
    r.left = leftRoom.right + pl / 20;
    WORD pr = WORD(rightRoom.Width());
    // With no room left between the two, the right rectangle is emptied and r.right stays.
    if (r.left < rightRoom.left && leftRoom.right < rightRoom.left) {
        r.right = rightRoom.left - pr / 20;
    } else {
        rightRoom.SetRectEmpty();
    }
    if (hasLeft) calendar.TopPictureGraphicRect(0) = leftRoom;
    if (hasRight) calendar.TopPictureGraphicRect(1) = rightRoom;
    r.bottom = std::max(leftRoom.bottom, rightRoom.IsRectEmpty() ? leftRoom.bottom : rightRoom.bottom);
    return kind;
}

void DisplayHeaderGraphics(CCalendar& calendar, CDC* dc) {
    VLLayout* l = calendar.GetLayout();
    if (calendar.IsNoDisplay() || !l) return;
    for (int which = 0; which < 2; ++which) {
        int set = which ? VLLayout::kTopRightPictures : VLLayout::kTopLeftPictures;
        int slot = 0;
        POSITION ref = GetLayoutPictureForCalendarDate(calendar, l, set, &slot);
        CGraphic* g = ref ? PictureSet(calendar, set).Graphic(WORD(slot)) : nullptr;
        CGraphicStyle* style = PictureSet(calendar, set).GraphicStyle(WORD(slot));
        CRect& target = calendar.TopPictureGraphicRect(which);
        if (g && calendar.IsPrintPicture(dc) && style && style->GetFormat() != 0 && !target.IsRectEmpty() &&
            calendar.IsVisible(dc, target))
            g->Display(dc, &target, *style, style->GetColorOverride());
    }
    // Passing 0 for facing leaves out a picture set to option 2, which belongs on a page of its
    // own.
    DisplayLargeGraphic(calendar, dc, GetLayoutPictureIndexForDate(calendar, l, VLLayout::kLargePictures), 0);
}

BOOL LayoutLargePictureDescription(CCalendar& calendar, CDC* dc, int slot) {
    CRect& a = calendar.LargePictureAreaRect();
    CRect& g = calendar.LargePictureGraphicRect();
    CRect& d = calendar.LargePictureTextRect();
    CCalendarObj& obj = calendar.StockObj(CCalendar::LargePicture);
    // The picture starts with the whole area and keeps it if there is no description; g and d are
    // references into the calendar, so the changes last.
    g = a;
    d.SetRectEmpty();
    CString* text = calendar.LargePictureDescText(WORD(slot));
    WORD loc = calendar.GetLargePictureDescLoc();
    if (loc == 2 || !text || text->IsEmpty()) return FALSE;

    calendar.SetCurrentCell(nullptr);
    calendar.SetCurrentEvent(nullptr);
    calendar.SetCurrentOccur(nullptr);
    calendar.SetEventHeader(CEventListPointer());
    CTextStyle& style = calendar.LargePictureTextStyle();
    obj.ConstructText(calendar, *text, nullptr, 0, 0, style.IsAllCaps(), FALSE);
    if (obj.Text().IsEmpty()) return FALSE;
    d = a;
    obj.PositionText(calendar, dc, style);
    if (d.IsRectEmpty()) return FALSE;

    int h = d.Height();
    d.SetRect(g.left, a.bottom - h, g.right, a.bottom);
    g.bottom = d.top - DescMargin();
    // For an area from 0 to 500, h = 40 and a margin of 4, location 0 places the text at 416 to
    // 456 and ends the picture at 416.
    if (loc == 0) {
        d.SetRect(d.left, g.bottom - h, d.right, g.bottom);
        g.bottom = d.top;
    } else if (loc == 1) {
        g.top = d.bottom;
    } else if (loc == 3) {
        // The description stands alone, centred in the area.
        g.SetRectEmpty();
        int top = a.top + (a.Height() - h) / 2;
        d.SetRect(d.left, top, d.right, top + h);
    }
    return TRUE;
}

// Fits the picture into LargePictureGraphicRect, changing it in place. TRUE means the picture may
// stick out of its frame and the caller has to clip.
BOOL FitLargePicture(CCalendar& calendar, int slot, CGraphic* picture) {
    CRect& g = calendar.LargePictureGraphicRect();
    CGraphicSet& set = calendar.LargePictureSet();
    WORD crop = set.GetCropType(WORD(slot));
    if (!picture) return FALSE;
    if (!PictureSizeInUnits(picture)) {
        g.SetRectEmpty();
        return FALSE;
    }
    if (crop == 2) return FALSE;
    PictureFitScratch& s = GetPictureFitScratch();
    int w = s.width, h = s.height, bw = g.Width(), bh = g.Height();
    if (bw <= 0 || bh <= 0) return FALSE;
    if (crop == 0) {
        // Shrinking only, reckoned in printer dots so that the rounding matches the printed page.
        const CEngineSettings* st = PictureSettings();
        // Whole dots per hundredth of an inch: 600 per inch gives 6. Below 100 per inch the
        // division gives 0 and the sums stay in hundredths.
        int sx = st ? st->m_nPrinterLogPixelsX / 100 : 0, sy = st ? st->m_nPrinterLogPixelsY / 100 : 0;
        BOOL dots = sx > 0 && sy > 0;
        if (dots) {
            bw *= sx, bh *= sy, w *= sx, h *= sy;
        }
        if (w > bw || h > bh) FitUnlimited(w, h, bw, bh);
        if (dots) {
            w /= sx, h /= sy;
        }
        CentreIn(g, w, h);
        return FALSE;
    }
    if (crop == 3) {
        // Covers the box and lets the excess overhang: 300 by 200 in a box of 300 by 300 becomes
        // 450 by 300. With centred cropping the left edge then moves by (300 - 450) / 2 = -75.
        double a = Aspect(w, h);
        if (h > w) {
            w = bw;
            h = int(w * a);
            if (h < bh) {
                h = bh;
                w = int(h / a);
            }
        } else {
            h = bh;
            w = int(h * a);
            if (w < bw) {
                w = bw;
                h = int(w / a);
            }
        }
        WORD cw = set.GetCropWidth(WORD(slot)), ch = set.GetCropHeight(WORD(slot));
        // 0 keeps the left edge in place, 1 the centre and 2 the right edge; the height works the
        // same way from top to bottom.
        if (cw == 0)
            g.right = g.left + w;
        else if (cw == 1)
            g.left += (bw - w) / 2, g.right = g.left + w;
        else if (cw == 2)
            g.left = g.right - w;
        if (ch == 0)
            g.bottom = g.top + h;
        else if (ch == 1)
            g.top += (bh - h) / 2, g.bottom = g.top + h;
        else if (ch == 2)
            g.top = g.bottom - h;
        return TRUE;
    }
    // Other crop types scale the picture up as well as down until it meets the box, unlike type 0,
    // which never enlarges.
    FitUnlimited(w, h, bw, bh);
    CentreIn(g, w, h);
    return FALSE;
}

void DrawLargePictureFrame(CDC* dc, CCalendar& calendar, BOOL cropped, CRect* frame) {
    // A cropped picture's rectangle can be larger than what shows, so the border follows the saved
    // frame instead.
    CRect r = cropped && frame ? *frame : calendar.LargePictureGraphicRect();
    CBorder& border = calendar.LargePictureBorder();
    if (!r.IsRectEmpty()) {
        // Takes back the FrameMargin that DisplayLargeGraphic took off before fitting.
        r.InflateRect(FrameMargin(), FrameMargin());
        border.DrawBorder(dc, calendar, &r, 0);
    }
    CRect& d = calendar.LargePictureTextRect();
    if (d.IsRectEmpty()) return;
    // An uncropped picture may have shrunk, so the text is moved to sit just below the border's
    // limits; location 3 has no picture beside it and stays centred.
    if (!cropped && calendar.GetLargePictureDescLoc() != 3 && !r.IsRectEmpty()) {
        CRect limits = r;
        border.ExpandToBorderLimits(&limits);
        int h = d.Height();
        d.top = limits.bottom + DescMargin();
        d.bottom = d.top + h;
    }
    calendar.StockObj(CCalendar::LargePicture).DisplayItem(calendar, dc, calendar.LargePictureTextStyle());
}

void DisplayLargeGraphic(CCalendar& calendar, CDC* dc, int slot, int facing) {
    VLLayout* l = calendar.GetLayout();
    if (!l) return;
    CGraphicSet& set = calendar.LargePictureSet();
    CRect& area = calendar.LargePictureAreaRect();
    if (set.IsNoDisplay() || calendar.IsAnOverflowCalendar() || (set.GetOpt() == 2 && !facing) ||
        area.IsRectEmpty())
        return;
    if (!calendar.IsVisible(dc, area)) return;

    // Comes first because it resets the picture rectangle that the border and margin then shrink.
    LayoutLargePictureDescription(calendar, dc, slot);
    CRect& g = calendar.LargePictureGraphicRect();
    CBorder& border = *set.GetBorder();
    border.SetSmallRound(TRUE);
    CRect inner;
    if (border.AdjustBorderRectForRoundCorners(&g, &inner))
        g = inner;
    else
        border.ShrinkRectByBorderWidth(&g);
    if (!g.IsRectEmpty()) g.DeflateRect(FrameMargin(), FrameMargin());
    // Kept before FitLargePicture changes g: it is the frame and the clip area of a cropped
    // picture.
    CRect f = g;

    int pslot = GetLayoutPictureIndexForDate(calendar, l, VLLayout::kLargePictures);
    // A period without a picture of its own falls back to slot 0.
    if (pslot != 0 && !set.GetGraphicRef(WORD(pslot))) pslot = 0;
    POSITION ref = set.GetGraphicRef(WORD(pslot));
    CGraphic* picture = ref ? set.Graphic(WORD(pslot)) : nullptr;
    CGraphicStyle* style = set.GraphicStyle(WORD(pslot));
    if (picture && style && style->Check(ref)) {
        BOOL cropped = FitLargePicture(calendar, pslot, picture);
        DrawLargePictureFrame(dc, calendar, cropped, &f);
        if (!g.IsRectEmpty() && !calendar.IsNoDisplay() && calendar.IsVisible(dc, g) &&
            calendar.IsPrintPicture(dc)) {
            // A cropped picture is larger than its frame: keep it inside.
            int saved = cropped ? dc->SaveDC() : 0;
            if (cropped) dc->IntersectClipRect(&f);
            picture->Display(dc, &g, *style, style->GetColorOverride());
            if (cropped) dc->RestoreDC(saved);
        }
    } else if (!g.IsRectEmpty() && calendar.IsVisible(dc, g)) {
        DrawLargePictureFrame(dc, calendar, FALSE, nullptr);
    }
}

void AuditGraphicUsage() {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return;
    CEmbeddedObjList& pictures = app->m_EmbeddedPictures;
    // Counts start from zero, and RemoveUnused at the end goes by them; a new place that can hold
    // a picture reference needs its own pass before that call.
    pictures.ResetUseCounts();
    auto use = [&](POSITION pos) {
        if (CGraphic* g = pos ? pictures.GetPtrToGraphic(pos) : nullptr) g->BumpUseCount(1);
    };
    if (VLCalDoc* doc = app->m_pCurrentCalDoc)
        for (WORD t = 0; t <= 10; ++t)
            if (VLLayout* l = doc->Layouts(t))
                for (const CGraphicSet& set : l->graphicSets)
                    for (WORD slot = 0; slot < CGraphicSet::kSlots; ++slot)
                        use(set.GetGraphicRef(slot));
    for (POSITION pos = app->m_Categories.GetHeadPosition(); pos;) {
        CEventStyle* category = app->m_Categories.GetStylePtr(pos);
        app->m_Categories.GetNext(pos);
        if (category && category->GetGraphic() && category->GetGraphicStyle()->GetFormat() != 0)
            use(category->GetGraphic());
    }
    // Events that override their category's picture with their own, in every open list.
    CEventListPointer list;
    // Lists, and the events in them, are chained by index, with 0 as the end.
    for (WORD i = app->m_Settings.m_nFirstEventList; i;) {
        list.Set(&app->m_EventLists, i);
        if (!list) break;
        for (WORD e = list->GetFirstEventIndex(); e;) {
            VLEvent* event = list->EventAt(e);
            if (!event) break;
            if (event->styleOverride.pictureSet && event->styleOverride.picture)
                use(event->styleOverride.picture);
            e = event->nextInList;
        }
        i = list->GetNext();
    }
    pictures.RemoveUnused();
}
