#pragma once
// The DC print preview draws through: the printer answers (attribute DC) and the screen shows (output DC).
// The output's mapping follows the printer's, scaled from the printer's sheet to the sheet on screen, so a
// mark lands where it would print.

#include "gdi/CDC.h"

class CPreviewDC : public CDC {
public:
    CPreviewDC() { m_bPrinting = TRUE; }
    // The printer (attribute), the screen (output), and where the printer's whole sheet lies on the
    // screen, in the output's device pixels.
    void SetPreview(HDC hPrinter, HDC hScreen, const RECT& sheetOnScreen);
    // Screen pixels from the printer's device pixels (the printable area's corner is (0, 0)).
    CPoint PrinterToScreen(POINT devicePoint) const;

    int SetMapMode(int nMapMode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;
    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;
    // Drops both DCs without deleting them.
    void ReleasePreview();

private:
    void Mirror();
    RECT m_sheet{};
    int m_physW = 1, m_physH = 1, m_offX = 0, m_offY = 0;
};
