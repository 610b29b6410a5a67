/*
 * Lays out and draws the title, subtitle and footer of a calendar page, and supplies helpers that
 * measure one line of text or shrink it to fit. The top pass reserves room for small calendars and
 * header pictures, places the title and subtitle in the rest and returns where the page body
 * begins. The bottom pass places the footer and sets the lower bound of the body. Both leave texts
 * and rectangles in the calendar's stock objects, which DrawStockTextItem reads, so they must run
 * before it.
 */
#include "drawing/PageAreas.h"

#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CalendarPictures.h"
#include "drawing/StockFonts.h"

#include "data/CTextItem.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CRectTracker.h"

#include <algorithm>

namespace {

// The last measured text extent, shared by the measuring helpers.
int g_lastTextWidth = 0;
int g_lastTextHeight = 0;

const CEngineSettings* PageSettings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

// Accepts 0 for title, 1 for subtitle and 2 for footer; other numbers and a null layout give null.
CTextItem* StockItem(VLLayout* l, int which) {
    if (!l) return nullptr;
    return which == 0 ? &l->title : which == 1 ? &l->subtitle : which == 2 ? &l->footer : nullptr;
}

} // namespace

void SetupStockText(CCalendar& calendar, int which) {
    // A child calendar borrows its parent's text item, but the finished text is stored in the
    // child.
    CCalendar& source = calendar.GetParent() ? *calendar.GetParent() : calendar;
    CTextItem* item = StockItem(source.GetLayout(), which);
    // Cleared first so the text is built for the page and not for whichever cell or event was
    // current.
    calendar.SetCurrentCell(nullptr);
    calendar.SetCurrentEvent(nullptr);
    calendar.SetCurrentOccur(nullptr);
    calendar.SetEventHeader(CEventListPointer());
    if (!item) return;
    CCalendarObj& obj = calendar.StockObj(which);
    obj.Note().Empty();
    obj.ConstructText(calendar, *item->GetTextStringPtr(), nullptr, 0, 0, item->GetTextStyle()->IsAllCaps(),
                      FALSE);
}

