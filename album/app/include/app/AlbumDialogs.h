#pragma once
// The small dialogs of the album's view commands: the object page and its sheet, the name and description,
// the two thing lists (categories to merge, bins to print), the two-way choice and the searching dialog.
// They only exchange data with their callers.

#include "model/SDialog.h"
#include "model/SResString.h"
#include "model/SThing.h"

#include "ui/CButton.h"
#include "ui/CListBox.h"
#include "ui/CPropertyPage.h"
#include "ui/CPropertySheet.h"

class SOrrDoc;

// One object's texts (template 164); the file name is shown only.
class SObjectPage : public CPropertyPage {
    DECLARE_DYNCREATE(SObjectPage)
public:
    explicit SObjectPage(UINT nIDCaption = 0);

    BOOL OnInitDialog() override;

    SResString m_name{""}, m_description{""}, m_keywords{""}, m_fileName{""};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// A sheet of object pages with OK and Cancel at the right, and help by context (none while 0).
class SPropertySheet : public CPropertySheet {
public:
    SPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    BOOL OnInitDialog() override;

    DWORD m_dwHelpContext = 0;

protected:
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// A name and a description (template 165).
class SNameDescDialog : public SDialog {
public:
    explicit SNameDescDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    SResString m_name{""}, m_description{""};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// A choice among things: the caller fills m_thingList, the dialog shows it (emptying the list) and after OK
// the list holds the things chosen, in the order shown.
class SThingListDialog : public SDialog {
public:
    BOOL OnInitDialog() override;
    void OnOK() override;

    SThingList m_thingList;
    CListBox m_listBox;
    CButton m_btnOK;

protected:
    explicit SThingListDialog(UINT nIDTemplate, CWnd* pParent) : SDialog(nIDTemplate, pParent) {}
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelChange();
    DECLARE_MESSAGE_MAP()
};

// The categories to merge into one (template 166), below a line of text.
class SMergeListDialog : public SThingListDialog {
public:
    explicit SMergeListDialog(CWnd* pParent = nullptr);

    SResString m_text{""};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The bins to print and what to print of each object (template 181).
class SPrintListDialog : public SThingListDialog {
public:
    explicit SPrintListDialog(CWnd* pParent = nullptr);

    int m_bDescription = 0, m_bFileName = 0, m_bKeywords = 0, m_bThumbnail = 0, m_bName = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelectAll();
    DECLARE_MESSAGE_MAP()
};

// Two ways on (template 191): button 1033 answers 100, button 1034 answers 101.
class SChoiceDialog : public SDialog {
public:
    explicit SChoiceDialog(CWnd* pParent = nullptr);

protected:
    void OnFirst();
    void OnSecond();
    DECLARE_MESSAGE_MAP()
};

// Shows itself while the book is searched from the context's position (template 186); OK only when an
// object was found.
class SSearchingDialog : public SDialog {
public:
    explicit SSearchingDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    SSearchContext* m_pContext = nullptr;
    SOrrDoc* m_pDocument = nullptr;
    SThing* m_pFound = nullptr;
};
