/*
 * Implements the document behind one event list: it creates, opens, saves, exports and closes the
 * list, and re-reads it when another program instance owns the file. The events live in a shared
 * pool and are reached through m_nListIndex, where zero means there is no list, while embedded
 * objects belong to the document and its root storage. Opening first obtains m_lpRootStg, then
 * runs Serialize on the "Contents" stream, which creates the list, fills it and attaches it to the
 * document and its view. Saving enters at DoSave, which settles name and format, and native and
 * exported files both end in Serialize. Converter libraries have to be bound and checked before
 * their entry points are called.
 */
#include "main/CEventListDoc.h"

#include "main/CClientItem.h"
#include "main/ConverterDialogs.h"
#include "main/FileNames.h"
#include "main/RootStorage.h"
#include "main/SummaryInfo.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/CGraphic.h"
#include "data/EventLists.h"
#include "data/OccurrenceCursors.h"
#include "data/OccurrenceEngine.h"
#include "data/VLCalDoc.h"
#include "data/Ver2Files.h"
#include "drawing/CCalendar.h"
#include "drawing/FieldCodes.h"
#include "drawing/FieldContextOf.h"
#include "services/CEventListView.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"

#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/DosPath.h"
#include "gdi/Gdi.h"
#include "ole/Automation.h"
#include "storage/COleStreamFile.h"
#include "storage/Storage.h"
#include "ui/CCmdUI.h"
#include "ui/CFileDialog.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"
#include "velbase/VLPath.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr WORD IDS_SAVE_LIST_FIRST = 812;
constexpr UINT IDS_UNABLE_TO_OPEN = 11050;
constexpr UINT IDS_SAVE_FILTER = 1593;
constexpr UINT IDS_OBJECT_STILL_BLANK = 1594;
constexpr UINT IDS_OBJECT_CREATE_FAILED = 34;
constexpr UINT IDS_SAVE_AS_TITLE = 61441;
constexpr UINT ID_MAIL_EVENT_LIST = 40046;
constexpr const char* kContents = "Contents";
constexpr const char* kSummary = "\005SummaryInformation";
constexpr const char* kProgramName = "Vellora";
constexpr const char* kCommaConverter = "vlnv_csv.dll";
constexpr WORD IDS_KEPT_START_DATES = 10590;

// STGM_CONVERT keeps the bytes of an existing flat file by presenting them as a stream called
// "Contents". Because the storage is transacted, the file on disk is not rewritten until a commit.
constexpr DWORD kOpenFlatForWrite = STGM_CONVERT | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpenFlatForRead = STGM_CONVERT | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenDenyWrite = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
// With no access or sharing bits set, this means read access that denies nothing to others, so it
// can succeed while another instance holds the file for writing.
constexpr DWORD kOpenForRead = STGM_TRANSACTED;

// The notes applet's document class and the look of a note it has not been told otherwise about.
constexpr CLSID kNotesClass = {0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};
constexpr LONG kNoteFontHeight = -16, kNoteFontWeight = 400;
constexpr const char* kNoteFace = "Arial";
// Colours are stored as 0x00BBGGRR, so 0x0000FFFF has full red and green and no blue, which is
// yellow.
constexpr DWORD kNoteTextColour = 0x00000000, kNoteBackColour = 0x0000FFFF;
constexpr int kLogFontHead = 28;

CVelmainApp* App() {
    return GetVelmainApp();
}

CCalendar* CurrentCalendar() {
    CVelmainApp* app = App();
    return app && app->m_pCurrentCalDoc ? app->m_pCurrentCalDoc->Calendar() : nullptr;
}

void ReviseCalendar() {
    if (CCalendar* calendar = CurrentCalendar()) calendar->ReviseOccurences();
}

// Events are read as a calendar is shown; without one there is nothing to show them on.
void EnsureCalendar() {
    CVelmainApp* app = App();
    if (app && !app->m_pCurrentCalDoc && app->m_pCalendarTemplate)
        app->m_pCalendarTemplate->OpenDocumentFile(nullptr, TRUE);
}

// A whole stream into memory.
std::string ReadStream(IStream* stream) {
    // A read that returns less than a full chunk marks the end, and its bytes are appended before
    // the test. A stream of exactly 8192 bytes takes three reads: 4096, 4096 and 0.
    std::string bytes;
    char chunk[4096];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
        if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
        bytes.append(chunk, got);
        if (got < sizeof chunk) return bytes;
    }
}

// Runs a loading archive directly over the string's buffer without copying it, so the string must
// outlive the call. The document is handed to the archive because embedded items find their
// container through it while loading; pass null when no items will be read.
template <class F> void ThroughMemory(const std::string& bytes, CDocument* doc, F&& body) {
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    ar.m_pDocument = doc;
    try {
        body(ar);
        ar.Close();
    } catch (...) {
        // Abort drops the file without the checks and flushing of Close, so the exception under
        // way is the one that reaches the caller.
        ar.Abort();
        throw;
    }
    // The buffer belongs to the string, so the memory file has to let go of it.
    file.Detach();
}

