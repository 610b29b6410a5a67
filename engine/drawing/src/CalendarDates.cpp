/*
 * Works out which days a calendar shows and moves them when the key date changes. Each layout type
 * from 0 to 10 has its own stored start date, from which the first and last shown day are derived.
 * A page step or a new date fills these start dates first, then SetLayoutStartDate shifts the
 * current one until the wanted day lies in range. The last part finds the cell that holds the key
 * date. End dates are computed from the start date held by the calendar, so it has to be stored
 * first.
 */
#include "drawing/CCalendar.h"
#include "drawing/DateSteps.h"

#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"

#include "base/System.h"
#include "ui/WinUser.h"

namespace {

int WeekStartOf(const VLLayout* layout) {
    return layout ? GetDayOfWeek(layout->weekStart) : 1;
}

BOOL IsValidDayNumber(DWORD day) {
    return VLDate(day).IsValidDate();
}

// Months added on year and month only; the day is then the last of that month.
DWORD LastDayAfterMonths(const VLDate& s, int months) {
    // Counts months from year 0, so a change of year needs no special case: March 2024 plus 11 is
    // 2024 * 12 + 2 + 11 = 24301, which splits into month 24301 % 12 + 1 = 2 and year 2025, giving
    // 28 February 2025.
    long m = long(s.GetYear()) * 12 + (s.GetMonth() - 1) + months;
    if (m < 0) return 0;
    const VLDate first(1, BYTE(m % 12 + 1), WORD(m / 12));
    return VLDate(first.DaysInMonth(), first.GetMonth(), first.GetYear()).JulianDate();
}

} // namespace

DWORD GetLayoutJulianStartDate(CCalendar& calendar) {
    return calendar.GetLayoutStartDate().JulianDate();
}

DWORD GetLayoutJulianEndDate(CCalendar& calendar, VLLayout* layout, WORD type) {
    if (!layout) return VLDate(VLDate::DATE_ONLY).JulianDate();
    const VLDate& s = calendar.GetStartDate(type);
    const int n = layout->periodsPerLayout;
    switch (type) {
    case 0:
        return LastDayAfterMonths(s, 11);
    case 1:
        return LastDayAfterMonths(s, n - 1);
    case 2:
    case 8:
        return LastDayAfterMonths(s, 0);
    case 3:
    case 4:
    case 5:
    case 9: {
        // These types show a single week, and the count is written back to the layout, so asking
        // for the end date changes the record.
        if (type != 3) layout->periodsPerLayout = 1;
        const int weeks = type == 3 ? n : 1;
        const int f = GetDayOfWeek(layout->weekStart);
        // The first and last weekday of the week on the Weekday() scale, which is one below that
        // of GetDayOfWeek: f = 2 gives e = 1 and l = 0, while f = 1 gives e = 0 and l = 6.
        const int e = f - 1;
        const int l = f + 5 > 6 ? f - 2 : f + 5;
        // Goes back to the first day of the week. With e = 5 and w = 2 the cast wraps -4 to a
        // large unsigned value, and the addition wraps again, leaving start four days earlier.
        DWORD start = s.JulianDate();
        const int w = s.Weekday();
        if (e < w)
            start -= DWORD(w - e);
        else if (w < e)
            start += DWORD(e - w - 7);
        DWORD end = start + DWORD(7 * weeks - 1);
        const int w2 = VLDate(end).Weekday();
        if (l < w2)
            end += DWORD(e - w2 + 7);
        else if (w2 < l)
            end = end - DWORD(w2) + DWORD(6 - e);
        return end;
    }
    case 7:
        // The start day counts as one of the n days: n = 10 ends nine days later.
        if (layout->textPeriod == DateSteps::PERIOD_DAY) return s.JulianDate() + DWORD(n - 1);
        return LastDayAfterMonths(s, n - 1);
    default:
        return s.JulianDate();
    }
}

