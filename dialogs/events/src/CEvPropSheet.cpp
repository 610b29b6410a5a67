/*
 * Runs the full event dialog, a tabbed sheet whose own controls hold the description, category,
 * list and times, with six pages for the rest. An entry point builds the sheet, loads an event
 * into it if there is one, and only then shows it, because Create decides by m_pEvent between new
 * and existing. While it is open, m_Start and m_End are the shared state that the time edits, the
 * afternoon box and the clock are kept in step with. OnOK gathers the pages into the sheet's
 * members and modifies or adds the event in its list. The free functions for categories and lists
 * also serve the quick-edit dialog.
 */
#include "velentry/CEvPropSheet.h"

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarHitTest.h"
#include "services/CVelmainApp.h"
#include "ui/CDocument.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "velbasectl/MfxControls.h"

#include "EventDialogs.h"

namespace {

constexpr UINT IDD_EVENT_SHEET = 6700;
constexpr int IDC_DESCRIPTION = 695, IDC_START_DATE = 1265, IDC_CATEGORY = 511, IDC_LIST = 1014,
              IDC_AFTERNOON = 1262, IDC_START = 660, IDC_START_SPIN = 1011, IDC_END = 662,
              IDC_END_SPIN = 1013, IDC_CLOCK = 1007, IDC_PAGE_AREA = 1015;
constexpr UINT IDS_NEW_EVENT = 6662, IDS_PRODUCT = 6663, IDS_CHANGING_TO = 6665, IDS_WILL_LOSE = 6666,
               IDS_CONTINUE = 6667;
using namespace eventdlg;

} // namespace

// By the time this question is asked the combo already shows the new category, so a refusal has to
// select the old name again. The combo is found by its control number, which both dialogs must
// therefore share.
BOOL eventdlg::ConfirmCategoryChange(HWND dlg, const CString& name, const CString& old) {
    const CString question = Text(IDS_CHANGING_TO) + name + Text(IDS_WILL_LOSE) + old + Text(IDS_CONTINUE);
    if (::MessageBox(dlg, question, Text(IDS_PRODUCT), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) return TRUE;
    HWND combo = ::GetDlgItem(dlg, IDC_CATEGORY);
    ::SendMessage(combo, CB_SETCURSEL,
                  WPARAM(::SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(LPCSTR(old)))), 0);
    return FALSE;
}

// Called just before ModifyEvent, once the user has agreed to lose the dates added to or deleted
// from the old rule.
void DropSingleDates(VLEvent& event) {
    event.FreeExceptionChains();
    event.FreeExceptionBlock();
}

// A list without a description goes by its document's path, and one without a document by an empty
// string. The result need not be unique, so code that must find a list again keeps its index
// instead.
CString EventListName(CEventList& list) {
    if (!list.Description().IsEmpty()) return list.Description();
    return list.GetDocument() ? CString(list.GetDocument()->GetPathName()) : CString();
}

// ---- The sheet

BEGIN_MESSAGE_MAP(CEvPropSheet, VLTabSheet)
ON_EN_CHANGE(IDC_START, OnStartChanged)
ON_EN_CHANGE(IDC_END, OnEndChanged)
ON_EN_KILLFOCUS(IDC_START, SettleStart)
ON_EN_KILLFOCUS(IDC_END, SettleEnd)
ON_EN_CHANGE(IDC_DESCRIPTION, OnDescriptionChanged)
ON_BN_CLICKED(IDC_AFTERNOON, OnAfternoon)
ON_CBN_SELCHANGE(IDC_CATEGORY, OnCategoryPicked)
ON_CBN_SELCHANGE(IDC_LIST, OnListPicked)
END_MESSAGE_MAP()

CEvPropSheet::CEvPropSheet(int tab) : VLTabSheet(IDD_EVENT_SHEET, IDC_PAGE_AREA, nullptr, UINT(tab)) {
    // A null time means "not set". Create lets the handed times win only when they differ from
    // VLTime::NO_TIME.
    m_Start.SetTimeNull();
    m_End.SetTimeNull();
    m_HandedStart.SetTimeNull();
    m_HandedEnd.SetTimeNull();
    m_Rule.Reset();
    m_Banner.Reset();
    m_Override.Reset();
    NewEventTarget(m_nList, m_strList, m_strCategory, m_Category);
    // The default rule has to be in place before StartOn, which writes the year, month and day of
    // today into it.
    SetDefaultEventRule(&m_Rule);
    StartOn(VLDate(VLDate::DATE_ONLY));
    AddPage(&m_StylePage);
    AddPage(&m_PicturePage);
    AddPage(&m_RepeatsPage);
    AddPage(&m_ExceptsPage);
    AddPage(&m_BannerPage);
    AddPage(&m_FunctionsPage);
    EnableStandardButtons(TRUE);
}

