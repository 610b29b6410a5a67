/*
 * Shows one date as a calendar of owner-drawn buttons and lets the user change it by clicks. The
 * buttons paint into a memory DC owned by the control, and their windows only copy their part of
 * it to the screen, so the DC must be ready before the buttons are created. A click goes through
 * m_date: the buttons are refreshed from it as far as the change needs, and the parent gets a
 * message with its address. The same message sent to the control sets the date.
 */
#include "CTimeMachineCtrl.h"

#include <algorithm>

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "velbase/CFlexibleGrid.h"

namespace {

// The cell arrays take runs of ids from their first one: years 1902 to 1906, months 1907 to 1918,
// days 1932 to 1968. An id added inside a run would be taken for a cell.
constexpr UINT k5YearDec = 1900, k5YearInc = 1901, kFirstYear = 1902, kFirstMonth = 1907;
constexpr UINT kYearDec = 1919, kMonthDec = 1920, kMonthInc = 1921, kYearInc = 1923, kTitle = 1924;
constexpr UINT kFirstDay = 1932, kToday = 1999, kNoId = 0xFFFF;
// A 31-day month that begins in the last column, 6, ends in cell 6 + 31 - 1 = 36, so 37 cells hold
// the longest case.
constexpr int kDayCells = 37;

CRect Join(const CFlexibleGrid& g, int row0, int col0, int row1, int col1) {
    CRect a = g.GetCellRect(row0, col0), b = g.GetCellRect(row1, col1);
    return CRect(a.left, a.top, b.right, b.bottom);
}

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The day limited to the month's length, as a change of month or year needs.
void SetMonthYear(VLDate& date, int month, int year) {
    const int day = date.GetDay();
    VLDate first(1, BYTE(month), WORD(year));
    date.SetDate(BYTE(std::min<int>(day, first.DaysInMonth())), BYTE(month), WORD(year), date.GetTime());
}

} // namespace

BOOL CTMButton::Create(LPCSTR lpszText, DWORD, const RECT& rect, CTimeMachineCtrl* pOwner, UINT nID,
                       BTN_STYLE style, BTN_STATE state, int bMark) {
    // The face is drawn from these fields before the window exists, so the first DrawItem has a
    // picture to copy. The window's caption stays empty; the text lives in m_text.
    m_rect = rect;
    m_text = lpszText ? lpszText : "";
    m_pOwner = pOwner;
    m_style = style;
    m_state = state;
    m_bMark = bMark;
    if (pOwner) DrawTMButton(pOwner->GetMemDC(), m_rect, m_text, m_style, m_state, m_bMark);
    return CButton::Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, pOwner, nID);
}

void CTMButton::SetWindowTextA(LPCSTR lpszText) {
    m_text = lpszText ? lpszText : "";
    InvalidateRect(nullptr, FALSE);
}

// Redraws first and invalidates afterwards, because DrawItem only copies pixels. Code that sets
// m_text, m_state or m_bMark directly must call this to make the change visible.
void CTMButton::InvalidateRect(const RECT* lpRect, BOOL bErase) {
    if (m_pOwner) DrawTMButton(m_pOwner->GetMemDC(), m_rect, m_text, m_style, m_state, m_bMark);
    if (m_hWnd) CWnd::InvalidateRect(lpRect, bErase);
}

void CTMButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (m_style != 2) m_state = (dis->itemState & ODS_SELECTED) ? 1 : (dis->itemState & ODS_DISABLED) ? 3 : 0;
    if (!m_pOwner || !m_pOwner->GetMemDC()->m_hDC) return;
    const RECT& r = dis->rcItem;
    ::BitBlt(dis->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, m_pOwner->GetMemDC()->m_hDC,
             m_rect.left, m_rect.top, SRCCOPY);
}

