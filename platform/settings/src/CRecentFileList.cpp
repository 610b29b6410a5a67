/*
 * Keeps a fixed-size list of path names, newest first, and moves it to and from one section of the
 * application's profile. ReadList fills the array from the profile, Add and Remove change it in
 * memory only, and WriteList puts it back. Unused slots hold empty strings.
 */
#include "settings/CRecentFileList.h"

#include "settings/VLAppProfile.h"

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 VLAppProfile* pProfile)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 0), m_arrNames(size_t(m_nSize)), m_pProfile(pProfile) {}

// The first %d becomes the index plus one, so "File%d" with index 0 gives "File1"; a format
// without %d gets the number appended.
CString CRecentFileList::EntryName(int nIndex) const {
    CString name = m_strEntryFormat;
    CString number(std::to_string(nIndex + 1).c_str());
    int at = name.Find("%d");
    if (at < 0) return name + number;
    return name.Left(at) + number + name.Mid(at + 2);
}

void CRecentFileList::Add(LPCSTR lpszPathName) {
    if (m_nSize == 0 || !lpszPathName || !*lpszPathName) return;
    // The slot to give up: the name's old place if it is already listed, compared without case,
    // else the last. Adding b to {A, B, C} gives {b, A, C}.
    int at = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[size_t(i)].CompareNoCase(lpszPathName) == 0) {
            at = i;
            break;
        }
    }
    for (int i = at; i > 0; --i)
        m_arrNames[size_t(i)] = m_arrNames[size_t(i - 1)];
    m_arrNames[0] = lpszPathName;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return;
    for (int i = nIndex; i + 1 < m_nSize; ++i)
        m_arrNames[size_t(i)] = m_arrNames[size_t(i + 1)];
    m_arrNames[size_t(m_nSize - 1)].Empty();
}

void CRecentFileList::ReadList() {
    if (!m_pProfile) return;
    for (int i = 0; i < m_nSize; ++i)
        m_arrNames[size_t(i)] = m_pProfile->GetProfileString(m_strSectionName, EntryName(i), "");
}

void CRecentFileList::WriteList() {
    if (!m_pProfile) return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString& name = m_arrNames[size_t(i)];
        // An empty slot passes NULL, which removes an entry left by an earlier, longer list.
        m_pProfile->WriteProfileString(m_strSectionName, EntryName(i),
                                       name.IsEmpty() ? nullptr : name.c_str());
    }
}
