/*
 * Implements the private profile calls and their WIN.INI forms on top of the INI store. Each call
 * turns its file name into a path through PathFor, then reads through IniRead or changes the file
 * through IniModify, whose callbacks work on the parsed file. Readers copy what they need out of
 * the callback and hand it over through GiveString or GiveList, which cut it to the caller's
 * buffer. Writers check their text first, so a refused call never reaches the file.
 */
#include "settings/Profile.h"

#include "VLIniStore.h"

#include <cstring>

using vlsettings::IniModify;
using vlsettings::IniPath;
using vlsettings::IniRead;

namespace {

// Cuts the text to size - 1 characters and ends it in NUL; the answer leaves out the NUL. "hello"
// into 4 bytes gives "hel" and 3.
DWORD GiveString(std::string_view s, LPSTR buf, DWORD size) {
    if (!buf || size == 0) return 0;
    size_t n = s.size() < size ? s.size() : size - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return DWORD(n);
}

// Names each end in NUL and the list in one more; a list that does not fit is cut so that it
// still ends in two NULs, and the answer is then size - 2.
DWORD GiveList(const std::vector<std::string>& names, LPSTR buf, DWORD size) {
    if (!buf || size == 0) return 0;
    std::string blob;
    for (const std::string& n : names) {
        blob += n;
        blob += '\0';
    }
    // The names "a" and "bc" make 5 bytes and need 6 with the closing NUL. In a buffer of 5 they
    // are cut to the first 3 bytes plus two NULs, and the answer is 3.
    if (blob.size() + 1 <= size) {
        std::memcpy(buf, blob.data(), blob.size());
        buf[blob.size()] = '\0';
        // An empty list has no name to supply the first of the two NULs, so the second is written
        // here if there is room.
        if (blob.empty() && size > 1) buf[1] = '\0';
        return DWORD(blob.size());
    }
    // One byte cannot hold two NULs, and size - 2 below would wrap around.
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, blob.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

// An empty path means the name could not be turned into one: readers treat it as nothing found,
// writers report ERROR_PATH_NOT_FOUND. For WIN.INI the [intl] check runs here, ahead of the
// caller's own access.
std::string PathFor(LPCSTR fileName) {
    std::string path = IniPath(fileName);
    if (!path.empty() && vlsettings::IsWinIni(path)) vlsettings::EnsureIntl();
    return path;
}

bool HasAny(std::string_view s, const char* set) {
    return s.find_first_of(set) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Text that would make a line of its own, or end a section name or key early, is refused: it
// would put sections and keys into the file that the caller never named.
bool SafeSection(std::string_view s) {
    return !HasAny(s, "\r\n]");
}
bool SafeKey(std::string_view s) {
    // The first character is judged after trimming, so blanks in front cannot hide a '[' or ';'.
    std::string_view t = TrimBlanks(s);
    return !HasAny(s, "\r\n=") && !(t.size() && (t.front() == '[' || t.front() == ';'));
}
// Unlike a key, a whole line may contain '=' and may start with ';', so entries and comment lines
// both pass.
bool SafeLine(std::string_view s) {
    std::string_view t = TrimBlanks(s);
    return !HasAny(s, "\r\n") && !(t.size() && t.front() == '[');
}

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
    std::string path = PathFor(lpFileName);
    std::vector<std::string> names;
    std::string value;
    bool found = false;
    if (!path.empty()) {
        IniRead(path, [&](const VLIniFile& f) {
            // A NULL section asks for the section names, a NULL key for that section's key names;
            // only with both given is a single value looked up.
            if (!lpAppName) {
                names = f.SectionNames();
            } else if (!lpKeyName) {
                names = f.KeyNames(lpAppName);
            } else {
                found = f.GetValue(lpAppName, lpKeyName, value);
            }
        });
    }
    if (!lpAppName || !lpKeyName) return GiveList(names, lpReturnedString, nSize);
    if (!found) {
        // The default is still returned; the error code is how a caller can tell it from a stored
        // value. The list queries above do not set it.
        SetLastError(ERROR_FILE_NOT_FOUND);
        std::string_view def = lpDefault ? lpDefault : "";
        // Only trailing blanks are dropped from the default: " abc  " is returned as " abc".
        while (!def.empty() && (def.back() == ' ' || def.back() == '\t'))
            def.remove_suffix(1);
        return GiveString(def, lpReturnedString, nSize);
    }
    return GiveString(value, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    std::string path = PathFor(lpFileName);
    std::string value;
    bool found = false;
    if (!path.empty() && lpAppName && lpKeyName)
        IniRead(path, [&](const VLIniFile& f) { found = f.GetValue(lpAppName, lpKeyName, value); });
    // A missing or empty value gives the default, but text without leading digits gives 0: "abc"
    // reads as 0, not as nDefault.
    if (!found || value.empty()) return UINT(nDefault);
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = i < value.size() && value[i] == '-';
    if (negative) ++i;
    UINT n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        n = n * 10 + UINT(value[i] - '0');
    // A negative number comes back as its unsigned wrap, so " -12x" gives 4294967284, which is -12
    // once cast to int. Digits beyond 32 bits wrap in the same way.
    return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    std::string path = PathFor(lpFileName);
    std::vector<std::string> lines;
    if (!path.empty() && lpAppName)
        IniRead(path, [&](const VLIniFile& f) { lines = f.SectionEntries(lpAppName); });
    return GiveList(lines, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    std::string path = PathFor(lpFileName);
    std::vector<std::string> names;
    if (!path.empty()) IniRead(path, [&](const VLIniFile& f) { names = f.SectionNames(); });
    return GiveList(names, lpszReturnBuffer, nSize);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    // All three NULL asks for the cache to be flushed; every write is on disk already.
    if (!lpAppName && !lpKeyName && !lpString) return TRUE;
    // The text checks come before the path is worked out, so bad names give
    // ERROR_INVALID_PARAMETER whatever the file name is.
    if (!lpAppName || !SafeSection(lpAppName)) return Refuse();
    if (lpKeyName && !SafeKey(lpKeyName)) return Refuse();
    if (lpString && HasAny(lpString, "\r\n")) return Refuse();
    std::string path = PathFor(lpFileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!lpKeyName)
        return IniModify(
            path, [&](VLIniFile& f) { return f.RemoveSection(lpAppName); }, false);
    if (!lpString)
        return IniModify(
            path, [&](VLIniFile& f) { return f.RemoveKey(lpAppName, lpKeyName); }, false);
    return IniModify(
        path, [&](VLIniFile& f) { return f.SetValue(lpAppName, lpKeyName, lpString); }, true);
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName || !SafeSection(lpAppName)) return Refuse();
    std::vector<std::string> lines;
    // The input is a run of NUL-terminated lines closed by an empty one: "a=1\0b=2\0\0" gives two
    // lines. Every line is checked before the file is touched, so one bad line leaves the section
    // as it was.
    for (const char* p = lpString; p && *p; p += std::strlen(p) + 1) {
        if (!SafeLine(p)) return Refuse();
        lines.emplace_back(p);
    }
    std::string path = PathFor(lpFileName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // NULL removes the section, while an empty string goes on to replace its contents with no
    // lines.
    if (!lpString)
        return IniModify(
            path, [&](VLIniFile& f) { return f.RemoveSection(lpAppName); }, false);
    return IniModify(
        path, [&](VLIniFile& f) { return f.ReplaceSection(lpAppName, lines); }, true);
}

// The three calls without a file name are the private ones applied to WIN.INI, so PathFor's [intl]
// check covers them too.
DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                       DWORD nSize) {
    return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, "WIN.INI");
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "WIN.INI");
}
