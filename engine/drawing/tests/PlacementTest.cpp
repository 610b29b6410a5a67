// Placement of a cell's occurrences: stacking, columns, the correction ladder and the overflow cell, and
// the drawing of what was placed.

#include "PageFixture.h"

#include "drawing/CellDrawing.h"

#include <gtest/gtest.h>

namespace {

class Placement : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        Settings().m_nEventMarginX = 2;
        Settings().m_nEventMarginY = 2;
        VLLayout& l = Layout(2);
        l.overflowSmallPictures = l.overflowNoPictures = l.overflowHideNotes = FALSE;
        l.overflowReduceText = l.overflowReduceLeading = l.overflowRelaxHyphenation = l.overflowTruncate =
            FALSE;
        l.columnSeparator = FALSE;
    }
    // A cell of the given height holding one-line occurrences, and the page's overflow cell; stacking
    // starts at their tops.
    CCalendarCell& Crowded(int height, int count, short columns = 1, int width = 100) {
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 10, width, 10 + height));
        cell.SetOccurTop(10);
        cell.SetNumberOfCellCols(columns);
        cell.SetColWidth(width / columns);
        for (int i = 0; i < count; ++i)
            m_occ.push_back(&AddOccurrence(cell, AddEvent(("Ev" + std::to_string(i)).c_str())));
        m_ov = &AddCell(1, 0, CRect(0, 200, 300, 400), 28);
        m_ov->SetOverflowCell(TRUE);
        m_ov->SetOccurTop(200);
        m_ov->SetDisplay(TRUE);
        return cell;
    }
    void Place(CCalendarCell& cell) {
        cell.InitializeCellOccurrences(m_cal, TRUE);
        m_ov->InitializeCellOccurrences(m_cal, TRUE);
        m_ov->SetDisplay(TRUE);
        cell.CalculateCellRects(m_cal, &m_dc, m_ov);
    }
    std::vector<CCellOccurrence*> m_occ;
    CCalendarCell* m_ov = nullptr;
};

TEST_F(Placement, OccurrencesThatFitStackBelowEachOtherAndChangeNoFlag) {
    CCalendarCell& cell = Crowded(200, 3);
    Place(cell);
    for (size_t i = 0; i < m_occ.size(); ++i) {
        SCOPED_TRACE(i);
        const CCellOccurrence& o = *m_occ[i];
        EXPECT_FALSE(o.IsOverflow() || o.IsInOverflowCell() || o.IsNoteRemoved() || o.IsTextSizeLocked());
        EXPECT_EQ(o.GetFontPercentReduction(), 0);
        EXPECT_EQ(o.TextRect().left, 2);
        EXPECT_EQ(o.TextRect().right, 98);
        EXPECT_EQ(o.TextRect().top, i == 0 ? 12 : m_occ[i - 1]->GetBottom() + 2);
        EXPECT_EQ(o.GetColInCell(), 1);
    }
    EXPECT_FALSE(cell.IsOverflow());
    EXPECT_FALSE(m_cal.GetOverflow());
    EXPECT_FALSE(m_cal.GetOverflowCorrections());
}

TEST_F(Placement, WhatDoesNotFitMovesIntoTheOverflowCellWithItsDay) {
    CCalendarCell& cell = Crowded(60, 4);
    Place(cell);
    EXPECT_FALSE(m_occ[0]->IsInOverflowCell());
    EXPECT_FALSE(m_occ[1]->IsInOverflowCell());
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_occ[i]->IsInOverflowCell());
        EXPECT_FALSE(m_occ[i]->IsOverflow());
        EXPECT_TRUE(m_ov->CellRect().PtInRect(m_occ[i]->TextRect().TopLeft()));
    }
    EXPECT_EQ(m_occ[2]->TextRect().top, 202);
    EXPECT_EQ(m_occ[3]->TextRect().top, m_occ[2]->GetBottom() + 2);
    EXPECT_EQ(m_ov->Date().GetDay(), 3);
    EXPECT_TRUE(cell.IsOverflow());
    EXPECT_TRUE(m_cal.GetOverflow());
    EXPECT_TRUE(m_cal.IsOverflowOnForm(cell.GetForm()));

    // Drawn once each: the cell's own and those it moved into the overflow cell.
    Clear();
    cell.DisplayCellOccurrences(m_cal, &m_dc, m_ov);
    cell.DisplayOverflowCellOccurrences(m_cal, &m_dc, m_ov);
    std::vector<std::string> drawn;
    for (const VLRecordedCall& c : Named("ExtTextOut"))
        drawn.push_back(c.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Ev0", "Ev1", "Ev2", "Ev3"}));
}

