/*
 * Keeps a time of day as minutes since midnight in a short, with NO_TIME for none, and writes
 * times and spans as text. The layout comes from one of two formats in the shared date and time
 * info, or from a format the caller passes. The overloads taking a FORMAT look that format up and
 * hand over to the ones that do the work.
 */
#include "VLTime.h"

#include "VLDateTimeInfo.h"
#include "VLTimeFormat.h"

#include "base/CArchive.h"
#include "base/Clock.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(VLTime, CObject)

void VLTime::SetTimeNow() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    // Seconds are dropped; 23:59:40 gives 23 * 60 + 59 = 1439.
    m_minutes = short(st.wHour * 60 + st.wMinute);
}

BOOL VLTime::Is24HourFormat() const {
    return VLGetDateTimeInfo().windowsTimeFormat.GetTwentyFour();
}

// Returns the shared object, not a copy, so a change made through the reference affects later
// callers as well.
VLTimeFormat& VLTime::GetVLTimeFormat(FORMAT format) {
    VLDateTimeInfo& info = VLGetDateTimeInfo();
    return format == WINDOWS_FORMAT ? info.windowsTimeFormat : info.programTimeFormat;
}

void VLTime::TimeToString(CString& out, FORMAT format, MODE mode) const {
    TimeToString(out, GetVLTimeFormat(format), mode);
}

void VLTime::TimeToString(CString& out, const VLTimeFormat& format, MODE mode) const {
    out.Empty();
    if (!IsValidTime()) return;
    int hour24 = m_minutes / 60;
    bool wroteHour = false;
    if (format.GetShowHours()) {
        int h = hour24;
        // On the 12-hour clock 0 becomes 12, 12 stays and 13 becomes 1. So 905 minutes is hour 15,
        // minute 5, and is written "3:05" with a ":" separator and no zero hour.
        if (!format.GetTwentyFour() && mode != HOUR_24_NO_DESIGNATOR) {
            if (h > 12)
                h -= 12;
            else if (h == 0)
                h = 12;
        }
        out += VLFormat(format.GetZeroHour() ? "%02d" : "%d", h);
        wroteHour = true;
    }
    if (format.GetShowMinutes()) {
        if (wroteHour) out += format.GetFieldSep();
        out += VLFormat("%02d", m_minutes % 60);
    }
    if (!format.GetShowAMPM() || mode == NO_DESIGNATOR || mode == HOUR_24_NO_DESIGNATOR) return;
    out += ' ';
    if (mode == SHORT_DESIGNATOR) {
        CString designator = hour24 < 12 ? format.GetBeforeNoon() : format.GetAfterNoon();
        // The short form keeps the designator up to its first blank, or whole if it has none.
        int blank = designator.Find(' ');
        out += blank < 0 ? designator : designator.Left(blank);
    } else {
        out += !format.GetTwentyFour() && hour24 >= 12 ? format.GetAfterNoon() : format.GetBeforeNoon();
    }
}

void VLTime::TimeSpanToString(const VLTime& from, const VLTime& to, CString& out, FORMAT format) {
    TimeSpanToString(from, to, out, GetVLTimeFormat(format));
}

void VLTime::TimeSpanToString(const VLTime& from, const VLTime& to, CString& out,
                              const VLTimeFormat& format) {
    out.Empty();
    if (from.m_minutes == NO_TIME || to.m_minutes == NO_TIME) return;
    int f = from.GetSafeTime(), t = to.GetSafeTime();
    int hours = 0, minutes = 0;
    // A span that ends before it starts is empty, not negative.
    if (t >= f) {
        if (format.GetShowHours()) hours = std::max(t / 60 - f / 60, 0);
        if (format.GetShowMinutes()) {
            minutes = t % 60 - f % 60;
            // Borrows an hour: 9:50 to 11:20 gives 2 hours and -30 minutes, which becomes 1:30.
            // Since the end is not before the start, a negative minute difference means the hours
            // differ by at least one, so shown hours cannot go below 0.
            if (minutes < 0) {
                minutes += 60;
                --hours;
            }
        }
    }
    if (format.GetShowHours()) out += VLFormat(format.GetZeroHour() ? "%02d" : "%d", hours);
    if (format.GetShowMinutes()) {
        if (format.GetShowHours()) out += format.GetFieldSep();
        out += VLFormat("%02d", minutes);
    }
}

// The archive holds just the 16-bit value; changing the member's width would change the stored
// form.
void VLTime::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_minutes;
    else
        ar >> m_minutes;
}
