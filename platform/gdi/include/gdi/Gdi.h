/*
 * Declares a handle-based drawing interface in which a device context carries the state and
 * separate objects carry pens, brushes, fonts, bitmaps, palettes and regions. A caller gets a DC,
 * selects objects into it, sets colours and mapping, draws, then selects the old objects back and
 * deletes its own. The same drawing calls accept a metafile DC, which stores them as records;
 * closing it gives a metafile handle that can be played, enumerated or turned into bytes. Failure
 * shows in return values, as a null handle or zero, so results need checking where a later call
 * depends on them.
 */
#pragma once
// The Win32 GDI calls the system makes, on handles.

#include "gdi/GdiTypes.h"

// ---- device contexts ----
// "DISPLAY" gives a screen DC (CreateDC) or a screen information context (CreateIC); other drivers are
// the printer model's business and fail here.
HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const void* lpInitData);
HDC CreateIC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const void* lpInitData);
// A null hdc asks for a memory DC that matches the screen. It starts with a 1 by 1 monochrome
// bitmap, so select a real one before drawing.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// Takes a level returned by SaveDC, or a negative count back from the latest. After three saves,
// restoring level 2 drops levels 2 and 3 and leaves level 1.
BOOL RestoreDC(HDC hdc, int nSavedDC);
int GetDeviceCaps(HDC hdc, int nIndex);
DWORD GetObjectType(HGDIOBJ h);

// ---- objects ----
HGDIOBJ GetStockObject(int fnObject);
// Returns the object replaced, which the caller keeps to select back later. For a region the
// result is a type code and must not be treated as a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// A selected object is deleted when it is deselected; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ h);
// Returns the number of bytes stored; with a null lpv it returns the size the buffer needs.
int GetObject(HGDIOBJ h, int cb, LPVOID lpv);
HGDIOBJ GetCurrentObject(HDC hdc, UINT uObjectType);
BOOL UnrealizeObject(HGDIOBJ h);

// A width of 0 gives a line one pixel wide under any mapping. Widths above 1 are drawn solid even
// with a dashed style.
HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor);
HPEN CreatePenIndirect(const LOGPEN* lplgpn);
HPEN ExtCreatePen(DWORD dwPenStyle, DWORD dwWidth, const LOGBRUSH* lplb, DWORD dwStyleCount,
                  const DWORD* lpStyle);
HBRUSH CreateSolidBrush(COLORREF crColor);
HBRUSH CreateHatchBrush(int fnStyle, COLORREF clrref);
HBRUSH CreatePatternBrush(HBITMAP hbmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb);
// Takes header, colour table and bits as one block and has no size parameter, so check blocks from
// outside with VLParsePackedDib first.
HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
// A negative nHeight sets the character height, and a positive one the cell height, which includes
// internal leading.
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight, DWORD fdwItalic,
                 DWORD fdwUnderline, DWORD fdwStrikeOut, DWORD fdwCharSet, DWORD fdwOutputPrecision,
                 DWORD fdwClipPrecision, DWORD fdwQuality, DWORD fdwPitchAndFamily, LPCSTR lpszFace);
HFONT CreateFontIndirect(const LOGFONT* lplf);
// Rows in lpvBits are padded to 2 bytes, unlike DIB rows, which are padded to 4: nine monochrome
// pixels take 2 bytes here and 4 in a DIB.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits);
HBITMAP CreateBitmapIndirect(const BITMAP* lpbm);
// Matches the bitmap now selected in hdc. A fresh memory DC holds a monochrome one, so pass the
// screen DC to get colour.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
HBITMAP CreateDiscardableBitmap(HDC hdc, int nWidth, int nHeight);
LONG SetBitmapBits(HBITMAP hbmp, DWORD cBytes, const void* lpBits);
LONG GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, LPVOID lpvBits);
BOOL SetBitmapDimensionEx(HBITMAP hBitmap, int nWidth, int nHeight, SIZE* lpSize);
BOOL GetBitmapDimensionEx(HBITMAP hBitmap, SIZE* lpDimension);
// palNumEntries must agree with the entries that really follow the structure, which itself
// declares room for one.
HPALETTE CreatePalette(const LOGPALETTE* lplgpl);
HPALETTE CreateHalftonePalette(HDC hdc);
// Palettes have their own call because SelectObject does not take them; RealizePalette then maps
// the selected entries to the device.
HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL bForceBackground);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStartIndex, UINT nEntries, PALETTEENTRY* lppe);
UINT SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY* lppe);
BOOL AnimatePalette(HPALETTE hpal, UINT iStartIndex, UINT cEntries, const PALETTEENTRY* ppe);
BOOL ResizePalette(HPALETTE hpal, UINT nEntries);
UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF crColor);
UINT GetSystemPaletteEntries(HDC hdc, UINT iStartIndex, UINT nEntries, PALETTEENTRY* lppe);
COLORREF GetNearestColor(HDC hdc, COLORREF crColor);

