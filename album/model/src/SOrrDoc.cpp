/*
 * Creates, opens and saves the album document, whose tree under m_bookRoot lives in the "Root
 * Category" sub-storage of the compound file in m_lpRootStg. OnSaveDocument points m_lpRootStg at
 * the target and SaveToStorage writes through it; OnOpenDocument clears the old book before
 * LoadFromStorage reads the new one. m_bSameAsLoad, m_bRemember and m_bBookInCopy settle whether
 * the tree is saved in place or written whole, and whether a new file becomes the document's own.
 * m_lockCount holds back view updates while the tree is cleared, loaded or copied.
 */
#include "model/SOrrDoc.h"

#include "BookStreams.h"

#include "model/AlbumUtil.h"
#include "model/ResMessage.h"
#include "model/SFileDialog.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrSrvrItem.h"
#include "model/SSettings.h"

#include "base/FileTime.h"
#include "base/System.h"
#include "base/Win32File.h"
#include "ole/Automation.h"
#include "storage/COleStreamFile.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"
#include "storage/Storage.h"
#include "ui/CCmdUI.h"
#include "ui/CDocTemplate.h"
#include "ui/Menus.h"
#include "ui/MessageBox.h"
#include "ui/OleApp.h"
#include "ui/OleDialogs.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

#include <string>
#include <vector>

using namespace book;

IMPLEMENT_DYNCREATE(SOrrDoc, COleServerDoc)

namespace {
constexpr UINT ID_OLE_VERB_FIRST = 0xE210, ID_OLE_EDIT_LINKS = 0xE201, ID_FILE_SEND_MAIL_ALBUM = 32772;
}

BEGIN_MESSAGE_MAP(SOrrDoc, COleServerDoc)
ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, OnUpdateObjectVerbMenu)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePasteMenu)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_LINK, OnUpdatePasteLinkMenu)
ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_LINKS, OnUpdateEditLinksMenu)
ON_COMMAND(ID_OLE_EDIT_LINKS, OnEditLinks)
ON_UPDATE_COMMAND_UI(ID_FILE_SEND_MAIL_ALBUM, OnUpdateFileSendMail)
ON_COMMAND(ID_FILE_SAVE_COPY_AS, OnFileSaveCopyAs)
END_MESSAGE_MAP()

const CLSID CLSID_OrrDoc = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};

namespace {

// Makes two spellings of a path comparable by resolving relative parts against the current
// directory. If the system cannot resolve it, the path is used as given.
CString FullPathOf(LPCSTR path) {
    char full[_MAX_PATH * 2] = "";
    return GetFullPathName(path, sizeof full, full, nullptr) ? CString(full) : CString(path);
}

// Local time through a DOS stamp (two-second steps), stored as the system's time.
FILETIME ToFileTime(const CTime& t) {
    // The year counts from 1980 in the top seven bits, then four bits of month and five of day, so
    // earlier years do not fit. 4 March 2001 is (21 << 9) | (3 << 5) | 4 = 10852, and 10:20:31
    // becomes 21135, whose seconds field of 15 reads back as 30.
    const WORD date = WORD(((t.GetYear() - 1980) << 9) | (t.GetMonth() << 5) | t.GetDay());
    const WORD time = WORD((t.GetHour() << 11) | (t.GetMinute() << 5) | (t.GetSecond() / 2));
    FILETIME local{}, ft{};
    DosDateTimeToFileTime(date, time, &local);
    LocalFileTimeToFileTime(&local, &ft);
    return ft;
}

// Undoes ToFileTime with the same bit layout: 10852 >> 9 is 21, giving 2001, then (10852 >> 5) &
// 15 gives month 3 and 10852 & 31 gives day 4.
STime FromFileTime(const FILETIME& ft) {
    FILETIME local{};
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    return STime(CTime(1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                       (time & 31) * 2));
}

STime NeedTime(SPropertySection* s, DWORD id) {
    return FromFileTime(*static_cast<const FILETIME*>(Value(s, id, VT_FILETIME, TRUE)));
}

} // namespace

SOrrDoc::SOrrDoc() {
    m_holdingRoot.SetMarksDocument(FALSE);
    m_bCompoundFile = TRUE;
    // Keeps the application running for as long as this document exists; the destructor gives the
    // lock back.
    AfxOleLockApp();
}

SOrrDoc::~SOrrDoc() {
    ReleaseRoot();
    AfxOleUnlockApp();
}

