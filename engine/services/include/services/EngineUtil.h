#pragma once
// Small helpers of the engine: measurement conversion, text tokens, colour codes and the few stand-ins for
// services the engine no longer performs itself.

#include "base/CString.h"
#include "base/LogFont.h"
#include "base/Types.h"
#include "gdi/GdiTypes.h"
#include "ui/WinUser.h"

class CBorder;
class CCalendar;
class CRect;
class VLDate;
class CDC;
struct CalendarDrawState;
class CPaperStock;
class VLPath;

// A border of the previous generation's files, as its 20 bytes: colour at 0, width at 6, type at 8, the side
// types left, top, right, bottom at 9-12, corner type 13, shade type 14, flag bits 15, shade colour at 16.
struct BORDER16 {
    BYTE bytes[20];
};
static_assert(sizeof(BORDER16) == 20);

// Hundredths of a centimetre to hundredths of an inch and back. The +1 and -1 make a stored value survive
// ConvertToInches(ConvertToMetric(x)); negative values convert by their magnitude.
int ConvertToInches(int value);
int ConvertToMetric(int value);

// The token from pos up to the delimiter or the end, leading blanks skipped; delimiter 0 is the list
// separator. Returns the delimiter's position (or the length); at or past the end the token is empty and pos
// comes back.
WORD NextToken(WORD pos, const CString& text, CString& token, char delimiter);

// The three-bit colour code of the DOS converter: 0 for black; else bit 2 when red, 1 when green and 4 when
// blue is below 0x80.
BYTE RgbToCmy(COLORREF color);
COLORREF CmyToRgb(BYTE cmy);

// "TRUE " or "FALSE ", for diagnostics.
CString DumpBool(BOOL b);

// 0 before Windows 3.1, 1 for 3.10, 2 for later versions.
WORD FetchWindowsVersion();

// Every library is accepted.
BOOL ValidateDLLVersion(CString& path);
// The busy cursor on the current calendar view; nothing without one.
void ShowWaitCursor();
void HideWaitCursor();
// The engine keeps no printer of its own.
BOOL GetDefaultPrinter();

// The previous generation's 16-bit font: sizes widened with sign, the style bytes and character set
// copied, precision, quality and pitch left 0; faces starting "modern" become Arial, "roman" Times New
// Roman, any other is kept (at most 31 characters).
void ConvertOldLogFont(LOGFONT* out, const tagLOGFONT16* in);
// Colours, width, type, the four side types, shade type and the four flags; the corner type stays.
void Border16ToBorder(const BORDER16* in, CBorder* out);

// Pairs of picture numbers, at most 50; more are ignored.
void AddGraphicAlias(WORD from, WORD to);
int GetGraphicAliasCount();
// Empties out and returns 0: the engine builds no file names of its own.
WORD CreateFilenameStr(VLPath& path, CString& out, WORD n);
void GraphicReplaced(VLPath& path, int n);

// Places a dialog over a window rectangle (screen coordinates), or at the screen centre when there is none or
// the dialog would not fit on the screen there; the left edge goes to a multiple of 8. Size and z-order stay.
void CenterDialogOver(HWND hDlg, const RECT* pOver);
// Places a dialog over the current calendar window, else at the screen centre.
void CenterDialog(HWND hDlg);

// Index 0-15 of the first standard colour equal to the value, else 0.
WORD RgbToStandardColor(COLORREF color);
// The standard colour; 16 and above give the grey-text colour.
COLORREF StandardColorToRgb(WORD index);
// r with the DC's current pen and brush, both edges included, drawn in device units: the pen's width and
// the corner size (0 = square) are device pixels there. Nothing while the calendar only measures.
void DrawRectangle(const CalendarDrawState& cal, CDC* pDC, RECT* r, WORD corner);

// Half the event margins, at least 2.
int GetHalfEventMarginX();
int GetHalfEventMarginY();
// The same under the names the drawing code knows them by.
inline int GetHalfCellMarginWidth() {
    return GetHalfEventMarginX();
}
inline int GetHalfCellMarginHeight() {
    return GetHalfEventMarginY();
}

// Text in a framed box: a plain rectangle on display types 2 and 4, else a sunken frame; the text centred,
// or from 5 pixels in when it is empty, ends in a blank or is as wide as the box.
void TextInBox(CDC* pDC, CString& text, RECT* pRect);
// The font's whole point size, measured on the current calendar window, or on the display without one.
int GetPointSize(LOGFONT* pLogFont);
// The smallest pixel height whose point size reaches points; past 2000 pixels the last height tried.
int PointToSize(LOGFONT* pLogFont, int points);
// Releases the DC's device; the engine makes no printer DCs of its own.
BOOL CreatePrinterDC(CDC* pDC, int n, CPaperStock& stock);

// The key names of a profile section (of file when it is named, else of WIN.INI) as the profile call gives
// them, NUL-separated, at most size characters; how many names there are (0 for an empty or absent section).
WORD FetchProfileKeys(const CString& section, CString& keys, WORD size, const CString& file);

// Sends message 0x416 (wParam id, lParam text) to the current calendar window and answers its result; 0
// without a current calendar, 1 without sending while the view repaints after a message.
int DisplayErrorMsgFromDLL(WORD id, const char* text);
// The current calendar window's caption: the product title, ":" and the document's file name ("untitled"
// while it has none). Nothing without a current calendar document.
void SetCaptionFromWorkspaceName();
// A tracker frame round the selection, in device units; nothing when printing, empty or not shown.
void DisplaySelectionRect(CDC* pDC, CCalendar& calendar, CRect& rect, BOOL show);
// Day numbers of the calendar's current event's start and end, or of the key date without one.
DWORD GetEventJulianStartDate(CCalendar& calendar);
DWORD GetEventJulianEndDate(CCalendar& calendar);
// Day number of the date the current occurrence is shown on: the current cell's date, else the date of the
// cell holding the current occurrence (or banner), else the key date.
DWORD GetOccurrenceJulianDate(CCalendar& calendar);
