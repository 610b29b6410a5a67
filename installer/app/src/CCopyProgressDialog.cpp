/*
 * Runs the copying stage of an install as a wizard page, then writes the program items, log
 * records and registry entries and starts the queued programs. DoWork settles the copy delay,
 * queues the uninstaller, scales the gauge and passes each selected archive to ShowCopySource.
 * During a copy, OnCopyProgress pumps messages, moves the gauge and billboards and deals with a
 * cancel. GetCopyPage gives the page only while DoWork is inside its copy scope, and null
 * otherwise.
 */
#include "velsetup/CCopyProgressDialog.h"

#include "velsetup/CBillboardDialog.h"
#include "velsetup/CDiskDialogs.h"
#include "velsetup/CInstallApp.h"
#include "velsetup/CProgman.h"
#include "velsetup/DialogHelpers.h"
#include "velsetup/WindowHelpers.h"

#include "installer/CInstallRecords.h"
#include "installer/CInstallServices.h"

#include "base/Clock.h"
#include "base/DosPath.h"
#include "ui/Foreground.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {
// DoWork returns one of these in place of m_next when nothing was selected or the run was
// cancelled.
constexpr LONG kDonePage = 115;
constexpr LONG kAbortedPage = 116;
constexpr int kSourceName = 1008, kTargetLine = 1009, kGaugePlace = 1010;
constexpr LPCSTR kUninstallGroup = "Install Programs";
// In milliseconds: 1000 / 60 gives 16.
constexpr DWORD kGaugePaintInterval = 1000 / 60;

CCopyProgressDialog* g_copyPage = nullptr;

// While the run copies, this page is the copy page; however the run ends, it is forgotten and the
// billboards go.
struct CopyPageScope {
    explicit CopyPageScope(CCopyProgressDialog* page) { g_copyPage = page; }
    // Runs on the early cancel returns too. At the normal end DoWork has already called
    // EndBillboards, so that function has to accept a second call.
    ~CopyPageScope() {
        EndBillboards();
        g_copyPage = nullptr;
    }
};

// An archive without a group counts as not selected, and an empty list gives FALSE.
BOOL AnythingSelected(const CInstallArchiveList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CInstallArchive* item = list.GetNextItem(pos);
        if (item->m_group && item->m_group->selected) return TRUE;
    }
    return FALSE;
}
} // namespace

CCopyProgressDialog* GetCopyPage() {
    return g_copyPage;
}

BOOL CCopyProgressDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    SetWindowText(GetInstallApp()->Interface().GetText(CInstallInterface::kCopyingFilesTitle));
    m_gauge.CreateInPlace(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, kGaugePlace);
    return TRUE;
}

void CCopyProgressDialog::PositionWindow() {
    PlaceWindow(this, 1, 2, 3, 4);
}

// Only sets a flag, so the page stays open under a running copy; OnCopyProgress puts the question
// to the user.
void CCopyProgressDialog::OnCancel() {
    m_cancelRequested = TRUE;
}

UINT CCopyProgressDialog::DoWork() {
    CInstallApp* app = GetInstallApp();
    CInstallServices& services = app->Services();
    services.m_logFile.SetDriveDir(services.m_destinations.GetPath(0));

    // Nobody answers a question in batch mode, so there is no delay there.
    CInstallInterface& settings = app->EditInterface();
    if (app->IsBatchMode()) {
        settings.FileCopyDelayInterval = 0;
    } else {
        CStackerDialog stacker(settings, this);
        stacker.DoModal();
    }

    // Must come before QueueUninstaller, whose group is already marked selected and could make
    // this test true with nothing chosen.
    if (!AnythingSelected(services.m_installList)) return UINT(kDonePage);
    QueueUninstaller();

    m_total = services.m_installList.EstimateTotal(0, FALSE);
    // The gauge takes LONG values, so the total is halved until it fits: 5,000,000,000 becomes
    // 2,500,000,000, still too large, then 1,250,000,000 with a shift of 2. OnCopyProgress must
    // apply the same shift to its positions.
    for (m_gaugeShift = 0; (m_total >> m_gaugeShift) > ULONGLONG(LONG_MAX); ++m_gaugeShift) {
    }
    m_gauge.SetRange(1, LONG(m_total >> m_gaugeShift));
    m_gauge.SetPosition(0, FALSE);

    {
        CopyPageScope scope(this);
        StartBillboards(m_total);
        for (POSITION pos = services.m_installList.GetHeadPosition(); pos;) {
            CInstallArchive* item = services.m_installList.GetNextItem(pos);
            if (app->IsCancelled()) return UINT(kAbortedPage);
            if (item->m_group && item->m_group->selected) ShowCopySource(*item);
        }
        // A cancel on the last item, or a refused diskette or disk there, must not go on to the records.
        if (app->IsCancelled()) return UINT(kAbortedPage);
        MakeProgramItems(services.m_targets, services.m_destinations, app->m_groupName);
        EndBillboards();

        app->WriteRecordsToLog();
        CStringArray names, dosValues, nativeValues;
        // Registry entries are expanded with the DOS paths, programs to run with the native ones.
        BuildMacroLists(services.m_destinations, services.m_sourceDirectory, names, dosValues, nativeValues);
        CRegistryList& registry = app->Registry();
        registry.ExpandMacros(names, dosValues);
        registry.WriteSelected(CFileSpec(services.m_logFile.GetFullPath()));
        CExecuteList& execute = app->Execute();
        execute.ExpandMacros(names, nativeValues);
        execute.RunSelected();
        if (CWnd* background = app->m_pMainWnd) {
            background->SetFocus();
            ::SetForegroundWindow(background->m_hWnd);
        }
    }
    return UINT(m_next);
}

