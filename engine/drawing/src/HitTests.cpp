/*
 * Finds what lies under a point of the calendar and moves the selection to it. WithinCalendar
 * drives the work: it converts the point, searches, deselects the last result, selects the new
 * one, stores it and refreshes the views. The CCalendarHitTest carries the findings from the
 * search to SetHit, which uses them both to select and, on the next call, to deselect.
 */
#include "drawing/CCalendar.h"

#include "data/CTextStyle.h"
#include "data/VLLayout.h"

#include "gdi/CDC.h"
#include "ui/WinUser.h"

namespace {

// Does nothing before the window exists or for an empty rectangle.
void InvalidateStored(CCalendar& calendar, const CRect& r, BOOL erase) {
    if (calendar.m_hWnd && !r.IsRectEmpty()) ::InvalidateRect(calendar.m_hWnd, &r, erase);
}

} // namespace

void CCalendar::ClientToLogical(CPoint& point) {
    if (!m_hWnd) return;
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return;
    CDC dc;
    dc.Attach(hdc);
    SetupDC(&dc);
    dc.DPtoLP(&point);
    // The CDC must let go of the handle before ReleaseDC returns it to the window.
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
}

// The order is the priority: cells, titles, headers, small calendars, then the background, so that
// things lying on the background win over it.
BOOL CCalendar::CheckCalendarObjectsForHit(CPoint& point, CCalendarHitTest& test) {
    for (POSITION pos = m_Cells.GetHeadPosition(); pos;) {
        CCalendarCell* cell = m_Cells.GetNextCell(pos);
        if (cell->GetForm() != m_nFormIndex) continue;
        // test is filled in for missed cells too. After a miss it holds the last cell tried and
        // CL_OUTSIDE, so the location and not the pointer tells whether a cell was hit.
        test.SetCell(cell);
        CCalendarCell::CELL_LOCATION loc = cell->WithinCell(point, *this, test);
        test.SetCellLocation(loc);
        if (loc != CCalendarCell::CL_OUTSIDE) {
            test.SetObjectKind(loc == CCalendarCell::CL_DATE_TAG ? CCalendarHitTest::OK_DATE_TAG
                                                                 : CCalendarHitTest::OK_NONE);
            return TRUE;
        }
    }
    if (!m_pLayout) return FALSE;

    auto tryObject = [&](CCalendarObj& obj, DWORD kind, CTextStyle* style) {
        CTextLoc::TEXT_LOCATION where = CTextLoc::TL_NOWHERE;
        CCalendarObj::OBJECT_LOCATION loc = obj.WithinCalendarObject(point, where);
        // Stored on a miss as well, so a later hit on a small calendar or the background carries
        // OL_OUTSIDE and SetHit skips its header branch.
        test.SetObjectLocation(loc);
        test.SetTextLocation(where);
        if (loc == CCalendarObj::OL_OUTSIDE) return false;
        test.SetObjectKind(kind);
        test.SetTextStyle(style);
        return true;
    };
    if (tryObject(m_StockObj[Title], CCalendarHitTest::OK_TITLE, &TitleTextStyle()) ||
        tryObject(m_StockObj[Subtitle], CCalendarHitTest::OK_SUBTITLE, &SubtitleTextStyle()) ||
        tryObject(m_StockObj[Footer], CCalendarHitTest::OK_FOOTER, &FooterTextStyle()))
        return TRUE;
    for (int i = 0; i < kRows; ++i) {
        if (tryObject(m_ColHead[i], CCalendarHitTest::OK_COLUMN_HEADER, &ColumnHeaderTextStyle()) ||
            tryObject(m_DayHead[i], CCalendarHitTest::OK_DAY_HEADER, &DayHeadTextStyle()) ||
            tryObject(m_RowHead[i], CCalendarHitTest::OK_ROW_HEADER, &RowHeaderTextStyle()) ||
            tryObject(m_AMPMHead[i], CCalendarHitTest::OK_AMPM_HEADER, &AMPMTextStyle()) ||
            tryObject(m_HourHead[i], CCalendarHitTest::OK_HOUR_HEADER, &IncrementTextStyle()))
            return TRUE;
    }
    for (int i = 0; i < kSmallCalendars; ++i) {
        if (m_SmallCalendarRect[i].PtInRect(point)) {
            // Numbered from 1, because SetHit takes 0 as no small calendar.
            test.SetSmallCalendar(DWORD(i + 1));
            test.SetTextStyle(&SmallCalTextStyle());
            return TRUE;
        }
    }
    if (m_BackgroundRect.PtInRect(point)) {
        test.SetBackground(1);
        return TRUE;
    }
    return FALSE;
}