// Can be called again without harm, since the pointer is cleared. The paths that replace a book
// call it after the tree has let go of its own storage, which lies inside this root.
void SOrrDoc::ReleaseRoot() {
    if (m_lpRootStg) m_lpRootStg->Release();
    m_lpRootStg = nullptr;
}

COleServerItem* SOrrDoc::OnGetEmbeddedItem() {
    return new SOrrSrvrItem(this);
}

void SOrrDoc::DeleteContents() {
    for (SResString* text : {&m_title, &m_subject, &m_author, &m_lastAuthor, &m_keywords, &m_comments})
        *text = SResString("");
    m_created = STime();
    m_lastSaved = STime();
    // Views hear nothing while the tree is taken apart. The count is set to 0 at the end rather
    // than lowered, so locks left by an interrupted load vanish too, and the single reset notice
    // gets through.
    ++m_lockCount;
    m_bLoading = FALSE;
    m_strLastChosenRoot = "";
    // Both pointers lead into the tree, so they are cleared before RemoveAll empties it.
    m_pCurrentCategory = m_pCurrentBin = nullptr;
    m_bookRoot.RemoveAll();
    m_holdingRoot.RemoveAll();
    // The old book's storage goes with its file.
    m_bookRoot.TakeStorage(nullptr);
    // The objects have let go of their items; what is left goes now.
    COleServerDoc::DeleteContents();
    m_lockCount = 0;
    NotifyViews(nullptr, kHintReset, nullptr);
}

