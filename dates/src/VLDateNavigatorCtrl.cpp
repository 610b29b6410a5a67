/*
 * Shows one month as a grid of day cells with buttons that step month and year, and hosts that
 * control in a dialog beside a date edit field. The control works from its m_date: UpdateDate
 * rebuilds title and cells from it, and NotifyParentDateChange hands the parent a pointer to it.
 * The dialog keeps its own m_date and passes changes both ways, edit to navigator through
 * UpdateDate and navigator to edit through WM_DATE_CHANGE. UpdateDate itself does not call
 * NotifyParentDateChange, which keeps the two from answering each other endlessly.
 */
#include "VLDateNavigatorCtrl.h"
#include "VLDateNavigatorDlg.h"

#include <cstdlib>

#include "gdi/Gdi.h"
#include "ui/DataExchange.h"
#include "velbase/VLBoolArray.h"
#include "velbase/VLGdiUtil.h"
#include "velbasectl/MfxControls.h"

namespace {

constexpr UINT kYearDec = 1919, kMonthDec = 1920, kMonthInc = 1921, kYearInc = 1923, kTitle = 1924;
constexpr UINT kDayNames = 1925, kDays = 1926;

CRect Join(const CFlexibleGrid& g, int row0, int col0, int row1, int col1) {
    CRect a = g.GetCellRect(row0, col0), b = g.GetCellRect(row1, col1);
    return CRect(a.left, a.top, b.right, b.bottom);
}

// The one pixel margin leaves room for the frame that OnPaint draws on the unshrunk rectangle.
CRect Shrunk(CRect r) {
    r.DeflateRect(1, 1);
    return r;
}

} // namespace

BEGIN_MESSAGE_MAP(VLDateNavigatorCtrl, CWnd)
ON_WM_PAINT()
ON_WM_CREATE()
ON_COMMAND(kMonthDec, OnMonthDecBtn)
ON_COMMAND(kMonthInc, OnMonthIncBtn)
ON_COMMAND(kYearDec, OnYearDecBtn)
ON_COMMAND(kYearInc, OnYearIncBtn)
ON_MESSAGE(WM_DATE_CHANGE, OnDateChange)
ON_MESSAGE(WM_GRID_BUTTON_CLICKED, OnSelDayChange)
END_MESSAGE_MAP()

BOOL VLDateNavigatorCtrl::Create(CWnd* pParent, const RECT& rect, UINT nID, VLDate* pDate) {
    // The date must be stored before the window is created, because OnCreate runs inside that call
    // and reads it. With a null pDate and an invalid m_date, OnCreate starts on today.
    if (pDate) m_date = *pDate;
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

int VLDateNavigatorCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    if (DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs))) == -1) return -1;
    if (!m_date.IsValidDate()) m_date.SetDateToday(FALSE);

    CRect client;
    GetClientRect(&client);
    CFlexibleGrid grid;
    // Row 0 holds the title bar, row 1 the weekday names, rows 2 to 7 six weeks of days.
    grid.SetGrid(client, 8, 7);

    CFlexibleGrid title;
    title.SetGrid(Join(grid, 0, 0, 0, 6), 1, 14);
    m_btnYearDec.Create("0", Join(title, 0, 0, 0, 1), this, kYearDec);
    m_btnMonthDec.Create("2", title.GetCellRect(0, 2), this, kMonthDec);
    m_title.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER, Join(title, 0, 3, 0, 10), this, kTitle);
    m_btnMonthInc.Create("4", title.GetCellRect(0, 11), this, kMonthInc);
    m_btnYearInc.Create("6", Join(title, 0, 12, 0, 13), this, kYearInc);

    m_rcDayNames = Join(grid, 1, 0, 1, 6);
    m_dayNames.Create(this, Shrunk(m_rcDayNames), kDayNames);
    m_rcDays = Join(grid, 2, 0, 7, 6);
    m_days.Create(this, Shrunk(m_rcDays), kDays);
    // The day area's frame shares its top line with the weekday row's frame.
    m_rcDays.top -= 1;
    if (HWND parent = ::GetParent(m_hWnd)) {
        HFONT font = reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0));
        if (font) {
            m_dayNames.SetFont(CFont::FromHandle(font), TRUE);
            m_days.SetFont(CFont::FromHandle(font), TRUE);
        }
    }
    const int start = VLDate::GetStartDayOfWeek();
    for (int i = 0; i < 7; ++i) {
        CString name;
        VLDate::GetDayOfWeekName(name, WORD((start + i) % 7), NAME_INITIAL);
        m_dayNames.m_buttons.SetButtonText(i, name);
    }
    UpdateDate(nullptr);
    return 0;
}

