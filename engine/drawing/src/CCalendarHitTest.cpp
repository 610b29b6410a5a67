/*
 * Records what lies under a point of the calendar: the kind of place, the cell, the occurrence and
 * the text style. The base class covers hits within a cell, and the derived class adds the cell
 * and calendar parts, calling the base for reset, copy and comparison. Cells and occurrences are
 * only pointed to, so a result must not be used after they are deleted.
 */
#include "drawing/CCalendarHitTest.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CCellHitTest, CObject)
IMPLEMENT_DYNAMIC(CCalendarHitTest, CCellHitTest)

CCellHitTest& CCellHitTest::operator=(const CCellHitTest& other) {
    m_ObjectLocation = other.m_ObjectLocation;
    m_TextLocation = other.m_TextLocation;
    m_pOccurrence = other.m_pOccurrence;
    m_pTextStyle = other.m_pTextStyle;
    m_Category = other.m_Category;
    m_bHit = other.m_bHit;
    return *this;
}

// The category keeps its value here. IsEqual compares it, so two results that were both reset are
// equal only if their categories match.
void CCellHitTest::Reset() {
    m_ObjectLocation = CCalendarObj::OL_OUTSIDE;
    m_TextLocation = CTextLoc::TL_NOWHERE;
    m_pOccurrence = nullptr;
    m_pTextStyle = nullptr;
    m_bHit = FALSE;
}

BOOL CCellHitTest::IsEqual(const CCellHitTest& other) const {
    return m_ObjectLocation == other.m_ObjectLocation && m_TextLocation == other.m_TextLocation &&
           m_pOccurrence == other.m_pOccurrence && m_pTextStyle == other.m_pTextStyle &&
           m_Category == other.m_Category && m_bHit == other.m_bHit;
}

CCalendarHitTest& CCalendarHitTest::operator=(const CCalendarHitTest& other) {
    CCellHitTest::operator=(other);
    m_CellLocation = other.m_CellLocation;
    m_pCell = other.m_pCell;
    m_ObjectKind = other.m_ObjectKind;
    std::copy(std::begin(other.m_Reserved1), std::end(other.m_Reserved1), m_Reserved1);
    m_SmallCalendar = other.m_SmallCalendar;
    m_Reserved2 = other.m_Reserved2;
    m_Background = other.m_Background;
    m_Reserved3 = other.m_Reserved3;
    return *this;
}

void CCalendarHitTest::Reset() {
    CCellHitTest::Reset();
    m_CellLocation = CCalendarCell::CL_OUTSIDE;
    m_pCell = nullptr;
    m_ObjectKind = OK_NONE;
    std::fill(std::begin(m_Reserved1), std::end(m_Reserved1), DWORD(0));
    m_SmallCalendar = 0;
    m_Reserved2 = 0;
    m_Background = 0;
    m_Reserved3 = 0;
}

// Compares pointers and not contents: two cells with the same date are still different hits.
bool CCalendarHitTest::operator==(const CCalendarHitTest& other) const {
    return IsEqual(other) && m_CellLocation == other.m_CellLocation && m_pCell == other.m_pCell &&
           m_ObjectKind == other.m_ObjectKind &&
           std::equal(std::begin(m_Reserved1), std::end(m_Reserved1), std::begin(other.m_Reserved1)) &&
           m_SmallCalendar == other.m_SmallCalendar && m_Reserved2 == other.m_Reserved2 &&
           m_Background == other.m_Background && m_Reserved3 == other.m_Reserved3;
}

DWORD* CCalendarHitTest::ReservedWord(int i) {
    // Indexes 0 to 3 lead into the array, 4 to m_Reserved2 and anything higher to m_Reserved3. The
    // index must not be negative.
    if (i < 4) return &m_Reserved1[i];
    if (i == 4) return &m_Reserved2;
    return &m_Reserved3;
}

VLDate CCalendarHitTest::GetCellDate() const {
    VLDate date;
    // If the hit is outside a cell, or no cell is recorded, the caller gets a default-constructed
    // date.
    if (WithinCell() && m_pCell) date = m_pCell->Date();
    return date;
}
