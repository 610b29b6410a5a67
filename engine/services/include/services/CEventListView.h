#pragma once
// The engine's view of one open event list: a report list with a row per event (description, date rule,
// priority, time, category, attributes, objects) kept in step with the list, sorted by a clicked heading,
// renamed in place, and ticked in or out of the calendar by each row's check box. The calendar program's
// event view derives from it and draws the last two columns.

#include "data/EventLists.h"

#include "base/CList.h"
#include "ui/CButton.h"
#include "ui/CListCtrl.h"
#include "ui/CView.h"

class CEventListView;
class VLEvent;
class VLEventRule;

class CEventListCtrl : public CListCtrl {
public:
    int m_nEditItem = -1;
    CEventListView* m_pView = nullptr;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CEventListView : public CView {
    DECLARE_DYNCREATE(CEventListView)
public:
    enum : UINT {
        WM_EVENTBEGINDRAG = 0x465,
        WM_EVENTDELETED = 0x466,
        WM_EVENTADDED = 0x467,
        WM_EVENTMODIFIED = 0x468,
    };
    static constexpr UINT kListId = 12000, kToggleId = 1234;
    static constexpr int kFirstColumn = 23000, kColumns = 7;
    static constexpr int kToggleWidth = 15;
    // The state images of a row's check box: hidden from the calendar, shown on it.
    static constexpr int kStateHidden = 1, kStateShown = 2;

    CEventListView();
    ~CEventListView() override;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    virtual int CompareItems(long item1, long item2);
    virtual void DrawColumn(int item, int columnId, DWORD itemData, HDC hdc, RECT* rect);
    virtual int GetListSize();
    virtual const char* GetItemLabel(DWORD itemData);
    virtual void SetItemLabel(DWORD itemData, const char* text);

    void SetEventList(int listIndex);
    CEventList* ViewedEventList();
    void EventListChanged();
    int ListItemFromEventIndex(WORD eventIndex);
    void SelectAll();
    void InvertSelection();
    void GetListOfSelectedEvents();
    // Sorts by a column (0-6) as a click on its heading does.
    void SortByColumn(int column);
    // The Date column's text of an event: the rule's text, with "*" for more than one occurrence.
    CString DateText(VLEvent* event);
    // The text of a cell of columns 23001-23004 as DrawColumn draws it.
    CString ColumnText(VLEvent* event, int columnId);

    static int DrawTextEllipsis(HDC hdc, const char* text, int length, RECT* rect, UINT flags);

    CEventListCtrl m_ListCtrl;
    int m_nSortColumn = -1;
    BOOL m_bDescending = FALSE;
    int m_nListIndex = 0;
    CEventListPointer m_ListPointer;
    CButton m_ToggleButton;
    CObList m_SelectedEvents{10};

    LRESULT OnEventAdded(WPARAM wParam, LPARAM lParam);
    LRESULT OnEventDeleted(WPARAM wParam, LPARAM lParam);
    LRESULT OnEventModified(WPARAM wParam, LPARAM lParam);
    void OnToggle();
    // Rows are drawn here until a derived view draws them its own way.
    LRESULT OnMeasureListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawListItem(WPARAM wParam, LPARAM lParam);
    // Puts the toggle button back over the left end of the column header.
    void PlaceToggleButton();

protected:
    void OnSize(UINT nType, int cx, int cy);
    BOOL InsertRow(WORD eventIndex);
    void SetRowState(int row, VLEvent* event);
    BOOL m_bNotifyGuard = FALSE;
    DECLARE_MESSAGE_MAP()
};

// The Date text of a rule (fields that repeat become "**"); its length.
int RuleString(VLEventRule* rule, char* buffer);
// The same from a short date text, its field order (0-5) and separator; testable apart from the settings.
CString RuleStringOf(const CString& shortDate, int order, char separator, BOOL everyMonth, BOOL anyDay,
                     BOOL everyYear);
