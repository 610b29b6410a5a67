// The custom zoom of the current calendar.

#include "EventDialogs.h"
#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "ui/CDialog.h"
#include "ui/CommCtrl.h"
#include "ui/DataExchange.h"
#include "velentry/SmallDialogs.h"

namespace {

constexpr UINT IDD_ZOOM = 105;
constexpr int IDC_PERCENT = 294, IDC_PERCENT_SPIN = 299, kLeast = 30, kMost = 200, kCustomZoom = 4;

class CZoomScaleDlg : public CDialog {
public:
    // The percent is set here before the dialog opens, and DoDataExchange moves it to the edit box
    // and back.
    explicit CZoomScaleDlg(int percent) : CDialog(IDD_ZOOM), m_nPercent(percent) {}

    // Nothing in the dialog changes this, so OK sets the zoom mode to custom whatever percent was
    // entered.
    int m_nZoom = kCustomZoom;
    int m_nPercent;

protected:
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, hence 200
    // before 30.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SendMessage(::GetDlgItem(m_hWnd, IDC_PERCENT_SPIN), UDM_SETRANGE, 0, MAKELPARAM(kMost, kLeast));
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_PERCENT, m_nPercent);
        // The range check must directly follow the transfer of the same control, since a failure
        // returns the focus to the control exchanged last.
        DDV_MinMaxInt(pDX, m_nPercent, kLeast, kMost);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int DoZoomDlg() {
    VLCalDoc* doc = eventdlg::App().m_pCurrentCalDoc;
    if (!doc) return 0;
    CZoomScaleDlg dlg(doc->GetZoomPercent());
    if (dlg.DoModal() != IDOK) return 0;
    doc->SetZoomPercent(dlg.m_nPercent);
    doc->SetZoom(dlg.m_nZoom);
    if (CCalendar* calendar = doc->Calendar()) calendar->InvalidateCalendar();
    return 1;
}