// Style 1 is a flat label whatever the state. Otherwise state 0 is raised and state 1 sunken, on
// yellow unless the style is 0. Any other state leaves a blank face.
void CTMButton::DrawTMButton(CDC* pDC, const CRect& rect, const CString& text, BTN_STYLE style,
                             BTN_STATE state, int bMark) {
    if (!pDC || !pDC->m_hDC) return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), black = RGB(0, 0, 0);
    CRect r = rect;
    auto frame = [&](COLORREF topLeft, COLORREF bottomRight) {
        pDC->Draw3dRect(&r, topLeft, bottomRight);
        r.DeflateRect(1, 1);
    };
    auto mark = [&](COLORREF c) {
        if (bMark)
            pDC->FillSolidRect(CRect(rect.right - 5, rect.bottom - 5, rect.right - 3, rect.bottom - 3), c);
    };
    if (style == 1) {
        pDC->FillSolidRect(&r, face);
    } else if (state == 0) {
        pDC->FillSolidRect(&r, face);
        frame(highlight, black);
        frame(face, shadow);
        mark(RGB(255, 255, 255));
    } else if (state == 1 && style == 0) {
        pDC->FillSolidRect(&r, face);
        frame(black, highlight);
        frame(shadow, face);
    } else if (state == 1) {
        pDC->FillSolidRect(&r, RGB(255, 255, 0));
        frame(black, highlight);
        frame(shadow, face);
        mark(black);
    } else {
        pDC->FillSolidRect(&r, face);
        // Leaving before the text is what makes day cells outside the month look empty, though
        // their old m_text remains.
        return;
    }
    const int mode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(mode);
}

CTMButtonArray::~CTMButtonArray() {
    for (int i = GetSize() - 1; i >= 0; --i)
        delete GetAt(i);
    RemoveAll();
}

BOOL CTMButtonArray::Create(UINT nFirstID, const CRect& rect, int nCount, int nRows, int nColumns,
                            BTN_STYLE style, CTimeMachineCtrl* pOwner, BOOL bToggle) {
    m_nFirstID = int(nFirstID);
    m_bToggle = bToggle;
    CFlexibleGrid grid;
    grid.SetGrid(rect, nRows, nColumns);
    // The loop divides by the column count, so zero must leave here. Cells are filled row by row:
    // with 7 columns, button 8 goes to row 1, column 1.
    if (nColumns <= 0) return FALSE;
    for (int i = 0; i < nCount; ++i) {
        auto* b = new CTMButton;
        Add(b);
        b->Create("", 0, grid.GetCellRect(i / nColumns, i % nColumns), pOwner, nFirstID + UINT(i), style, 0,
                  0);
    }
    return TRUE;
}

CTMButton* CTMButtonArray::GetAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetSize() ? static_cast<CTMButton*>(CObArray::GetAt(nIndex)) : nullptr;
}

int CTMButtonArray::GetIndex(UINT nID) const {
    const long long i = (long long)nID - m_nFirstID;
    return m_nFirstID >= 0 && i >= 0 && i < GetSize() ? int(i) : -1;
}

BTN_STATE CTMButtonArray::GetButtonState(int nIndex) const {
    CTMButton* b = GetAt(nIndex);
    return b ? b->m_state : 3;
}

void CTMButtonArray::SetButtonState(int nIndex, BTN_STATE state) {
    if (CTMButton* b = GetAt(nIndex)) {
        b->m_state = state;
        b->InvalidateRect(nullptr, FALSE);
    }
}

// In toggle mode a button flips between 0 and 1 and the others stay as they are, so several can be
// down. Otherwise the current button is released before the new one is pressed. There, a button in
// state 3 or an index outside the array only releases the current one.
void CTMButtonArray::SelectButton(int nIndex) {
    const BTN_STATE s = GetButtonState(nIndex);
    if (m_bToggle) {
        if (s == 0 || s == 1) SetButtonState(nIndex, s == 0 ? 1 : 0);
    } else if (s == 0) {
        SetButtonState(m_nCurrent, 0);
        SetButtonState(nIndex, 1);
    } else if (s == 3) {
        SetButtonState(m_nCurrent, 0);
    }
    m_nCurrent = nIndex;
}

BEGIN_MESSAGE_MAP(CTimeMachineCtrl, CWnd)
ON_COMMAND(k5YearDec, On5YearDecBtn)
ON_COMMAND(k5YearInc, On5YearIncBtn)
ON_COMMAND(kMonthDec, OnMonthDecBtn)
ON_COMMAND(kMonthInc, OnMonthIncBtn)
ON_COMMAND(kToday, OnTodayBtn)
ON_COMMAND(kYearDec, OnYearDecBtn)
ON_COMMAND(kYearInc, OnYearIncBtn)
ON_WM_CREATE()
ON_MESSAGE(WM_TM_DATE_CHANGE, OnDateChange)
END_MESSAGE_MAP()

CTimeMachineCtrl::~CTimeMachineCtrl() {
    // GDI does not delete a bitmap or font that is still selected into a DC, so the old ones go
    // back before the members are destroyed.
    if (m_memDC.m_hDC) {
        if (m_pOldBitmap) m_memDC.SelectObject(m_pOldBitmap);
        if (m_pOldFont) m_memDC.SelectObject(m_pOldFont);
    }
}

