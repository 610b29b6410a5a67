#pragma once
// What a point on the calendar page lies on: a cell and its parts, a heading, a small calendar or the
// page background.

#include "VLDate.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCellHitTest.h"

class CCalendarHitTest : public CCellHitTest {
    DECLARE_DYNAMIC(CCalendarHitTest)
public:
    enum OBJECT_KIND {
        OK_NONE = 0,
        OK_TITLE = 1,
        OK_SUBTITLE = 2,
        OK_FOOTER = 3,
        OK_DATE_TAG = 4,
        OK_COLUMN_HEADER = 5,
        OK_ROW_HEADER = 6,
        OK_DAY_HEADER = 7,
        OK_AMPM_HEADER = 8,
        OK_HOUR_HEADER = 9
    };
    static constexpr int kReservedWords = 6;

    CCalendarHitTest() { Reset(); }
    CCalendarHitTest(const CCalendarHitTest& other) : CCellHitTest(other) { *this = other; }
    CCalendarHitTest& operator=(const CCalendarHitTest& other);
    ~CCalendarHitTest() override = default;

    void Reset();
    bool operator==(const CCalendarHitTest& other) const;

    BOOL WithinCell() const { return m_CellLocation != CCalendarCell::CL_OUTSIDE; }
    BOOL WithinOccur() const { return GetObjectLocation() != CCalendarObj::OL_OUTSIDE; }
    // A null date unless a cell was hit.
    VLDate GetCellDate() const;

    CCalendarCell::CELL_LOCATION GetCellLocation() const { return m_CellLocation; }
    void SetCellLocation(CCalendarCell::CELL_LOCATION l) { m_CellLocation = l; }
    CCalendarCell* GetCell() const { return m_pCell; }
    void SetCell(CCalendarCell* p) { m_pCell = p; }
    DWORD GetObjectKind() const { return m_ObjectKind; }
    void SetObjectKind(DWORD k) { m_ObjectKind = k; }
    // 1 to 12: the small calendar hit, its index + 1; 0 none.
    DWORD GetSmallCalendar() const { return m_SmallCalendar; }
    void SetSmallCalendar(DWORD n) { m_SmallCalendar = n; }
    DWORD GetBackground() const { return m_Background; }
    void SetBackground(DWORD b) { m_Background = b; }
    // Reserved words, in record order; no test of the engine sets them.
    DWORD GetReserved(int i) const { return i >= 0 && i < kReservedWords ? *ReservedWord(i) : 0; }
    void SetReserved(int i, DWORD v) {
        if (i >= 0 && i < kReservedWords) *ReservedWord(i) = v;
    }

private:
    DWORD* ReservedWord(int i);
    const DWORD* ReservedWord(int i) const { return const_cast<CCalendarHitTest*>(this)->ReservedWord(i); }

    CCalendarCell::CELL_LOCATION m_CellLocation;
    CCalendarCell* m_pCell;
    DWORD m_ObjectKind;
    DWORD m_Reserved1[4];
    DWORD m_SmallCalendar;
    DWORD m_Reserved2;
    DWORD m_Background;
    DWORD m_Reserved3;
};
