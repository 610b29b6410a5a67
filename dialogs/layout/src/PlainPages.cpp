/*
 * Holds the event, overflow and miscellaneous pages, which are mostly plain exchanges between
 * controls and the sheet's working layout. Each OnInitDialog prepares the controls and their rows,
 * then calls UpdateFromLayout, which sets what depends on the layout and ends in LoadControls; the
 * sheet calls UpdateFromLayout again after an undo or a change of type. DoDataExchange serves both
 * directions. The first two pages exchange most fields directly with the layout, while the
 * miscellaneous page gathers its values in locals and stores them at the end.
 */
#include "velarrange/LayoutSheet.h"

#include "ArrangeIds.h"

#include <algorithm>
#include <utility>

#include "VLDate.h"
#include "data/CEventStyle.h"
#include "data/VLEventRule.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"

using namespace arrange;

namespace {

// Goes through an int, since the text exchange works on that type. With lowByte only the lower
// eight bits are kept, so 300 would be stored as 44.
void DDX_Word(CDataExchange* dx, UINT id, WORD& field, bool lowByte) {
    int v = field;
    DDX_Text(dx, int(id), v);
    if (dx->m_bSaveAndValidate) field = WORD(lowByte ? (v & 0xFF) : v);
}

} // namespace

// Replaces the rows with count strings of consecutive ids. Callers store the row number itself, so
// the strings must be in the order of the values they stand for.
void FillFromStrings(HWND page, UINT combo, UINT first, int count) {
    ::SendDlgItemMessage(page, int(combo), CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        CString s;
        if (s.LoadString(first + UINT(i)))
            ::SendDlgItemMessage(page, int(combo), CB_ADDSTRING, 0,
                                 LPARAM(reinterpret_cast<intptr_t>(LPCSTR(s))));
    }
}

// ---- Event page

BEGIN_MESSAGE_MAP(CLytPropEventDlg, CLayoutPropertyPage)
ON_BN_CLICKED(IDC_SCALE, OnScaleClicked)
END_MESSAGE_MAP()

CLytPropEventDlg::CLytPropEventDlg() : CLayoutPropertyPage(IDD_EVENT, IDD_EVENT) {}

BOOL CLytPropEventDlg::OnInitDialog() {
    CLayoutPropertyPage::OnInitDialog();
    m_percent.SubclassDlgItem(IDC_PERCENT, this);
    m_eventColumns.SubclassDlgItem(IDC_EVENT_COLUMNS, this);
    m_eventColumns.SetRange(0, 6, IDC_EVENT_COLUMNS_SPIN);
    m_category.SubclassDlgItem(IDC_CATEGORY, this);
    UpdateFromLayout();
    return TRUE;
}

void CLytPropEventDlg::UpdateFromLayout() {
    VLLayout* L = GetLayout();
    if (!L) return;
    m_percent.SetRange(0, 100, IDC_PERCENT_SPIN);
    ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_PERCENT)), L->scaleEvents);
    // The category box is filled only once it has been subclassed, which OnInitDialog does before
    // its call.
    CComboBox* combo = m_category.m_hWnd ? &m_category : nullptr;
    CVelmainApp* app = GetVelmainApp();
    if (combo && app) {
        combo->ResetContent();
        int chosen = -1;
        for (POSITION pos = app->m_Categories.GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the position of this category is kept first. It becomes the
            // row's item data, the same kind of value the layout stores as its category.
            POSITION here = pos;
            auto* style = static_cast<CEventStyle*>(app->m_Categories.GetNext(pos));
            if (!style) continue;
            int row = combo->AddString(style->Name());
            if (row < 0) continue;
            combo->SetItemData(row, DWORD_PTR(here));
            if (here == L->tableCategory) chosen = row;
        }
        // When the layout's category is not in the list, the default one is selected by name. The
        // layout itself does not change until the page is saved.
        if (chosen >= 0)
            combo->SetCurSel(chosen);
        else if (app->m_pDefaultCategory)
            combo->SelectString(-1, app->m_pDefaultCategory->Name());
    }
    LoadControls();
}

void CLytPropEventDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = GetLayout();
    if (!L) return;
    DDX_Check(dx, int(IDC_OVERRIDE), L->overrideCategory);
    DDX_Check(dx, int(IDC_EVENT_PICTURES), L->showEventPictures);
    DDX_Check(dx, int(IDC_NOTES), L->showNotes);
    DDX_Check(dx, int(IDC_SCALE), L->scaleEvents);
    DDX_Word(dx, IDC_PERCENT, L->eventScale, false);
    DDX_Check(dx, int(IDC_START_TIME), L->showStartTime);
    DDX_Check(dx, int(IDC_END_TIME), L->showEndTime);
    DDX_Word(dx, IDC_EVENT_COLUMNS, L->columns, true);
    DDX_Check(dx, int(IDC_SEPARATOR), L->columnSeparator);
    // A category the user picks is the one the override uses.
    if (dx->m_bSaveAndValidate) {
        // Without a selected row the layout keeps the category it had.
        const int row = int(::SendDlgItemMessage(m_hWnd, int(IDC_CATEGORY), CB_GETCURSEL, 0, 0));
        if (row >= 0)
            L->tableCategory = reinterpret_cast<POSITION>(
                ::SendDlgItemMessage(m_hWnd, int(IDC_CATEGORY), CB_GETITEMDATA, WPARAM(row), 0));
    }
}

void CLytPropEventDlg::OnScaleClicked() {
    VLLayout* L = GetLayout();
    if (!L) return;
    // Stored at once rather than at the next save, so that the percent field follows the check box
    // and a reload finds the same state.
    L->scaleEvents = ::IsDlgButtonChecked(m_hWnd, int(IDC_SCALE)) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_PERCENT)), L->scaleEvents);
}

// ---- Overflow page

CLytPropOverflowDlg::CLytPropOverflowDlg() : CLayoutPropertyPage(IDD_OVERFLOW, IDD_OVERFLOW) {}

BOOL CLytPropOverflowDlg::OnInitDialog() {
    CLayoutPropertyPage::OnInitDialog();
    m_minimum.SubclassDlgItem(IDC_MINIMUM, this);
    m_minimum.SetRange(0, 100, IDC_MINIMUM_SPIN);
    // The rows must be there before the controls are loaded, because the size is selected by its
    // index.
    FillFromStrings(m_hWnd, IDC_OVERFLOW_SIZE, IDS_SIZE_FIRST, 4);
    UpdateFromLayout();
    return TRUE;
}

void CLytPropOverflowDlg::UpdateFromLayout() {
    LoadControls();
}

void CLytPropOverflowDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = GetLayout();
    if (!L) return;
    DDX_Check(dx, int(IDC_SMALL_PICTURES), L->overflowSmallPictures);
    DDX_Check(dx, int(IDC_NO_PICTURES), L->overflowNoPictures);
    DDX_Check(dx, int(IDC_HIDE_NOTES), L->overflowHideNotes);
    DDX_Check(dx, int(IDC_REDUCE_TEXT), L->overflowReduceText);
    // The minimum is kept to its low byte, unlike the event scale, which is stored as a whole
    // word.
    DDX_Word(dx, IDC_MINIMUM, L->overflowMinimumSize, true);
    DDX_Check(dx, int(IDC_REDUCE_LEADING), L->overflowReduceLeading);
    DDX_Check(dx, int(IDC_RELAX_HYPHENATION), L->overflowRelaxHyphenation);
    DDX_Check(dx, int(IDC_TRUNCATE), L->overflowTruncate);
    int size = L->overflowSize;
    DDX_CBIndex(dx, int(IDC_OVERFLOW_SIZE), size);
    if (dx->m_bSaveAndValidate) L->overflowSize = WORD(size & 0xFF);
}

// ---- Miscellaneous page

CLytPropMiscDlg::CLytPropMiscDlg() : CLayoutPropertyPage(IDD_MISC, IDD_MISC) {}

