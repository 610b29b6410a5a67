/*
 * Adds installed programs to the desktop's program menu and removes them again. MakeProgramItems
 * and RemoveProgramItem ask UsesLinks which way to take: link files below the Start Menu folder,
 * or DDE commands to Program Manager. CProgman holds the DDE conversation; Connect opens it, and
 * Execute does nothing without it. Group names and titles go through SingleName on both paths, so
 * that removal finds the names that were used when the item was made.
 */
#include "velsetup/CProgman.h"

#include "velsetup/WindowHelpers.h"

#include "installer/CInstallRecords.h"

#include "base/CodePage.h"
#include "base/System.h"
#include "shell/ShellApi.h"
#include "shell/ShellLink.h"
#include "ui/CListBox.h"
#include "ui/CWinApp.h"
#include "ui/WinClipboard.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr DWORD kListTimeout = 1000;

HDDEDATA AcceptEverything(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    // A client has to supply a callback too, but the answers used here come back from
    // DdeClientTransaction itself.
    return reinterpret_cast<HDDEDATA>(1);
}

BOOL UsesLinks() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    // True only for the Windows 95 family. Windows NT, or a failed query, leads to Program
    // Manager.
    return GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// <Windows>\Start Menu\Programs\<group>\ and, with a title, the link file in it.
CFileSpec GroupFolder(LPCSTR group) {
    CFileSpec folder(CFileSpec::kWindowsDirectory);
    folder.AppendDirectory("Start Menu\\Programs");
    // A group such as "Games\Chess" becomes the single folder "Games_Chess". Names that were
    // already converted pass through unchanged.
    folder.AppendDirectory(SingleName(group));
    return folder;
}

CFileSpec LinkFile(const CFileSpec& folder, const CTarget& target) {
    CFileSpec link(folder);
    link.SetNameExt(SingleName(target.m_title));
    link.SetExtension("lnk");
    return link;
}

// A shortcut to a program that is not there would only fill the menu with a dead entry.
BOOL IsInstalled(const CTarget& target) {
    return !target.m_programPath.GetPath().IsEmpty() && target.m_programPath.Exists();
}

CString IconPath(const CTarget& target, const CDestinationTable& destinations) {
    // Without an icon file the path stays empty. Otherwise the file is looked for in the folder of
    // destination 0.
    if (target.m_iconFile.IsEmpty()) return "";
    CFileSpec icon(destinations.GetPath(0));
    icon.SetNameExt(target.m_iconFile);
    return icon.GetPath();
}

void SaveLink(IShellLink& link, IPersistFile& file, const CTarget& target, const CString& iconPath,
              LPCSTR group) {
    CString workingDir;
    target.m_programPath.GetDriveDir(workingDir);
    StripTrailingBackslash(workingDir);
    link.SetDescription(target.m_title);
    // The program alone as the path: a blank in its folder would otherwise end it.
    link.SetPath(target.m_programPath.GetPath());
    link.SetArguments(target.m_arguments);
    link.SetIconLocation(iconPath, int(target.m_iconIndex));
    link.SetWorkingDirectory(workingDir);
    // Negative values, such as the -1 that AddItem takes for no hotkey, become 0, which means none
    // in a link.
    link.SetHotkey(WORD(target.m_hotkey < 0 ? 0 : target.m_hotkey));
    link.SetShowCmd(target.m_runMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    const CFileSpec folder = GroupFolder(group);
    // The group's folder has to exist before the link is saved into it.
    folder.CreateDirectory(TRUE);
    WCHAR wide[MAX_PATH] = {};
    // Save takes a wide path. If the name cannot be converted or does not fit in MAX_PATH, the
    // result is 0 and no link is written.
    if (MultiByteToWideChar(CP_ACP, 0, LinkFile(folder, target).GetPath(), -1, wide, MAX_PATH) > 0)
        file.Save(wide, TRUE);
}

template <typename Fn> void ForEachTarget(const CTargetMap& targets, Fn fn) {
    for (POSITION pos = targets.GetStartPosition(); pos;) {
        CString key;
        void* value = nullptr;
        // This call also moves pos on to the next entry, so fn must not change the map.
        targets.GetNextAssoc(pos, key, value);
        fn(*static_cast<const CTarget*>(value));
    }
}
} // namespace

