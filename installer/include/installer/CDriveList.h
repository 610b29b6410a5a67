#pragma once
// The machine's drives as the installer lists and walks them, over the layer's drive table. Figures are
// 64-bit: a disk beyond 4 GiB would wrap in 32 bits.

#include "base/CList.h"
#include "base/CObject.h"

class CDriveInfo : public CObject {
public:
    explicit CDriveInfo(int drive = 0) : m_drive(drive) {}

    // Re-reads the figures of the drive; all three stay 0 when the query fails.
    void Update();
    char Letter() const { return char('A' + m_drive); }

    int m_drive = 0; // 0 = A
    ULONGLONG m_freeBytes = 0;
    ULONGLONG m_totalBytes = 0;
    DWORD m_bytesPerSector = 0;
};

// Owns its entries: clearing or destroying the list deletes them.
class CDriveList : public CPtrList {
public:
    CDriveList() : CPtrList(10) {}
    CDriveList(const CDriveList&) = delete;
    CDriveList& operator=(const CDriveList&) = delete;
    ~CDriveList() override { Clear(); }

    // The removable, fixed and remote drives A to Z, each with its figures; a second fill starts afresh.
    void Fill();
    void Clear();

    CDriveInfo* GetNext(POSITION& pos) const { return static_cast<CDriveInfo*>(CPtrList::GetNext(pos)); }
};

class CDriveIterator {
public:
    CDriveIterator() = default;
    CDriveIterator(const CDriveIterator& other) = default;
    CDriveIterator& operator=(const CDriveIterator& other) = default;
    virtual ~CDriveIterator() = default;

    // Steps to the next letter that names a drive; after Z the position stays and the result is FALSE.
    virtual BOOL Next();
    // Moves only when a later drive of exactly that type is found.
    BOOL NextOfType(UINT type);
    BOOL NextFixed() { return NextOfType(3); }
    char Letter() const { return char('A' + m_position); }
    int Position() const { return m_position; }

private:
    int m_position = -1; // -1 before the first drive, 0 = A .. 25 = Z
};
