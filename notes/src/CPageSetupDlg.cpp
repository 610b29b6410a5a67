/*
 * Loads the header and footer settings from the application profile into one shared dialog object
 * and writes back those that changed. ReadPageSetup fills the fields and keeps a copy of each, the
 * dialog edits the fields through DoDataExchange, and WritePageSetup compares fields with copies.
 * The read therefore has to come before both the dialog and the write.
 */
#include "notes/CPageSetupDlg.h"

#include "notes/NotesIds.h"
#include "settings/VLAppProfile.h"
#include "ui/DataExchange.h"

namespace {

constexpr char kSection[] = "PageSetup";

bool SameBytes(const CString& a, const CString& b) {
    // An exact comparison, so a change of case alone, "Page" to "page", counts as a change.
    return a.view() == b.view();
}

} // namespace

IMPLEMENT_DYNAMIC(CPageSetupDlg, CObject)

CPageSetupDlg::CPageSetupDlg() : CDialog(IDD_PAGESETUP) {}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOOTER, m_strFooter);
    DDX_Text(pDX, IDC_HEADER, m_strHeader);
    DDX_Radio(pDX, IDC_FOOTER_FILETIME, m_nFooterTime);
    DDX_Radio(pDX, IDC_HEADER_FILETIME, m_nHeaderTime);
}

void CPageSetupDlg::ReadPageSetup() {
    VLAppProfile* p = VLGetAppProfile();
    if (p) {
        // ExpandHeaderFooter later replaces &f with the name and &p with the page number.
        m_strHeader = p->GetProfileString(kSection, "Header", "File: &f");
        m_strFooter = p->GetProfileString(kSection, "Footer", "Page: &p");
        m_nHeaderTime = int(p->GetProfileInt(kSection, "HeaderTime", 0));
        m_nFooterTime = int(p->GetProfileInt(kSection, "FooterTime", 0));
    }
    // Copied even without a profile, so untouched fields still compare equal in WritePageSetup.
    m_strHeaderAtStart = m_strHeader;
    m_strFooterAtStart = m_strFooter;
    m_nHeaderTimeAtStart = m_nHeaderTime;
    m_nFooterTimeAtStart = m_nFooterTime;
}

void CPageSetupDlg::WritePageSetup() {
    VLAppProfile* p = VLGetAppProfile();
    if (!p) return;
    if (!SameBytes(m_strHeader, m_strHeaderAtStart)) p->WriteProfileString(kSection, "Header", m_strHeader);
    if (!SameBytes(m_strFooter, m_strFooterAtStart)) p->WriteProfileString(kSection, "Footer", m_strFooter);
    if (m_nHeaderTime != m_nHeaderTimeAtStart) p->WriteProfileInt(kSection, "HeaderTime", m_nHeaderTime);
    if (m_nFooterTime != m_nFooterTimeAtStart) p->WriteProfileInt(kSection, "FooterTime", m_nFooterTime);
}

CPageSetupDlg& ThePageSetupDlg() {
    static CPageSetupDlg dlg;
    return dlg;
}