// Consumes the two-byte tag that Serialize writes ahead of a native list. A mismatch throws before
// any event is read.
void ReadContentsTag(CArchive& ar) {
    WORD tag = 0;
    ar >> tag;
    if (tag != CEventListDoc::kContentsTag) AfxThrowArchiveException(CArchiveException::generic);
}

struct SummaryTexts {
    CString title, subject, author, keywords, comments;
};

// Without a summary stream this returns FALSE and leaves the output alone. UpdateNetworkedList
// relies on that by filling the texts with the current values first.
BOOL ReadSummaryTexts(IStorage* root, SummaryTexts& out) {
    IStream* stream = nullptr;
    if (FAILED(root->OpenStream(kSummary, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream)))
        return FALSE;
    if (SummaryInfoRecord* info = CreateSummaryInfo()) {
        ReadSummaryInfo(stream, info);
        auto text = [&](DWORD id) { return CString(GetSummaryString(info, id)); };
        out = {text(PID_TITLE), text(PID_SUBJECT), text(PID_AUTHOR), text(PID_KEYWORDS), text(PID_COMMENTS)};
        FreeSummaryInfo(info);
    }
    stream->Release();
    return TRUE;
}

// A missing module or entry point leaves null in the slot, which is what CanImport and CanExport
// test for.
template <class Entry> void Bind(HINSTANCE module, const char* name, Entry& entry) {
    entry = module ? GetProcAddress(module, name) : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CEventListDoc, COleLinkingDoc)

BEGIN_MESSAGE_MAP(CEventListDoc, COleLinkingDoc)
ON_COMMAND(ID_MAIL_EVENT_LIST, OnFileSendMail)
ON_UPDATE_COMMAND_UI(ID_MAIL_EVENT_LIST, OnUpdateFileSendMail)
END_MESSAGE_MAP()

CEventListDoc::CEventListDoc() {
    // Makes the OLE base class keep embedded objects in sub-storages of m_lpRootStg instead of
    // writing them into the archive.
    m_bCompoundFile = TRUE;
}

CEventListDoc::~CEventListDoc() {
    ReleaseRootStorage();
}

// Clearing the pointer makes a second call harmless, which matters because failed opens, refreshes
// and the destructor all come through here.
void CEventListDoc::ReleaseRootStorage() {
    if (m_lpRootStg) m_lpRootStg->Release();
    m_lpRootStg = nullptr;
}

CEventList* CEventListDoc::EventList() const {
    return m_nListIndex ? GetEventList(m_nListIndex) : nullptr;
}

CEventListDoc* EventListDocOf(WORD listIndex) {
    CEventList* list = GetEventList(listIndex);
    return list ? dynamic_cast<CEventListDoc*>(list->GetDocument()) : nullptr;
}

// Links the list and the document both ways. OnCloseDocument later finds the list by this back
// pointer, so a list that is never attached would not be found there. Of the views, the first one
// is told.
void CEventListDoc::AttachEventList() {
    if (!m_nListIndex) return;
    CEventListPointer list = GetEventListPointer(m_nListIndex);
    if (!list) return;
    list->SetDocument(this);
    POSITION pos = GetFirstViewPosition();
    if (auto* view = pos ? dynamic_cast<CEventListView*>(GetNextView(pos)) : nullptr)
        view->SetEventList(m_nListIndex);
}

BOOL CEventListDoc::OnNewDocument() {
    EnsureCalendar();
    if (!COleLinkingDoc::OnNewDocument()) return FALSE;
    m_nListIndex = CreateEventList(GetTitle(), GetPathName(), 7);
    AttachEventList();
    if (CVelmainApp* app = App()) app->m_nCurrentEventList = m_nListIndex;
    return TRUE;
}

void CEventListDoc::ReadSummary(IStorage* root) {
    SummaryTexts texts;
    if (!ReadSummaryTexts(root, texts)) return;
    m_strTitle = texts.title;
    m_strSubject = texts.subject;
    m_strAuthor = texts.author;
    m_strKeywords = texts.keywords;
    m_strComments = texts.comments;
}

