/*
 * Lets the user adjust the sub-options of one parent option and choose the destination folder.
 * Init must supply the option list and parent key before the dialog opens, because OnInitDialog
 * reads both. The dialog works directly on the shared options and destination table: OnOK moves
 * destination 0 and resolves the others again, while OnCancel returns the options below the parent
 * to their typical state.
 */
#include "velsetup/CCustomOptionsDialog.h"

#include "velsetup/CDirectoryDialog.h"
#include "velsetup/CInstallApp.h"
#include "velsetup/DirectoryCheck.h"

#include "installer/CDiskSize.h"
#include "installer/CDriveList.h"
#include "ui/CommonDialogs.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "ui/MessageBox.h"

namespace {
constexpr int kOptionList = 1001, kDriveList = 1002, kDestination = 1016, kDescription = 1018;
constexpr int kBrowse = 1019, kRefresh = 1020, kTotalSize = 1026, kCancel = 1034;
constexpr DWORD kSmallestGroupSize = 100000;
} // namespace

BEGIN_MESSAGE_MAP(CCustomOptionsDialog, CDialog)
ON_BN_CLICKED(kRefresh, OnRefreshDrives)
ON_BN_CLICKED(kCancel, OnCancelButton)
ON_BN_CLICKED(kBrowse, OnBrowse)
ON_LBN_SELCHANGE(kDriveList, OnDriveSelect)
END_MESSAGE_MAP()

void CCustomOptionsDialog::Init(LPCSTR caption, LPCSTR parentKey, COptionList* options) {
    m_caption = caption;
    m_parentKey = parentKey;
    m_options = options;
}

// Only the description is exchanged; the folder and total size are written to and read from their
// controls directly.
void CCustomOptionsDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, kDescription, m_description);
}

BOOL CCustomOptionsDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_optionList.SubclassDlgItem(kOptionList, this);
    m_driveList.SubclassDlgItem(kDriveList, this);
    UpdateData(FALSE);
    SetWindowText(m_caption);
    CInstallApp* app = GetInstallApp();
    // Each option gets its space, even one that is not listed, because the total below is taken
    // over the whole list. Rows are added without text and carry the option pointer as item data.
    for (POSITION pos = m_options->GetHeadPosition(); pos;) {
        COption* option = m_options->GetNextOption(pos);
        const CString group = option->GetGroup();
        DWORD space = 0;
        if (app->IsGroupKnown(group)) {
            space = app->GetGroupSize(group, 0, FALSE);
            // Small groups are rounded up: 4,000 bytes count as 100,000, while an empty group
            // stays at 0.
            if (space > 0 && space < kSmallestGroupSize) space = kSmallestGroupSize;
        }
        option->m_space.Set(space);
        if (option->GetParentOption() == m_parentKey && option->m_userVisible == 1)
            m_optionList.SetItemDataPtr(int(::SendMessage(m_optionList.m_hWnd, LB_ADDSTRING, 0, 0)), option);
    }
    m_optionList.SetCurSel(0);
    CString total;
    CDiskSize(m_options->GetTotalSpace()).Format(total, TRUE);
    ::SetDlgItemText(m_hWnd, kTotalSize, total);
    ListDrives();
    CDriveIterator drives;
    CFileSpec folder(app->Services().m_destinations.GetPath(0));
    // Keeps the directory of destination 0 but moves it to the first fixed drive found, or to C
    // when there is none.
    folder.SetDrive(drives.NextFixed() ? drives.Letter() : 'C');
    CString shown;
    folder.GetDriveDir(shown);
    ::SetDlgItemText(m_hWnd, kDestination, shown);
    return TRUE;
}

// The rows hold pointers taken from the drive list, so they have to be rebuilt whenever that list
// is cleared and filled.
void CCustomOptionsDialog::ListDrives() {
    ::SendMessage(m_driveList.m_hWnd, LB_RESETCONTENT, 0, 0);
    CDriveList* drives = GetInstallApp()->Drives();
    if (!drives) return;
    for (POSITION pos = drives->GetHeadPosition(); pos;)
        m_driveList.SetItemDataPtr(int(::SendMessage(m_driveList.m_hWnd, LB_ADDSTRING, 0, 0)),
                                   drives->GetNext(pos));
}

void CCustomOptionsDialog::OnRefreshDrives() {
    BeginWaitCursor();
    if (CDriveList* drives = GetInstallApp()->Drives()) {
        drives->Clear();
        drives->Fill();
    }
    ListDrives();
    EndWaitCursor();
}

void CCustomOptionsDialog::OnBrowse() {
    BROWSEINFO info;
    info.hwndOwner = m_hWnd;
    info.lpszTitle = "Choose Destination Directory";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST picked = SHBrowseForFolder(&info);
    if (!picked) return;
    char path[MAX_PATH + 1] = {};
    if (SHGetPathFromIDList(picked, path)) ::SetDlgItemText(m_hWnd, kDestination, path);
    ILFree(picked);
}

void CCustomOptionsDialog::OnOK() {
    UpdateData(TRUE);
    char typed[MAX_PATH + 1] = {};
    ::GetDlgItemText(m_hWnd, kDestination, typed, sizeof typed);
    const CString folder = TypedFolderToDos(typed);
    CString dir = folder;
    EnsureTrailingBackslash(dir);
    // A refused folder leaves the dialog open and the destination table untouched, so the user can
    // correct the text.
    if (folder.IsEmpty() || !IsCreatableDirectory(CFileSpec(dir))) {
        AfxMessageBox("Invalid Destination Directory name, please correct it, and press O.K.", MB_OK);
        return;
    }
    CDestinationTable& destinations = GetInstallApp()->Services().m_destinations;
    destinations.ClearRelativePaths();
    destinations.SetPath(0, dir);
    CString name;
    CFileSpec(dir).GetDirectory(name);
    destinations.SetRelative(0, name, -1);
    // Comes last, since the other destinations are worked out from the path and relative name just
    // set.
    destinations.Resolve(FALSE);
    EndDialog(IDOK);
}

void CCustomOptionsDialog::OnCancel() {
    // Old marks must go first, or options outside this parent would be reset as well.
    m_options->ClearMarks();
    m_options->MarkDescendants(m_parentKey, FALSE);
    for (POSITION pos = m_options->GetHeadPosition(); pos;) {
        COption* option = m_options->GetNextOption(pos);
        if (option->m_mark) option->SetChecked(option->m_typical);
    }
    EndDialog(IDCANCEL);
}

// This button has its own id rather than IDCANCEL, so its click has to be routed to OnCancel here.
void CCustomOptionsDialog::OnCancelButton() {
    OnCancel();
}
