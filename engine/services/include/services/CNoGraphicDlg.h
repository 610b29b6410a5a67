#pragma once
// The question the picture loader asks when a picture's file cannot be found.

#include "velbase/VLPath.h"

#include "base/CString.h"
#include "ui/CDialog.h"

class CNoGraphicDlg : public CDialog {
public:
    explicit CNoGraphicDlg(CWnd* pParent = nullptr);

    // The folder (drive and path) and the name of the missing file.
    CString m_strDirectory;
    CString m_strFileName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnIgnore();
    DECLARE_MESSAGE_MAP()
};

// 0 when another file was chosen (path then names it), 1 for Ignore, -1 for Cancel or a dialog that could
// not be shown; the path changes only for 0.
int DoNoGraphicDlg(VLPath& path);