// Failure to open or create the stream is passed over silently, so a save goes on without summary
// texts. When the target is not the file that was loaded, E_FAIL is used to go straight to
// creating the stream.
void CEventListDoc::WriteSummary(IStorage* root, BOOL sameAsLoad) {
    IStream* stream = nullptr;
    constexpr DWORD mode = STGM_WRITE | STGM_SHARE_EXCLUSIVE;
    HRESULT hr = sameAsLoad ? root->OpenStream(kSummary, nullptr, mode, 0, &stream) : E_FAIL;
    // A file without the stream gets one, so that the texts are kept.
    if (FAILED(hr)) hr = root->CreateStream(kSummary, mode | STGM_CREATE, 0, 0, &stream);
    if (FAILED(hr)) return;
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

// With a null path, the contents and root storage already held are kept for reading, and
// exceptions go on to the caller instead of being shown to the user.
BOOL CEventListDoc::OnOpenDocument(LPCSTR lpszPathName) {
    EnsureCalendar();
    if (IsModified()) {
        // Yes keeps the changes first; a save that fails stops the open, as Cancel does.
        switch (MsgBox(IDS_SAVE_LIST_FIRST, GetTitle())) {
        case IDYES:
            if (!DoFileSave()) return FALSE;
            break;
        case IDNO:
            break;
        default:
            return FALSE;
        }
    }
    if (lpszPathName) {
        DeleteContents();
        ReleaseRootStorage();
    }
    // The document counts as modified until loading is complete. Serialize clears the flag for a
    // native list but not for a version 2 file, which therefore still counts as needing a save in
    // the new format.
    SetModifiedFlag(TRUE);
    try {
        // S_FALSE means the file exists but is not a compound storage. After conversion its bytes
        // sit in "Contents", so flat and compound files share the reading code further down.
        if (StgIsStorageFile(lpszPathName) == S_FALSE) {
            IStorage* stg = nullptr;
            HRESULT hr = StgCreateDocfile(lpszPathName, kOpenFlatForWrite, 0, &stg);
            if (hr == STG_E_ACCESSDENIED) hr = StgCreateDocfile(lpszPathName, kOpenFlatForRead, 0, &stg);
            // The exact code is tested because plain success would not show that existing bytes
            // were converted.
            if (hr != STG_S_CONVERTED) {
                if (stg) stg->Release();
                AfxMessageBox(IDS_UNABLE_TO_OPEN, MB_OK);
                return FALSE;
            }
            m_lpRootStg = stg;
            m_bFlatFile = m_bFlatFile2 = TRUE;
        } else if (!m_lpRootStg) {
            IStorage* stg = nullptr;
            HRESULT hr = StgOpenStorage(lpszPathName, nullptr, kOpenDenyWrite, nullptr, 0, &stg);
            if (FAILED(hr)) {
                // Another copy of the program writes the file: this one reads it and follows it.
                hr = StgOpenStorage(lpszPathName, nullptr, kOpenForRead, nullptr, 0, &stg);
                m_bNetworked = TRUE;
            }
            if (FAILED(hr)) AfxThrowOleException(hr);
            m_lpRootStg = stg;
            m_bFlatFile = m_bFlatFile2 = FALSE;
        }
        IStream* stream = nullptr;
        const HRESULT hr = m_lpRootStg->OpenStream(kContents, nullptr, kStreamReadWrite, 0, &stream);
        if (FAILED(hr)) {
            // A reader may not open for writing; its copy is read as it is.
            if (FAILED(m_lpRootStg->OpenStream(kContents, nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream)))
                AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
        }
        // The stream passes into the ownership of ThroughArchive, so there is no Release here.
        ThroughArchive(stream, CArchive::load, this, [&](CArchive& ar) { Serialize(ar); });
        // A converted flat file holds nothing but its "Contents" stream, so there is no summary to
        // look for.
        if (!m_bFlatFile) ReadSummary(m_lpRootStg);
    } catch (CException& e) {
        DeleteContents();
        ReleaseRootStorage();
        if (!lpszPathName) throw;
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    return TRUE;
}

// Expects the tag to have been read and m_nListIndex to name an existing list. The order is that
// of the file, and relinking comes last because the items do not exist until the base class has
// read them. Opening and network refresh share this.
void CEventListDoc::LoadListBody(CArchive& ar) {
    CEventListPointer list = GetEventListPointer(m_nListIndex);
    list->Serialize(ar);
    COleLinkingDoc::Serialize(ar);
    RelinkItemsToEvents();
}

void CEventListDoc::Serialize(CArchive& ar) {
    CVelmainApp* app = App();
    if (ar.IsStoring()) {
        if (!m_nListIndex) return;
        // Blank objects are looked for before the first byte is written, and the exception makes
        // the whole save fail.
        for (POSITION pos = GetStartPosition(); pos;)
            if (GetNextItem(pos)->IsBlank()) {
                AfxMessageBox(IDS_OBJECT_STILL_BLANK, MB_OK);
                AfxThrowArchiveException(CArchiveException::generic);
            }
        CEventListPointer list = GetEventListPointer(m_nListIndex);
        if (m_Converter.kind == kNative) {
            ar << kContentsTag;
            // Positions must be set before the base class writes the items, since
            // RelinkItemsToEvents takes them from the items after loading.
            NumberItemsByEvent();
            list->Serialize(ar);
            COleLinkingDoc::Serialize(ar);
        } else if (m_Converter.kind == kCommaSeparated) {
            // A converter that cannot be had must not leave an empty file behind a success.
            if (!ExportEventList(ar, kCommaConverter, 1, list.Get()))
                AfxThrowArchiveException(CArchiveException::generic);
        }
        return;
    }

    // The version 2 test applies to flat files alone; a flat file that fails it is read as a
    // tagged native list. An index of zero or less from the reader means that no list was made.
    if (m_bFlatFile && IsVer2File(ar, kVer2EventList)) {
        const int index = ReadVer2EventList(ar, 0);
        if (index <= 0) return;
        m_nListIndex = WORD(index);
        m_Converter.kind = kVersion2;
    } else {
        m_nListIndex = CreateEventList(GetTitle(), GetPathName(), 7);
        if (!m_nListIndex) return;
        try {
            ReadContentsTag(ar);
            if (app) app->m_nCurrentEventList = m_nListIndex;
            LoadListBody(ar);
        } catch (...) {
            // A list read half-way would stay in the pool with no document to close it.
            DestroyEventList(m_nListIndex);
            m_nListIndex = 0;
            throw;
        }
        SetModifiedFlag(FALSE);
    }
    AttachEventList();
    if (app && app->m_pCurrentCalDoc) app->m_pCurrentCalDoc->SetModifiedFlag(TRUE);
    ReviseCalendar();
}

// Gives each item the one-based place of its event in the list's chain, because an event index
// need not survive a save and reload. If the chain runs 5, 2, 9, an item on event 9 stores
// position 3. Several items on the same event get the same number.
void CEventListDoc::NumberItemsByEvent() {
    CEventList* list = EventList();
    if (!list) return;
    WORD position = 1;
    for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList, ++position)
        for (POSITION pos = GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<CClientItem*>(GetNextItem(pos)); item && item->m_nEventIndex == i)
                item->m_nStoredPosition = position;
}

// Uses the stored position directly as the event index. This relies on a freshly read list
// numbering its events 1, 2, 3 in file order; loading into a list that still held events would
// attach items to the wrong ones.
void CEventListDoc::RelinkItemsToEvents() {
    for (POSITION pos = GetStartPosition(); pos;)
        if (auto* item = dynamic_cast<CClientItem*>(GetNextItem(pos)))
            item->m_nEventIndex = item->m_nStoredPosition;
}

// An unchanged text returns early, which spares the calendar a needless recalculation.
void CEventListDoc::SetListDescription(const CString& text) {
    CEventList* list = EventList();
    if (!list || list->Description() == text) return;
    list->Description() = text;
    ReviseCalendar();
}

// The constructor registers the item with this document, which owns it from then on;
// RemoveClientItem is the way to get rid of it.
CClientItem* CEventListDoc::NewClientItem() {
    return new CClientItem(this);
}

// The views get the item as a hint while it still exists, so this must come before Delete, which
// destroys it.
void CEventListDoc::RemoveClientItem(CClientItem* pItem) {
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, 1, pItem);
    pItem->Delete();
}