TEST_F(Placement, ReducedTextMakesACrowdedCellFitWhenItsSwitchIsOn) {
    Layout(2).overflowReduceText = TRUE;
    CCalendarCell& cell = Crowded(60, 3);
    Place(cell);
    for (CCellOccurrence* o : m_occ) {
        EXPECT_FALSE(o->IsInOverflowCell());
        EXPECT_FALSE(o->IsOverflow());
        EXPECT_LE(o->GetBottom(), 70);
    }
    EXPECT_GT(m_occ[2]->GetFontPercentReduction(), 0);
    EXPECT_EQ(cell.GetFontPercentReduction() % 15, 0);
    EXPECT_TRUE(m_cal.GetOverflowCorrections());

    // A font that would fall below the minimum size is not reduced: the occurrence moves instead.
    m_cal.FreeCalendarDataStructures();
    m_occ.clear();
    Layout(2).overflowMinimumSize = 6; // no window here, so every scaled size reads 0
    CCalendarCell& again = Crowded(60, 3);
    Place(again);
    EXPECT_EQ(m_occ[2]->GetFontPercentReduction(), 0);
    EXPECT_TRUE(m_occ[2]->IsInOverflowCell());
}

TEST_F(Placement, EachRungMakesItsKindOfCrowdedCellFitOnlyWhenItsSwitchIsOn) {
    struct Case {
        const char* name;
        BOOL VLLayout::*rung;
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        {"hide notes", &VLLayout::overflowHideNotes, "Ev1", "Bring cake"},
        {"truncate", &VLLayout::overflowTruncate, "Ev1 Ev2 Ev3 Ev4 Ev5 Ev6 Ev7 Ev8", ""},
    };
    for (const Case& c : cases) {
        for (BOOL on : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            m_cal.FreeCalendarDataStructures();
            m_occ.clear();
            m_cal.SetOverflowCorrections(FALSE);
            Layout(2).*c.rung = on;
            CCalendarCell& cell = Crowded(60, 1);
            m_occ.push_back(&AddOccurrence(cell, AddEvent(c.text, c.note)));
            Place(cell);
            CCellOccurrence& crowded = *m_occ[1];
            EXPECT_EQ(crowded.IsInOverflowCell(), !on);
            EXPECT_FALSE(crowded.IsOverflow());
            EXPECT_EQ(m_cal.GetOverflowCorrections(), on);
            if (on) {
                EXPECT_LE(crowded.GetBottom(), 70);
                EXPECT_EQ(crowded.IsNoteRemoved(), c.rung == &VLLayout::overflowHideNotes);
                EXPECT_EQ(crowded.GetTruncate() > 0, c.rung == &VLLayout::overflowTruncate);
            }
            Layout(2).*c.rung = FALSE;
        }
    }
}

TEST_F(Placement, ASecondColumnTakesWhatDoesNotFitOnlyWhenTheFirstHoldsSomething) {
    CCalendarCell& cell = Crowded(60, 3, 2, 200);
    Place(cell);
    EXPECT_EQ(m_occ[0]->GetColInCell(), 1);
    EXPECT_EQ(m_occ[1]->GetColInCell(), 1);
    EXPECT_EQ(m_occ[2]->GetColInCell(), 2);
    EXPECT_FALSE(m_occ[2]->IsInOverflowCell());
    EXPECT_EQ(m_occ[2]->TextRect().left, 102);
    EXPECT_EQ(m_occ[2]->TextRect().top, 12);

    // Column dividers between the columns, never after the last.
    Layout(2).columnSeparator = TRUE;
    Clear();
    cell.DisplayCellOccurrences(m_cal, &m_dc, m_ov);
    const auto lines = Named("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0], m_occ[0]->GetRightEdge() + 2);

    // Too tall for an empty first column: it goes to the overflow cell, not to the second column.
    m_cal.FreeCalendarDataStructures();
    m_occ.clear();
    CCalendarCell& low = Crowded(20, 1, 2, 200);
    Place(low);
    EXPECT_TRUE(m_occ[0]->IsInOverflowCell());
    EXPECT_EQ(m_occ[0]->GetColInCell(), 1);
}

} // namespace

