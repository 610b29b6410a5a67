// The style gallery dialog and the library's export.

#include "vellook/CLooksmithDlg.h"

#include "data/VLCalDoc.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "vellook/LooksmithStyles.h"

namespace {

// Shows the style gallery and applies the choice to the current document. The positions in both
// combos carry meaning: a style's position added to the first style id gives its resource id, and
// a layout's position is its type number. Filling the lists, following the selection and applying
// on OK all rely on this, so neither list may be sorted or have gaps.
constexpr UINT IDD_LOOKSMITH = 464;
constexpr int IDC_STYLES = 277, IDC_LAYOUTS = 475, IDC_ALL = 467;
constexpr UINT IDS_FIRST_LAYOUT = 130;
constexpr WORD kLayoutTypes = 11;

VLCalDoc* CurrentDoc() {
    CVelmainApp* app = GetVelmainApp();
    return app ? app->m_pCurrentCalDoc : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CLooksmithDlg, CDialog)
ON_CBN_SELCHANGE(IDC_STYLES, OnStyleChanged)
END_MESSAGE_MAP()

CLooksmithDlg::CLooksmithDlg() : CDialog(IDD_LOOKSMITH), m_nStyleId(kFirstStyleId) {}

BOOL CLooksmithDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND layouts = ::GetDlgItem(m_hWnd, IDC_LAYOUTS);
    for (UINT i = 0; i < kLayoutTypes; ++i) {
        CString name;
        name.LoadString(IDS_FIRST_LAYOUT + i);
        ::SendMessage(layouts, CB_ADDSTRING, 0, LPARAM(LPCSTR(name)));
    }
    VLCalDoc* doc = CurrentDoc();
    // The calendar's type wins over the document's when there is a calendar; without a document,
    // or with a type past the last one, the first layout is selected.
    const WORD type = doc ? (doc->Calendar() ? doc->Calendar()->GetLayoutType() : doc->GetLayoutType()) : 0;
    ::SendMessage(layouts, CB_SETCURSEL, WPARAM(type < kLayoutTypes ? type : 0), 0);
    HWND styles = ::GetDlgItem(m_hWnd, IDC_STYLES);
    // Ids are tried in turn until one has no name or a name that starts with '*', so a missing id
    // hides the styles after it.
    for (WORD id = kFirstStyleId;; ++id) {
        const CString name = CStyleResource(id).Name();
        if (name.IsEmpty() || name[0] == '*') break;
        ::SendMessage(styles, CB_ADDSTRING, 0, LPARAM(LPCSTR(name)));
    }
    ::SendMessage(styles, CB_SETCURSEL, WPARAM(m_nStyleId - kFirstStyleId), 0);
    return TRUE;
}

void CLooksmithDlg::OnStyleChanged() {
    const int at = int(::SendMessage(::GetDlgItem(m_hWnd, IDC_STYLES), CB_GETCURSEL, 0, 0));
    // Position 2 gives 31903; with no selection the earlier style is kept.
    if (at >= 0) m_nStyleId = WORD(kFirstStyleId + at);
}

void CLooksmithDlg::OnOK() {
    const BOOL all = ::SendMessage(::GetDlgItem(m_hWnd, IDC_ALL), BM_GETCHECK, 0, 0) == BST_CHECKED;
    const int type = int(::SendMessage(::GetDlgItem(m_hWnd, IDC_LAYOUTS), CB_GETCURSEL, 0, 0));
    // A style that is missing or damaged changes nothing; the calendar is rebuilt and the dialog closes all
    // the same.
    if (VLCalDoc* doc = CurrentDoc()) {
        // With the box for all layouts ticked the type does not matter; no selection counts as
        // type 0.
        ApplyStyle(m_nStyleId, *doc, all, WORD(type < 0 ? 0 : type));
        if (CCalendar* calendar = doc->Calendar()) calendar->InvalidateCalendar();
    }
    EndDialog(IDOK);
}

extern "C" __attribute__((visibility("default"))) int DoLooksmithDlg() {
    CLooksmithDlg dlg;
    return dlg.DoModal() == IDOK ? 1 : 0;
}