// Aims a new event at a single date. For 14 March 2025 at 9:00 the rule gets year 2025, a month
// set with March alone and day 14, and m_Start becomes 9:00. An invalid date changes nothing.
void CEvPropSheet::StartOn(const VLDate& date) {
    if (!date.IsValidDate()) return;
    m_StartDate.SetDate(date.GetDay(), date.GetMonth(), date.GetYear());
    m_Rule.year = short(m_StartDate.GetYear());
    m_Rule.months = MakeMonthSet(m_StartDate.GetMonth());
    m_Rule.dayOfMonth = static_cast<signed char>(m_StartDate.GetDay());
    m_Start.SetTime(date.GetTime());
}

// Fills the sheet from an existing event and must run before the sheet is shown. Setting m_pEvent
// makes Create use the rule's times and lock the list, and makes OnOK modify the event instead of
// adding one. A null event leaves the constructor's defaults for a new event.
void CEvPropSheet::LoadEvent(VLEvent* event) {
    if (!event) return;
    m_strDescription = event->text;
    m_Rule = event->rule;
    m_StartDate = m_Rule.startDate;
    m_Category = event->category;
    m_strCategory = Category().Name();
    // Category() has replaced an unknown position by the normal category, and looking its name up
    // again brings m_Category in line with m_strCategory. The lookup gets a local copy so that the
    // member keeps its text.
    CString name = m_strCategory;
    m_Category = App().m_Categories.GetStyleByName(name);
    if (CEventList* list = event->GetPtrToContainingEventList()) m_strList = EventListName(*list);
    m_nList = event->GetContainingEventList();
    m_bCategoryChanged = FALSE;
    m_strNote = event->note;
    // What no page edits goes back as it was.
    m_Banner = event->bannerData;
    m_Override = event->styleOverride;
    m_pEvent = event;
}

CEventStyle& CEvPropSheet::Category() const {
    return CategoryOf(m_Category);
}

// Compares positions while walking the list instead of handing the reference straight to
// GetStylePtr, so a null or outdated position is not followed. It then falls back to the normal
// style, which must exist because the result is a reference.
CEventStyle& CategoryOf(POSITION reference) {
    CStyleArray& list = App().m_Categories;
    for (POSITION p = list.GetHeadPosition(); p;) {
        // GetNext moves p on, so the position of the entry under test is kept first.
        POSITION at = p;
        list.GetNext(p);
        if (at == reference)
            if (CEventStyle* s = list.GetStylePtr(at)) return *s;
    }
    return *list.GetStylePtr(list.GetNormalStyle());
}

// Finds the list and category for a new event. With m_nFirstEventList set, the current list
// supplies its index, name and default style. Otherwise only the category comes from the
// application's default, and the list outputs stay as the caller set them.
void NewEventTarget(WORD& listIndex, CString& listName, CString& categoryName, POSITION& category) {
    CVelmainApp& app = App();
    if (app.m_Settings.m_nFirstEventList) {
        if (CEventList* list = app.GetCurrentEventListPtr()) {
            listIndex = app.GetCurrentEventListIndex();
            listName = EventListName(*list);
            category = list->GetDefaultStyle();
        }
    } else if (app.m_pDefaultCategory) {
        category = app.m_pDefaultCategory->GetPosition();
    }
    // The position may still be null here, for a list without a default style for instance.
    // CategoryOf then gives the normal category, and the lookup by name turns that into a matching
    // position.
    categoryName = CategoryOf(category).Name();
    CString name = categoryName;
    category = app.m_Categories.GetStyleByName(name);
}

void CEvPropSheet::DoDataExchange(CDataExchange* pDX) {
    VLTabSheet::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_CBString(pDX, IDC_CATEGORY, m_strCategory);
    DDX_CBString(pDX, IDC_LIST, m_strList);
    DDX_Check(pDX, IDC_AFTERNOON, m_bAfternoon);
    // The time edits are attached late in Create, so an exchange that runs before that must leave
    // them alone.
    if (m_StartEdit.m_hWnd) m_StartEdit.UpdateData(m_Start, pDX->m_bSaveAndValidate);
    if (m_EndEdit.m_hWnd) m_EndEdit.UpdateData(m_End, pDX->m_bSaveAndValidate);
}

