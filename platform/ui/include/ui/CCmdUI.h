#pragma once
// The state of one menu item, toolbar button or bar pane, asked of the command route before it is shown.

#include "ui/CWnd.h"

// The codes OnCmdMsg takes besides a control's notification code.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Filled by OnCmdMsg when asked only whether somebody on the route handles a command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    // The menu whose item this is (a menu handle), or the bar or window that shows it.
    void* m_pMenu = nullptr;
    void* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the route from pTarget; an item nobody handles is disabled when bDisableIfNoHandler.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// The update handler of a command: fn(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                         \
    VL_MAP_ENTRY(WM_COMMAND, 0xFFFF, id, id, nullptr, self->fn(reinterpret_cast<CCmdUI*>(lParam));           \
                 return true;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, last, fn)                                                             \
    VL_MAP_ENTRY(WM_COMMAND, 0xFFFF, id, last, nullptr, self->fn(reinterpret_cast<CCmdUI*>(lParam));         \
                 return true;)
// A command handler that may pass the command on: fn(UINT id) returning BOOL, FALSE to continue routing.
#define ON_COMMAND_EX(id, fn)                                                                                \
    VL_MAP_ENTRY(WM_COMMAND, 0, id, id, nullptr, return self->fn(UINT(LOWORD(wParam))) != FALSE;)
#define ON_COMMAND_EX_RANGE(id, last, fn)                                                                    \
    VL_MAP_ENTRY(WM_COMMAND, 0, id, last, nullptr, return self->fn(UINT(LOWORD(wParam))) != FALSE;)
