// The folder browser: the folders of one folder at a time in the list of files, ".." to go up, the drive
// roots above a root. Its result is an item list holding the DOS path.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "DialogInternal.h"
#include "FileList.h"
#include "TemplateWriter.h"
#include "base/Drives.h"
#include "base/FileFind.h"
#include "base/Win32File.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"

// One block of variable length: path is declared with one char but runs on past the struct's end.
// cb counts the path with its terminator, not cb itself.
struct ITEMIDLIST {
    USHORT cb;
    char path[1];
};

namespace {

struct Browse {
    LPBROWSEINFO bi;
    std::string folder; // empty: the list of drives
    // The path OK would return. It is the open folder until a folder in the list is selected;
    // empty means OK is disabled.
    std::string chosen;
};

// Adds a backslash only where one is missing: "C:\" and "Docs" give "C:\Docs", and "C:\Docs" and
// "Sub" give "C:\Docs\Sub".
std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

std::string Up(const std::string& d) {
    if (d.size() <= 3) return ""; // a root: the drives
    size_t at = d.find_last_of('\\');
    if (at == std::string::npos) return "";
    // A backslash at index 2 is the root's own and must stay: "C:\Docs" goes up to "C:\", while
    // "C:\Docs\Sub" goes to "C:\Docs".
    return at == 2 ? d.substr(0, 3) : d.substr(0, at);
}

// For "C:\Docs" this allocates 2 + 7 + 1 = 10 bytes and sets cb to 8. The caller owns the block
// and releases it with ILFree; null means no memory.
LPITEMIDLIST MakeList(const std::string& path) {
    auto* p = static_cast<ITEMIDLIST*>(std::malloc(sizeof(USHORT) + path.size() + 1));
    if (!p) return nullptr;
    p->cb = USHORT(path.size() + 1);
    std::memcpy(p->path, path.c_str(), path.size() + 1);
    return p;
}

// Rebuilds the list for b.folder and makes that folder the choice, so any earlier selection is
// dropped.
void Fill(HWND dlg, Browse& b) {
    HWND list = GetDlgItem(GetDlgItem(dlg, VL_BF_LIST), 1);
    SendMessage(list, VLFL_RESET, 0, 0);
    if (b.folder.empty()) {
        char drives[256] = "";
        // The buffer receives strings one after another, ended by an empty one, which stops the
        // loop below. It starts empty, so a failed call lists no drives.
        GetLogicalDriveStrings(sizeof drives, drives);
        for (const char* d = drives; *d; d += std::strlen(d) + 1)
            SendMessage(list, VLFL_ADD, 1, LPARAM(reinterpret_cast<intptr_t>(d)));
    } else {
        // Added by hand so that it comes first and is there even for an unreadable folder; the
        // scan therefore skips its own "..".
        SendMessage(list, VLFL_ADD, 1, LPARAM(reinterpret_cast<intptr_t>("..")));
        std::vector<std::string> dirs;
        WIN32_FIND_DATA fd;
        HANDLE h = FindFirstFile(Join(b.folder, "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && n != "." && n != "..")
                    dirs.push_back(n);
            } while (FindNextFile(h, &fd));
            FindClose(h);
        }
        // Sorted without regard to case, so "apps" comes before "Docs".
        std::sort(dirs.begin(), dirs.end(), [](const std::string& x, const std::string& y) {
            return strcasecmp(x.c_str(), y.c_str()) < 0;
        });
        for (const std::string& d : dirs)
            SendMessage(list, VLFL_ADD, 1, LPARAM(reinterpret_cast<intptr_t>(d.c_str())));
    }
    b.chosen = b.folder;
    SetDlgItemText(dlg, VL_BF_PATH, b.chosen.c_str());
    // In the list of drives the choice is empty, and OK stays disabled until a drive is selected.
    EnableWindow(GetDlgItem(dlg, IDOK), !b.chosen.empty());
}

void Changed(HWND dlg, Browse& b) {
    if (b.bi->lpfn && !b.chosen.empty()) {
        LPITEMIDLIST p = MakeList(b.chosen);
        b.bi->lpfn(dlg, BFFM_SELCHANGED, LPARAM(reinterpret_cast<intptr_t>(p)), b.bi->lParam);
        // The item list lives only for the callback; a callback that wants the path later must
        // copy it.
        ILFree(p);
    }
}

INT_PTR CALLBACK BrowseProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* b = reinterpret_cast<Browse*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, GWLP_USERDATA, lp);
        b = reinterpret_cast<Browse*>(lp);
        Fill(dlg, *b);
        // Called after the state is stored and the list filled, because the callback may send
        // BFFM_SETSELECTION at once, which needs the state and would otherwise have its folder
        // overwritten.
        if (b->bi->lpfn) b->bi->lpfn(dlg, BFFM_INITIALIZED, 0, b->bi->lParam);
        SetFocus(GetDlgItem(dlg, VL_BF_LIST));
        // FALSE because the focus has been set here; TRUE would let the dialog choose its own.
        return FALSE;
    case BFFM_SETSELECTION: {
        // wParam TRUE: lParam is a path; else an item list.
        std::string path = wp ? reinterpret_cast<LPCSTR>(lp) : reinterpret_cast<const ITEMIDLIST*>(lp)->path;
        DWORD a = GetFileAttributes(path.c_str());
        // A path that is missing or is a file leaves the dialog as it was.
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            b->folder = path;
            Fill(dlg, *b);
            Changed(dlg, *b);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case VL_BF_LIST: {
            std::vector<VLFileEntry> sel = VLFileListSelection(GetDlgItem(GetDlgItem(dlg, VL_BF_LIST), 1));
            if (sel.empty()) return TRUE;
            const std::string& n = sel[0].name;
            // In the list of drives the name is already a full root such as "C:\", so it is used
            // as it stands.
            std::string target = n == ".." ? Up(b->folder) : b->folder.empty() ? n : Join(b->folder, n);
            // Notification 2 opens the target; 1 only chooses it, and choosing ".." leaves the
            // choice unchanged.
            if (HIWORD(wp) == 2) {
                b->folder = target;
                Fill(dlg, *b);
            } else if (HIWORD(wp) == 1 && n != "..") {
                b->chosen = target;
                SetDlgItemText(dlg, VL_BF_PATH, b->chosen.c_str());
                EnableWindow(GetDlgItem(dlg, IDOK), TRUE);
            }
            Changed(dlg, *b);
            return TRUE;
        }
        case IDOK:
            // Checked again here so that an OK with no choice can't close the dialog.
            if (!b->chosen.empty()) EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi) {
    if (!bi) return nullptr;
    // Must come before the dialog is made, since the template names kFileViewClass for its list.
    VLRegisterFileListClasses();
    char cwd[MAX_PATH] = "";
    GetCurrentDirectory(sizeof cwd, cwd);
    Browse b{bi, cwd, ""};
    // Replaces the current directory as the starting folder; ".." can still climb above it.
    if (bi->pidlRoot) b.folder = bi->pidlRoot->path;
    VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, "Browse for Folder", 0,
                       0, 200, 164);
    w.Item(SS_LEFT, 7, 5, 186, 18, WORD(VL_BF_TITLE), VL_ATOM_STATIC, bi->lpszTitle ? bi->lpszTitle : "");
    w.Item(WS_TABSTOP | WS_BORDER | WS_GROUP, 7, 25, 186, 100, WORD(VL_BF_LIST), 0, "", kFileViewClass);
    w.Item(SS_LEFT | SS_NOPREFIX, 7, 129, 186, 8, WORD(VL_BF_PATH), VL_ATOM_STATIC, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 88, 143, 50, 14, IDOK, VL_ATOM_BUTTON, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 143, 50, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    INT_PTR r = VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), bi->hwndOwner, &BrowseProc,
                                    LPARAM(reinterpret_cast<intptr_t>(&b)), VL_IDD_BROWSEFOLDER);
    if (r != IDOK || b.chosen.empty()) return nullptr;
    if (bi->pszDisplayName) {
        // The last part of the path, "Sub" for "C:\Docs\Sub"; a root such as "C:\" has none and is
        // given whole. The caller's buffer must hold MAX_PATH chars.
        std::string name = b.chosen.size() <= 3 ? b.chosen : b.chosen.substr(b.chosen.find_last_of('\\') + 1);
        std::strncpy(bi->pszDisplayName, name.c_str(), MAX_PATH - 1);
        bi->pszDisplayName[MAX_PATH - 1] = 0;
    }
    // The caller owns this list and frees it with ILFree. Null can mean cancel or no memory.
    return MakeList(b.chosen);
}

// The out buffer must hold MAX_PATH chars; a longer path is cut to fit, and the terminator is
// written by hand because strncpy leaves it off then.
BOOL SHGetPathFromIDList(LPCITEMIDLIST p, LPSTR out) {
    if (!p || !out) return FALSE;
    std::strncpy(out, p->path, MAX_PATH - 1);
    out[MAX_PATH - 1] = 0;
    return TRUE;
}

// Matches the malloc in MakeList; null is allowed, as free ignores it.
void ILFree(LPITEMIDLIST p) {
    std::free(p);
}