// ---- regions ----
HRGN CreateRectRgn(int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
HRGN CreateRectRgnIndirect(const RECT* lprc);
HRGN CreateEllipticRgn(int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
HRGN CreateEllipticRgnIndirect(const RECT* lprc);
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
HRGN CreatePolygonRgn(const POINT* lppt, int cPoints, int fnPolyFillMode);
// lppt holds the polygons one after another, and lpPolyCounts says how many points each takes:
// counts of 3 and 4 use seven points.
HRGN CreatePolyPolygonRgn(const POINT* lppt, const INT* lpPolyCounts, int nCount, int fnPolyFillMode);
// hrgnDest must be an existing region, whose shape is replaced; it may also be one of the sources.
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode);
BOOL EqualRgn(HRGN hSrcRgn1, HRGN hSrcRgn2);
int OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset);
int GetRgnBox(HRGN hrgn, RECT* lprc);
BOOL SetRectRgn(HRGN hrgn, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
BOOL PtInRegion(HRGN hrgn, int X, int Y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprc);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int nWidth, int nHeight);
BOOL InvertRgn(HDC hdc, HRGN hrgn);
// Fills with the brush selected in the DC, where FillRgn takes its brush as an argument.
BOOL PaintRgn(HDC hdc, HRGN hrgn);

// ---- clipping ----
int SelectClipRgn(HDC hdc, HRGN hrgn);
// Combines hrgn with the current clip by fnMode. A null region is accepted with RGN_COPY alone,
// where it removes the clip.
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int fnMode);
int IntersectClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
int ExcludeClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
int OffsetClipRgn(HDC hdc, int nXOffset, int nYOffset);
int GetClipBox(HDC hdc, RECT* lprc);
// Copies the clip into a region the caller created. It returns 1 when there is a clip, 0 when
// there is none and -1 on error, so test for 1 and not for nonzero.
int GetClipRgn(HDC hdc, HRGN hrgn);
BOOL PtVisible(HDC hdc, int X, int Y);
BOOL RectVisible(HDC hdc, const RECT* lprc);

// ---- attributes ----
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int iBkMode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int fnDrawMode);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int iPolyFillMode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int iStretchMode);
int GetStretchBltMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT fMode);
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int nCharExtra);
int GetTextCharacterExtra(HDC hdc);
// Spreads nBreakExtra over nBreakCount break characters: 12 over 4 spaces adds 3 to each. Set it
// back to 0 after the line, or later text is stretched too.
BOOL SetTextJustification(HDC hdc, int nBreakExtra, int nBreakCount);
DWORD SetMapperFlags(HDC hdc, DWORD dwFlag);
BOOL SetBrushOrgEx(HDC hdc, int nXOrg, int nYOrg, POINT* lppt);
BOOL GetBrushOrgEx(HDC hdc, POINT* lppt);
int SetArcDirection(HDC hdc, int ArcDirection);
int GetArcDirection(HDC hdc);

