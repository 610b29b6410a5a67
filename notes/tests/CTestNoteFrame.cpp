/*
 * Passes an edit control's colour request, with its device context, to m_colors.
 */
#include "CTestNoteFrame.h"

BEGIN_MESSAGE_MAP(CTestNoteFrame, CFrameWnd)
ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColorEdit)
END_MESSAGE_MAP()

LRESULT CTestNoteFrame::OnCtlColorEdit(WPARAM wParam, LPARAM) {
    return m_colors.OnCtlColorEdit(this, reinterpret_cast<HDC>(wParam));
}
