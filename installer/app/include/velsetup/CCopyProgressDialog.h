#pragma once
// The page on which the installation happens: it places the log, asks about the delay, queues the
// uninstaller's files, copies every chosen item with a gauge and billboards, writes the records to the
// log, writes the registry entries and runs the script's commands.

#include "velsetup/CGaugeWnd.h"
#include "velsetup/CWizardDialog.h"

#include "installer/CInstallArchive.h"

#include "base/CArray.h"

class CDestinationTable;

class CCopyProgressDialog : public CWizardDialog, public CCopyPage {
public:
    CCopyProgressDialog() : CWizardDialog(108, 115), m_gauge(0, 99, 0) {}

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PositionWindow() override;
    UINT DoWork() override;

    // Shows the item's name and copies it with this page reporting the progress.
    void ShowCopySource(CInstallArchive& item);
    void AddCopiedBytes(ULONGLONG bytes) { m_bytesDone += bytes; }
    void QueueUninstaller();

    // The copy engine's side.
    void SetCurrentFile(const CInstallFile* file) override { m_currentCopy = file; }
    void BookFile(DWORD unpackedSize) override { AddCopiedBytes(unpackedSize); }
    BOOL OnCopyProgress() override;
    void SetNextPage(UINT templateId) override { m_next = LONG(templateId); }

    BOOL m_cancelRequested = FALSE;
    CGaugeWnd m_gauge;
    ULONGLONG m_bytesDone = 0;
    const CInstallFile* m_currentCopy = nullptr;

    // The gauge counts in units a LONG holds; the counts themselves stay exact.
    ULONGLONG m_total = 0;
    int m_gaugeShift = 0;
    // Painting every step would cost several times the copy: the gauge is painted at most 60 times a
    // second, the file's line only when its percentage changes.
    DWORD m_lastGaugePaint = 0;
    BOOL m_gaugePainted = FALSE;
    const CInstallFile* m_lineFile = nullptr;
    int m_linePercent = -1;
};

// The page of the running installation while it copies; none otherwise.
CCopyProgressDialog* GetCopyPage();

// The macro names ("@id@" of every destination with a path, in the table's order, then "@LaunchDrive@")
// with their values in DOS form and in the system's native form.
void BuildMacroLists(const CDestinationTable& destinations, const CFileSpec& sourceDirectory,
                     CStringArray& names, CStringArray& dosValues, CStringArray& nativeValues);