// ---- coordinates ----
int SetMapMode(HDC hdc, int fnMapMode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int X, int Y, POINT* lpPoint);
BOOL GetWindowOrgEx(HDC hdc, POINT* lpPoint);
BOOL OffsetWindowOrgEx(HDC hdc, int nXOffset, int nYOffset, POINT* lpPoint);
BOOL SetWindowExtEx(HDC hdc, int nXExtent, int nYExtent, SIZE* lpSize);
BOOL GetWindowExtEx(HDC hdc, SIZE* lpSize);
BOOL ScaleWindowExtEx(HDC hdc, int Xnum, int Xdenom, int Ynum, int Ydenom, SIZE* lpSize);
BOOL SetViewportOrgEx(HDC hdc, int X, int Y, POINT* lpPoint);
BOOL GetViewportOrgEx(HDC hdc, POINT* lpPoint);
BOOL OffsetViewportOrgEx(HDC hdc, int nXOffset, int nYOffset, POINT* lpPoint);
BOOL SetViewportExtEx(HDC hdc, int nXExtent, int nYExtent, SIZE* lpSize);
BOOL GetViewportExtEx(HDC hdc, SIZE* lpSize);
BOOL ScaleViewportExtEx(HDC hdc, int Xnum, int Xdenom, int Ynum, int Ydenom, SIZE* lpSize);
// Overwrites the points with their device coordinates. The result depends on the mapping in force
// now, so convert again after changing it.
BOOL LPtoDP(HDC hdc, POINT* lpPoints, int nCount);
BOOL DPtoLP(HDC hdc, POINT* lpPoints, int nCount);

// ---- lines and shapes ----
BOOL MoveToEx(HDC hdc, int X, int Y, POINT* lpPoint);
BOOL GetCurrentPositionEx(HDC hdc, POINT* lpPoint);
// Draws up to the end point without including it, then makes it the current position, so chained
// calls do not draw a joint twice.
BOOL LineTo(HDC hdc, int nXEnd, int nYEnd);
BOOL Polyline(HDC hdc, const POINT* lppt, int cPoints);
// Starts from the current position and moves it to the last point, whereas Polyline neither uses
// nor changes it.
BOOL PolylineTo(HDC hdc, const POINT* lppt, DWORD cCount);
BOOL PolyPolyline(HDC hdc, const POINT* lppt, const DWORD* lpdwPolyPoints, DWORD cCount);
// Closes the figure from the last point to the first, so the first need not be repeated. Overlaps
// are filled by the polygon fill mode.
BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount);
BOOL PolyPolygon(HDC hdc, const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
BOOL RoundRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nWidth,
               int nHeight);
BOOL Ellipse(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
// The rectangle bounds the whole ellipse. The last two points need not lie on the curve: they
// define rays from the centre, and the arc runs between those rays in the current arc direction.
BOOL Arc(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nXStartArc,
         int nYStartArc, int nXEndArc, int nYEndArc);
BOOL Chord(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nXRadial1,
           int nYRadial1, int nXRadial2, int nYRadial2);
BOOL Pie(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nXRadial1, int nYRadial1,
         int nXRadial2, int nYRadial2);
// Right and bottom are excluded: {2, 1, 9, 5} fills 7 by 4 units. The brush is an argument and
// need not be selected.
int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hdc, const RECT* lprc);
// Drawn by XOR, so the same call a second time removes the frame.
BOOL DrawFocusRect(HDC hdc, const RECT* lprc);
COLORREF SetPixel(HDC hdc, int X, int Y, COLORREF crColor);
BOOL SetPixelV(HDC hdc, int X, int Y, COLORREF crColor);
COLORREF GetPixel(HDC hdc, int nXPos, int nYPos);
// Fills outward until it meets crFill, which is a border colour here; ExtFloodFill can instead
// fill an area of one colour.
BOOL FloodFill(HDC hdc, int nXStart, int nYStart, COLORREF crFill);
BOOL ExtFloodFill(HDC hdc, int nXStart, int nYStart, COLORREF crColor, UINT fuFillType);

// ---- blits and DIBs ----
BOOL PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD dwRop);
// Copies at equal size in logical units; use StretchBlt where source and destination sizes differ.
// The two rectangles may have different origins but share one width and height.
BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc, int nYSrc,
            DWORD dwRop);
BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest, int nHeightDest, HDC hdcSrc,
                int nXOriginSrc, int nYOriginSrc, int nWidthSrc, int nHeightSrc, DWORD dwRop);
// lpBits points at the pixels and lpBitsInfo at the header. In a packed DIB both lie in one block,
// lay.bitsOffset bytes apart.
int StretchDIBits(HDC hdc, int XDest, int YDest, int nDestWidth, int nDestHeight, int XSrc, int YSrc,
                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                  UINT iUsage, DWORD dwRop);
