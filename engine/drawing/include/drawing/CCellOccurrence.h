#pragma once
// One occurrence of an event placed on a calendar page, and the calendar's list of them.

#include "data/OwnedCollections.h"
#include "drawing/CCalendarObj.h"

class CCalendarCell;
class VLEvent;

class CCellOccurrence : public CCalendarObj {
    DECLARE_DYNAMIC(CCellOccurrence)
public:
    CCellOccurrence();
    CCellOccurrence(const CCellOccurrence& other);
    CCellOccurrence& operator=(const CCellOccurrence& other);
    ~CCellOccurrence() override;

    void Serialize(CArchive&) override {}

    // Clears the placement state only: the event and the list position stay.
    void Reset();
    void SetEqual(const CCellOccurrence& other);

    // Event id: the event list's index in the high word, the event's index in that list in the low word.
    DWORD GetEvent() const { return m_Event; }
    void SetEvent(DWORD id) { m_Event = id; }
    WORD GetEventListIndex() const { return WORD(m_Event >> 16); }
    POSITION GetPosition() const { return m_Position; }
    void SetPosition(POSITION pos) { m_Position = pos; }
    WORD GetOccurNum() const { return m_OccurNum; }
    void SetOccurNum(WORD n) { m_OccurNum = n; }
    BOOL IsEventDeleted() const { return m_bEventDeleted; }
    void SetEventDeleted(BOOL b) { m_bEventDeleted = b; }
    BOOL IsInOverflowCell() const { return m_bInOverflowCell; }
    void SetInOverflowCell(BOOL b);
    // Counts every change of any occurrence's overflow-cell mark and every occurrence made or ended, so that
    // what was worked out from the marks can tell it is still current.
    static unsigned OverflowMarks();

    // The event in the open event-list table, null when its list is not open.
    VLEvent* GetEventPtr() const;
    BOOL IsBoxed() const;
    // The cell whose run holds this occurrence, null when none does.
    POSITION CellFromOccurrence(CCalendar& calendar) const;
    // Text and note of the event with the time or day prefix; FALSE when both are empty.
    BOOL ConstructOccurrenceText(CCalendar& calendar, VLEvent* event, CCalendarCell* cell, int a, int b,
                                 BOOL upperText, BOOL upperNote);
    void Box(CCalendar& calendar, CCalendarCell& cell, CDC* dc);
    void DisplayOccurrence(CCalendar& calendar, CDC* dc, CCalendarCell* cell, BOOL skipOverflowCell);

    BOOL IsPositionedInCell() const {
        return !IsOverflow() && !m_bInOverflowCell && !m_bEventDeleted && HasText();
    }

private:
    DWORD m_Event = 0;
    POSITION m_Position = nullptr;
    WORD m_OccurNum = 0;
    BOOL m_bEventDeleted = FALSE;
    BOOL m_bInOverflowCell = FALSE;
};

// Owns its occurrences; assignment replaces them with deep copies.
class CCellOccurrences : public CTypedOwnedList<CCellOccurrence> {
public:
    CCellOccurrences() = default;
    CCellOccurrences(const CCellOccurrences&) = delete;
    CCellOccurrences& operator=(const CCellOccurrences& other) {
        SetEqual(other);
        return *this;
    }
    ~CCellOccurrences() override = default;

    void SetEqual(const CCellOccurrences& other);
    void DeleteAll();
    CCellOccurrence* GetNextOccurrence(POSITION& pos) const {
        return static_cast<CCellOccurrence*>(GetNext(pos));
    }
    CCellOccurrence* GetOccurrenceAt(POSITION pos) const { return static_cast<CCellOccurrence*>(GetAt(pos)); }
};
