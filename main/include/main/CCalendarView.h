#pragma once
// The calendar program's view of a calendar document: the engine's calendar object in a window, painted
// with guards against re-entry, printed through the print job of velsheets.

#include "drawing/CCalendar.h"

#include "ui/COleDataSource.h"

class CCmdUI;
class CPrintInfo;
class CDocItem;
class CRectItem;
class CRectTracker;
class VLEvent;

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
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

    // Drops of objects and of events' occurrences.
    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

    // Copies the page as a metafile picture to the clipboard.
    void OnCopyCalendar();

    // What a double click on a part of the page opens.
    void OpenHitPart(CCalendar& calendar, CCalendarHitTest& hit);

    // Selects the object (or none); with bSafe set an object active in this view keeps the selection.
    void SetSelection(CRectItem* pItem, BOOL bSafe);
    BOOL IsItemVisible(CDocItem* pItem);
    // The tracker of the object in client units, or in the device units of the drawing DC given.
    void SetupTracker(CRectTracker* pTracker, CRectItem* pItem, CDC* pDrawDC = nullptr);
    // The topmost visible object under the client point.
    CRectItem* HitTestItems(CPoint point);
    void InvalidateItem(CRectItem* pItem);
    // Between client units and the objects' logical units (y up, top above bottom).
    void ClientToObject(CRect& rect);
    void ClientToObject(CPoint& point);
    void ObjectToClient(CRect& rect);

    void* m_pPrintJob = nullptr;
    BOOL m_bInDrag = FALSE;
    CRectItem* m_pSelection = nullptr;
    COleDropTarget m_dropTarget;
    CPoint m_dragPoint{0, 0};
    CSize m_dragSize{0, 0};
    CSize m_dragOffset{0, 0};
    DWORD m_prevDropEffect = 0;
    CPoint m_lastRightClick{0, 0};
    // The clipboard format "Object Descriptor", registered by the first view.
    static UINT s_cfObjectDescriptor;
    // The clipboard format "VLEvents", registered when the program starts.
    static WORD s_cfEvents;

    // A new object from the data (null: the clipboard) at the logical point or placed clear of the
    // others; null, with the document unchanged, when it cannot be made.
    CRectItem* DoPasteItem(BOOL bLink, COleDataObject* pData, CPoint* pPoint, UINT cfFormat);
    void OnEditCopy();
    void OnEditCut();
    void OnEditClear();
    void OnEditPaste();
    void OnEditPasteSpecial();
    void OnInsertObject();
    void OnAddNote();
    void OnUpdateEditSelection(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnZOrder(UINT nID);

    // The event of an occurrence the calendar's last hit lies in, or null.
    VLEvent* HitEvent();
    // Adds the date of the day cell under the client point to each event the "VLEvents" data names;
    // FALSE, with nothing changed, for unreadable data, no day cell, or events not (or no longer) here.
    BOOL PasteEvents(COleDataObject& data, CPoint point);
    // The "VLEvents" block of the one event; null when it cannot be written.
    static HGLOBAL EventRecord(VLEvent& event);
    // Moves the in-place window of an object active in place to where the object now lies.
    void UpdateActiveItem();

protected:
    template <class Convert> void ThroughObjectDC(Convert convert);
    BOOL AnyItemInPlace() const;
    BOOL ReadItemRecord(CRectItem& item, COleDataObject& data);
    BOOL CreateItemFromData(CRectItem& item, COleDataObject& data, BOOL bLink, CPoint point, UINT cfFormat);
    BOOL OnLayoutAndForm(const CRectItem& item) const;
    BOOL ShownOnDates(const CRectItem& item);
    void SetupCalendarView();
    void PaintCalendar(CDC* pDC);
    void OnDestroy();
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Object descriptor size and offset of the data, in device units.
    void ReadDragDescriptor(COleDataObject& data);
    void EraseDragFeedback();
    void DrawDragFeedback(const CRect& rect);
    BOOL PointOnDayCell(CPoint point);
    void MadeObjectHere(CRectItem& item);
    void DragEvent(VLEvent& event, CPoint point);
    static BOOL ReadObjectDescriptor(COleDataObject& data, OBJECTDESCRIPTOR& desc);
    void OnAlbum();
    void OnUpdateAlbum(CCmdUI* pCmdUI);
    void OnObjectProperties();
    void OnEventProperties();
    void OnUpdateEventProperties(CCmdUI* pCmdUI);
    void OnRemoveEventList();
    void OnUpdatePrint(CCmdUI* pCmdUI);
    void OnFind();
    void OnRepeatFind();
    void OnUpdateFind(CCmdUI* pCmdUI);

    // Zoom, movements in time and pages.
    WORD PageCount();
    void ApplyZoom(int mode, int percent);
    void OnFixedZoom(UINT nID);
    void OnUpdateFixedZoom(CCmdUI* pCmdUI);
    void OnZoomCustom();
    void OnUpdateZoomCustom(CCmdUI* pCmdUI);
    void OnZoomStep(UINT nID);
    void OnUpdateZoomStep(CCmdUI* pCmdUI);
    void OnGoToDate();
    void OnPeriod(UINT nID);
    void OnUpdatePeriod(CCmdUI* pCmdUI);
    void OnNextOverflow();
    void OnUpdateNextOverflow(CCmdUI* pCmdUI);
    void OnPage(UINT nID);
    void OnUpdatePage(CCmdUI* pCmdUI);
    void OnToday();

    // The mouse on the page; the object half goes first.
    BOOL IsObjectSelected() const;
    void OnObjectLButtonDown(UINT nFlags, CPoint point);
    void OnObjectDoubleClick(UINT nFlags, CPoint point);
    void OnContextMenuPoint(CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The percentage one zoom step stores (before the document keeps it within 30-200): from the stored
// percentage in custom mode (4), else from the shown scale in whole per cent.
int ZoomStepPercent(int mode, int storedPercent, float scale, BOOL up);
// The text of Next (next) or Previous for a layout type; empty for a text layout's unknown period.
CString PeriodMenuText(WORD layoutType, WORD periods, WORD textPeriod, BOOL next);

// Whether the system knows at least one printer (local or connected).
BOOL AnyPrinterKnown();
