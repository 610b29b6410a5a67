#pragma once
// Lays out the album's printed report in the printer's own pixels: five text styles, word-wrapped and
// labelled paragraphs, pictures scaled into a box, the page footer, and a page-full test before every item.
// An item that does not fit is not drawn: the footer ends the page and the caller resumes the item on the
// next one.

#include "base/CString.h"
#include "base/Geometry.h"
#include "gdi/CGdiObject.h"

#include <memory>

class CDC;
class CPrintInfo;
class SDib;

class SPageComposer {
public:
    SPageComposer(CDC* pDC, CPrintInfo* pInfo);
    ~SPageComposer();
    SPageComposer(const SPageComposer&) = delete;
    SPageComposer& operator=(const SPageComposer&) = delete;

    // Each page (and print preview's each sheet) comes with a DC of its own.
    void SetDC(CDC* pDC) { m_pDC = pDC; }

    CFont* SelectStyle(int style);
    void RestoreStyle();
    void NewLine(POINT& cursor, int n);
    void MoveX(POINT& cursor, BOOL absolute, int units);
    void SetIndent(POINT& cursor, int units);
    void ResetCursor(POINT& cursor);
    int TextWidth(const char* text);
    int CentredX(const char* text);
    // The next line of rest that fits from startX to width; rest loses it.
    BOOL TakeLine(CString& line, CString& rest, int width, int startX);
    BOOL DrawParagraph(POINT& cursor, const char* text, int style, BOOL centred);
    BOOL DrawLabelled(POINT& cursor, const char* label, int labelStyle, const char* text, int textStyle);
    static void FitPicture(int srcWidth, int srcHeight, int& w, int& h);
    BOOL DrawPicture(POINT& cursor, SDib& dib, BOOL draw, int boxWidth, int boxHeight);
    void DrawFooter();
    void GetPrintableArea(CSize& area, CSize& dpi);
    int CanStretchDIBs();

    // While set, an item that does not fit is drawn all the same, cut at the bottom limit, and counts as
    // fitted: the job sets it for the first item of a page, which no later page could hold either.
    void SetForceFit(BOOL force) { m_bForceFit = force; }

    int GetLineWidth() const { return m_nPageWidth - m_nRightMargin - m_nLeftMargin; }
    int GetBottomLimit() const { return m_nPageHeight - m_nIndentUnit - m_nBottomReserve; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetIndentUnit() const { return m_nIndentUnit; }
    int GetCurrentLeft() const { return m_nCurrentLeft; }
    int GetFontHeight() const { return m_nFontHeight; }
    const CString& GetFace() const { return m_strFace; }
    int GetWeight() const { return m_nWeight; }
    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetTopMargin() const { return m_nTopMargin; }

private:
    void SetStyleFont(int style);
    // Lines of text as TakeLine cuts them from startX.
    int CountLines(const char* text, int startX);
    // Nothing that does not fit is drawn; a forced item is drawn inside the page's bottom limit.
    BOOL Fits(int top, int height) const { return top + height <= GetBottomLimit(); }
    void BeginForced();
    void EndForced();

    CDC* m_pDC;
    CPrintInfo* m_pInfo;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nFontHeight = 0;
    CString m_strFace;
    int m_nWeight = 0;
    int m_nSavedFontHeight = 0;
    CString m_strSavedFace;
    int m_nSavedWeight = 0;
    CString m_strPageLabel;
    int m_nDpiX = 0;
    int m_nDpiY = 0;
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nBottomReserve = 0;
    int m_nLineHeight = 0;
    int m_nIndentUnit = 0;
    int m_nCurrentLeft = 0;
    std::unique_ptr<CFont> m_pFont;
    CFont* m_pPrevFont = nullptr;

    BOOL m_bForceFit = FALSE;
    int m_nForcedDC = 0;
};
