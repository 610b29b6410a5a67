#pragma once
// A row of buttons drawn from a strip bitmap, with separators (a wide one can hold a control such as a
// combo box). A button's string "status\ntip" gives the status-bar text and the tip, which shows over the
// button after the tip delay when the bar has CBRS_TOOLTIPS.

#include <vector>

#include "ui/CControlBar.h"
#include "ui/CToolTipCtrl.h"

constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002, TBBS_GROUP = 0x0004,
               TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX, TBBS_CHECKED = 0x0100, TBBS_PRESSED = 0x0200,
               TBBS_DISABLED = 0x0400, TBBS_INDETERMINATE = 0x0800;

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = 0xE800);
    // The strip: one image per button, side by side, m_sizeImage each (16 x 15).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    // ID_SEPARATOR (0) makes a separator; the others take the images in order.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // For a separator iImage is its width: room for a control placed over it.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // The two parts of the button's string.
    CString GetStatusText(int nIndex) const;
    CString GetTipText(int nIndex) const;
    // The bar's tip control, made when the pointer first moves over a bar with CBRS_TOOLTIPS.
    CToolTipCtrl* GetToolTips() { return m_wndToolTip.m_hWnd ? &m_wndToolTip : nullptr; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};

protected:
    struct Button {
        UINT id = 0;
        UINT style = 0;
        int image = 0; // the separator's width for separators
    };
    std::vector<Button> m_buttons;
    void* m_hbmImages = nullptr;
    int m_nPressed = -1;
    int m_nHot = -1;
    CToolTipCtrl m_wndToolTip;
    int m_nTipTools = 0;
    int HitButton(CPoint point) const;
    // One tip tool per button, over its rectangle; its text is asked for when it shows.
    void SyncTips();
    void RelayToTips(UINT message, UINT nFlags, CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
    friend class CToolCmdUI;
};