int ComputePageTopRects(CCalendar& calendar, CDC* dc, int n) {
    VLLayout* l = calendar.GetLayout();
    CRect& v = calendar.ViewRect();
    if (!l) return v.top;
    CCalendarObj& t = calendar.StockObj(CCalendar::Title);
    CCalendarObj& u = calendar.StockObj(CCalendar::Subtitle);
    // Emptied first, so a text whose display is off stays empty and takes no room.
    t.Text().Empty();
    u.Text().Empty();
    if (calendar.TitleTextStyle().GetDisplay()) SetupStockText(calendar, CCalendar::Title);
    if (calendar.SubtitleTextStyle().GetDisplay()) SetupStockText(calendar, CCalendar::Subtitle);

    CRect r = v;
    n = std::clamp(n, 0, int(CCalendar::kSmallCalendars));
    if (n > 0 && l->showSmallCalendars) {
        // Small calendars are only ever moved up to the top of the view, never down.
        if (calendar.SmallCalendarRect(0).top > v.top)
            for (int i = 0; i < n; ++i) {
                CRect& s = calendar.SmallCalendarRect(i);
                s.OffsetRect(0, v.top - s.top);
            }
        r.top = calendar.SmallCalendarRect(0).top;
        // Unless pages face each other, the texts begin 2 units to the right of the first small
        // calendar.
        if (!l->facingPages) r.left = calendar.SmallCalendarRect(0).right + 2;
    }

    int m = ComputePageScale(calendar) + 2;
    CRect pictures = r;
    // The result works as two bits: 1 for the first picture, 2 for the second, 3 for both.
    WORD kind = DetermineHeaderGraphicRects(calendar, dc, pictures);
    CRect& pl = calendar.TopPictureGraphicRect(0);
    CRect& pr = calendar.TopPictureGraphicRect(1);
    int p = 0;
    auto aligned = [&](WORD a) {
        return (!t.Text().IsEmpty() && calendar.TitleTextStyle().GetAlignment() == a) ||
               (!u.Text().IsEmpty() && calendar.SubtitleTextStyle().GetAlignment() == a);
    };
    if (kind == 1) {
        p = pl.Height();
        r.left += m;
        // The side without a picture is narrowed as well, which keeps centred text in the middle,
        // unless a text is aligned to that side.
        if (!aligned(3)) r.right -= m;
    } else if (kind == 2) {
        p = pr.Height();
        r.right -= m;
        if (!aligned(1)) r.left += m;
    } else if (kind == 3) {
        CRect both;
        both.UnionRect(&pl, &pr);
        p = both.Height();
        r.left += m;
        r.right -= m;
    }

    auto place = [&](CCalendarObj& obj, CTextStyle& style) {
        CRect& tr = obj.TextRect();
        if (obj.Text().IsEmpty() || r.IsRectEmpty()) {
            tr.SetRectEmpty();
            return;
        }
        // The border is taken off before the text is positioned and added back afterwards, so the
        // stored rectangle includes it.
        tr = r;
        style.GetBorder()->ShrinkRectByBorderWidth(&tr);
        obj.PositionText(calendar, dc, style);
        if (tr.IsRectEmpty()) {
            tr.SetRectEmpty();
            return;
        }
        style.GetBorder()->ExpandToBorderLimits(&tr);
        tr.bottom += 2;
        // The next text starts below this one, so the title has to be placed before the subtitle.
        r.top = tr.bottom;
    };
    place(t, calendar.TitleTextStyle());
    place(u, calendar.SubtitleTextStyle());

    CRect texts;
    texts.UnionRect(&t.TextRect(), &u.TextRect());
    int x = texts.IsRectEmpty() ? 0 : texts.Height();
    int c = 0;
    if ((l->showSmallCalendars && l->facingPages) || n > 0) {
        int h = calendar.SmallCalendarRect(0).Height();
        // A fifth of the height is added as spacing: a calendar 50 high with 4 of border takes 64.
        c = h + calendar.SmallCalBorder().BorderVerticalSize() + h / 5;
    }
    // The tallest of small calendars, texts and pictures sets the header height, and the others
    // are centred in it. With 64 for calendars and 40 for texts, the texts move down 12.
    int hh = std::max({c, x, p});
    if (x < hh && x != 0) {
        t.TextRect().OffsetRect(0, (hh - x) / 2);
        u.TextRect().OffsetRect(0, (hh - x) / 2);
    }
    if (c != 0 && hh >= c)
        for (int i = 0; i < std::max(n, 2); ++i) {
            CRect& s = calendar.SmallCalendarRect(i);
            s.OffsetRect(0, (hh - s.Height()) / 2);
        }
    if (p != 0 && p < hh) {
        if ((kind & 1) && !pl.IsRectEmpty()) pl.OffsetRect(0, (hh - pl.Height()) / 2);
        if ((kind & 2) && !pr.IsRectEmpty()) pr.OffsetRect(0, (hh - pr.Height()) / 2);
    }
    // The margin is added only when the header holds something; an empty header returns the top of
    // the view.
    if (hh != 0) {
        const CEngineSettings* s = PageSettings();
        hh += s ? s->m_nHeaderMargin : 10;
    }
    return v.top + hh;
}

void ComputePageBottomRects(CCalendar& calendar, CDC* dc) {
    CRect& v = calendar.ViewRect();
    CCalendarObj& f = calendar.StockObj(CCalendar::Footer);
    f.Text().Empty();
    // Set in advance for the returns below, where no footer takes any room.
    calendar.SetLowerBound(v.bottom);
    if (!calendar.GetLayout()) return;
    CTextStyle& style = calendar.FooterTextStyle();
    if (style.GetDisplay()) SetupStockText(calendar, CCalendar::Footer);
    CRect& tr = f.TextRect();
    if (f.Text().IsEmpty()) {
        tr.SetRectEmpty();
        return;
    }
    tr = v;
    tr.bottom = calendar.GetViewY() - calendar.GetBottomMargin();
    style.GetBorder()->ShrinkRectByBorderWidth(&tr);
    f.PositionText(calendar, dc, style);
    if (tr.IsRectEmpty()) return;
    style.GetBorder()->ExpandToBorderLimits(&tr);
    // The footer was positioned from the top of the view only to learn its height; here it moves
    // down to rest on the bottom edge.
    tr.OffsetRect(0, v.bottom - tr.bottom);
    const CEngineSettings* s = PageSettings();
    // With a view bottom of 700, a footer 20 high and a margin of 5, the body ends at 675.
    calendar.SetLowerBound(tr.top - (s ? s->m_nFooterMargin : 5));
}

