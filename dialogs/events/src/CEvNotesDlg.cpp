// The notes dialog of the main frame. Its fields are only bound: nothing fills them or reads them back.

#include "services/EngineUtil.h"
#include "ui/CDialog.h"
#include "ui/DataExchange.h"
#include "velentry/SmallDialogs.h"

namespace {

constexpr UINT IDD_NOTES = 681;
constexpr int IDC_FIRST_TEXT = 657, IDC_SECOND_TEXT = 685, IDC_CHECK = 683;

class CEvNotesDlg : public CDialog {
public:
    CEvNotesDlg() : CDialog(IDD_NOTES) {}

    CString m_strFirst, m_strSecond;
    int m_bCheck = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CenterDialog(m_hWnd);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_FIRST_TEXT, m_strFirst);
        DDX_Text(pDX, IDC_SECOND_TEXT, m_strSecond);
        DDX_Check(pDX, IDC_CHECK, m_bCheck);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int DoEditNotesDlg() {
    CEvNotesDlg dlg;
    return dlg.DoModal() == IDOK ? 1 : 0;
}
