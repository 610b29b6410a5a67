// The shared mechanics of the timed layouts.

#include "TimedFrame.h"

#include <new>

#include "VLTime.h"
#include "VLTimeFormat.h"
#include "base/Arith.h"
#include "data/CEventStyle.h"
#include "data/CTextStyle.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/CalendarRect.h"
#include "drawing/PageAreas.h"
#include "drawing/Shades.h"
#include "drawing/StockFonts.h"
#include "gdi/CDC.h"
#include "services/EngineUtil.h"

#include <algorithm>
#include <cstring>

namespace {
// Countdown to the allocation that is to fail: the number of NewCell calls left, counting the
// failing one. Zero means no failure is pending.
int g_failAt = 0;

// Each call uses up one step. With g_failAt at 2 the first call lowers it to 1 and succeeds, the
// second reaches 0 and fails, and later calls succeed again.
bool AllocationFails() {
    if (g_failAt <= 0) return false;
    return --g_failAt == 0;
}
} // namespace

// Test seam, found by name in each plug-in: the n-th cell allocation from now on fails (1 = the next);
// 0 lets every one succeed.
extern "C" __attribute__((visibility("default"))) void VLTimedFailAllocation(int n) {
    g_failAt = n;
}

namespace timed {

namespace {

// Both tables are indexed by the layout's timeIncrement. Slots per hour must divide 60, and label
// step times MinuteLabelCount must give 60: 4 x 15, 4 x 15, 3 x 20, 4 x 15, 6 x 10.
constexpr int kSlots[5] = {1, 2, 3, 4, 6};
constexpr int kLabelSteps[5] = {15, 15, 20, 15, 10};

VLTimeFormat HourFormat() {
    VLTimeFormat f = VLTime::GetVLTimeFormat(VLTime::PROGRAM_FORMAT);
    f.GetHourFormat();
    return f;
}

} // namespace

// An increment outside the table falls back to one slot per hour, and MinuteLabelStep falls back
// to 15 to match.
int SlotsPerHour(WORD increment) {
    return increment < 5 ? kSlots[increment] : 1;
}

int SlotMinutes(WORD increment) {
    return 60 / SlotsPerHour(increment);
}

int MinuteLabelStep(WORD increment) {
    return increment < 5 ? kLabelSteps[increment] : 15;
}

// Hours of one or two slots still get four quarter-hour labels, so the label count can exceed the
// slot count.
int MinuteLabelCount(WORD increment) {
    const int n = SlotsPerHour(increment);
    return n > 2 ? n : 4;
}

// Twelve percent of a thirteenth of the paper width: 1100 gives 84, then 10. The quotient must fit
// a short. The day layout's bar and margin below follow the same pattern.
int WeekTimeBarWidth(int paperWidth) {
    return MulDiv(short(paperWidth / 13), 12, 100);
}

int DayTimeBarWidth(int paperWidth) {
    return MulDiv(short(paperWidth / 11), 12, 100);
}

int DayRightMargin(int paperWidth) {
    return MulDiv(short(paperWidth / 7), 2, 10);
}

// Size 0 means no untimed row. Sizes of 4 and above take 55 percent of the height: h = 400 gives
// 200 + 20 = 220.
int UntimedRowHeight(int h, WORD overflowSize) {
    switch (overflowSize) {
    case 0:
        return 0;
    case 1:
        return h / 12;
    case 2:
        return h / 4;
    case 3:
        return h / 3;
    default:
        return h / 2 + h / 20;
    }
}

// Zeroing raw bytes requires that HourEntry holds nothing that owns memory. It leaves sharedFrom
// at 0, so ResetUsage must still run before MarkSlotUsage, which can only lower that value.
void ClearHour(HourEntry& hour) {
    std::memset(static_cast<void*>(&hour), 0, sizeof hour);
}

// The shared range starts inverted, from slotMinutes down to 0, so that the first minimum taken in
// MarkSlotUsage wins. Strips and labels are kept. slotMinutes must be the slot length used for the
// marking.
void ResetUsage(HourEntry& hour, int slotMinutes) {
    for (SlotRecord& s : hour.slots) {
        s.count = 0;
        s.colors[0] = s.colors[1] = 0;
        s.sharedFrom = slotMinutes;
        s.sharedTo = 0;
        s.occupiedEnd = 0;
    }
}

BOOL TwelveHourClock() {
    return !HourFormat().GetTwentyFour();
}

// Empty or null text is measured as "X", so the height is still that of a line. The font is copied
// because the extent call takes a writable pointer.
void Measure(CCalendar& c, CDC* dc, const LOGFONT& font, const char* text, int& w, int& h) {
    LOGFONT f = font;
    CString t(text && *text ? text : "X");
    GetLogFontExtents(c, dc, &f, t, w, h);
}

int Descent(CCalendar& c, CDC* dc, const LOGFONT& font) {
    SelectStockFont(c, dc, &font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    return int(tm.tmDescent);
}

// Fills the metrics that PlaceHourLabel and RowHeaderColumnWidth read, so it must run before them.
// An ampmHeight of 0 is how a 24-hour clock is passed on. colonWidth is the width of a whole "XX:"
// label, not of the colon alone.
void MeasureCommon(CCalendar& c, CDC* dc, TimedMetrics& m) {
    int w = 0;
    Measure(c, dc, *c.ColumnHeaderTextStyle().GetLogFont(), "X", w, m.columnHeaderHeight);
    Measure(c, dc, *c.RowHeaderTextStyle().GetLogFont(), "X", w, m.rowHeaderHeight);
    m.ampmHeight = 0;
    if (TwelveHourClock()) Measure(c, dc, *c.AMPMTextStyle().GetLogFont(), "X", w, m.ampmHeight);
    Measure(c, dc, *c.IncrementTextStyle().GetLogFont(), "XX:", m.colonWidth, m.colonHeight);
    Measure(c, dc, *c.IncrementTextStyle().GetLogFont(), "X", w, m.incrementHeight);
    // The widest hour-column text, capped so that the column stays within a seventh of the view.
    const int cap = c.ViewRect().Width() / 7 - m.colonWidth;
    int widest = 0, h = 0;
    if (TwelveHourClock()) {
        const CString pm = HourFormat().GetAfterNoon();
        Measure(c, dc, *c.ColumnHeaderTextStyle().GetLogFont(), pm, w, h);
        widest = std::max(widest, w);
    }
    Measure(c, dc, *c.RowHeaderTextStyle().GetLogFont(), "12", w, h);
    widest = std::max(widest, w);
    // The extra fifth is added after the cap. With a view 700 wide and colonWidth 20 the cap is
    // 80, so a text 90 wide gives 96; RowHeaderColumnWidth then limits the whole column to 80.
    m.rowHeaderWidth = MulDiv(std::min(widest, cap), 120, 100);
}

int RowHeaderColumnWidth(CCalendar& c, const TimedMetrics& m) {
    return std::min(m.rowHeaderWidth + m.colonWidth, int(c.ViewRect().Width()) / 7 - m.colonWidth);
}

// A null dc counts as not printing.
COLORREF Shown(CCalendar& c, CDC* dc, COLORREF color) {
    return c.ColorOrBW(dc && dc->IsPrinting(), color);
}

COLORREF EventColor(VLEvent& event) {
    CEventStyle style;
    style.EventStyle(&event);
    return style.GetTextColor();
}

// Null stands for deleted, absent and hidden events alike, so callers need one test. The deleted
// flag is checked before the event pointer is fetched.
VLEvent* DrawnEvent(const CCellOccurrence& o) {
    if (o.IsEventDeleted()) return nullptr;
    VLEvent* e = o.GetEventPtr();
    return e && !e->bannerData.hidden ? e : nullptr;
}

void PlaceHourLabel(CCalendar& c, const TimedMetrics& m, int row, int hour, LONG left, LONG rowTop,
                    LONG rowHeight) {
    const VLTimeFormat f = HourFormat();
    // Hour 24 of the day layout is midnight again.
    VLTime(short(hour * 60 % 1440)).TimeToString(c.HourHead(row).Text(), f, VLTime::NO_DESIGNATOR);
    // The text outlives this call, so it is emptied first; otherwise a switch to the 24-hour clock
    // would leave the old designator.
    CString& ampm = c.AMPMHead(row).Text();
    ampm.Empty();
    if (!f.GetTwentyFour()) ampm = hour % 24 < 12 ? f.GetBeforeNoon() : f.GetAfterNoon();
    // Centres the hour and its designator as one block. A row 60 high with heights 20 and 10
    // starts them 15 below rowTop; a block taller than the row starts above it.
    const LONG top = rowTop + (rowHeight / 2 - (m.rowHeaderHeight + m.ampmHeight) / 2);
    const LONG right = left + m.rowHeaderWidth - 1;
    c.HourHead(row).TextRect().SetRect(left, top, right, top + m.rowHeaderHeight);
    if (m.ampmHeight)
        c.AMPMHead(row).TextRect().SetRect(left, top + m.rowHeaderHeight, right,
                                           top + m.rowHeaderHeight + m.ampmHeight);
    else
        c.AMPMHead(row).TextRect().SetRectEmpty();
}

void DrawHourLabel(CCalendar& c, CDC* dc, int row, const CRect& frame, BOOL upperAmPm) {
    if (!frame.IsRectEmpty() && c.IsVisible(dc, frame)) {
        CRect r = frame;
        c.RowHeaderBorder().DrawBorder(dc, c, &r, 0);
    }
    dc->SetBkMode(TRANSPARENT);
    CCalendarObj& ampm = c.AMPMHead(row);
    if (!ampm.TextRect().IsRectEmpty() && !ampm.Text().IsEmpty()) {
        // Capitals go into a copy, so the stored designator stays as PlaceHourLabel wrote it.
        CString text = ampm.Text();
        if (upperAmPm && c.AMPMTextStyle().IsAllCaps()) text.MakeUpper();
        dc->SetTextColor(Shown(c, dc, c.AMPMTextStyle().GetTextColor()));
        LOGFONT font = *c.AMPMTextStyle().GetLogFont();
        FitTextInRect(c, dc, &font, text, ampm.TextRect(), 2, ampm.IsSelected());
    }
    CCalendarObj& hour = c.HourHead(row);
    if (!hour.TextRect().IsRectEmpty()) {
        dc->SetTextColor(Shown(c, dc, c.RowHeaderTextStyle().GetTextColor()));
        LOGFONT font = *c.RowHeaderTextStyle().GetLogFont();
        FitTextInRect(c, dc, &font, hour.Text(), hour.TextRect(), 2, hour.IsSelected());
    }
}

// The label rectangles are kept in the slot records, but label k need not belong to slot k: a
// one-slot hour uses the first four records for its labels. Division drops the remainder, so a
// height of 100 in six parts gives 16 each and leaves 4 at the bottom.
void PlaceMinuteLabels(HourEntry& hour, WORD increment, int colonHeight) {
    const int n = MinuteLabelCount(increment);
    const CRect& a = hour.minuteArea;
    const int part = a.Height() / n;
    for (int k = 0; k < n; ++k) {
        LONG top = a.top + k * part;
        if (part > colonHeight) top += (part - colonHeight) / 2;
        hour.slots[k].label.SetRect(a.left, top, a.right, top + colonHeight);
    }
}

void DrawMinuteLabels(CCalendar& c, CDC* dc, HourEntry& hour, WORD increment, BOOL selectionEachLabel) {
    if (hour.minuteArea.IsRectEmpty()) return;
    const int n = MinuteLabelCount(increment);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(Shown(c, dc, c.IncrementTextStyle().GetTextColor()));
    for (int k = 0; k < n; ++k) {
        CRect& r = hour.slots[k].label;
        if (r.IsRectEmpty() || !c.IsVisible(dc, r)) continue;
        CString text;
        if (k == 0)
            text = ":00";
        else
            text.Format(":%u", unsigned(k * MinuteLabelStep(increment)));
        LOGFONT font = *c.IncrementTextStyle().GetLogFont();
        FitTextInRect(c, dc, &font, text, r, 2, FALSE);
        // The selection mark covers the hour's whole minute area, not one label. Without
        // selectionEachLabel it is drawn once, after the last label.
        if (selectionEachLabel || k == n - 1)
            DisplaySelectionRect(dc, c, hour.minuteArea, c.GetCellTagsSelected());
    }
}

namespace {

// Start and end minutes of a timed event by the bar's rule: a start without an end lasts one slot; an
// end before the start runs past midnight; both cut to the shown hours' end.
BOOL EventSpan(CCalendar& c, const VLEvent& e, int& start, int& end) {
    // The missing end must be filled in before the midnight test. 22:00 to 01:00 is 1320 to 60,
    // which becomes 1500 and is cut to 1440 when the last shown hour is 23. An event starting
    // after the shown hours comes out with its end before its start, so callers must allow for
    // that.
    start = e.rule.startTime;
    end = e.rule.endTime;
    if (start == VLTime::NO_TIME && end == VLTime::NO_TIME) return FALSE;
    const VLLayout* l = c.GetLayout();
    const int slot = SlotMinutes(l ? l->timeIncrement : 0);
    if (end == VLTime::NO_TIME) end = start + slot;
    if (end < start) end += 1440;
    end = std::min(end, ((l ? l->dayEndHour : 23) + 1) * 60);
    return TRUE;
}

// The count goes on rising, but only the first two colours are kept, one for each half that
// DrawSharedSlot paints.
void Count(SlotRecord& s, COLORREF color) {
    if (s.count < 2) s.colors[s.count] = color;
    ++s.count;
}

} // namespace

// Records an event in every slot it touches, starting from the cell that holds its start; for
// other cells it does nothing, so the event is counted once. o and e are minutes within the first
// and last slot. With 30-minute slots, 9:10 to 10:20 gives o = 10, D = 70, e = 20 and three
// touches.
void MarkSlotUsage(CCalendar& c, VLEvent& event, COLORREF color, int cellTime, int hour, int slot,
                   SlotRecord& first, NextSlot next, void* context) {
    int start = 0, end = 0;
    if (!EventSpan(c, event, start, end)) return;
    const VLLayout* l = c.GetLayout();
    const int SL = SlotMinutes(l ? l->timeIncrement : 0);
    const int dayStart = (l ? l->dayStartHour : 0) * 60;
    // An event begun before the shown day is taken up by the first cell, as if it started there.
    if (cellTime == dayStart && start < cellTime) start = cellTime;
    if (start < cellTime || start >= cellTime + SL) return;
    const int o = start - cellTime;
    const int D = std::max(0, end - start);
    const BOOL single = o + D <= SL;
    int e = o + D;
    int touches = 1;
    if (!single) {
        e = D - (SL - o);
        // The strict comparison keeps an end on a slot boundary in the slot before it: e stays at
        // SL and the next slot is not touched.
        while (e > SL)
            e -= SL;
        touches = (D - (SL - o) - e) / SL + 2;
    }
    auto holds = [&](const SlotRecord& s) { return o < s.occupiedEnd || e <= s.occupiedEnd; };

    // The slot of the start.
    if (holds(first)) {
        // With 0-20 already marked in a 30-minute slot, an event at 10-30 shares minutes 10-20.
        // occupiedEnd is raised only afterwards, because its old value bounds the shared part.
        // Events that merely follow one another, such as 0-10 and 10-20, are not counted as
        // sharing.
        Count(first, color);
        first.sharedFrom = std::min(first.sharedFrom, o);
        first.sharedTo = single ? std::min(first.occupiedEnd, e) : first.occupiedEnd;
    } else if (first.count == 0) {
        Count(first, color);
        first.sharedTo = single ? e : SL;
    }
    first.occupiedEnd = single ? std::max(first.occupiedEnd, e) : SL;

    int h = hour, k = slot;
    for (int t = 1; t < touches; ++t) {
        // Null from next ends the marking; later touches are dropped.
        SlotRecord* s = next(h, k, context);
        if (!s) return;
        if (t < touches - 1) {
            // A slot in between.
            const BOOL held = s->count > 0;
            // held had to be read before this line, which raises the count.
            Count(*s, color);
            if (held)
                s->sharedFrom = 0;
            else
                s->sharedTo = SL;
            s->occupiedEnd = SL;
            continue;
        }
        if (holds(*s)) {
            Count(*s, color);
            // A running event enters its last slot at minute 0, so sharing starts there and stops
            // at whichever event ends first.
            s->sharedFrom = 0;
            s->sharedTo = std::min(s->sharedTo, e);
        } else if (s->count == 0) {
            Count(*s, color);
            s->sharedTo = e;
        }
        s->occupiedEnd = std::max(s->occupiedEnd, e);
    }
}

// TRUE only for the cell holding the start, after that is cut to the first shown hour, so the
// whole bar comes from one cell. With the day starting at 8:00, an event from 7:00 belongs to the
// 8:00 cell. start and end are overwritten even when FALSE is returned.
BOOL BarSpan(CCalendar& c, VLEvent& event, int cellTime, int& start, int& end) {
    if (!EventSpan(c, event, start, end)) return FALSE;
    const VLLayout* l = c.GetLayout();
    start = std::max(start, (l ? l->dayStartHour : 0) * 60);
    const int SL = SlotMinutes(l ? l->timeIncrement : 0);
    return cellTime <= start && start < cellTime + SL;
}

BOOL HasBar(CCalendar& c, VLEvent& event) {
    int start = 0, end = 0;
    if (!EventSpan(c, event, start, end)) return FALSE;
    const VLLayout* l = c.GetLayout();
    // False for an event that lies wholly outside the shown hours or has no length.
    return end > std::max(start, (l ? l->dayStartHour : 0) * 60);
}

// The strip is one slot high, but the bar may run far below it. Strip height 60, 30-minute slot,
// cell 540 and event 550-620 put the top 20 down and make the bar 140 high.
CRect BarRect(const CRect& strip, int cellTime, int slotMinutes, int start, int end) {
    const double h = strip.Height();
    const LONG top = strip.top + LONG(h * (start - cellTime) / slotMinutes);
    const LONG bottom = top + LONG(h * (end - start) / slotMinutes);
    return CRect(strip.left, top, strip.right, bottom);
}

namespace {

struct PendingBar {
    CRect rect;
    COLORREF color = 0;
    bool set = false;
};
// One bar held back so that later ones can join it. It is shared by all calls, so FlushBars must
// run before the DC changes or the drawing ends; otherwise the last bar is missing or lands on
// another DC.
PendingBar g_bar;

void DrawBar(CCalendar& c, CDC* dc, CRect bar, COLORREF color) {
    if (!c.IsVisible(dc, bar)) return;
    CBrush* brush = GetShadeBrush(1, color);
    CPen pen(PS_SOLID, 0, color);
    CBrush* oldBrush = dc->SelectObject(brush);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawCalendarRect(c, dc, &bar);
    // The old objects go back before the local pen is destroyed, since a selected pen must not be
    // deleted.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

} // namespace

// The colour is used as given, without Shown, so callers convert it first.
void FillBar(CCalendar& c, CDC* dc, CRect bar, COLORREF color) {
    if (bar.IsRectEmpty()) return;
    // Only overlapping bars are joined: touching ones may be a pixel apart once mapped to the device.
    CRect& p = g_bar.rect;
    // Equal edges pass this test: a bar ending at 100 joins one starting at 100, but not one
    // starting at 101.
    if (g_bar.set && g_bar.color == color && p.left == bar.left && p.right == bar.right &&
        bar.top <= p.bottom && p.top <= bar.bottom) {
        p.top = std::min(p.top, bar.top);
        p.bottom = std::max(p.bottom, bar.bottom);
        return;
    }
    FlushBars(c, dc);
    g_bar.rect = bar;
    g_bar.color = color;
    g_bar.set = true;
}

void FlushBars(CCalendar& c, CDC* dc) {
    if (!g_bar.set) return;
    g_bar.set = false;
    DrawBar(c, dc, g_bar.rect, g_bar.color);
}

// Call this before drawing over an area. A bar still pending there would otherwise be painted
// later, on top of the new drawing.
void FlushBarsUnder(CCalendar& c, CDC* dc, const CRect& area) {
    const CRect& p = g_bar.rect;
    if (g_bar.set && p.left <= area.right && area.left <= p.right && p.top <= area.bottom &&
        area.top <= p.bottom)
        FlushBars(c, dc);
}

// Hatches the shared minutes in two halves, the first event's colour on the left and the second's
// on the right. Minutes 10-20 of a 30-minute slot on a strip 60 high cover 20 to 40. Bars beneath
// must already be flushed, or they would cover the hatching.
void DrawSharedSlot(CCalendar& c, CDC* dc, const SlotRecord& s, int slotMinutes) {
    if (s.count < 2 || s.strip.IsRectEmpty()) return;
    const double h = s.strip.Height();
    const LONG top = s.strip.top + LONG(h * s.sharedFrom / slotMinutes);
    const LONG bottom = s.strip.top + LONG(h * s.sharedTo / slotMinutes);
    if (bottom <= top) return;
    const LONG mid = s.strip.left + s.strip.Width() / 2;
    const CRect halves[2] = {CRect(s.strip.left, top, mid, bottom), CRect(mid, top, s.strip.right, bottom)};
    // An opaque white background fills the gaps between the hatch lines; in transparent mode the
    // bars beneath would show through.
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(0xFFFFFF);
    for (int i = 0; i < 2; ++i) {
        CRect r = halves[i];
        if (r.IsRectEmpty() || !c.IsVisible(dc, r)) continue;
        const COLORREF color = Shown(c, dc, s.colors[i]);
        CBrush brush;
        brush.CreateHatchBrush(HS_BDIAGONAL, color);
        CPen pen(PS_INSIDEFRAME, 0, color);
        CBrush* oldBrush = dc->SelectObject(&brush);
        CPen* oldPen = dc->SelectObject(&pen);
        DrawCalendarRect(c, dc, &r);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    dc->SetBkMode(TRANSPARENT);
}

namespace {

// The positions run through the calendar's common occurrence list, so the cell's own count is what
// ends the walk. f returns false to stop early.
template <class F> void ForEachDrawn(CCalendar& c, CCalendarCell& cell, F f) {
    POSITION pos = cell.GetFirstCellOccur();
    for (short i = 0; pos && i < cell.GetCellOccurCount(); ++i) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (VLEvent* e = DrawnEvent(*o))
            if (!f(*e)) return;
    }
}

} // namespace

BOOL ShadeEffect(CCalendar& c, CDC* dc, CCalendarCell& cell) {
    CRect r = cell.CellRect();
    if (r.IsRectEmpty()) return FALSE;
    BOOL shaded = FALSE;
    ForEachDrawn(c, cell, [&](VLEvent& e) {
        // The first drawn event with this flag decides the shade, and the rest are ignored. Its
        // colour and pattern are also stored in the cell.
        if (!(e.bannerData.dayFlags & 4)) return true;
        const COLORREF color = Shown(c, dc, e.bannerData.dayColor);
        cell.SetCellShadeColor(color);
        cell.SetCellShade(e.bannerData.dayPattern);
        cell.SetEffects(2);
        // Patterns draw in the text colour.
        dc->SetTextColor(color);
        dc->SetBkColor(0xFFFFFF);
        CBrush* brush = GetShadeBrush(e.bannerData.dayPattern, color);
        CBrush* old = dc->SelectObject(brush);
        CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
        DrawCalendarRect(c, dc, &r);
        dc->SelectObject(oldPen);
        dc->SelectObject(old);
        shaded = TRUE;
        return false;
    });
    return shaded;
}

// One flagged event is enough, and the box is drawn once in the cell border's colour. A stripRight
// of 0 means there is no time strip to keep clear of.
void BoxEffect(CCalendar& c, CDC* dc, CCalendarCell& cell, LONG stripRight) {
    BOOL boxed = FALSE;
    ForEachDrawn(c, cell, [&](VLEvent& e) {
        boxed = (e.bannerData.dayFlags & 2) != 0;
        return !boxed;
    });
    if (!boxed) return;
    CRect r = cell.CellRect();
    r.DeflateRect(1, 1);
    // Set after the deflation, so the left side lies exactly one unit right of the strip.
    if (stripRight) r.left = stripRight + 1;
    if (r.IsRectEmpty()) return;
    CPen pen(PS_SOLID, 2, Shown(c, dc, c.CellBorder().GetBorderColor()));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    DrawCalendarRect(c, dc, &r);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Limits for the cell's first column: with left 10, width 50 and three columns, the right limit is
// 60. Top and bottom stay one unit inside the cell.
void PrepareLimits(CCalendar&, CCalendarCell& cell, short columns, LONG columnWidth) {
    const CRect& r = cell.CellRect();
    cell.SetOccurTop(r.top);
    cell.SetNumberOfCellCols(columns);
    cell.SetColWidth(columnWidth);
    cell.SetUpperLimit(r.top + 1);
    cell.SetLowerLimit(r.bottom - 1);
    cell.SetLeftLimit(r.left);
    cell.SetRightLimit(r.left + columnWidth);
}

void Line(CDC* dc, LONG x1, LONG y1, LONG x2, LONG y2) {
    dc->MoveTo(int(x1), int(y1));
    dc->LineTo(int(x2), int(y2));
}

// Null means the allocation failed, and the calendar's list is then unchanged; callers must check.
// On success the cell is in that list and knows its own position there. A day of 0 leaves the
// cell's date as constructed.
CCalendarCell* NewCell(CCalendar& c, short form, short row, short col, DWORD day, short time) {
    auto* cell = AllocationFails() ? nullptr : new (std::nothrow) CCalendarCell;
    if (!cell) return nullptr;
    if (day) cell->Date().SetDate(day);
    cell->Date().SetTime(time);
    cell->SetForm(form);
    cell->SetRow(row);
    cell->SetCol(col);
    cell->SetNumberOfCellCols(1);
    cell->SetPosition(c.Cells().AddTail(cell));
    return cell;
}

} // namespace timed