// Creates an embedded notes object and writes the note into a copy of the object's storage image
// held in memory, then gives the finished image back to the item. OLE, file and memory exceptions
// do not reach the caller: the half-made item is removed and a message is shown.
void CEventListDoc::CreateNoteItem(WORD eventIndex, const CString& note) {
    CClientItem* item = NewClientItem();
    item->m_nEventIndex = eventIndex;
    ILockBytes* bytes = nullptr;
    IStorage* stg = nullptr;
    IStream* stream = nullptr;
    // Releases from the innermost object outwards. The pointers are cleared because the handler
    // may run this again if handing the image over throws after the normal release.
    auto release = [&] {
        if (stream) stream->Release();
        if (stg) stg->Release();
        if (bytes) bytes->Release();
        stream = nullptr;
        stg = nullptr;
        bytes = nullptr;
    };
    try {
        if (!item->CreateNewItem(kNotesClass, OLERENDER_DRAW)) AfxThrowOleException(E_FAIL);
        item->DoVerb(OLEIVERB_HIDE, nullptr);

        // The note goes into the object's own storage in the applet's form.
        const std::string& image = item->VLImage();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, image.size());
        if (!block) AfxThrowMemoryException();
        std::memcpy(GlobalLock(block), image.data(), image.size());
        GlobalUnlock(block);
        // TRUE makes the byte array free the memory block on its last release. Until this call
        // succeeds the block is still ours, hence the GlobalFree on failure alone.
        HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &bytes);
        if (FAILED(hr)) {
            GlobalFree(block);
            AfxThrowOleException(hr);
        }
        hr = StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        &stg);
        if (FAILED(hr)) AfxThrowOleException(hr);
        // The stream is reused if the new object already has one and created otherwise.
        hr = stg->OpenStream(kContents, nullptr, STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, &stream);
        if (FAILED(hr))
            hr = stg->CreateStream(kContents, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
        if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
        // The stream file takes the stream over.
        IStream* noteStream = stream;
        // Cleared before the hand-over so that release cannot release the stream a second time if
        // writing throws.
        stream = nullptr;
        ThroughArchive(noteStream, CArchive::store, this, [&](CArchive& ar) {
            // The text goes out as a 32-bit length followed by the bare characters, without a
            // terminator.
            ar << DWORD(note.GetLength());
            ar.Write(static_cast<LPCSTR>(note), UINT(note.GetLength()));
            LOGFONT lf{};
            lf.lfHeight = kNoteFontHeight;
            lf.lfWeight = kNoteFontWeight;
            BYTE head[kLogFontHead] = {};
            // Height to pitch and family as the applet stores them: five 32-bit fields, eight bytes.
            const LONG words[5] = {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight};
            // Writes each value with its lowest byte first, whatever the machine's own order.
            // Height -16 becomes F0 FF FF FF at offset 0, and weight 400, which is 0x190, becomes
            // 90 01 00 00 at offset 16. The last eight bytes stay zero.
            for (int i = 0; i < 5; ++i)
                for (int b = 0; b < 4; ++b)
                    head[i * 4 + b] = BYTE(DWORD(words[i]) >> (8 * b));
            ar.Write(head, sizeof head);
            ar << CString(kNoteFace) << kNoteTextColour << kNoteBackColour;
        });
        hr = stg->Commit(STGC_DEFAULT);
        if (FAILED(hr)) AfxThrowOleException(hr);
        // The storage is let go before the memory is read, so that nothing is still working on the
        // block.
        stg->Release();
        stg = nullptr;
        // The handle is asked for again because the block may have been reallocated, and so have a
        // new handle, while the storage grew.
        HGLOBAL held = nullptr;
        GetHGlobalFromILockBytes(bytes, &held);
        STATSTG st{};
        // The length comes from the byte array, since the memory block itself can be larger than
        // the data in it.
        bytes->Stat(&st, STATFLAG_NONAME);
        std::string written(static_cast<const char*>(GlobalLock(held)), size_t(st.cbSize.QuadPart));
        GlobalUnlock(held);
        release();
        item->VLServerSaved(written);
    } catch (CException&) {
        release();
        RemoveClientItem(item);
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
    }
}

