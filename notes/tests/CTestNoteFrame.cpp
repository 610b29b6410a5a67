#include "CTestNoteFrame.h"

#include "gdi/Gdi.h"
#include "notes/NoteSettings.h"

BEGIN_MESSAGE_MAP(CTestNoteFrame, CFrameWnd)
ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColorEdit)
END_MESSAGE_MAP()

CTestNoteFrame::~CTestNoteFrame() {
    if (m_brush) ::DeleteObject(m_brush);
}

LRESULT CTestNoteFrame::OnCtlColorEdit(WPARAM wParam, LPARAM) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, g_noteSettings.textColor);
    ::SetBkColor(dc, g_noteSettings.bkgColor);
    if (!m_brush || m_brushColor != g_noteSettings.bkgColor) {
        if (m_brush) ::DeleteObject(m_brush);
        m_brush = ::CreateSolidBrush(g_noteSettings.bkgColor);
        m_brushColor = g_noteSettings.bkgColor;
    }
    return LRESULT(reinterpret_cast<uintptr_t>(m_brush));
}
