#pragma once
// The calendar program's view of a calendar document: the engine's calendar object in a window, painted
// with guards against re-entry, printed through the print job of velsheets.

#include "drawing/CCalendar.h"

class CCmdUI;
class CPrintInfo;

class CCalendarView : public CCalendar {
    DECLARE_DYNCREATE(CCalendarView)
public:
    CCalendarView();
    ~CCalendarView() override;

    BOOL DestroyWindow() override;
    BOOL IsSelected(const CObject* pDocItem) const override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    virtual void PrepareCalendarDC(CDC* pDC, CPrintInfo* pInfo, BOOL bForce);

    // The embedded objects of the page; they come with the objects on the calendar.
    void DrawItems(CDC* pDC, BOOL bPrinting);
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    // Copies the page as a metafile picture to the clipboard.
    void OnCopyCalendar();

    void* m_pPrintJob = nullptr;
    // The clipboard format "Object Descriptor", registered by the first view.
    static UINT s_cfObjectDescriptor;

protected:
    void SetupCalendarView();
    void PaintCalendar(CDC* pDC);
    void OnDestroy();
    void OnAddNote();
    void OnAlbum();
    void OnUpdateAlbum(CCmdUI* pCmdUI);
    void OnEventProperties();
    void OnUpdateEventProperties(CCmdUI* pCmdUI);
    void OnUpdateGreyed(CCmdUI* pCmdUI);
    void OnUpdatePrint(CCmdUI* pCmdUI);
    void OnFind();
    void OnRepeatFind();
    void OnUpdateFind(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// Whether the system knows at least one printer (local or connected).
BOOL AnyPrinterKnown();
