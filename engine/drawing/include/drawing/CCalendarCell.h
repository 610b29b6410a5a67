#pragma once
// One day (or time slot) of a calendar page: its place, date, rectangles, occurrence run and shading,
// and the calendar's list of cells.

#include "VLDate.h"
#include "base/Geometry.h"
#include "data/OwnedCollections.h"
#include "drawing/CCalendarObj.h"

class CBorder;
class CCalendar;
class CCellHitTest;
class CCellOccurrence;
class CDC;
class VLEvent;

class CCalendarCell : public CObject {
    DECLARE_DYNAMIC(CCalendarCell)
public:
    // What a point in the cell lies on; no test answers 2.
    enum CELL_LOCATION {
        CL_OUTSIDE = 0,
        CL_INSIDE = 1,
        CL_DATE_TAG = 3,
        CL_OCCURRENCE = 4,
        CL_BANNER = 5,
        CL_OVERFLOW_SYMBOL = 6,
        CL_HEADER = 7
    };

    static constexpr COLORREF kWhite = 0xFFFFFF;

    CCalendarCell();
    CCalendarCell(const CCalendarCell& other);
    CCalendarCell& operator=(const CCalendarCell& other);
    ~CCalendarCell() override = default;

    // Cells are never archived.
    void Serialize(CArchive&) override {}

    void Reset();
    void SetEqual(const CCalendarCell& other);

    VLDate& Date() { return m_Date; }
    const VLDate& Date() const { return m_Date; }
    // Never TRUE for the overflow cell or when either date is invalid.
    BOOL IsDateEqualCellDate(const VLDate& date) const;

    short GetRow() const { return m_Row; }
    void SetRow(short r) { m_Row = r; }
    short GetCol() const { return m_Col; }
    void SetCol(short c) { m_Col = c; }
    short GetForm() const { return m_Form; }
    void SetForm(short f) { m_Form = f; }

    POSITION GetFirstCellOccur() const { return m_FirstOccur; }
    void SetFirstCellOccur(POSITION p) { m_FirstOccur = p; }
    POSITION GetCellLast() const { return m_LastOccur; }
    void SetCellLast(POSITION p) { m_LastOccur = p; }
    short GetCellOccurCount() const { return m_OccurCount; }
    void SetCellOccurCount(short n) { m_OccurCount = n; }
    short IncrementCellOccurCount() { return ++m_OccurCount; }
    short DecrementCellOccurCount() { return --m_OccurCount; }
    POSITION GetPosition() const { return m_Position; }
    void SetPosition(POSITION p) { m_Position = p; }
    WORD GetEffects() const { return m_Effects; }
    void SetEffects(WORD e) { m_Effects = e; }

    LONG GetUpperLimit() const { return m_UpperLimit; }
    void SetUpperLimit(LONG v) { m_UpperLimit = v; }
    LONG GetLowerLimit() const { return m_LowerLimit; }
    void SetLowerLimit(LONG v) { m_LowerLimit = v; }
    LONG GetLeftLimit() const { return m_LeftLimit; }
    void SetLeftLimit(LONG v) { m_LeftLimit = v; }
    LONG GetRightLimit() const { return m_RightLimit; }
    void SetRightLimit(LONG v) { m_RightLimit = v; }
    LONG GetColWidth() const { return m_ColWidth; }
    void SetColWidth(LONG v) { m_ColWidth = v; }
    LONG GetOccurTop() const { return m_OccurTop; }
    void SetOccurTop(LONG v) { m_OccurTop = v; }

    short GetCellGraphics() const { return m_CellGraphics; }
    void SetCellGraphics(short n) { m_CellGraphics = n; }
    short GetNumberOfCellCols() const { return m_NumberOfCols; }
    void SetNumberOfCellCols(short n) { m_NumberOfCols = n; }
    short IncrementNumberOfCellCols() { return ++m_NumberOfCols; }
    short DecrementNumberOfCellCols() { return --m_NumberOfCols; }
    WORD GetOccurOffset() const { return m_OccurOffset; }
    void SetOccurOffset(WORD n) { m_OccurOffset = n; }
    WORD GetOccurLen() const { return m_OccurLen; }
    void SetOccurLen(WORD n) { m_OccurLen = n; }
    WORD IncrementOccurLen() { return ++m_OccurLen; }

