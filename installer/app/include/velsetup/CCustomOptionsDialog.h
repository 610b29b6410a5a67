#pragma once
// The modal dialog of the Custom choice: the option tree with its checks and sizes, the drives with their
// free space, and the destination folder.

#include "velsetup/COptionListBox.h"

#include "base/CString.h"
#include "ui/CDialog.h"

class COptionList;

class CCustomOptionsDialog : public CDialog {
public:
    CCustomOptionsDialog() : CDialog(1549u, nullptr) {}

    void Init(LPCSTR caption, LPCSTR parentKey, COptionList* options);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_description;
    COptionListBox m_optionList;
    COptionList* m_options = nullptr;
    CDriveListBox m_driveList;
    CString m_caption = "Default";
    CString m_parentKey;

protected:
    void OnRefreshDrives();
    void OnBrowse();
    void OnCancelButton();
    void OnDriveSelect() {}
    DECLARE_MESSAGE_MAP()

private:
    void ListDrives();
};
