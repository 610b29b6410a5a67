#pragma once
// The engine's tabbed form of the event lists: a sheet meant to hold one page per open list, each page a
// report list of that list's events with placeholder texts in its columns.

#include "data/EventLists.h"

#include "ui/CListCtrl.h"
#include "ui/CPropertyPage.h"
#include "ui/CPropertySheet.h"

class CEventListSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CEventListSheet)
public:
    explicit CEventListSheet(CWnd* pParentWnd = nullptr);

    void ResizePage(int page);
    int CurrentPage();
    void FixLayout();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

class CEventListPage : public CPropertyPage {
    DECLARE_DYNCREATE(CEventListPage)
public:
    static constexpr UINT kTemplateId = 1486, kListId = 438;
    static constexpr int kFirstColumn = 23000, kColumns = 6;

    CEventListPage();
    ~CEventListPage() override;

    void SetEventList(int listIndex);
    int GetEventList() const { return m_nListIndex; }
    void EventListChanged();
    virtual void DrawColumn(int columnId, int eventIndex, HDC hdc, RECT* rect);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DoDataExchange(CDataExchange*) override {}

    CListCtrl m_ListCtrl;
    CEventListPointer m_ListPointer;
    int m_nListIndex = 0;

protected:
    LRESULT OnMeasureListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawListItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
