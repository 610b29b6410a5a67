/*
 * Ties a document to its views, its template and its file on disk. The document and its views
 * point at each other, and AddView and RemoveView keep both ends in step. Save commands run
 * through DoFileSave and DoSave to OnSaveDocument, which serializes into a temporary file and
 * renames it over the target; OnOpenDocument loads through the same Serialize. Closing goes
 * through SaveModified first and then OnCloseDocument, which lets go of the views and may delete
 * the document itself.
 */
#include "ui/CDocument.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/CArchive.h"
#include "base/DosPath.h"
#include "base/Win32File.h"
#include "ui/CCmdUI.h"
#include "ui/CDocTemplate.h"
#include "ui/CFrameWnd.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"

namespace {

// Falls back to the path as given when it cannot be resolved or its full form does not fit: for a
// buffer that is too small GetFullPathName returns the size it needs, hence the second test.
CString FullPath(LPCSTR path) {
    char buf[_MAX_PATH * 2] = {};
    DWORD n = ::GetFullPathName(path, sizeof buf, buf, nullptr);
    if (n == 0 || n >= sizeof buf) return CString(path);
    return CString(buf);
}

constexpr UINT kYesNoCancel = 0x3;
// Three characters, as many as GetTempFileName takes from a prefix and as many as the sweep
// compares.
constexpr char kSavePrefix[] = "~vl";

// Yields -1 without a separator, so a caller that adds 1 keeps the whole string. For C:\a\b.txt it
// yields 4, and the name starts at 5.
int SlashAt(const CString& s) {
    return std::max(s.ReverseFind('\\'), s.ReverseFind('/'));
}

// What a save that died left beside its document: its temporary files, which no living save holds open.
void SweepDeadSaves(const CString& dosDir) {
    const std::string native = VLDosToNative(dosDir);
    if (native.empty()) return;
    DIR* d = ::opendir(native.c_str());
    if (!d) return;
    // Names are gathered first and files deleted after the directory is closed, so the listing
    // does not change while it is read.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        // At least one character must stand between the 3 of the prefix and the 4 of the ending:
        // ~vl1.TMP has 8 and passes, ~vl.TMP has 7 and does not.
        if (name.size() > 7 && name.substr(0, 3) == kSavePrefix && name.substr(name.size() - 4) == ".TMP")
            names.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : names) {
        const CString path = VLNativeToDos(native + "/" + name);
        CFile f;
        // A save in progress holds its file exclusively.
        if (!f.Open(path, CFile::modeReadWrite | CFile::shareExclusive)) continue;
        f.Close();
        ::DeleteFile(path);
    }
}

// Makes a rename in the file's folder durable. This is best effort: a folder that cannot be opened
// is skipped silently. The folder of /a/x is /a, of /x it is /, and of a bare x it is the current
// one.
void SyncFolder(const std::string& nativeFile) {
    const size_t slash = nativeFile.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : nativeFile.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Without an application object the answer is Cancel, so SaveModified refuses to close rather than
// dropping changes.
int Ask(LPCSTR text, UINT type, UINT nIDPrompt) {
    CWinApp* app = AfxGetApp();
    return app ? app->DoMessageBox(text, type, nIDPrompt) : IDCANCEL;
}

} // namespace

IMPLEMENT_DYNAMIC(CDocument, CObject)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Views may outlive the document, so their back pointers are cleared; the views themselves are not
// destroyed here.
CDocument::~CDocument() {
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

// Stores the full path and makes its last part the title: C:\docs\a.txt gives a.txt.
void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = FullPath(lpszPathName);
    SetTitle(m_strPathName.Mid(SlashAt(m_strPathName) + 1));
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    if (!pView || m_viewList.Find(pView)) return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    UpdateFrameCounts();
}

// May delete the document through OnCloseDocument when the last view goes, so a caller must not
// touch the document afterwards unless m_bAutoDelete is off.
void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    if (!pos) return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    UpdateFrameCounts();
    // The last view takes an automatic document with it.
    if (m_viewList.IsEmpty() && m_bAutoDelete) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
}

