/*
 * Shows a three-page preferences sheet and carries values between the application's settings
 * object and the page controls. A page fills its controls from the settings when it becomes active
 * and writes them back in OnOK, which does nothing if the page has no window or there is no
 * application object. The events page reaches further: it lists the loaded event lists and can
 * change the default style of the current one. DoPreferencesSheet ties the pages together and
 * reports whether the user accepted.
 */
#include "main/CPrefPropertyPage.h"

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "services/CVelmainApp.h"

#include "ui/CDocument.h"
#include "ui/CommCtrl.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "velbase/VLRegistry.h"
#include "velbasectl/VLTabSheet.h"

#include <algorithm>

namespace {

constexpr UINT kSheetTemplate = 94, kTabControl = 4031;
constexpr UINT IDS_BROWSE_TITLE = 61477, IDS_CALENDARS = 61479, IDS_EVENT_LISTS = 61480, IDS_PICTURES = 61481;
constexpr UINT IDS_NORMAL = 44;
constexpr int kMaxDuration = 120;

// Null without an application object; callers then refuse activation or leave the settings alone.
CEngineSettings* Settings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

// Needs lo <= hi. With 0 and 120, a value of 500 becomes 120 and -3 becomes 0.
int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

void Check(HWND page, int id, WORD flag) {
    CheckDlgButton(page, id, flag ? BST_CHECKED : BST_UNCHECKED);
}

// Yields exactly 1 or 0, so a setting that held some other non-zero value is normalised to 1 when
// saved.
WORD Checked(HWND page, int id) {
    return WORD(IsDlgButtonChecked(page, id) == BST_CHECKED);
}

// A minutes field and its spin: the field holds the number the user sees and types.
void SetSpin(HWND page, int field, int spin, int lo, int hi, int pos) {
    // The range goes first, because the spin fits a new position into the range it has at that
    // moment.
    SendDlgItemMessage(page, spin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    SendDlgItemMessage(page, spin, UDM_SETPOS32, 0, LPARAM(pos));
    SetDlgItemInt(page, field, UINT(pos), FALSE);
}

// Text that is not a number, an empty field included, gives lo. A typed number is not held to the
// spin's range, so it is clamped here: 500 in the duration field is read as 120.
int FieldValue(HWND page, int field, int lo, int hi) {
    BOOL ok = FALSE;
    const int v = int(GetDlgItemInt(page, field, &ok, FALSE));
    return ok ? Clamp(v, lo, hi) : lo;
}

// Takes at most MAX_PATH characters; longer text is cut at that point.
CString ItemText(HWND page, int id) {
    char text[MAX_PATH + 1] = {};
    GetDlgItemText(page, id, text, sizeof text);
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(CPrefPropertyPage, CPropertyPage)

// ---------------------------------------------------------------- Options

BOOL CPrefPropOptionsDlg::OnSetActive() {
    CEngineSettings* s = Settings();
    if (!s) return FALSE;
    Check(m_hWnd, IDC_AUTOSAVE, s->m_bAutoSave);
    Check(m_hWnd, IDC_AUTOUPDATE, s->m_bAutoUpdate);
    Check(m_hWnd, IDC_FORMSIZE, s->m_bFormSizeScale);
    Check(m_hWnd, IDC_PROPSHEET, s->m_bAlwaysUsePropertySheet);
    Check(m_hWnd, IDC_SAVEIMAGES, s->m_bSaveImagesInFiles);
    // The members keep the stored spans unclamped, while the fields show clamped ones. OnOK needs
    // the raw values to tell an untouched field from an edited one.
    m_nAutoSaveSpan = s->m_nAutoSaveSpan;
    m_nUpdateSpan = s->m_nUpdateSpan;
    SetSpin(m_hWnd, IDC_SAVESPAN, IDC_SAVESPIN, kMinSpan, kMaxSpan,
            Clamp(m_nAutoSaveSpan, kMinSpan, kMaxSpan));
    SetSpin(m_hWnd, IDC_UPDATESPAN, IDC_UPDATESPIN, kMinSpan, kMaxSpan,
            Clamp(m_nUpdateSpan, kMinSpan, kMaxSpan));
    return CPrefPropertyPage::OnSetActive();
}

void CPrefPropOptionsDlg::OnOK() {
    CEngineSettings* s = Settings();
    if (!m_hWnd || !s) return;
    s->m_bAutoSave = Checked(m_hWnd, IDC_AUTOSAVE);
    s->m_bAutoUpdate = Checked(m_hWnd, IDC_AUTOUPDATE);
    s->m_bFormSizeScale = Checked(m_hWnd, IDC_FORMSIZE);
    s->m_bAlwaysUsePropertySheet = Checked(m_hWnd, IDC_PROPSHEET);
    s->m_bSaveImagesInFiles = Checked(m_hWnd, IDC_SAVEIMAGES);
    // A span the field could not show (0 stops the timer) stays as it was unless the user set another.
    auto span = [&](int field, WORD loaded) {
        const int shown = FieldValue(m_hWnd, field, kMinSpan, kMaxSpan);
        // Compares with what OnSetActive displayed, not with the stored number. A stored 0 appears
        // as kMinSpan; if the field still reads kMinSpan, 0 goes back instead of turning the timer
        // on.
        return shown == Clamp(loaded, kMinSpan, kMaxSpan) ? loaded : WORD(shown);
    };
    // The members take the result too, so a second OnOK compares with the spans saved last.
    m_nAutoSaveSpan = span(IDC_SAVESPAN, m_nAutoSaveSpan);
    m_nUpdateSpan = span(IDC_UPDATESPAN, m_nUpdateSpan);
    s->m_nAutoSaveSpan = m_nAutoSaveSpan;
    s->m_nUpdateSpan = m_nUpdateSpan;
}

// ---------------------------------------------------------------- Paths

BEGIN_MESSAGE_MAP(CPrefPropPathsDlg, CPrefPropertyPage)
ON_EN_SETFOCUS(CPrefPropPathsDlg::IDC_CALENDARS, OnCalendarsFocus)
ON_EN_SETFOCUS(CPrefPropPathsDlg::IDC_EVENTLISTS, OnEventListsFocus)
ON_EN_SETFOCUS(CPrefPropPathsDlg::IDC_PICTURES, OnPicturesFocus)
ON_BN_CLICKED(CPrefPropPathsDlg::IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

BOOL CPrefPropPathsDlg::OnSetActive() {
    CEngineSettings* s = Settings();
    if (!s) return FALSE;
    SetDlgItemText(m_hWnd, IDC_EVENTLISTS, s->m_EventListPath);
    SetDlgItemText(m_hWnd, IDC_PICTURES, s->m_GraphicsPath);
    SetDlgItemText(m_hWnd, IDC_CALENDARS, s->m_CalendarPath);
    // The base class activates the page first; the result is held back so that the focus can be
    // set afterwards.
    const BOOL shown = CPrefPropertyPage::OnSetActive();
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_CALENDARS));
    // Browse starts out aimed at the field that has just been given the focus.
    m_nBrowseTarget = IDC_CALENDARS;
    return shown;
}

// m_nBrowseTarget is a control ID. It picks both the word that ends the title and the field that
// receives the path; a value other than the event list or pictures field gets the calendars
// wording.
void CPrefPropPathsDlg::OnBrowse() {
    const UINT word = m_nBrowseTarget == IDC_EVENTLISTS ? IDS_EVENT_LISTS
                      : m_nBrowseTarget == IDC_PICTURES ? IDS_PICTURES
                                                        : IDS_CALENDARS;
    CString title, target;
    title.LoadString(IDS_BROWSE_TITLE);
    target.LoadString(word);
    title += target;
    char name[MAX_PATH + 1] = {};
    BROWSEINFO info;
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = name;
    // This points into the title string, which must stay alive and unchanged until the folder
    // dialog returns.
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // Null means that no folder was chosen, and the field keeps its text.
    LPITEMIDLIST picked = SHBrowseForFolder(&info);
    if (!picked) return;
    char path[MAX_PATH + 1] = {};
    // Only the field changes here; the setting follows in OnOK.
    if (SHGetPathFromIDList(picked, path)) SetDlgItemText(m_hWnd, m_nBrowseTarget, path);
    // The shell allocated the item list for the caller, so it is freed whether or not it gave a
    // path.
    ILFree(picked);
}

void CPrefPropPathsDlg::OnOK() {
    CEngineSettings* s = Settings();
    if (!m_hWnd || !s) return;
    s->m_EventListPath = ItemText(m_hWnd, IDC_EVENTLISTS);
    s->m_GraphicsPath = ItemText(m_hWnd, IDC_PICTURES);
    // The current graphics directory returns to the pictures path on each save, even when that
    // path was not edited.
    s->m_CurrentGraphicsDir = s->m_GraphicsPath;
    s->m_CalendarPath = ItemText(m_hWnd, IDC_CALENDARS);
}

// ---------------------------------------------------------------- Events

BOOL CPrefPropEventDlg::OnInitDialog() {
    CPrefPropertyPage::OnInitDialog();
    // The blank item, then "1" to "10": an item's index is its priority.
    SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_ADDSTRING, 0, LPARAM(""));
    // The index rule holds only in an unsorted combo box: sorted as text, "10" would come straight
    // after "1".
    for (int i = 1; i <= 10; ++i) {
        CString n;
        n.Format("%d", i);
        SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_ADDSTRING, 0, LPARAM(LPCSTR(n)));
    }
    return TRUE;
}

