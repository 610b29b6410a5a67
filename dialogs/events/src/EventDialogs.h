#pragma once
// Small helpers the event dialogs share: texts, times of day, the last year's last day, the category
// question.

#include "VLDate.h"
#include "VLTime.h"
#include "data/CEventList.h"
#include "services/CVelmainApp.h"
#include "ui/CDocument.h"
#include "ui/WinUser.h"

namespace eventdlg {

constexpr int kNoon = 720, kDay = 1440, kLastMinute = 1439;

inline CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

inline CVelmainApp& App() {
    return *GetVelmainApp();
}

inline BOOL Valid(const VLTime& t) {
    return t.IsValidTime();
}

inline short Minutes(const VLTime& t) {
    return t.GetTime();
}

// Moves a valid time by the minutes unless that would leave the day.
inline void Shift(VLTime& t, int by) {
    const int moved = int(t.GetTime()) + by;
    if (Valid(t) && moved >= 0 && moved < kDay) t.SetTime(short(moved));
}

// 31 December of the "LastYear" setting; 0 stands for this year.
inline VLDate LastDay() {
    WORD year = App().m_Settings.m_nLastYear;
    if (!year) year = VLDate(VLDate::DATE_ONLY).GetYear();
    return VLDate(31, 12, year);
}

// Each open list with its index, in the order of the open-list chain.
template <class F> void ForEachOpenList(F f) {
    CVelmainApp& app = App();
    for (WORD i = app.m_Settings.m_nFirstEventList, n = 0; i && n < app.m_EventLists.GetSize();
         i = app.m_EventLists.At(i).GetNext(), ++n)
        f(i, app.m_EventLists.At(i));
}

// A list as the dialogs name it: its description, or its document's title when it has none.
inline CString ListLabel(CEventList& list) {
    if (!list.Description().IsEmpty()) return list.Description();
    return list.GetDocument() ? list.GetDocument()->GetTitle() : CString();
}

// OK (1) is enabled exactly while the description (695) holds a character.
inline void EnableOkForDescription(HWND dlg) {
    ::EnableWindow(::GetDlgItem(dlg, 1), ::GetWindowTextLength(::GetDlgItem(dlg, 695)) > 0);
}

// Asks whether to leave the old category's settings for the new one; No selects the old name in combo
// 511 again. TRUE to go on.
BOOL ConfirmCategoryChange(HWND dlg, const CString& name, const CString& old);

} // namespace eventdlg