// SaveToRootStorage supplies the root storage and reports through the flag whether it is the one
// that was loaded. The body signals failure by throwing.
BOOL CEventListDoc::OnSaveDocument(LPCSTR lpszPathName) {
    return SaveToRootStorage(*this, m_lpRootStg, lpszPathName, [&](bool same) {
        WriteSummary(m_lpRootStg, same);

        // The list gets its new file name before it is serialized, and the calendar is revised
        // only when the name really differs.
        if (CEventList* list = EventList(); list && CString(list->Filename()) != CString(lpszPathName)) {
            list->Filename() = lpszPathName;
            ReviseCalendar();
        }

        IStream* stream = nullptr;
        // Recreating the stream empties it, so a shorter list leaves no tail of the old one
        // behind.
        HRESULT hr = m_lpRootStg->CreateStream(kContents, STGM_CREATE | kStreamReadWrite, 0, 0, &stream);
        if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), hr);
        ThroughArchive(stream, CArchive::store, this, [&](CArchive& ar) { Serialize(ar); });
        // The commit comes last because earlier writes to a transacted storage remain provisional
        // until then.
        hr = m_lpRootStg->Commit(STGC_DEFAULT);
        if (FAILED(hr)) AfxThrowOleException(hr);
    });
}

// A null or empty path means Save As. The dialog also appears for a document whose kind is not a
// list format, even if a path is given. On failure or cancel the converter kind is put back to
// what it was on entry.
BOOL CEventListDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    CString name = lpszPathName ? lpszPathName : "";
    const BOOL saveAs = name.IsEmpty();
    const int rememberedKind = m_Converter.kind;
    // Version 2 counts as native here because such a list is saved in the current format.
    auto isNative = [&] { return m_Converter.kind == kNative || m_Converter.kind == kVersion2; };
    // A missing extension or ".vle" in any case becomes ".ve3", and other extensions are kept:
    // "plan" and "plan.VLE" give "plan.ve3", while "plan.txt" stays as it is.
    auto withListExtension = [](const CString& n) {
        const CString ext = VLPath(n).GetFileExt();
        return ext.IsEmpty() || ext.CompareNoCase(".vle") == 0 ? VLPath(n).GetPathNoExtention() + ".ve3" : n;
    };

    if (name.IsEmpty() || !isNative()) {
        if (name.IsEmpty()) name = GetTitle();
        const CString ext = VLPath(name).GetFileExt();
        if (ext.IsEmpty() || ext == ".vle") name = VLPath(name).GetPathNoExtention() + ".ve3";
        CString filter;
        filter.LoadString(IDS_SAVE_FILTER);
        int chosen = m_Converter.kind;
        if (!PromptForFileName(name, IDS_SAVE_AS_TITLE, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, FALSE,
                               CString(), filter, 0, &chosen)) {
            m_Converter.kind = rememberedKind;
            return FALSE;
        }
        // The dialog returns the filter's zero-based position, which is used directly as the kind,
        // so the order of entries in the filter string has to match the kind values.
        m_Converter.kind = chosen;
    }
    // Applied again because the user may have typed a name without an extension or switched the
    // format in the dialog.
    if (isNative()) name = withListExtension(name);

    BeginWaitCursor();
    // A file that was there before is never removed: the storage and the plain save both replace it only
    // once the new one is complete.
    const bool existed = FileExists(name);
    BOOL ok;
    if (isNative()) {
        // Serialize writes the list body for kNative, so a version 2 document must change its kind
        // before it is saved.
        m_Converter.kind = kNative;
        ok = OnSaveDocument(name);
    } else {
        // The plain base version writes an ordinary file through an archive and leaves the root
        // storage out of it.
        ok = CDocument::OnSaveDocument(name);
    }
    EndWaitCursor();
    if (!ok) {
        // Only a leftover from a failed Save As under a new name is deleted.
        if (saveAs && !existed) std::remove(VLDosToNative(name).c_str());
        m_Converter.kind = rememberedKind;
        return FALSE;
    }
    // Exporting a native list to another format acts as saving a copy: the document keeps its path
    // and its native kind. A version 2 list saved as native takes the new path and stays native.
    // With bReplace false, the path and the remembered kind are kept in either case.
    if (bReplace && (rememberedKind != kNative || m_Converter.kind == kNative))
        SetPathName(name);
    else
        m_Converter.kind = rememberedKind;
    return TRUE;
}