// The handle belongs to this object and is freed with it, which has to happen before the DDE
// instance is uninitialised.
CDdeString::CDdeString(DWORD instance, LPCSTR text)
    : m_instance(instance), m_handle(DdeCreateStringHandle(instance, text, CP_WINANSI)) {}

CDdeString::~CDdeString() {
    if (m_handle) DdeFreeStringHandle(m_instance, m_handle);
}

CProgman::~CProgman() {
    // The conversation belongs to the instance, so it is closed first.
    if (m_connected) Disconnect();
    if (m_initialised) DdeUninitialize(m_instance);
}

BOOL CProgman::Initialise() {
    // The instance is set up once and then kept, also across Disconnect and a new Connect. A
    // failed attempt can be repeated.
    if (!m_initialised)
        m_initialised =
            DdeInitialize(&m_instance, &AcceptEverything, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR;
    return m_initialised;
}

BOOL CProgman::Connect(BOOL startIfNeeded) {
    if (m_connected) return TRUE;
    if (!Initialise()) return FALSE;
    CDdeString name(m_instance, "PROGMAN");
    m_conversation = DdeConnect(m_instance, name, name, nullptr);
    // Program Manager is started at most once per object, and only if it did not answer. WinExec
    // waits for the new program to be ready for input or for a time limit, so a second try can
    // follow at once.
    if (!m_conversation && startIfNeeded && !m_started) {
        m_started = TRUE;
        WinExec("progman.exe", SW_SHOWNORMAL);
        m_conversation = DdeConnect(m_instance, name, name, nullptr);
    }
    m_connected = m_conversation != nullptr;
    return m_connected;
}

BOOL CProgman::Disconnect() {
    if (!m_connected) return TRUE;
    const BOOL ended = DdeDisconnect(m_conversation);
    m_conversation = nullptr;
    m_connected = FALSE;
    return ended;
}

BOOL CProgman::Execute(LPCSTR format, ...) {
    // This lets callers such as CreateGroup ignore the result of Connect: without a conversation
    // the command simply fails.
    if (!m_connected) return FALSE;
    char command[512];
    va_list args;
    va_start(args, format);
    // The finished command, with its end mark, must fit in 512 bytes.
    std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    CDdeString item(m_instance, "");
    DWORD transaction = 0;
    // The end mark is sent along, hence the + 1. TIMEOUT_ASYNC returns without waiting, so TRUE
    // means that the command was sent, not that it was carried out.
    return DdeClientTransaction(reinterpret_cast<LPBYTE>(command), DWORD(std::strlen(command) + 1),
                                m_conversation, item, CF_TEXT, XTYP_EXECUTE, TIMEOUT_ASYNC,
                                &transaction) != nullptr;
}

BOOL CProgman::CreateGroup(LPCSTR name, LPCSTR groupFile) {
    Connect(TRUE);
    // A null or empty group file selects the short form of the command.
    if (groupFile && *groupFile) return Execute("[CreateGroup (\"%s\", \"%s\")]", name, groupFile);
    return Execute("[CreateGroup (\"%s\")]", name);
}

BOOL CProgman::DeleteGroup(LPCSTR name) {
    Connect(TRUE);
    return Execute("[DeleteGroup(\"%s\")]", name);
}

BOOL CProgman::ReplaceItem(LPCSTR title) {
    // Removes the item and keeps its place for the next one added, so AddItem should follow
    // directly.
    return Execute("[ReplaceItem (%s)]", title);
}

BOOL CProgman::DeleteItem(LPCSTR title) {
    return Execute("[DeleteItem (%s)]", title);
}

BOOL CProgman::AddItem(LPCSTR commandLine, LPCSTR title, LPCSTR iconPath, int iconIndex, int x, int y,
                       LPCSTR workingDir, int hotkey, BOOL minimize) {
    Connect(TRUE);
    // A hotkey of -1 leaves its field empty. The commas stay, since Program Manager tells the
    // fields apart by position.
    const std::string hotkeyField = hotkey == -1 ? "" : std::to_string(hotkey);
    // The command line goes in without added quotes, so the caller has to quote a path with
    // blanks.
    return Execute("[AddItem (%s,\"%s\",%s,%d,%d,%d,%s,%s,%d)]", commandLine, title, iconPath ? iconPath : "",
                   iconIndex, x, y, workingDir ? workingDir : "", hotkeyField.c_str(), minimize ? 1 : 0);
}

void CProgman::ListGroups(CListBox& list) {
    if (!Connect(TRUE)) return;
    CDdeString item(m_instance, "Progman");
    // Unlike Execute, this waits for the answer, up to kListTimeout milliseconds. If none comes,
    // the list stays as it was.
    HDDEDATA data =
        DdeClientTransaction(nullptr, 0, m_conversation, item, CF_TEXT, XTYP_REQUEST, kListTimeout, nullptr);
    if (!data) return;
    // The first call, without a buffer, only returns the size; the second one copies the data.
    std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
    DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), DWORD(text.size()), 0);
    DdeFreeDataHandle(data);
    // Names are split at every run of line ends.
    std::string name;
    for (const char c : text) {
        // The answer can carry an end mark and bytes after it, which are not part of a name.
        if (c == '\0') break;
        if (c == '\r' || c == '\n') {
            if (!name.empty()) list.AddString(name.c_str());
            name.clear();
        } else {
            name += c;
        }
    }
    // Adds a last name that has no line end after it.
    if (!name.empty()) list.AddString(name.c_str());
}

