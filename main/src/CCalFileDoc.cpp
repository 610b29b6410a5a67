/*
 * Loads and saves the program's current calendar as a compound file with three streams: the
 * calendar itself, the summary texts and the placements of open event lists. Opening tests the
 * file's kind, obtains a root storage and reads the streams from it; a flat file is converted and
 * yields its contents stream only. The root storage stays held after loading, and saving writes
 * the streams into it and commits once. Placements read on opening wait in m_WindowStates until
 * OnShowViews reopens the lists. Constructing a document first closes the calendar in the
 * application's m_pCurrentCalDoc.
 */
#include "main/CCalFileDoc.h"
#include "main/CRectItem.h"

#include "data/Ver2Files.h"
#include "main/CCalendarApp.h"
#include "main/CSummaryInfoDlg.h"
#include "main/CWindowStat.h"
#include "main/FileNames.h"
#include "main/RootStorage.h"
#include "main/SummaryInfo.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"

#include "base/CArchive.h"
#include "base/DosPath.h"
#include "ole/Automation.h"
#include "storage/COleStreamFile.h"
#include "storage/Storage.h"
#include "ui/CCmdUI.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CView.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

namespace {

constexpr UINT IDS_UNABLE_TO_OPEN = 11050;
constexpr WORD IDS_SAVE_CALENDAR_FIRST = 61468;
constexpr const char* kContents = "Contents";
// The leading \005 belongs to the standard name of this property-set stream; without it other
// programs would not find the summary.
constexpr const char* kSummary = "\005SummaryInformation";
constexpr const char* kSettings = "Settings";
constexpr const char* kProgramName = "Vellora";

// STGM_CONVERT wraps a flat file in a storage and puts its old bytes in a stream called CONTENTS.
// Storage names ignore case, so OpenContents finds them under kContents. Both modes are
// transacted: changes reach the disk only on Commit.
constexpr DWORD kOpenConverted = STGM_CONVERT | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenCompound = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

constexpr UINT kShowMinimized = 2, kShowMaximized = 3;

// A frame's placement in its parent's client coordinates; the layer has no call of its own for it.
WINDOWPLACEMENT PlacementOf(CFrameWnd* frame) {
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    const DWORD style = frame->GetStyle();
    // The minimized bit is tested first, so a frame that carries both bits is recorded as
    // minimized.
    wp.showCmd = (style & WS_MINIMIZE)   ? kShowMinimized
                 : (style & WS_MAXIMIZE) ? kShowMaximized
                                         : UINT(SW_SHOWNORMAL);
    RECT r{};
    frame->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while MoveWindow in Place expects the parent's. With
    // the parent's client area at (100, 80), a frame at (130, 120) is stored as (30, 40). A frame
    // without a parent keeps screen coordinates.
    if (HWND parent = ::GetParent(frame->m_hWnd)) {
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ::ScreenToClient(parent, &a);
        ::ScreenToClient(parent, &b);
        r = {a.x, a.y, b.x, b.y};
    }
    wp.rcNormalPosition = r;
    return wp;
}

void Place(CFrameWnd* frame, const WINDOWPLACEMENT& wp) {
    // Moved before it is maximized, so that the saved rectangle is the one the frame returns to
    // when it is restored.
    frame->MoveWindow(&wp.rcNormalPosition);
    auto* child = dynamic_cast<CMDIChildWnd*>(frame);
    if (wp.showCmd == kShowMaximized && child) child->MDIMaximize();
}

} // namespace

IMPLEMENT_DYNCREATE(CCalFileDoc, VLCalDoc)

BEGIN_MESSAGE_MAP(CCalFileDoc, VLCalDoc)
ON_COMMAND(ID_EDIT_CLEAR_ALL, OnEditClearAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALL, OnUpdateEditClearAll)
ON_COMMAND(40047, OnSummaryInfo)
END_MESSAGE_MAP()

WORD CCalFileDoc::s_cfVelloraFile = 0;

