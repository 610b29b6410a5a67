/*
 * Lets a test build a page by hand: events go into one open list, cells onto a calendar, and
 * occurrences and banners then tie the two together by event id and list position. The Add methods
 * append to the calendar's lists and keep its counts and its first and last positions in step, so
 * the order of the calls is the order in the lists. Drawing goes to a recording DC; Calls and
 * Named read the record back and Clear empties it between steps.
 */
#pragma once
// A calendar with cells, occurrences and banners built by hand over one open event list, and a recording
// DC with the deterministic font (events at height -20: letters 10 wide, lines 22 high).

#include "CalendarTestEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "drawing/FieldCodes.h"
#include "drawing/Shades.h"
#include "drawing/StockFonts.h"
#include "drawing/TextFit.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <string>
#include <vector>

class PageFixture : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        VLSetDeterministicFont(TRUE);
        ResetStockFontCache();
        ResetTextFitState();
        ResetFieldCodeState();
        ResetShadeCachesForTests();
        m_list = CreateEventList("Page", "C:\\PAGE.VE3", 7);
        m_rec = VLCreateRecordingDC(850, 1100);
        m_dc.Attach(m_rec);
        UseLayout(2);
    }
    void TearDown() override {
        // The stock pen and brush go back in before the caches are emptied, so that no cached pen
        // or brush is still selected in the DC. The calendar's structures are freed before the
        // event list that their ids refer to.
        m_dc.SelectStockObject(BLACK_PEN);
        m_dc.SelectStockObject(WHITE_BRUSH);
        m_dc.Detach();
        DeleteDC(m_rec);
        ResetStockFontCache();
        ResetShadeCachesForTests();
        m_cal.FreeCalendarDataStructures();
        if (m_list) DestroyEventList(m_list);
        CalendarTestEnv::TearDown();
    }
    void UseLayout(WORD type) {
        m_cal.SetupLayoutLibraryLinks(type);
        // Leaves notes on and both times off, so a test that wants a time prefix has to switch it
        // on after this call.
        VLLayout& l = Layout(type);
        l.showNotes = TRUE;
        l.showStartTime = l.showEndTime = FALSE;
        l.scaleEvents = FALSE;
        l.overflowMinimumSize = 0;
    }
    // The event id (list << 16 | index) of a new event on 3 February 2000.
    DWORD AddEvent(const char* text, const char* note = "", short start = -2, short end = -2) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.dayOfMonth = 3;
        rule.months = MakeMonthSet(2);
        rule.year = 2000;
        rule.startTime = start;
        rule.endTime = end;
        const WORD index = GetEventList(m_list)->AddEvent(rule, CString(text), CString(note), TRUE);
        // A font height that scales (the default category's 0 stays 0).
        GetEventList(m_list)->EventAt(index)->styleOverride.pointSize = -20;
        return (DWORD(m_list) << 16) | index;
    }
    // The id must belong to an event in an open list, since the pointer is dereferenced directly.
    static VLEvent& Event(DWORD id) { return *GetEventById(id); }

    CCalendarCell& AddCell(short row, short col, CRect rect, BYTE day = 3) {
        auto* cell = new CCalendarCell;
        cell->SetRow(row);
        cell->SetCol(col);
        cell->SetForm(m_cal.GetFormIndex());
        cell->CellRect() = rect;
        cell->SetColWidth(rect.Width());
        cell->SetNumberOfCellCols(1);
        cell->Date() = VLDate(day, 2, 2000);
        cell->SetPosition(m_cal.Cells().AddTail(cell));
        // Grows the row count to take in this row, to 3 for row 2, and leaves it alone when it is
        // already large enough.
        if (row + 1 > m_cal.GetRowCnt()) m_cal.SetRowCnt(WORD(row + 1));
        return *cell;
    }
    // Appends an occurrence to the cell's run (runs are built one cell after another).
    CCellOccurrence& AddOccurrence(CCalendarCell& cell, DWORD event) {
        auto* o = new CCellOccurrence;
        o->SetEvent(event);
        const POSITION pos = m_cal.CellOccurrences().AddTail(o);
        o->SetPosition(pos);
        // A run is one stretch of the shared list, from the first to the last position. Going back
        // to a cell after another cell's run has begun would put the other cell's entries inside
        // this run.
        if (!cell.GetFirstCellOccur()) cell.SetFirstCellOccur(pos);
        cell.SetCellLast(pos);
        cell.IncrementCellOccurCount();
        return *o;
    }
    // A banner of the row from the first cell to the last.
    VLBanner& AddBanner(WORD row, CCalendarCell& first, CCalendarCell& last, DWORD event, short len = 0) {
        auto* b = new VLBanner;
        b->SetEvent(event);
        b->SetCellFirst(first.GetPosition());
        b->SetCellLast(last.GetPosition());
        // With len left at 0 the length follows from the columns: column 2 to column 4 gives 4 - 2
        // + 1 = 3.
        b->SetLen(len ? len : short(last.GetCol() - first.GetCol() + 1));
        const POSITION pos = m_cal.Banners().AddTail(b);
        b->SetPosition(pos);
        if (!m_cal.GetFirstBannerInRow(row)) m_cal.SetFirstBannerInRow(row, pos);
        ++m_cal.BannersInRow(row);
        return *b;
    }
    void SelectFont(int height = -20) {
        LOGFONT lf{};
        lf.lfHeight = height;
        SelectStockFont(m_cal, &m_dc, &lf);
    }
    const std::vector<VLRecordedCall>& Calls() const { return VLRecordedCalls(m_rec); }
    // Returns copies, so the result can still be read after Clear.
    std::vector<VLRecordedCall> Named(const std::string& name) const {
        std::vector<VLRecordedCall> out;
        for (const VLRecordedCall& c : Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    void Clear() { VLClearRecordedCalls(m_rec); }

    TestCalendar m_cal;
    WORD m_list = 0;
    HDC m_rec = nullptr;
    CDC m_dc;
};
