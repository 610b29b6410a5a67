#include "services/CNoGraphicDlg.h"

#include "base/CodePage.h"
#include "ui/CFileDialog.h"
#include "ui/DataExchange.h"

namespace {

enum : UINT {
    IDD_NO_GRAPHIC = 1475,
    IDC_DIRECTORY = 217,
    IDC_IGNORE = 289,
    IDC_SELECT_NEW = 297,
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

void CNoGraphicDlg::OnSelectNew() {
    char name[1024] = {};
    lstrcpyn(name, m_strFileName, int(sizeof name));
    CFileDialog dlg(TRUE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    dlg.m_ofn.lpstrInitialDir = m_strDirectory;
    if (dlg.DoModal() != IDOK) return;
    // The full name the dialog chose: a file picked in another folder keeps its own folder.
    VLPath chosen(dlg.GetPathName());
    m_strDirectory = chosen.GetDirectoryWithDrive();
    m_strFileName = chosen.GetFileName();
    UpdateData(FALSE);
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNoGraphicDlg, CDialog)
ON_BN_CLICKED(IDC_IGNORE, OnIgnore)
ON_BN_CLICKED(IDC_SELECT_NEW, OnSelectNew)
END_MESSAGE_MAP()

int DoNoGraphicDlg(VLPath& path) {
    CNoGraphicDlg dlg;
    dlg.m_strDirectory = path.GetDirectoryWithDrive();
    dlg.m_strFileName = path.GetFileName();
    switch (dlg.DoModal()) {
    case IDOK:
        path = dlg.m_strDirectory + dlg.m_strFileName;
        return 0;
    case IDC_IGNORE:
        return 1;
    default:
        return -1;
    }
}