BOOL CPrefPropEventDlg::OnSetActive() {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return FALSE;
    CEngineSettings& s = app->m_Settings;
    SetSpin(m_hWnd, IDC_DURATION, IDC_DURATIONSPIN, 0, kMaxDuration,
            Clamp(s.m_nDefaultDuration, 0, kMaxDuration));
    // A stored priority of 3 selects the item "3"; an index beyond the last item clears the
    // selection.
    SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_SETCURSEL, WPARAM(s.m_nDefaultPriority), 0);

    HWND lists = ::GetDlgItem(m_hWnd, IDC_LISTS);
    ::SendMessage(lists, CB_RESETCONTENT, 0, 0);
    // Follows the chain of event lists from the first index, moving the same pointer object on
    // through GetNext until it tests false.
    for (CEventListPointer list(&app->m_EventLists, s.m_nFirstEventList); list;
         list.Set(&app->m_EventLists, list->GetNext())) {
        CString name = list->Description();
        // A list with no description goes by its document's title, if it has a document.
        if (name.IsEmpty() && list->GetDocument()) name = list->GetDocument()->GetTitle();
        ::SendMessage(lists, CB_ADDSTRING, 0, LPARAM(LPCSTR(name)));
    }
    ::SendMessage(lists, CB_SETCURSEL, 0, 0);

    HWND category = ::GetDlgItem(m_hWnd, IDC_CATEGORY);
    ::SendMessage(category, CB_RESETCONTENT, 0, 0);
    CString normal;
    normal.LoadString(IDS_NORMAL);
    // This is the starting choice: the registry's category, or the localised normal name if none
    // is stored. The current event list's own style overrides it below.
    CString text = VLRegistry::Read(VLRegistry::GetSectionGeneral(), "DefaultCategory", normal);
    if (s.m_nFirstEventList) {
        if (CEventList* current = app->GetCurrentEventListPtr()) text = current->DefaultStyle();
        for (POSITION pos = app->m_Categories.GetHeadPosition(); pos;)
            if (auto* style = static_cast<CEventStyle*>(app->m_Categories.GetNext(pos)))
                ::SendMessage(category, CB_ADDSTRING, 0, LPARAM(LPCSTR(style->Name())));
        // Searches from the top for the whole name, so a category that merely begins with the same
        // letters does not match.
        const LRESULT at = ::SendMessage(category, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(LPCSTR(text)));
        // A name missing from the categories falls back to the application's default category; if
        // there is none, nothing is selected.
        if (at != CB_ERR)
            ::SendMessage(category, CB_SETCURSEL, WPARAM(at), 0);
        else if (app->m_pDefaultCategory)
            ::SendMessage(category, CB_SELECTSTRING, WPARAM(-1),
                          LPARAM(LPCSTR(app->m_pDefaultCategory->Name())));
    } else {
        ::SendMessage(category, WM_SETTEXT, 0, LPARAM(LPCSTR(text)));
    }

    // A value other than 1 or 2 shows as the dialog choice, which OnOK stores as 0.
    const int radio = s.m_nCategoryConflict == 1   ? IDC_CONFLICT_LIST
                      : s.m_nCategoryConflict == 2 ? IDC_CONFLICT_PROGRAM
                                                   : IDC_CONFLICT_DIALOG;
    // Clears the buttons with IDs from the first to the last before checking one, so the list
    // button's ID must lie between these two.
    CheckRadioButton(m_hWnd, IDC_CONFLICT_DIALOG, IDC_CONFLICT_PROGRAM, radio);
    return CPrefPropertyPage::OnSetActive();
}

