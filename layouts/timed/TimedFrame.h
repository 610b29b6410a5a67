#pragma once
// What the week-schedule and day plug-ins share: slot arithmetic, the measured metrics, the hour and minute
// labels, the slot usage summary, time bars, hatching of shared slots and the cell effects. Each plug-in
// compiles its own copy; the tables it keeps are its own and rebuilt on every pass.

#include "base/Geometry.h"
#include "base/Types.h"
#include "gdi/GdiTypes.h"

class CCalendar;
class CCalendarCell;
class CCellOccurrence;
class CDC;
class VLEvent;

namespace timed {

constexpr int kMaxSlots = 6;
constexpr BYTE kNotShown = 99;

// Values the layout sheet cannot give (above 4) read as one 60-minute slot.
int SlotsPerHour(WORD increment);
int SlotMinutes(WORD increment);
int MinuteLabelStep(WORD increment);
// Labels in an hour's minute-label area: the slots when there are more than two, else four quarters.
int MinuteLabelCount(WORD increment);

// Strip widths from the paper stock's first width value, the divisions kept to 16 bits.
int WeekTimeBarWidth(int paperWidth);
int DayTimeBarWidth(int paperWidth);
int DayRightMargin(int paperWidth);

// Height of the untimed row for an overflow size (0: no row).
int UntimedRowHeight(int gridHeight, WORD overflowSize);

struct SlotRecord {
    CRect label;
    CRect strip;
    int count;
    COLORREF colors[2];
    int sharedFrom;
    int sharedTo;
    int occupiedEnd;
};

struct HourEntry {
    short form;
    SlotRecord slots[kMaxSlots];
    CRect cell;
    CRect frame;
    CRect minuteArea;
};

void ClearHour(HourEntry& hour);
// Usage records back to empty: no events, shared range from the slot length to 0.
void ResetUsage(HourEntry& hour, int slotMinutes);

struct TimedMetrics {
    int rowHeaderWidth = 0;
    int columnHeaderHeight = 0;
    int rowHeaderHeight = 0;
    int ampmHeight = 0;
    int colonWidth = 0; // "XX:" in the increment font
    int colonHeight = 0;
    int dayHeadDescent = 0;
    int columnHeaderDescent = 0;
    int dayNumberWidth = 0;
    int dayNumberHeight = 0;
    int incrementHeight = 0;
};

// The user's hour format for the labels, and whether it is a 12-hour clock.
BOOL TwelveHourClock();
// Width and height of a text in a style's font ("X" for an empty one).
void Measure(CCalendar& c, CDC* dc, const LOGFONT& font, const char* text, int& w, int& h);
int Descent(CCalendar& c, CDC* dc, const LOGFONT& font);
// The common metrics, ending with the row-header width.
void MeasureCommon(CCalendar& c, CDC* dc, TimedMetrics& m);
// Width of the row-header column: the label width with the minute labels, capped by a seventh of the view.
int RowHeaderColumnWidth(CCalendar& c, const TimedMetrics& m);

// A style, border or event colour as a black-and-white print shows it.
COLORREF Shown(CCalendar& c, CDC* dc, COLORREF color);
// The category colour of an event.
COLORREF EventColor(VLEvent& event);
// An occurrence that the drawing steps take: not deleted, its event open and shown.
VLEvent* DrawnEvent(const CCellOccurrence& o);

// Hour text and AM/PM text of one grid row; the rectangles centred in the row.
void PlaceHourLabel(CCalendar& c, const TimedMetrics& m, int row, int hour, LONG left, LONG rowTop,
                    LONG rowHeight);
void DrawHourLabel(CCalendar& c, CDC* dc, int row, const CRect& frame, BOOL upperAmPm);
// Label rectangles of one hour's minute-label area.
void PlaceMinuteLabels(HourEntry& hour, WORD increment, int colonHeight);
void DrawMinuteLabels(CCalendar& c, CDC* dc, HourEntry& hour, WORD increment, BOOL selectionEachLabel);

// The slot that follows (hour, slot), null after the last shown one.
using NextSlot = SlotRecord* (*)(int& hour, int& slot, void* context);

// Counts a timed event in the slots it touches, from the one of the cell that holds its start.
void MarkSlotUsage(CCalendar& c, VLEvent& event, COLORREF color, int cellTime, int hour, int slot,
                   SlotRecord& first, NextSlot next, void* context);

// The event's bar within the shown hours: start and end minutes, FALSE when it has none in this slot.
BOOL BarSpan(CCalendar& c, VLEvent& event, int cellTime, int& start, int& end);
// Whether the event has a bar anywhere in the shown hours (a start, an end or both, not ending before them).
BOOL HasBar(CCalendar& c, VLEvent& event);
// Fills the bar rectangle in the colour, with the kit's solid shade brush and an outline. A bar that
// overlaps the last one in the same strip and colour is joined to it, as the two cover the same pixels;
// FlushBars draws what is joined, and must run before anything else is drawn over the strips.
void FillBar(CCalendar& c, CDC* dc, CRect bar, COLORREF color);
void FlushBars(CCalendar& c, CDC* dc);
// Draws what is joined when it reaches into the area, which is about to be drawn on.
void FlushBarsUnder(CCalendar& c, CDC* dc, const CRect& area);
// The bar of a drawn occurrence in the strip of its slot; returns the bar (empty when none).
CRect BarRect(const CRect& strip, int cellTime, int slotMinutes, int start, int end);

// Every slot with two or more events: its strip split in halves, hatched in the two colours.
void DrawSharedSlot(CCalendar& c, CDC* dc, const SlotRecord& slot, int slotMinutes);

// Shade effect: the first event asking for it shades the cell; FALSE when none does. Box effect: a
// heavy frame one unit inside, its left edge at the strip's right edge when stripRight is not 0.
BOOL ShadeEffect(CCalendar& c, CDC* dc, CCalendarCell& cell);
void BoxEffect(CCalendar& c, CDC* dc, CCalendarCell& cell, LONG stripRight);

// Cell limits before painting, as placement reads them.
void PrepareLimits(CCalendar& c, CCalendarCell& cell, short columns, LONG columnWidth);

// A one-column cell of the slot table, appended to the calendar's cells; null when memory fails, so the
// caller can drop the whole table instead of leaving a half-built list or a null entry.
CCalendarCell* NewCell(CCalendar& c, short form, short row, short col, DWORD day, short time);

// Dotted line of the grid.
void Line(CDC* dc, LONG x1, LONG y1, LONG x2, LONG y2);

} // namespace timed
