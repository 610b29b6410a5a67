#pragma once
// The class library's recent-file list: the newest file first, kept in the application profile.

#include "base/CString.h"

#include <vector>

class VLAppProfile;

class CRecentFileList {
public:
    // Entry names come from lpszEntryFormat with the 1-based position for "%d" ("File%d": "File1").
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                    VLAppProfile* pProfile);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[size_t(nIndex)]; }
    const CString& operator[](int nIndex) const { return m_arrNames[size_t(nIndex)]; }

    // A file already in the list (compared without case) moves to the front.
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    // Writes every entry; empty places remove their entries from the profile.
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    std::vector<CString> m_arrNames;

private:
    CString EntryName(int nIndex) const;
    VLAppProfile* m_pProfile;
};