// point is converted in place, so the caller gets it back in logical units.
BOOL CCalendar::WithinCalendar(CPoint& point, CCalendarHitTest& test) {
    test.Reset();
    ClientToLogical(point);
    test.SetHit(CheckCalendarObjectsForHit(point, test));
    CCalendarHitTest* last = LastHitTestResult();
    // The old result is deselected before the new one is selected; in the other order, a second
    // hit on the same object would leave it unselected. Its cell and occurrence pointers are used
    // here again, so they must still be valid.
    SetHit(*last, FALSE);
    SelectHit(test);
    // Read before the old result is overwritten, so that moving from a hit to empty space also
    // refreshes the views.
    BOOL changed = last->IsHit() || test.IsHit();
    *last = test;
    if (changed) UpdateCurrentDocViews();
    return test.IsHit();
}

void CCalendar::SelectHit(CCalendarHitTest& test) {
    if (!test.IsHit()) return;
    CCalendarCell* hit = test.GetCell();
    // A hit in another cell moves the key date mark there. The old mark is cleared first, and the
    // search stops at the first marked cell because only one is meant to carry it.
    if (test.WithinCell() && hit && !hit->IsKeyDateCell()) {
        for (POSITION pos = m_Cells.GetHeadPosition(); pos;) {
            CCalendarCell* cell = m_Cells.GetNextCell(pos);
            if (cell->IsKeyDateCell()) {
                cell->SetKeyDateCell(FALSE);
                InvalidateCell(cell);
                break;
            }
        }
        hit->SetKeyDateCell(TRUE);
        InvalidateCell(hit);
    }
    SetHit(test, TRUE);
}

// Undoes a selection when select is FALSE, by the same path that made it.
BOOL CCalendar::SetHit(CCalendarHitTest& test, BOOL select) {
    if (!test.IsHit()) return FALSE;
    if (test.WithinCell()) {
        CCalendarCell* cell = test.GetCell();
        switch (test.GetCellLocation()) {
        case CCalendarCell::CL_DATE_TAG:
            if (cell) {
                cell->SetTagSelected(select);
                InvalidateStored(*this, cell->TagRect(), TRUE);
            }
            break;
        case CCalendarCell::CL_OCCURRENCE:
        case CCalendarCell::CL_BANNER:
            if (CCellOccurrence* o = test.GetOccurrence()) o->ProcessSelect(*this, select);
            break;
        default:
            break;
        }
        return TRUE;
    }
    if (test.GetObjectLocation() != CCalendarObj::OL_OUTSIDE) {
        CCalendarObj* heads = nullptr;
        switch (test.GetObjectKind()) {
        case CCalendarHitTest::OK_TITLE:
        case CCalendarHitTest::OK_SUBTITLE:
        case CCalendarHitTest::OK_FOOTER:
            // The kind less 1 is the array index, so the OK_ values for title, subtitle and footer
            // must each stay one above Title, Subtitle and Footer.
            m_StockObj[test.GetObjectKind() - 1].ProcessSelect(*this, select);
            break;
        case CCalendarHitTest::OK_COLUMN_HEADER:
            heads = m_ColHead;
            break;
        case CCalendarHitTest::OK_ROW_HEADER:
            heads = m_RowHead;
            break;
        case CCalendarHitTest::OK_DAY_HEADER:
            heads = m_DayHead;
            break;
        case CCalendarHitTest::OK_AMPM_HEADER:
            heads = m_AMPMHead;
            break;
        case CCalendarHitTest::OK_HOUR_HEADER:
            heads = m_HourHead;
            break;
        default:
            break;
        }
        // A whole header kind is selected together.
        if (heads)
            for (int i = 0; i < kRows; ++i)
                heads[i].ProcessSelect(*this, select);
    }
    // One flag covers all small calendars, so each of their rectangles is redrawn whichever was
    // hit.
    if (test.GetSmallCalendar()) {
        m_bSmallCalSelected = select;
        for (const CRect& r : m_SmallCalendarRect)
            InvalidateStored(*this, r, TRUE);
    }
    if (test.GetBackground() == 1) {
        m_bBackgroundSelected = select;
        InvalidateStored(*this, m_BackgroundRect, TRUE);
    }
    return TRUE;
}
