/*
 * Keeps an application's settings as section, entry and value, either in an INI file or under
 * HKEY_CURRENT_USER. The constructor derives the names from the program's own file name, and
 * SetRegistryKey names the registry branch and turns the profile name from a file name into a key
 * name. The read and write methods ask UsesRegistry() on each call, so callers use one interface
 * for both stores. LoadStdProfileSettings and SaveStdProfileSettings handle the recent file list
 * and the preview page count, and VLGetAppProfile gives access to the registered object.
 */
#include "settings/VLAppProfile.h"

#include "settings/CRecentFileList.h"
#include "settings/Profile.h"

#include "base/CodePage.h"

#include <climits>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kMaxRecentFiles = 16;

// The program file's name without folder and extension, upper-cased as the DOS name reads.
CString ProgramName() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the path is built from the returned length. If the
    // link cannot be read, the fixed name PROGRAM is used.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, size_t(n)) : std::string("PROGRAM");
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Cuts at the first dot, not the last: draw.v2.bin becomes draw, and then DRAW.
    name = name.substr(0, name.find('.'));
    CString s(name.c_str());
    s.MakeUpper();
    return s;
}

// Gives 0 to 15 for a hex digit of either case, and -1 for other characters so that
// GetProfileBinary can reject the text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The first VLAppProfile built while no other is registered. The pointer does not own the object.
VLAppProfile* g_appProfile = nullptr;

} // namespace

VLAppProfile::VLAppProfile() {
    // SetExeName has to come first, because the application name starts out as m_strExeName.
    SetExeName(ProgramName());
    SetAppName(m_strExeName);
    if (!g_appProfile) g_appProfile = this;
}

VLAppProfile::~VLAppProfile() {
    // Only the registered object clears the pointer. Another one that lives on does not take its
    // place, so VLGetAppProfile answers null from then on until a new object is built.
    if (g_appProfile == this) g_appProfile = nullptr;
}

VLAppProfile* VLGetAppProfile() {
    return g_appProfile;
}

void VLAppProfile::SetAppName(LPCSTR lpszAppName) {
    m_strAppName = lpszAppName;
    // The pointer refers to the text held by the string member, so it must be set again after each
    // assignment, which may move that text. The other setters keep the same pairing.
    m_pszAppName = m_strAppName;
    if (UsesRegistry()) {
        m_strProfileName = m_strAppName;
        m_pszProfileName = m_strProfileName;
    }
}

void VLAppProfile::SetExeName(LPCSTR lpszExeName) {
    m_strExeName = lpszExeName;
    m_pszExeName = m_strExeName;
    // Only the INI store is named after the program: DRAW gives DRAW.INI. In registry mode the
    // profile name is left to SetAppName and SetRegistryKey.
    if (!UsesRegistry()) {
        m_strProfileName = m_strExeName + ".INI";
        m_pszProfileName = m_strProfileName;
    }
}

void VLAppProfile::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The profile name becomes the last part of a key path, so the application name replaces the
    // INI file name here.
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
}

void VLAppProfile::SetRegistryKey(UINT nIDRegistryKey) {
    CString company;
    // If the string resource cannot be loaded, the names and the store stay as they were.
    if (company.LoadString(nIDRegistryKey)) SetRegistryKey(company);
}

// With the registry key "Vendor" and the profile name "DRAW" this gives Software\Vendor\DRAW;
// sections are subkeys of it.
CString VLAppProfile::AppKeyPath() const {
    return CString("Software\\") + m_pszRegistryKey + "\\" + (m_pszProfileName ? m_pszProfileName : "");
}

// Returns an open key that the caller must close with RegCloseKey, or null on failure. With create
// a missing key is made, which the writing methods need; without it a read leaves no empty section
// behind.
HKEY VLAppProfile::OpenSectionKey(LPCSTR lpszSection, bool create) const {
    CString path = AppKeyPath() + "\\" + lpszSection;
    HKEY key = nullptr;
    LONG rc = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr)
                     : RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

