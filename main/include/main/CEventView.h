#pragma once
// The calendar program's window on one event list: the engine's list view with the rows drawn here (the
// attribute and object icons too), the event commands, "VLEvents" copy, cut, paste, drag and drop, and
// the objects attached to single events.

#include "services/CEventListView.h"

#include "ui/COleDataSource.h"

class CClientItem;
class CCmdUI;
class CEventListDoc;
class CFile;

class CEventView : public CEventListView {
    DECLARE_DYNCREATE(CEventView)
public:
    // Width of one object icon in the Objects column.
    static constexpr int kObjectStep = 16;

    CEventView();
    ~CEventView() override;

    CEventListDoc* GetDocument() const;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

    // The "VLEvents" block of the events given, top to bottom; the caller owns it. Null on failure.
    static HGLOBAL WriteEvents(CObList& events);
    // Reads a "VLEvents" block into new events (the caller deletes them). Only events of class "VLEvent",
    // schema 3, each once, whose every count and length lies inside the block, are accepted; anything
    // else throws the archive exception and leaves the list empty.
    static void ReadEvents(CFile* pFile, CDocument* pDocument, CObList& events);

    // The object number (from 1) under x in list coordinates, 0 outside the Objects column.
    int ObjectNumberAt(int x) const;
    // The event's n-th object in document order (from 1), or null.
    CClientItem* EventObject(WORD eventIndex, int number) const;
    int SelectedRowCount() const;

    BOOL m_bDropAcceptable = FALSE;
    CClientItem* m_pChosenObject = nullptr;
    // Where the left button last went down, in screen coordinates: the centre of the drag's start square.
    CPoint m_pressPoint{0, 0};

protected:
    LRESULT OnDrawRow(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    LRESULT OnBeginDrag(WPARAM wParam, LPARAM lParam);
    LRESULT OnEventDeletedHere(WPARAM wParam, LPARAM lParam);

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnChangeDescription();
    void OnProperties();
    void OnSelectAll();
    void OnInvertSelection();
    void OnSort(UINT nID);
    void OnInsertObject();
    void OnAddNote();
    void OnAlbum();
    void OnDeleteObject();
    void OnSummaryInfo();
    void OnHideEvents();
    void OnShowEvents();
    void OnFind();
    void OnRepeatFind();

    void OnUpdateSelection(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);
    void OnUpdateHasRows(CCmdUI* pCmdUI);
    void OnUpdateDeleteObject(CCmdUI* pCmdUI);
    void OnUpdateFind(CCmdUI* pCmdUI);
    void OnUpdateAlbum(CCmdUI* pCmdUI);
    void OnUpdateProperties(CCmdUI* pCmdUI);

    // Paste steps 2-4 from offered data; FALSE (nothing added) when the data holds no events.
    BOOL PasteFrom(COleDataObject& data);
    HGLOBAL WriteSelectedEvents();
    void DrawObjects(HDC hdc, WORD eventIndex, const RECT& cell);
    // The first selected row's event, or null.
    VLEvent* FirstSelectedEvent();
    // Whether an item may go into one event: shows the first failed check in a box with that caption.
    BOOL CheckOneSelected(LPCSTR caption, LPCSTR noRows, LPCSTR many, LPCSTR none);
    void MadeItem(CClientItem* pItem, BOOL bOpen);

    COleDropTarget m_dropTarget;
    DECLARE_MESSAGE_MAP()
};
