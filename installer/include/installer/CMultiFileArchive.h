#pragma once
// The archive being read: a chain of volumes holding entry headers and their packed data.

#include "installer/CCodec.h"
#include "installer/CMultiFile.h"

#include <memory>

class CMultiFileEntry;

class CMultiFileArchive : public CMultiFile {
public:
    CMultiFileArchive();
    ~CMultiFileArchive() override;

    // Opens the first volume and reads its header; returns where the first entry begins.
    LONGLONG OpenArchive(LPCSTR path);
    void ReadArchiveHeader();
    // FALSE at the end of the archive.
    BOOL ReadNextEntry(CMultiFileEntry& entry, BOOL seek);
    void Extract(CMultiFileEntry& entry);

    // Aborts the running codec, if any; it does not close the file.
    void Abort() override;
    void OnBlockBoundary() override {}
    virtual std::unique_ptr<CMultiFileEntry> NewEntry();
    virtual std::unique_ptr<CCodec> NewCodec(DWORD method, DWORD parameter);

    LONGLONG GetFirstEntryOffset() const { return m_firstEntryOffset; }
    BOOL IsBusy() const { return m_busy; }
    CMultiFileEntry* GetCurrentEntry() const { return m_currentEntry; }

protected:
    std::unique_ptr<CCodec> m_currentCodec;
    CMultiFileEntry* m_currentEntry = nullptr;
    LONGLONG m_firstEntryOffset = 0;
    BOOL m_busy = FALSE;
};