// Steps back to the day the week starts on, never forward. For day number 100 with b = 1 and a = 3
// the result is 98; with b = 5 and a = 2 it is 100 - 2 + 5 - 7 = 96.
DWORD GetJulianStartDate(CCalendar& calendar, VLDate& d) {
    const int b = WeekStartOf(calendar.GetLayout()) - 1;
    const int a = d.Weekday();
    const DWORD j = d.JulianDate();
    if (b < a) return j - DWORD(a) + DWORD(b);
    if (a < b) return j - DWORD(a) + DWORD(b) - 7;
    return j;
}

void CCalendar::ModifyDate(VLDate& d, int n) {
    if (!m_pLayout) return;
    if (DateSteps::StepsSingly(m_nLayoutType)) m_pLayout->periodsPerLayout = 1;
    DateSteps::ModifyDate(d, n, m_nLayoutType, m_pLayout->periodsPerLayout, m_pLayout->textPeriod);
}

void CCalendar::ShiftDate(VLDate& d, int n) {
    if (!m_pLayout) return;
    DateSteps::ShiftDate(d, n, m_nLayoutType, m_pLayout->textPeriod);
}

namespace {

// A page step of the current type's start date; the dates stay as they were when it would leave the
// supported years.
template <typename Step>
void StepKeyDate(CCalendar& c, VLLayout* layout, Step step, WORD kind) {
    const WORD type = c.GetLayoutType();
    VLDate s = c.GetStartDate(type);
    const VLDate saved = s;
    if (!layout || !s.IsValidDate()) {
        MessageBeep(0);
        return;
    }
    step(s);
    if (!s.IsValidDate()) {
        MessageBeep(0);
        return;
    }
    // Stored before the check because the end date is computed from the calendar's start date; an
    // end that is not valid brings the saved one back.
    c.SetStartDate(type, s);
    if (!IsValidDayNumber(GetLayoutJulianEndDate(c, layout, type))) {
        MessageBeep(0);
        c.SetStartDate(type, saved);
        return;
    }
    c.SetKeyDate(s);
    c.SetStartDateInLayouts(s);
    c.SetLayoutStartDate(s, kind);
}

} // namespace

void CCalendar::ModifyKeyDate(int n) {
    StepKeyDate(*this, m_pLayout, [&](VLDate& s) { ModifyDate(s, n); }, 1);
}

void CCalendar::ShiftKeyDate(int n) {
    StepKeyDate(*this, m_pLayout, [&](VLDate& s) { ShiftDate(s, n); }, 2);
}

// Aligns the date for each type and stores it before the end is checked. A type whose last day
// would not be valid gets a null date instead. Without a document the old dates stay.
void CCalendar::SetStartDateInLayouts(VLDate& d) {
    VLCalDoc* doc = CurrentDoc();
    if (!doc) return;
    for (WORD t = 0; t <= 10; ++t) {
        VLLayout* layout = doc->Layouts(t);
        VLDate s = d;
        DateSteps::AlignStartDate(s, t, WeekStartOf(layout), layout->textPeriod);
        m_StartDates[t] = s;
        if (!IsValidDayNumber(GetLayoutJulianEndDate(*this, layout, t))) m_StartDates[t].SetDateNull();
    }
}

VLDate CCalendar::GetLayoutStartDate() {
    VLDate s = GetStartDate(m_nLayoutType);
    if (!m_pLayout) return VLDate(VLDate::DATE_ONLY);
    switch (m_nLayoutType) {
    case 0:
    case 1:
    case 2:
    case 8:
        s.SetDay(1);
        break;
    case 3:
    case 4:
    case 5:
    case 9:
        DateSteps::BackToWeekStart(s, WeekStartOf(m_pLayout));
        break;
    case 7:
        // Weekday 3 goes back three days, to weekday 0; the layout's weekStart plays no part here.
        if (m_pLayout->textPeriod == DateSteps::PERIOD_WEEK && s.Weekday() > 0)
            s.IncDay(short(-s.Weekday()));
        else if (m_pLayout->textPeriod == DateSteps::PERIOD_MONTH)
            s.SetDay(1);
        break;
    default:
        break;
    }
    return s;
}