// At most one calendar is current. SaveModified is virtual, so the old calendar also gets its
// event lists saved and closed before it agrees to go. On refusal the constructor leaves early:
// m_pCurrentCalDoc still names the old calendar, and OnNewDocument and OnOpenDocument return FALSE
// for this one.
CCalFileDoc::CCalFileDoc() {
    m_bCompoundFile = TRUE;
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc) {
        VLCalDoc* current = app->m_pCurrentCalDoc;
        // A calendar that will not close stays current; this document is then refused when it would be
        // made or opened, so no second calendar and no view of it come about.
        if (!current->SaveModified()) {
            m_bAccepted = FALSE;
            return;
        }
        // Closing may delete the old document, so current must not be used after this call.
        current->OnCloseDocument();
    }
    if (app) app->m_pCurrentCalDoc = this;
    if (s_cfVelloraFile == 0) s_cfVelloraFile = WORD(RegisterClipboardFormat("Vellora File"));
}

CCalFileDoc::~CCalFileDoc() {
    FreeWindowStates();
    ReleaseRootStorage();
}

// The list holds plain pointers that this document owns, so each state is deleted before the list
// is emptied.
void CCalFileDoc::FreeWindowStates() {
    for (POSITION pos = m_WindowStates.GetHeadPosition(); pos;)
        delete m_WindowStates.GetNext(pos);
    m_WindowStates.RemoveAll();
}

// Clearing the pointer makes a second call harmless, and OnOpenDocument takes null as the sign
// that it must open a storage itself.
void CCalFileDoc::ReleaseRootStorage() {
    if (m_lpRootStorage) m_lpRootStorage->Release();
    m_lpRootStorage = nullptr;
}

void CCalFileDoc::DeleteContents() {
    VLCalDoc::DeleteContents();
}

void CCalFileDoc::Serialize(CArchive& ar) {
    // One blank item refuses the whole save. The check runs before the tag is written, and the
    // exception leaves through ThroughArchive, so no commit follows.
    if (ar.IsStoring()) {
        for (POSITION pos = GetStartPosition(); pos;)
            if (GetNextItem(pos)->IsBlank()) AfxThrowArchiveException(CArchiveException::generic);
        // The tag comes ahead of everything the base class writes, and loading must consume it in
        // the same place. Converted flat files have no tag, so for them reading starts directly
        // with the base class.
        ar << kContentsTag;
    } else if (!m_bConverted) {
        WORD tag = 0;
        ar >> tag;
        if (tag != kContentsTag) AfxThrowArchiveException(CArchiveException::generic);
    }
    VLCalDoc::Serialize(ar);
}

BOOL CCalFileDoc::OnNewDocument() {
    if (!m_bAccepted) return FALSE;
    return VLCalDoc::OnNewDocument();
}

// Contents are emptied inside the body, while the archive is still open; ThroughArchive then
// aborts archive and stream and passes the same exception on to OnOpenDocument.
void CCalFileDoc::LoadThroughArchive(IStream* stream, const std::function<void(CArchive&)>& body) {
    // A document read half-way is emptied before the failure goes on.
    ThroughArchive(stream, CArchive::load, this, [&](CArchive& ar) {
        try {
            body(ar);
        } catch (...) {
            DeleteContents();
            throw;
        }
    });
}

IStream* CCalFileDoc::OpenContents() {
    IStream* stream = nullptr;
    // Needs a root storage already in place. A missing or locked stream becomes a file exception,
    // so callers never receive a null stream.
    const HRESULT hr = m_lpRootStorage->OpenStream(kContents, nullptr, kStreamReadWrite, 0, &stream);
    if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
    return stream;
}

void CCalFileDoc::LoadConverted() {
    LoadThroughArchive(OpenContents(), [&](CArchive& ar) {
        // Any other flat file would come up as an empty calendar without a word.
        if (!IsVer2File(ar, kVer2Workspace)) AfxThrowArchiveException(CArchiveException::badSchema);
        Serialize(ar);
    });
    // Record 203 of a workspace names printers, not documents: nothing of it is opened.
    m_PrinterNames.RemoveAll();
    // The flag is cleared together with the list, so that nothing later acts on names that are
    // gone.
    m_bPrinterNames = FALSE;
}

