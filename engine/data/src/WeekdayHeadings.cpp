/*
 * Fetches a weekday's heading at a given length and shortens a calendar's heading length until the
 * text fits its column. Kind 0 means no heading, 1 to 3 are the short forms by size, and any other
 * kind is the full name. SetColHeadLen measures each candidate and steps the calendar's length
 * down through these kinds.
 */
#include "data/WeekdayHeadings.h"

#include "drawing/CCalendar.h"

#include "VLDate.h"
#include "base/CodePage.h"
#include "gdi/CDC.h"

#include <algorithm>

int FetchDayOfWeekString(CCalendar&, WORD dayOfWeek, int kind, BOOL upperCase, CString& out) {
    out.Empty();
    int length = 0;
    switch (kind) {
    case 0:
        return 0;
    case 1:
        VLDate::GetDayOfWeekName(out, dayOfWeek, NAME_ABBREVIATED);
        out = out.Left(1);
        length = out.IsEmpty() ? 0 : 1;
        break;
    case 2:
        VLDate::GetDayOfWeekName(out, dayOfWeek, NAME_TWO_LETTERS);
        length = out.GetLength();
        break;
    case 3:
        VLDate::GetDayOfWeekName(out, dayOfWeek, NAME_ABBREVIATED);
        length = out.GetLength();
        break;
    default:
        VLDate::GetDayOfWeekName(out, dayOfWeek, NAME_FULL);
        length = out.GetLength();
        break;
    }
    if (upperCase && length) out.MakeUpper();
    return length;
}

void SetColHeadLen(CCalendar& calendar, CDC* pDC, WORD dayOfWeek, int width, BOOL upperCase) {
    if (width <= 0 || calendar.GetColHeadLen() == 0) {
        calendar.SetColHeadLen(0);
        return;
    }
    // Without a device context nothing can be measured, so the calendar keeps its length.
    if (!pDC) return;
    // One scratch string for every heading measured.
    static CString heading;
    for (;;) {
        const int kind = calendar.GetColHeadLen();
        const int length = FetchDayOfWeekString(calendar, dayOfWeek, kind, upperCase, heading);
        // An abbreviation counts at most three characters.
        const int n = kind >= 1 && kind <= 3 ? std::min(kind, heading.GetLength()) : length;
        const CSize size = pDC->GetTextExtent(heading, n);
        if (WORD(size.cx) <= WORD(width)) return;
        // A full name steps to 3, then 2, 1 and 0, so the loop ends even when no heading fits.
        if (kind > 3) {
            calendar.SetColHeadLen(3);
        } else {
            calendar.SetColHeadLen(short(kind - 1));
            if (kind - 1 <= 0) {
                calendar.SetColHeadLen(0);
                return;
            }
        }
    }
}
