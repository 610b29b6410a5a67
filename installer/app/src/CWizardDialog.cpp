/*
 * Runs a wizard as a chain of dialogs with one current page at a time. GotoDialog removes the old
 * page, creates the one for the given id and makes it current; OnInitDialog posts WM_WIZARD_START,
 * and OnWizardStart then runs the page's DoWork. A non-zero result, or the OK, Cancel and Back
 * handlers, lead into GotoDialog again. Pages are made with new and delete themselves in
 * PostNcDestroy, so a page must not be touched once its window may be gone.
 */
#include "velsetup/CWizardDialog.h"

#include "velsetup/CCopyProgressDialog.h"
#include "velsetup/CDirectoryDialog.h"
#include "velsetup/CGroupDialog.h"
#include "velsetup/CInstallApp.h"
#include "velsetup/CMainWnd.h"
#include "velsetup/UninstallPages.h"
#include "velsetup/WizardPages.h"

#include "installer/ReportError.h"
#include "ui/MessageBox.h"

namespace {
CWizardDialog* g_currentPage = nullptr;
WizardPageFactory g_extraFactory = nullptr;
constexpr UINT kReportCannotContinue = 9;
constexpr LONG kAbortedPage = 116;

// The road cannot go on: say so, then end it as the last page does, so that no one is left in front of
// a background that refuses to close.
void EndRoadWithResourceError() {
    CResourceException e;
    ReportError(kReportCannotContinue, &e);
    // Cannot recurse further: this id returns before a page is created.
    GotoDialog(kEndOfRoad);
}
} // namespace

BEGIN_MESSAGE_MAP(CWizardDialog, CDialog)
ON_BN_CLICKED(IDC_WIZARD_BACK, OnBack)
ON_MESSAGE(WM_WIZARD_START, OnWizardStart)
END_MESSAGE_MAP()

CWizardDialog::CWizardDialog(UINT templateId, LONG next)
    : CDialog(templateId, nullptr), m_template(templateId), m_next(next) {}

void CWizardDialog::DoDataExchange(CDataExchange*) {}

void CWizardDialog::PostNcDestroy() {
    // A page destroyed without GotoDialog is still current here; clearing the pointer keeps it
    // from dangling.
    if (g_currentPage == this) g_currentPage = nullptr;
    delete this;
}

BOOL CWizardDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    PositionWindow();
    CInstallApp* app = GetInstallApp();
    if (app && app->IsBatchMode()) MoveWindow(0, 0, 0, 0);
    // The start is posted, not called: DoWork may leave this page, which must not happen while its
    // window is still being created.
    ShowWindow(SW_SHOW);
    ::PostMessage(m_hWnd, WM_WIZARD_START, 0, 0);
    return TRUE;
}

LRESULT CWizardDialog::OnWizardStart(WPARAM, LPARAM) {
    CWizardDialog* self = this;
    const UINT next = DoWork();
    // The work pumps messages: the page may have been left (and deleted) meanwhile.
    if (GetCurrentPage() != self) return 0;
    // Zero leaves the page to the user; batch mode has none, so OK is pressed for it.
    if (next != 0) {
        GotoDialog(LONG(next));
    } else if (CInstallApp* app = GetInstallApp(); app && app->IsBatchMode()) {
        OnOK();
    }
    return 0;
}

void CWizardDialog::OnOK() {
    GotoDialog(m_next);
}

void CWizardDialog::OnCancel() {
    if (!ConfirmCancel()) return;
    if (CInstallApp* app = GetInstallApp()) app->SetCancelled();
    GotoDialog(kAbortedPage);
}

void CWizardDialog::OnBack() {
    // GotoDialog stored here the template id of the page that was current before this one, or 0 if
    // there was none.
    m_next = LONG(m_back);
    OnOK();
}

void CWizardDialog::PositionWindow() {
    CenterWindow();
}

UINT CWizardDialog::DoWork() {
    return 0;
}

BOOL CWizardDialog::ConfirmCancel() {
    CInstallApp* app = GetInstallApp();
    if (!app) return FALSE;
    const CInstallInterface& settings = app->Interface();
    return MessageBox(settings.GetText(CInstallInterface::kReallyCancelMBText),
                      settings.GetText(CInstallInterface::kReallyCancelMBTitle),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Asked before the window exists, so an override cannot use controls. FALSE makes GotoDialog go on
// to m_next.
BOOL CWizardDialog::ShouldShow() {
    return TRUE;
}

CWizardDialog* GetCurrentPage() {
    return g_currentPage;
}

WizardPageFactory SetExtraPageFactory(WizardPageFactory factory) {
    WizardPageFactory old = g_extraFactory;
    g_extraFactory = factory;
    return old;
}

CWizardDialog* CreateWizardDialog(LONG id) {
    // Asked first, so it can also replace a built-in page; null falls through to the switch.
    if (g_extraFactory)
        if (CWizardDialog* page = g_extraFactory(id)) return page;
    CInstallApp* app = GetInstallApp();
    switch (id) {
    case 102:
        return new CWelcomeDialog;
    case 104:
        return new CDirectoryDialog;
    case 106:
        return new CGroupDialog;
    case 108:
        return new CCopyProgressDialog;
    case 114:
        return new CReadingInfoDialog(app && app->IsUninstallMode() ? 1546 : 125);
    case 115:
        return new CDoneDialog;
    case 116:
        return new CAbortedDialog;
    case 125:
        return new CInstallTypeDialog;
    case 1537:
        return new CConditionsDialog;
    case 1545:
        return new CUninstallConfirmDialog;
    case 1546:
        return new CUninstallDialog;
    case 1547:
        return new CUninstallDoneDialog;
    default:
        return nullptr;
    }
}

void GotoDialog(LONG id) {
    CInstallApp* app = GetInstallApp();
    CWizardDialog* page = nullptr;
    for (;;) {
        UINT back = 0;
        if (CWizardDialog* old = g_currentPage) {
            back = old->m_template;
            // Cleared before the window goes, so that an OnWizardStart still on the stack finds
            // its page gone.
            g_currentPage = nullptr;
            // A declined page never had a window.
            if (old->m_hWnd)
                old->DestroyWindow();
            else
                delete old;
        }
        if (id == kEndOfRoad) {
            if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
            return;
        }
        page = CreateWizardDialog(id);
        if (!page) return EndRoadWithResourceError();
        // Set before ShouldShow and CreatePage run, so both can use GetCurrentPage; the next turn
        // also finds a declined page here to delete.
        g_currentPage = page;
        page->m_back = back;
        if (page->ShouldShow()) break;
        id = page->m_next;
    }
    if (!page->CreatePage(app ? app->m_pMainWnd : nullptr)) {
        // A failed creation may already have deleted the page through PostNcDestroy, which clears
        // g_currentPage. The pointers are therefore compared before page is used.
        if (g_currentPage == page) {
            g_currentPage = nullptr;
            if (!page->m_hWnd) delete page;
        }
        return EndRoadWithResourceError();
    }
    if (page->m_hWnd) page->UpdateWindow();
}