int CDocument::GetViewCount() const {
    return int(m_viewList.GetCount());
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        // The position has already moved past this view when its OnUpdate runs.
        CView* v = GetNextView(pos);
        if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts() {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* v = GetNextView(pos);
        if (!v->m_hWnd) continue;
        if (CFrameWnd* f = v->GetParentFrame(); f && f->m_hWnd) f->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::DeleteContents() {}

// The same object is reused for the new document. The emptied path makes the next save ask for a
// name; the title is left to the caller.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and gives it back through ReleaseFile; on failure the cause is
// in pError.
CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    auto* f = new CFile;
    if (!f->Open(lpszFileName, nOpenFlags, pError)) {
        delete f;
        return nullptr;
    }
    return f;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
    if (!pFile) return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// Does not record the path: that is left to the caller, through SetPathName. Once the file is open
// the old contents are gone, even if the load then fails.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    CFileException fe;
    CFile* f = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!f) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    // Counts as modified while loading; the flag is cleared only after everything was read and the
    // file closed.
    SetModifiedFlag(TRUE);
    try {
        // Declared inside the outer try, so the archive is destroyed before the handler below
        // deletes the file it refers to. With bNoFlushOnDelete the explicit Close has to finish
        // the work.
        CArchive ar(f, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        try {
            // An empty file is a valid empty document; Serialize would run into the end of the
            // file.
            if (f->GetLength() != 0) Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    } catch (CException& e) {
        ReleaseFile(f, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    ReleaseFile(f, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
    CString target = FullPath(lpszPathName);
    CString dir = SlashAt(target) >= 0 ? target.Left(SlashAt(target)) : CString(".");
    // For C:\a.txt the folder comes out as C:, which means the current folder of that drive; the
    // backslash makes it the root.
    if (dir.GetLength() == 2 && dir[1] == ':') dir += "\\";
    SweepDeadSaves(dir);
    // The new contents go to a file of their own beside the old one; only a complete file replaces it.
    char temp[_MAX_PATH * 2] = {};
    // The temporary file must be in the target's folder, because rename cannot cross file systems.
    // Passing 0 makes the call pick a unique name and create the file.
    if (::GetTempFileName(dir, kSavePrefix, 0, temp) == 0) {
        CFileException fe(CFileException::accessDenied, -1, target);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    CFileException fe;
    CFile* f = GetFile(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!f) {
        ::DeleteFile(temp);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        CArchive ar(f, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        try {
            Serialize(ar);
            // Empties the archive's buffer into the file, which must happen before the file itself
            // is flushed.
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        // On the disk before it replaces the old file; a crash after the rename then finds it whole.
        f->Flush();
    } catch (CException& e) {
        ReleaseFile(f, TRUE);
        ::DeleteFile(temp);
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    std::string nativeTemp = VLDosToNative(temp);
    std::string nativeTarget = VLDosToNative(target);
    struct stat st {};
    // An existing file keeps its permissions.
    if (::stat(nativeTarget.c_str(), &st) == 0)
        ::chmod(nativeTemp.c_str(), st.st_mode & 07777);
    else
        ::chmod(
            nativeTemp.c_str(), 0666 & ~[] {
                // The mask can only be read by setting it, so it is set and put back at once. With
                // a mask of 022 a new file gets 0666 & ~022 = 0644.
                mode_t m = ::umask(0);
                ::umask(m);
                return m;
            }());
    // Renamed while still open, so that its lock tells a sweep in another process that it is no leftover.
    const bool renamed = std::rename(nativeTemp.c_str(), nativeTarget.c_str()) == 0;
    // Kept before ReleaseFile and the later calls can overwrite errno.
    const int err = errno;
    // Aborting loses nothing, since the contents were flushed above; it only closes the handle,
    // and without throwing outside the try block.
    ReleaseFile(f, TRUE);
    if (!renamed) {
        ::DeleteFile(temp);
        CFileException re(CFileException::accessDenied, err, target);
        ReportSaveLoadException(lpszPathName, &re, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SyncFolder(nativeTarget);
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Shows the default message for the operation whatever the cause; a null exception gets it too.
void CDocument::ReportSaveLoadException(LPCSTR, CException* e, BOOL, UINT nIDPDefault) {
    // A user exception has been reported already; an exception without a cause says nothing.
    if (e) {
        if (e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
        if (auto* fe = dynamic_cast<CFileException*>(e); fe && fe->m_cause == CFileException::none) return;
        if (auto* ae = dynamic_cast<CArchiveException*>(e); ae && ae->m_cause == CArchiveException::none)
            return;
    }
    CString text;
    text.LoadString(nIDPDefault);
    Ask(text, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument() {
    BOOL autoDelete = m_bAutoDelete;
    // Off during the loop, or RemoveView would call back in here on the last view and delete the
    // document under this call.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        // Destroying the frame may destroy this view as well, so afterwards the pointer is
        // compared with the list head before it is used again.
        auto* v = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = v->m_hWnd ? v->GetParentFrame() : nullptr;
        if (frame && frame->m_hWnd) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        // A view without a window, or one its frame did not take along, is let go here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == v) RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

// TRUE means that the caller may go on: nothing was modified, the save succeeded or the user
// declined it. A cancelled or failed save gives FALSE.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName.Mid(SlashAt(m_strPathName) + 1);
    CString format;
    format.LoadString(AFX_IDP_ASK_TO_SAVE);
    if (format.IsEmpty()) format = "Save changes to %1?";
    CString prompt;
    // Only the first %1 is replaced. In "Save changes to %1?" it is at 16, so a.txt goes between
    // the first 16 characters and the rest from 18.
    int at = format.Find("%1");
    prompt = at < 0 ? format : format.Left(at) + name + format.Mid(at + 2);
    switch (Ask(prompt, kYesNoCancel | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
    // Another frame still showing the document keeps it open without asking.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* v = GetNextView(pos);
        CFrameWnd* f = v->m_hWnd ? v->GetParentFrame() : nullptr;
        if (f && f != pFrameArg) return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// A null or empty path brings up the file dialog. With bReplace the document takes the new name;
// without it a copy is written and the document keeps its path.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            // A title "Q1: a/b" with the extension .txt is proposed as "Q1 ab.txt".
            newName = m_strTitle;
            // A title may hold characters no file name can.
            for (char bad : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
                newName.Remove(bad);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty())
                newName += ext;
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           0x00000004 | 0x00000800, FALSE, m_pDocTemplate))
            return FALSE;
    }
    // A failed save leaves whatever file was there untouched; nothing to clean up.
    if (!OnSaveDocument(newName)) return FALSE;
    if (bReplace) SetPathName(newName);
    return TRUE;
}

// A read-only file is not overwritten but leads to the file dialog. A file that has vanished is
// written again under its old path.
BOOL CDocument::DoFileSave() {
    CFileStatus st;
    if (m_strPathName.IsEmpty() ||
        (CFile::GetStatus(m_strPathName, st) && (st.m_attribute & CFile::readOnly)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    // The document may be deleted by this call, so nothing may follow it.
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The document's own handlers and those of its base come first; the template gets what they
    // leave.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