namespace {

// The objects of the page keep their data in sub-storages of the file, while "Contents" is read or written.
struct ItemStorage {
    // Sets the document's item storage for one scope. The destructor clears it on an exception
    // too, so the document never keeps this pointer beyond the read or write; no reference is
    // added.
    ItemStorage(COleDocument& doc, IStorage* root) : m_doc(doc) { m_doc.m_lpRootStg = root; }
    ~ItemStorage() { m_doc.m_lpRootStg = nullptr; }
    COleDocument& m_doc;
};

} // namespace

void CCalFileDoc::LoadCompound() {
    {
        // The inner block ends the items' access to the root storage before the summary and
        // settings streams are read.
        ItemStorage items(*this, m_lpRootStorage);
        LoadThroughArchive(OpenContents(), [&](CArchive& ar) { Serialize(ar); });
    }

    IStream* stream = nullptr;
    // The summary is optional: if the stream cannot be opened, the calendar still loads.
    if (SUCCEEDED(
            m_lpRootStorage->OpenStream(kSummary, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream))) {
        SummaryInfoRecord* info = CreateSummaryInfo();
        if (info) {
            // Whatever the reader refused, the properties it read before stay.
            ReadSummaryInfo(stream, info);
            // A property the file lacks comes back as null, which CString turns into an empty
            // text.
            auto text = [&](DWORD id) { return CString(GetSummaryString(info, id)); };
            m_strTitle = text(PID_TITLE);
            m_strSubject = text(PID_SUBJECT);
            m_strAuthor = text(PID_AUTHOR);
            m_strKeywords = text(PID_KEYWORDS);
            m_strComments = text(PID_COMMENTS);
            FreeSummaryInfo(info);
        }
        // This stream is read directly rather than through ThroughArchive, so its reference is
        // given up here.
        stream->Release();
    }

    stream = nullptr;
    // Files without window settings open normally. A settings stream that exists but cannot be
    // read is different: its exception empties the document and fails the whole open.
    if (SUCCEEDED(m_lpRootStorage->OpenStream(kSettings, nullptr, kStreamReadWrite, 0, &stream)))
        LoadThroughArchive(stream, [&](CArchive& ar) { SerializeWindowState(ar); });
}

