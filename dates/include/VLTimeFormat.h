#pragma once
// How a time is shown: which parts, the clock, the leading zero, the separator and the designators.

#include "base/CObject.h"
#include "base/CString.h"
#include "base/Geometry.h"

class CDC;

class VLTimeFormat : public CObject {
public:
    VLTimeFormat() = default;
    VLTimeFormat(const VLTimeFormat& f) : CObject() { SetEqual(f); }
    ~VLTimeFormat() override = default;
    VLTimeFormat& operator=(const VLTimeFormat& f) {
        SetEqual(f);
        return *this;
    }
    void SetEqual(const VLTimeFormat& f);
    void Reset();

    void SetShowHours(BOOL b) { m_bShowHours = b; }
    void SetShowMinutes(BOOL b) { m_bShowMinutes = b; }
    void SetShowSeconds(BOOL b) { m_bShowSeconds = b; }
    void SetShowAMPM(BOOL b) { m_bShowAMPM = b; }
    void SetTwentyFour(BOOL b) { m_bTwentyFour = b; }
    void SetZeroHour(BOOL b) { m_bZeroHour = b; }
    BOOL GetShowHours() const { return m_bShowHours; }
    BOOL GetShowMinutes() const { return m_bShowMinutes; }
    BOOL GetShowSeconds() const { return m_bShowSeconds; }
    BOOL GetShowAMPM() const { return m_bShowAMPM; }
    BOOL GetTwentyFour() const { return m_bTwentyFour; }
    BOOL GetZeroHour() const { return m_bZeroHour; }

    void SetFieldSep(const CString& s) { m_strFieldSep = s; }
    void SetBeforeNoon(const CString& s) { m_strBeforeNoon = s; }
    void SetAfterNoon(const CString& s) { m_strAfterNoon = s; }
    const CString& GetFieldSep() const { return m_strFieldSep; }
    const CString& GetBeforeNoon() const { return m_strBeforeNoon; }
    const CString& GetAfterNoon() const { return m_strAfterNoon; }

    // The format as a code string such as 'HMsczA(AM){PM}:', and back.
    void StringToTimeFormat(const CString& code);
    void TimeFormatToString(CString& out) const;
    // Hours only, for the hour labels of the day and week layouts.
    void GetHourFormat();

    // A time ('9:30'), a range ('9:30-10:45') or bare numbers in columns, so that the texts of several
    // lines drawn from one left edge line up at their separators.
    void DrawTimeText(CDC& dc, CString text, const CRect& rect);

    void TimeFormatJulian(CString&, DWORD) {}
    void TimeGetCurDate(CString&) {}

private:
    BOOL m_bShowHours = TRUE;
    BOOL m_bShowMinutes = TRUE;
    BOOL m_bShowSeconds = FALSE;
    BOOL m_bShowAMPM = TRUE;
    BOOL m_bTwentyFour = FALSE;
    BOOL m_bZeroHour = FALSE;
    CString m_strFieldSep = ":";
    CString m_strBeforeNoon = "AM";
    CString m_strAfterNoon = "PM";
};