void DrawStockTextItem(CCalendar& calendar, CDC* dc, WORD which) {
    if (calendar.IsNoDisplay() || which > 2 || !dc) return;
    const CTextItem* source = StockItem(calendar.GetLayout(), which);
    if (!source) return;
    // Drawing may change a border (a custom one becomes plain) and the rectangle: neither reaches the
    // layout or the page.
    CTextItem item = *source;
    CCalendarObj obj;
    obj.SetEqual(calendar.StockObj(which));
    const CEngineSettings* s = PageSettings();
    if (dc->IsPrinting() && s && s->m_bNoPrintedStockTexts != 0) return;
    CTextStyle& style = *item.GetTextStyle();
    CRect& r = obj.TextRect();
    if (!style.GetDisplay() || r.IsRectEmpty() || !dc->RectVisible(&r) || obj.Text().IsEmpty()) return;
    // The stored rectangle includes the border, so it is shrunk again before border and text are
    // drawn.
    style.GetBorder()->ShrinkRectByBorderWidth(&r);
    style.GetBorder()->DrawBorder(dc, calendar, &r, 0);
    obj.DisplayItem(calendar, dc, style);
}

int GetTextWidth(CDC* dc, CCalendar&, CString text, int count) {
    // Counts outside the text are pulled back to its ends, so a negative count measures nothing.
    count = std::clamp(count, 0, text.GetLength());
    CSize e = dc->GetTextExtent(text, count);
    g_lastTextWidth = e.cx;
    g_lastTextHeight = e.cy;
    return WORD(e.cx);
}

void GetLogFontExtents(CCalendar& calendar, CDC* dc, LOGFONT* font, CString& text, int& width, int& height) {
    if (font) SelectStockFont(calendar, dc, font);
    // An empty text is measured as one "X", so the caller still gets a usable line height.
    CSize e = text.IsEmpty() ? dc->GetTextExtent("X", 1) : dc->GetTextExtent(text);
    g_lastTextWidth = e.cx;
    g_lastTextHeight = e.cy;
    width = WORD(e.cx);
    height = WORD(e.cy);
}

void DrawFittedLine(CDC* dc, CCalendar& calendar, CRect& rect, int y, const char* text, int count,
                    WORD alignment, int width) {
    if (calendar.IsNoDisplay() || !text) return;
    int n = count;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    if (n == 0) return;
    // Trailing spaces are not drawn, so the given width no longer applies. Left alignment does not
    // use the width and skips the measuring.
    if (n < count && alignment != 1) width = dc->GetTextExtent(text, n).cx;
    int x = rect.left;
    if (alignment == 2)
        x = width < rect.Width() ? rect.left + (rect.Width() - width) / 2 : rect.left;
    else if (alignment == 3)
        x = rect.right - width;
    // A line wider than the rectangle starts at the left edge and runs over on the right.
    x = std::max(x, int(rect.left));
    dc->SetBkMode(TRANSPARENT);
    dc->ExtTextOut(x, y, 0, nullptr, text, UINT(n), nullptr);
}

void FitTextInRect(CCalendar& calendar, CDC* dc, LOGFONT* font, CString& text, CRect& rect, WORD alignment,
                   BOOL selected) {
    if (calendar.IsNoDisplay() || rect.IsRectEmpty() || text.IsEmpty()) return;
    SelectStockFont(calendar, dc, font);
    int skip = 0;
    while (skip < text.GetLength() && text[skip] == ' ')
        ++skip;
    if (skip == text.GetLength()) return;
    {
        CString rest = text.Mid(skip);
        int w = GetTextWidth(dc, calendar, rest, rest.GetLength());
        BOOL draw = TRUE;
        if (w > rect.Width() && font) {
            LOGFONT reduced = *font;
            while (w > rect.Width() && reduced.lfHeight != 0) {
                // Heights may be negative in a LOGFONT, so each step goes towards zero from either
                // side: -12 becomes -11.
                reduced.lfHeight += reduced.lfHeight > 0 ? -1 : 1;
                if (reduced.lfHeight == 0) break;
                SelectStockFont(calendar, dc, &reduced);
                w = GetTextWidth(dc, calendar, rest, rest.GetLength());
            }
            // A height of zero would make GDI choose a default size, so text that never fits is
            // left undrawn.
            draw = reduced.lfHeight != 0;
        }
        if (draw) DrawFittedLine(dc, calendar, rect, rect.top, rest, rest.GetLength(), alignment, w);
    }
    if (selected) {
        CRect d = rect;
        // The tracker draws in device units, so a copy is converted and the caller's rectangle
        // stays logical.
        dc->LPtoDP(&d);
        CRectTracker tracker(&d, CRectTracker::solidLine | CRectTracker::resizeOutside);
        tracker.Draw(dc);
    }
}
