#pragma once
// A bar along a side of a frame (tool bar, status bar, dialog bar), or floating in a small window of its
// own; its items are updated at idle time through the frame's command route.

#include "base/Geometry.h"
#include "ui/CWnd.h"

class CFrameWnd;

constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_LEFT = 0x0100,
                CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0400, CBRS_BORDER_BOTTOM = 0x0800,
                CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020, CBRS_FLOAT_MULTI = 0x0040,
                CBRS_SIZE_DYNAMIC = 0x0080, CBRS_SIZE_FIXED = 0x0004, CBRS_FLOATING = 0x0001,
                CBRS_NOALIGN = 0x00000000, CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // The size the bar takes along its side: the full length when bStretch.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Asks pTarget's route about every item; items nobody handles are disabled when bDisableIfNoHndler.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The sides it may dock at (CBRS_ALIGN_*); 0 keeps it where it is.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD m_dwDockStyle = 0;
    BOOL IsFloating() const { return m_pFloatWnd != nullptr; }
    // The window the bar's commands go to: the one set, else the frame it docks in, else its parent.
    void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
    CWnd* GetOwner() const;
    BOOL IsVisible() const;
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    int GetCount() const { return m_nCount; }

    DWORD m_dwStyle = 0;
    // A rectangle given when docked, in the frame's client coordinates, kept for the layout (an empty
    // one: the side's next place).
    CRect m_rectDock{0, 0, 0, 0};
    // The docked row the bar shares with others (the frame's numbering); 0: a row of its own.
    int m_nDockRow = 0;

protected:
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszClass = nullptr);
    void PostNcDestroy() override {}
    CFrameWnd* m_pDockSite = nullptr;
    CWnd* m_pFloatWnd = nullptr;
    CWnd* m_pOwner = nullptr;
    int m_nCount = 0;
    friend class CFrameWnd;
};