DWORD CCalendar::GetLayoutEndDate(VLDate& start, WORD kind) {
    if (kind == 2) return DateSteps::ShortEndDate(start, m_nLayoutType, m_pLayout ? m_pLayout->textPeriod : 0);
    return GetLayoutJulianEndDate(*this, m_pLayout, m_nLayoutType);
}

int CCalendar::DetermineUnitCount(DWORD day, DWORD first, WORD kind) {
    return DateSteps::DetermineUnitCount(day, first, kind, m_pLayout ? m_pLayout->periodsPerLayout : 1);
}

void CCalendar::SetLayoutStartDate(VLDate& d, WORD kind) {
    // A reference, so each shift below moves the stored start date, from which first and last are
    // worked out again at the end of the pass.
    VLDate& s = GetStartDate(m_nLayoutType);
    if (!s.IsValidDate() || !m_pLayout) return;
    DWORD first = GetLayoutJulianStartDate(*this);
    DWORD last = GetLayoutEndDate(s, kind);
    const DWORD day = d.JulianDate();
    // Worked out once, from day and first as they stand before the loop; the same step is then
    // repeated until the day falls between first and last.
    const int step = DetermineUnitCount(day, first, kind);
    const short startTime = short(m_pLayout->dayStartHour * 60);
    const WORD period = m_pLayout->textPeriod;
    while (day < first || day > last) {
        const DWORD before = s.JulianDate();
        switch (m_nLayoutType) {
        case 0:
            // The third argument is a layout type that picks the unit of the shift, so other types
            // borrow 1, 3 or 6 here. Type 0 spans twelve months, hence 12 * step unless kind is 2.
            DateSteps::ShiftDate(s, kind == 2 ? step : 12 * step, 1, 0);
            break;
        case 3:
        case 4:
            DateSteps::ShiftDate(s, step, 3, 0);
            break;
        case 5:
        case 9:
            DateSteps::ShiftDate(s, step, 3, 0);
            s.SetTime(startTime);
            break;
        case 6:
        case 10:
            // Types 6 and 10 jump straight to the wanted day, so one pass is enough and the loop
            // is left below.
            s = d;
            s.SetTime(startTime);
            break;
        case 7:
            if (period == DateSteps::PERIOD_DAY)
                DateSteps::ShiftDate(s, step, 6, 0);
            else if (period == DateSteps::PERIOD_WEEK)
                DateSteps::ShiftDate(s, step, 3, 0);
            else if (period == DateSteps::PERIOD_MONTH)
                DateSteps::ShiftDate(s, step, 1, 0);
            break;
        default:
            if (m_nLayoutType > 10)
                s = d;
            else
                DateSteps::ShiftDate(s, step, 1, 0);
            break;
        }
        // A step that moves nothing, or out of the supported years, would never end.
        if (!s.IsValidDate() || (s.JulianDate() == before && m_nLayoutType != 6 && m_nLayoutType != 10 &&
                                 m_nLayoutType <= 10))
            break;
        first = GetLayoutJulianStartDate(*this);
        last = GetLayoutEndDate(s, kind);
        if (m_nLayoutType == 6 || m_nLayoutType == 10 || m_nLayoutType > 10) break;
    }
}

// A trial run: the start dates are filled as for a real change, the current type's first and last
// day are tested, and the eleven saved dates are put back whatever the outcome.
BOOL CCalendar::ValidateNewDate(VLDate& d) {
    VLDate saved[11];
    for (int t = 0; t < 11; ++t)
        saved[t] = m_StartDates[t];
    BOOL ok = FALSE;
    if (d.IsValidDate()) {
        SetStartDateInLayouts(d);
        ok = IsValidDayNumber(GetLayoutJulianStartDate(*this)) &&
             IsValidDayNumber(GetLayoutJulianEndDate(*this, m_pLayout, m_nLayoutType));
    }
    if (!ok) MessageBeep(0);
    for (int t = 0; t < 11; ++t)
        m_StartDates[t] = saved[t];
    return ok;
}