// Finds the list by walking the application's chain and comparing owners.
void CEventListDoc::OnCloseDocument() {
    CVelmainApp* app = App();
    for (WORD i = app ? app->m_Settings.m_nFirstEventList : 0; i;) {
        CEventList* list = GetEventList(i);
        if (!list) break;
        if (list->GetDocument() == this) {
            // The back pointer is cut and the views are notified while the list still exists;
            // destroying it first would leave them with an index to nothing.
            list->SetDocument(nullptr);
            UpdateAllViews(nullptr, 2, nullptr);
            DestroyEventList(i);
            if (CCalendar* calendar = CurrentCalendar()) calendar->InvalidateCalendar();
            break;
        }
        i = list->GetNext();
    }
    m_nListIndex = 0;
    // The base class may delete this document, so no member may be touched after this call.
    COleLinkingDoc::OnCloseDocument();
}

// Replaces the contents with the current state of a file that another instance writes. FALSE from
// the trial stage means that nothing was changed; a failure in the second reading is also returned
// as FALSE, but after the old events have gone.
BOOL CEventListDoc::UpdateNetworkedList(LPCSTR lpszPathName) {
    if (!m_nListIndex || !EventList()) return FALSE;
    IStorage* stg = nullptr;
    std::string contents;
    SummaryTexts texts{m_strTitle, m_strSubject, m_strAuthor, m_strKeywords, m_strComments};
    // The file is read whole and tried on a list of its own before the old contents go, so that a copy
    // the owner is still writing leaves the list as it was.
    try {
        if (FAILED(StgOpenStorage(lpszPathName, nullptr, kOpenForRead, nullptr, 0, &stg))) return FALSE;
        ReadSummaryTexts(stg, texts);
        IStream* stream = nullptr;
        if (FAILED(stg->OpenStream(kContents, nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream)))
            AfxThrowArchiveException(CArchiveException::generic);
        try {
            contents = ReadStream(stream);
        } catch (...) {
            stream->Release();
            throw;
        }
        stream->Release();
        // The trial covers the tag and the events. No document is given to the archive because the
        // embedded items that follow are not read here, and the trial list is destroyed on both
        // paths.
        const WORD trial = CreateEventList(CString(), lpszPathName, 7);
        if (!trial) AfxThrowArchiveException(CArchiveException::generic);
        try {
            ThroughMemory(contents, nullptr, [&](CArchive& ar) {
                ReadContentsTag(ar);
                GetEventListPointer(trial)->Serialize(ar);
            });
        } catch (...) {
            DestroyEventList(trial);
            throw;
        }
        DestroyEventList(trial);
    } catch (CException&) {
        if (stg) stg->Release();
        return FALSE;
    }

    ReleaseRootStorage();
    // The document takes over the reference to the new storage. It must be in place before
    // LoadListBody, since embedded objects are loaded from its sub-storages.
    m_lpRootStg = stg;
    m_bFlatFile = m_bFlatFile2 = FALSE;
    m_bNetworked = TRUE;
    DeleteContents();
    CEventListPointer list = GetEventListPointer(m_nListIndex);
    // Empties the list but keeps its index, so that whatever refers to the list by m_nListIndex
    // stays valid.
    list->DestroyAllEvents();
    BOOL ok = TRUE;
    try {
        ThroughMemory(contents, this, [&](CArchive& ar) {
            ReadContentsTag(ar);
            LoadListBody(ar);
        });
    } catch (CException&) {
        ok = FALSE;
    }
    m_strTitle = texts.title;
    m_strSubject = texts.subject;
    m_strAuthor = texts.author;
    m_strKeywords = texts.keywords;
    m_strComments = texts.comments;
    ReviseCalendar();
    list->SetDocument(this);
    POSITION pos = GetFirstViewPosition();
    if (auto* view = pos ? dynamic_cast<CEventListView*>(GetNextView(pos)) : nullptr)
        view->EventListChanged();
    // What was read is the file's own state: nothing here to save.
    SetModifiedFlag(FALSE);
    return ok;
}

// Finds a registered library by name, ignoring case. Success overwrites m_Converter.kind with the
// library's own kind, so a caller that needs the old one must save it. If no name matches, the
// record is left unchanged.
BOOL CEventListDoc::BindConverter(LPCSTR converter) {
    CVelmainApp* app = App();
    if (!app) return FALSE;
    for (POSITION pos = app->m_Libraries.GetStartPosition(); pos;) {
        void* key = nullptr;
        ConverterInfo* info = nullptr;
        app->m_Libraries.GetNextAssoc(pos, key, info);
        if (!info || info->name.CompareNoCase(converter) != 0) continue;
        m_Converter.module = info->module;
        if (!info->module) return FALSE;
        m_Converter.fileName = info->name;
        m_Converter.kind = info->kind;
        BindEntryPoints();
        return TRUE;
    }
    return FALSE;
}

