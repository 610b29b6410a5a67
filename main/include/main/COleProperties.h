#pragma once
// The Object Properties sheet of a calendar object: what it is, on which layout types and on which dates
// it shows. Every change goes into the object at once; the sheet's OK and Cancel make no difference.

#include "VLDate.h"
#include "VLDateNavigatorCtrl.h"
#include "ui/CPropertyPage.h"
#include "ui/CPropertySheet.h"

class CRectItem;

class COlePropertySh : public CPropertySheet {
    DECLARE_DYNCREATE(COlePropertySh)
public:
    explicit COlePropertySh(LPCSTR pszCaption = "Object Properties", CWnd* pParentWnd = nullptr,
                            UINT iSelectPage = 0);
};

// A page over one object; m_bObjectChanged tells whether the page changed it.
class COleItemPage : public CPropertyPage {
public:
    COleItemPage(UINT nIDTemplate, CRectItem* pItem) : CPropertyPage(nIDTemplate), m_pItem(pItem) {}
    CRectItem* m_pItem;
    BOOL m_bObjectChanged = FALSE;

protected:
    // The check box's state into the bit of word; TRUE when checked.
    BOOL TakeCheck(UINT nID, DWORD& word, DWORD bit);
};

class COlePropGeneral : public COleItemPage {
    DECLARE_DYNCREATE(COlePropGeneral)
public:
    static constexpr UINT IDD = 100;
    explicit COlePropGeneral(CRectItem* pItem = nullptr);
    ~COlePropGeneral() override;
    BOOL OnInitDialog() override;

private:
    HICON m_hIcon = nullptr;
};

class COlePropView : public COleItemPage {
    DECLARE_DYNCREATE(COlePropView)
public:
    static constexpr UINT IDD = 1506;
    explicit COlePropView(CRectItem* pItem = nullptr);
    BOOL OnInitDialog() override;

protected:
    void OnAdd();
    void OnDelete();
    void OnAllLayouts();
    void EnableChoices(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};

class COlePropDate : public COleItemPage {
    DECLARE_DYNCREATE(COlePropDate)
public:
    static constexpr UINT IDD = 1588;
    explicit COlePropDate(CRectItem* pItem = nullptr);
    BOOL OnInitDialog() override;

    VLDateNavigatorCtrl m_Navigator;
    VLDate m_date;

protected:
    void OnAdd();
    void OnDelete();
    void OnAllDates();
    void EnableChoices(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};

// The text a storage time shows: its long date and time, or "N/A" when it names no real day.
CString StorageTimeText(const FILETIME& ft);