BOOL CEvPropSheet::Create() {
    m_StylePage.m_pSheet = this;
    m_PicturePage.m_pSheet = this;
    m_RepeatsPage.m_pSheet = this;
    m_ExceptsPage.m_pSheet = this;
    m_BannerPage.m_pSheet = this;
    m_FunctionsPage.m_pSheet = this;
    // While this is set, the first change of the start edit makes OnStartChanged write the members
    // back to the edits rather than read them.
    m_bStartUp = TRUE;
    if (!VLTabSheet::Create()) return FALSE;

    CRect clock;
    // The static control only marks the place: it is destroyed and the clock is created in its
    // rectangle under the same number.
    if (MfxDestroyStaticAndGetRect(this, IDC_CLOCK, clock)) m_Clock.Create(this, clock, IDC_CLOCK);

    CVelmainApp& app = App();
    const CCalendar* calendar = app.m_pCurrentCalDoc ? app.m_pCurrentCalDoc->Calendar() : nullptr;
    const WORD type = calendar ? calendar->GetLayoutType() : WORD(0xFFFF);
    // In these layouts a new event gets times. Without a start it takes the current full hour: at
    // 14:37, or 877 minutes, 877 - 37 gives 840, which is 14:00. The end follows after the default
    // duration.
    if (type == 5 || type == 6 || type == 10) {
        if (!Valid(m_Start)) {
            const WORD now = VLDate::GetTickCount();
            m_Start.SetTime(short(now - now % 60));
        }
        // Past midnight the event ends with the day.
        const int end = int(Minutes(m_Start)) + int(app.m_Settings.m_nDefaultDuration);
        m_End.SetTime(short(end > kLastMinute ? kLastMinute : end));
    }
    // The order of these steps sets the priority: an existing event's times replace the layout's
    // defaults, and times handed over from the quick dialog replace both.
    if (m_pEvent) {
        m_Start.SetTime(m_Rule.startTime);
        m_End.SetTime(m_Rule.endTime);
    }
    if (Minutes(m_HandedStart) != VLTime::NO_TIME) m_Start = m_HandedStart;
    if (Minutes(m_HandedEnd) != VLTime::NO_TIME) m_End = m_HandedEnd;

    // The change handlers ignore an edit until it is subclassed, since its m_hWnd is null until
    // then.
    m_StartEdit.SubclassDlgItem(IDC_START, this);
    m_EndEdit.SubclassDlgItem(IDC_END, this);
    m_StartEdit.SetRange(0, kLastMinute, IDC_START_SPIN);
    m_EndEdit.SetRange(0, kLastMinute, IDC_END_SPIN);
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    RefreshTimes();
    ShowStartDate();
    FillCombos();
    // OnOK always writes an existing event to the list that contains it, so another choice here
    // would have no effect.
    if (m_pEvent) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LIST), FALSE);

    if (m_strDescription.IsEmpty()) {
        m_strDescription = Text(IDS_NEW_EVENT);
        ::SetDlgItemText(m_hWnd, IDC_DESCRIPTION, m_strDescription);
    }
    // Called directly so that the OK button fits the text whether or not a change notification
    // arrived.
    OnDescriptionChanged();
    // With the whole text selected, the first key typed replaces the default description.
    HWND description = ::GetDlgItem(m_hWnd, IDC_DESCRIPTION);
    ::SetFocus(description);
    ::SendMessage(description, EM_SETSEL, 0, -1);
    ::SendMessage(description, EM_SCROLLCARET, 0, 0);
    m_bStartUp = FALSE;
    return TRUE;
}

void CEvPropSheet::ShowStartDate() {
    CString date;
    m_StartDate.DateToLongString(date, 0, 1, 0);
    ::SetDlgItemText(m_hWnd, IDC_START_DATE, date);
}

// The user may never have opened the page, so it is loaded before its field is read.
BYTE CEvPropSheet::WeekendHandling() {
    m_ExceptsPage.EnsureLoaded();
    return BYTE(m_ExceptsPage.m_nWeekend);
}

void CEvPropSheet::FillCombos() {
    FillCategoryAndListCombos(m_hWnd, m_strCategory, m_nList);
}