void CEventListDoc::BindEntryPoints() {
    ConverterRecord& c = m_Converter;
    Bind(c.module, "GetImportDate", c.GetImportDate);
    Bind(c.module, "GetImportInt", c.GetImportInt);
    Bind(c.module, "GetImportString", c.GetImportString);
    Bind(c.module, "GetImportExclusions", c.GetImportExclusions);
    Bind(c.module, "GetImportFields", c.GetImportFields);
    Bind(c.module, "SetImportRecord", c.SetImportRecord);
    Bind(c.module, "ImportOpen", c.ImportOpen);
    Bind(c.module, "ImportClose", c.ImportClose);
    Bind(c.module, "ImportColumns", c.ImportColumns);
    Bind(c.module, "Export", c.Export);
    Bind(c.module, "ExportEvent", c.ExportEvent);
    Bind(c.module, "ExportDate", c.ExportDate);
    Bind(c.module, "ExportEnd", c.ExportEnd);
    Bind(c.module, "ImportSetInstance", c.ImportSetInstance);
    Bind(c.module, "ImportColumnsToString", c.ImportColumnsToString);
    Bind(c.module, "ImportStringToColumns", c.ImportStringToColumns);
    Bind(c.module, "ImportSetDelimiter", c.ImportSetDelimiter);
    Bind(c.module, "ImportDescription", c.ImportDescription);
    Bind(c.module, "ImportVersion", c.ImportVersion);
    Bind(c.module, "ImportType", c.ImportType);
}

// Must run before other converter calls, and after CanImport or CanExport has confirmed that
// ImportSetInstance is there. The delimiter entry is optional, and a delimiter setting of zero
// falls back to a comma.
void ConverterRecord::Begin() const {
    reinterpret_cast<ImportSetInstanceProc>(ImportSetInstance)(module);
    if (!ImportSetDelimiter) return;
    CVelmainApp* app = App();
    const char delimiter =
        app && app->m_Settings.m_chImportExportDelimiter ? app->m_Settings.m_chImportExportDelimiter : ',';
    reinterpret_cast<ImportSetDelimiterProc>(ImportSetDelimiter)(LONG(delimiter));
}

// Lists the entry points an import cannot do without. Others, such as the column and description
// calls, may be null and need their own check.
BOOL ConverterRecord::CanImport() const {
    return module && ImportSetInstance && ImportOpen && GetImportFields && SetImportRecord && GetImportDate &&
           GetImportInt && GetImportString && GetImportExclusions && ImportClose;
}

// Asked twice during an export: with 0 before Export is called, then with its answer, to make sure
// the entry point for the chosen mode exists.
BOOL ConverterRecord::CanExport(int answer) const {
    if (!module || !ImportSetInstance || !Export) return FALSE;
    if (answer == kExportByEvent) return ExportEvent != nullptr;
    if (answer == kExportByOccurrence) return ExportDate != nullptr;
    return answer == 0;
}

namespace {

CString CategoryName(const VLEvent& e) {
    CVelmainApp* app = App();
    const CEventStyle* style = app && e.category ? app->m_Categories.GetStylePtr(e.category) : nullptr;
    return style ? style->Name() : CString();
}

CString PictureName(const VLEvent& e) {
    CVelmainApp* app = App();
    const CGraphic* g = app && e.styleOverride.picture
                            ? app->m_EmbeddedPictures.GetPtrToGraphic(e.styleOverride.picture)
                            : nullptr;
    return g ? CString(*g->Filename()) : CString();
}

// The text as the calendar would show it on that occurrence.
CString ExpandForOccurrence(const CString& text, const VLEvent& e, const VLOccurrence& o) {
    // Text without an ampersand holds no field codes, so the context need not be built.
    if (text.Find('&') < 0) return text;
    VLFieldContext context;
    if (CCalendar* calendar = CurrentCalendar())
        context = FieldContextOf(*calendar);
    else
        FieldContextFromCurrentDocument(context);
    context.event = &e;
    context.hasCell = TRUE;
    context.cellDate = o.date;
    context.occurCellDate = o.date;
    context.hasOccurrence = TRUE;
    context.occurrenceNumber = o.eventOccurrence;
    context.occurrenceDate = o.date.JulianDate();
    context.eventStart = e.firstDay;
    context.eventEnd = e.lastDay;
    CString expanded;
    ExpandString(context, text, expanded, 1, 1);
    return expanded;
}

} // namespace

