/*
 * Implements a calendar occurrence and the list that owns such objects. A counter shared by the
 * whole file goes up on construction, copying, destruction and a real change of the overflow flag,
 * so two different readings show that at least one of these took place in between. Assignment and
 * list copying both run through code that keeps the counter in step.
 */
#include "drawing/CCellOccurrence.h"

IMPLEMENT_DYNAMIC(CCellOccurrence, CCalendarObj)

namespace {
unsigned s_overflowMarks = 0;
} // namespace

unsigned CCellOccurrence::OverflowMarks() {
    return s_overflowMarks;
}

void CCellOccurrence::SetInOverflowCell(BOOL b) {
    if (b == m_bInOverflowCell) return;
    m_bInOverflowCell = b;
    ++s_overflowMarks;
}

CCellOccurrence::CCellOccurrence() {
    ++s_overflowMarks;
}

CCellOccurrence::CCellOccurrence(const CCellOccurrence& other)
    : CCalendarObj(other), m_Event(other.m_Event), m_Position(other.m_Position), m_OccurNum(other.m_OccurNum),
      m_bEventDeleted(other.m_bEventDeleted), m_bInOverflowCell(other.m_bInOverflowCell) {
    ++s_overflowMarks;
}

CCellOccurrence::~CCellOccurrence() {
    ++s_overflowMarks;
}

CCellOccurrence& CCellOccurrence::operator=(const CCellOccurrence& other) {
    SetEqual(other);
    return *this;
}

void CCellOccurrence::Reset() {
    m_OccurNum = 0;
    m_bEventDeleted = FALSE;
    SetInOverflowCell(FALSE);
}

void CCellOccurrence::SetEqual(const CCellOccurrence& other) {
    if (&other == this) return;
    CCalendarObj::SetEqual(other);
    m_Event = other.m_Event;
    m_Position = other.m_Position;
    m_OccurNum = other.m_OccurNum;
    m_bEventDeleted = other.m_bEventDeleted;
    SetInOverflowCell(other.m_bInOverflowCell);
}

void CCellOccurrences::DeleteAll() {
    POSITION pos = GetHeadPosition();
    // GetNext returns the element and moves pos on before the delete; RemoveAll then drops the
    // pointers left dangling.
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

void CCellOccurrences::SetEqual(const CCellOccurrences& other) {
    // A self-copy would otherwise delete its own source elements.
    if (&other == this) return;
    DeleteAll();
    POSITION pos = other.GetHeadPosition();
    while (pos)
        AddTail(new CCellOccurrence(*other.GetNextOccurrence(pos)));
}
