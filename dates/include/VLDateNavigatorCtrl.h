#pragma once
// A small month calendar: the month and year between arrows for the month and year before and after, a
// row of weekday initials and the month's days. Each date the user picks goes to the parent as
// WM_DATE_CHANGE. Days can carry an event mark; in toggle mode a click on a day also switches its mark.

#include "VLDNVButton.h"
#include "VLDate.h"
#include "VLGridCtrl2.h"

#include "ui/CStatic.h"

class VLDateNavigatorCtrl : public CWnd {
public:
    VLDateNavigatorCtrl() = default;
    ~VLDateNavigatorCtrl() override = default;

    // The date, when given, is taken first; an invalid one becomes today as the window is made.
    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID, VLDate* pDate = nullptr);
    VLDate GetDate() const { return m_date; }
    void SetDate(VLDate& date) { UpdateDate(&date); }
    // Shows the date (the one given, else the current one): title, days, selection; clears every mark.
    void UpdateDate(VLDate* pDate = nullptr);
    void NotifyParentDateChange();
    // Bit d for day d of the shown month.
    void SetEventFlags(DWORD flags);
    DWORD GetEventFlags() const;
    void SetToggleEventFlag(BOOL bToggle) { m_bToggleEventFlag = bToggle; }
    BOOL GetToggleEventFlag() const { return m_bToggleEventFlag; }

    VLDNVButton m_btnYearDec;
    VLDNVButton m_btnMonthDec;
    CStatic m_title;
    VLDNVButton m_btnMonthInc;
    VLDNVButton m_btnYearInc;
    CRect m_rcDayNames;
    VLDNVDayNameGridCtrl m_dayNames;
    CRect m_rcDays;
    VLDNVDayGridCtrl m_days;
    VLDate m_date;
    BOOL m_bToggleEventFlag = FALSE;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnMonthDecBtn();
    void OnMonthIncBtn();
    void OnYearDecBtn();
    void OnYearIncBtn();
    LRESULT OnDateChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelDayChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The day grid's column of day 1 under the start day of the week.
    int FirstColumn() const;
    void StepYear(int n);
};
