#pragma once
// The class library's view: a window that shows a document, draws through OnDraw on screen, on the
// printer and in print preview.

#include "ui/CWnd.h"

class CDC;
class CDocument;
class CFrameWnd;
class CPrintInfo;
class COleDataObject;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    // Called by UpdateAllViews; the default repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual BOOL IsSelected(const CObject* pDocItem) const;

    // Drops on a view whose window has a registered drop target; the defaults refuse the data.
    virtual DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point);

    // Printing and preview. The print loop calls OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and
    // OnPrint for each page, and OnEndPrinting always. OnPrepareDC also runs before every screen paint
    // with pInfo NULL. The default OnPrint calls OnDraw.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // When the preview window closes, before OnEndPrinting.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView);

    // The print and print-preview commands, for a view's map to bind (ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW).
    void OnFilePrint();
    void OnFilePrintPreview();
    // For OnPreparePrinting: the print dialog (none for preview or direct printing) and the printer DC.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Runs the print loop on pInfo's printer DC, as OnFilePrint does after the dialog.
    void PrintWithInfo(CPrintInfo* pInfo);

    // The view's own maps, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    CDocument* m_pDocument = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnLButtonDown(UINT nFlags, CPoint point);
    // A heap view (the usual case: made by its frame) deletes itself when its window goes.
    void PostNcDestroy() override;
    BOOL m_bDeleteOnDestroy = TRUE;
    DECLARE_MESSAGE_MAP()
    friend class CDocument;
    friend class CFrameWnd;
};
