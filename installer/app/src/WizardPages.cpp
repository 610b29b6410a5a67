/*
 * These wizard pages take their texts from the script's interface section and steer the wizard
 * through m_next or the page number that DoWork returns. The reading page loads the installer's
 * tables and goes on by itself. The type page turns the user's choice into selected groups,
 * registry entries and commands, and then leads to the copy page. The application object holds the
 * options and tables, so what one page selects is there for the next.
 */
#include "velsetup/WizardPages.h"

#include "velsetup/CCustomOptionsDialog.h"
#include "velsetup/CInstallApp.h"
#include "velsetup/WindowHelpers.h"

#include "installer/ReportError.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"

namespace {
constexpr UINT kReportCannotContinue = 9;
constexpr LONG kCopyPage = 108;
constexpr LONG kAbortedPage = 116;
constexpr LONG kWelcomePage = 102;

CString Text(CInstallInterface::Text which) {
    return GetInstallApp()->Interface().GetText(which);
}

// The script's caption for the page and its text for the page's main control.
void ShowTexts(CWnd& page, CInstallInterface::Text caption, int control, CInstallInterface::Text text) {
    page.SetWindowText(Text(caption));
    ::SetDlgItemText(page.m_hWnd, control, Text(text));
}
} // namespace

BOOL CWelcomeDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    ShowTexts(*this, CInstallInterface::kWelcomeTitle, 1035, CInstallInterface::kWelcomeText);
    return TRUE;
}

BOOL CReadingInfoDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    ShowTexts(*this, CInstallInterface::kReadingInfoTitle, 1039, CInstallInterface::kReadingInfoText);
    return TRUE;
}

// Reads the ini into the services and returns the number of the page to show next, or 0 if the
// user or the application left this page while messages were being served. The groups have to be
// read before the install list, whose Load takes them as an argument.
UINT CReadingInfoDialog::DoWork() {
    CInstallApp* app = GetInstallApp();
    CInstallServices& services = app->Services();
    const CFileSpec ini = services.m_installerIni;
    CWizardDialog* self = this;
    // After each read the queue is served; if that left the page, its road has moved on without it.
    auto pump = [self] {
        PumpMessages();
        return GetCurrentPage() == self;
    };
    try {
        services.m_destinations.Read(ini);
        if (!pump()) return 0;
        services.m_groups.Read(ini);
        if (!pump()) return 0;
        services.m_targets.Read(ini);
        if (!pump()) return 0;
        services.m_installList.Load(ini, services.m_groups);
        if (!pump()) return 0;
        services.m_disketteLabels.LoadSection(ini);
        if (!pump()) return 0;
        if (!app->IsUninstallMode()) services.m_destinations.SetDefaultRoots();
    } catch (CException& e) {
        // This page has no buttons: after the report the road goes on to the aborted page.
        ReportError(kReportCannotContinue, &e);
        // The page is compared once more because it may have been left by the time the report
        // returns; 0 then names no second successor.
        return GetCurrentPage() == self ? UINT(kAbortedPage) : 0;
    }
    return UINT(m_next);
}

BEGIN_MESSAGE_MAP(CInstallTypeDialog, CWizardDialog)
ON_BN_CLICKED(IDC_WIZARD_BACK, OnTypeBack)
ON_BN_CLICKED(1019, OnTypical)
ON_BN_CLICKED(1025, OnCompact)
ON_BN_CLICKED(1026, OnCustom)
END_MESSAGE_MAP()

BOOL CInstallTypeDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    SetWindowText(Text(CInstallInterface::kInstallOptionsTitle));
    ::SetDlgItemText(m_hWnd, 1031, Text(CInstallInterface::kTypical));
    ::SetDlgItemText(m_hWnd, 1032, Text(CInstallInterface::kCompact));
    ::SetDlgItemText(m_hWnd, 1033, Text(CInstallInterface::kCustom));
    // No button holds the focus at first, so that Enter confirms the page itself rather than pressing one.
    ::SetFocus(m_hWnd);
    // FALSE tells the dialog manager that the focus has been set here; with TRUE it would move the
    // focus to the first control.
    return FALSE;
}