    CRect& CellRect() { return m_CellRect; }
    const CRect& CellRect() const { return m_CellRect; }
    CRect& TagRect() { return m_TagRect; }
    const CRect& TagRect() const { return m_TagRect; }
    CRect& OverflowTagRect() { return m_OverflowTagRect; }
    const CRect& OverflowTagRect() const { return m_OverflowTagRect; }
    CCalendarObj& CellHeader() { return m_Header; }
    const CCalendarObj& CellHeader() const { return m_Header; }

    BOOL IsOverflow() const { return m_bOverflow; }
    void SetOverflow(BOOL b) { m_bOverflow = b; }
    BOOL IsSelected() const { return m_bSelected; }
    void SetSelected(BOOL b) { m_bSelected = b; }
    BOOL IsTagSelected() const { return m_bTagSelected; }
    void SetTagSelected(BOOL b) { m_bTagSelected = b; }
    BOOL IsAnOverflowCell() const { return m_bOverflowCell; }
    void SetOverflowCell(BOOL b) { m_bOverflowCell = b; }
    BOOL IsFontReduced() const { return m_bFontReduced; }
    void SetReduceFont(BOOL b) { m_bFontReduced = b; }
    BOOL IsFirstCellInBanner() const { return m_bFirstCellInBanner; }
    void SetFirstCellInBanner(BOOL b) { m_bFirstCellInBanner = b; }
    BOOL GetGrayGraphic() const { return m_bGrayGraphic; }
    void SetGrayGraphic(BOOL b) { m_bGrayGraphic = b; }
    BOOL GetDisplay() const { return m_bDisplay; }
    void SetDisplay(BOOL b) { m_bDisplay = b; }
    BOOL GetBannerGrayGraphic() const { return m_bBannerGrayGraphic; }
    void SetBannerGrayGraphic(BOOL b) { m_bBannerGrayGraphic = b; }
    BOOL IsPadCell() const { return m_bPadCell; }
    void SetPadCell(BOOL b) { m_bPadCell = b; }
    BOOL IsKeyDateCell() const { return m_bKeyDateCell; }
    void SetKeyDateCell(BOOL b) { m_bKeyDateCell = b; }

    COLORREF GetCellShadeColor() const { return m_ShadeColor; }
    void SetCellShadeColor(COLORREF c) { m_ShadeColor = c; }
    WORD GetCellShade() const { return m_Shade; }
    void SetCellShade(WORD s) { m_Shade = s; }

    BOOL IsGraphicReduced() const { return m_bReduceGraphic; }
    void SetReduceGraphic(BOOL b) { m_bReduceGraphic = b; }
    BOOL IsGraphicRemoved() const { return m_bNoGraphic; }
    void SetNoGraphic(BOOL b) { m_bNoGraphic = b; }
    BOOL IsNoteRemoved() const { return m_bNoNotes; }
    void SetNoNotes(BOOL b) { m_bNoNotes = b; }
    BOOL IsHyphenationRelaxed() const { return m_bRelaxHyphen; }
    void SetRelaxHyphen(BOOL b) { m_bRelaxHyphen = b; }
    BOOL IsLeadingReduced() const { return m_bReduceLeading; }
    void SetReduceLeading(BOOL b) { m_bReduceLeading = b; }
    short GetFontPercentReduction() const { return m_FontPercentReduction; }
    void SetFontPercentReduction(short p) { m_FontPercentReduction = p; }
    short GetNumberOfLinesToTruncate() const { return m_LinesToTruncate; }
    void SetNumberOfLinesToTruncate(short n) { m_LinesToTruncate = n; }
    short IncrementNumberOfLinesToTruncate() { return ++m_LinesToTruncate; }

