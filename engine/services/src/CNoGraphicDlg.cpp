/*
 * Asks for another directory and file name for a graphic, and turns the way the dialog was closed
 * into 0 for a new path, 1 for ignore and -1 for anything else.
 */
#include "services/CNoGraphicDlg.h"

#include "ui/DataExchange.h"

namespace {

enum : UINT {
    IDD_NO_GRAPHIC = 1475,
    IDC_DIRECTORY = 217,
    IDC_IGNORE = 289,
    IDC_FILE_NAME = 4032,
};

} // namespace

CNoGraphicDlg::CNoGraphicDlg(CWnd* pParent) : CDialog(IDD_NO_GRAPHIC, pParent) {}

void CNoGraphicDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIRECTORY, m_strDirectory);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
}

void CNoGraphicDlg::OnIgnore() {
    EndDialog(IDC_IGNORE);
}

BEGIN_MESSAGE_MAP(CNoGraphicDlg, CDialog)
ON_BN_CLICKED(IDC_IGNORE, OnIgnore)
END_MESSAGE_MAP()

int DoNoGraphicDlg(VLPath& path) {
    CNoGraphicDlg dlg;
    dlg.m_strDirectory = path.GetDirectoryWithDrive();
    dlg.m_strFileName = path.GetFileName();
    switch (dlg.DoModal()) {
    case IDOK:
        // The parts are joined without a separator, so the directory must end in its own.
        path = dlg.m_strDirectory + dlg.m_strFileName;
        return 0;
    case IDC_IGNORE:
        return 1;
    default:
        return -1;
    }
}
