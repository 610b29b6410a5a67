/*
 * Asks for the main destination folder and offers a browser that can also name a folder yet to be
 * created. TypedFolderToDos turns typed text into a checked DOS path, or an empty string if it
 * cannot be used. CDirectoryDialog creates the folder, moves the destinations under it and marks
 * the entries of the selected options. CBrowseDirDialog keeps an existing folder and an optional
 * new name apart; GetAnswer joins them once Run has returned.
 */
#include "velsetup/CDirectoryDialog.h"

#include "velsetup/CInstallApp.h"

#include "base/DosPath.h"
#include "installer/CDriveList.h"
#include "installer/CFileSpec.h"
#include "ui/DataExchange.h"
#include "ui/ListControls.h"
#include "ui/MessageBox.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
constexpr UINT kCannotCreateDirectory = 7;
constexpr int kDirectoryEdit = 1001;
constexpr int kPathShown = 1002, kNewSubdirectory = 1003, kReadOnly = 1040, kCurrentDirectory = 1088;
constexpr int kBrowseText = 1090, kFolderList = 1121, kFileName = 1152, kDrives = 1137;
constexpr UINT kFolderAttributes = DDL_DIRECTORY | DDL_EXCLUSIVE;
constexpr UINT kDriveAttributes = DDL_DRIVES | DDL_EXCLUSIVE;

CString WithBackslash(CString path) {
    EnsureTrailingBackslash(path);
    return path;
}
} // namespace

CString TypedFolderToDos(const CString& typed) {
    std::string s = typed.str();
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (!s.empty() && s.front() == '/') {
        s = VLNativeToDos(s).str();
        if (s.find('?') != std::string::npos) return CString();
    }
    if (s.size() < 3 || !std::isalpha(static_cast<unsigned char>(s[0])) || s[1] != ':' || s[2] != '\\')
        return CString();
    // Stops at three characters, so the root keeps the backslash it needs.
    while (s.size() > 3 && s.back() == '\\')
        s.pop_back();
    // Each level below the drive must be a name: no empty, "." or ".." level, nothing a name cannot hold.
    size_t start = 3;
    // For "C:\A\\B" the first level is "A"; the next starts and ends at 5, is empty and refuses
    // the path. A bare root has no levels and passes.
    while (start < s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string::npos) end = s.size();
        const std::string level = s.substr(start, end - start);
        if (level.empty() || level == "." || level == "..") return CString();
        for (unsigned char c : level)
            if (c < 32 || std::strchr("<>:\"/|?*", c)) return CString();
        start = end + 1;
    }
    return CString(s.c_str());
}

BEGIN_MESSAGE_MAP(CDirectoryDialog, CWizardDialog)
ON_BN_CLICKED(4, OnBrowse)
END_MESSAGE_MAP()

void CDirectoryDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, kDirectoryEdit, m_directory);
}

BOOL CDirectoryDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    CDriveIterator drives;
    CFileSpec folder;
    // The suggestion is destination 0's name on the first fixed drive, or on C when none is found.
    folder.SetDrive(drives.NextFixed() ? drives.Letter() : 'C');
    folder.SetDirectory(GetInstallApp()->Services().m_destinations.GetName(0));
    folder.GetDriveDir(m_directory);
    StripTrailingBackslash(m_directory);
    UpdateData(FALSE);
    return TRUE;
}

void CDirectoryDialog::OnOK() {
    UpdateData(TRUE);
    CInstallApp* app = GetInstallApp();
    const CString folder = TypedFolderToDos(m_directory);
    BOOL taken = FALSE;
    if (!folder.IsEmpty()) {
        const CFileSpec spec(WithBackslash(folder));
        // An existing folder is taken as it is; creation is tried only when it is absent.
        if (spec.DirectoryPresent() || spec.CreateDirectory(TRUE)) {
            CDestinationTable& destinations = app->Services().m_destinations;
            // The children were resolved under the default folder: they follow the new one.
            destinations.ClearRelativePaths();
            destinations.SetPath(0, spec.GetPath());
            destinations.Resolve(FALSE);
            taken = TRUE;
        }
    }
    if (!taken) AfxMessageBox(kCannotCreateDirectory, MB_OK);
    app->SelectGroups(2);
    // This road passes no type button: the options of the selected groups get their entries marked here.
    COptionList& options = app->Options();
    for (POSITION pos = options.GetHeadPosition(); pos;) {
        COption* option = options.GetNextOption(pos);
        const CInstallGroup* group = app->Services().m_groups.Find(option->GetGroup());
        // Options whose group is unknown or not selected leave their registry and execute entries
        // alone.
        if (!group || !group->selected) continue;
        app->Registry().SelectByOption(option->OptionRef());
        app->Execute().SelectByOption(option->OptionRef());
    }
    // Without a usable folder the page stays open after the message, for another try.
    if (taken) CWizardDialog::OnOK();
}

