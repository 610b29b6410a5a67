#pragma once
// Walks the key names of one INI section in file order, handing each to a CIniEntry.

#include "installer/CIniEntry.h"

#include <memory>

class CIniKeyEnumerator {
public:
    explicit CIniKeyEnumerator(LPCSTR section, const CFileSpec& iniFile = CFileSpec());
    CIniKeyEnumerator(const CIniKeyEnumerator&) = delete;
    CIniKeyEnumerator& operator=(const CIniKeyEnumerator&) = delete;

    // Each fills the setting's section, file and key and answers TRUE; at the end the names are let go
    // and the setting is left as it was.
    BOOL First(CIniEntry& setting);
    BOOL Next(CIniEntry& setting);

private:
    void ReadKeyNames();
    BOOL Hand(CIniEntry& setting);

    CFileSpec m_iniFile;
    CString m_section;
    // The names as the profile functions give them: each ends in a NUL, an empty name ends the list.
    std::unique_ptr<char[]> m_keys;
    DWORD m_size = 0;
    DWORD m_cursor = 0;
};
