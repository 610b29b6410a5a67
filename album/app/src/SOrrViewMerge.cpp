// Merging other albums into the open one. Each merge is saved and the album reopened, so nothing of the
// book is kept across a round but paths.

#include "app/AlbumDialogs.h"
#include "app/ChosenFiles.h"
#include "app/SOrrView.h"

#include "model/ResMessage.h"
#include "model/SFileDialog.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "base/Exceptions.h"
#include "base/System.h"
#include "base/Win32File.h"
#include "ole/Automation.h"
#include "storage/Storage.h"
#include "ui/CWinApp.h"

#include <vector>

namespace {

constexpr UINT IDS_MERGE_TITLE = 1115, IDS_MERGE_ITSELF = 1126, IDS_NOT_AN_ALBUM = 1138;
constexpr DWORD kNameBufferSize = 100000;
constexpr UINT kAlbumKind = 3;
constexpr DWORD kReadWriteExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr SCODE kNotCompoundFile = SCODE(0x80030050), kFileNotFound = SCODE(0x80030002);

struct WaitCursor {
    CCmdTarget* target;
    explicit WaitCursor(CCmdTarget* t) : target(t) { target->BeginWaitCursor(); }
    ~WaitCursor() { target->EndWaitCursor(); }
};

// Released on every way out of a round.
struct StorageRef {
    IStorage* p = nullptr;
    ~StorageRef() {
        if (p) p->Release();
    }
};

// DOS names a file whatever the case of its letters.
bool SamePath(const CString& a, const CString& b) {
    return a.CompareNoCase(b.c_str()) == 0;
}

// Moves the other album's categories to the end of the open book; the other file is only read.
void MergeAlbumFile(SOrrDoc* doc, const CString& path) {
    StorageRef file, rootStorage;
    HRESULT hr = StgOpenStorage(path.c_str(), nullptr, kReadWriteExclusive, nullptr, 0, &file.p);
    if (FAILED(hr)) AfxThrowOleException(hr);
    hr = file.p->OpenStorage("Root Category", nullptr, kReadWriteExclusive, nullptr, 0, &rootStorage.p);
    if (FAILED(hr)) AfxThrowOleException(hr);
    // Its things belong to the open document, but loading them must not mark it.
    SRootCategory other(doc);
    other.SetMarksDocument(FALSE);
    rootStorage.p->AddRef();
    other.TakeStorage(rootStorage.p);
    other.Load(rootStorage.p);
    doc->GetBookRoot().MergeFrom(&other);
}

} // namespace

BOOL SOrrView::SaveFirst(SOrrDoc* doc, const std::function<INT_PTR()>& ask) {
    for (;;) {
        const INT_PTR answer = ask();
        if (answer != kSaveFirstAs && answer != kSaveFirst) return FALSE;
        if (!doc) return FALSE;
        const CString path = doc->GetPathName();
        const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(path.c_str());
        // A file whose attributes cannot be read is taken for read-only: a plain save would not reach it.
        const bool readOnly = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY);
        if (answer == kSaveFirstAs || path.IsEmpty() || readOnly) {
            if (doc->DoSave(nullptr)) return TRUE;
        } else {
            // A failed save has given its report; nothing may be added to an album not saved.
            return doc->DoFileSave();
        }
    }
}

void SOrrView::OnMergeAlbums() {
    std::vector<char> names(kNameBufferSize, '\0');
    SKindFileDialog dialog(SResString(IDS_MERGE_TITLE).GetText(), g_settings.m_strFileOpenDir, nullptr,
                           OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, kAlbumKind, this);
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kNameBufferSize;
    const bool explorer = LOBYTE(LOWORD(GetVersion())) >= 4;
    if (explorer)
        dialog.m_ofn.Flags |= OFN_EXPLORER;
    else
        dialog.m_ofn.Flags &= ~OFN_EXPLORER;
    if (dialog.DoModal() != IDOK) return;

    WaitCursor wait(this);
    if (!SaveFirst(GetOwnerDocument(), [this] {
            SChoiceDialog question(this);
            return question.DoModal();
        }))
        return;

    const SChosenFiles chosen = SplitChosenFiles(names.data(), names.size(), explorer);
    std::vector<CString> paths;
    if (chosen.names.empty()) {
        paths.push_back(chosen.first);
    } else {
        CString folder = chosen.first;
        if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') folder += '\\';
        for (const CString& name : chosen.names)
            paths.push_back(folder + name);
    }
    SOrrDoc* doc = GetOwnerDocument();
    if (!doc) return;
    const CString album = doc->GetPathName();
    for (const CString& path : paths)
        if (SamePath(path, album)) {
            ResMessageBox(SResString(IDS_MERGE_ITSELF));
            return;
        }

    for (const CString& path : paths) {
        // Fetched again each round: the reopen leaves nothing of the last book.
        doc = GetOwnerDocument();
        if (!doc) return;
        try {
            MergeAlbumFile(doc, path);
        } catch (COleException& e) {
            if (e.m_sc == kNotCompoundFile || e.m_sc == kFileNotFound)
                ResMessageBoxFormat(SResString(IDS_NOT_AN_ALBUM), SResString(path));
            else
                ReportException(&e);
            return;
        } catch (CException& e) {
            ReportException(&e);
            return;
        }
        // A failed save or reopen has given its own report; going on would merge into a book that no
        // longer matches the album file.
        if (!doc->DoFileSave()) return;
        CWinApp* app = AfxGetApp();
        if (!app) return;
        app->OnFileNew();
        if (!app->OpenDocumentFile(album)) return;
    }
}
