#pragma once
// The time of day of the system: minutes since midnight, -2 for no time.

#include "base/CObject.h"
#include "base/CString.h"

class CArchive;
class VLTimeFormat;

class VLTime : public CObject {
    DECLARE_DYNAMIC(VLTime)
public:
    // 0 selects the Windows time format, any other value the program's.
    enum FORMAT { WINDOWS_FORMAT = 0, PROGRAM_FORMAT = 1 };
    // How a time text ends; any value other than 0, 1 and 3 gives the full designator.
    enum MODE { NO_DESIGNATOR = 0, SHORT_DESIGNATOR = 1, FULL_DESIGNATOR = 2, HOUR_24_NO_DESIGNATOR = 3 };
    enum VALIDITY { NOT_A_TIME = 0, TIME_ONLY = 1, TIME_WITH_DESIGNATOR = 2 };

    static constexpr short NO_TIME = -2;

    VLTime() = default;
    VLTime(short minutes) : m_minutes(minutes) {}
    VLTime(const VLTime& t) : CObject(), m_minutes(t.m_minutes) {}
    ~VLTime() override = default;

    VLTime& operator=(const VLTime& t) {
        m_minutes = t.m_minutes;
        return *this;
    }
    VLTime& operator=(short minutes) {
        m_minutes = minutes;
        return *this;
    }

    short GetTime() const { return m_minutes; }
    void SetTime(short minutes) { m_minutes = minutes; }
    void SetTime(const VLTime& t) { m_minutes = t.m_minutes; }
    void SetTimeNull() { m_minutes = NO_TIME; }
    void SetTimeNow();

    BOOL IsValidTime() const { return m_minutes >= 0 && m_minutes <= 1439; }
    short GetSafeTime() const { return IsValidTime() ? m_minutes : 0; }
    short GetHour() const { return IsValidTime() ? short(m_minutes / 60) : 0; }
    short GetMinutes() const { return IsValidTime() ? short(m_minutes % 60) : 0; }
    BOOL IsBeforeNoon() const { return IsValidTime() && m_minutes < 720; }
    BOOL IsNoon() const { return m_minutes == 720; }
    BOOL IsAfterNoon() const { return IsValidTime() && m_minutes > 720; }

    // Invalid values count as 0; the sum is not wrapped into a day.
    VLTime& operator+=(const VLTime& t) {
        m_minutes = short(GetSafeTime() + t.GetSafeTime());
        return *this;
    }
    VLTime& operator+=(short n) {
        m_minutes = short(GetSafeTime() + n);
        return *this;
    }
    VLTime& operator-=(const VLTime& t) {
        m_minutes = short(GetSafeTime() - t.GetSafeTime());
        return *this;
    }
    VLTime& operator-=(short n) {
        m_minutes = short(GetSafeTime() - n);
        return *this;
    }

    // The Windows time format's clock, whatever this time holds.
    BOOL Is24HourFormat() const;

    VALIDITY StringToTime(const CString& text);
    void TimeToString(CString& out, FORMAT format, MODE mode) const;
    void TimeToString(CString& out, const VLTimeFormat& format, MODE mode) const;
    static void TimeSpanToString(const VLTime& from, const VLTime& to, CString& out, FORMAT format);
    static void TimeSpanToString(const VLTime& from, const VLTime& to, CString& out,
                                 const VLTimeFormat& format);
    static VLTimeFormat& GetVLTimeFormat(FORMAT format);

    void Serialize(CArchive& ar) override;

private:
    short m_minutes = NO_TIME;
};
