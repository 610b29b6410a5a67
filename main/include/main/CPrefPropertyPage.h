#pragma once
// The Preferences sheet: three pages over the engine's settings record and the current event list's
// default category. Each page loads when it is shown and writes back on OK only when its window was made;
// the timers keep their old spans until the program next starts.

#include "ui/CPropertyPage.h"

class CPrefPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CPrefPropertyPage)
public:
    explicit CPrefPropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
};

class CPrefPropOptionsDlg : public CPrefPropertyPage {
public:
    static constexpr UINT IDD = 95;
    static constexpr int IDC_AUTOSAVE = 202, IDC_AUTOUPDATE = 205, IDC_FORMSIZE = 209, IDC_PROPSHEET = 447,
                         IDC_SAVEIMAGES = 448, IDC_SAVESPAN = 4026, IDC_UPDATESPAN = 4027,
                         IDC_SAVESPIN = 4029, IDC_UPDATESPIN = 4030;
    static constexpr int kMinSpan = 1, kMaxSpan = 1440;
    CPrefPropOptionsDlg() : CPrefPropertyPage(IDD) {}
    BOOL OnSetActive() override;
    void OnOK() override;

    WORD m_nAutoSaveSpan = 0;
    WORD m_nUpdateSpan = 0;
};

class CPrefPropPathsDlg : public CPrefPropertyPage {
public:
    static constexpr UINT IDD = 96;
    static constexpr int IDC_CALENDARS = 264, IDC_EVENTLISTS = 252, IDC_PICTURES = 247, IDC_BROWSE = 462;
    CPrefPropPathsDlg() : CPrefPropertyPage(IDD) {}
    BOOL OnSetActive() override;
    void OnOK() override;

    // The field Browse fills: the one that last had the focus.
    int m_nBrowseTarget = IDC_CALENDARS;

protected:
    void OnCalendarsFocus() { m_nBrowseTarget = IDC_CALENDARS; }
    void OnEventListsFocus() { m_nBrowseTarget = IDC_EVENTLISTS; }
    void OnPicturesFocus() { m_nBrowseTarget = IDC_PICTURES; }
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CPrefPropEventDlg : public CPrefPropertyPage {
public:
    static constexpr UINT IDD = 97;
    static constexpr int IDC_CONFLICT_DIALOG = 213, IDC_CONFLICT_LIST = 216, IDC_CONFLICT_PROGRAM = 220,
                         IDC_LISTS = 460, IDC_CATEGORY = 241, IDC_PRIORITY = 450, IDC_DURATION = 456,
                         IDC_DURATIONSPIN = 458;
    // The engine's priority of an event that has none.
    static constexpr WORD kNoPriority = 26;
    CPrefPropEventDlg() : CPrefPropertyPage(IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;
};

// The sheet on template 94 with its tab control 4031, opened at the page given; TRUE when OK was pressed.
BOOL DoPreferencesSheet(UINT nFirstPage = 0);
