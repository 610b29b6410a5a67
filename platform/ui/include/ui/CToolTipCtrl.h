#pragma once
// The class library's tool-tip control. Its owner hands it the mouse messages of the tools' windows
// through RelayEvent (usually from PreTranslateMessage).

#include "base/CString.h"
#include "ui/CWnd.h"
#include "ui/CommCtrl.h"

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool for a whole window (nIDTool 0) or for a rectangle of it (nIDTool non-zero); the text is
    // fetched by TTN_NEEDTEXT when it is LPSTR_TEXTCALLBACK.
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const { return int(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(nDelay)); }
    void SetDelayTime(DWORD dwDuration, int iTime) {
        SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
    }
    int GetDelayTime(DWORD dwDuration) const {
        return int(::SendMessage(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
    }
    void RelayEvent(LPMSG lpMsg) {
        SendMessage(TTM_RELAYEVENT, 0, LPARAM(reinterpret_cast<intptr_t>(lpMsg)));
    }
    void Pop() { SendMessage(TTM_POP); }

private:
    static TOOLINFO Info(CWnd* pWnd, UINT_PTR nIDTool);
};
