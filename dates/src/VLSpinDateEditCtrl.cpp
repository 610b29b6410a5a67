/*
 * Turns the plain numbers behind a spin edit into dates or times for display, and shown text back
 * into numbers. For dates the number is a day offset from an anchor date; for times it is minutes
 * since midnight. FormatText and UnFormatText are the two directions, and for dates both also
 * update m_date. GetDate and GetTime therefore have the shown text read back before they return
 * the member.
 */
#include "VLSpinDateEditCtrl.h"

#include <cstdlib>
#include <cstring>

#include "VLTimeFormat.h"
#include "base/CodePage.h"
#include "base/System.h"

namespace {

char Upper(WPARAM wParam) {
    char c = char(wParam);
    CharUpperBuff(&c, 1);
    return c;
}

// One WM_GETTEXT, so that the base reads the shown text back exactly once.
void ReadBack(HWND hWnd) {
    char buf[256];
    ::SendMessage(hWnd, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
}

} // namespace

VLSpinDateEditCtrl::VLSpinDateEditCtrl() : m_date(VLDate::DATE_ONLY), m_anchor(VLDate::DATE_ONLY) {}

VLDate VLSpinDateEditCtrl::OpenEndDate() {
    return VLDate(31, 12, VLDate::GetMaxYear());
}

// The day numbers are unsigned, so a difference may wrap and the cast restores its sign: 728599 -
// 728600 gives -1. An offset outside the spin range moves the anchor to the date itself: with a
// range of -100 to 100, a date 150 days on becomes offset 0 from its new anchor.
LONG VLSpinDateEditCtrl::OffsetInRange() {
    LONG offset = LONG(m_date.JulianDate() - m_anchor.JulianDate());
    if (offset < GetMin() || offset > GetMax()) {
        m_anchor = m_date;
        offset = 0;
    }
    return offset;
}

int VLSpinDateEditCtrl::SetDate(VLDate date) {
    LONG offset = 0;
    if (!date.IsValidDate()) {
        // An invalid date falls back to the anchor, which is offset 0.
        m_date = m_anchor;
    } else {
        m_date = date;
        offset = OffsetInRange();
        if (m_bAsterisk && date.JulianDate() == OpenEndDate().JulianDate()) {
            if (m_hWnd) SetWindowText("*");
            return 1;
        }
    }
    if (m_hWnd) SetWindowText(VLFormat("%ld", long(offset)));
    return 1;
}

// The reference is to the member itself, so a later conversion changes what the caller sees
// through it.
VLDate& VLSpinDateEditCtrl::GetDate() {
    if (m_hWnd) ReadBack(m_hWnd);
    return m_date;
}

int VLSpinDateEditCtrl::UpdateData(VLDate& date, BOOL bSaveAndValidate) {
    if (bSaveAndValidate)
        date = GetDate();
    else
        SetDate(date);
    return 1;
}

void VLSpinDateEditCtrl::FormatText(LPCSTR number, CString& shown) {
    // Starting from the anchor makes a null or empty number, read as 0 below, show the anchor
    // date.
    m_date = m_anchor;
    if (!number) number = "";
    if (m_bAsterisk && std::strcmp(number, "*") == 0) {
        static const CString kStar("*");
        shown = kStar;
        m_date = OpenEndDate();
        return;
    }
    char digits[32];
    size_t k = 0;
    // Other characters are dropped, so a grouped number such as "1,234" is read as 1234.
    for (const char* p = number; *p && k + 1 < sizeof digits; ++p)
        if (std::strchr("-0123456789", *p)) digits[k++] = *p;
    digits[k] = '\0';
    // The offset goes onto the day number in 32 bits: a 16-bit day count would wrap beyond 89 years.
    const LONG n = LONG(std::atoi(digits));
    m_date.SetDate(DWORD(LONG(m_anchor.JulianDate()) + n));
    m_date.DateToShortString(shown, FALSE);
}

void VLSpinDateEditCtrl::UnFormatText(LPCSTR shown, CString& number) {
    if (!shown) shown = "";
    LONG offset = 0;
    if (m_bAsterisk && shown[0] == '*') {
        m_date = OpenEndDate();
        // Taken without OffsetInRange, so choosing the open end leaves the anchor where it is.
        offset = LONG(m_date.JulianDate() - m_anchor.JulianDate());
    } else {
        if (!m_date.StringToDate(CString(shown))) {
            if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr) {
                // The note lives on the stack, so the pointer is good for the parent only while it
                // handles this synchronous message.
                VLDateStringInvalid note(this, shown);
                ::SendMessage(parent, WM_DATE_STRING_INVALID, 0, LPARAM(reinterpret_cast<intptr_t>(&note)));
            }
        }
        // Checked after a failed parse too; a date that is not valid leaves the offset at 0.
        if (m_date.IsValidDate()) offset = OffsetInRange();
    }
    m_nOffset = offset;
    number = VLFormat("%ld", long(offset));
}