// Handles refusal, unsaved changes, the choice between flat and compound file, and the clean-up
// after a failure. With a null path the present contents and root storage are not dropped first,
// and exceptions go to the caller instead of being shown.
BOOL CCalFileDoc::OnOpenDocument(LPCSTR lpszPathName) {
    if (!m_bAccepted) return FALSE;
    if (IsModified()) {
        // Yes keeps the changes in the file first; a save that fails stops the open.
        switch (MsgBox(IDS_SAVE_CALENDAR_FIRST)) {
        case IDYES:
            if (!DoFileSave()) return FALSE;
            break;
        case IDNO:
            break;
        // Any other answer, Cancel included, keeps the present calendar untouched, because nothing
        // has been emptied yet.
        default:
            return FALSE;
        }
    }
    if (lpszPathName) {
        DeleteContents();
        ReleaseRootStorage();
    }
    // The document counts as modified while it is being read; the flag is cleared once loading has
    // succeeded.
    SetModifiedFlag(TRUE);
    try {
        // S_FALSE means the file exists but is no compound file. A missing file gives an error
        // code instead, so it takes the other branch, where StgOpenStorage fails and the error is
        // reported.
        if (StgIsStorageFile(lpszPathName) == S_FALSE) {
            IStorage* stg = nullptr;
            HRESULT hr = StgCreateDocfile(lpszPathName, kOpenConverted, 0, &stg);
            // STGM_READ is zero, so removing STGM_READWRITE asks for read access only; this lets a
            // write-protected file be opened.
            if (hr == STG_E_ACCESSDENIED)
                hr = StgCreateDocfile(lpszPathName, kOpenConverted & ~STGM_READWRITE, 0, &stg);
            // STG_S_CONVERTED is the only accepted result. A plain S_OK is refused as well, which
            // is why a storage may have to be released here.
            if (hr != STG_S_CONVERTED) {
                if (stg) stg->Release();
                AfxMessageBox(IDS_UNABLE_TO_OPEN, MB_OK);
                SetModifiedFlag(FALSE);
                return FALSE;
            }
            m_lpRootStorage = stg;
            // Set before LoadConverted, because Serialize looks at m_bConverted to decide whether
            // a tag is expected.
            m_bConverted = TRUE;
            m_bVer2Contents = TRUE;
            LoadConverted();
        } else {
            // A storage still held at this point means the path was null; the load then reads from
            // that storage.
            if (!m_lpRootStorage) {
                IStorage* stg = nullptr;
                HRESULT hr = StgOpenStorage(lpszPathName, nullptr, kOpenCompound, nullptr, 0, &stg);
                if (FAILED(hr))
                    hr = StgOpenStorage(lpszPathName, nullptr, kOpenCompound & ~STGM_READWRITE, nullptr, 0,
                                        &stg);
                if (FAILED(hr)) AfxThrowOleException(hr);
                m_lpRootStorage = stg;
            }
            m_bConverted = FALSE;
            m_bVer2Contents = FALSE;
            LoadCompound();
        }
    } catch (CException& e) {
        // The storage goes as well as the contents, so a later open does not take the failed
        // file's storage for its own.
        DeleteContents();
        ReleaseRootStorage();
        if (!lpszPathName) throw;
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CCalFileDoc::OnSaveDocument(LPCSTR lpszPathName) {
    // SaveToRootStorage may replace m_lpRootStorage before it calls this function, so the member
    // is used throughout and no earlier copy of the pointer.
    return SaveToRootStorage(*this, m_lpRootStorage, lpszPathName, [&](bool same) {
        // A file without the summary stream gets one, so that what the user typed is kept.
        IStream* stream = nullptr;
        constexpr DWORD summaryMode = STGM_SHARE_EXCLUSIVE | STGM_WRITE;
        // For a different file the E_FAIL leads straight to CreateStream, since a new storage has
        // no summary to open.
        HRESULT hr = same ? m_lpRootStorage->OpenStream(kSummary, nullptr, summaryMode, 0, &stream) : E_FAIL;
        if (FAILED(hr))
            hr = m_lpRootStorage->CreateStream(kSummary, summaryMode | STGM_CREATE, 0, 0, &stream);
        if (SUCCEEDED(hr)) {
            if (SummaryInfoRecord* info = CreateSummaryInfo()) {
                SetSummaryString(info, PID_TITLE, m_strTitle);
                SetSummaryString(info, PID_SUBJECT, m_strSubject);
                SetSummaryString(info, PID_AUTHOR, m_strAuthor);
                SetSummaryString(info, PID_KEYWORDS, m_strKeywords);
                SetSummaryString(info, PID_COMMENTS, m_strComments);
                SetSummaryString(info, PID_TEMPLATE, kProgramName);
                SetSummaryString(info, PID_REVNUMBER, nullptr);
                SetSummaryString(info, PID_APPNAME, kProgramName);
                WriteSummaryInfo(stream, info);
                FreeSummaryInfo(info);
            }
            stream->Release();
        }

        stream = nullptr;
        hr = m_lpRootStorage->OpenStream(kSettings, nullptr, kStreamReadWrite, 0, &stream);
        if (FAILED(hr))
            hr = m_lpRootStorage->CreateStream(kSettings, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0,
                                               0, &stream);
        // Committed with the rest below: a commit of its own would put a file on the disk that holds the
        // new settings without the new contents, or, over another file, without any contents at all.
        if (SUCCEEDED(hr))
            ThroughArchive(stream, CArchive::store, this, [&](CArchive& ar) { SerializeWindowState(ar); });

        stream = nullptr;
        // Contents are created afresh even in the same file, so no bytes of a longer earlier
        // version remain. Unlike the summary and settings, a stream that cannot be created here
        // stops the save.
        hr = m_lpRootStorage->CreateStream(kContents, STGM_CREATE | kStreamReadWrite, 0, 0, &stream);
        if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
        {
            ItemStorage items(*this, m_lpRootStorage);
            ThroughArchive(stream, CArchive::store, this, [&](CArchive& ar) { Serialize(ar); });
        }
        // STGC_ONLYIFCURRENT makes the commit fail if someone else has committed to the file since
        // it was opened, rather than overwrite their changes.
        hr = m_lpRootStorage->Commit(STGC_ONLYIFCURRENT);
        if (FAILED(hr)) AfxThrowOleException(hr);
    });
}

BOOL CCalFileDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    const VLPath path = lpszPathName ? lpszPathName : "";
    // Workspaces of the older format are not written back: PLAN.VLW is saved as PLAN.vl3, whatever
    // bReplace says.
    if (path.GetFileExt().CompareNoCase(".vlw") == 0)
        return VLCalDoc::DoSave(path.GetPathNoExtention() + ".vl3", TRUE);
    // A copy leaves the document with its file.
    m_bRemember = bReplace;
    const BOOL ok = VLCalDoc::DoSave(path, bReplace);
    m_bRemember = TRUE;
    return ok;
}

BOOL CCalFileDoc::SaveModified() {
    // The calendar first: Cancel there leaves the event lists open too.
    if (!VLCalDoc::SaveModified()) return FALSE;
    auto* app = dynamic_cast<CCalendarApp*>(AfxGetApp());
    return app ? app->SaveAndCloseEventLists() : TRUE;
}

void CCalFileDoc::OnCloseDocument() {
    VLCalDoc::OnCloseDocument();
}

// Stores a WORD count followed by that many window states, or reads them into m_WindowStates. With
// three lists open, one of them never saved, the count is 2. The local list is built in both
// directions and freed on every way out, while states that were read belong to the document.
void CCalFileDoc::SerializeWindowState(CArchive& ar) {
    CObList current(10);
    CVelmainApp* app = GetVelmainApp();
    for (CMultiDocTemplate* tmpl :
         {app ? app->m_pEventListTemplate : nullptr, app ? app->m_pEventList2Template : nullptr}) {
        if (!tmpl) continue;
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
            CDocument* doc = tmpl->GetNextDoc(pos);
            POSITION vp = doc->GetFirstViewPosition();
            CView* view = vp ? doc->GetNextView(vp) : nullptr;
            CFrameWnd* frame = view && view->m_hWnd ? view->GetParentFrame() : nullptr;
            // A list that has no file yet could never be reopened.
            if (!frame || doc->GetPathName().IsEmpty()) continue;
            auto* stat = new CWindowStat;
            stat->SetName(doc->GetPathName());
            stat->SetPlacement(PlacementOf(frame));
            current.AddTail(stat);
        }
    }
    auto freeCurrent = [&] {
        for (POSITION pos = current.GetHeadPosition(); pos;)
            delete current.GetNext(pos);
        current.RemoveAll();
    };
    try {
        if (ar.IsStoring()) {
            ar << WORD(current.GetCount());
            for (POSITION pos = current.GetHeadPosition(); pos;)
                current.GetNext(pos)->Serialize(ar);
        } else {
            FreeWindowStates();
            WORD count = 0;
            ar >> count;
            // Only marks the work. The lists are opened later by OnShowViews, when the calendar
            // has been read completely.
            if (count) m_bWindowsToRestore = TRUE;
            for (WORD i = 0; i < count; ++i) {
                auto* stat = new CWindowStat;
                try {
                    stat->Serialize(ar);
                } catch (...) {
                    // The state is not in m_WindowStates yet, so nobody else would delete it.
                    delete stat;
                    throw;
                }
                m_WindowStates.AddTail(stat);
            }
        }
    } catch (...) {
        freeCurrent();
        throw;
    }
    freeCurrent();
}

