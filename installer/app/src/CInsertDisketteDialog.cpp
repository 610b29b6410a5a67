/*
 * Asks the user for a numbered diskette and stays open until it is found or the user gives up.
 * Show builds the dialog from the application's services and runs it modally; OnInitDialog words
 * the prompt, and OnOK closes the dialog only when the disk proves to be the right one.
 */
#include "velsetup/CInsertDisketteDialog.h"

#include "velsetup/CInstallApp.h"
#include "velsetup/DialogHelpers.h"

#include "installer/CInstallArchive.h"
#include "installer/CInstallServices.h"

#include "base/System.h"
#include "ui/MessageBox.h"

namespace {
constexpr UINT kTemplate = 113;
constexpr int kPromptId = 1026;
} // namespace

CInsertDisketteDialog::CInsertDisketteDialog(const CDisketteLabels& labels, const CFileSpec& sourceDirectory,
                                             LPCSTR filePath, int diskette, CWnd* pParentWnd)
    : CDialog(kTemplate, pParentWnd), m_labels(labels), m_sourceDirectory(sourceDirectory),
      m_diskette(diskette), m_file(filePath) {}

BOOL CInsertDisketteDialog::OnInitDialog() {
    CString label;
    try {
        label = m_labels.GetLabel(m_diskette);
    } catch (CException&) {
        // A diskette beyond the label table is asked for by its number.
    }
    CString drive;
    m_sourceDirectory.GetDrive(drive);
    // "A:" becomes "A", since both prompts put their own colon after the drive. The test for an
    // empty string comes first because the last character is indexed.
    if (!drive.IsEmpty() && drive[drive.GetLength() - 1] == ':') drive = drive.Left(drive.GetLength() - 1);
    if (!label.IsEmpty())
        SetDlgItemFormat(this, kPromptId,
                         "Please insert the diskette labelled '%s' in drive %s:", LPCSTR(label),
                         LPCSTR(drive));
    else
        SetDlgItemFormat(this, kPromptId, "Please insert diskette %d in drive %s:", m_diskette,
                         LPCSTR(drive));
    CenterWindow();
    return CDialog::OnInitDialog();
}

void CInsertDisketteDialog::OnOK() {
    // Either the diskette's tag or the wanted file itself is proof enough. Otherwise the dialog
    // only beeps and stays, so the user can change the disk and press OK again.
    if (HasDisketteTag(m_sourceDirectory, m_diskette) || m_file.Exists())
        CDialog::OnOK();
    else
        ::MessageBeep(MB_ICONASTERISK);
}

int CInsertDisketteDialog::Show(LPCSTR filePath, int diskette) {
    CInstallApp* app = GetInstallApp();
    // Without the application there are no services to read labels from, so the request counts as
    // cancelled.
    if (!app) return IDCANCEL;
    CInstallServices& s = app->Services();
    CInsertDisketteDialog dialog(s.m_disketteLabels, s.m_sourceDirectory, filePath, diskette);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
