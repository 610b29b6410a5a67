/*
 * Base for things drawn on the calendar that can have a text part and a graphic part. It keeps the
 * location of each with the flags that control fitting, and derives the outer edges from whichever
 * parts are present. Reset and SetEqual list the members one by one, so a new member must be added
 * to both.
 */
#include "drawing/CCalendarObj.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCalendarObj, CObject)

CCalendarObj::CCalendarObj() {
    Reset();
}

CCalendarObj::CCalendarObj(const CCalendarObj& other) : CObject() {
    SetEqual(other);
}

CCalendarObj& CCalendarObj::operator=(const CCalendarObj& other) {
    SetEqual(other);
    return *this;
}

void CCalendarObj::Reset() {
    m_TextLoc.Reset();
    m_GraphicLoc.Reset();
    m_ColInCell = 0;
    m_bOverflow = m_bIncomplete = m_bGrayGraphic = m_bDateSensitive = FALSE;
    m_bReduceGraphic = m_bNoGraphic = m_bNoNotes = m_bRelaxHyphen = m_bReduceLeading = FALSE;
    m_bGraphicOverflow = m_bLockTextSize = FALSE;
    m_FontPercentReduction = 0;
    m_Truncate = 0;
}

void CCalendarObj::SetEqual(const CCalendarObj& other) {
    if (&other == this) return;
    m_TextLoc.SetEqual(other.m_TextLoc);
    m_GraphicLoc.SetEqual(other.m_GraphicLoc);
    m_ColInCell = other.m_ColInCell;
    m_bOverflow = other.m_bOverflow;
    m_bIncomplete = other.m_bIncomplete;
    m_bGrayGraphic = other.m_bGrayGraphic;
    m_bDateSensitive = other.m_bDateSensitive;
    m_bReduceGraphic = other.m_bReduceGraphic;
    m_bNoGraphic = other.m_bNoGraphic;
    m_bNoNotes = other.m_bNoNotes;
    m_bRelaxHyphen = other.m_bRelaxHyphen;
    m_bReduceLeading = other.m_bReduceLeading;
    m_bGraphicOverflow = other.m_bGraphicOverflow;
    m_bLockTextSize = other.m_bLockTextSize;
    m_FontPercentReduction = other.m_FontPercentReduction;
    m_Truncate = other.m_Truncate;
}

void CCalendarObj::SetOverflow(BOOL b) {
    m_bOverflow = b;
    // An object that overflows takes up no space, so its lines and rectangles are cleared. Passing
    // FALSE only drops the flag; the old rectangles do not come back and must be measured again.
    if (b) {
        SetLineCnt(0);
        TextRect().SetRectEmpty();
        GraphicRect().SetRectEmpty();
    }
}

// A missing part must not take part in the minimum, because its empty rectangle would pull the
// edge to 0. With text at 120 and no graphic the result is 120. With neither part, the text
// rectangle decides.
int CCalendarObj::GetLeftEdge() const {
    if (!HasGraphic()) return TextRect().left;
    if (!HasText()) return GraphicRect().left;
    return std::min(TextRect().left, GraphicRect().left);
}

int CCalendarObj::GetTop() const {
    if (!HasGraphic()) return TextRect().top;
    if (!HasText()) return GraphicRect().top;
    return std::min(TextRect().top, GraphicRect().top);
}

int CCalendarObj::GetBottom() const {
    if (!HasGraphic()) return TextRect().bottom;
    if (!HasText()) return GraphicRect().bottom;
    return std::max(TextRect().bottom, GraphicRect().bottom);
}

int CCalendarObj::GetRightEdge() const {
    // No check for missing parts is needed as long as coordinates are not negative, since an empty
    // rectangle's 0 cannot win the maximum.
    return std::max(TextRect().right, GraphicRect().right);
}

void CCalendarObj::ObjectRect(CRect& r) const {
    if (!HasGraphic())
        r = TextRect();
    else if (!HasText())
        r = GraphicRect();
    else
        ::UnionRect(&r, &TextRect(), &GraphicRect());
}

BOOL CCalendarObj::FetchItemRect(CRect& r) const {
    if (!IsEmpty()) return FALSE;
    ObjectRect(r);
    return TRUE;
}

CCalendarObj::OBJECT_LOCATION CCalendarObj::WithinCalendarObject(CPoint point,
                                                                 CTextLoc::TEXT_LOCATION& location) const {
    // Only the text rectangle is tested. PtInRect leaves out the right and bottom edges, so with
    // text from 10 to 50 a point at x = 49 can be inside, but one at 50 is not.
    if (TextRect().PtInRect(point)) {
        location = CTextLoc::TL_TEXT;
        return OL_INSIDE;
    }
    location = CTextLoc::TL_NOWHERE;
    return OL_OUTSIDE;
}