BOOL CLytPropMiscDlg::OnInitDialog() {
    CLayoutPropertyPage::OnInitDialog();
    m_startHour.SubclassDlgItem(IDC_START_HOUR, this);
    m_startHour.SetRange(0, 24, IDC_START_SPIN);
    m_endHour.SubclassDlgItem(IDC_END_HOUR, this);
    m_endHour.SetRange(0, 24, IDC_END_SPIN);
    ::SendDlgItemMessage(m_hWnd, int(IDC_WEEK_START), CB_RESETCONTENT, 0, 0);
    // Rows 0 to 6 follow the day numbers passed to GetDayOfWeekName; DoDataExchange adds one to a
    // row to make the stored week start.
    for (WORD d = 0; d < 7; ++d) {
        CString name;
        VLDate::GetDayOfWeekName(name, d, NAME_FULL);
        ::SendDlgItemMessage(m_hWnd, int(IDC_WEEK_START), CB_ADDSTRING, 0,
                             LPARAM(reinterpret_cast<intptr_t>(LPCSTR(name))));
    }
    FillFromStrings(m_hWnd, IDC_INCREMENT, IDS_INCREMENT_FIRST, 5);
    FillFromStrings(m_hWnd, IDC_TIMED_PLACE, IDS_BEFORE_UNTIMED, 2);
    UpdateFromLayout();
    return TRUE;
}

void CLytPropMiscDlg::UpdateFromLayout() {
    ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_CALENDARS_ONLY)), GetLayoutType() == 0);
    LoadControls();
}

BOOL CLytPropMiscDlg::OnKillActive() {
    return CLayoutPropertyPage::OnKillActive();
}

// All values pass through locals, and the layout is written only after every exchange has
// succeeded, so a number that fails to parse cannot leave the page half stored.
void CLytPropMiscDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = GetLayout();
    CVelmainApp* app = GetVelmainApp();
    if (!L || !app) return;
    const BOOL save = dx->m_bSaveAndValidate;
    // The year is checked first: when it fails nothing of the page is stored.
    int year = app->m_Settings.m_nLastYear;
    DDX_Text(dx, int(IDC_LAST_YEAR), year);
    DDV_MinMaxInt(dx, year, 1995, 3000);
    int start = L->dayStartHour, end = L->dayEndHour;
    DDX_Text(dx, int(IDC_START_HOUR), start);
    DDX_Text(dx, int(IDC_END_HOUR), end);
    // Week days count from 1 in the layout and rows from 0: day 1 is row 0 and day 7 is row 6. A
    // value outside that range shows the first row.
    int day = GetDayOfWeek(L->weekStart) - 1;
    if (day < 0 || day > 6) day = 0;
    DDX_CBIndex(dx, int(IDC_WEEK_START), day);
    int increment = L->timeIncrement, place = L->timedEventsPlace;
    DDX_CBIndex(dx, int(IDC_INCREMENT), increment);
    DDX_CBIndex(dx, int(IDC_TIMED_PLACE), place);
    BOOL weekOfYear = L->showWeekOfYear, textDay = L->textShowDayOfWeek, textMonth = L->textShowMonth,
         smallCals = L->showSmallCalendars, busy = L->circleBusyDays, only = L->yearOnOnePage;
    DDX_Check(dx, int(IDC_WEEK_OF_YEAR), weekOfYear);
    DDX_Check(dx, int(IDC_TEXT_DAY), textDay);
    DDX_Check(dx, int(IDC_TEXT_MONTH), textMonth);
    DDX_Check(dx, int(IDC_SMALL_CALS), smallCals);
    DDX_Check(dx, int(IDC_CIRCLE_BUSY), busy);
    DDX_Check(dx, int(IDC_CALENDARS_ONLY), only);
    if (!save) return;
    app->m_Settings.m_nLastYear = WORD(year);
    // Makes the day at least one hour long. Hours entered as 17 and 8 are swapped to 8 and 17, 9
    // and 9 become 9 and 10, and 24 and 24 become 23 and 24, as there is no later hour to move the
    // end to.
    start &= 0xFF, end &= 0xFF;
    if (end < start) std::swap(start, end);
    if (start == end && end < 24)
        end = start + 1;
    else if (start == 24 && end == 24)
        start = 23;
    L->dayStartHour = WORD(start);
    L->dayEndHour = WORD(end);
    L->weekStart = MakeDayOfWeek(day + 1);
    // An index of -1 means no selection, and the stored value is left as it was.
    if (increment >= 0) L->timeIncrement = WORD(increment);
    if (place >= 0) L->timedEventsPlace = place;
    L->showWeekOfYear = weekOfYear;
    L->textShowDayOfWeek = textDay;
    L->textShowMonth = textMonth;
    L->showSmallCalendars = smallCals;
    L->circleBusyDays = busy;
    L->yearOnOnePage = only;
}
