#pragma once
// The engine's calendar document: eleven layout records, a description, the layout type and the archive
// of the "Contents" stream after the main program's tag.

#include "base/CList.h"
#include "data/OwnedCollections.h"
#include "data/VLLayout.h"
#include "ui/COleLinkingDoc.h"
#include "velbase/VLPath.h"

class CCalendar;
struct LAYOUT16;

class VLCalDoc : public COleLinkingDoc {
    DECLARE_DYNCREATE(VLCalDoc)
protected:
    VLCalDoc();

public:
    static constexpr WORD kLayoutTypes = 11;
    // Main window message with the document's new layout type in lParam.
    static constexpr UINT kLayoutTypeMessage = 1524;

    ~VLCalDoc() override;

    // Types above 10 answer the Month record.
    VLLayout* Layouts(WORD t);
    CCalendar* Calendar() const { return m_pCalendar; }
    void SetCalendar(CCalendar* pCalendar) { m_pCalendar = pCalendar; }

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    BOOL IsFromFile() const { return m_bFromFile; }
    void SetFromFile(BOOL b) { m_bFromFile = b; }
    BOOL IsBackup() const { return m_bBackup; }
    void SetBackup(BOOL b) { m_bBackup = b; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL b) { m_bReadOnly = b; }
    BOOL IsDraftMode() const { return m_bDraftMode; }
    void SetDraftMode(BOOL b) { m_bDraftMode = b; }
    WORD GetEventListCount() const { return m_nEventListCount; }
    void SetEventListCount(WORD n) { m_nEventListCount = n; }
    CString& Desc() { return m_strDesc; }
    VLPath& Filename();
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int zoom) {
        if (zoom != m_nZoom) m_nZoom = zoom;
    }
    int GetZoomPercent();
    // Kept in 30-200.
    void SetZoomPercent(int percent);
    WORD GetLayoutType() const { return m_nLayoutType; }
    // Types above 10 become Month; the main window, when there is one, is told.
    void SetLayoutType(WORD t);
    WORD GetWindowMode() const { return m_nWindowMode; }
    void SetWindowMode(WORD mode) { m_nWindowMode = mode; }

    // Workspaces of the previous generation: a flat file of typed records, read through the archive's
    // file, or the same form in memory (the built-in workspace, dataSize bytes at data; ar unused).
    BOOL IsVer2WorkspaceFile(CArchive& ar);
    // The order of the records after the header: TRUE leaves the file at the first record, FALSE at 0.
    BOOL AreAllVer2WorkspaceRecordsValid(CArchive& ar, int);
    BOOL OpenVer2Workspace(CArchive* ar, BOOL forceBigPicture, const char* data, DWORD dataSize = 0);
    // The built-in workspace, then the regional week start in every layout.
    void SetCalendarToVer2Default();
    // Title (0), subtitle (1) or footer (2) of a layout; non-zero when the file gave fewer bytes.
    int InputVer2StockText(CArchive* ar, const char* data, WORD layout, WORD which, WORD length);
    // The slot descriptions of one picture set, at most length bytes of the file.
    void InputVer2LayoutGraphicDesc(CArchive* ar, const char* data, const LAYOUT16& record, WORD layout,
                                    WORD set, WORD length);

    CCalendar* m_pCalendar = nullptr;
    // Set by the main program before a converted previous-generation file is read.
    BOOL m_bVer2Contents = FALSE;
    BOOL m_bPrinterNames = FALSE;
    CStringList m_PrinterNames{10};
    // Entry t serves layout type t.
    CTypedOwnedArray<VLLayout> m_Layouts;
    VLPath m_DocPath;
    int m_nZoom = 2;
    int m_nZoomPercent = 0;
    BOOL m_bFromFile = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bBackup = FALSE;
    BOOL m_bDraftMode = FALSE;
    WORD m_nEventListCount = 0;
    CString m_strDesc;
    VLPath m_Path;
    WORD m_nLayoutType = 2;
    WORD m_nWindowMode = 0;
    DWORD m_dwMainValue = 0;
    BYTE m_byMainValue = 0;

private:
    // Loading: a missing type gets a reset record, so that every type 0-10 has one.
    void FillMissingLayouts();
    void SerializeLayouts(CArchive& ar);
    // The layouts' table and note categories by name, after the items; read only when bytes are left.
    void SerializeLayoutCategories(CArchive& ar);

    DECLARE_MESSAGE_MAP()
};
