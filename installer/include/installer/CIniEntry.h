#pragma once
// One key of an INI file bound to its value, read and written through the private-profile functions.

#include "installer/CFileSpec.h"

// The file that an entry or enumerator without a file of its own reads: the application's profile.
void SetAppProfileFile(const CFileSpec& file);
const CFileSpec& GetAppProfileFile();

class CIniEntry {
public:
    // Reads at once when readNow is set and both names are given.
    CIniEntry(LPCSTR defaultValue = "", LPCSTR section = "", LPCSTR key = "", BOOL readNow = FALSE);
    virtual ~CIniEntry() = default;

    virtual BOOL IsModified() const { return m_value != m_valueRead; }
    // At most 255 characters, with the current value as the default; TRUE when the result is not empty.
    virtual BOOL Read();
    virtual BOOL Write();

    CString GetValue() const { return m_value; }
    void SetValue(LPCSTR value) { m_value = value; }
    CString GetSection() const { return m_section; }
    void SetSection(LPCSTR section) { m_section = section; }
    CString GetKey() const { return m_key; }
    void SetKey(LPCSTR key) { m_key = key; }
    const CFileSpec& GetIniFile() const { return m_iniFile; }
    void SetIniFile(const CFileSpec& file) { m_iniFile = file; }

private:
    void UseAppProfileWhenUnset();

    CString m_section;
    CString m_key;
    CString m_value;
    CString m_valueRead;
    CFileSpec m_iniFile;
    BOOL m_readNow = FALSE;
};
