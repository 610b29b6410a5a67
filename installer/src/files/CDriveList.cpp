/*
 * Finds the machine's drives by asking for the type of each root from A to Z. CDriveList keeps an
 * owned CDriveInfo with space figures for removable, fixed and remote drives, while CDriveIterator
 * only steps through the letters and stores nothing but its position.
 */
#include "installer/CDriveList.h"

#include "base/Drives.h"

namespace {
void RootOf(char letter, char (&root)[4]) {
    root[0] = letter;
    root[1] = ':';
    root[2] = '\\';
    root[3] = 0;
}
} // namespace

void CDriveInfo::Update() {
    char root[4];
    RootOf(Letter(), root);
    ULARGE_INTEGER freeBytes{}, totalBytes{};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    // Both calls must succeed, or all figures become 0 together. The first gives the 64-bit byte
    // counts; the second is needed only for the sector size.
    if (GetDiskFreeSpaceEx(root, &freeBytes, &totalBytes, nullptr) &&
        ::GetDiskFreeSpace(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
        m_freeBytes = freeBytes.QuadPart;
        m_totalBytes = totalBytes.QuadPart;
        m_bytesPerSector = bytesPerSector;
    } else {
        m_freeBytes = m_totalBytes = 0;
        m_bytesPerSector = 0;
    }
}

void CDriveList::Fill() {
    Clear();
    for (int drive = 0; drive < 26; ++drive) {
        char root[4];
        RootOf(char('A' + drive), root);
        UINT type = GetDriveType(root);
        if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED && type != DRIVE_REMOTE) continue;
        auto* info = new CDriveInfo(drive);
        // The list owns the entry from here on; Clear deletes it.
        AddTail(info);
        info->Update();
    }
}

void CDriveList::Clear() {
    POSITION pos = GetHeadPosition();
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

BOOL CDriveIterator::Next() {
    int old = m_position;
    while (++m_position <= 25) {
        char root[4];
        RootOf(char('a' + m_position), root);
        if (GetDriveType(root) != DRIVE_UNKNOWN) return TRUE;
    }
    // At the end the old position comes back, so the iterator stays on the last drive it found.
    m_position = old;
    return FALSE;
}

BOOL CDriveIterator::NextOfType(UINT type) {
    // The search runs on a copy, so a failed one leaves this iterator where it was.
    CDriveIterator probe(*this);
    while (probe.Next()) {
        char root[4];
        RootOf(probe.Letter(), root);
        if (GetDriveType(root) == type) {
            m_position = probe.m_position;
            return TRUE;
        }
    }
    return FALSE;
}
