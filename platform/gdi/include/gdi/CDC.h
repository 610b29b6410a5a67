/*
 * Wraps a pair of device contexts behind one object: drawing goes to the output handle, questions
 * to the attribute handle. Attr picks the handle that answers, falling back to the output DC,
 * while Both sends a state change to the two so that measuring agrees with drawing. Most members
 * mirror a handle function from Gdi.h, taking wrapper objects in place of handles and adding
 * overloads for points, sizes, rectangles and strings. Virtual members let a derived DC, such as
 * the metafile recorder, change how state and handles are managed.
 */
#pragma once
// The class library's device context: an output DC that is drawn on and an attribute DC that answers
// questions (text measuring, mapping, capabilities). State changes go to both.

#include "base/CObject.h"
#include "base/CString.h"
#include "base/Geometry.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"

// The two handles may be equal, different, or null on either side, and code added here has to work
// in all of these cases. Use Attr for a query and Both for a state change; setting state on m_hDC
// alone would let text be measured with one font or mapping and drawn with another.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC = nullptr;
    // Null means there is no separate attribute DC, and Attr then returns m_hDC.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    // Must stay callable without arguments, because DECLARE_DYNCREATE creates objects through it.
    CDC() = default;
    ~CDC() override;
    // A copy would put the same handles in two wrappers, both of which would run the destructor on
    // them.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Lets a CDC be passed where Gdi.h expects an HDC. It yields the output DC, so a query made
    // this way bypasses the attribute DC.
    operator HDC() const { return m_hDC; }
    // Gives null for an object without a DC, but the object itself must exist: the pointer it is
    // called through is not tested.
    HDC GetSafeHdc() const { return m_hDC; }
    // Meant for short use, like CGdiObject::FromHandle. Do not store the pointer, since temporary
    // wrappers are freed by DeleteTempMap.
    static CDC* FromHandle(HDC hDC);
    static void DeleteTempMap();
    BOOL Attach(HDC hDC);
    HDC Detach();
    // Virtual because CMetaFileDC overrides it: a recording DC cannot answer questions itself and
    // depends on this handle.
    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();
    BOOL IsPrinting() const { return m_bPrinting; }

    BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    BOOL CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    // Pair the result with RestoreDC. Saved states nest, so restoring an outer level also drops
    // the levels saved after it.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;

    // ---- objects ----
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CPalette* GetCurrentPalette() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CGdiObject* SelectStockObject(int nIndex);
    // The overloads return the object that was selected before. Keep it and select it back before
    // the new object is destroyed, or the DC still holds a handle that its wrapper is trying to
    // delete.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // Returns a region type code instead of the previous region, so there is nothing to select
    // back; selecting a region sets the clip.
    int SelectObject(CRgn* pRgn);
    // Overloads are chosen by the pointer's static type, so a pen held through a CGdiObject
    // pointer arrives here, and so does a CPalette pointer, which has no overload of its own.
    // Palettes belong in SelectPalette.
    CGdiObject* SelectObject(CGdiObject* pObject);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();
    COLORREF GetNearestColor(COLORREF crColor) const;

    // ---- colours and modes ----
    COLORREF GetBkColor() const;
    virtual COLORREF SetBkColor(COLORREF crColor);
    int GetBkMode() const;
    int SetBkMode(int nBkMode);
    COLORREF GetTextColor() const;
    virtual COLORREF SetTextColor(COLORREF crColor);
    int GetPolyFillMode() const;
    int SetPolyFillMode(int nPolyFillMode);
    int GetROP2() const;
    int SetROP2(int nDrawMode);
    int GetStretchBltMode() const;
    int SetStretchBltMode(int nStretchMode);
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point);
    DWORD SetMapperFlags(DWORD dwFlag);

    // ---- coordinates ----
    int GetMapMode() const;
    // Choose the mode before setting extents: the fixed modes ignore extent changes, and
    // MM_ISOTROPIC and MM_ANISOTROPIC use them.
    virtual int SetMapMode(int nMapMode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size);
    // Multiplies the current extent by a fraction per axis: a width of 300 with 1 and 2 becomes
    // 150. The denominators must not be zero.
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size);
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    // Converts in place, so the caller's device coordinates are overwritten. nCount has to match
    // the array length; the default suits a single point.
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(LPSIZE lpSize) const;
    // Sizes between device pixels and HIMETRIC by the attribute DC's pixels per inch.
    void DPtoHIMETRIC(LPSIZE lpSize) const;
    // An inch is 2540 HIMETRIC units, so at 96 pixels per inch 2540 becomes 96 pixels.
    void HIMETRICtoDP(LPSIZE lpSize) const;
    void LPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoLP(LPSIZE lpSize) const;

    // ---- clipping ----
    virtual int GetClipBox(LPRECT lpRect) const;
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const;
    virtual BOOL RectVisible(LPCRECT lpRect) const;
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    // Can only shrink the clip area. To widen it again, restore a saved state or select another
    // region.
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size);

    // ---- lines and shapes ----
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    void DrawFocusRect(LPCRECT lpRect);
    // Fills with a colour through ExtTextOut's opaque rectangle; the background colour stays set to it.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    // Takes a width and a height where the RECT overload has right and bottom: 10, 20, 30, 40
    // covers the rectangle from (10, 20) to (40, 60).
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    // x3 and y3 are the width and height of the corner ellipse, not a third point.
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);

    // ---- bitmaps ----
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor);
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    BOOL FloodFill(int x, int y, COLORREF crColor);
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType);

    // ---- text ----
    virtual BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                            LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths);
    virtual CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions,
                        int nTabOrigin);
    // Measured on the attribute DC, drawn on the output DC.
    virtual int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    // Measures on the output DC, where GetTextExtent uses the attribute DC; the results can differ
    // when the two are different devices.
    CSize GetOutputTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const;
    CSize GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions,
                              LPINT lpnTabStopPositions) const;
    CSize GetTabbedTextExtent(const CString& str, int nTabPositions, LPINT lpnTabStopPositions) const;
    CSize GetOutputTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions,
                                    LPINT lpnTabStopPositions) const;
    UINT GetTextAlign() const;
    UINT SetTextAlign(UINT nFlags);
    int GetTextFace(int nCount, LPSTR lpszFacename) const;
    int GetTextFace(CString& rString) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const;
    int SetTextJustification(int nBreakExtra, int nBreakCount);
    int GetTextCharacterExtra() const;
    int SetTextCharacterExtra(int nCharExtra);
    // The range includes both ends, so lpBuffer needs nLastChar - nFirstChar + 1 entries: 26 for
    // 'A' to 'Z'.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;
    BOOL GetOutputCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;

    // ---- printing and metafiles ----
    int StartDoc(LPDOCINFO lpDocInfo);
    int StartDoc(LPCSTR lpszDocName);
    // Pages belong between StartDoc and EndDoc, each closed by EndPage before the next one starts.
    int StartPage();
    int EndPage();
    int SetAbortProc(BOOL (*lpfn)(HDC, int));
    int AbortDoc();
    int EndDoc();
    BOOL PlayMetaFile(HMETAFILE hMF);

protected:
    // The DC that answers questions: the attribute DC, else the output DC.
    HDC Attr() const { return m_hAttribDC ? m_hAttribDC : m_hDC; }
    // Applies a state change to the output DC and the attribute DC; the result is the attribute DC's.
    template <typename F> auto Both(F f) const {
        // With two different DCs f runs on both, output first, and the first result is dropped.
        // Without an attribute DC the output's result is returned. The inequality test matters
        // when both handles are the same: an offset of 10 applied twice would move the origin by
        // 20. f must return a value, and if it writes through a pointer, the attribute DC's answer
        // is the one that remains.
        if (m_hDC && m_hDC != m_hAttribDC) {
            auto r = f(m_hDC);
            if (!m_hAttribDC) return r;
        }
        // Also reached with no output DC, and when both handles are null, so f has to tolerate a
        // null handle.
        return f(m_hAttribDC);
    }
};
