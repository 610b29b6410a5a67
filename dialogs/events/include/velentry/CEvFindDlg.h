#pragma once
// The modal search over the open event lists, and Repeat Last Find from the settings store.

#include "ui/CDialog.h"

class VLEvent;

class CEvFindDlg : public CDialog {
public:
    CEvFindDlg();

    VLEvent* m_pCurrent = nullptr;
    CString m_strSearch, m_strList;
    int m_bSearchNotes = 0, m_bCase = 0, m_bWholeWord = 0;
    BOOL m_bRepeat = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnModify();
    void OnDelete();
    void OnFindNext();
    void OnSearchChanged();
    // Modify and Delete off, the four result fields empty.
    void ClearResult();
    DECLARE_MESSAGE_MAP()
};

extern "C" BOOL DoEvFindDlg();
extern "C" BOOL DoEvRepeatFindDlg();