void CInstallTypeDialog::OnTypical() {
    Choose(TRUE);
}

void CInstallTypeDialog::OnCompact() {
    Choose(FALSE);
}

void CInstallTypeDialog::OnTypeBack() {
    m_next = kWelcomePage;
    OnOK();
}

// Serves both fixed choices. An answer other than Yes returns to the page before anything has been
// selected.
void CInstallTypeDialog::Choose(BOOL typical) {
    const CString text =
        Text(typical ? CInstallInterface::kTypicalMBOptionsText : CInstallInterface::kCompactMBOptionsText);
    const CString title =
        Text(typical ? CInstallInterface::kTypicalMBOptionsTitle : CInstallInterface::kCompactMBOptionsTitle);
    if (MessageBox(text, title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    SelectAndGo(typical ? kPickTypical : kPickCompact);
}

void CInstallTypeDialog::OnCustom() {
    COptionList& options = GetInstallApp()->Options();
    // The custom dialog works directly on the application's option list, so the marks are set to
    // the typical choice before it opens.
    options.CheckTypical();
    CCustomOptionsDialog dialog;
    dialog.Init(Text(CInstallInterface::kCustomOptionsTitle), "0", &options);
    if (dialog.DoModal() == IDOK) {
        if (MessageBox(Text(CInstallInterface::kCustomMBOptionsText),
                       Text(CInstallInterface::kCustomMBOptionsTitle), MB_YESNO | MB_ICONQUESTION) == IDYES)
            SelectAndGo(kPickSelected);
        return;
    }
    // Reached only when the custom dialog was not confirmed: its changes to the shared list are
    // replaced by the typical marks. After OK and then No the method has already returned, and the
    // marks stay as they are.
    for (POSITION pos = options.GetHeadPosition(); pos;) {
        COption* option = options.GetNextOption(pos);
        option->SetChecked(option->m_typical);
    }
}

// Makes the choice effective for the copy page. It only adds selections: an option that is not
// picked is skipped, and two picked options with the same group both set that group to 1, so the
// order of the list does not matter.
void CInstallTypeDialog::SelectAndGo(Pick pick) {
    CInstallApp* app = GetInstallApp();
    COptionList& options = app->Options();
    for (POSITION pos = options.GetHeadPosition(); pos;) {
        COption* option = options.GetNextOption(pos);
        const BOOL picked = pick == kPickTypical   ? option->m_typical
                            : pick == kPickCompact ? option->m_compact
                                                   : option->IsSelected();
        if (!picked) continue;
        const CString group = option->GetGroup();
        // An option may name a group that is not known; its registry entries and commands are
        // selected all the same.
        if (app->IsGroupKnown(group)) app->SetGroupSelected(group, 1);
        app->Registry().SelectByOption(option->OptionRef());
        app->Execute().SelectByOption(option->OptionRef());
    }
    // The successor is set before OnOK, which ends the page.
    m_next = kCopyPage;
    OnOK();
}

void CConditionsDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, 1029, m_conditions);
}

BOOL CConditionsDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    // Unless conditions are ignored this page can only lead to the aborted page; otherwise m_next
    // keeps the value it already had.
    if (!GetInstallApp()->IgnoreConditions()) m_next = kAbortedPage;
    return TRUE;
}

BOOL CDoneDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    ::BringWindowToTop(m_hWnd);
    SetFocus();
    ShowTexts(*this, CInstallInterface::kDoneTitle, 1041, CInstallInterface::kDoneText);
    return TRUE;
}

BOOL CAbortedDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    ShowTexts(*this, CInstallInterface::kAbortedTitle, 1040, CInstallInterface::kAbortedText);
    return TRUE;
}
