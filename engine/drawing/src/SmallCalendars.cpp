/*
 * Draws miniature month calendars, either from a ready-made bitmap or with GDI text.
 * DisplaySmallCalendar picks the route and falls back to PrintSmallCalendar when there is no
 * usable bitmap or the copy fails. That function chooses the month, builds the day grid, fits
 * fonts and columns, then draws title, weekday initials, rule and numbers from top to bottom. The
 * steps hand their results on through the single g_small, so the grid must be built before it is
 * sized, and each calendar drawn this way overwrites the state of the one before.
 */
#include "drawing/SmallCalendars.h"

#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"

#include "data/CTextStyle.h"
#include "data/OccurrenceCursors.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"

#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CRectTracker.h"

#include <algorithm>
#include <cstdio>

namespace {

SmallCalendarState g_small;

int TextWidth(CDC* dc, const char* s, int n) {
    return dc->GetTextExtent(s, n).cx;
}

// Resize handles outside, solid line.
constexpr UINT kSmallCalendarTracker = 17;

void DrawSmallCalendarTracker(CDC* dc, const CRect& r) {
    // Works on a copy because LPtoDP converts in place and the caller still needs its logical
    // rectangle.
    CRect d = r;
    dc->LPtoDP(&d);
    CRectTracker tracker(&d, kSmallCalendarTracker);
    tracker.Draw(dc);
}

} // namespace

SmallCalendarState& GetSmallCalendarState() {
    return g_small;
}

// Turns the calendar's key date and the position n into the first day of the month to show. The
// layout type decides how n maps to a distance in months; an unlisted type shows the key month
// itself.
void SmallCalendarMonth(CCalendar& calendar, WORD n, VLDate& out) {
    VLDate& k = calendar.GetKeyDate();
    int y = k.GetYear(), m = k.GetMonth();
    int step = 0;
    VLLayout* l = calendar.GetLayout();
    BOOL facing = l && l->facingPages;
    switch (calendar.GetLayoutType()) {
    case 0:
    case 1:
        step = n;
        break;
    case 2:
    case 8:
        step = n == 0 ? -1 : 1;
        break;
    case 3:
        // Positions 0, 1, 2, 3 give the previous, current, next and second next month.
        step = n == 0 ? -1 : n == 1 ? 0 : n - 1;
        break;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
        // Position 0 shows the previous month only with facing pages; otherwise it repeats the
        // current one.
        step = n == 0 ? (facing ? -1 : 0) : n == 2 ? 1 : 0;
        break;
    default:
        break;
    }
    // Counting months from year 0 makes year changes fall out of the division. January 2024 with
    // step -1 gives 2024 * 12 + 0 - 1 = 24287, which is remainder 11 and quotient 2023: December
    // 2023.
    int months = y * 12 + (m - 1) + step;
    out.SetDate(1, BYTE(months % 12 + 1), WORD(months / 12));
}

// A direction of 0 counts as forward.
void StepSmallCalendarMonth(int direction) {
    int months = g_small.month.GetYear() * 12 + g_small.month.GetMonth() - 1 + (direction < 0 ? -1 : 1);
    g_small.month.SetDate(1, BYTE(months % 12 + 1), WORD(months / 12));
}

// Fills the column tables and the day grid in g_small and returns the number of rows used, or -1
// for an unusable month, in which case g_small stays as it was. A 28-day month that starts in the
// first column gives 4 rows; a 31-day month that starts in the last column gives 6.
int BuildSmallCalendarGrid(CCalendar& calendar, WORD year, WORD month) {
    if (!VLDate::IsValidYear(year) || !VLDate::IsValidMonth(month)) return -1;
    VLDate d(1, BYTE(month), year);
    if (!d.IsValidDate()) return -1;
    g_small.columns = 7;
    VLLayout* l = calendar.GetLayout();
    // Several start days or none start the week on Sunday.
    int first = (l ? GetDayOfWeek(l->weekStart) : 1) - 1;
    if (first < 0 || first > 6) first = 0;
    for (int w = 0; w < 7; ++w) {
        // Rotates the week so that first lands in column 0. With a Monday start (first = 1),
        // Monday maps to 0 and Sunday to 7 - 1 + 0 = 6.
        WORD c = WORD(w >= first ? w - first : 7 - first + w);
        g_small.columnOfWeekday[w] = c;
        g_small.weekdayOfColumn[c] = WORD(w);
    }
    // Zero marks an empty cell for the sizing and drawing loops, so days left from an earlier
    // month must go.
    std::fill(&g_small.grid[0][0], &g_small.grid[0][0] + 42, WORD(0));
    int row = 0, last = 0;
    int days = d.DaysInMonth();
    int weekday = d.Weekday();
    for (int day = 1; day <= days; ++day, weekday = (weekday + 1) % 7) {
        int c = g_small.columnOfWeekday[weekday];
        // A column lower than the last one means the week has wrapped. Because last starts at 0,
        // the first day cannot open a second row.
        if (c < last) ++row;
        last = c;
        g_small.grid[row][c] = WORD(day);
    }
    return row + 1;
}

