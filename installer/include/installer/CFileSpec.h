#pragma once
// One Windows path that can be taken apart into drive, directory, name and extension.

#include "base/CString.h"

class CFileSpec {
public:
    CFileSpec() = default;
    CFileSpec(const CFileSpec& other) : m_path(other.m_path) {}
    explicit CFileSpec(LPCSTR path) : m_path(path) {}
    CFileSpec& operator=(const CFileSpec& other) {
        m_path = other.m_path;
        return *this;
    }

    // Any output may be null. The directory keeps a root "\" but loses the trailing "\" of a longer one.
    void Split(CString* drive, CString* dir, CString* name, CString* ext) const;
    // Name, plus a dot and the extension when there is one.
    void GetNameExt(CString& out) const;
    CString GetNameExt() const;
    // Replaces name and extension by the text, which may carry its own extension.
    void SetNameExt(LPCSTR nameExt);

    const CString& GetPath() const { return m_path; }
    operator LPCSTR() const { return m_path; }

private:
    CString m_path;
};