void CCalFileDoc::OnShowViews(BOOL bVisible) {
    if (m_bWindowsToRestore) {
        CWinApp* app = AfxGetApp();
        if (m_bConverted) {
            m_PrinterNames.RemoveAll();
        } else if (app) {
            // For a calendar in D:\NEW, a missing C:\OLD\TEAM.X is looked for as D:\NEW\TEAM.X. If
            // that is missing too, the stored name is still passed to OpenDocumentFile.
            const CString folder = VLPath(m_strPathName).GetDirectoryWithDrive();
            for (POSITION pos = m_WindowStates.GetHeadPosition(); pos;) {
                auto* stat = static_cast<CWindowStat*>(m_WindowStates.GetNext(pos));
                VLPath name = stat->GetName();
                // Lists moved along with the calendar are found beside it.
                if (!FileExists(name) && !folder.IsEmpty()) {
                    VLPath beside = name;
                    beside.SetDirectoryWithDrive(folder);
                    if (FileExists(beside)) name = beside;
                }
                CDocument* doc = app->OpenDocumentFile(name);
                POSITION vp = doc ? doc->GetFirstViewPosition() : nullptr;
                CView* view = vp ? doc->GetNextView(vp) : nullptr;
                if (CFrameWnd* frame = view && view->m_hWnd ? view->GetParentFrame() : nullptr) {
                    WINDOWPLACEMENT wp;
                    stat->GetPlacement(&wp);
                    Place(frame, wp);
                }
            }
        }
        POSITION vp = GetFirstViewPosition();
        CView* view = vp ? GetNextView(vp) : nullptr;
        auto* child = view && view->m_hWnd ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
        // Comes after the loop, so the calendar's frame is maximized once the lists have been
        // opened and placed.
        if (child) child->MDIMaximize();
        // Restoring happens once per load; later calls find the flag cleared and skip it.
        m_bWindowsToRestore = FALSE;
    }
    if (bVisible && m_bLinksNeedUpdate) {
        // The update-links dialog lists the links of the file's items; until items link, there are none.
        m_bLinksNeedUpdate = FALSE;
    }
}

