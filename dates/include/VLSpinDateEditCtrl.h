#pragma once
// Spin edits of a date and of a time. The date edit's number counts days from an anchor date, which moves
// to the date shown whenever a date falls outside the number range; the time edit's number is the minutes
// since midnight, empty for no time.

#include "VLDate.h"
#include "VLDateMessages.h"
#include "VLTime.h"

#include "velbasectl/VLSpinEditCtrl.h"

// What the date edit tells its parent of text that is no date; it lives only during the message.
class VLDateStringInvalid : public CObject {
public:
    VLDateStringInvalid(CWnd* pCtrl, const CString& text) : m_pCtrl(pCtrl), m_strText(text) {}
    CWnd* m_pCtrl;
    CString m_strText;
};

class VLSpinDateEditCtrl : public VLSpinEditCtrl {
public:
    VLSpinDateEditCtrl();
    ~VLSpinDateEditCtrl() override = default;

    // Always 1. An invalid date shows the anchor (number 0).
    int SetDate(VLDate date);
    // Reads the shown text back first when the window exists.
    VLDate& GetDate();
    int UpdateData(VLDate& date, BOOL bSaveAndValidate);
    // "*" then stands for 31 December of the maximum year.
    void EnableAsterisk(BOOL bEnable) { m_bAsterisk = bEnable; }

    const VLDate& GetAnchorDate() const { return m_anchor; }
    LONG GetLastOffset() const { return m_nOffset; }

    void FormatText(LPCSTR number, CString& shown) override;
    void UnFormatText(LPCSTR shown, CString& number) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static VLDate OpenEndDate();
    // Moves the anchor to the current date when the offset leaves the number range.
    LONG OffsetInRange();

    VLDate m_date;
    VLDate m_anchor;
    LONG m_nOffset = 0;
    BOOL m_bAsterisk = FALSE;
};

class VLSpinTimeEditCtrl : public VLSpinEditCtrl {
public:
    VLSpinTimeEditCtrl() = default;
    ~VLSpinTimeEditCtrl() override = default;

    int SetTime(VLTime time);
    VLTime& GetTime();
    int UpdateData(VLTime& time, BOOL bSaveAndValidate);
    void SetFormat(VLTime::FORMAT format) { m_format = format; }
    VLTime::FORMAT GetFormat() const { return m_format; }
    void SetMode(VLTime::MODE mode) { m_mode = mode; }
    VLTime::MODE GetMode() const { return m_mode; }
    void Reset();

    void FormatText(LPCSTR number, CString& shown) override;
    void UnFormatText(LPCSTR shown, CString& number) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    VLTime m_time;
    VLTime::FORMAT m_format = VLTime::FORMAT(0);
    VLTime::MODE m_mode = VLTime::MODE(1);
};
