#pragma once
// The time-machine date picker: five year buttons around the year, twelve month buttons, steps of five
// years, one year and one month each way, "Today", the month's name and a grid of 37 day cells. Every face
// is painted into one memory image of the control; a button only copies its part of it to the screen.
// Each change of date the user makes goes to the parent as WM_TM_DATE_CHANGE.

#include "VLDate.h"
#include "VLDateMessages.h"

#include "base/CArray.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CButton.h"

class CTimeMachineCtrl;

// 0 push button, 1 label, 2 selectable cell.
using BTN_STYLE = int;
// 0 normal, 1 selected or pressed, 3 blank or disabled (any other value draws like 3).
using BTN_STATE = int;

class CTMButton : public CButton {
public:
    CTMButton() = default;
    ~CTMButton() override = default;

    // The style argument is not used: the window is always an owner-drawn child button.
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CTimeMachineCtrl* pOwner, UINT nID,
                BTN_STYLE style, BTN_STATE state, int bMark);
    void SetWindowTextA(LPCSTR lpszText);
    // Repaints the face into the owner's image, then the window.
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    static void DrawTMButton(CDC* pDC, const CRect& rect, const CString& text, BTN_STYLE style,
                             BTN_STATE state, int bMark);

    CRect m_rect;
    CString m_text;
    BTN_STYLE m_style = 0;
    BTN_STATE m_state = 0;
    int m_bMark = 0;
    CTimeMachineCtrl* m_pOwner = nullptr;
};

// A set of buttons laid out row by row over a rectangle; it owns and deletes them, last first.
class CTMButtonArray : public CObArray {
public:
    CTMButtonArray() = default;
    ~CTMButtonArray() override;

    BOOL Create(UINT nFirstID, const CRect& rect, int nCount, int nRows, int nColumns, BTN_STYLE style,
                CTimeMachineCtrl* pOwner, BOOL bToggle);
    CTMButton* GetAt(int nIndex) const;
    // -1 for an id outside the set.
    int GetIndex(UINT nID) const;
    // The grid buttons' rule: in toggle mode 0 and 1 swap; otherwise a normal button takes the selection
    // and a blank one takes it away. The current index becomes nIndex.
    void SelectButton(int nIndex);
    // 3 outside the set.
    BTN_STATE GetButtonState(int nIndex) const;
    void SetButtonState(int nIndex, BTN_STATE state);

    int m_nCurrent = 0;
    BOOL m_bToggle = FALSE;
    int m_nFirstID = -1;
};

class CTimeMachineCtrl : public CWnd {
public:
    CTimeMachineCtrl() = default;
    ~CTimeMachineCtrl() override;

    BOOL Create(CWnd* pParent, const RECT& rect, VLDate& date, UINT nID);
    CDC* GetMemDC() { return &m_memDC; }
    const VLDate& GetDate() const { return m_date; }
    void UpdateYearButtons();
    void UpdateMonthButtons();
    void UpdateDayButtons();
    void NotifyParentDateChange();

    CTMButtonArray m_days;
    CTMButtonArray m_months;
    CTMButtonArray m_years;
    CTMButton m_btnYearDec, m_btnYearInc, m_btn5YearDec, m_btn5YearInc, m_btnMonthDec, m_btnMonthInc,
        m_btnToday;
    CTMButton m_title;
    CTMButton m_dayNames[7];
    CDC m_memDC;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CFont m_font;
    CFont* m_pOldFont = nullptr;
    VLDate m_date;
    short m_nFirstColumn = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void On5YearDecBtn() { StepYears(-5); }
    void On5YearIncBtn() { StepYears(5); }
    void OnYearDecBtn() { StepYears(-1); }
    void OnYearIncBtn() { StepYears(1); }
    void OnMonthDecBtn() { StepMonth(-1); }
    void OnMonthIncBtn() { StepMonth(1); }
    void OnTodayBtn();
    LRESULT OnDateChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void StepYears(int n);
    void StepMonth(int n);
    void OnDayClicked(int nIndex);
    void OnMonthClicked(int nIndex);
    void OnYearClicked(int nIndex);
};
