#pragma once
// The full-screen background: a blue gradient with the product's name, owner of every page and box. Only
// the page road closes it.

#include "ui/CFrameWnd.h"

class CPalette;
class CDC;

class CMainWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMainWnd)
public:
    CMainWnd();
    ~CMainWnd() override;

    BOOL CreateMainWindow();
    // The gradient of 64 bands over the area, each excluded from the clip once filled.
    static void PaintGradient(CDC& dc, const RECT& area);

    CPalette* GetPalette() const { return m_palette; }
    BOOL IsActive() const { return m_active; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    void OnClose();
    void OnHelp() {}
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void PaintTitle(CDC& dc);

    CPalette* m_palette = nullptr;
    BOOL m_active = FALSE;
};