void CCalendar::NewCalendarDate(WORD kind, VLDate& date) {
    if (!m_pLayout) return;
    if (!date.IsValidDate()) {
        MessageBeep(0);
        return;
    }
    if (kind == 3) kind = 0;
    // A full rebuild is needed when the date lies off the calendar or a step kind was given;
    // otherwise the cells stay and just the key mark moves.
    if (OffCalendar(date) || kind != 0) {
        m_KeyDate = date;
        ZapCalendar(1);
        SetStartDateInLayouts(date);
        SetLayoutStartDate(date, kind);
        RebuildCalendar(0);
        if (m_hWnd) {
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            ::UpdateWindow(m_hWnd);
        }
        return;
    }
    // The old cell has to be looked up before m_KeyDate changes and FindKeyDateCell moves the
    // mark.
    if (CCalendarCell* old = KeyDateCell()) InvalidateCellRect(old);
    m_KeyDate = date;
    FindKeyDateCell();
    ShiftCalendarToKeyDate();
}

namespace {

// The slot length and whether the type is timed; a key time outside the shown hours is pulled in.
void KeySlot(CCalendar& c, int& slot, BOOL& timed) {
    VLLayout* layout = c.GetLayout();
    timed = layout && DateSteps::IsTimed(c.GetLayoutType());
    slot = 60;
    if (!timed) return;
    slot = DateSteps::SlotLength(layout->timeIncrement);
    const int h0 = layout->dayStartHour, h1 = layout->dayEndHour;
    const int last = DateSteps::LastMinute(c.GetLayoutType(), h0, h1, layout->multiColumn);
    VLDate& key = c.GetKeyDate();
    key.SetTime(DateSteps::ClampKeyTime(key.GetTime(), h0, h1, last, slot));
}

} // namespace

// Clears the mark on each cell and sets it on those that match; with several matches the last one
// is returned and its position remembered. Overflow cells and cells without a valid date cannot
// match.
CCalendarCell* CCalendar::LocateKeyDateCell(int slot, BOOL timed) {
    m_KeyDateCellPos = nullptr;
    CCalendarCell* found = nullptr;
    const BOOL keyValid = m_KeyDate.IsValidDate();
    const short keyTime = m_KeyDate.GetTime();
    POSITION pos = m_Cells.GetHeadPosition();
    while (pos) {
        const POSITION here = pos;
        CCalendarCell* cell = m_Cells.GetNextCell(pos);
        cell->SetKeyDateCell(FALSE);
        if (cell->IsAnOverflowCell() || !cell->Date().IsValidDate() || !keyValid) continue;
        if (cell->Date().JulianDate() != m_KeyDate.JulianDate()) continue;
        if (timed) {
            // A slot covers its start minute up to one before the next slot: cellTime 540 with
            // slot 30 takes key times 540 to 569. A key without a time matches just a cell without
            // one.
            const short cellTime = cell->Date().GetTime();
            if (keyTime == VLTime::NO_TIME) {
                if (cellTime != VLTime::NO_TIME) continue;
            } else if (keyTime < cellTime || keyTime > cellTime + slot - 1) {
                continue;
            }
        }
        cell->SetKeyDateCell(TRUE);
        m_KeyDateCellPos = here;
        found = cell;
    }
    return found;
}

BOOL CCalendar::FindKeyDateCell() {
    if (m_Cells.IsEmpty()) return FALSE;
    int slot = 60;
    BOOL timed = FALSE;
    KeySlot(*this, slot, timed);
    CCalendarCell* cell = LocateKeyDateCell(slot, timed);
    if (!cell) return FALSE;
    m_nKeyDateCellForm = WORD(cell->GetForm());
    m_KeyDateCellRect = cell->CellRect();
    return TRUE;
}

// Goes through the same search as FindKeyDateCell, so it too may change the key time and resets
// the cell marks.
BOOL CCalendar::IsKeyDateVisible() {
    int slot = 60;
    BOOL timed = FALSE;
    KeySlot(*this, slot, timed);
    CCalendarCell* cell = LocateKeyDateCell(slot, timed);
    return cell && cell->GetForm() == m_nFormIndex;
}