CRectItem* CCalFileDoc::CreateItem() {
    return new CRectItem(this);
}

void CCalFileDoc::DeleteItem(CRectItem* pItem) {
    SetModifiedFlag();
    // Views are told before the item is deleted, while pItem is still valid for them to look at.
    UpdateAllViews(nullptr, 1, pItem);
    pItem->Delete(TRUE);
}

void CCalFileDoc::PlaceItem(CRectItem* pItem) {
    POSITION pos = GetStartPosition();
    while (pos) {
        auto* other = dynamic_cast<CRectItem*>(GetNextItem(pos));
        if (other && other != pItem && EqualRect(&other->m_rect, &pItem->m_rect)) {
            // Each shift restarts the scan, because the new position may cover an item already
            // passed. With others at offsets (0, 0) and (10, -10), a new item at (0, 0) ends at
            // (20, -20). Only identical rectangles count; partial overlap is allowed.
            pItem->m_rect.OffsetRect(10, -10);
            pos = GetStartPosition();
        }
    }
}

void CCalFileDoc::OnEditClearAll() {
    // The loop always takes the first item and relies on an item's destructor to remove it from
    // the document; a position kept across the delete would be stale.
    while (POSITION pos = GetStartPosition())
        delete GetNextItem(pos);
    SetModifiedFlag();
    UpdateAllViews(nullptr);
}

void CCalFileDoc::OnUpdateEditClearAll(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetStartPosition() != nullptr);
}

void CCalFileDoc::OnSummaryInfo() {
    const CString before[5] = {m_strTitle, m_strAuthor, m_strSubject, m_strKeywords, m_strComments};
    // A copy, although Desc() gives access to the text itself: the old value is needed for the
    // comparison below.
    const CString desc = Desc();
    CSummaryInfoDlg dlg(&m_strTitle, &m_strAuthor, &m_strSubject, &m_strKeywords, &m_strComments, nullptr);
    const INT_PTR answer = dlg.DoModal();
    // The description follows the title after Cancel too, so the document can become modified
    // without OK if the two differed before.
    Desc() = m_strTitle;
    bool changed = Desc() != desc;
    if (answer == IDOK) {
        const CString after[5] = {m_strTitle, m_strAuthor, m_strSubject, m_strKeywords, m_strComments};
        for (int i = 0; i < 5; ++i)
            changed = changed || after[i] != before[i];
    }
    if (changed) SetModifiedFlag();
}