namespace {

// Rungs that have nothing to change on one-line, picture-less occurrences still start (their cell flag is
// set and counted) and leave the occurrence to the overflow cell; reduce leading changes each candidate
// in turn, from the overflowing one backward, before the ladder gives up.
TEST_F(Placement, FlagRungsStartOnlyWithTheirSwitchAndWalkBackward) {
    struct Case {
        const char* name;
        BOOL VLLayout::*rung;
        BOOL (CCalendarCell::*cellFlag)() const;
        int slot;  // measurement slot of the rung
        int count; // start, plus each change
        BOOL leading;
    };
    const Case cases[] = {
        {"small pictures", &VLLayout::overflowSmallPictures, &CCalendarCell::IsGraphicReduced, 0, 1, FALSE},
        {"no pictures", &VLLayout::overflowNoPictures, &CCalendarCell::IsGraphicRemoved, 1, 1, FALSE},
        {"reduce leading", &VLLayout::overflowReduceLeading, &CCalendarCell::IsLeadingReduced, 4, 4, TRUE},
        {"relax hyphenation", &VLLayout::overflowRelaxHyphenation, &CCalendarCell::IsHyphenationRelaxed, 5, 1,
         FALSE},
    };
    BOOL (CCalendarCell::*const all[])() const = {&CCalendarCell::IsGraphicReduced,
                                                  &CCalendarCell::IsGraphicRemoved, &CCalendarCell::IsNoteRemoved,
                                                  &CCalendarCell::IsLeadingReduced,
                                                  &CCalendarCell::IsHyphenationRelaxed};
    for (BOOL pictures : {FALSE, TRUE})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pictures ? " pictures shown" : ""));
            m_cal.FreeCalendarDataStructures();
            m_occ.clear();
            m_cal.ResetMeasurements();
            m_cal.SetOverflowCorrections(FALSE);
            Layout(2).showEventPictures = pictures;
            Layout(2).*c.rung = TRUE;
            CCalendarCell& cell = Crowded(60, 3);
            Place(cell);
            Layout(2).*c.rung = FALSE;
            for (auto flag : all)
                EXPECT_EQ((cell.*flag)(), flag == c.cellFlag);
            EXPECT_TRUE(m_cal.GetOverflowCorrections());
            EXPECT_EQ(int(m_cal.Measurement(kMeasureCorrections + c.slot)), c.count);
            EXPECT_TRUE(m_occ[2]->IsInOverflowCell());
            EXPECT_FALSE(m_occ[0]->IsInOverflowCell() || m_occ[1]->IsInOverflowCell());
            for (CCellOccurrence* o : m_occ)
                EXPECT_EQ(o->IsLeadingReduced(), c.leading);
            // What moved was placed anew in the overflow cell, which has no corrections.
            EXPECT_FALSE(m_occ[2]->IsGraphicReduced() || m_occ[2]->IsHyphenationRelaxed());
        }
}