// Builds the title from g_small.month, which must already be set, and returns its length for the
// text calls. The year is added only in the cases below, chosen by layout type.
int SmallCalendarTitle(CCalendar& calendar) {
    VLDate& md = g_small.month;
    CString& text = g_small.title;
    VLDate::GetMonthName(text, md.GetMonth(), NAME_FULL);
    VLLayout* l = calendar.GetLayout();
    WORD type = calendar.GetLayoutType();
    VLDate& s = calendar.GetStartDate(type);
    VLDate& k = calendar.GetKeyDate();
    int steps = l ? l->periodsPerLayout : 1;
    BOOL facing = l && l->facingPages;
    BOOL year = FALSE;
    switch (type) {
    case 0:
        year = s.GetMonth() != 1;
        break;
    case 1:
        // With one period per layout this holds for January (1 <= 1) and December (12 + 1 > 12),
        // but not for November.
        year = k.GetMonth() <= steps || k.GetMonth() + steps > 12;
        break;
    case 2:
    case 8:
        year = s.GetMonth() == 1 || s.GetMonth() == 12;
        break;
    case 3: {
        VLDate a(GetLayoutJulianStartDate(calendar));
        VLDate b(GetLayoutJulianEndDate(calendar, l, type));
        year = a.GetYear() + (a.GetMonth() == 1 ? 1 : 0) != b.GetYear();
        break;
    }
    case 4:
    case 5:
    case 9:
        year = facing && (s.GetMonth() == 12 || s.GetMonth() == 1);
        break;
    default:
        break;
    }
    if (year) {
        char buf[8];
        // Two digits with a leading zero: 2005 becomes " 05".
        std::snprintf(buf, sizeof buf, " %02u", unsigned(md.GetYear() % 100));
        text += buf;
    }
    if (calendar.SmallCalTextStyle().IsAllCaps()) text.MakeUpper();
    return text.GetLength();
}

// Shrinks r by the border width and makes the title font a seventh of the remaining height. It
// writes the height into the calendar's own style, so the style's LOGFONT is changed after the
// call.
void CreateSmallCalendarTitleFont(CCalendar& calendar, CDC* dc, CFont& font, RECT& r) {
    CTextStyle& style = calendar.SmallCalTextStyle();
    CBorder& border = calendar.SmallCalBorder();
    if (border.DropShadowBorder()) {
        // The shadow border's width depends on the font, and the font on the space inside the
        // border. A trial font for the full rectangle breaks the circle: height 140 gives a
        // 20-unit font, and an "x" 10 wide gives a border of 5.
        style.GetLogFont()->lfHeight = -((r.bottom - r.top) / 7);
        CFont probe;
        if (probe.CreateFontIndirect(style.GetLogFont())) {
            CGdiObject* old = dc->SelectObject(&probe);
            int x = dc->GetTextExtent("x", 1).cx;
            dc->SelectObject(old);
            probe.DeleteObject();
            border.SetWidth(WORD(x / 2));
        }
    }
    border.ShrinkRectByBorderWidth(&r);
    style.GetLogFont()->lfHeight = -((r.bottom - r.top) / 7);
    font.CreateFontIndirect(style.GetLogFont());
}

