/*
 * Counts the forms a calendar is laid out on, moves between them, and finds the cells whose
 * content did not fit. Some layout types have a fixed form count; others carry kMeasureForms until
 * a drawing pass with display off has measured them. LookForOverflow draws the forms and reports
 * from one overflow flag per form, and CreateOverflowCalendar reads the same flags before it
 * builds an owned second calendar, so a drawing pass has to come first. The cell moves walk the
 * overflow cells and hand a date to NewCalendarDate.
 */
#include "drawing/CCalendar.h"

#include "data/VLLayout.h"

BOOL CCalendar::IsFacingPagePicture() {
    if (!m_pLayout || IsAnOverflowCalendar()) return FALSE;
    return LargePictureSet().GetOpt() == 2 && !LargePictureSet().IsNoDisplay();
}

WORD CCalendar::NumberOfCalendarForms() {
    return WORD(m_nTotalFormsReq + (IsFacingPagePicture() ? 1 : 0));
}

void CCalendar::SetCalendarFormCount() {
    if (!m_pLayout) return;
    switch (m_nLayoutType) {
    case 0:
        m_nTotalFormsReq = m_pLayout->yearOnOnePage ? 1 : kMeasureForms;
        break;
    case 1:
        m_nTotalFormsReq = 3;
        break;
    case 2:
    case 4:
    case 5:
    case 6:
        m_nTotalFormsReq = m_pLayout->facingPages ? 2 : 1;
        break;
    case 7:
        m_nTotalFormsReq = kMeasureForms;
        break;
    default:
        m_nTotalFormsReq = 1;
        break;
    }
}

// Returns the form that is current afterwards, so a caller can tell a refusal by a result other
// than f, as MoveToCell does.
short CCalendar::MoveToForm(WORD f) {
    if (f > NumberOfCalendarForms() || short(f) == m_nFormIndex) return m_nFormIndex;
    m_nFormIndex = short(f);
    BeginWaitCursor();
    m_bRedoRects = TRUE;
    UpdateCurrentDocViews();
    EndWaitCursor();
    return m_nFormIndex;
}

short CCalendar::MoveToNextForm() {
    const WORD forms = NumberOfCalendarForms();
    if (forms > 1 && m_nFormIndex < short(forms)) MoveToForm(WORD(m_nFormIndex + 1));
    return m_nFormIndex;
}

short CCalendar::MoveToPrevForm() {
    if (NumberOfCalendarForms() > 1 && m_nFormIndex != 1) MoveToForm(WORD(m_nFormIndex - 1));
    return m_nFormIndex;
}

short CCalendar::MoveToFirstForm() {
    if (NumberOfCalendarForms() >= 2) MoveToForm(1);
    return m_nFormIndex;
}

short CCalendar::MoveToLastForm() {
    if (NumberOfCalendarForms() >= 2) MoveToForm(NumberOfCalendarForms());
    return m_nFormIndex;
}

short CCalendar::MaximumForm(CDC* dc) {
    const short facing = IsFacingPagePicture() ? 1 : 0;
    if (m_nTotalFormsReq != kMeasureForms) return short(m_nTotalFormsReq + facing);
    // A count still at kMeasureForms is found by drawing with display off, after which
    // m_nTotalFormsCal holds the result. The earlier form index is not put back here.
    m_bNoDisplay = TRUE;
    m_bRedoRects = TRUE;
    m_nFormIndex = kMeasureForms;
    m_nTotalFormsReq = kMeasureForms;
    DrawCalendar(dc);
    m_bNoDisplay = FALSE;
    return short(m_nTotalFormsCal + facing);
}

BOOL CCalendar::LookForOverflow(CDC* dc) {
    if (m_nLayoutType == 0 || m_nLayoutType == 7 || IsViewerLayout()) return FALSE;
    ResetAllFormOverflow();
    m_bNoDisplay = TRUE;
    const WORD last = NumberOfCalendarForms();
    for (WORD f = WORD(FirstCalendarForm()); f <= last; ++f) {
        m_nFormIndex = short(f);
        // The rectangles are redone for each form, since the pass before worked on another
        // m_nFormIndex.
        m_bRedoRects = TRUE;
        DrawCalendar(dc);
    }
    m_bNoDisplay = FALSE;
    return IsOverflowOnAnyForm();
}

void CCalendar::SetOverflow(BOOL v) {
    m_bOverflow = v;
    // A form's flag stays set once raised, until ResetAllFormOverflow, while m_bOverflow follows
    // the latest call. Flags are kept for forms 0 to 3; another index changes none of them.
    if (m_nFormIndex >= 0 && m_nFormIndex <= 3)
        m_bFormOverflow[m_nFormIndex] = m_bFormOverflow[m_nFormIndex] || v;
}

BOOL CCalendar::IsOverflowOnAnyForm() const {
    for (BOOL b : m_bFormOverflow)
        if (b) return TRUE;
    return FALSE;
}

void CCalendar::ResetAllFormOverflow() {
    for (BOOL& b : m_bFormOverflow)
        b = FALSE;
}

// Takes ownership: the earlier calendar is deleted unless the same pointer is passed again.
void CCalendar::SetOverflowCalendar(CCalendar* c) {
    if (c != m_pOverflowCalendar) delete m_pOverflowCalendar;
    m_pOverflowCalendar = c;
}