void CPrefPropEventDlg::OnOK() {
    CVelmainApp* app = GetVelmainApp();
    if (!m_hWnd || !app) return;
    CEngineSettings& s = app->m_Settings;
    // The category is a property of the current event list, not of the settings, so without such a
    // list the combo's text is not saved.
    if (s.m_nFirstEventList)
        if (CEventList* current = app->GetCurrentEventListPtr()) {
            CString name = ItemText(m_hWnd, IDC_CATEGORY);
            current->SetDefaultStyle(app->m_Categories.GetStyleByName(name));
        }
    const LRESULT priority = SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_GETCURSEL, 0, 0);
    // Index 0 is the blank item and CB_ERR is negative; both mean no priority. Index 7 is stored
    // as 7.
    s.m_nDefaultPriority = priority >= 1 && priority <= 10 ? WORD(priority) : kNoPriority;
    s.m_nDefaultDuration = WORD(FieldValue(m_hWnd, IDC_DURATION, 0, kMaxDuration));
    s.m_nCategoryConflict = Checked(m_hWnd, IDC_CONFLICT_LIST)      ? 1
                            : Checked(m_hWnd, IDC_CONFLICT_PROGRAM) ? 2
                                                                    : 0;
}

// ---------------------------------------------------------------- the sheet

BOOL DoPreferencesSheet(UINT nFirstPage) {
    VLTabSheet sheet(kSheetTemplate, kTabControl, nullptr, nFirstPage);
    // The sheet is given the addresses of these locals, so they have to outlive DoModal.
    CPrefPropOptionsDlg options;
    CPrefPropPathsDlg paths;
    CPrefPropEventDlg events;
    sheet.AddPage(&options);
    sheet.AddPage(&paths);
    sheet.AddPage(&events);
    return sheet.DoModal() == IDOK;
}