// Rebuilds both combos for either dialog. A category name that is not found gives -1, which
// SetCurSel takes as no selection.
void FillCategoryAndListCombos(HWND dlg, const CString& category, WORD listIndex) {
    CComboBox categories, lists;
    categories.Attach(::GetDlgItem(dlg, IDC_CATEGORY));
    categories.ResetContent();
    CStyleArray& styles = App().m_Categories;
    for (POSITION p = styles.GetHeadPosition(); p;) {
        POSITION at = p;
        styles.GetNext(p);
        if (CEventStyle* s = styles.GetStylePtr(at)) categories.AddString(s->Name());
    }
    categories.SetCurSel(categories.FindStringExact(-1, category));
    // As in MFC, a wrapper that still held the handle on leaving the function would destroy the
    // control, so both are detached.
    categories.Detach();
    // Each entry carries its list's index: two lists may have the same name.
    lists.Attach(::GetDlgItem(dlg, IDC_LIST));
    lists.ResetContent();
    ForEachOpenList([&](WORD index, CEventList& list) {
        // The index returned by AddString is used instead of a counter because a sorted combo may
        // insert the entry anywhere.
        const int at = lists.AddString(EventListName(list));
        lists.SetItemData(at, index);
        if (index == listIndex) lists.SetCurSel(at);
    });
    lists.Detach();
}

// Handles a picked list for both dialogs: it passes the list's name and index back and selects the
// list's default category. With nothing selected the outputs stay untouched, but a null result
// after that point comes with the outputs already changed. Setting a selection by message sends no
// CBN_SELCHANGE, so the caller must take up the returned category itself.
CEventStyle* PickedListsCategory(HWND dlg, CString& listName, WORD& listIndex) {
    HWND combo = ::GetDlgItem(dlg, IDC_LIST);
    const int at = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (at < 0) return nullptr;
    char text[512] = {};
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    listName = text;
    listIndex = WORD(::SendMessage(combo, CB_GETITEMDATA, WPARAM(at), 0));
    CEventList* list = GetEventList(listIndex);
    if (!list) return nullptr;
    CStyleArray& styles = App().m_Categories;
    CEventStyle* category =
        styles.GetStylePtr(list->GetDefaultStyle() ? list->GetDefaultStyle() : styles.GetNormalStyle());
    if (!category) return nullptr;
    HWND categories = ::GetDlgItem(dlg, IDC_CATEGORY);
    const LRESULT entry =
        ::SendMessage(categories, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(LPCSTR(category->Name())));
    ::SendMessage(categories, CB_SETCURSEL, WPARAM(entry), 0);
    return category;
}

// Writing an edit raises EN_CHANGE just as typing does. The flag makes the handlers return at
// once; without it, writing the start would have them read the edits back before the end was
// written.
void CEvPropSheet::ShowTimes() {
    m_bShowingTimes = TRUE;
    m_StartEdit.SetTime(m_Start);
    m_EndEdit.SetTime(m_End);
    m_bShowingTimes = FALSE;
}

// Carries the members out to the box, the edits and the enabled state. The box follows the start
// alone: 12:00 already counts as afternoon, and no start clears it. The clock is left out, so
// callers that changed the times themselves set it first.
void CEvPropSheet::RefreshTimes() {
    m_bAfternoon = Valid(m_Start) && Minutes(m_Start) >= kNoon;
    ::CheckDlgButton(m_hWnd, IDC_AFTERNOON, m_bAfternoon ? BST_CHECKED : BST_UNCHECKED);
    ShowTimes();
    EnableEndTime();
}

// Treats a change by its origin. The sheet's own writes are ignored, typing updates the member and
// the clock but not the text, and a change while the focus is elsewhere settles at once.
void CEvPropSheet::OnStartChanged() {
    if (m_bShowingTimes || !m_StartEdit.m_hWnd) return;
    if (m_bStartUp) {
        m_bStartUp = FALSE;
        ShowTimes();
        return;
    }
    // While the user types, the text stays as typed; the time settles when the edit is left.
    if (::GetFocus() == m_StartEdit.m_hWnd) {
        m_Start = m_StartEdit.GetTime();
        m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
        EnableEndTime();
        return;
    }
    SettleStart();
}