short CCalendar::CreateOverflowCalendar(CDC* dc) {
    ResetOverflowCalendar();
    if (!IsOverflowOnAnyForm()) return 0;
    auto* overflow = new CCalendar;
    // Handed over at once, so the refusal path below can drop it through ResetOverflowCalendar.
    SetOverflowCalendar(overflow);
    overflow->SetParent(this);
    overflow->m_nTopMargin = m_nTopMargin;
    overflow->m_nBottomMargin = m_nBottomMargin;
    overflow->m_nLeftMargin = m_nLeftMargin;
    overflow->m_nRightMargin = m_nRightMargin;
    overflow->m_nDateMarginX = m_nDateMarginX;
    overflow->m_nDateMarginY = m_nDateMarginY;
    overflow->m_ViewRect = m_ViewRect;
    overflow->m_nViewX = m_nViewX;
    overflow->m_nViewY = m_nViewY;
    overflow->m_nCountry = m_nCountry;
    overflow->m_KeyDate = m_KeyDate;
    overflow->SetupLayoutLibraryLinks(7);
    // A refused binding leaves it without a layout record, which the form count would read.
    if (overflow->GetLayoutType() != 7 || !overflow->GetLayout()) {
        ResetOverflowCalendar();
        return 0;
    }
    return overflow->MaximumForm(dc);
}

// A null pos starts at the head; otherwise the search begins after pos. The position is first
// looked for in the list, so one that is no longer there gives null.
POSITION CCalendar::LocateNextOverflowCell(POSITION pos) const {
    POSITION p = m_Cells.GetHeadPosition();
    if (pos) {
        while (p && p != pos)
            m_Cells.GetNextCell(p);
        if (!p) return nullptr;
        m_Cells.GetNextCell(p);
    }
    while (p) {
        const POSITION here = p;
        if (m_Cells.GetNextCell(p)->IsOverflow()) return here;
    }
    return nullptr;
}

// Here a null pos gives null, unlike in LocateNextOverflowCell, and MoveToPrevOverflowCell then
// turns to the last cell.
POSITION CCalendar::LocatePrevOverflowCell(POSITION pos) const {
    if (!pos) return nullptr;
    POSITION p = m_Cells.GetTailPosition();
    while (p && p != pos)
        m_Cells.GetPrev(p);
    if (!p) return nullptr;
    m_Cells.GetPrev(p);
    while (p) {
        const POSITION here = p;
        if (static_cast<CCalendarCell*>(m_Cells.GetPrev(p))->IsOverflow()) return here;
    }
    return nullptr;
}

namespace {

// A cell without a day of its own (the cell that lists what other days could not hold) can overflow too,
// but its date cannot become the key date: the moves pass over it.
BOOL HasDay(CCalendar& c, POSITION p) {
    return c.Cells().GetCellAt(p)->Date().IsValidDate();
}

POSITION NextWithDay(CCalendar& c, POSITION p) {
    while (p && !HasDay(c, p))
        p = c.LocateNextOverflowCell(p);
    return p;
}

POSITION PrevWithDay(CCalendar& c, POSITION p) {
    while (p && !HasDay(c, p))
        p = c.LocatePrevOverflowCell(p);
    return p;
}

BOOL MoveTo(CCalendar& c, POSITION found) {
    if (!found || found == c.GetKeyDateCell() || !HasDay(c, found)) return FALSE;
    // Copied because NewCalendarDate takes a reference and may rebuild the calendar the cell
    // belongs to.
    VLDate date = c.Cells().GetCellAt(found)->Date();
    c.NewCalendarDate(0, date);
    return TRUE;
}

} // namespace

// Wraps round to the first overflow cell with a day. If that is the key date's own cell, MoveTo
// returns FALSE and nothing changes.
BOOL CCalendar::MoveToNextOverflowCell() {
    POSITION found = m_KeyDateCellPos ? NextWithDay(*this, LocateNextOverflowCell(m_KeyDateCellPos)) : nullptr;
    if (!found) found = NextWithDay(*this, LocateNextOverflowCell(nullptr));
    return MoveTo(*this, found);
}

BOOL CCalendar::MoveToPrevOverflowCell() {
    POSITION found = PrevWithDay(*this, LocatePrevOverflowCell(m_KeyDateCellPos));
    if (!found) return MoveToLastOverflowCell();
    return MoveTo(*this, found);
}

BOOL CCalendar::MoveToFirstOverflowCell() {
    return MoveTo(*this, NextWithDay(*this, LocateNextOverflowCell(nullptr)));
}

BOOL CCalendar::MoveToLastOverflowCell() {
    POSITION last = nullptr;
    for (POSITION p = LocateNextOverflowCell(nullptr); p; p = LocateNextOverflowCell(p))
        if (HasDay(*this, p)) last = p;
    return MoveTo(*this, last);
}

// n counts from 1 and includes cells without a day, as CalendarOverflowCellCount does; such a cell
// is then refused by MoveTo.
BOOL CCalendar::MoveToOverflowCell(WORD n) {
    if (n == 0) return FALSE;
    POSITION p = LocateNextOverflowCell(nullptr);
    for (WORD i = 1; p && i < n; ++i)
        p = LocateNextOverflowCell(p);
    return MoveTo(*this, p);
}

WORD CCalendar::CalendarOverflowCellCount() const {
    WORD n = 0;
    for (POSITION p = LocateNextOverflowCell(nullptr); p; p = LocateNextOverflowCell(p))
        ++n;
    return n;
}

// Unlike CalendarOverflowCellCount, takes just the cells on the current form.
WORD CCalendar::OverflowCellCount() const {
    WORD n = 0;
    for (POSITION p = LocateNextOverflowCell(nullptr); p; p = LocateNextOverflowCell(p))
        if (m_Cells.GetCellAt(p)->GetForm() == m_nFormIndex) ++n;
    return n;
}