void CCopyProgressDialog::ShowCopySource(CInstallArchive& item) {
    ::SetDlgItemText(m_hWnd, kSourceName, item.m_fileName);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // Paints the new source name now, before Copy takes over.
    UpdateWindow();
    item.Copy(GetInstallApp()->Services(), this);
}

BOOL CCopyProgressDialog::OnCopyProgress() {
    const CInstallFile* file = m_currentCopy;
    if (!file) return FALSE;
    // Lets a click on Cancel arrive, so m_cancelRequested is tested only after this.
    PumpMessages();
    const ULONGLONG written = ULONGLONG(std::max<LONGLONG>(0, file->GetBytesWritten()));
    const ULONGLONG done = m_bytesDone + written;
    if (m_cancelRequested) {
        // On Yes the copy engine stops the archive and the run.
        if (ConfirmCancel()) return TRUE;
        // The answer was No: with the flag left set, the next call would ask again.
        m_cancelRequested = FALSE;
    }
    const LONG position = LONG(std::min<ULONGLONG>(done >> m_gaugeShift, ULONGLONG(LONG_MAX)));
    const DWORD now = ::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF8 to 8 it gives
    // 16, enough to paint. Calls that come sooner only store the position, for a later paint to
    // show.
    if (!m_gaugePainted || now - m_lastGaugePaint >= kGaugePaintInterval) {
        m_gauge.SetPosition(position, TRUE);
        m_lastGaugePaint = now;
        m_gaugePainted = TRUE;
    } else {
        m_gauge.MovePosition(position);
    }
    // The added 1 keeps an empty file from dividing by zero. It also means that a finished file of
    // 1000 bytes shows 100000 / 1001 = 99.
    const int percent =
        int(std::min<ULONGLONG>(written * 100 / (ULONGLONG(file->GetUnpackedSize()) + 1), 100));
    // Progress comes far more often than the whole percent changes, so the line is rewritten only
    // for a new file or a new percent.
    if (file != m_lineFile || percent != m_linePercent) {
        SetDlgItemFormat(this, kTargetLine, "%s (%d%%)", file->m_targetPath.c_str(), percent);
        m_lineFile = file;
        m_linePercent = percent;
    }
    UpdateBillboards(done);
    return FALSE;
}

// Adds the setup program, its bmp and five companion files from the program directory to the
// install list, all in one preselected group. It has to run before EstimateTotal for their sizes
// to count in the gauge and billboard total.
void CCopyProgressDialog::QueueUninstaller() {
    CInstallApp* app = GetInstallApp();
    CInstallServices& services = app->Services();
    auto* group = new CInstallGroup;
    group->name = kUninstallGroup;
    group->selected = 1;
    services.m_groups.Add(group);

    const CFileSpec& directory = app->GetProgramDirectory();
    CFileSpec program;
    program.SetToProgramFile();
    CFileSpec picture(program);
    picture.SetExtension("bmp");
    std::vector<CFileSpec> files{program, picture};
    for (LPCSTR name : {"nw_setup.ini", "unsetup.exe", "unsetup.ini", "remove.bat", "remove.pif"}) {
        CFileSpec file(directory);
        file.SetNameExt(name);
        files.push_back(file);
    }
    // Only files that are there: a missing one would ask for diskette 0 and end the install.
    for (const CFileSpec& file : files) {
        if (!file.Exists()) continue;
        auto* item = new CInstallArchive;
        item->m_fileName = file.GetNameExt();
        item->m_kind = CInstallArchive::kPlainFile;
        item->m_totalSize = LONG(file.GetSize());
        item->m_fileCount = 1;
        item->m_diskette = 0;
        item->m_destination = 0;
        item->m_group = group;
        CString where;
        file.GetDriveDir(where);
        item->m_sourceDirectory.SetDriveDir(where);
        services.m_installList.Add(item);
    }
}

void BuildMacroLists(const CDestinationTable& destinations, const CFileSpec& sourceDirectory,
                     CStringArray& names, CStringArray& dosValues, CStringArray& nativeValues) {
    auto add = [&](const CString& name, const CString& dosPath) {
        names.Add(name);
        dosValues.Add(dosPath);
        nativeValues.Add(CString(VLDosToNative(dosPath).c_str()));
    };
    for (POSITION pos = destinations.GetStartPosition(); pos;) {
        WORD key = 0;
        void* value = nullptr;
        destinations.GetNextAssoc(pos, key, value);
        const auto* destination = static_cast<const CDestination*>(value);
        const CString path = destination->m_path.GetPath();
        if (path.IsEmpty()) continue;
        CString name;
        name.Format("@%d@", int(destination->m_id));
        add(name, path);
    }
    add("@LaunchDrive@", sourceDirectory.GetFullPath());
}
