#pragma once
// A property sheet that hands Apply to the active note's view (WM_USER+1), which answers it with nothing.

#include "ui/CPropertySheet.h"

class CPropSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CPropSheet)
public:
    explicit CPropSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

protected:
    void OnApplyNow();
    DECLARE_MESSAGE_MAP()
};

// The view's property sheet: caption "NWnotes", no parent, a plain page of template 106, the colour page
// and a plain page of template 101, shown modally. It changes nothing; the answer is the sheet's.
INT_PTR ShowNotePropertySheet();
