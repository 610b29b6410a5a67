#pragma once
// The name and description of new categories (dialog 132). Add makes one at once and leaves the dialog open
// for the next; OK hands the texts to the caller. A name that a category of the book has already, in any
// case, is refused.

#include "model/SDialog.h"
#include "model/SResString.h"

#include "ui/CButton.h"

class SCategory;
class SOrrView;

class SCategoryNameDialog : public SDialog {
public:
    SCategoryNameDialog(SOrrView* pView, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CButton m_btnOK, m_btnAdd;
    SResString m_name{""}, m_description{""};
    SOrrView* m_pView;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeName();
    void OnAdd();
    void EnableButtons();
    DECLARE_MESSAGE_MAP()

private:
    // The controls are being filled: their change notices are not the user's.
    BOOL m_bFilling = FALSE;
};

// Whether a category of the book is named so, compared in lower case byte by byte.
BOOL BookHasCategoryNamed(SCategory& bookRoot, const CString& name);
