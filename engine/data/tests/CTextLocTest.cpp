/*
 * Checks the records that hold where a text and a graphic lie in a calendar: their copies, reset,
 * counters, hyphen flags and hit test. Filled builds a text record with recognisable values and
 * ExpectSame compares two records through their getters. The line table has 50 entries and the
 * hyphen table 49, and the tests hold both limits.
 */
#include "data/CTextLoc.h"
#include "data/CGraphicLoc.h"

#include <gtest/gtest.h>

namespace {

CTextLoc Filled() {
    CTextLoc loc;
    loc.Text() = "Staff meeting";
    loc.Note() = "Room 4";
    loc.TextRect() = CRect(10, 20, 110, 70);
    // Line i gets the length i + 1, so entry 49 holds 50 and an entry read from the wrong place is
    // noticed. The hyphen flags alternate between 0 and 1.
    for (WORD i = 0; i < 50; ++i)
        loc.SetLineLen(i, short(i + 1));
    for (WORD i = 0; i < 49; ++i)
        loc.SetHyphen(i, WORD(i % 2));
    loc.SetUnderGraphicHyphen(5);
    loc.SetLineCnt(12);
    loc.SetNoteLine(9);
    loc.SetSelected(TRUE);
    return loc;
}

void ExpectSame(const CTextLoc& a, const CTextLoc& b) {
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.Note(), b.Note());
    EXPECT_TRUE(a.TextRect() == b.TextRect());
    for (WORD i = 0; i < 50; ++i)
        EXPECT_EQ(a.GetLineLen(i), b.GetLineLen(i)) << i;
    for (WORD i = 0; i < 49; ++i)
        EXPECT_EQ(a.GetHyphen(i), b.GetHyphen(i)) << i;
    EXPECT_EQ(a.GetLineCnt(), b.GetLineCnt());
    EXPECT_EQ(a.GetNoteLine(), b.GetNoteLine());
    EXPECT_EQ(a.IsSelected(), b.IsSelected());
}

} // namespace

TEST(CTextLoc, ResetClearsEverything) {
    CTextLoc loc = Filled();
    loc.Reset();
    ExpectSame(loc, CTextLoc());
    EXPECT_EQ(loc.Text(), "");
    // 49 and 48 are the last entries of the two tables, where a clear that stops one short would
    // show.
    EXPECT_EQ(loc.GetLineLen(49), 0);
    EXPECT_EQ(loc.GetHyphen(48), 0);
    EXPECT_EQ(loc.Width(), 0);
    EXPECT_FALSE(loc.IsSelected());
}

TEST(CTextLoc, CopiesAreDeep) {
    const CTextLoc src = Filled();
    CTextLoc constructed(src);
    CTextLoc assigned;
    assigned = src;
    CTextLoc equal;
    equal.SetEqual(src);
    // Each copy is written to in turn, through its text and its first line length. The source must
    // keep its capital S and its length of 1, so neither the string buffer nor the table may be
    // shared.
    for (CTextLoc* c : {&constructed, &assigned, &equal}) {
        ExpectSame(*c, src);
        c->Text().SetAt(0, 's');
        c->SetLineLen(0, 99);
    }
    EXPECT_EQ(src.Text(), "Staff meeting");
    EXPECT_EQ(src.GetLineLen(0), 1);
}

TEST(CTextLoc, LineLengthCounting) {
    CTextLoc loc;
    // Counting down from 0 stays at 0, and both calls answer with the new length.
    EXPECT_EQ(loc.DecLineLen(3), 0);
    EXPECT_EQ(loc.GetLineLen(3), 0);
    EXPECT_EQ(loc.IncLineLen(3), 1);
    EXPECT_EQ(loc.IncLineLen(3), 2);
    EXPECT_EQ(loc.DecLineLen(3), 1);
    EXPECT_EQ(loc.IncLineLen(49), 1);

    EXPECT_EQ(loc.IncLineCnt(2), 2);
    // The line count takes an amount and, unlike a line length, may go below zero: 2 - 5 gives -3.
    EXPECT_EQ(loc.DecLineCnt(5), -3);
    EXPECT_EQ(loc.GetLineCnt(), -3);
}