int VLDateNavigatorCtrl::FirstColumn() const {
    // When the month begins on weekday 0 and weeks start on 1, the difference is -1 and wraps to
    // column 6.
    int first = m_date.FirstDayOfMonth() - VLDate::GetStartDayOfWeek();
    return first < 0 ? first + 7 : first;
}

void VLDateNavigatorCtrl::UpdateDate(VLDate* pDate) {
    if (pDate) m_date = *pDate;
    CString month;
    VLDate::GetMonthName(month, m_date.GetMonth(), NAME_ABBREVIATED);
    if (m_title.m_hWnd) m_title.SetWindowText(VLFormat("%s %d", LPCSTR(month), int(m_date.GetYear())));
    const int first = FirstColumn();
    // With first = 3 and 31 days, last is 33, so cells 0 to 2 and 34 to 41 are blank.
    const int last = first + m_date.DaysInMonth() - 1;
    VLGridButtonArray& buttons = m_days.m_buttons;
    for (int i = 0; i < buttons.GetNumButtons(); ++i) {
        VLGridButton* b = buttons.GetAt(i);
        if (!b) continue;
        const bool blank = i < first || i > last;
        b->m_text = blank ? CString() : VLFormat("%d", i - first + 1);
        b->m_state = blank ? VLBTN_STATE_BLANK : VLBTN_STATE_NORMAL;
        // Event flags belong to the month shown before, so they have to be set again through
        // SetEventFlags after an update.
        b->m_bEvent = FALSE;
        b->InvalidateRect(nullptr, TRUE);
    }
    // Every state was just set afresh: no old selection is left to put back, and a cell that became
    // blank must stay blank.
    buttons.m_nCurrent = -1;
    // Day 0 means that no day is chosen. Day 15 with first = 3 selects cell 17.
    if (m_date.GetDay() != 0) buttons.SelectButton(m_date.GetDay() + first - 1);
}

void VLDateNavigatorCtrl::NotifyParentDateChange() {
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(parent, WM_DATE_CHANGE, 0, LPARAM(reinterpret_cast<intptr_t>(&m_date)));
}

// Takes one bit per day of the shown month, addressed by day number; cells outside the month get
// FALSE. GetEventFlags uses the same indexes and the same low-byte-first order, so the two mirror
// each other.
void VLDateNavigatorCtrl::SetEventFlags(DWORD flags) {
    const BYTE bytes[4] = {BYTE(flags), BYTE(flags >> 8), BYTE(flags >> 16), BYTE(flags >> 24)};
    VLBoolArray bits(bytes, 4);
    const int first = FirstColumn(), days = m_date.DaysInMonth();
    for (int i = 0; i < m_days.m_buttons.GetNumButtons(); ++i) {
        const int day = i - first + 1;
        m_days.m_buttons.SetButtonEventFlag(i, day >= 1 && day <= days ? bits.GetAt(day) : FALSE);
    }
}

DWORD VLDateNavigatorCtrl::GetEventFlags() const {
    VLBoolArray bits(32);
    const int first = FirstColumn(), days = m_date.DaysInMonth();
    for (int day = 1; day <= days; ++day)
        bits.SetAt(day, m_days.m_buttons.GetButtonEventFlag(first + day - 1) ? TRUE : FALSE);
    BYTE bytes[4];
    bits.CopyTo(bytes, 4);
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

void VLDateNavigatorCtrl::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
    dc->FrameRect(&m_rcDayNames, &VLGdiUtil::GetBrBlack());
    dc->FrameRect(&m_rcDays, &VLGdiUtil::GetBrBlack());
    ::EndPaint(m_hWnd, &ps);
    DefWindowProc(WM_PAINT, 0, 0);
}

void VLDateNavigatorCtrl::OnMonthDecBtn() {
    m_date.IncMonth(-1);
    // The cells are rebuilt before the parent hears of the change, so event flags it sets while
    // handling the message are not wiped by UpdateDate.
    UpdateDate();
    NotifyParentDateChange();
}