LRESULT VLSpinDateEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        const char c = Upper(wParam);
        const bool passes = (c >= '0' && c <= '9') || c == 8 ||
                            c == VLDate::GetVLDateFormat(0).GetShortSeparator() || (c == '*' && m_bAsterisk);
        if (!passes) {
            MessageBeep(0xFFFFFFFF);
            return 0;
        }
        // Going through BYTE keeps a signed char above 127 from being sign-extended: 0xC4 stays
        // 196.
        wParam = WPARAM(BYTE(c));
    }
    return VLSpinEditCtrl::WindowProc(message, wParam, lParam);
}

int VLSpinTimeEditCtrl::SetTime(VLTime time) {
    m_time = time;
    if (m_hWnd) SetWindowText(VLFormat("%d", int(time.GetTime())));
    return 1;
}

VLTime& VLSpinTimeEditCtrl::GetTime() {
    if (m_hWnd) ReadBack(m_hWnd);
    return m_time;
}

int VLSpinTimeEditCtrl::UpdateData(VLTime& time, BOOL bSaveAndValidate) {
    if (bSaveAndValidate)
        time.SetTime(GetTime().GetTime());
    else
        SetTime(time);
    return 1;
}

void VLSpinTimeEditCtrl::Reset() {
    m_format = VLTime::FORMAT(0);
    m_mode = VLTime::MODE(1);
    m_time.SetTimeNull();
}

void VLSpinTimeEditCtrl::FormatText(LPCSTR number, CString& shown) {
    // Null or empty text becomes NO_TIME, which is shown as an empty string.
    const short minutes = number && *number ? short(std::atoi(number)) : VLTime::NO_TIME;
    VLTime(minutes).TimeToString(shown, m_format, m_mode);
}

void VLSpinTimeEditCtrl::UnFormatText(LPCSTR shown, CString& number) {
    m_time.StringToTime(CString(shown ? shown : ""));
    const short minutes = m_time.GetTime();
    // A result outside 0 to 1439 becomes an empty number, which FormatText turns back into an
    // empty display.
    number = minutes < 0 || minutes > 1439 ? CString() : VLFormat("%d", int(minutes));
}

LRESULT VLSpinTimeEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        const char c = Upper(wParam);
        const VLTimeFormat& f = VLTime::GetVLTimeFormat(VLTime::FORMAT(0));
        const bool passes = (c >= '0' && c <= '9') || c == 8 ||
                            (!f.GetFieldSep().IsEmpty() && c == f.GetFieldSep()[0]) ||
                            f.GetBeforeNoon().Find(c) >= 0 || f.GetAfterNoon().Find(c) >= 0;
        if (!passes) {
            MessageBeep(0xFFFFFFFF);
            return 0;
        }
        wParam = WPARAM(BYTE(c));
    }
    return VLSpinEditCtrl::WindowProc(message, wParam, lParam);
}