BOOL CTimeMachineCtrl::Create(CWnd* pParent, const RECT& rect, VLDate& date, UINT nID) {
    // Stored first, because CWnd::Create sends WM_CREATE before it returns and OnCreate fills the
    // buttons from m_date.
    m_date = date;
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}

int CTimeMachineCtrl::OnCreate(LPCREATESTRUCT lpcs) {
    if (DefWindowProc(WM_CREATE, 0, LPARAM(reinterpret_cast<intptr_t>(lpcs))) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    HDC screen = ::GetDC(m_hWnd);
    m_memDC.Attach(::CreateCompatibleDC(screen));
    // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one compatible
    // with it would have no colours.
    m_bitmap.Attach(::CreateCompatibleBitmap(screen, client.Width(), client.Height()));
    ::ReleaseDC(m_hWnd, screen);
    m_pOldBitmap = m_memDC.SelectObject(&m_bitmap);
    m_memDC.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    m_font.CreateFont(8, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
    m_pOldFont = m_memDC.SelectObject(&m_font);

    CFlexibleGrid g;
    // Rows of the 12 by 7 grid: 0 years, 1 and 2 months, 3 step buttons, 4 month title, 5 weekday
    // names, 6 to 11 days.
    g.SetGrid(client, 12, 7);
    m_btn5YearDec.Create("<", 0, g.GetCellRect(0, 0), this, k5YearDec, 0, 0, 0);
    m_years.Create(kFirstYear, Join(g, 0, 1, 0, 5), 5, 1, 5, 2, this, FALSE);
    m_btn5YearInc.Create(">", 0, g.GetCellRect(0, 6), this, k5YearInc, 0, 0, 0);
    m_months.Create(kFirstMonth, Join(g, 1, 0, 2, 6), 12, 2, 6, 2, this, FALSE);
    for (int i = 0; i < 12; ++i) {
        CString name;
        VLDate::GetMonthName(name, WORD(i + 1), NAME_ABBREVIATED);
        m_months.GetAt(i)->SetWindowTextA(name);
    }
    m_btnYearDec.Create("<<", 0, g.GetCellRect(3, 0), this, kYearDec, 0, 0, 0);
    m_btnMonthDec.Create("<", 0, g.GetCellRect(3, 1), this, kMonthDec, 0, 0, 0);
    m_btnToday.Create(Str(26023), 0, Join(g, 3, 2, 3, 4), this, kToday, 0, 0, 0);
    m_btnMonthInc.Create(">", 0, g.GetCellRect(3, 5), this, kMonthInc, 0, 0, 0);
    m_btnYearInc.Create(">>", 0, g.GetCellRect(3, 6), this, kYearInc, 0, 0, 0);
    m_title.Create("", 0, Join(g, 4, 0, 4, 6), this, kTitle, 1, 0, 0);
    for (int i = 0; i < 7; ++i)
        m_dayNames[i].Create(Str(26024 + UINT(i)), 0, g.GetCellRect(5, i), this, kNoId, 1, 0, 0);
    m_days.Create(kFirstDay, Join(g, 6, 0, 11, 6), kDayCells, 6, 7, 2, this, TRUE);

    UpdateYearButtons();
    UpdateMonthButtons();
    UpdateDayButtons();
    return 0;
}

void CTimeMachineCtrl::UpdateYearButtons() {
    // The date's year sits in the middle, and the last two digits are shown without padding: for
    // 2001 the labels are 99, 0, 1, 2, 3.
    for (int i = 0; i < m_years.GetSize(); ++i)
        m_years.GetAt(i)->SetWindowTextA(VLFormat("%d", (m_date.GetYear() - 2 + i) % 100));
    m_years.SelectButton(2);
}

void CTimeMachineCtrl::UpdateMonthButtons() {
    m_months.SelectButton(m_date.GetMonth() - 1);
    CString name;
    VLDate::GetMonthName(name, m_date.GetMonth(), NAME_FULL);
    m_title.SetWindowTextA(name);
}

// A day's cell is the weekday of the 1st plus the day minus 1: a 30-day month that starts in
// column 3 fills cells 3 to 32. States go back to 0 before SelectButton, which toggles here and
// would otherwise release a day already down.
void CTimeMachineCtrl::UpdateDayButtons() {
    m_nFirstColumn = short(m_date.FirstDayOfMonth());
    const int last = m_nFirstColumn + m_date.DaysInMonth() - 1;
    for (int i = 0; i < m_days.GetSize(); ++i) {
        CTMButton* b = m_days.GetAt(i);
        if (i < m_nFirstColumn || i > last) {
            b->m_state = 3;
        } else {
            b->m_text = VLFormat("%d", i - m_nFirstColumn + 1);
            b->m_state = 0;
            b->m_bMark = 0;
        }
        b->InvalidateRect(nullptr, FALSE);
    }
    if (m_date.GetDay() != 0) {
        const int index = m_nFirstColumn + m_date.GetDay() - 1;
        m_days.SelectButton(index);
        if (CTMButton* b = m_days.GetAt(index)) {
            b->m_bMark = 1;
            b->InvalidateRect(nullptr, FALSE);
        }
    }
}

void CTimeMachineCtrl::NotifyParentDateChange() {
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(parent, WM_TM_DATE_CHANGE, 0, LPARAM(reinterpret_cast<intptr_t>(&m_date)));
}

void CTimeMachineCtrl::StepYears(int n) {
    if (!VLDate::IsValidYear(m_date.GetYear() + n)) return;
    m_date.IncYear(short(n));
    UpdateYearButtons();
    UpdateDayButtons();
    NotifyParentDateChange();
}

void CTimeMachineCtrl::StepMonth(int n) {
    // Works on a copy, because IncMonth has already changed its date when the year turns out to be
    // out of range.
    VLDate next(m_date);
    next.IncMonth(short(n));
    if (!VLDate::IsValidYear(next.GetYear())) return;
    m_date = next;
    UpdateYearButtons();
    UpdateMonthButtons();
    UpdateDayButtons();
    NotifyParentDateChange();
}

void CTimeMachineCtrl::OnTodayBtn() {
    m_date.SetDateToday(FALSE);
    UpdateYearButtons();
    UpdateMonthButtons();
    UpdateDayButtons();
    NotifyParentDateChange();
}

void CTimeMachineCtrl::OnDayClicked(int nIndex) {
    const int day = nIndex - m_nFirstColumn + 1;
    if (day < 1 || day > m_date.DaysInMonth()) return;
    m_days.SelectButton(nIndex);
    // Only a click that pressed the button moves the date; one that released it leaves the date,
    // yet the parent is told either way.
    if (m_days.GetButtonState(nIndex) == 1) m_date.SetDay(BYTE(day));
    NotifyParentDateChange();
}

void CTimeMachineCtrl::OnMonthClicked(int nIndex) {
    SetMonthYear(m_date, nIndex + 1, m_date.GetYear());
    UpdateMonthButtons();
    UpdateDayButtons();
    NotifyParentDateChange();
}

void CTimeMachineCtrl::OnYearClicked(int nIndex) {
    // The strip is not relabelled after a click, so the year counts from the current button: from
    // 2001 on button 2, button 4 gives 2001 - 2 + 4 = 2003, and button 0 next gives 2003 - 4 + 0 =
    // 1999.
    const int year = m_date.GetYear() - m_years.m_nCurrent + nIndex;
    if (!VLDate::IsValidYear(year)) return;
    SetMonthYear(m_date, m_date.GetMonth(), year);
    m_years.SelectButton(nIndex);
    UpdateDayButtons();
    NotifyParentDateChange();
}

// The cells' clicks come before the message map: their ids are ranges, not single commands.
LRESULT CTimeMachineCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam is compared whole: BN_CLICKED puts 0 in the high word, so a click matches a cell's
    // id, while other button notifications do not.
    if (message == WM_COMMAND) {
        int i;
        if ((i = m_days.GetIndex(UINT(wParam))) >= 0)
            OnDayClicked(i);
        else if ((i = m_months.GetIndex(UINT(wParam))) >= 0)
            OnMonthClicked(i);
        else if ((i = m_years.GetIndex(UINT(wParam))) >= 0)
            OnYearClicked(i);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Copies the date and does not notify back, so a parent that answers a change with the same
// message starts no loop.
LRESULT CTimeMachineCtrl::OnDateChange(WPARAM, LPARAM lParam) {
    auto* date = reinterpret_cast<VLDate*>(lParam);
    if (!date) return -1;
    m_date = *date;
    UpdateYearButtons();
    UpdateMonthButtons();
    UpdateDayButtons();
    return 0;
}
