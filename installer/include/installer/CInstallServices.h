#pragma once
// The records and services of one run, without a window: the tables, the install list, the diskette
// labels, the source directory, the installer INI, the log file, the cancel flag and the interface
// settings. The application owns one and the copy engine reaches it as its host.

#include "installer/CInstallArchive.h"
#include "installer/CInstallInterface.h"
#include "installer/CInstallRecords.h"

// The insert-diskette dialog: 1 (OK, try again) or 2 (Cancel); unbound it answers Cancel.
using DisketteDialogFn = int (*)(LPCSTR path, int diskette);
DisketteDialogFn SetDisketteDialog(DisketteDialogFn fn);

class CInstallServices : public CCopyHost {
public:
    explicit CInstallServices(const CFileSpec& programDirectory);

    BOOL IsGroupKnown(LPCSTR name) const;
    DWORD GetGroupSize(LPCSTR name, DWORD clusterSize, BOOL recompute);
    void SetGroupSelected(LPCSTR name, LONG value);
    void SetSourceDirectory(LPCSTR path);
    void SelectGroups(int mode);
    void WriteRecordsToLog() const;

    BOOL RequestDiskette(LPCSTR fileName, int diskette) override;
    CFileSpec GetSourceDirectory() const override { return m_sourceDirectory; }
    BOOL IsCancelled() const override { return m_cancelled; }
    void SetCancelled() override { m_cancelled = TRUE; }
    CFileSpec GetLogFile() const override { return m_logFile; }
    CDestinationTable& GetDestinations() override { return m_destinations; }
    CTargetMap& GetTargets() override { return m_targets; }
    int GetFileCopyDelay() const override { return m_interface.FileCopyDelayInterval; }

    CDestinationTable m_destinations;
    CInstallGroupMap m_groups;
    CTargetMap m_targets;
    CInstallArchiveList m_installList;
    CDisketteLabels m_disketteLabels;
    CFileSpec m_installerIni;
    CFileSpec m_sourceDirectory;
    CFileSpec m_logFile;
    BOOL m_cancelled = FALSE;
    CInstallInterface m_interface;
};
