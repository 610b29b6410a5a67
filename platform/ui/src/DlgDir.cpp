// Filling a dialog's list box or combo box from a folder and reading the choice back. Unlike Win32 the
// current directory stays where it is: the program looks for its files there.

#include <cstring>
#include <string>

#include "ControlCommon.h"
#include "base/Win32File.h"
#include "ui/Dialogs.h"

namespace {

// The folder part of a DOS path with a pattern, and the pattern ("*.*" when the path names only a folder).
void Split(const std::string& spec, std::string& dir, std::string& pattern) {
    size_t cut = spec.find_last_of("\\/:");
    dir = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
}

int Fill(HWND dlg, LPSTR spec, int idList, int idStatic, UINT attrs, UINT resetMsg, UINT dirMsg) {
    std::string dir, pattern;
    Split(spec ? spec : "", dir, pattern);
    HWND list = idList ? GetDlgItem(dlg, idList) : nullptr;
    if (list) {
        SendMessage(list, resetMsg, 0, 0);
        std::string full = dir + pattern;
        if (SendMessage(list, dirMsg, attrs & ~DDL_POSTMSGS,
                        LPARAM(reinterpret_cast<intptr_t>(full.c_str()))) == LB_ERR) {
            std::vector<std::string> probe;
            if (!VLListDirectory(full.c_str(), 0, probe)) return 0;
        }
    }
    if (idStatic) {
        char buf[MAX_PATH];
        std::string shown = dir.empty() ? "." : dir;
        if (GetFullPathName(shown.c_str(), sizeof buf, buf, nullptr) > 0) shown = buf;
        // A folder shows without its closing backslash; a drive's root keeps it.
        if (shown.size() > 3 && (shown.back() == '\\' || shown.back() == '/')) shown.pop_back();
        SetDlgItemText(dlg, idStatic, shown.c_str());
    }
    // The caller's buffer gets the pattern alone, as Win32 leaves it.
    if (spec) std::strcpy(spec, pattern.c_str());
    return 1;
}

// The chosen entry without its brackets; TRUE for a folder or drive.
BOOL Select(HWND dlg, LPSTR out, int n, int id, UINT curMsg, UINT textMsg, UINT lenMsg) {
    HWND list = GetDlgItem(dlg, id);
    if (out && n > 0) out[0] = 0;
    if (!list) return FALSE;
    LRESULT i = SendMessage(list, curMsg, 0, 0);
    if (i < 0) return FALSE;
    LRESULT len = SendMessage(list, lenMsg, WPARAM(i), 0);
    if (len < 0) return FALSE;
    std::string t(size_t(len) + 1, '\0');
    SendMessage(list, textMsg, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(t.data())));
    t.resize(size_t(len));
    BOOL folder = FALSE;
    if (t.size() >= 5 && t.compare(0, 2, "[-") == 0 && t.compare(t.size() - 2, 2, "-]") == 0) {
        t = t.substr(2, t.size() - 4) + ":";
        folder = TRUE;
    } else if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
        t = t.substr(1, t.size() - 2) + "\\";
        folder = TRUE;
    }
    if (out && n > 0) {
        size_t k = std::min(t.size(), size_t(n - 1));
        std::memcpy(out, t.data(), k);
        out[k] = 0;
    }
    return folder;
}

} // namespace

int DlgDirList(HWND dlg, LPSTR spec, int idList, int idStatic, UINT attrs) {
    return Fill(dlg, spec, idList, idStatic, attrs, LB_RESETCONTENT, LB_DIR);
}
int DlgDirListComboBox(HWND dlg, LPSTR spec, int idCombo, int idStatic, UINT attrs) {
    return Fill(dlg, spec, idCombo, idStatic, attrs, CB_RESETCONTENT, CB_DIR);
}
BOOL DlgDirSelectEx(HWND dlg, LPSTR out, int n, int id) {
    return Select(dlg, out, n, id, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN);
}
BOOL DlgDirSelectComboBoxEx(HWND dlg, LPSTR out, int n, int id) {
    return Select(dlg, out, n, id, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN);
}