// cScanLines counts the rows present in lpvBits, beginning with row uStartScan, so a large image
// can be sent in bands. Width and height are not scaled.
int SetDIBitsToDevice(HDC hdc, int XDest, int YDest, DWORD dwWidth, DWORD dwHeight, int XSrc, int YSrc,
                      UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT fuColorUse);
// hbmp must not be selected into a DC during the call.
int SetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines, const void* lpvBits,
              const BITMAPINFO* lpbmi, UINT fuColorUse);
// lpvBits NULL fills in the header (size, image size, colour table for up to 8 bits per pixel).
int GetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, BITMAPINFO* lpbi,
              UINT uUsage);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);

// ---- text ----
BOOL TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpString, int cbString);
// lpDx gives one advance per character and replaces the font's own widths, so it needs cbCount
// entries; null keeps the font's spacing.
BOOL ExtTextOut(HDC hdc, int X, int Y, UINT fuOptions, const RECT* lprc, LPCSTR lpString, UINT cbCount,
                const INT* lpDx);
LONG TabbedTextOut(HDC hdc, int X, int Y, LPCSTR lpString, int nCount, int nTabPositions,
                   const INT* lpnTabStopPositions, int nTabOrigin);
// Packs both sizes into one value, width in the low word and height in the high word.
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR lpString, int nCount, int nTabPositions,
                          const INT* lpnTabStopPositions);
// With DT_CALCRECT nothing is drawn and lpRect is changed to fit the text, so pass a copy if the
// original is still needed.
int DrawText(HDC hdc, LPCSTR lpString, int nCount, RECT* lpRect, UINT uFormat);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpString, int cbString, SIZE* lpSize);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int cbString, SIZE* lpSize);
// lpnFit receives how many characters fit in nMaxExtent, and alpDx the running widths: advances of
// 5, 6 and 7 give 5, 11 and 18.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR lpszStr, int cchString, int nMaxExtent, LPINT lpnFit, LPINT alpDx,
                          SIZE* lpSize);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
int GetTextFace(HDC hdc, int nCount, LPSTR lpFaceName);
BOOL GetCharWidth(HDC hdc, UINT iFirstChar, UINT iLastChar, LPINT lpBuffer);
// Both ends count, so the buffer needs iLastChar - iFirstChar + 1 entries.
BOOL GetCharWidth32(HDC hdc, UINT iFirstChar, UINT iLastChar, LPINT lpBuffer);
BOOL GetCharABCWidths(HDC hdc, UINT uFirstChar, UINT uLastChar, ABC* lpabc);
int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam);
// The callback ends the enumeration early by returning 0.
int EnumFontFamiliesEx(HDC hdc, LOGFONT* lpLogfont, FONTENUMPROC lpEnumFontFamExProc, LPARAM lParam,
                       DWORD dwFlags);
int EnumFonts(HDC hdc, LPCSTR lpFaceName, FONTENUMPROC lpFontFunc, LPARAM lParam);

// ---- metafiles ----
// Only memory metafiles (a NULL file name) are recorded; a file name fails.
HDC CreateMetaFile(LPCSTR lpszFile);
// Ends the recording DC, which must not be used afterwards; the returned metafile belongs to the
// caller until DeleteMetaFile.
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE hmf);
HMETAFILE CopyMetaFile(HMETAFILE hmfSrc, LPCSTR lpszFile);
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
// For use inside an EnumMetaFile callback. Records refer to objects by their index in the handle
// table, so the same table has to be passed for the whole run.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* lpHandletable, METARECORD* lpMetaRecord, UINT nHandles);
BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC lpMetaFunc, LPARAM lParam);
// Called with size 0 and a null buffer, it returns the bytes needed. The metafile stays valid and
// still has to be deleted.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, LPVOID lpvData);
// The bits are checked whole: the header and every record's size; bad input gives NULL.
HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData);

// ---- printing ----
int StartDoc(HDC hdc, const DOCINFO* lpdi);
// Closes the job opened by StartDoc, after the last EndPage; AbortDoc ends it without finishing
// the output.
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// The procedure is called while a job is printing and cancels it by returning FALSE.
int SetAbortProc(HDC hdc, ABORTPROC lpAbortProc);

BOOL GdiFlush();