CString VLAppProfile::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
    CString def(lpszDefault);
    if (!lpszSection || !lpszEntry) return def;
    if (!UsesRegistry()) {
        std::vector<char> buf(4096);
        for (;;) {
            DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, buf.data(),
                                                DWORD(buf.size()), m_pszProfileName);
            // A result of size - 1 may mean that the text was cut off, so the buffer doubles and
            // the read is repeated. A text of 4095 characters fills the first 4096-byte buffer and
            // is read again with 8192.
            if (n < buf.size() - 1) return CString(buf.data(), int(n));
            buf.resize(buf.size() * 2);
        }
    }
    HKEY key = OpenSectionKey(lpszSection, false);
    if (!key) return def;
    DWORD type = 0, size = 0;
    CString value = def;
    // The first query asks only for the type and size, the second fetches the data. A value of
    // another type than REG_SZ yields the default.
    if (RegQueryValueEx(key, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::vector<BYTE> data(size ? size : 1);
        if (RegQueryValueEx(key, lpszEntry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            value = CString(reinterpret_cast<const char*>(data.data()));
    }
    RegCloseKey(key);
    return value;
}

BOOL VLAppProfile::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    if (!lpszSection) return FALSE;
    if (!UsesRegistry())
        return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    // Without an entry name the whole section goes. A section key that does not exist counts as
    // deleted.
    if (!lpszEntry) {
        HKEY app = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath(), 0, KEY_ALL_ACCESS, &app) != ERROR_SUCCESS)
            return TRUE;
        LONG rc = RegDeleteKey(app, lpszSection);
        RegCloseKey(app);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    if (!lpszValue) {
        HKEY key = OpenSectionKey(lpszSection, false);
        if (!key) return TRUE;
        LONG rc = RegDeleteValue(key, lpszEntry);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    HKEY key = OpenSectionKey(lpszSection, true);
    if (!key) return FALSE;
    // The stored size includes the terminating NUL: "abc" takes 4 bytes.
    LONG rc = RegSetValueEx(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                            DWORD(std::string_view(lpszValue).size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// The result is unsigned, so a default of -1 comes back as 4294967295 and the caller has to
// convert it to int.
UINT VLAppProfile::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    if (!lpszSection || !lpszEntry) return UINT(nDefault);
    if (!UsesRegistry()) return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY key = OpenSectionKey(lpszSection, false);
    if (!key) return UINT(nDefault);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueEx(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : UINT(nDefault);
}

BOOL VLAppProfile::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
    if (!lpszSection || !lpszEntry) return FALSE;
    if (!UsesRegistry())
        return ::WritePrivateProfileString(lpszSection, lpszEntry, std::to_string(nValue).c_str(),
                                           m_pszProfileName);
    HKEY key = OpenSectionKey(lpszSection, true);
    if (!key) return FALSE;
    DWORD value = DWORD(nValue);
    // Lays the number out low byte first: 258 is stored as 02 01 00 00.
    BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    LONG rc = RegSetValueEx(key, lpszEntry, 0, REG_DWORD, bytes, 4);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// On TRUE the caller owns *ppData and must release it with delete[]. Both outputs are cleared
// before the names are checked, so a failed call leaves null and 0.
BOOL VLAppProfile::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (!lpszSection || !lpszEntry) return FALSE;
    std::string bytes;
    if (!UsesRegistry()) {
        // In an INI file the bytes are pairs of hex digits.
        CString text = GetProfileString(lpszSection, lpszEntry, "");
        // An empty text is also what a missing entry gives, so both fail here. An odd length
        // cannot be split into digit pairs.
        if (text.IsEmpty() || text.GetLength() % 2) return FALSE;
        for (int i = 0; i < text.GetLength(); i += 2) {
            int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
            if (hi < 0 || lo < 0) return FALSE;
            // The high digit comes first, as WriteProfileBinary writes it: "3F" is 3 * 16 + 15 =
            // 63.
            bytes += char(hi * 16 + lo);
        }
    } else {
        HKEY key = OpenSectionKey(lpszSection, false);
        if (!key) return FALSE;
        DWORD type = 0, size = 0;
        LONG rc = RegQueryValueEx(key, lpszEntry, nullptr, &type, nullptr, &size);
        if (rc == ERROR_SUCCESS && type == REG_BINARY) {
            bytes.resize(size);
            rc = RegQueryValueEx(key, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(bytes.data()),
                                 &size);
            bytes.resize(size);
        }
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_BINARY) return FALSE;
    }
    *ppData = new BYTE[bytes.size() ? bytes.size() : 1];
    std::copy(bytes.begin(), bytes.end(), *ppData);
    *pBytes = UINT(bytes.size());
    return TRUE;
}

BOOL VLAppProfile::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    // A null pData is accepted only together with a length of 0.
    if (!lpszSection || !lpszEntry || (!pData && nBytes)) return FALSE;
    if (!UsesRegistry()) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (UINT i = 0; i < nBytes; ++i) {
            text += kDigits[pData[i] >> 4];
            text += kDigits[pData[i] & 15];
        }
        return ::WritePrivateProfileString(lpszSection, lpszEntry, text.c_str(), m_pszProfileName);
    }
    HKEY key = OpenSectionKey(lpszSection, true);
    if (!key) return FALSE;
    LONG rc = RegSetValueEx(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void VLAppProfile::LoadStdProfileSettings(UINT nMaxMRU) {
    // Requests above the limit are cut rather than refused: 20 gives a list of 16. A count of 0
    // leaves no list at all.
    if (nMaxMRU > kMaxRecentFiles) nMaxMRU = kMaxRecentFiles;
    m_pRecentFileList.reset();
    if (nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(kFirstRecentFileCommand, "Recent File List",
                                                              "File%d", int(nMaxMRU), this);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void VLAppProfile::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0) WriteProfileInt("Settings", "PreviewPages", int(m_nNumPreviewPages));
}

void VLAppProfile::AddToRecentFileList(LPCSTR lpszPathName) {
    // Does nothing until LoadStdProfileSettings has made a list.
    if (m_pRecentFileList && lpszPathName) m_pRecentFileList->Add(lpszPathName);
}