CString SingleName(LPCSTR name) {
    std::string out = name ? name : "";
    // Control characters and those not allowed in a file name become "_", so "A/B: C" turns into
    // "A_B_ C".
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) c = '_';
    // Also true for an empty name. Without this, ".." would lead to the parent folder instead of
    // naming one.
    if (out.find_first_not_of('.') == std::string::npos) return "_";
    return out.c_str();
}

void MakeProgramItems(const CTargetMap& targets, const CDestinationTable& destinations, LPCSTR group) {
    const CString groupName = SingleName(group);
    if (UsesLinks()) {
        CoInitialize(nullptr);
        IShellLink* link = nullptr;
        IPersistFile* file = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink,
                                       reinterpret_cast<void**>(&link))))
            link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        ForEachTarget(targets, [&](const CTarget& target) {
            if (!IsInstalled(target)) return;
            // Either pointer is null if the shell link object could not be made. The targets are
            // still walked then, but no link is saved.
            if (link && file) SaveLink(*link, *file, target, IconPath(target, destinations), groupName);
            PumpMessages();
        });
        // Both interfaces are released before CoUninitialize, after which they could no longer be
        // used.
        if (file) file->Release();
        if (link) link->Release();
        CoUninitialize();
    } else {
        CProgman progman;
        progman.Connect(TRUE);
        ForEachTarget(targets, [&](const CTarget& target) {
            if (!IsInstalled(target)) return;
            const CString title = SingleName(target.m_title);
            const CString commandLine = "\"" + target.m_programPath.GetPath() + "\" " + target.m_arguments;
            // The group is created or made active again for each target, because the two commands
            // after it work on the active group.
            progman.CreateGroup(groupName);
            progman.ReplaceItem(title);
            progman.AddItem(commandLine, title, IconPath(target, destinations), int(target.m_iconIndex), -1,
                            -1, "", int(target.m_hotkey), target.m_runMinimized);
            PumpMessages();
        });
        progman.Disconnect();
    }
    // Program Manager may have come to the front, so the installer's window is raised and
    // repainted at once, if there is one.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) {
        ::BringWindowToTop(app->m_pMainWnd->m_hWnd);
        app->m_pMainWnd->Invalidate();
        app->m_pMainWnd->UpdateWindow();
    }
}

void RemoveProgramItem(const CTarget& target, LPCSTR group) {
    const CString groupName = SingleName(group);
    if (UsesLinks()) {
        const CFileSpec folder = GroupFolder(groupName);
        // Built by the same functions as in SaveLink, so the same group and title give the same
        // file.
        VLDeleteLink(LinkFile(folder, target).GetPath());
        folder.RemoveDirectory();
        return;
    }
    // The item goes from its own group, which is made the active one first; the group and the other
    // programs' items in it stay.
    CProgman progman;
    if (!progman.Connect(TRUE)) return;
    progman.CreateGroup(groupName);
    progman.DeleteItem(SingleName(target.m_title));
    progman.Disconnect();
}
