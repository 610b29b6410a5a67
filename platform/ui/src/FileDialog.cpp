// The open and save dialog: the layer's own controls around Qt's list of files, DOS paths throughout,
// the OFN_* checks, both multiple-selection forms and an Explorer-style child template with its hook.
// The current directory is never changed: a program's relative paths keep meaning what they meant.

#include "ui/CFileDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "FileList.h"
#include "TemplateWriter.h"
#include "base/FileFind.h"
#include "base/System.h"
#include "base/Win32File.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"

namespace {

// The reason the latest dialog failed, shared by the whole process. DoModal clears it on entry, so
// a plain cancel leaves 0, and a failure leaves a code that CommDlgExtendedError hands out.
DWORD g_lastError = 0;

std::string Text(HWND h) {
    int n = GetWindowTextLength(h);
    // One character more than the length, as GetWindowText also writes the ending NUL; its return
    // value leaves the NUL out, and the resize cuts the string to that.
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(GetWindowText(h, s.data(), n + 1)));
    return s;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t a = 0;
    while (a < s.size() && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    return s.substr(a);
}

bool IsDir(const std::string& dos) {
    DWORD a = GetFileAttributes(dos.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path would
    // pass as a folder without the first test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& dos) {
    return GetFileAttributes(dos.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // A drive's root already ends in a separator: "C:\" and "A.TXT" give "C:\A.TXT", while
    // "C:\DOS" gets one added.
    return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// The full DOS form of a name typed relative to the folder (drive-relative and ".." forms resolved).
std::string Resolve(const std::string& folder, const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '/', '\\');
    // "D:X" counts as absolute here, so that GetFullPathName resolves it against that drive
    // instead of it being joined to the folder.
    bool absolute = (s.size() >= 2 && s[1] == ':') || (s.size() >= 2 && s[0] == '\\' && s[1] == '\\');
    // A name with one leading backslash takes the folder's drive: "\X" typed in "C:\A\B" becomes
    // "C:\X". Other names go below the folder.
    if (!absolute) s = s.size() && s[0] == '\\' ? folder.substr(0, 2) + s : Join(folder, s);
    char buf[MAX_PATH * 2];
    DWORD n = GetFullPathName(s.c_str(), sizeof buf, buf, nullptr);
    // For a buffer that is too small GetFullPathName returns the size it needs, so a count at or
    // past the buffer's size means nothing usable was written; the unresolved path is used then.
    return n && n < sizeof buf ? std::string(buf, n) : s;
}

// A folder without a trailing separator, except a drive's root: the form that DirOf takes apart, so that
// Up leaves the folder and the folder list holds each folder once.
std::string FolderForm(std::string dir) {
    while (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    return dir;
}

// "C:\A\B" gives "C:\A", and "C:\A" gives "C:\" with its backslash kept. A root gives itself back,
// which is how Fill and the Up button know there is nothing above it. A path without a backslash
// gives an empty string.
std::string DirOf(const std::string& path) {
    size_t at = path.find_last_of('\\');
    if (at == std::string::npos) return "";
    if (at == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, at);
}

std::string NameOf(const std::string& path) {
    // The colon ends the folder part too, so "C:X" gives "X". A path ending in a separator gives
    // an empty name, which Accept refuses.
    size_t at = path.find_last_of("\\:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool HasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Names typed into the name box: one name, or several each in double quotes.
std::vector<std::string> SplitNames(const std::string& text, bool multi) {
    std::vector<std::string> out;
    // Without quotes the whole text is one name, blanks included, so MY FILE.TXT needs no quoting.
    // With a single selection only one outer pair of quotes is taken off; quotes left inside make
    // Accept refuse the name.
    if (!multi || text.find('"') == std::string::npos) {
        std::string t = Trim(text);
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
        if (!t.empty()) out.push_back(t);
        return out;
    }
    // Each round takes the text between two quotes and goes on after the second, so "A.TXT"
    // "B.TXT" gives two names. What stands between the pairs is ignored, an empty pair is skipped,
    // and a quote without a partner ends the search.
    for (size_t i = 0; i < text.size();) {
        size_t a = text.find('"', i);
        if (a == std::string::npos) break;
        size_t b = text.find('"', a + 1);
        if (b == std::string::npos) break;
        if (b > a + 1) out.push_back(text.substr(a + 1, b - a - 1));
        i = b + 1;
    }
    return out;
}

} // namespace

// What a CFileDialog works with while it runs. The dialog owns this object and dlg points back to
// it without owning it. Controls are looked up through the dialog's window at each use, so the
// methods that touch them need that window to exist.
struct VLFileDialogState {
    CFileDialog* dlg;
    std::string folder;
    std::vector<std::pair<std::string, std::string>> filters; // text, patterns
    // May hold several patterns separated by semicolons. This default stays in force when the
    // caller gives no filter; a chosen file type or a wildcard typed as the name replaces it.
    std::string pattern = "*.*";
    // The window for the caller's template or hook. It stays null when neither is wanted, and
    // Notify then does nothing.
    HWND child = nullptr;
    bool explorer = true;
    bool multi = false;

    explicit VLFileDialogState(CFileDialog* d) : dlg(d) {}

    HWND Item(int id) const { return ::GetDlgItem(dlg->m_hWnd, id); }
    // The list is a child of the view control, under id 1, not a direct child of the dialog.
    HWND List() const { return ::GetDlgItem(Item(VL_FD_VIEW), 1); }

    void ReadFilters() {
        filters.clear();
        const char* p = dlg->m_ofn.lpstrFilter;
        // The filter is a run of NUL-terminated strings, text and pattern in turn, closed by an
        // empty one: "Text\0*.TXT\0\0" gives one entry.
        while (p && *p) {
            std::string text = p;
            p += text.size() + 1;
            std::string pat = p;
            p += pat.size() + 1;
            filters.emplace_back(text, pat.empty() ? "*.*" : pat);
            // An empty pattern is the end of the list itself, and p has already stepped over it.
            // Another round would read beyond the caller's string.
            if (pat.empty()) break;
        }
    }

    UINT_PTR Notify(UINT code) {
        // Zero is also the answer for "no objection", so OnOK goes ahead when there is no child to
        // ask.
        if (!child) return 0;
        // The notification lives on the stack and is valid only during the SendMessage. It points
        // at the dialog's own m_ofn, so a hook sees the current values and can change them.
        OFNOTIFY n{NMHDR{dlg->m_hWnd, 0, code}, &dlg->m_ofn, nullptr};
        return UINT_PTR(SendMessage(child, WM_NOTIFY, 0, LPARAM(reinterpret_cast<intptr_t>(&n))));
    }

    // Lists the folder in two passes, since the pattern must not hide folders: one over everything
    // for the folders, then one for each pattern for the files. It reads folder and pattern, so
    // both must be set before the call.
    void Fill() {
        HWND list = List();
        SendMessage(list, VLFL_RESET, 0, 0);
        std::vector<std::string> dirs, files;
        WIN32_FIND_DATA fd;
        HANDLE h = FindFirstFile(Join(folder, "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && n != "." && n != "..")
                    dirs.push_back(n);
            } while (FindNextFile(h, &fd));
            FindClose(h);
        }
        size_t at = 0;
        // "*.C;*.H" gives "*.C" and goes on at 4, then gives "*.H" and sets at to 8, one past the
        // length of 7, which ends the loop. Empty parts, as from a trailing semicolon, are
        // skipped.
        while (at <= pattern.size()) {
            size_t semi = pattern.find(';', at);
            std::string one =
                Trim(pattern.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
            at = semi == std::string::npos ? pattern.size() + 1 : semi + 1;
            if (one.empty()) continue;
            h = FindFirstFile(Join(folder, one).c_str(), &fd);
            // A pattern without any match fails here as well; the remaining patterns still get
            // their turn.
            if (h == INVALID_HANDLE_VALUE) continue;
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(fd.cFileName);
            } while (FindNextFile(h, &fd));
            FindClose(h);
        }
        auto caseLess = [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        };
        std::sort(dirs.begin(), dirs.end(), caseLess);
        std::sort(files.begin(), files.end(), caseLess);
        // A file that matches two patterns was found twice. unique drops only neighbours, so it
        // has to follow the sort.
        files.erase(std::unique(files.begin(), files.end()), files.end());
        for (const std::string& d : dirs)
            SendMessage(list, VLFL_ADD, 1, LPARAM(reinterpret_cast<intptr_t>(d.c_str())));
        for (const std::string& f : files)
            SendMessage(list, VLFL_ADD, 0, LPARAM(reinterpret_cast<intptr_t>(f.c_str())));
        // The folder list: the folder and each folder above it.
        HWND combo = Item(VL_FD_FOLDER);
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        // For "C:\A\B" the chain is that folder, "C:\A" and "C:\". It is added in reverse, root
        // first, so the current folder is the last entry and its index, here 2, is the chain's
        // size less one.
        std::vector<std::string> chain;
        for (std::string d = folder; !d.empty();) {
            chain.push_back(d);
            std::string up = DirOf(d);
            if (up == d || up.empty()) break;
            d = up;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            SendMessage(combo, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(it->c_str())));
        SendMessage(combo, CB_SETCURSEL, WPARAM(chain.size() - 1), 0);
    }

    void GoTo(const std::string& dir) {
        // The folder is set and listed before anyone is told, so the child's hook and then
        // OnFolderChange find the new contents in place.
        folder = FolderForm(dir);
        Fill();
        Notify(CDN_FOLDERCHANGE);
        dlg->OnFolderChange();
    }

    void TypeChanged() {
        int i = int(SendMessage(Item(VL_FD_TYPE), CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives a negative value when nothing is selected. nFilterIndex counts from 1
        // while the combo box and filters count from 0.
        if (i < 0 || size_t(i) >= filters.size()) return;
        dlg->m_ofn.nFilterIndex = DWORD(i + 1);
        pattern = filters[size_t(i)].second;
        Fill();
        Notify(CDN_TYPECHANGE);
        dlg->OnTypeChange();
    }

    void SelectionChanged() {
        std::vector<VLFileEntry> sel = VLFileListSelection(List());
        std::string text;
        int files = 0;
        for (const VLFileEntry& e : sel)
            files += !e.folder;
        for (const VLFileEntry& e : sel) {
            if (e.folder) continue;
            // A lone file is shown bare; several are each quoted and separated by a blank, the
            // form SplitNames takes apart again. Folders are left out, and a selection of folders
            // alone leaves the typed name as it was.
            text += files > 1 ? (text.empty() ? "" : " ") + ("\"" + e.name + "\"") : e.name;
        }
        if (files) SetWindowText(Item(VL_FD_NAME), text.c_str());
        Notify(CDN_SELCHANGE);
    }

    void Activated() {
        std::vector<VLFileEntry> sel = VLFileListSelection(List());
        // A single folder is entered. Otherwise OnOK takes over, and it works from the text of the
        // name box, not from this selection.
        if (sel.size() == 1 && sel[0].folder) {
            GoTo(Join(folder, sel[0].name));
            return;
        }
        if (!sel.empty()) dlg->OnOK();
    }

    bool Message(const std::string& text, UINT type, int* answer = nullptr) {
        char title[256] = "";
        GetWindowText(dlg->m_hWnd, title, sizeof title);
        int r = ::MessageBox(dlg->m_hWnd, text.c_str(), title, type);
        if (answer) *answer = r;
        return true;
    }

    // Checks and stores the names of the name box; false keeps the dialog open.
    bool Accept() {
        OPENFILENAME& o = dlg->m_ofn;
        std::string typed = Text(Item(VL_FD_NAME));
        std::vector<std::string> names = SplitNames(typed, multi);
        if (names.empty()) return false;
        // A wildcard narrows the list instead of closing the dialog: "D:\SRC\*.C" moves to D:\SRC
        // if that folder exists and shows its *.C files. The pattern holds until a file type is
        // chosen or another one is typed.
        if (names.size() == 1 && HasWildcard(names[0])) {
            std::string full = Resolve(folder, names[0]);
            if (IsDir(DirOf(full))) folder = DirOf(full);
            pattern = NameOf(full);
            Fill();
            SetWindowText(Item(VL_FD_NAME), "");
            return false;
        }
        // Every name is turned into a full path first, then every path is checked, and only after
        // that is the caller's structure written.
        std::vector<std::string> paths;
        for (const std::string& n : names) {
            std::string full = Resolve(folder, n);
            // A folder typed alone is entered, not returned. This covers ".." too, which Resolve
            // has already turned into the parent folder.
            if (names.size() == 1 && IsDir(full)) {
                GoTo(full);
                SetWindowText(Item(VL_FD_NAME), "");
                return false;
            }
            std::string last = NameOf(full);
            // The default extension goes only to a name without a dot: "REPORT" with "txt" becomes
            // "REPORT.txt". When opening, a file that exists exactly as typed keeps its name.
            if (o.lpstrDefExt && *o.lpstrDefExt && last.find('.') == std::string::npos &&
                !(dlg->m_bOpenFileDialog && Exists(full))) {
                std::string ext = o.lpstrDefExt;
                if (ext[0] == '.') ext = ext.substr(1);
                // A default extension given as a pattern ("*.tav") keeps only its extension.
                if (size_t dot = ext.find_last_of('.'); dot != std::string::npos) ext = ext.substr(dot + 1);
                // A default such as "*.*" is still a wildcard after the trimming above and adds
                // nothing.
                if (!ext.empty() && !HasWildcard(ext)) full += "." + ext;
            }
            paths.push_back(full);
        }
        bool blankForm = multi && !explorer;
        for (const std::string& p : paths) {
            std::string last = NameOf(p);
            if (last.empty() || last.find_first_of("<>|\"") != std::string::npos ||
                (blankForm && last.find(' ') != std::string::npos)) {
                // The blank-separated result could not tell such a name from two names.
                Message(last + "\nThe file name is not valid.", MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            // OFN_FILEMUSTEXIST implies the folder check, so a missing folder gets its own message
            // before the file is looked for.
            if ((o.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDir(DirOf(p))) {
                Message(p + "\nPath does not exist.\nPlease verify the correct path was given.",
                        MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            if ((o.Flags & OFN_FILEMUSTEXIST) && !Exists(p)) {
                Message(p + "\nFile not found.\nPlease verify the correct file name was given.",
                        MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            if (!dlg->m_bOpenFileDialog && (o.Flags & OFN_OVERWRITEPROMPT) && Exists(p)) {
                // Anything but a clear Yes keeps the dialog open. With several names the question
                // comes up for each file that exists.
                int answer = IDNO;
                Message(p + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION,
                        &answer);
                if (answer != IDYES) return false;
            }
        }
        // The result, in the form the caller reads back.
        std::string out;
        // Several names share one folder, written once in front: "C:\A", "X.TXT", "Y.TXT", with
        // NULs between them in the Explorer form and blanks in the older one. A single name is
        // written as its full path. GetNextPathName relies on these layouts.
        std::string dir = paths.size() > 1 ? DirOf(paths[0]) : "";
        if (paths.size() == 1) {
            out = paths[0];
            out.push_back('\0');
        } else if (explorer) {
            out = dir;
            out.push_back('\0');
            for (const std::string& p : paths) {
                out += NameOf(p);
                out.push_back('\0');
            }
        } else {
            out = dir;
            for (const std::string& p : paths)
                out += " " + NameOf(p);
            out.push_back('\0');
        }
        // The second NUL closes the list as an empty string. GetNextPathName looks for it to tell
        // a lone path from a folder followed by names.
        out.push_back('\0');
        // The size counts the closing NULs. When the result does not fit, the first two bytes of
        // the buffer receive the size needed, low byte first and capped at 0xFFFF. The dialog then
        // ends as cancelled, and false keeps OnOK from ending it with IDOK.
        if (!o.lpstrFile || out.size() > o.nMaxFile) {
            if (o.lpstrFile && o.nMaxFile >= 2) {
                WORD need = WORD(std::min<size_t>(out.size(), 0xFFFF));
                o.lpstrFile[0] = char(need & 0xFF);
                o.lpstrFile[1] = char(need >> 8);
            }
            g_lastError = FNERR_BUFFERTOOSMALL;
            dlg->EndDialog(IDCANCEL);
            return false;
        }
        std::memcpy(o.lpstrFile, out.data(), std::min<size_t>(out.size(), o.nMaxFile));
        const std::string& first = paths[0];
        // Where the first name starts in lpstrFile. For "C:\A\X.TXT" it is 10 - 5 = 5; for several
        // names in "C:\A" it is 4 + 1 = 5, just past the separator.
        o.nFileOffset = WORD(paths.size() > 1 ? dir.size() + 1 : first.size() - NameOf(first).size());
        size_t dot = first.find_last_of('.');
        // The position after the dot, 7 for "C:\A\X.TXT". The dot must lie beyond the name's first
        // character, so one in a folder's name does not count; 0 means no extension or several
        // names.
        o.nFileExtension =
            WORD(paths.size() == 1 && dot != std::string::npos && dot > o.nFileOffset ? dot + 1 : 0);
        if (o.lpstrFileTitle && o.nMaxFileTitle) {
            std::string title = NameOf(first);
            // The title is cut to leave room for its NUL. The test for a nonzero size above keeps
            // the subtraction from wrapping.
            size_t n = std::min<size_t>(title.size(), o.nMaxFileTitle - 1);
            std::memcpy(o.lpstrFileTitle, title.data(), n);
            o.lpstrFileTitle[n] = 0;
        }
        // With OFN_HIDEREADONLY the template has no such box, and the flag stays as the caller
        // passed it.
        if (HWND ro = Item(VL_FD_READONLY))
            o.Flags = SendMessage(ro, BM_GETCHECK, 0, 0) == BST_CHECKED ? o.Flags | OFN_READONLY
                                                                        : o.Flags & ~OFN_READONLY;
        return true;
    }

    // Builds the dialog in memory, in dialog units. The ids given here are the ones Item and
    // OnCommand use, and the read-only box and Help button exist only if the flags ask for them.
    std::vector<BYTE> Template() {
        const OPENFILENAME& o = dlg->m_ofn;
        std::string title = o.lpstrTitle ? o.lpstrTitle : dlg->m_bOpenFileDialog ? "Open" : "Save As";
        VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, title, 0, 0, 280,
                           166);
        // Statics draw in their own font, larger than the dialog font: room for each label in full.
        w.Item(SS_LEFT, 7, 5, 40, 10, WORD(VL_FD_FOLDERLABEL), VL_ATOM_STATIC, "Look &in:");
        w.Item(CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 50, 4, 165, 100, WORD(VL_FD_FOLDER),
               VL_ATOM_COMBOBOX, "");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 220, 4, 50, 13, WORD(VL_FD_UP), VL_ATOM_BUTTON, "&Up");
        // This control is named by its window class instead of an atom, so the class must be
        // registered before the dialog is created; DoModal does that first.
        w.Item(WS_TABSTOP | WS_BORDER, 7, 22, 263, 88, WORD(VL_FD_VIEW), 0, "", kFileViewClass);
        w.Item(SS_LEFT, 7, 117, 72, 10, WORD(VL_FD_NAMELABEL), VL_ATOM_STATIC, "File &name:");
        w.Item(ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 82, 116, 133, 12, WORD(VL_FD_NAME), VL_ATOM_EDIT, "");
        w.Item(SS_LEFT, 7, 133, 72, 10, WORD(VL_FD_TYPELABEL), VL_ATOM_STATIC, "Files of &type:");
        w.Item(CBS_DROPDOWNLIST | WS_TABSTOP, 82, 132, 133, 80, WORD(VL_FD_TYPE), VL_ATOM_COMBOBOX, "");
        w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 220, 115, 50, 14, IDOK, VL_ATOM_BUTTON,
               dlg->m_bOpenFileDialog ? "&Open" : "&Save");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 220, 132, 50, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
        if (!(o.Flags & OFN_HIDEREADONLY))
            w.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 82, 149, 100, 10, WORD(VL_FD_READONLY), VL_ATOM_BUTTON,
                   "Open as &read-only");
        if (o.Flags & OFN_SHOWHELP)
            w.Item(BS_PUSHBUTTON | WS_TABSTOP, 220, 149, 50, 14, WORD(VL_FD_HELP), VL_ATOM_BUTTON, "&Help");
        return w.Bytes();
    }

    void MakeChild() {
        OPENFILENAME& o = dlg->m_ofn;
        if (!explorer || !(o.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLEHOOK))) return;
        // A hook pointer counts only together with its flag. The structure's address goes along as
        // the creation parameter, which the hook receives with WM_INITDIALOG.
        auto proc = reinterpret_cast<DLGPROC>(o.Flags & OFN_ENABLEHOOK ? o.lpfnHook : nullptr);
        LPARAM param = LPARAM(reinterpret_cast<intptr_t>(&o));
        if ((o.Flags & OFN_ENABLETEMPLATE) && o.lpTemplateName) {
            child = CreateDialogParam(o.hInstance, o.lpTemplateName, dlg->m_hWnd, proc, param);
        } else {
            // A hook without a template still needs a window to receive the notifications, so it
            // gets an empty child of no size.
            VLTemplateWriter empty(WS_CHILD | DS_CONTROL, "", 0, 0, 0, 0);
            child = CreateDialogIndirectParam(nullptr, empty.Bytes().data(), dlg->m_hWnd, proc, param);
        }
        if (!child) return;
        // The child's controls go below the dialog's own, which grows by the child's height.
        RECT dr, cr;
        ::GetClientRect(dlg->m_hWnd, &dr);
        ::GetClientRect(child, &cr);
        ::SetWindowPos(child, nullptr, 0, dr.bottom, dr.right, cr.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(child, SW_SHOW);
        // The dialog's outer height grows by the child's client height and its width stays. With a
        // client area 200 high and a child of 50, the child sits at 200 and the window becomes 50
        // taller.
        RECT wr;
        ::GetWindowRect(dlg->m_hWnd, &wr);
        ::SetWindowPos(dlg->m_hWnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top + cr.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

CFileDialog::CFileDialog(BOOL open, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : CDialog(UINT(0), parent), m_bOpenFileDialog(open), m_state(std::make_unique<VLFileDialogState>(this)) {
    // The results go to buffers inside this object unless the caller points m_ofn elsewhere before
    // DoModal.
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = defExt;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    if (fileName) {
        std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
    }
    if (filter) {
        // The bar form and the newline form become the NUL form the dialog reads.
        std::string f = filter;
        // "Text|*.TXT" becomes "Text\0*.TXT", and the two NULs added below close the list even
        // when the caller left out the final bars.
        for (char& c : f)
            if (c == '|' || c == '\n') c = '\0';
        m_strFilter = CString(f.data(), int(f.size()));
        m_strFilterStore = f;
        m_strFilterStore.push_back('\0');
        m_strFilterStore.push_back('\0');
        // The pointer leads into m_strFilterStore, so that string must not change while m_ofn
        // still uses it.
        m_ofn.lpstrFilter = m_strFilterStore.c_str();
    }
}

// Defined here, where VLFileDialogState is a complete type, as the unique_ptr needs that to delete
// it.
CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
    VLRegisterFileListClasses();
    g_lastError = 0;
    VLFileDialogState& s = *m_state;
    // Windows before 4 have no Explorer dialog: multiple names come back separated by blanks.
    s.explorer = (m_ofn.Flags & OFN_EXPLORER) && LOBYTE(LOWORD(GetVersion())) >= 4;
    s.multi = m_ofn.Flags & OFN_ALLOWMULTISELECT;
    s.ReadFilters();
    std::string initial = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    char cwd[MAX_PATH];
    GetCurrentDirectory(sizeof cwd, cwd);
    // The starting folder is lpstrInitialDir, resolved against the current directory, or that
    // directory itself. A folder given with the initial file name wins over it if it exists, and a
    // starting folder that does not exist falls back to the current directory.
    s.folder = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? Resolve(cwd, m_ofn.lpstrInitialDir) : cwd;
    if (!initial.empty() && initial.find('\\') != std::string::npos &&
        IsDir(DirOf(Resolve(s.folder, initial))))
        s.folder = DirOf(Resolve(s.folder, initial));
    if (!IsDir(s.folder)) s.folder = cwd;
    s.folder = FolderForm(s.folder);
    std::vector<BYTE> t = s.Template();
    // GetOpenFileName and GetSaveFileName pass no parent object, only the owner's handle in the
    // structure.
    m_pParentWnd = m_pParentWnd ? m_pParentWnd : CWnd::FromHandle(m_ofn.hwndOwner);
    INT_PTR r = DoModalIndirect(t.data(), t.size(), VL_IDD_FILEDIALOG);
    // The child window is gone together with the dialog; clearing the handle keeps Notify from
    // sending to it.
    s.child = nullptr;
    if (r == -1) g_lastError = CDERR_INITIALIZATION;
    return r;
}

BOOL CFileDialog::OnInitDialog() {
    VLFileDialogState& s = *m_state;
    HWND type = s.Item(VL_FD_TYPE);
    for (const auto& [text, pat] : s.filters)
        ::SendMessage(type, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(text.c_str())));
    // nFilterIndex counts from 1. Both 0 and a number past the last filter select the first one.
    size_t index = m_ofn.nFilterIndex ? m_ofn.nFilterIndex - 1 : 0;
    if (index >= s.filters.size()) index = 0;
    if (!s.filters.empty()) {
        ::SendMessage(type, CB_SETCURSEL, index, 0);
        s.pattern = s.filters[index].second;
        m_ofn.nFilterIndex = DWORD(index + 1);
    }
    ::SendMessage(s.List(), VLFL_SETMULTI, s.multi, 0);
    std::string initial = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    ::SetWindowText(s.Item(VL_FD_NAME), NameOf(initial).c_str());
    if (HWND ro = s.Item(VL_FD_READONLY))
        ::SendMessage(ro, BM_SETCHECK, (m_ofn.Flags & OFN_READONLY) ? 1 : 0, 0);
    // The pattern and the selection mode must be set before this first listing. The child comes
    // next, so that it exists when CDN_INITDONE is sent.
    s.Fill();
    s.MakeChild();
    ::SetFocus(s.Item(VL_FD_NAME));
    ::SendMessage(s.Item(VL_FD_NAME), EM_SETSEL, 0, -1);
    s.Notify(CDN_INITDONE);
    OnInitDone();
    // FALSE tells the dialog manager that the focus has been set here and must stay on the name
    // box.
    return FALSE;
}

BOOL CFileDialog::OnCommand(WPARAM wp, LPARAM lp) {
    VLFileDialogState& s = *m_state;
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == VL_FD_TYPE && code == CBN_SELCHANGE) {
        s.TypeChanged();
        return TRUE;
    }
    if (id == VL_FD_FOLDER && code == CBN_SELCHANGE) {
        int i = int(::SendMessage(s.Item(VL_FD_FOLDER), CB_GETCURSEL, 0, 0));
        char buf[MAX_PATH] = "";
        ::SendMessage(s.Item(VL_FD_FOLDER), CB_GETLBTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        // buf stays empty if no entry could be read. Choosing the folder already shown does not
        // list it again.
        if (*buf && std::string(buf) != s.folder) s.GoTo(buf);
        return TRUE;
    }
    if (id == VL_FD_UP && code == BN_CLICKED) {
        std::string up = DirOf(s.folder);
        // At a root DirOf returns the same folder, so the button does nothing there.
        if (!up.empty() && up != s.folder) s.GoTo(up);
        return TRUE;
    }
    if (id == VL_FD_VIEW) {
        // The view reports a changed selection with code 1 and an activated entry with code 2.
        if (code == 1) s.SelectionChanged();
        if (code == 2) s.Activated();
        return TRUE;
    }
    if (id == VL_FD_HELP && code == BN_CLICKED) {
        s.Notify(CDN_HELP);
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CFileDialog::OnOK() {
    VLFileDialogState& s = *m_state;
    // Accept has already written the result into m_ofn when this returns true, so the hook and
    // OnFileNameOK can read the chosen name there. A nonzero answer from either keeps the dialog
    // open.
    if (!s.Accept()) return;
    // The child's hook, then the class's own check, may refuse the name.
    if (s.Notify(CDN_FILEOK) || OnFileNameOK()) return;
    EndDialog(IDOK);
}

void CFileDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Despite the name, a nonzero result refuses the file; an override returns FALSE to let the dialog
// close.
BOOL CFileDialog::OnFileNameOK() {
    return FALSE;
}

void CFileDialog::OnTypeChange() {}

CString CFileDialog::GetPathName() const {
    // With multiple selection the buffer may begin with a bare folder, so the first full path is
    // put together by GetNextPathName.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile) {
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const {
    return CString(NameOf(std::string(GetPathName())).c_str());
}

CString CFileDialog::GetFileExt() const {
    std::string n = NameOf(std::string(GetPathName()));
    size_t dot = n.find_last_of('.');
    return dot == std::string::npos ? CString() : CString(n.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const {
    std::string n = NameOf(std::string(GetPathName()));
    size_t dot = n.find_last_of('.');
    // Only the last extension goes: "A.B.C" gives "A.B". Without a dot the count is npos and
    // substr keeps the whole name.
    return CString(n.substr(0, dot).c_str());
}

POSITION CFileDialog::GetStartPosition() const {
    if (!m_ofn.lpstrFile || !*m_ofn.lpstrFile) return nullptr;
    // A POSITION here is a pointer into lpstrFile, valid only while that buffer stays unchanged;
    // null means there are no more names.
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* buf = m_ofn.lpstrFile;
    const char* at = reinterpret_cast<const char*>(pos);
    // explorer was set by DoModal, and Accept chose the layout of the buffer by it, so both sides
    // agree on the separator.
    bool nulForm = m_state->explorer;
    char sep = nulForm ? '\0' : ' ';
    // One name alone is the whole path.
    const char* firstEnd = nulForm ? buf + std::strlen(buf) : std::strchr(buf, ' ');
    if (!firstEnd || (nulForm && firstEnd[1] == '\0')) {
        pos = nullptr;
        return CString(buf);
    }
    std::string dir(buf, size_t(firstEnd - buf));
    // The first call still points at the folder and skips to the first name. For "C:\A", "X", "Y"
    // it returns "C:\A\X" and moves pos to "Y"; the next call returns "C:\A\Y" and sets pos to
    // null.
    if (at == buf) at = firstEnd + 1;
    const char* end = at;
    while (*end && *end != sep)
        ++end;
    std::string name(at, size_t(end - at));
    // In the NUL form each name ends in a NUL, so only the character after it tells whether
    // another follows. In the blank form the separator itself does.
    if (nulForm)
        pos = end[1] ? reinterpret_cast<POSITION>(const_cast<char*>(end + 1)) : nullptr;
    else
        pos = *end ? reinterpret_cast<POSITION>(const_cast<char*>(end + 1)) : nullptr;
    return CString(Join(dir, name).c_str());
}

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    if (!ofn) return FALSE;
    CFileDialog d(TRUE);
    // The copy replaces everything the constructor set, the flags and buffer pointers included, so
    // Accept writes straight into the caller's buffers. The structure is copied back after a
    // cancel too.
    d.m_ofn = *ofn;
    INT_PTR r = d.DoModal();
    *ofn = d.m_ofn;
    return r == IDOK;
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    if (!ofn) return FALSE;
    // FALSE makes this the save form: its labels change, OFN_OVERWRITEPROMPT takes effect, and the
    // default extension is added even if a file exists under the bare name.
    CFileDialog d(FALSE);
    d.m_ofn = *ofn;
    INT_PTR r = d.DoModal();
    *ofn = d.m_ofn;
    return r == IDOK;
}

DWORD CommDlgExtendedError() {
    return g_lastError;
}