// The overflow cell runs the ladder on its own: a two-line occurrence that does not fit below what is
// already there is truncated there, with the overflow cell's own truncation.
TEST_F(Placement, TheOverflowCellCorrectsWhatDoesNotFitInIt) {
    for (BOOL on : {FALSE, TRUE}) {
        SCOPED_TRACE(on ? "truncate on" : "truncate off");
        m_cal.FreeCalendarDataStructures();
        m_occ.clear();
        Layout(2).overflowTruncate = on;
        CCalendarCell& cell = Crowded(30, 3);
        m_occ.push_back(&AddOccurrence(cell, AddEvent("Ev3 Ev3 Ev3 Ev3 Ev3 Ev3 Ev3 Ev3 Ev3 Ev3")));
        m_ov->CellRect().bottom = 275; // room for three lines; this text takes two there
        Place(cell);
        for (int i : {1, 2})
            EXPECT_TRUE(m_occ[i]->IsInOverflowCell());
        CCellOccurrence& last = *m_occ[3];
        EXPECT_EQ(last.IsInOverflowCell(), on);
        EXPECT_EQ(last.IsOverflow(), !on);
        EXPECT_EQ(m_ov->IsOverflow(), !on);
        if (on) {
            EXPECT_EQ(m_ov->GetNumberOfLinesToTruncate(), 1);
            EXPECT_EQ(last.GetTruncate(), 1);
            EXPECT_EQ(last.GetLineCnt(), 1);
            EXPECT_EQ(last.TextRect().top, m_occ[2]->GetBottom() + 2);
            EXPECT_LE(last.GetBottom(), 275);
        }
        Layout(2).overflowTruncate = FALSE;
    }
}

// Relaxed hyphenation changes only occurrences of two lines or more: here the one above.
TEST_F(Placement, RelaxedHyphenationTakesOnlyATwoLineCandidate) {
    Layout(2).overflowRelaxHyphenation = TRUE;
    m_cal.ResetMeasurements();
    CCalendarCell& cell = Crowded(70, 0);
    CCellOccurrence& two = AddOccurrence(cell, AddEvent("Ev0 Ev0 Ev0 Ev0"));
    CCellOccurrence& one = AddOccurrence(cell, AddEvent("Ev1"));
    Place(cell);
    EXPECT_EQ(two.GetLineCnt(), 2);
    EXPECT_TRUE(two.IsHyphenationRelaxed());
    EXPECT_TRUE(one.IsInOverflowCell());
    EXPECT_EQ(int(m_cal.Measurement(kMeasureCorrections + 5)), 2); // started, one change
}

// In the timed layouts the overflow cell stacks each day on its own: what a cell of another day put there
// is no predecessor. Elsewhere the whole page's overflow stacks as one.
TEST_F(Placement, TimedLayoutsStackTheOverflowCellByDay) {
    struct Case {
        WORD layout;
        BOOL belowTheOtherDay;
    };
    for (const Case c : {Case{2, TRUE}, Case{5, FALSE}, Case{9, FALSE}}) {
        SCOPED_TRACE(c.layout);
        m_cal.FreeCalendarDataStructures();
        m_occ.clear();
        UseLayout(c.layout);
        VLLayout& l = Layout(c.layout);
        l.overflowSmallPictures = l.overflowNoPictures = l.overflowHideNotes = l.overflowReduceText =
            l.overflowReduceLeading = l.overflowRelaxHyphenation = l.overflowTruncate = FALSE;
        CCalendarCell& third = Crowded(30, 2);
        CCalendarCell& fourth = AddCell(0, 1, CRect(100, 10, 200, 40), 4);
        fourth.SetOccurTop(10);
        AddOccurrence(fourth, AddEvent("Dn0"));
        CCellOccurrence& moved = AddOccurrence(fourth, AddEvent("Dn1"));
        for (CCalendarCell* cell : {&third, m_ov, &fourth})
            cell->InitializeCellOccurrences(m_cal, TRUE);
        m_ov->SetDisplay(TRUE);
        third.CalculateCellRects(m_cal, &m_dc, m_ov);
        ASSERT_TRUE(m_occ[1]->IsInOverflowCell());
        m_ov->SetOccurTop(200); // a new day's overflow starts at the top
        fourth.CalculateCellRects(m_cal, &m_dc, m_ov);
        ASSERT_TRUE(moved.IsInOverflowCell());
        EXPECT_EQ(m_ov->Date().GetDay(), 4);
        EXPECT_EQ(moved.TextRect().top, c.belowTheOtherDay ? m_occ[1]->GetBottom() + 2 : 202);
    }
}

} // namespace