// Derives row height, column width and left inset for the grid in g_small and creates the digit
// font. FALSE means the numbers cannot be drawn. On success the digit font stays selected in dc,
// so the caller must select another before destroying it.
BOOL SizeSmallCalendarGrid(CCalendar& calendar, CDC* dc, CFont& titleFont, CFont& digitFont, int w, int h,
                           int rows) {
    g_small.inset = 0;
    int initials = 0, lineHeight = 0;
    if (titleFont.GetSafeHandle()) {
        CGdiObject* old = dc->SelectObject(&titleFont);
        for (WORD d = 0; d < 7; ++d) {
            CString name;
            VLDate::GetDayOfWeekName(name, d, NAME_ABBREVIATED);
            CSize e = dc->GetTextExtent(name, std::min(1, name.GetLength()));
            initials += e.cx;
            lineHeight = e.cy;
        }
        dc->SelectObject(old);
    }
    // Sets aside one line for the title and one for the weekday initials, each with one unit to
    // spare.
    int free = h - 2 * (lineHeight + 1);
    CTextStyle& style = calendar.SmallCalTextStyle();
    // The font is sized for six rows whatever the month needs, so numbers keep the same size from
    // month to month; only the row height grows when there are fewer rows.
    style.GetLogFont()->lfHeight = -(free / 6);
    g_small.rowHeight = rows > 0 ? free / rows : 0;
    g_small.columnWidth = w / 7;
    if (g_small.rowHeight < 2 || g_small.columnWidth < 2) return FALSE;
    if (!digitFont.CreateFontIndirect(style.GetLogFont())) return FALSE;
    dc->SelectObject(&digitFont);
    int widest = 0;
    for (int row = 0; row < rows && row < 6; ++row) {
        int sum = 0;
        for (int c = 0; c < 7; ++c) {
            WORD d = g_small.grid[row][c];
            if (!d) continue;
            char buf[4];
            int n = std::snprintf(buf, sizeof buf, "%u", unsigned(d));
            sum += TextWidth(dc, buf, n);
        }
        widest = std::max(widest, sum);
    }
    int m = std::max(widest, initials);
    if (m < w) {
        // Shares the spare width among the columns with an eighth part left over. For w = 150 and
        // m = 70 the column is 80 / 8 + 70 / 7 = 20, the grid 140, and the inset (150 - 140) / 4 =
        // 2.
        g_small.columnWidth = (w - m) / 8 + m / 7;
        if (7 * g_small.columnWidth < w) g_small.inset = (w - 7 * g_small.columnWidth) / 4;
    }
    return TRUE;
}

void PrintSmallCalendar(CCalendar& calendar, CDC* dc, int index) {
    SmallCalendarMonth(calendar, WORD(index), g_small.month);
    int rows = BuildSmallCalendarGrid(calendar, g_small.month.GetYear(), g_small.month.GetMonth());
    if (rows < 0) return;
    int oldMode = dc->SetBkMode(OPAQUE);
    CTextStyle& style = calendar.SmallCalTextStyle();
    COLORREF colour = calendar.ColorOrBW(dc->IsPrinting(), style.GetTextColor());
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, 0, colour)) {
        dc->SetBkMode(oldMode);
        return;
    }
    // A copy, since the border step below shrinks r and the calendar's own rectangle must keep its
    // size.
    CRect r = calendar.SmallCalendarRect(index);
    CFont titleFont, digitFont;
    CreateSmallCalendarTitleFont(calendar, dc, titleFont, r);
    calendar.SmallCalBorder().DrawBorder(dc, calendar, &r, 0);
    int w = r.Width(), h = r.Height();
    dc->SetTextColor(colour);
    dc->SelectObject(&pen);
    BOOL days = h > rows / 2 && w >= 12;
    // Called even when days is already FALSE, because the weekday row also needs the column width
    // and inset.
    if (!SizeSmallCalendarGrid(calendar, dc, titleFont, digitFont, w, h, rows)) days = FALSE;
    LONG y2 = r.top;
    if (titleFont.GetSafeHandle()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&titleFont);
        int n = SmallCalendarTitle(calendar);
        CSize e = dc->GetTextExtent(g_small.title, n);
        // A title too wide for the rectangle starts at the left edge instead of being centred.
        int tx = e.cx >= w ? r.left : r.left + (w - e.cx) / 2;
        dc->ExtTextOut(tx, r.top, 0, nullptr, g_small.title, n, nullptr);
        LONG x = r.left + g_small.inset;
        LONG y = r.top + e.cy;
        y2 = r.top + 2 * e.cy;
        LONG start = x;
        for (int c = 0; c < 7; ++c) {
            LONG right = x + g_small.columnWidth;
            CString name;
            VLDate::GetDayOfWeekName(name, g_small.weekdayOfColumn[c], NAME_ABBREVIATED);
            CString initial = name.Left(1);
            if (style.IsAllCaps()) initial.MakeUpper();
            int a = dc->GetTextExtent(initial).cx;
            // Initials are right-aligned like the numbers below them. One wider than half its
            // column moves right by half the gap on its left: column 20 and initial 12 leave a gap
            // of 8, so it shifts by 4. The last column is exempt, which keeps it inside the grid.
            LONG p = right - a;
            LONG g = p - x;
            if (g < g_small.columnWidth / 2 && c != 6) p += g / 2;
            dc->ExtTextOut(p, y, 0, nullptr, initial, initial.GetLength(), nullptr);
            if (c == 0) start = p - 1;
            x = right;
        }
        dc->MoveTo(start, y2);
        dc->LineTo(x, y2);
    } else {
        // Without the title font there is no weekday row or rule to place the numbers under.
        days = FALSE;
    }
    if (days && digitFont.GetSafeHandle()) {
        dc->SelectObject(&digitFont);
        // Keeps the ellipse around a busy day from painting over its number.
        dc->SelectStockObject(HOLLOW_BRUSH);
        const BOOL busy = calendar.GetLayout() && calendar.GetLayout()->circleBusyDays;
        LONG top = y2;
        for (int row = 0; row < rows; ++row) {
            LONG bottom = top + g_small.rowHeight;
            for (int c = 0; c < 7; ++c) {
                WORD d = g_small.grid[row][c];
                if (!d) continue;
                LONG right = r.left + g_small.inset + (c + 1) * g_small.columnWidth;
                // OccurrenceOnDate needs the full date, so the shared month steps through the days
                // and ends on the last one drawn.
                g_small.month.SetDate(BYTE(d), g_small.month.GetMonth(), g_small.month.GetYear());
                char buf[4];
                int n = std::snprintf(buf, sizeof buf, "%u", unsigned(d));
                CSize e = dc->GetTextExtent(buf, n);
                // Numbers end at the right edge of their column; one that is too wide starts at
                // the column's left edge, and one that is too tall starts at the row's top.
                LONG x = right - std::min<LONG>(e.cx, g_small.columnWidth);
                LONG y = std::max<LONG>(top, top + (g_small.rowHeight - e.cy) / 2);
                dc->ExtTextOut(x, y, 0, nullptr, buf, UINT(n), nullptr);
                if (busy && OccurrenceOnDate(g_small.month)) {
                    const LONG mid = right - e.cx / 2;
                    // Half the circle's width: at most half a column, so that circles of
                    // neighbouring days overlap little, and never more than the number's own
                    // width.
                    const LONG k = std::min<LONG>(g_small.columnWidth / 2, e.cx);
                    dc->Ellipse(mid - k, top, mid + k, bottom);
                }
            }
            top = bottom;
        }
    }
    if (calendar.GetSmallCalSelected()) DrawSmallCalendarTracker(dc, r);
    dc->SetBkMode(oldMode);
    // The pen and fonts are locals. Stock objects replace them here so that they are no longer
    // selected when they are destroyed.
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(SYSTEM_FONT);
}

