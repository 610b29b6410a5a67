/*
 * Records where a text and its note were placed: the rectangle, line lengths and hyphen entries.
 * Construction and copying go through Reset and SetEqual, so a new field belongs in both. The
 * indexed setters ignore an index past their array.
 */
#include "data/CTextLoc.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNCREATE(CTextLoc, CObject)

CTextLoc::CTextLoc() {
    Reset();
}

CTextLoc::CTextLoc(const CTextLoc& other) : CObject() {
    SetEqual(other);
}

CTextLoc& CTextLoc::operator=(const CTextLoc& other) {
    SetEqual(other);
    return *this;
}

void CTextLoc::Reset() {
    m_Text.Empty();
    m_Note.Empty();
    m_TextRect.SetRectEmpty();
    std::fill(std::begin(m_LineLen), std::end(m_LineLen), short(0));
    std::fill(std::begin(m_Hyphen), std::end(m_Hyphen), WORD(0));
    m_LineCnt = 0;
    m_NoteLine = 0;
    m_bSelected = FALSE;
}

void CTextLoc::SetEqual(const CTextLoc& other) {
    if (&other == this) return;
    std::copy(std::begin(other.m_LineLen), std::end(other.m_LineLen), m_LineLen);
    std::copy(std::begin(other.m_Hyphen), std::end(other.m_Hyphen), m_Hyphen);
    m_TextRect = other.m_TextRect;
    m_LineCnt = other.m_LineCnt;
    m_NoteLine = other.m_NoteLine;
    m_bSelected = other.m_bSelected;
    m_Text = other.m_Text;
    m_Note = other.m_Note;
}

void CTextLoc::SetLineLen(WORD i, short n) {
    if (i < kMaxLines) m_LineLen[i] = n;
}

short CTextLoc::IncLineLen(WORD i) {
    if (i >= kMaxLines) return 0;
    return m_LineLen[i] = short(m_LineLen[i] + 1);
}

// Stops at zero, and an index out of range also answers 0.
short CTextLoc::DecLineLen(WORD i) {
    if (i >= kMaxLines) return 0;
    if (m_LineLen[i] != 0) --m_LineLen[i];
    return m_LineLen[i];
}

void CTextLoc::SetHyphen(WORD i, WORD v) {
    if (i < kMaxHyphens) m_Hyphen[i] = v;
}

// Adds its bit to the entry, whereas SetHyphen replaces the whole word and would wipe a bit set
// earlier.
void CTextLoc::SetUnderGraphicHyphen(WORD i) {
    if (i < kMaxHyphens) m_Hyphen[i] |= kUnderGraphic;
}

CTextLoc::TEXT_LOCATION CTextLoc::WithinText(CPoint pt) const {
    // PtInRect leaves out the right and bottom edges, so the empty rectangle after Reset contains
    // no point.
    return m_TextRect.PtInRect(pt) ? TL_TEXT : TL_NOWHERE;
}
