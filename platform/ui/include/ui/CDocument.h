#pragma once
// The class library's document: its data, its file, its views and its modified flag.

#include "base/CFile.h"
#include "base/CList.h"
#include "base/CString.h"
#include "ui/CWnd.h"

class CArchive;
class CCmdUI;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and updates the frames that show the document.
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Keeps the full path, makes its file name the title, and (bAddToMRU) puts it in the recent-file list.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views: each view belongs to one document; the document deletes itself with its last view
    // (m_bAutoDelete).
    virtual void AddView(CView* pView);
    virtual void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const;
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    // Reads through CArchive/Serialize; a failure is reported (61697) and leaves the document empty.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Writes to a temporary file beside the target and renames it into place only when all went well,
    // so a failed save leaves the old file as it was; a failure is reported (61698).
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // Asks "Save changes to ...?" (Yes/No/Cancel) when modified; FALSE on Cancel or a failed save.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves under lpszPathName, or asks for a name (title string 61441) when it is NULL; bReplace makes the
    // new name the document's.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    BOOL DoFileSave();

    // The document's own maps, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    // The document as the attachment of a new message in the outbox; enabled while the outbox can be
    // written. Defined by the shell library, which a program binding them links.
    void OnFileSendMail();
    void OnUpdateFileSendMail(CCmdUI* pCmdUI);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    virtual void UpdateFrameCounts();
    DECLARE_MESSAGE_MAP()
    friend class CDocTemplate;
};
