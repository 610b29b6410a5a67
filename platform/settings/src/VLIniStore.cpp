/*
 * Maps profile file names to native paths and gives callers access to the parsed files behind
 * them. IniRead and IniModify both go through Fresh, which loads a file again when its stamp no
 * longer matches the cached one. One mutex guards the cache and the [intl] flag, and IniModify
 * also takes a lock on the file before it reads, changes and replaces it. VLSeedWinIni writes its
 * text directly and then has the [intl] check made anew.
 */
#include "VLIniStore.h"

#include "VLNameText.h"
#include "VLSettingsState.h"
#include "VLStoreFile.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace vlsettings {
namespace {

struct CachedFile {
    VLFileStamp stamp;
    VLIniFile file;
};

struct IniState {
    // Recursive because EnsureIntl holds it while it calls IniModify, which locks it again.
    std::recursive_mutex mutex;
    std::map<std::string, CachedFile> files;
    bool intlChecked = false;
};

IniState& State() {
    static IniState s;
    return s;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing still counts as an existing
    // name.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir that a name means: the exact name, else the first of the names that match it
// without case in sorted order, else the name as given (a new file keeps its case).
std::string MatchInDir(const std::string& dir, const std::string& name) {
    if (Exists(dir + "/" + name)) return name;
    std::vector<std::string> matches;
    std::u32string fold = FoldName(name);
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (FoldName(e->d_name) == fold) matches.emplace_back(e->d_name);
        ::closedir(d);
    }
    if (matches.empty()) return name;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// Walks DOS path components (cp1252, '\' or '/' between them) down from a native folder.
std::string Descend(std::string native, std::string_view rest) {
    std::string root = native;
    while (!rest.empty()) {
        size_t sep = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, sep);
        rest.remove_prefix(sep == std::string_view::npos ? rest.size() : sep + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going up stops at the starting folder: from /w, "..\A.INI" still leads to /w/A.INI,
            // while "SUB\..\A.INI" goes down and back up first.
            if (native.size() > root.size()) native.erase(native.find_last_of('/'));
            continue;
        }
        std::string name = Cp1252ToUtf8(part);
        native += "/" + MatchInDir(native.empty() ? "/" : native, name);
    }
    return native.empty() ? "/" : native;
}

// The caller must hold the mutex. The reference points into the cache and ends with
// ForgetIniFiles.
VLIniFile& Fresh(const std::string& path) {
    CachedFile& c = State().files[path];
    VLFileStamp now = VLStampOf(path);
    // A missing file is loaded every time, which leaves empty contents instead of those from
    // before it vanished.
    if (!(now == c.stamp) || !now.exists) {
        std::string bytes;
        VLFileStamp read;
        if (!VLReadWholeFile(path, bytes, read)) bytes.clear();
        c.file.Load(bytes);
        c.stamp = read;
    }
    return c.file;
}

} // namespace

std::string IniPath(LPCSTR fileName) {
    if (!fileName || !*fileName) return std::string();
    std::string_view name(fileName);
    bool hasDrive = name.size() >= 2 && name[1] == ':' && IsCharAlpha(name[0]);
    // The drive test has to precede the next one, which refuses names with a colon. Names without
    // a drive are looked up from the Windows folder, and a leading slash gives an empty path.
    if (hasDrive) return VLDosToNative(fileName);
    if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string_view::npos) return std::string();
    return Descend(VLWindowsDirNative(), name);
}

std::string WinIniPath() {
    return IniPath("WIN.INI");
}

bool IsWinIni(const std::string& nativePath) {
    auto slash = nativePath.find_last_of('/');
    if (slash == std::string::npos) return false;
    return nativePath.substr(0, slash) == VLWindowsDirNative() &&
           VLCompareNoCase(nativePath.substr(slash + 1), "WIN.INI") == 0;
}

// The callback runs with the mutex held and must not keep the reference, since a later call may
// reload the file.
void IniRead(const std::string& path, const std::function<void(const VLIniFile&)>& look) {
    std::lock_guard<std::recursive_mutex> guard(State().mutex);
    look(Fresh(path));
}

// The callback must leave the file untouched when it answers false: nothing is written then, and
// the cache would differ from the disk. Having nothing to change counts as success.
bool IniModify(const std::string& path, const std::function<bool(VLIniFile&)>& change, bool createMissing) {
    std::lock_guard<std::recursive_mutex> guard(State().mutex);
    if (ReadOnly()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!createMissing && !VLStampOf(path).exists) return true;
    VLStoreLock lock;
    if (!lock.Acquire(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Read only after the lock is taken, so the change builds on what another process wrote
    // before.
    VLIniFile& file = Fresh(path);
    if (!change(file)) return true;
    CachedFile& c = State().files[path];
    if (!VLReplaceFile(path, file.Bytes(), &c.stamp)) {
        // The cached copy already holds the change that did not reach the disk. Clearing the stamp
        // makes Fresh load the file again, and the error code is set last so that the reload
        // cannot replace it.
        c.stamp = VLFileStamp{};
        Fresh(path);
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

void EnsureIntl() {
    std::lock_guard<std::recursive_mutex> guard(State().mutex);
    if (State().intlChecked) return;
    // Set before the write, so a failed attempt is not repeated until the check is forgotten.
    State().intlChecked = true;
    IniModify(
        WinIniPath(),
        [](VLIniFile& f) {
            if (f.HasSection("intl")) return false;
            return f.ReplaceSection("intl", IntlSeedLines());
        },
        true);
}

void ForgetIntlCheck() {
    std::lock_guard<std::recursive_mutex> guard(State().mutex);
    State().intlChecked = false;
}

void ForgetIniFiles() {
    std::lock_guard<std::recursive_mutex> guard(State().mutex);
    State().files.clear();
    State().intlChecked = false;
}

} // namespace vlsettings

bool VLSeedWinIni(const char* text) {
    std::string bytes;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Adds the '\r' only where it is missing: "a\nb\r\n" becomes "a\r\nb\r\n". The test for
        // the first character keeps p[-1] inside the text.
        if (*p == '\n' && (p == text || p[-1] != '\r')) bytes += '\r';
        bytes += *p;
    }
    std::string path = vlsettings::WinIniPath();
    bool ok = VLReplaceFile(path, bytes);
    vlsettings::ForgetIntlCheck();
    return ok;
}