// Takes the start as final. With the box ticked a morning entry is read as afternoon, so 3:00
// (180) becomes 180 + 720 = 900, or 15:00. The box is then set from the result, so 14:00 entered
// with an empty box ticks it.
void CEvPropSheet::SettleStart() {
    if (m_bShowingTimes || !m_StartEdit.m_hWnd) return;
    m_Start = m_StartEdit.GetTime();
    if (::IsDlgButtonChecked(m_hWnd, IDC_AFTERNOON) == BST_CHECKED && Valid(m_Start) &&
        Minutes(m_Start) < kNoon) {
        Shift(m_Start, kNoon);
        m_bShowingTimes = TRUE;
        m_StartEdit.SetTime(m_Start);
        m_bShowingTimes = FALSE;
    }
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    m_bAfternoon = Valid(m_Start) && Minutes(m_Start) >= kNoon;
    ::CheckDlgButton(m_hWnd, IDC_AFTERNOON, m_bAfternoon ? BST_CHECKED : BST_UNCHECKED);
    EnableEndTime();
}

// The end can be edited only while there is a start. Disabling leaves m_End as it is.
void CEvPropSheet::EnableEndTime() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END), Valid(m_Start));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END_SPIN), Valid(m_Start));
}

void CEvPropSheet::OnEndChanged() {
    if (m_bShowingTimes || !m_EndEdit.m_hWnd) return;
    if (::GetFocus() == m_EndEdit.m_hWnd) {
        m_End = m_EndEdit.GetTime();
        m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
        return;
    }
    SettleEnd();
}

// Moves an end that lies before the start by half a day if the result stays within the day. With a
// start of 10:00, an end of 3:00 (180) becomes 900, or 15:00. With a start of 15:00, an end of
// 13:00 would become 780 + 720 = 1500, beyond the day's 1440 minutes, so it stays.
void CEvPropSheet::SettleEnd() {
    if (m_bShowingTimes || !m_EndEdit.m_hWnd) return;
    m_End = m_EndEdit.GetTime();
    // No end time counts as midnight here: it becomes noon.
    const int end = Valid(m_End) ? Minutes(m_End) : 0;
    if (Minutes(m_End) < Minutes(m_Start) && end + kNoon < kDay) {
        m_End.SetTime(short(end + kNoon));
        m_bShowingTimes = TRUE;
        m_EndEdit.SetTime(m_End);
        m_bShowingTimes = FALSE;
    }
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
}

// Moves the times by half a day to suit the box, so ticking it at 9:00 to 10:30 gives 21:00 to
// 22:30. A start of exactly 12:00 does not move when the box is cleared, and RefreshTimes ticks
// the box again.
void CEvPropSheet::OnAfternoon() {
    UpdateData(TRUE);
    if (m_bAfternoon) {
        if (Valid(m_Start) && Minutes(m_Start) < kNoon) {
            Shift(m_Start, kNoon);
            if (Minutes(m_End) < kNoon) Shift(m_End, kNoon);
        }
    } else if (Valid(m_Start) && Minutes(m_Start) > kNoon) {
        Shift(m_Start, -kNoon);
        if (Minutes(m_End) >= kNoon) Shift(m_End, -kNoon);
    }
    // Clearing the box at 23:00 to 12:30 first gives 11:00 and 0:30. The end now lies before the
    // start and goes back to 12:30.
    if (Valid(m_Start) && Valid(m_End) && Minutes(m_End) < Minutes(m_Start)) Shift(m_End, kNoon);
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    RefreshTimes();
}

// The clock sends the start in wParam and the end in lParam. It already shows these times, so
// SetClock is not called.
LRESULT CEvPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == VLCLOCK_CHANGED) {
        m_Start.SetTime(short(LONG(wParam)));
        m_End.SetTime(short(LONG(lParam)));
        RefreshTimes();
        return 0;
    }
    return VLTabSheet::WindowProc(message, wParam, lParam);
}

void CEvPropSheet::OnDescriptionChanged() {
    EnableOkForDescription(m_hWnd);
}

// Both pages are loaded first because the question depends on their contents: a page that differs
// from the category holds formatting the change would replace. On refusal the members stay
// unchanged and FALSE is returned.
BOOL CEvPropSheet::ChangeCategory(const CString& name) {
    m_StylePage.EnsureLoaded();
    m_PicturePage.EnsureLoaded();
    if ((!m_StylePage.SameAsCategory() || !m_PicturePage.SameAsCategory()) &&
        !ConfirmCategoryChange(m_hWnd, name, m_strCategory))
        return FALSE;
    m_strCategory = name;
    CString lookup = name;
    m_Category = App().m_Categories.GetStyleByName(lookup);
    m_bCategoryChanged = TRUE;
    // The pages reload only after the members hold the new category.
    m_StylePage.Load();
    m_StylePage.Show();
    m_PicturePage.Load();
    m_PicturePage.Show();
    return TRUE;
}

