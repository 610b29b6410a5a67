/*
 * Two dialogs with two choice buttons each: a click closes the dialog, and 100 for the first
 * button or 101 for the second comes back as its result.
 */
#include "model/AddPrompts.h"

namespace {

enum : UINT {
    IDD_IMPORT_SAVE = 189,
    IDD_BULK_ADD_SAVE = 190,
    IDC_FIRST_CHOICE = 1033,
    IDC_SECOND_CHOICE = 1034,
};

} // namespace

SImportSaveDialog::SImportSaveDialog(CWnd* pParent) : CDialog(IDD_IMPORT_SAVE, pParent) {}

void SImportSaveDialog::OnFirst() {
    // The results stay clear of IDOK (1) and IDCANCEL (2), so a cancelled prompt cannot pass for a
    // choice.
    EndDialog(100);
}

void SImportSaveDialog::OnSecond() {
    EndDialog(101);
}

BEGIN_MESSAGE_MAP(SImportSaveDialog, CDialog)
ON_BN_CLICKED(IDC_FIRST_CHOICE, OnFirst)
ON_BN_CLICKED(IDC_SECOND_CHOICE, OnSecond)
END_MESSAGE_MAP()

SBulkAddSaveDialog::SBulkAddSaveDialog(CWnd* pParent) : CDialog(IDD_BULK_ADD_SAVE, pParent) {}

void SBulkAddSaveDialog::OnFirst() {
    EndDialog(100);
}

void SBulkAddSaveDialog::OnSecond() {
    EndDialog(101);
}

BEGIN_MESSAGE_MAP(SBulkAddSaveDialog, CDialog)
ON_BN_CLICKED(IDC_FIRST_CHOICE, OnFirst)
ON_BN_CLICKED(IDC_SECOND_CHOICE, OnSecond)
END_MESSAGE_MAP()