void CDirectoryDialog::OnBrowse() {
    UpdateData(TRUE);
    CString start = TypedFolderToDos(m_directory);
    // Text that is no valid path is passed on as typed, since Run finds a folder to open for it.
    if (start.IsEmpty()) start = m_directory;
    CBrowseDirDialog browser(this);
    if (browser.Run(start) != IDOK) return;
    m_directory = browser.GetAnswer();
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CBrowseDirDialog, CDialog)
ON_EN_CHANGE(kNewSubdirectory, OnSubdirectoryChange)
ON_CBN_SELCHANGE(kDrives, OnDriveChange)
ON_LBN_SELCHANGE(kFolderList, OnListSelect)
ON_LBN_DBLCLK(kFolderList, OnListOpen)
END_MESSAGE_MAP()

int CBrowseDirDialog::Run(LPCSTR start) {
    m_pathShown = start;
    CFileSpec open(WithBackslash(start));
    m_newSubdirectory.Empty();
    // If the folder does not exist, its last level becomes the proposed new name and its parent is
    // opened. With only C:\Games present, "C:\Games\Demo" opens C:\Games and offers "Demo". If the
    // parent is missing too, the drive's root is tried.
    if (!open.DirectoryPresent()) {
        open.UpDirectory(&m_newSubdirectory);
        if (!open.DirectoryPresent()) {
            CFileSpec root(open);
            root.SetToRoot();
            if (root.DirectoryPresent()) {
                open = root;
            } else {
                // No such drive: the same folders on the system directory's drive, else its root.
                CFileSpec system(CFileSpec::kSystemDirectory);
                CString drive, dir;
                system.GetDrive(drive);
                open.GetDirectory(dir);
                CFileSpec moved;
                moved.SetDrive(drive.IsEmpty() ? 'C' : drive[0]);
                moved.SetDirectory(dir);
                if (!moved.DirectoryPresent()) moved.SetToRoot();
                open = moved;
            }
        }
    }
    open.GetDriveDir(m_currentDirectory);
    // The length is tested first, so that index 1 is there to read.
    if (m_currentDirectory.GetLength() < 3 || m_currentDirectory[1] != ':') {
        // Text that names no folder on a drive: the root of the system directory's drive.
        CFileSpec root(CFileSpec::kSystemDirectory);
        root.SetToRoot();
        root.GetDriveDir(m_currentDirectory);
    }
    // m_currentDirectory has to end in a backslash from here on: GetAnswer appends the new name to
    // it directly, and FillLists appends "*.*".
    EnsureTrailingBackslash(m_currentDirectory);
    return int(DoModal());
}

CString CBrowseDirDialog::GetAnswer() const {
    CString answer = m_currentDirectory;
    if (!m_newSubdirectory.IsEmpty()) answer += m_newSubdirectory;
    StripTrailingBackslash(answer);
    return answer;
}

void CBrowseDirDialog::DoDataExchange(CDataExchange* pDX) {
    // An exchange before OnInitDialog has set the flag does nothing, so the values prepared by Run
    // are not overwritten from empty controls.
    if (!m_initialised) return;
    DDX_Text(pDX, kNewSubdirectory, m_newSubdirectory);
    DDX_Text(pDX, kPathShown, m_pathShown);
    DDX_Text(pDX, kCurrentDirectory, m_currentDirectory);
}

BOOL CBrowseDirDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_initialised = TRUE;
    // The name field only stands where the template has it; nothing is ever opened by it.
    ::SetDlgItemText(m_hWnd, kFileName, "jet31415.926");
    if (HWND readOnly = ::GetDlgItem(m_hWnd, kReadOnly)) ::ShowWindow(readOnly, SW_HIDE);
    FillLists();
    PushFields();
    RefreshPathShown();
    RefreshPathShown();
    const CInstallInterface& texts = GetInstallApp()->Interface();
    SetWindowText(texts.GetText(CInstallInterface::kBrowseDirTitle));
    ::SetDlgItemText(m_hWnd, kBrowseText, texts.GetText(CInstallInterface::kBrowseDirText));
    return TRUE;
}