void VLDateNavigatorCtrl::OnMonthIncBtn() {
    m_date.IncMonth(1);
    UpdateDate();
    NotifyParentDateChange();
}

void VLDateNavigatorCtrl::StepYear(int n) {
    // Checked before the step, so at the end of the valid range the date stays as it is and no
    // message goes out.
    if (!VLDate::IsValidYear(m_date.GetYear() + n)) return;
    m_date.IncYear(short(n));
    UpdateDate();
    NotifyParentDateChange();
}

void VLDateNavigatorCtrl::OnYearDecBtn() {
    StepYear(-1);
}

void VLDateNavigatorCtrl::OnYearIncBtn() {
    StepYear(1);
}

LRESULT VLDateNavigatorCtrl::OnDateChange(WPARAM, LPARAM lParam) {
    auto* date = reinterpret_cast<VLDate*>(lParam);
    if (!date) return -1;
    UpdateDate(date);
    return 0;
}

LRESULT VLDateNavigatorCtrl::OnSelDayChange(WPARAM wParam, LPARAM lParam) {
    if (wParam != kDays) return 0;
    const int index = int(lParam);
    CString text;
    if (m_days.m_buttons.GetButtonState(index) != VLBTN_STATE_BLANK)
        m_days.m_buttons.GetButtonText(index, text);
    // The day is tried on a copy, so m_date keeps its value if the result is invalid. Text left
    // empty for a blank cell becomes day 0 in atoi.
    VLDate date(m_date);
    date.SetDay(BYTE(std::atoi(text)));
    if (!date.IsValidDate()) return -1;
    if (m_bToggleEventFlag) m_days.SetButtonEventFlag(index, !m_days.GetButtonEventFlag(index));
    // No UpdateDate here: the grid has already selected the cell, and a rebuild would clear the
    // event flags.
    m_date = date;
    NotifyParentDateChange();
    return 0;
}

BEGIN_MESSAGE_MAP(VLDateNavigatorDlg, CDialog)
ON_MESSAGE(WM_DATE_CHANGE, OnDateChange)
ON_EN_CHANGE(658, OnChangeDateEdt)
ON_MESSAGE(WM_DATE_STRING_INVALID, OnDateStringInvalid)
END_MESSAGE_MAP()

VLDateNavigatorDlg::VLDateNavigatorDlg(CWnd* pParent) : CDialog(26062, pParent) {}

void VLDateNavigatorDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, 658, m_edit);
    m_edit.UpdateData(m_date, pDX->m_bSaveAndValidate);
}

BOOL VLDateNavigatorDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_edit, so SetRange has to come later.
    CDialog::OnInitDialog();
    CRect place;
    MfxDestroyStaticAndGetRect(this, 430, place);
    m_navigator.Create(this, place, 430, &m_date);
    m_edit.SetRange(-16000, 16000, 1018);
    CenterWindow();
    return TRUE;
}

LRESULT VLDateNavigatorDlg::OnDateChange(WPARAM, LPARAM lParam) {
    auto* date = reinterpret_cast<VLDate*>(lParam);
    if (!date) return -1;
    // Stored before the edit is written, so an EN_CHANGE from that write finds an equal Julian
    // date in OnChangeDateEdt and stops there.
    m_date = *date;
    m_edit.UpdateData(m_date, FALSE);
    return 0;
}

void VLDateNavigatorDlg::OnChangeDateEdt() {
    VLDate date;
    m_edit.UpdateData(date, TRUE);
    if (!date.IsValidDate() || date.JulianDate() == m_date.JulianDate()) return;
    m_date = date;
    if (m_navigator.m_hWnd) m_navigator.UpdateDate(&m_date);
}

LRESULT VLDateNavigatorDlg::OnDateStringInvalid(WPARAM, LPARAM lParam) {
    return lParam ? 0 : -1;
}

int DoDateNavigatorDlg(VLDate& date) {
    VLDateNavigatorDlg dlg(nullptr);
    dlg.m_date = date;
    // The caller's date is left alone unless the dialog ends with IDOK.
    if (dlg.DoModal() != IDOK) return 0;
    date = dlg.m_date;
    return 1;
}
