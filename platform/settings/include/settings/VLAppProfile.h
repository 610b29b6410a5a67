#pragma once
// The class library's application profile: under HKCU\Software\<company>\<app>\<section> once
// SetRegistryKey has named a company, else in the private profile file "<EXE>.INI" in the Windows
// directory. The application class keeps one of these.

#include "base/CString.h"
#include "settings/Registry.h"

#include <memory>

class CRecentFileList;

class VLAppProfile {
public:
    VLAppProfile();
    VLAppProfile(const VLAppProfile&) = delete;
    VLAppProfile& operator=(const VLAppProfile&) = delete;
    virtual ~VLAppProfile();

    // The class library's names. The setters point them into this object; a program may point them
    // at text of its own instead.
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    // "<EXE>.INI" in INI mode; the application's key name once a registry key is set.
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;

    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    UINT m_nNumPreviewPages = 0;

    // The command id of the first recent-file menu entry.
    static constexpr UINT kFirstRecentFileCommand = 0xE110;

    void SetAppName(LPCSTR lpszAppName);
    // The program file's name without extension; in INI mode it names the profile file too.
    void SetExeName(LPCSTR lpszExeName);
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    // The company name from the string table.
    void SetRegistryKey(UINT nIDRegistryKey);

    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A NULL entry removes the section, a NULL value the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // *ppData is allocated with new[] and belongs to the caller.
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // The recent-file list of nMaxMRU entries (section "Recent File List", entries "File1"...) and the
    // number of preview pages ("Settings", "PreviewPages").
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void AddToRecentFileList(LPCSTR lpszPathName);

private:
    bool UsesRegistry() const { return m_pszRegistryKey && *m_pszRegistryKey; }
    CString AppKeyPath() const;
    // NULL when the section key is missing (reading) or cannot be made (writing).
    HKEY OpenSectionKey(LPCSTR lpszSection, bool create) const;

    CString m_strAppName;
    CString m_strExeName;
    CString m_strProfileName;
    CString m_strRegistryKey;
};

// The application's profile: the first profile made that is still alive (the application object's own,
// which is made before anything else). NULL when there is none. Code that keeps settings beside the
// application's, as the suite's registry helper does, finds its key through it.
VLAppProfile* VLGetAppProfile();
