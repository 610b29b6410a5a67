/*
 * Ties one section and key of an INI file to a value in memory, using a process-wide default file
 * when the entry names none.
 */
#include "installer/CIniEntry.h"

#include "settings/Profile.h"

#include <cstring>

namespace {
CFileSpec& AppProfile() {
    // Built on first use, so it is ready even during static initialisation.
    static CFileSpec file;
    return file;
}

constexpr DWORD kValueBuffer = 256;
} // namespace

void SetAppProfileFile(const CFileSpec& file) {
    AppProfile() = file;
}
const CFileSpec& GetAppProfileFile() {
    return AppProfile();
}

CIniEntry::CIniEntry(LPCSTR defaultValue, LPCSTR section, LPCSTR key, BOOL readNow)
    : m_section(section), m_key(key), m_value(defaultValue), m_readNow(readNow) {
    if (m_readNow && !m_section.IsEmpty() && !m_key.IsEmpty()) Read();
}

void CIniEntry::UseAppProfileWhenUnset() {
    if (m_iniFile.GetPath().IsEmpty()) m_iniFile = GetAppProfileFile();
}

BOOL CIniEntry::Read() {
    UseAppProfileWhenUnset();
    char buf[kValueBuffer];
    // The current value doubles as the default, so a missing key leaves it standing.
    GetPrivateProfileString(m_section, m_key, m_value, buf, kValueBuffer, m_iniFile);
    m_value = buf;
    m_valueRead = m_value;
    return !m_value.IsEmpty();
}

BOOL CIniEntry::Write() {
    UseAppProfileWhenUnset();
    return WritePrivateProfileString(m_section, m_key, m_value, m_iniFile);
}