// Lets the converter write the start of the file and answer whether it wants whole events or
// single occurrences, then feeds it accordingly. FALSE means that the converter could not be used,
// and Serialize turns that into a failed save.
BOOL CEventListDoc::ExportEventList(CArchive& ar, LPCSTR converter, int exportNumber, CEventList* list) {
    ConverterRecord& c = m_Converter;
    const int kind = c.kind;
    const BOOL bound = BindConverter(converter);
    // The document's own kind is what it saves as, whatever the converter calls itself.
    c.kind = kind;
    if (!bound || !c.CanExport(0) || !list) return FALSE;

    CDateRangeDlg range;
    range.m_Start.SetDateToday();
    range.m_End.SetDate(31, 12, VLDate::GetMaxYear());
    // Cancel is the user's answer, not a failure to report.
    if (range.DoModal() != IDOK) AfxThrowArchiveException(CArchiveException::none);
    BeginWaitCursor();
    // The destructor restores the cursor on every return and on exceptions.
    struct EndWait {
        CEventListDoc* doc;
        ~EndWait() { doc->EndWaitCursor(); }
    } endWait{this};

    c.Begin();

    // From here on the converter writes to the file behind the archive's back, so buffered data
    // has to be flushed first and the file starts again from empty.
    ar.Flush();
    CFile* file = ar.GetFile();
    file->SetLength(0);
    file->SeekToBegin();
    const CString title = !list->Description().IsEmpty() ? list->Description() : GetTitle();
    const DWORD first = range.m_Start.JulianDate(), last = range.m_End.JulianDate();
    const int answer =
        reinterpret_cast<ExportProc>(c.Export)(file, title, list, first, last, WORD(exportNumber));
    if (answer != kExportByEvent && answer != kExportByOccurrence) return FALSE;
    if (!c.CanExport(answer)) return FALSE;

    if (answer == kExportByEvent) {
        auto exportEvent = reinterpret_cast<ExportEventProc>(c.ExportEvent);
        for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList) {
            VLEvent* e = list->EventAt(i);
            if (!e->occurrenceCount) continue;
            const CString category = CategoryName(*e), picture = PictureName(*e);
            // An event without a repeat rule goes out whole, keeping its span of days.
            if (!e->rule.strategyGiven) {
                exportEvent(e, category, picture);
                continue;
            }
            // Each occurrence goes as a one-day event; a copy, so that a failed write leaves the list alone.
            VLEvent day(*e);
            // Strategy and interval are cleared so that the copy no longer reads as a repeating
            // event.
            day.strategy = 0;
            day.rule.interval = 0;
            for (DWORD d = e->firstDay; d; d = FetchNextEventOccurrence(d, e)) {
                day.firstDay = day.lastDay = d;
                exportEvent(&day, category, picture);
            }
        }
    } else {
        auto exportDate = reinterpret_cast<ExportDateProc>(c.ExportDate);
        const VLEvent* previous = nullptr;
        CString text, note, category, picture;
        for (WORD n = 0; n < list->GetOccurrenceCount(); ++n) {
            // The occurrence number travels in the high word: occurrence 3 is asked for as
            // 0x00030000.
            VLOccurrence* o = FetchOccurrence(m_nListIndex, DWORD(n) << 16, 0);
            if (!o) break;
            const DWORD day = o->date.JulianDate();
            if (day < first) continue;
            // Stopping here relies on occurrences being in date order; earlier days are skipped
            // instead, because later ones may still fall in the range.
            if (day > last) break;
            VLEvent* e = list->EventAt(o->event);
            if (!e) continue;
            // Category and picture depend on the event alone, so they are looked up again only
            // when the event changes from one occurrence to the next.
            if (e != previous) {
                previous = e;
                category = CategoryName(*e);
                picture = PictureName(*e);
            }
            // Counting codes change with each occurrence.
            text = ExpandForOccurrence(e->text, *e, *o);
            note = ExpandForOccurrence(e->note, *e, *o);
            // The start time is put into the occurrence's date because exportDate has a separate
            // argument for the end time alone.
            o->date.SetTime(e->rule.startTime);
            exportDate(o, e->rule.endTime, text, e->rule.priority, category, picture, note);
        }
    }
    // ExportEnd is optional; a nonzero result from it brings up a message once the events are out.
    if (c.ExportEnd && reinterpret_cast<ExportEndProc>(c.ExportEnd)()) MsgBox(IDS_KEPT_START_DATES);
    return TRUE;
}

// The name serves as both suggestion and result, and it and the chosen filter are left untouched
// on cancel. The title, buffer and folder strings must live until DoModal returns, as the dialog
// structure holds pointers to them.
BOOL PromptForFileName(CString& fileName, UINT nIDSTitle, DWORD dwFlags, BOOL bOpenFileDialog,
                       const CString& defaultExt, const CString& filter, int filterIndex,
                       int* pChosenFilter) {
    CString filters = filter;
    CFileDialog dlg(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(defaultExt),
                    nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | dwFlags, filters);
    CString title;
    title.LoadString(nIDSTitle);
    dlg.m_ofn.lpstrTitle = title;
    char buffer[MAX_PATH] = {};
    // Copying one character less than the buffer holds keeps its final zero, so an overlong
    // suggestion is cut but still terminated.
    std::strncpy(buffer, fileName, MAX_PATH - 1);
    dlg.m_ofn.lpstrFile = buffer;
    dlg.m_ofn.nMaxFile = MAX_PATH;
    dlg.m_ofn.nFilterIndex = DWORD(filterIndex);
    CString initialDir;
    if (CVelmainApp* app = App()) initialDir = app->m_Settings.m_EventListPath;
    if (!initialDir.IsEmpty()) dlg.m_ofn.lpstrInitialDir = initialDir;
    if (dlg.DoModal() != IDOK) return FALSE;
    fileName = dlg.GetPathName();
    // The dialog counts filters from 1 and callers count from 0, so the first filter is reported
    // as 0.
    if (pChosenFilter) *pChosenFilter = int(dlg.m_ofn.nFilterIndex) - 1;
    return TRUE;
}