TEST(CTextLoc, UnderGraphicBitSitsOnTheHyphenFlag) {
    CTextLoc loc;
    loc.SetHyphen(7, 1);
    loc.SetUnderGraphicHyphen(7);
    // The under-graphic mark is bit 0x80 of the same entry, added without touching the hyphen
    // value: 1 becomes 0x81. Its query answers with the bare bit, 0x80, and not with 1.
    EXPECT_EQ(loc.GetHyphen(7), 0x81);
    EXPECT_EQ(loc.IsUnderGraphicHyphen(7), 0x80);
    loc.SetUnderGraphicHyphen(8);
    EXPECT_EQ(loc.GetHyphen(8), 0x80);
    EXPECT_EQ(loc.IsUnderGraphicHyphen(9), 0);
    EXPECT_EQ(loc.IsUnderGraphicHyphen(48), 0);
    loc.SetUnderGraphicHyphen(48);
    EXPECT_EQ(loc.IsUnderGraphicHyphen(48), 0x80);
}

// A text of more than 50 lines must not reach the hyphen flags, the line count or anything after.
TEST(CTextLoc, IndexesPastTheTablesAreIgnored) {
    CTextLoc loc = Filled();
    const CTextLoc before = loc;
    // 50 is the first index past the line lengths. 0xFFFF would be -1 if it were taken as a signed
    // 16-bit number, so it also guards against an index check that only looks at the upper end.
    for (WORD i : {WORD(50), WORD(51), WORD(99), WORD(0x7FFF), WORD(0xFFFF)}) {
        loc.SetLineLen(i, 0x5555);
        EXPECT_EQ(loc.IncLineLen(i), 0) << i;
        EXPECT_EQ(loc.DecLineLen(i), 0) << i;
        EXPECT_EQ(loc.GetLineLen(i), 0) << i;
    }
    // The hyphen table is one entry shorter, so 49 is already outside it although it is a valid
    // line.
    for (WORD i : {WORD(49), WORD(50), WORD(0xFFFF)}) {
        loc.SetHyphen(i, 0x5555);
        loc.SetUnderGraphicHyphen(i);
        EXPECT_EQ(loc.GetHyphen(i), 0) << i;
        EXPECT_EQ(loc.IsUnderGraphicHyphen(i), 0) << i;
    }
    ExpectSame(loc, before);
}

TEST(CTextLoc, WithinTextLeavesOutTheRightAndBottomEdges) {
    CTextLoc loc;
    loc.TextRect() = CRect(10, 20, 110, 70);
    EXPECT_EQ(loc.Width(), 100);
    struct Case {
        int x, y;
        CTextLoc::TEXT_LOCATION where;
    };
    // The rectangle spans x 10 to 109 and y 20 to 69. Each miss lies one step outside a single
    // edge, with the other coordinate well inside.
    const Case cases[] = {{10, 20, CTextLoc::TL_TEXT},     {109, 69, CTextLoc::TL_TEXT},
                          {110, 30, CTextLoc::TL_NOWHERE}, {50, 70, CTextLoc::TL_NOWHERE},
                          {9, 30, CTextLoc::TL_NOWHERE},   {50, 19, CTextLoc::TL_NOWHERE}};
    for (const Case& c : cases)
        EXPECT_EQ(loc.WithinText(CPoint(c.x, c.y)), c.where) << c.x << "," << c.y;
    EXPECT_EQ(int(CTextLoc::TL_TEXT), 1);
}

TEST(CGraphicLoc, ResetAndCopies) {
    CGraphicLoc loc;
    EXPECT_TRUE(loc.GraphicRect().IsRectNull());
    EXPECT_FALSE(loc.IsSelected());
    loc.GraphicRect() = CRect(-5, 0, 45, 30);
    loc.SetSelected(TRUE);
    // The width is right minus left, 45 - (-5), so a left edge below zero adds to it.
    EXPECT_EQ(loc.Width(), 50);

    CGraphicLoc equal;
    equal.SetEqual(loc);
    CGraphicLoc copied(loc);
    for (CGraphicLoc* c : {&equal, &copied}) {
        EXPECT_TRUE(c->GraphicRect() == CRect(-5, 0, 45, 30));
        EXPECT_TRUE(c->IsSelected());
    }
    loc.Reset();
    EXPECT_TRUE(loc.GraphicRect().IsRectNull());
    EXPECT_FALSE(loc.IsSelected());
}
