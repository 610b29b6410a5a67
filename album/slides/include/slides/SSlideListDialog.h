#pragma once
// The slide show's first dialog (template 179): which categories to show and how. The caller hands in every
// category of the album and the one to preselect; after OK the list holds the chosen ones in list order and
// the five options are what the user set.

#include "model/SThing.h"

#include "ui/CButton.h"
#include "ui/CComboBox.h"
#include "ui/CDialog.h"
#include "ui/CListBox.h"

class SSlideListDialog : public CDialog {
public:
    explicit SSlideListDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox m_cbTransition;
    CButton m_btnOK;
    CListBox m_lbCategories;
    BOOL m_bWait = FALSE;
    int m_nSeconds = 0;
    BOOL m_bRepeat = FALSE;
    BOOL m_bSounds = FALSE;
    SThingList m_categories;
    // -1: another effect for every slide; 0-10: always that one.
    int m_nTransition = -1;
    SCategory* m_pPreselected = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChange();
    void OnSelectAll();
    void EnableOK();
    DECLARE_MESSAGE_MAP()
};