BOOL SOrrDoc::OnNewDocument() {
    if (!COleServerDoc::OnNewDocument()) return FALSE;
    m_bookRoot.RemoveAll();
    ReleaseRoot();
    m_bBookInCopy = FALSE;
    // Until its first save the book lives in memory.
    ILockBytes* bytes = nullptr;
    Check(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
    HRESULT hr = StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                              &m_lpRootStg);
    // The storage holds its own reference to the bytes by now. The result is checked after this
    // release so that a failure does not leak them.
    bytes->Release();
    Check(hr);
    if (m_lpRootStg) m_bookRoot.TakeStorage(CreateSub(m_lpRootStg, "Root Category"));
    const STime now(CTime::GetCurrentTime());
    m_created = now;
    m_lastSaved = now;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL SOrrDoc::OnOpenDocument(LPCSTR lpszPathName) {
    Revoke();
    // The book's own file is open for it; opened again, it is read afresh.
    if (!m_strPathName.IsEmpty() && FullPathOf(lpszPathName).CompareNoCase(FullPathOf(m_strPathName)) == 0) {
        // The root is held for exclusive use, so the document's own hold on the file would make
        // the open below fail. For any other file the old book is kept until the new one has been
        // opened.
        DeleteContents();
        ReleaseRoot();
    }
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorage(lpszPathName, nullptr,
                                STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    // A file that may not be written is shown all the same; saving it then fails.
    if (hr == STG_E_ACCESSDENIED)
        hr = StgOpenStorage(lpszPathName, nullptr, STGM_TRANSACTED | STGM_READ | STGM_SHARE_DENY_WRITE,
                            nullptr, 0, &root);
    if (FAILED(hr)) {
        CFileException fe(COleStreamFile::ScodeToCause(hr), -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    ReleaseRoot();
    m_lpRootStg = root;
    m_bBookInCopy = FALSE;
    try {
        LoadFromStorage();
    } catch (CException& e) {
        // A half-read book is thrown away whole. This also clears m_bLoading, which
        // LoadFromStorage leaves set when it throws.
        DeleteContents();
        ReleaseRoot();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    m_bSameAsLoad = TRUE;
    return TRUE;
}

// Saves in place, to a new file, or as a copy when m_bRemember is off. With album A open, a save
// to B leaves B as the root and releases A; a copy to C closes C, puts A back and sets
// m_bBookInCopy, so the next save to A writes the whole tree. Failures are reported here and give
// FALSE.
BOOL SOrrDoc::OnSaveDocument(LPCSTR lpszPathName) {
    if (!m_bCompoundFile && !m_lpRootStg) return CDocument::OnSaveDocument(lpszPathName);
    if (!lpszPathName || !*lpszPathName) {
        if (IsEmbedded()) return COleServerDoc::OnSaveDocument(lpszPathName);
        SaveToStorage();
        return TRUE;
    }
    const BOOL sameFile =
        FullPathOf(lpszPathName).CompareNoCase(FullPathOf(m_strPathName)) == 0 && !m_strPathName.IsEmpty();
    // Taken now because SaveToStorage clears the modified flag and both exits set m_bRemember back
    // to TRUE.
    const BOOL normal = m_bRemember;
    const BOOL wasModified = IsModified();
    IStorage* old = m_lpRootStg;
    IStorage* fresh = nullptr;
    // After a Save Copy As the book's storages belong to the copy: the book is written whole again.
    m_bSameAsLoad = sameFile && !m_bBookInCopy;
    try {
        if (!sameFile) {
            const HRESULT hr = StgCreateDocfile(
                lpszPathName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0,
                &fresh);
            if (FAILED(hr)) AfxThrowOleException(hr);
            // SaveToStorage writes to whatever m_lpRootStg holds, so the new file takes its place
            // for the call while old keeps the previous root.
            m_lpRootStg = fresh;
        }
        SaveToStorage();
    } catch (CException& e) {
        if (fresh) {
            fresh->Release();
            m_lpRootStg = old;
            // Part of the book may have moved into the abandoned file.
            m_bBookInCopy = TRUE;
        } else if (m_lpRootStg) {
            // The revert let go of the book's open storages; the file as it was has them all.
            IStorage* book = nullptr;
            if (FAILED(m_lpRootStg->OpenStorage("Root Category", nullptr,
                                                STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &book)))
                book = nullptr;
            // Runs even when the open failed; the tree then gets null as its storage.
            m_bookRoot.ReopenStorages(book);
        }
        m_bSameAsLoad = TRUE;
        m_bRemember = TRUE;
        auto* ole = dynamic_cast<COleException*>(&e);
        if (ole && ole->m_sc == STG_E_ACCESSDENIED)
            ResMessageBoxFormat(SResString(1146), SResString(lpszPathName));
        else
            ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    if (normal) {
        if (fresh && old) old->Release();
        m_bBookInCopy = FALSE;
    } else {
        // The copy was committed inside SaveToStorage, so releasing it just closes the file, and
        // the document returns to its former root.
        if (fresh) {
            fresh->Release();
            m_lpRootStg = old;
            m_bBookInCopy = TRUE;
        }
        // Writing a copy does not save the book itself, so its changes still count as unsaved. The
        // base call sets the document's flag alone.
        if (wasModified) COleServerDoc::SetModifiedFlag(TRUE);
    }
    if (normal) {
        // The running object is registered under its path, so the old entry is withdrawn before
        // the saved path is entered.
        Revoke();
        Register(nullptr, lpszPathName);
        if (m_strPathName == lpszPathName) NotifySaved();
    }
    m_bSameAsLoad = TRUE;
    m_bRemember = TRUE;
    return TRUE;
}

BOOL SOrrDoc::SaveModified() {
    // An embedded album has no file of its own to ask about: it hands its state to the container
    // and allows the close. When it is active in place, even that update is left out.
    if (IsEmbedded()) {
        if (!IsInPlaceActive()) {
            for (POSITION pos = GetStartPosition(); pos;)
                if (auto* item = dynamic_cast<COleClientItem*>(GetNextItem(pos)); item && item->IsModified())
                    SetModifiedFlag(TRUE);
            OnUpdateDocument();
        }
        return TRUE;
    }
    // Inside a message sent from another thread or program, an object with unsaved changes leads
    // to a plain question whether to discard them. The default button is Cancel, and just OK lets
    // the close go on.
    if (InSendMessage()) {
        BOOL stale = FALSE;
        for (POSITION pos = GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<SOrrCntrItem*>(GetNextItem(pos))) {
                const HRESULT hr = item->IsUpToDate();
                if (hr != S_OK && hr != HRESULT(0x80040005)) stale = TRUE;
            }
        if (stale) {
            CString name = m_strPathName;
            if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
            CString format, prompt;
            format.LoadString(AFX_IDP_ASK_TO_DISCARD);
            const int at = format.Find("%1");
            // Puts the name where "%1" stands and skips those two characters: in "Close %1?" the
            // mark is at 6, so Left(6), the name and Mid(8) are joined. A text without the mark is
            // shown unchanged.
            prompt = at < 0 ? format : format.Left(at) + name + format.Mid(at + 2);
            return AfxMessageBox(prompt, MB_OKCANCEL | MB_DEFBUTTON2, AFX_IDP_ASK_TO_DISCARD) == IDOK;
        }
    }
    return COleServerDoc::SaveModified();
}

BOOL SOrrDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    // A known path goes straight to the base class. Without one the user picks the file here, and
    // the base class then receives a full path and shows no dialog of its own.
    if (lpszPathName && *lpszPathName) return COleServerDoc::DoSave(lpszPathName, bReplace);
    CString ext;
    if (m_pDocTemplate) m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
    CString folder = g_settings.m_strFileSaveDir;
    SKindFileDialog dialog(SResString(1114).GetText().c_str(), folder, nullptr,
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, 1, ext.c_str());
    if (dialog.DoModal() != IDOK) return FALSE;
    const CString chosen = dialog.GetPathName();
    CString dir = DirectoryOfPath(chosen.c_str());
    // The folder is remembered without its closing slash, so "D:\Photos\" is kept as "D:\Photos".
    if (dir.GetLength() && (dir[dir.GetLength() - 1] == '\\' || dir[dir.GetLength() - 1] == '/'))
        dir = dir.Left(dir.GetLength() - 1);
    g_settings.SetLastDirectory(dir.c_str());
    return COleServerDoc::DoSave(chosen.c_str(), bReplace);
}

void SOrrDoc::OnFileSaveCopyAs() {
    m_bRemember = FALSE;
    const BOOL saved = DoSave(nullptr, FALSE);
    // A cancelled dialog never reaches OnSaveDocument, which would otherwise restore the flag;
    // without this line the next ordinary save would be treated as a copy.
    m_bRemember = TRUE;
    (void)saved;
}

void SOrrDoc::OnUpdateObjectVerbMenu(CCmdUI* pCmdUI) {
    // No item is chosen in the document itself: the entry stays off, under the album's label.
    pCmdUI->Enable(FALSE);
    // An update meant for a toolbar button comes without a menu, and then there is no text to
    // change.
    if (pCmdUI->m_pMenu)
        ModifyMenu(static_cast<HMENU>(pCmdUI->m_pMenu), pCmdUI->m_nIndex,
                   MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_OLE_VERB_FIRST,
                   SResString(1087).GetText().c_str());
}

void SOrrDoc::OnUpdatePasteMenu(CCmdUI* pCmdUI) {
    pCmdUI->Enable(COleClientItem::CanPaste());
}

void SOrrDoc::OnUpdatePasteLinkMenu(CCmdUI* pCmdUI) {
    pCmdUI->Enable(COleClientItem::CanPasteLink());
}

// One linked object among the document's items is enough to enable the command.
void SOrrDoc::OnUpdateEditLinksMenu(CCmdUI* pCmdUI) {
    BOOL links = FALSE;
    for (POSITION pos = GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<COleClientItem*>(GetNextItem(pos)); item && item->GetType() == OT_LINK)
            links = TRUE;
    pCmdUI->Enable(links);
}

void SOrrDoc::OnEditLinks() {
    COleLinksDialog dialog(this, nullptr);
    dialog.DoModal();
}

void (*SOrrDoc::s_pfnBuildDispatch)(SOrrDoc& doc) = nullptr;

SCODE SOrrDoc::Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) {
    if (!m_bDispatchBuilt && s_pfnBuildDispatch) {
        // Set before the call so that an Invoke made while the map is being built does not start
        // building it again. With no builder installed the flag stays off, and a later call can
        // still build.
        m_bDispatchBuilt = TRUE;
        s_pfnBuildDispatch(*this);
    }
    return VLDispatchMap::Invoke(id, wFlags, args, nArgs, result);
}

namespace {

// Compares pointers only: a removed thing is already gone.
BOOL HoldsLoaded(const SCategory& category, const SThing* thing) {
    for (const SChildEntry& e : category.GetEntries()) {
        // An entry with no thing in memory cannot be what a pointer refers to, so it is passed
        // over. The type test is made on the entry's thing, which is alive, and not on the one
        // looked for.
        if (!e.thing) continue;
        if (e.thing == thing) return TRUE;
        if (auto* child = dynamic_cast<const SCategory*>(e.thing); child && HoldsLoaded(*child, thing))
            return TRUE;
    }
    return FALSE;
}

} // namespace

// Null gives FALSE. The root is where the search starts and is not compared itself, so asking for
// the root does not find it.
BOOL SOrrDoc::HoldsThing(const SThing* thing) {
    return thing && HoldsLoaded(m_bookRoot, thing);
}

void SOrrDoc::NotifyViews(CView* sender, LPARAM hint, CObject* object) {
    // A current category or bin that left the book must not be used again.
    if (hint == kHintRemoved)
        if (dynamic_cast<SRemovalNote*>(object)) {
            if (!HoldsThing(m_pCurrentBin)) m_pCurrentBin = nullptr;
            if (!HoldsThing(m_pCurrentCategory)) m_pCurrentCategory = nullptr;
        }
    // Only the views are held back by the lock; the current pointers above are cleared even while
    // it is on.
    if (m_lockCount == 0) UpdateAllViews(sender, hint, object);
}

void SOrrDoc::SetModifiedFlag(BOOL modified) {
    COleServerDoc::SetModifiedFlag(modified);
    // Clearing the flag reaches down into the tree, but setting it does not. SaveToStorage later
    // asks the tree itself whether it needs writing.
    if (!modified) m_bookRoot.SetModified(FALSE);
}

// Replaces whatever was held before. The thing must not be null, nor part of the holding root,
// which is emptied before the copy is made.
void SOrrDoc::PutOnHoldingRoot(SThing* thing) {
    ++m_lockCount;
    try {
        m_holdingRoot.RemoveAll();
        thing->CopyInto(&m_holdingRoot);
    } catch (...) {
        --m_lockCount;
        throw;
    }
    --m_lockCount;
}

SThing* SOrrDoc::TakeHoldingCopy() {
    if (m_holdingRoot.GetChildCount() == 0) return nullptr;
    ++m_lockCount;
    SThing* copy = nullptr;
    try {
        // Copies the held thing beside itself and detaches the last child, which relies on
        // CopyInto adding at the end. With one child held, the copy lands at index 1 and is taken
        // off, so the original stays for another call. The caller owns the result.
        m_holdingRoot.GetChild(0)->CopyInto(&m_holdingRoot);
        copy = m_holdingRoot.DetachChild(m_holdingRoot.GetChildCount() - 1);
    } catch (...) {
        --m_lockCount;
        throw;
    }
    --m_lockCount;
    return copy;
}

void SOrrDoc::FillThingList(SThingList& list, SCategory* category) {
    // The list is emptied first, so a null category gives an empty list and not the old one.
    list.RemoveAll();
    if (!category) return;
    for (int i = 0; i < category->GetChildCount(); ++i)
        list.AddTail(category->GetChild(i));
}

// Writes the summary, the header and then the tree, and commits the root last. A failure before
// that reverts the root and is passed on, and the document still counts as modified because its
// flag is cleared at the very end.
void SOrrDoc::SaveToStorage() {
    IStorage* root = m_lpRootStg;
    if (!root) AfxThrowOleException(E_UNEXPECTED);
    try {
        if (m_bHasClassFactory) Check(WriteClassStg(root, CLSID_OrrDoc));

        const CTime now = CTime::GetCurrentTime();
        // The creation time is filled in just once, when none is known; the time of saving is
        // renewed on each call.
        if (!m_created.m_bValid) m_created = STime(now);
        m_lastSaved = STime(now);
        SPropertySet summary;
        StartSet(summary, kSummaryFmt, kSummaryFmt);
        // LoadFromStorage reads with the same numbers, so the two tables must be changed together.
        const std::pair<DWORD, SResString*> texts[] = {{2, &m_title},    {3, &m_subject},
                                                       {4, &m_author},   {8, &m_lastAuthor},
                                                       {5, &m_keywords}, {6, &m_comments}};
        for (const auto& [id, text] : texts)
            summary.Set(kSummaryFmt, id, text->GetText().c_str(), VT_LPSTR);
        const FILETIME saved = ToFileTime(m_lastSaved.m_time), created = ToFileTime(m_created.m_time);
        summary.Set(kSummaryFmt, 13, &saved, VT_FILETIME);
        summary.Set(kSummaryFmt, 12, &created, VT_FILETIME);
        // The template's string: its first field is the window title, the program's name.
        SResString application(128);
        const std::string name = application.GetText().c_str();
        // "Album\nPicture" is stored as "Album". When there is no line break, find gives npos and
        // substr keeps the whole string.
        summary.Set(kSummaryFmt, 18, name.substr(0, name.find('\n')).c_str(), VT_LPSTR);
        WriteSet(root, "\005SummaryInformation", summary, 0);

        SPropertySet header;
        StartSet(header, kOrrHdr, kOrrHdr);
        // The property is signed, but the bits survive the round trip: 0xFFFFFFFF is stored as -1
        // and LoadFromStorage casts it back to the same number.
        const LONG next = LONG(m_dwNextItemNumber);
        header.Set(kOrrHdr, 2, &next, VT_I4);
        WriteSet(root, "\005ORR Hdr", header, 0);

        const BOOL sameFile = m_bSameAsLoad && m_bookRoot.GetStorage();
        // An unchanged tree that already lives in this file is not written again; then just the
        // summary and header are renewed.
        if (m_bookRoot.IsModified() || !sameFile) {
            if (sameFile) {
                m_bookRoot.Save(m_bookRoot.GetStorage());
            } else {
                SRef<IStorage> fresh;
                fresh.p = CreateSub(root, "Root Category");
                m_bookRoot.Save(fresh.p);
                // The tree keeps its former storage until Save has finished and moves to the new
                // one only then.
                m_bookRoot.TakeStorage(fresh.Detach());
            }
            // A sub-storage's commit reaches only its parent, so this one has to come before the
            // root's, which makes the whole save final.
            Check(m_bookRoot.GetStorage()->Commit(STGC_ONLYIFCURRENT));
        }
        Check(root->Commit(STGC_ONLYIFCURRENT));
    } catch (...) {
        // The caller reports the failure, once.
        root->Revert();
        throw;
    }
    SetModifiedFlag(FALSE);
}

void SOrrDoc::LoadFromStorage() {
    IStorage* root = m_lpRootStg;
    if (!root) AfxThrowOleException(E_UNEXPECTED);
    m_bLoading = TRUE;
    ++m_lockCount;
    try {
        SRef<IStream> probe;
        // Opening the header stream first turns away a compound file of another kind before any
        // field of the document is filled.
        Check(root->OpenStream("\005ORR Hdr", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &probe.p));
        SPropertySet summary, header;
        ReadSet(root, "\005SummaryInformation", summary, 0);
        SPropertySection* s = NeedSection(summary, kSummaryFmt);
        m_created = NeedTime(s, 12);
        m_lastSaved = NeedTime(s, 13);
        const std::pair<DWORD, SResString*> texts[] = {{2, &m_title},    {3, &m_subject},
                                                       {4, &m_author},   {8, &m_lastAuthor},
                                                       {5, &m_keywords}, {6, &m_comments}};
        for (const auto& [id, text] : texts)
            *text = SResString(Text(s, id, FALSE));
        // The probe holds the stream exclusively, so it must be let go before ReadSet opens the
        // same stream below. Clearing the pointer prevents a second release.
        probe.p->Release();
        probe.p = nullptr;
        ReadSet(root, "\005ORR Hdr", header, 0);
        m_dwNextItemNumber = DWORD(Long(NeedSection(header, kOrrHdr), 2));

        m_bookRoot.TakeStorage(OpenSub(root, "Root Category"));
        m_bookRoot.Load(m_bookRoot.GetStorage());

        std::vector<std::string> strays;
        SRef<IEnumSTATSTG> list;
        Check(root->EnumElements(0, nullptr, 0, &list.p));
        STATSTG st{};
        while (list.p->Next(1, &st, nullptr) == S_OK) {
            // Streams and the book's own storage are passed over, so an "Embedding 3" lying
            // directly in the root is collected. Names are gathered first because deleting during
            // the listing would disturb it.
            if (st.type == STGTY_STORAGE && std::string(st.pwcsName) != "Root Category")
                strays.emplace_back(st.pwcsName);
            // The enumerator hands over each name as memory that the receiver must free; the
            // strays keep copies.
            CoTaskMemFree(st.pwcsName);
        }
        for (const std::string& name : strays)
            Check(root->DestroyElement(name.c_str()));
    } catch (...) {
        root->Revert();
        // Lowered here as well as at the normal end, because a count left above 0 would keep
        // NotifyViews silent.
        --m_lockCount;
        throw;
    }
    m_bLoading = FALSE;
    --m_lockCount;
    // Filling the tree and the fields is not an edit, so the document starts out unmodified.
    SetModifiedFlag(FALSE);
}