void CBrowseDirDialog::FillLists() {
    std::string spec = m_currentDirectory.str() + "*.*";
    // The listing calls take a writable buffer, so each gets a padded copy and m_currentDirectory
    // itself is not changed.
    spec.resize(MAX_PATH + 8, '\0');
    DlgDirList(m_hWnd, spec.data(), kFolderList, 0, kFolderAttributes);
    std::string drive = m_currentDirectory.str().substr(0, 2);
    drive.resize(MAX_PATH + 8, '\0');
    DlgDirListComboBox(m_hWnd, drive.data(), kDrives, 0, kDriveAttributes);
    // Drives are listed in the form "[-c-]", so for "C:\Games\" the letter is lowered and wrapped
    // to find its row.
    const std::string letter = "[-" + std::string(1, char(std::tolower(m_currentDirectory.str()[0]))) + "-]";
    ::SendDlgItemMessage(m_hWnd, kDrives, CB_SELECTSTRING, WPARAM(-1),
                         LPARAM(reinterpret_cast<intptr_t>(letter.c_str())));
}

void CBrowseDirDialog::PushFields() {
    // Setting edit 1003 notifies a change, which must not pull fields that are not pushed yet.
    const BOOL was = m_refreshing;
    m_refreshing = TRUE;
    UpdateData(FALSE);
    // Puts back the earlier value rather than FALSE, so a push inside another refresh does not
    // lift the outer guard.
    m_refreshing = was;
}

// Pulls the fields, joins folder and new name, and pushes the result. The push changes the name
// edit, whose notification comes back here and is stopped by m_refreshing.
void CBrowseDirDialog::RefreshPathShown() {
    if (m_refreshing) return;
    UpdateData(TRUE);
    m_pathShown = GetAnswer();
    PushFields();
}

void CBrowseDirDialog::OnSubdirectoryChange() {
    if (m_initialised) RefreshPathShown();
}

void CBrowseDirDialog::OnListSelect() {
    RefreshPathShown();
}

void CBrowseDirDialog::OnListOpen() {
    char name[MAX_PATH] = {};
    // A chosen folder comes back with a trailing backslash, as "Demo\" or "..\", which is why the
    // parent is compared in that form and other names are stripped.
    if (!DlgDirSelectEx(m_hWnd, name, sizeof name, kFolderList)) return;
    UpdateData(TRUE);
    CFileSpec folder(m_currentDirectory);
    if (std::strcmp(name, "..\\") == 0) {
        folder.UpDirectory();
    } else {
        CString level(name);
        StripTrailingBackslash(level);
        folder.AppendDirectory(level);
    }
    // A folder that has vanished or cannot be reached leaves the current one in place.
    if (!folder.DirectoryPresent()) return;
    folder.GetDriveDir(m_currentDirectory);
    EnsureTrailingBackslash(m_currentDirectory);
    // Must come before RefreshPathShown, which pulls the fields again and would replace the new
    // folder with the one still on screen.
    PushFields();
    FillLists();
    RefreshPathShown();
}

void CBrowseDirDialog::OnDriveChange() {
    char drive[MAX_PATH] = {};
    DlgDirSelectComboBoxEx(m_hWnd, drive, sizeof drive, kDrives);
    if (!std::isalpha(static_cast<unsigned char>(drive[0]))) return;
    UpdateData(TRUE);
    CFileSpec root;
    root.SetDrive(char(std::toupper(static_cast<unsigned char>(drive[0]))));
    root.SetToRoot();
    // A drive whose root cannot be found, such as one with no disk in it, is ignored.
    if (!root.DirectoryPresent()) return;
    root.GetDriveDir(m_currentDirectory);
    EnsureTrailingBackslash(m_currentDirectory);
    PushFields();
    FillLists();
    RefreshPathShown();
}

void CBrowseDirDialog::OnOK() {
    // Pulls the last edits into the members, because GetAnswer is called after the window has
    // closed.
    UpdateData(TRUE);
    EndDialog(IDOK);
}
