/*
 * Holds the state of one calendar cell: its date, grid place, limits, rectangles, display flags
 * and the run of occurrences that belongs to it. Construction and copying both go through Reset
 * and SetEqual, so a new member has to be added to both. VLCells owns the cells it lists, deleting
 * them when emptied and cloning them when copied.
 */
#include "drawing/CCalendarCell.h"

IMPLEMENT_DYNAMIC(CCalendarCell, CObject)

CCalendarCell::CCalendarCell() {
    Reset();
}

CCalendarCell::CCalendarCell(const CCalendarCell& other) : CObject() {
    Reset();
    SetEqual(other);
}

CCalendarCell& CCalendarCell::operator=(const CCalendarCell& other) {
    SetEqual(other);
    return *this;
}

void CCalendarCell::Reset() {
    m_Date.SetDateNull();
    m_Row = m_Col = m_Form = 0;
    // Null positions together with a zero count mark a cell that has no occurrences yet.
    m_FirstOccur = m_LastOccur = m_Position = nullptr;
    m_Effects = 0;
    m_UpperLimit = m_LowerLimit = m_LeftLimit = m_RightLimit = m_ColWidth = m_OccurTop = 0;
    m_OccurCount = m_CellGraphics = m_NumberOfCols = 0;
    m_CellRect.SetRectEmpty();
    m_TagRect.SetRectEmpty();
    m_OverflowTagRect.SetRectEmpty();
    m_Header.Reset();
    m_OccurOffset = m_OccurLen = 0;
    m_bOverflow = m_bSelected = m_bTagSelected = m_bOverflowCell = m_bFontReduced = FALSE;
    m_bFirstCellInBanner = m_bGrayGraphic = m_bDisplay = m_bBannerGrayGraphic = m_bPadCell = FALSE;
    m_ShadeColor = kWhite;
    m_Shade = 0;
    m_bKeyDateCell = FALSE;
    m_bReduceGraphic = m_bNoGraphic = m_bNoNotes = m_bRelaxHyphen = m_bReduceLeading = FALSE;
    m_FontPercentReduction = 0;
    m_LinesToTruncate = 0;
}

void CCalendarCell::SetEqual(const CCalendarCell& other) {
    if (&other == this) return;
    m_Date = other.m_Date;
    m_Row = other.m_Row;
    m_Col = other.m_Col;
    m_Form = other.m_Form;
    // Positions are copied as they are and still lead into the lists they came from. A copied cell
    // does not get occurrences of its own, so these lists must stay alive while the positions are
    // used.
    m_FirstOccur = other.m_FirstOccur;
    m_LastOccur = other.m_LastOccur;
    m_Position = other.m_Position;
    m_Effects = other.m_Effects;
    m_UpperLimit = other.m_UpperLimit;
    m_LowerLimit = other.m_LowerLimit;
    m_LeftLimit = other.m_LeftLimit;
    m_RightLimit = other.m_RightLimit;
    m_ColWidth = other.m_ColWidth;
    m_OccurTop = other.m_OccurTop;
    m_OccurCount = other.m_OccurCount;
    m_CellGraphics = other.m_CellGraphics;
    m_NumberOfCols = other.m_NumberOfCols;
    m_CellRect = other.m_CellRect;
    m_TagRect = other.m_TagRect;
    m_OverflowTagRect = other.m_OverflowTagRect;
    m_Header = other.m_Header;
    m_OccurOffset = other.m_OccurOffset;
    m_OccurLen = other.m_OccurLen;
    m_bOverflow = other.m_bOverflow;
    m_bSelected = other.m_bSelected;
    m_bTagSelected = other.m_bTagSelected;
    m_bOverflowCell = other.m_bOverflowCell;
    m_bFontReduced = other.m_bFontReduced;
    m_bFirstCellInBanner = other.m_bFirstCellInBanner;
    m_bGrayGraphic = other.m_bGrayGraphic;
    m_bDisplay = other.m_bDisplay;
    m_bBannerGrayGraphic = other.m_bBannerGrayGraphic;
    m_bPadCell = other.m_bPadCell;
    m_ShadeColor = other.m_ShadeColor;
    m_Shade = other.m_Shade;
    m_bKeyDateCell = other.m_bKeyDateCell;
    m_bReduceGraphic = other.m_bReduceGraphic;
    m_bNoGraphic = other.m_bNoGraphic;
    m_bNoNotes = other.m_bNoNotes;
    m_bRelaxHyphen = other.m_bRelaxHyphen;
    m_bReduceLeading = other.m_bReduceLeading;
    m_FontPercentReduction = other.m_FontPercentReduction;
    m_LinesToTruncate = other.m_LinesToTruncate;
}

BOOL CCalendarCell::IsDateEqualCellDate(const VLDate& date) const {
    // An overflow cell does not match any date, even if its stored date is the same.
    if (m_bOverflowCell) return FALSE;
    // IsValidDate completes a date known only by its day number first.
    if (!date.IsValidDate() || !m_Date.IsValidDate()) return FALSE;
    return date.JulianDate() == m_Date.JulianDate();
}

// GetNext moves the position on before the cell is deleted, so the walk stays valid. RemoveAll
// then drops the nodes, whose pointers are dead by that time.
void VLCells::DeleteAll() {
    POSITION pos = GetHeadPosition();
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

// Makes a deep copy, in the same order, so each list can delete its own cells. The self check
// matters: without it DeleteAll would destroy the source before it was read.
void VLCells::SetEqual(const VLCells& other) {
    if (&other == this) return;
    DeleteAll();
    POSITION pos = other.GetHeadPosition();
    while (pos)
        AddTail(new CCalendarCell(*other.GetNextCell(pos)));
}
