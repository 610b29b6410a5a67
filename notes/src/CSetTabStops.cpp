/*
 * Exchanges the tab stop field with m_nTabStops and accepts 1 to 16.
 */
#include "notes/CSetTabStops.h"

#include "notes/NotesIds.h"
#include "ui/DataExchange.h"

IMPLEMENT_DYNAMIC(CSetTabStops, CObject)

CSetTabStops::CSetTabStops(CWnd* pParent) : CDialog(IDD_TABSTOPS, pParent) {}

void CSetTabStops::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TABSTOPS, m_nTabStops);
    // Has to follow the field's DDX_Text, since a failed check returns the focus to the control
    // exchanged last.
    DDV_MinMaxUInt(pDX, m_nTabStops, 1, 16);
}