// Printing always takes the drawn route, as does a missing, undersized or uncopyable bitmap.
void DisplaySmallCalendar(CCalendar& calendar, CDC* dc, int index) {
    if (calendar.IsNoDisplay()) return;
    HGLOBAL bits = calendar.GetSmallCalendarBitmapBits(index);
    if (dc->IsPrinting() || !bits) {
        PrintSmallCalendar(calendar, dc, index);
        return;
    }
    BITMAP& header = calendar.GetSmallCalendarBitmap();
    // The byte count SetBitmapBits will read: 1 plane, 100 bytes per row and 80 rows need 8000.
    DWORD need = DWORD(header.bmPlanes) * DWORD(header.bmWidthBytes) * DWORD(header.bmHeight);
    // The plug-in chose the block: never copy more than it holds.
    if (header.bmWidth <= 0 || header.bmHeight <= 0 || GlobalSize(bits) < need) {
        PrintSmallCalendar(calendar, dc, index);
        return;
    }
    CBitmap bitmap;
    CDC memory;
    if (!bitmap.CreateBitmapIndirect(&header) || !memory.CreateCompatibleDC(dc)) {
        PrintSmallCalendar(calendar, dc, index);
        return;
    }
    if (void* p = GlobalLock(bits)) {
        bitmap.SetBitmapBits(need, p);
        GlobalUnlock(bits);
    }
    CGdiObject* old = memory.SelectObject(&bitmap);
    // Matters for a one-bit bitmap, whose 0 bits are copied in the DC's text colour.
    dc->SetTextColor(calendar.ColorOrBW(dc->IsPrinting(), calendar.SmallCalTextStyle().GetTextColor()));
    dc->SetBkMode(TRANSPARENT);
    CRect& r = calendar.SmallCalendarRect(index);
    BOOL copied;
    if (r.Width() == header.bmWidth && r.Height() == header.bmHeight)
        copied = dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
    else
        copied = dc->StretchBlt(r.left, r.top, r.Width(), r.Height(), &memory, 0, 0, header.bmWidth - 1,
                                header.bmHeight - 1, SRCCOPY);
    if (copied) {
        if (calendar.GetSmallCalSelected()) DrawSmallCalendarTracker(dc, r);
    } else {
        PrintSmallCalendar(calendar, dc, index);
    }
    // Takes the bitmap out of the memory DC before both are destroyed.
    memory.SelectObject(old);
}
