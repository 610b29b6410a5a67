/*
 * Walks the key names of one INI section. First loads a snapshot of all names, and each successful
 * call then points the given entry at one of them without reading its value. Next continues in
 * that snapshot, so First has to come before it.
 */
#include "installer/CIniKeyEnumerator.h"

#include "settings/Profile.h"

#include <cstring>

namespace {
constexpr DWORD kFirstKeyBuffer = 256;
} // namespace

CIniKeyEnumerator::CIniKeyEnumerator(LPCSTR section, const CFileSpec& iniFile)
    : m_iniFile(iniFile), m_section(section) {}

void CIniKeyEnumerator::ReadKeyNames() {
    if (m_iniFile.GetPath().IsEmpty()) m_iniFile = GetAppProfileFile();
    // The functions answer size - 2 when the names did not fit; then twice the room is asked for.
    DWORD size = kFirstKeyBuffer;
    for (;;) {
        auto buf = std::make_unique<char[]>(size);
        DWORD got = GetPrivateProfileString(m_section, nullptr, "", buf.get(), size, m_iniFile);
        // With 256 bytes an answer of 254 means a cut list, and 512 is tried next; the size limit
        // ends the doubling.
        if (got < size - 2 || size > 0x40000000) {
            m_keys = std::move(buf);
            m_size = size;
            break;
        }
        size *= 2;
    }
    m_cursor = 0;
}

BOOL CIniKeyEnumerator::Hand(CIniEntry& setting) {
    if (!m_keys || m_cursor >= m_size || m_keys[m_cursor] == '\0') {
        m_keys.reset();
        m_size = m_cursor = 0;
        return FALSE;
    }
    const char* key = m_keys.get() + m_cursor;
    size_t len = strnlen(key, m_size - m_cursor);
    setting.SetSection(m_section);
    setting.SetIniFile(m_iniFile);
    setting.SetKey(CString(key, int(len)));
    // Steps over the name and its NUL: after "ab" at 0 the next name starts at 3.
    m_cursor += DWORD(len) + 1;
    return TRUE;
}

BOOL CIniKeyEnumerator::First(CIniEntry& setting) {
    ReadKeyNames();
    return Hand(setting);
}

BOOL CIniKeyEnumerator::Next(CIniEntry& setting) {
    return Hand(setting);
}
