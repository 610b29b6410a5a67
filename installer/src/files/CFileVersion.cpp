/*
 * Reads a file's version resource and compares two files by it. Load must succeed before the
 * queries give anything; until then, or after a failed Load, they return FALSE.
 */
#include "installer/CFileVersion.h"

#include "resources/VersionInfo.h"

#include <cstring>

BOOL CFileVersion::Load(LPCSTR fileName) {
    // The old block goes first, so a failed Load cannot leave the version of an earlier file
    // behind.
    m_block.reset();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(fileName, &handle);
    if (size == 0) return FALSE;
    auto block = std::make_unique<BYTE[]>(size_t(size) + 1);
    if (!GetFileVersionInfo(fileName, handle, size + 1, block.get())) return FALSE;
    m_block = std::move(block);
    return TRUE;
}

BOOL CFileVersion::GetFixedInfo(VS_FIXEDFILEINFO& out) const {
    if (!m_block) return FALSE;
    LPVOID data = nullptr;
    UINT len = 0;
    if (!VerQueryValue(m_block.get(), "\\", &data, &len) || !data || len < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    // VerQueryValue returns a pointer into m_block; the copy stays valid after the next Load.
    std::memcpy(&out, data, sizeof out);
    return TRUE;
}

BOOL CFileVersion::GetFileVersion(WORD* msHigh, WORD* msLow, WORD* lsHigh, WORD* lsLow) const {
    VS_FIXEDFILEINFO info{};
    if (!GetFixedInfo(info)) return FALSE;
    if (msHigh) *msHigh = HIWORD(info.dwFileVersionMS);
    if (msLow) *msLow = LOWORD(info.dwFileVersionMS);
    if (lsHigh) *lsHigh = HIWORD(info.dwFileVersionLS);
    if (lsLow) *lsLow = LOWORD(info.dwFileVersionLS);
    return TRUE;
}

BOOL CFileVersion::IsNewerThan(const CFileVersion& other) const {
    WORD mine[4] = {}, theirs[4] = {};
    if (!GetFileVersion(&mine[0], &mine[1], &mine[2], &mine[3])) return FALSE;
    if (!other.GetFileVersion(&theirs[0], &theirs[1], &theirs[2], &theirs[3])) return FALSE;
    for (int i = 0; i < 4; ++i)
        if (mine[i] != theirs[i]) return mine[i] > theirs[i];
    return FALSE;
}
