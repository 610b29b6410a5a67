#pragma once
// The calendar program's document of one event list: it owns one slot of the application's pool of open
// lists, reads and writes the list's compound file (".ve3"), reads the previous generation's flat lists
// (".vle"), saves comma-separated text through the converter, and keeps the objects attached to events.
// A file that another copy of the program holds for writing opens read-only, as a networked list that the
// main frame rereads on its timer.

#include "ui/COleLinkingDoc.h"

#include "base/CString.h"
#include "modules/Modules.h"

class CArchive;
class CClientItem;
class CEventList;

// The document's binding to one converter plug-in; the entry points are null where the module has none.
struct ConverterRecord {
    int kind = 0;
    HINSTANCE module = nullptr;
    CString fileName;
    CString scratch;
    FARPROC GetImportDate = nullptr;
    FARPROC GetImportInt = nullptr;
    FARPROC GetImportString = nullptr;
    FARPROC GetImportExclusions = nullptr;
    FARPROC GetImportFields = nullptr;
    FARPROC SetImportRecord = nullptr;
    FARPROC ImportOpen = nullptr;
    FARPROC ImportClose = nullptr;
    FARPROC ImportColumns = nullptr;
    FARPROC Export = nullptr;
    FARPROC ExportEvent = nullptr;
    FARPROC ExportDate = nullptr;
    FARPROC ExportEnd = nullptr;
    FARPROC ImportSetInstance = nullptr;
    FARPROC ImportColumnsToString = nullptr;
    FARPROC ImportStringToColumns = nullptr;
    FARPROC ImportSetDelimiter = nullptr;
    FARPROC ImportDescription = nullptr;
    FARPROC ImportVersion = nullptr;
    FARPROC ImportType = nullptr;

    // The first calls of every import and export: the converter's own module, then the delimiter.
    void Begin() const;
    // Whether every entry point that an import calls unasked is bound.
    BOOL CanImport() const;
    // The same for an export: before Export (answer 0) and after Export gave that answer.
    BOOL CanExport(int answer) const;
};

class CEventListDoc : public COleLinkingDoc {
    DECLARE_DYNCREATE(CEventListDoc)
public:
    // Converter kinds of the document.
    static constexpr int kNative = 0, kCommaSeparated = 1, kVersion2 = 7;
    static constexpr WORD kContentsTag = 3503;

    CEventListDoc();
    ~CEventListDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;

    void AttachEventList();
    // Rereads the list from its file; on any failure the list stays as it was and the answer is FALSE.
    BOOL UpdateNetworkedList(LPCSTR lpszPathName);
    void NumberItemsByEvent();
    void RelinkItemsToEvents();
    void SetListDescription(const CString& text);
    CClientItem* NewClientItem();
    void RemoveClientItem(CClientItem* pItem);
    void CreateNoteItem(WORD eventIndex, const CString& note);
    // The list through the named converter, over the date range the user gives; FALSE when the converter
    // cannot export. Cancel in the range dialog throws the archive exception that is not reported.
    virtual BOOL ExportEventList(CArchive& ar, LPCSTR converter, int exportNumber, CEventList* list);
    // The first converter of that file name (any case) found at start-up; FALSE when there is none.
    BOOL BindConverter(LPCSTR converter);
    void BindEntryPoints();

    CEventList* EventList() const;
    WORD GetListIndex() const { return m_nListIndex; }
    int GetKind() const { return m_Converter.kind; }
    BOOL IsNetworked() const { return m_bNetworked; }
    IStorage* GetRootStorage() const { return m_lpRootStg; }

    CString m_strAuthor;
    CString m_strComments;
    CString m_strKeywords;
    CString m_strSubject;
    CString m_strTitle;
    BOOL m_bFlatFile = FALSE;
    BOOL m_bFlatFile2 = FALSE;
    WORD m_nListIndex = 0;
    ConverterRecord m_Converter;
    BOOL m_bNetworked = FALSE;

protected:
    void ReleaseRootStorage();
    void ReadSummary(IStorage* root);
    void WriteSummary(IStorage* root, BOOL sameAsLoad);
    // The list and its items from a "Contents" stream already read into memory.
    void LoadListBody(CArchive& ar);
    DECLARE_MESSAGE_MAP()
};

// The file dialog of the event-list Save As: TRUE on OK, with the name and the chosen filter (0-based).
BOOL PromptForFileName(CString& fileName, UINT nIDSTitle, DWORD dwFlags, BOOL bOpenFileDialog,
                       const CString& defaultExt, const CString& filter, int filterIndex, int* pChosenFilter);

// The open event-list documents (of any template) in the order of the open-list chain.
class CEventListDoc;
CEventListDoc* EventListDocOf(WORD listIndex);