    // Where the next occurrence of the column (0 counts as 1) goes: above the row's banners.
    void SetCellLimits(CCalendar& calendar, short column);
    // Clears the placement of the cell and its run; with takeDeleted the run follows the events' hidden
    // flags.
    void InitializeCellOccurrences(CCalendar& calendar, BOOL takeDeleted);
    // Places the run when the calendar asks for it, then draws it with its boxes and column dividers.
    void DisplayCellOccurrences(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
    void DisplayOverflowCellOccurrences(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
    void DisplayOverflowSymbol(CCalendar& calendar, CDC* dc, BOOL highlighted);
    void HighlightKeyDateCell(CDC* dc);
    // The cell's border with the day shade and box its events ask for, then the key-date highlight.
    void DrawCell(CDC* dc, CBorder& border, CCalendar& calendar);
    CELL_LOCATION WithinCell(CPoint point, CCalendar& calendar, CCellHitTest& hit);
    VLEvent* GetNextOverflowedEvent(CCalendar& calendar, VLEvent* after);
    POSITION PreviousPositionedOccurrence(CCalendar& calendar, POSITION position);
    CCellOccurrence* GetLastOccurPositionedInOverflowCell(CCalendar& calendar);

    // Placement: stacks the run in the cell's columns, correcting and moving what does not fit into the
    // overflow cell.
    void CalculateCellRects(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
    void CalculateCellRects_MultiColumn(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
    // Places one occurrence below its predecessor in this cell; TRUE when it does not fit.
    BOOL CalculateOccurrenceRects(CCalendar& calendar, CDC* dc, POSITION position, BOOL inOverflowCell);
    // Corrects until the occurrence fits; with an overflow cell, moves it there. TRUE when it still does not.
    BOOL OverflowOccurence(CCalendar& calendar, POSITION position, POSITION first, CDC* dc,
                           CCalendarCell* overflowCell);

private:
    VLDate m_Date;
    short m_Row;
    short m_Col;
    short m_Form;
    POSITION m_FirstOccur;
    POSITION m_LastOccur;
    POSITION m_Position;
    WORD m_Effects;
    LONG m_UpperLimit;
    LONG m_LowerLimit;
    LONG m_LeftLimit;
    LONG m_RightLimit;
    LONG m_ColWidth;
    LONG m_OccurTop;
    short m_OccurCount;
    short m_CellGraphics;
    short m_NumberOfCols;
    CRect m_CellRect;
    CRect m_TagRect;
    CRect m_OverflowTagRect;
    CCalendarObj m_Header;
    WORD m_OccurOffset;
    WORD m_OccurLen;
    BOOL m_bOverflow;
    BOOL m_bSelected;
    BOOL m_bTagSelected;
    BOOL m_bOverflowCell;
    BOOL m_bFontReduced;
    BOOL m_bFirstCellInBanner;
    BOOL m_bGrayGraphic;
    BOOL m_bDisplay;
    BOOL m_bBannerGrayGraphic;
    BOOL m_bPadCell;
    COLORREF m_ShadeColor;
    WORD m_Shade;
    BOOL m_bKeyDateCell;
    BOOL m_bReduceGraphic;
    BOOL m_bNoGraphic;
    BOOL m_bNoNotes;
    BOOL m_bRelaxHyphen;
    BOOL m_bReduceLeading;
    short m_FontPercentReduction;
    short m_LinesToTruncate;
};

// Owns its cells; assignment replaces them with deep copies.
class VLCells : public CTypedOwnedList<CCalendarCell> {
public:
    VLCells() = default;
    VLCells(const VLCells&) = delete;
    VLCells& operator=(const VLCells& other) {
        SetEqual(other);
        return *this;
    }
    ~VLCells() override = default;

    void SetEqual(const VLCells& other);
    void DeleteAll();
    CCalendarCell* GetNextCell(POSITION& pos) const { return static_cast<CCalendarCell*>(GetNext(pos)); }
    CCalendarCell* GetCellAt(POSITION pos) const { return static_cast<CCalendarCell*>(GetAt(pos)); }
};
