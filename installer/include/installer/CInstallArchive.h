#pragma once
// The copy engine: the archives and plain files of each file group, and the installing of their members
// under the version rule, across volumes and diskettes, each with its install-log line.

#include "installer/CFileSpec.h"
#include "installer/CMultiFileArchive.h"
#include "installer/CMultiFileEntry.h"

#include "base/CArray.h"
#include "base/CList.h"

class CDestinationTable;
class CInstallGroupMap;
class CTargetMap;
class CInstallFile;
struct CInstallGroup;

// What the copy engine asks of the application.
class CCopyHost {
public:
    virtual ~CCopyHost() = default;
    // Makes the file reachable in the source directory, prompting for its diskette; FALSE when given up.
    virtual BOOL RequestDiskette(LPCSTR fileName, int diskette) = 0;
    virtual CFileSpec GetSourceDirectory() const = 0;
    virtual BOOL IsCancelled() const = 0;
    virtual void SetCancelled() = 0;
    virtual CFileSpec GetLogFile() const = 0;
    virtual CDestinationTable& GetDestinations() = 0;
    virtual CTargetMap& GetTargets() = 0;
    // Tenths of a second before each file.
    virtual int GetFileCopyDelay() const = 0;
};

// What the copy engine asks of the copy page.
class CCopyPage {
public:
    virtual ~CCopyPage() = default;
    virtual void SetCurrentFile(const CInstallFile* file) = 0;
    // Adds a finished file's unpacked size to the bytes done.
    virtual void BookFile(DWORD unpackedSize) = 0;
    // The progress step every 4096 bytes of input; TRUE when the user confirmed a cancel.
    virtual BOOL OnCopyProgress() = 0;
    virtual void SetNextPage(UINT templateId) = 0;
};

// The dialogs the copy engine shows; an unbound hook answers Cancel (2).
using OutOfDiskDialogFn = int (*)(LPCSTR path, ULONGLONG needed, ULONGLONG available);
OutOfDiskDialogFn SetOutOfDiskDialog(OutOfDiskDialogFn fn);
int ShowOutOfDiskDialog(LPCSTR path, ULONGLONG needed, ULONGLONG available);

class CInstallArchive : public CMultiFileArchive {
public:
    enum Kind { kPlainFile = 0, kArchive = 1 };

    CInstallArchive() = default;

    // Fewer than two files: the total rounded up to whole clusters; else the total plus half a cluster
    // per file.
    DWORD EstimateSpace(DWORD clusterSize) const;
    // Copies this item; failures are reported and end in the cancel flag or the next item.
    void Copy(CCopyHost& host, CCopyPage* page);
    // An item sorts after another on a later diskette, or on the same one when only it runs on.
    BOOL SortsAfter(const CInstallArchive& other) const;

    void OnBlockBoundary() override;
    BOOL OnVolumeEnd() override;

    CString m_fileName;
    LONG m_kind = 0;
    LONG m_totalSize = 0;
    LONG m_fileCount = 0;
    LONG m_diskette = 0;
    BOOL m_spansNext = FALSE;
    LONG m_destination = 0;
    CString m_text;
    CInstallGroup* m_group = nullptr;
    // A folder the item is read from in place of the medium; no diskette is asked for then.
    CFileSpec m_sourceDirectory;

private:
    void InstallMembers();
    void CopyPlainFile(const CString& path);
    void Pause();

    CCopyHost* m_host = nullptr;
    CCopyPage* m_page = nullptr;
    int m_currentDiskette = 0;
};

// The items in diskette order; owns them.
class CInstallArchiveList : public CObList {
public:
    CInstallArchiveList() = default;
    CInstallArchiveList(const CInstallArchiveList&) = delete;
    CInstallArchiveList& operator=(const CInstallArchiveList&) = delete;
    ~CInstallArchiveList() override { RemoveAllItems(); }

    // Empties the list, then adds one item per key of every group's section.
    void Load(const CFileSpec& iniFile, CInstallGroupMap& groups);
    // Before the first item that sorts after it, so equal items keep their order.
    void Add(CInstallArchive* item);
    // Summed in 64 bits: an install may pass 4 GiB.
    ULONGLONG EstimateTotal(DWORD clusterSize, BOOL all) const;
    CInstallArchive* GetNextItem(POSITION& pos) const {
        return static_cast<CInstallArchive*>(CObList::GetNext(pos));
    }
    void RemoveAllItems();
};

class CInstallFile : public CMultiFileEntry {
public:
    explicit CInstallFile(CInstallArchive& archive) : CMultiFileEntry(archive), m_archive(&archive) {}

    void Install(CCopyHost& host);

    CString m_targetPath;
    CString m_tempPath;
    BOOL m_installed = FALSE;
    BOOL m_replaced = FALSE;

private:
    void MakeTempFile();
    BOOL NewFileWins() const;
    void WriteLogLine(CCopyHost& host, LONG destination);

    CInstallArchive* m_archive;
};

// Diskette labels by number: 1 to 24 are "Diskette n" until the [diskettes] section says otherwise.
class CDisketteLabels : public CStringArray {
public:
    CDisketteLabels();
    void LoadSection(const CFileSpec& iniFile);
    // Throws CInstallProfileException cause 3 outside the table.
    CString GetLabel(int number) const;
};

// The tag file "diskette.<number as %3d>" in the directory shows that the diskette is in.
BOOL HasDisketteTag(const CFileSpec& directory, int number);