void CEvPropSheet::OnCategoryPicked() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_CATEGORY);
    const int at = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (at < 0) return;
    char name[256] = {};
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(name));
    ChangeCategory(name);
}

// The list stays picked even if the user then refuses its category. A list with the same category
// raises no question.
void CEvPropSheet::OnListPicked() {
    CEventStyle* category = PickedListsCategory(m_hWnd, m_strList, m_nList);
    if (category && category->Name() != m_strCategory) ChangeCategory(category->Name());
}

// Works in a fixed order: apply the pages, choose the list, save the pages into the members,
// modify or add the event, then apply the exceptions. If a page refuses or the repeat rule is not
// valid, it returns early and the sheet stays open.
void CEvPropSheet::OnOK() {
    if (!ApplyPages() || !m_RepeatsPage.m_bValid) return;
    m_Rule.startTime = Minutes(m_Start);
    m_Rule.endTime = Minutes(m_End);
    CVelmainApp& app = App();
    CString name = m_strCategory;
    m_Category = app.m_Categories.GetStyleByName(name);
    WORD listIndex = 0;
    if (m_pEvent) {
        listIndex = m_pEvent->GetContainingEventList();
        app.SetCurrentEventListIndex(listIndex);
    } else {
        // An index of zero means no particular list, and the current one is used.
        if (m_nList) app.SetCurrentEventListIndex(m_nList);
        if (app.GetCurrentEventListPtr()) listIndex = app.GetCurrentEventListIndex();
    }
    // Adding may grow the table of lists: the list is held by its index.
    CEventListPointer list = GetEventListPointer(listIndex);

    for (CEvPropPageLink* page :
         {static_cast<CEvPropPageLink*>(&m_StylePage), static_cast<CEvPropPageLink*>(&m_PicturePage),
          static_cast<CEvPropPageLink*>(&m_BannerPage), static_cast<CEvPropPageLink*>(&m_RepeatsPage)}) {
        // A page that was never opened has to be loaded before Save, which would otherwise store
        // fields that were never filled.
        page->EnsureLoaded();
        page->Save();
    }

    if (list) {
        if (m_pEvent) {
            // A confirmed rule change drops the single dates; re-chaining then has none to replay.
            if (m_RepeatsPage.m_bRuleChangeConfirmed) DropSingleDates(*m_pEvent);
            list->ModifyEvent(m_pEvent, m_Rule, m_strDescription, m_strNote, m_Category, m_Banner,
                              m_Override);
        } else if (!m_strDescription.IsEmpty()) {
            const WORD index =
                list->AddEvent(m_Rule, m_strDescription, m_strNote, m_Category, m_Banner, m_Override, 0);
            // 0xFFFF: over the list's budget, no event was made.
            if (index && index != 0xFFFF) m_pEvent = list->EventAt(index);
        }
    }
    if (m_pEvent) {
        m_ExceptsPage.EnsureLoaded();
        // The event is named by its list in the high word and its own index in the low word: list
        // 2, event 5 gives 0x00020005. A new event has no index until AddEvent has run, so this
        // step comes last.
        m_ExceptsPage.Apply(DWORD(m_pEvent->GetContainingEventList()) << 16 | m_pEvent->eventIndex);
        m_pEvent->NotifyListOfChange();
    }
    EndDialog(IDOK);
}

// ---- Entry points

namespace {

int RunSheet(CEvPropSheet& sheet, VLEvent* event) {
    if (event) sheet.LoadEvent(event);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int DoEventPropertiesDlg(int tab, VLEvent* event) {
    CEvPropSheet sheet(tab);
    return RunSheet(sheet, event);
}

extern "C" __attribute__((visibility("default"))) int DoEventPropertiesDlgHitTest(CCalendarHitTest& hit,
                                                                                  int tab, VLEvent* event) {
    CEvPropSheet sheet(tab);
    // Only a new event takes the date of the cell; an existing one brings its own start date
    // through LoadEvent.
    if (!event) sheet.StartOn(hit.GetCellDate());
    return RunSheet(sheet, event);
}
