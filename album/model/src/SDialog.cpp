/*
 * Centres a dialog after the base initialisation and leaves the first focus to Windows.
 */
#include "model/SDialog.h"

SDialog::~SDialog() = default;

BOOL SDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void SDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
