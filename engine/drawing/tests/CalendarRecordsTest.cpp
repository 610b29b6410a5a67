/*
 * Checks the value records of the calendar drawing code: laid-out objects, cells, occurrences,
 * banners, their owning lists and the hit-test results. The main pattern is to flatten a record
 * into a vector of numbers, fill it with non-zero values, and compare those vectors after copying,
 * assigning, SetEqual and Reset. A getter missing from the flattening helpers goes unchecked, so a
 * new member needs a line in both the fill helper and the field helper. The other tests are tables
 * of small cases run through one loop, with the case name printed on failure. Nothing is drawn
 * here, and list positions and some pointers are made-up addresses that the tests just store and
 * compare.
 */
#include "drawing/CCalendarCell.h"
#include "drawing/CCalendarHitTest.h"
#include "drawing/CCalendarObj.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/VLBanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Makes a recognisable list position without a list. Different n give different values, and n = 0
// would give null, so fixtures that need a non-zero field start at 1. Such a position must never
// be handed to a list, as it points at no node.
POSITION Pos(int n) {
    return reinterpret_cast<POSITION>(static_cast<uintptr_t>(n) * 16);
}

// Every member of an object, in declaration order.
std::vector<long long> ObjFields(const CCalendarObj& o) {
    // The order matters to the construction test, which skips index 15, the overflow flag. A
    // getter inserted before IsOverflow shifts that index. The two strings count by length alone,
    // so their content needs a separate string comparison.
    std::vector<long long> f{o.Text().GetLength(),
                             o.Note().GetLength(),
                             o.TextRect().left,
                             o.TextRect().top,
                             o.TextRect().right,
                             o.TextRect().bottom,
                             o.GetLineCnt(),
                             o.GetNoteLine(),
                             o.TextLoc().IsSelected(),
                             o.GraphicRect().left,
                             o.GraphicRect().top,
                             o.GraphicRect().right,
                             o.GraphicRect().bottom,
                             o.GraphicLoc().IsSelected(),
                             o.GetColInCell(),
                             o.IsOverflow(),
                             o.IsIncomplete(),
                             o.GetGrayGraphic(),
                             o.IsDateSensitive(),
                             o.IsGraphicReduced(),
                             o.IsGraphicRemoved(),
                             o.IsNoteRemoved(),
                             o.IsHyphenationRelaxed(),
                             o.IsLeadingReduced(),
                             o.IsGraphicOverflow(),
                             o.IsTextSizeLocked(),
                             o.GetFontPercentReduction(),
                             o.GetTruncate()};
    // The per-line values follow the 28 fixed entries, so a failing index of 28 or more means a
    // line length, and after kMaxLines of those, a hyphen entry.
    for (WORD i = 0; i < CTextLoc::kMaxLines; ++i)
        f.push_back(o.GetLineLen(i));
    for (WORD i = 0; i <= CCalendarObj::kLastFlaggedLine; ++i)
        f.push_back(o.GetHyphen(i));
    return f;
}

// Sets every member to a value that differs from the cleared one.
void FillObj(CCalendarObj& o) {
    // The lengths 4 and 6 are what ObjFields sees, so neither string may be empty here.
    o.Text() = "text";
    o.Note() = "a note";
    o.TextRect().SetRect(10, 20, 110, 70);
    o.GraphicRect().SetRect(5, 60, 50, 120);
    o.TextLoc().SetSelected(TRUE);
    o.GraphicLoc().SetSelected(TRUE);
    o.SetLineCnt(3);
    o.SetNoteLine(2);
    for (WORD i = 0; i < CTextLoc::kMaxLines; ++i)
        o.SetLineLen(i, short(i + 1));
    // i % 7 + 1 runs from 1 to 7 and then starts again, so no line is left at zero, which would
    // look the same as a cleared one.
    for (WORD i = 0; i <= CCalendarObj::kLastFlaggedLine; ++i)
        o.SetHyphen(i, WORD(i % 7 + 1));
    o.SetColInCell(2);
    o.SetIncomplete(TRUE);
    o.SetGrayGraphic(TRUE);
    o.SetDateSensitive(TRUE);
    o.SetReduceGraphic(TRUE);
    o.SetNoGraphic(TRUE);
    o.SetNoNotes(TRUE);
    o.SetRelaxHyphen(TRUE);
    o.SetReduceLeading(TRUE);
    o.SetGraphicOverflow(TRUE);
    o.SetLockTextSize(TRUE);
    o.SetFontPercentReduction(30);
    o.SetTruncate(1);
    // SetOverflow(TRUE) would empty the rectangles; the flag alone is set through the copy test below.
}

// Zero stands for cleared in both field helpers: an empty string, a FALSE flag, a null position
// and a zero coordinate all become 0.
bool AllZero(const std::vector<long long>& f) {
    for (long long v : f)
        if (v != 0) return false;
    return true;
}

TEST(CalendarObj, ConstructionAndResetClearEveryMemberAndCopiesKeepThem) {
    CCalendarObj fresh;
    EXPECT_TRUE(AllZero(ObjFields(fresh)));
    // IsEmpty gives FALSE for an object with nothing laid out. The edge table further down fixes
    // the same answer, and TRUE once a text or picture rectangle is present.
    EXPECT_FALSE(fresh.IsEmpty());

    CCalendarObj o;
    FillObj(o);
    const auto filled = ObjFields(o);
    // Guards the test itself. A member the fixture forgot would be zero before and after Reset,
    // and the checks below would pass without proving anything about it.
    for (size_t i = 0; i < filled.size(); ++i)
        if (i != 15) {
            EXPECT_NE(filled[i], 0) << "member " << i << " not set by the fixture";
        }

    // Copy constructor, assignment and SetEqual are three separate ways to copy, and a member left
    // out of one would not show in the others, so each gets its own target.
    CCalendarObj copied(o);
    CCalendarObj assigned;
    assigned = o;
    CCalendarObj equal;
    equal.SetEqual(o);
    EXPECT_EQ(ObjFields(copied), filled);
    EXPECT_EQ(ObjFields(assigned), filled);
    EXPECT_EQ(ObjFields(equal), filled);
    EXPECT_STREQ(copied.Note(), "a note");

    // Resetting the source after the copies were made also shows that the copy does not depend on
    // the source's later state.
    o.Reset();
    EXPECT_TRUE(AllZero(ObjFields(o)));
    // The copy owns its strings.
    EXPECT_STREQ(copied.Text(), "text");
}

// SetOverflow is more than a flag setter: TRUE also drops the line count and both rectangles,
// while FALSE leaves an existing layout alone. A caller that wants to keep the layout must read it
// before setting the flag.
TEST(CalendarObj, OverflowEmptiesTheLayoutOnlyWhenSet) {
    CCalendarObj o;
    FillObj(o);
    o.SetOverflow(FALSE);
    EXPECT_EQ(o.GetLineCnt(), 3);
    EXPECT_TRUE(o.HasText() && o.HasGraphic());

    o.SetOverflow(TRUE);
    EXPECT_TRUE(o.IsOverflow());
    EXPECT_EQ(o.GetLineCnt(), 0);
    EXPECT_FALSE(o.HasText());
    EXPECT_FALSE(o.HasGraphic());
    // Strings stay: only the layout goes.
    EXPECT_STREQ(o.Text(), "text");
    // The overflow flag was left out of the fixture, so this is where copying it is checked.
    CCalendarObj copy(o);
    EXPECT_TRUE(copy.IsOverflow());
}

TEST(CalendarObj, LineFlagsPastTheKeptLinesReadZero) {
    CCalendarObj o;
    const WORD lines[] = {0, 16, 17, 30};
    for (WORD i : lines) {
        o.SetHyphen(i, 1);
        o.SetUnderGraphicHyphen(i);
    }
    for (WORD i : lines) {
        const bool kept = i <= 16;
        // SetHyphen stores 1 and SetUnderGraphicHyphen adds the bit 0x80 on top, so a kept line
        // reads 0x81, with the hyphen value still there beside the flag.
        EXPECT_EQ(o.GetHyphen(i), kept ? 0x81 : 0) << i;
        EXPECT_EQ(o.IsUnderGraphicHyphen(i), kept ? TRUE : FALSE) << i;
    }
}

// The edges come from whichever rectangles are present. With both, the union of (10,20,110,70) and
// (5,60,50,120) is (5,20,110,120). With text alone the left edge is 10, not 0, so the empty
// picture rectangle must not take part in the minimum.
TEST(CalendarObj, EdgesAndRectanglesFollowWhatIsLaidOut) {
    const CRect text(10, 20, 110, 70), picture(5, 60, 50, 120), none;
    CRect both;
    ::UnionRect(&both, &text, &picture);
    struct Case {
        const char* name;
        CRect text, picture;
        // Expected result of IsEmpty and also of FetchItemRect, which both give TRUE when at least
        // one rectangle is laid out.
        BOOL empty;
        int left, top, bottom;
        CRect object;
    } cases[] = {
        {"nothing", none, none, FALSE, 0, 0, 0, none},
        {"text only", text, none, TRUE, 10, 20, 70, text},
        {"picture only", none, picture, TRUE, 5, 60, 120, picture},
        {"both", text, picture, TRUE, 5, 20, 120, both},
    };
    for (const Case& c : cases) {
        CCalendarObj o;
        o.TextRect() = c.text;
        o.GraphicRect() = c.picture;
        EXPECT_EQ(o.IsEmpty(), c.empty) << c.name;
        EXPECT_EQ(o.GetLeftEdge(), c.left) << c.name;
        EXPECT_EQ(o.GetTop(), c.top) << c.name;
        EXPECT_EQ(o.GetBottom(), c.bottom) << c.name;
        // A plain maximum is enough for the right edge, because an absent rectangle has right = 0
        // and the ones used here lie at positive coordinates.
        EXPECT_EQ(o.GetRightEdge(), std::max(c.text.right, c.picture.right)) << c.name;
        // Starts with junk values so that the "nothing" case shows ObjectRect writing an empty
        // rectangle, and not just leaving its argument alone.
        CRect r(1, 2, 3, 4);
        o.ObjectRect(r);
        EXPECT_TRUE(r == c.object) << c.name;
        CRect fetched(1, 2, 3, 4);
        EXPECT_EQ(o.FetchItemRect(fetched), c.empty) << c.name;
        // When FetchItemRect returns FALSE the content of the rectangle is left unchecked, so
        // callers should look at the result first.
        if (c.empty) {
            EXPECT_TRUE(fetched == c.object) << c.name;
        }
    }
}

// The text rectangle is half-open: (10,20) and (109,69) hit, while x = 110 and y = 70 miss. The
// point (250,250) lies on the picture and still counts as outside, so this test looks at the text
// alone.
TEST(CalendarObj, HitOnTheTextRectangleIncludesLeftAndTopOnly) {
    CCalendarObj o;
    o.TextRect().SetRect(10, 20, 110, 70);
    o.GraphicRect().SetRect(200, 200, 300, 300);
    struct Case {
        CPoint pt;
        bool in;
    } cases[] = {{{10, 20}, true}, {{109, 69}, true},   {{110, 40}, false}, {{50, 70}, false},
                 {{9, 40}, false}, {{250, 250}, false}, {{60, 45}, true}};
    for (const Case& c : cases) {
        // The location starts as the opposite of the expected answer, so the check fails unless
        // WithinCalendarObject writes it on a hit as well as on a miss.
        CTextLoc::TEXT_LOCATION loc = CTextLoc::TL_TEXT;
        if (c.in) loc = CTextLoc::TL_NOWHERE;
        EXPECT_EQ(o.WithinCalendarObject(c.pt, loc),
                  c.in ? CCalendarObj::OL_INSIDE : CCalendarObj::OL_OUTSIDE)
            << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(loc, c.in ? CTextLoc::TL_TEXT : CTextLoc::TL_NOWHERE);
    }
}

// One selected part is enough for IsSelected, here the picture alone, while SetSelected drives the
// text and the picture together.
TEST(CalendarObj, SelectionCoversTextAndPicture) {
    CCalendarObj o;
    o.GraphicLoc().SetSelected(TRUE);
    EXPECT_TRUE(o.IsSelected());
    o.SetSelected(FALSE);
    EXPECT_FALSE(o.TextLoc().IsSelected() || o.GraphicLoc().IsSelected());
    o.SetSelected(TRUE);
    EXPECT_TRUE(o.TextLoc().IsSelected() && o.GraphicLoc().IsSelected());
}

// --- cells

std::vector<long long> CellFields(const CCalendarCell& c) {
    // Each rectangle is represented by one edge, picked so that the fixture makes it non-zero:
    // CellRect starts at (0,0), so its right edge is used. The shade colour is left out because
    // its cleared value is white and not zero; the tests compare it separately.
    std::vector<long long> f{(long long)c.Date().JulianDate(),
                             c.GetRow(),
                             c.GetCol(),
                             c.GetForm(),
                             (long long)(uintptr_t)c.GetFirstCellOccur(),
                             (long long)(uintptr_t)c.GetCellLast(),
                             (long long)(uintptr_t)c.GetPosition(),
                             c.GetEffects(),
                             c.GetUpperLimit(),
                             c.GetLowerLimit(),
                             c.GetLeftLimit(),
                             c.GetRightLimit(),
                             c.GetColWidth(),
                             c.GetOccurTop(),
                             c.GetCellOccurCount(),
                             c.GetCellGraphics(),
                             c.GetNumberOfCellCols(),
                             c.CellRect().right,
                             c.TagRect().bottom,
                             c.OverflowTagRect().left,
                             c.CellHeader().GetLineCnt(),
                             c.GetOccurOffset(),
                             c.GetOccurLen(),
                             c.IsOverflow(),
                             c.IsSelected(),
                             c.IsTagSelected(),
                             c.IsAnOverflowCell(),
                             c.IsFontReduced(),
                             c.IsFirstCellInBanner(),
                             c.GetGrayGraphic(),
                             c.GetDisplay(),
                             c.GetBannerGrayGraphic(),
                             c.IsPadCell(),
                             c.GetCellShade(),
                             c.IsKeyDateCell(),
                             c.IsGraphicReduced(),
                             c.IsGraphicRemoved(),
                             c.IsNoteRemoved(),
                             c.IsHyphenationRelaxed(),
                             c.IsLeadingReduced(),
                             c.GetFontPercentReduction(),
                             c.GetNumberOfLinesToTruncate()};
    return f;
}

void FillCell(CCalendarCell& c) {
    // The arguments are day, month, year.
    c.Date().SetDate(17, 12, 2026);
    c.SetRow(2);
    c.SetCol(3);
    c.SetForm(1);
    c.SetFirstCellOccur(Pos(1));
    c.SetCellLast(Pos(2));
    c.SetPosition(Pos(3));
    c.SetEffects(2);
    c.SetUpperLimit(10);
    c.SetLowerLimit(90);
    c.SetLeftLimit(5);
    c.SetRightLimit(95);
    c.SetColWidth(45);
    c.SetOccurTop(12);
    c.SetCellOccurCount(4);
    c.SetCellGraphics(1);
    c.SetNumberOfCellCols(2);
    // Left and top are zero here, so a change to which edges CellFields reads has to go together
    // with these three rectangles.
    c.CellRect().SetRect(0, 0, 100, 100);
    c.TagRect().SetRect(80, 0, 100, 15);
    c.OverflowTagRect().SetRect(70, 70, 90, 90);
    c.CellHeader().SetLineCnt(1);
    c.SetOccurOffset(3);
    c.SetOccurLen(6);
    c.SetOverflow(TRUE);
    c.SetSelected(TRUE);
    c.SetTagSelected(TRUE);
    c.SetOverflowCell(TRUE);
    c.SetReduceFont(TRUE);
    c.SetFirstCellInBanner(TRUE);
    c.SetGrayGraphic(TRUE);
    c.SetDisplay(TRUE);
    c.SetBannerGrayGraphic(TRUE);
    c.SetPadCell(TRUE);
    c.SetCellShadeColor(RGB(10, 20, 30));
    c.SetCellShade(5);
    c.SetKeyDateCell(TRUE);
    c.SetReduceGraphic(TRUE);
    c.SetNoGraphic(TRUE);
    c.SetNoNotes(TRUE);
    c.SetRelaxHyphen(TRUE);
    c.SetReduceLeading(TRUE);
    c.SetFontPercentReduction(15);
    c.SetNumberOfLinesToTruncate(2);
}

// Reset returns a cell to its freshly constructed state. The one member whose cleared value is not
// zero is the shade colour, so it is checked by itself next to the field vector.
TEST(CalendarCell, ResetClearsEverythingButShadesWhiteAndCopiesKeepEveryMember) {
    CCalendarCell c;
    FillCell(c);
    const auto filled = CellFields(c);
    for (size_t i = 0; i < filled.size(); ++i)
        EXPECT_NE(filled[i], 0) << "member " << i << " not set by the fixture";

    CCalendarCell copied(c), assigned, equal;
    assigned = c;
    equal.SetEqual(c);
    for (const CCalendarCell* x : {&copied, &assigned, &equal}) {
        EXPECT_EQ(CellFields(*x), filled);
        EXPECT_EQ(x->GetCellShadeColor(), RGB(10, 20, 30));
    }

    // Runs the same checks on the reset cell and on a new one, so that the constructor and Reset
    // cannot drift apart. The new cell lives on the heap and is deleted at the end of its turn;
    // the EXPECT checks do not leave the loop early, so the delete is reached.
    for (CCalendarCell* x : {&c, new CCalendarCell}) {
        if (x == &c) x->Reset();
        EXPECT_EQ(x->GetCellShadeColor(), 0xFFFFFFu);
        EXPECT_EQ(x->Date().GetYear(), 0);
        auto f = CellFields(*x);
        f[0] = 0; // the null date's day number
        EXPECT_TRUE(AllZero(f));
        if (x != &c) delete x;
    }
}

// Equality works between the two forms of a date, fields and day number. It is refused for an
// invalid date even when both sides hold the same invalid one, and for an overflow cell even when
// the dates match.
TEST(CalendarCell, DateEqualityNeedsTwoValidDatesAndAnOrdinaryCell) {
    // Day numbers from Python's datetime: date(y, m, d).toordinal() + 306.
    struct Case {
        const char* name;
        // For example, 17 December 2026 is day 351 of its year and has toordinal 739967; adding
        // 306 gives 740273. The following number, 740274, is the next day and must not match.
        VLDate cell, probe;
        BOOL overflowCell;
        BOOL equal;
    } cases[] = {
        {"fields against day number", VLDate(17, 12, 2026), VLDate(DWORD(740273)), FALSE, TRUE},
        {"day number against fields", VLDate(DWORD(739251)), VLDate(29, 2, 2024), FALSE, TRUE},
        {"next day", VLDate(17, 12, 2026), VLDate(DWORD(740274)), FALSE, FALSE},
        {"first year", VLDate(1, 3, 100), VLDate(DWORD(36525)), FALSE, TRUE},
        {"last day", VLDate(31, 12, 3000), VLDate(DWORD(1096033)), FALSE, TRUE},
        {"overflow cell", VLDate(17, 12, 2026), VLDate(17, 12, 2026), TRUE, FALSE},
        {"no such day", VLDate(30, 2, 2026), VLDate(30, 2, 2026), FALSE, FALSE},
        {"month 13", VLDate(1, 13, 2026), VLDate(1, 13, 2026), FALSE, FALSE},
        {"year 99", VLDate(1, 1, 99), VLDate(1, 1, 99), FALSE, FALSE},
        {"null dates", VLDate(), VLDate(), FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CCalendarCell cell;
        cell.Date() = c.cell;
        cell.SetOverflowCell(c.overflowCell);
        EXPECT_EQ(cell.IsDateEqualCellDate(c.probe), c.equal) << c.name;
    }
}

// --- occurrences and banners

TEST(CellOccurrence, ResetKeepsEventAndPositionAndTheLayout) {
    CCellOccurrence o;
    EXPECT_EQ(o.GetEvent(), 0u);
    EXPECT_EQ(o.GetPosition(), nullptr);
    // The list index is the high word of the event number: 0x00030007 gives 3, leaving 7 in the
    // low word.
    o.SetEvent(0x00030007);
    o.SetPosition(Pos(5));
    o.SetOccurNum(4);
    o.SetEventDeleted(TRUE);
    o.SetInOverflowCell(TRUE);
    o.Text() = "laid out";
    EXPECT_EQ(o.GetEventListIndex(), 3);

    CCellOccurrence copy(o), assigned;
    assigned = o;
    for (const CCellOccurrence* x : {&copy, &assigned}) {
        EXPECT_EQ(x->GetEvent(), 0x00030007u);
        EXPECT_EQ(x->GetPosition(), Pos(5));
        EXPECT_EQ(x->GetOccurNum(), 4);
        EXPECT_TRUE(x->IsEventDeleted() && x->IsInOverflowCell());
        EXPECT_STREQ(x->Text(), "laid out");
    }

    o.Reset();
    EXPECT_EQ(o.GetEvent(), 0x00030007u);
    EXPECT_EQ(o.GetPosition(), Pos(5));
    EXPECT_EQ(o.GetOccurNum(), 0);
    EXPECT_FALSE(o.IsEventDeleted() || o.IsInOverflowCell());
    EXPECT_STREQ(o.Text(), "laid out");
}

// Each case starts from an occurrence that counts as positioned and breaks one condition. The last
// case shows that a picture does not stand in for missing text.
TEST(CellOccurrence, PositionedInCellNeedsEveryCondition) {
    struct Case {
        const char* name;
        std::function<void(CCellOccurrence&)> spoil;
        BOOL positioned;
    } cases[] = {
        {"laid out", [](CCellOccurrence&) {}, TRUE},
        {"overflowing", [](CCellOccurrence& o) { o.SetOverflow(TRUE); }, FALSE},
        {"in the overflow cell", [](CCellOccurrence& o) { o.SetInOverflowCell(TRUE); }, FALSE},
        {"deleted", [](CCellOccurrence& o) { o.SetEventDeleted(TRUE); }, FALSE},
        {"picture only",
         [](CCellOccurrence& o) {
             o.TextRect().SetRectEmpty();
             o.GraphicRect().SetRect(0, 0, 10, 10);
         },
         FALSE},
    };
    for (const Case& c : cases) {
        CCellOccurrence o;
        o.TextRect().SetRect(0, 0, 50, 12);
        // Must run after the text rectangle is set, because the overflow and picture cases work by
        // emptying it.
        c.spoil(o);
        EXPECT_EQ(o.IsPositionedInCell(), c.positioned) << c.name;
    }
}

// A banner converts to a CCellOccurrence pointer in C++, but its class information links straight
// to CObject. IsKindOf follows that chain, so asking a banner whether it is a CCellOccurrence
// gives FALSE.
TEST(Banner, ClassInformationNamesObjectAsItsBase) {
    VLBanner b;
    EXPECT_STREQ(b.GetRuntimeClass()->m_lpszClassName, "VLBanner");
    EXPECT_EQ(b.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(CCellOccurrence().GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CCalendarObj));
    EXPECT_EQ(CCalendarObj().GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CObject));
}

// Derives the fields from n, so a value seen in a failure tells which banner it came from. For n =
// 10 the first cell is Pos(11), the last is Pos(12) and the text is "banner 10".
void FillBanner(VLBanner& b, int n) {
    b.SetEvent(DWORD(n));
    b.SetPosition(Pos(n));
    b.SetOccurNum(WORD(n));
    b.SetEventDeleted(TRUE);
    b.SetInOverflowCell(TRUE);
    b.SetCellFirst(Pos(n + 1));
    b.SetCellLast(Pos(n + 2));
    b.SetLen(short(n));
    b.Text().Format("banner %d", n);
    b.TextRect().SetRect(n, n, n + 100, n + 20);
}

TEST(Banner, ResetClearsPlacementAndSwapExchangesEverything) {
    VLBanner b;
    EXPECT_EQ(b.GetCellFirst(), nullptr);
    EXPECT_EQ(b.GetLen(), 0);
    FillBanner(b, 3);
    // Returns the length after the step, 3 + 1 = 4, and the copy made next carries that new
    // length.
    EXPECT_EQ(b.IncrementBannerLength(), 4);

    VLBanner copy(b);
    EXPECT_EQ(copy.GetCellLast(), Pos(5));
    EXPECT_EQ(copy.GetLen(), 4);
    EXPECT_EQ(copy.GetEvent(), 3u);

    // As with an occurrence, event and position survive. The banner's own first cell, last cell
    // and length are cleared in addition.
    b.Reset();
    EXPECT_EQ(b.GetEvent(), 3u);
    EXPECT_EQ(b.GetPosition(), Pos(3));
    EXPECT_EQ(b.GetOccurNum(), 0);
    EXPECT_FALSE(b.IsEventDeleted() || b.IsInOverflowCell());
    EXPECT_EQ(b.GetCellFirst(), nullptr);
    EXPECT_EQ(b.GetCellLast(), nullptr);
    EXPECT_EQ(b.GetLen(), 0);

    VLBanner x, y;
    FillBanner(x, 10);
    FillBanner(y, 20);
    // The values checked on both sides include base members such as the event, the text and its
    // rectangle, besides the banner's own cells and length, so a swap of the banner part alone
    // would fail.
    x.Swap(y);
    EXPECT_EQ(x.GetEvent(), 20u);
    EXPECT_EQ(x.GetCellFirst(), Pos(21));
    EXPECT_EQ(x.GetLen(), 20);
    EXPECT_STREQ(x.Text(), "banner 20");
    EXPECT_EQ(x.TextRect().left, 20);
    EXPECT_EQ(y.GetEvent(), 10u);
    EXPECT_EQ(y.GetCellLast(), Pos(12));
    EXPECT_STREQ(y.Text(), "banner 10");
}

// The three owning lists: assignment replaces the present elements with deep copies.
template <class List, class Elem, class Fill, class Key> void CheckDeepCopy(Fill fill, Key key) {
    List source, target;
    for (int i = 1; i <= 3; ++i) {
        Elem* e = new Elem;
        fill(*e, i);
        source.AddTail(e);
    }
    // The target starts with one element of its own. If assignment appended instead of replacing,
    // the count would be 4 and not 3.
    Elem* old = new Elem;
    fill(*old, 99);
    target.AddTail(old);

    target = source;
    // ASSERT stops the helper here, so the head access below does not run on an empty or short
    // list.
    ASSERT_EQ(target.GetCount(), 3);
    POSITION s = source.GetHeadPosition(), t = target.GetHeadPosition();
    while (s && t) {
        Elem* a = static_cast<Elem*>(source.GetNext(s));
        Elem* b = static_cast<Elem*>(target.GetNext(t));
        // Equal keys at different addresses are what makes the copy deep; a list that shared its
        // elements would have equal keys too.
        EXPECT_NE(a, b);
        EXPECT_EQ(key(*a), key(*b));
    }
    // Changing a copy leaves the source alone.
    Elem* first = static_cast<Elem*>(target.GetHead());
    fill(*first, 50);
    EXPECT_EQ(key(*static_cast<Elem*>(source.GetHead())), 1);
    EXPECT_NE(key(*static_cast<Elem*>(source.GetHead())), key(*first));
    // Setting a list from itself must leave its elements in place. Emptying the target before
    // copying would leave nothing to copy from.
    target.SetEqual(target);
    EXPECT_EQ(target.GetCount(), 3);
}

TEST(OwnedLists, AssignmentMakesDeepCopies) {
    // The list and element types are named, and the two callables are deduced. Every fill accepts
    // the values 1 to 3, 50 and 99 used by the helper.
    CheckDeepCopy<VLCells, CCalendarCell>([](CCalendarCell& c, int n) { c.SetRow(short(n)); },
                                          [](const CCalendarCell& c) { return int(c.GetRow()); });
    CheckDeepCopy<CCellOccurrences, CCellOccurrence>(
        [](CCellOccurrence& o, int n) { o.SetEvent(DWORD(n)); },
        [](const CCellOccurrence& o) { return int(o.GetEvent()); });
    CheckDeepCopy<VLBanners, VLBanner>(FillBanner, [](const VLBanner& b) { return int(b.GetLen()); });
}

// --- hit tests

TEST(HitTest, ResetKeepsTheCategoryWhichEqualityCompares) {
    CCalendarObj obj;
    CCellHitTest a;
    a.SetObjectLocation(CCalendarObj::OL_INSIDE);
    a.SetTextLocation(CTextLoc::TL_TEXT);
    // The address of obj serves as a non-null pointer to store and compare. It is no occurrence,
    // so nothing may read through it.
    a.SetOccurrence(reinterpret_cast<CCellOccurrence*>(&obj));
    a.SetTextStyle(reinterpret_cast<CTextStyle*>(&obj));
    a.SetCategory(42);
    a.SetHit(TRUE);
    CCellHitTest b(a);
    EXPECT_TRUE(a == b);
    a.Reset();
    EXPECT_FALSE(a.IsHit());
    EXPECT_EQ(a.GetOccurrence(), nullptr);
    EXPECT_EQ(a.GetTextStyle(), nullptr);
    EXPECT_EQ(a.GetObjectLocation(), CCalendarObj::OL_OUTSIDE);
    EXPECT_EQ(a.GetTextLocation(), CTextLoc::TL_NOWHERE);
    EXPECT_EQ(a.GetCategory(), 42u);

    CCellHitTest c, d;
    d.SetCategory(1);
    EXPECT_FALSE(c == d);
    // Reset leaves the category at 1, so the two results still differ from each other although
    // their other fields are clear.
    d.Reset();
    EXPECT_FALSE(c.IsEqual(d));
}

// Each setter changes a single field of a blank result. If equality ignored that field, the result
// would still equal the blank one, and the copy and reset checks after it would prove nothing.
TEST(HitTest, EveryCalendarFieldTakesPartInCopyEqualityAndReset) {
    CCalendarCell cell;
    using Set = std::function<void(CCalendarHitTest&)>;
    std::vector<std::pair<const char*, Set>> fields = {
        {"object location", [](CCalendarHitTest& t) { t.SetObjectLocation(CCalendarObj::OL_INSIDE); }},
        {"text location", [](CCalendarHitTest& t) { t.SetTextLocation(CTextLoc::TL_TEXT); }},
        {"occurrence",
         [&](CCalendarHitTest& t) { t.SetOccurrence(reinterpret_cast<CCellOccurrence*>(&cell)); }},
        {"text style", [&](CCalendarHitTest& t) { t.SetTextStyle(reinterpret_cast<CTextStyle*>(&cell)); }},
        {"hit", [](CCalendarHitTest& t) { t.SetHit(TRUE); }},
        {"cell location", [](CCalendarHitTest& t) { t.SetCellLocation(CCalendarCell::CL_DATE_TAG); }},
        {"cell", [&](CCalendarHitTest& t) { t.SetCell(&cell); }},
        {"object kind", [](CCalendarHitTest& t) { t.SetObjectKind(CCalendarHitTest::OK_DATE_TAG); }},
        {"small calendar", [](CCalendarHitTest& t) { t.SetSmallCalendar(12); }},
        {"background", [](CCalendarHitTest& t) { t.SetBackground(1); }},
    };
    // The index is captured by value because the setters run after this loop has ended. The value
    // i + 1 keeps word 0 different from its blank state.
    for (int i = 0; i < CCalendarHitTest::kReservedWords; ++i)
        fields.push_back({"reserved", [i](CCalendarHitTest& t) { t.SetReserved(i, DWORD(i + 1)); }});

    const CCalendarHitTest blank;
    for (auto& [name, set] : fields) {
        CCalendarHitTest t;
        EXPECT_TRUE(t == blank) << name;
        set(t);
        EXPECT_FALSE(t == blank) << name;
        CCalendarHitTest copy(t), assigned;
        assigned = t;
        EXPECT_TRUE(copy == t) << name;
        EXPECT_TRUE(assigned == t) << name;
        t.Reset();
        EXPECT_TRUE(t == blank) << name;
    }
    // Each reserved word is a field of its own.
    CCalendarHitTest r;
    // Sets the words together, with different values, before reading any back. Two indexes that
    // shared storage would pass one at a time but fail here.
    for (int i = 0; i < CCalendarHitTest::kReservedWords; ++i)
        r.SetReserved(i, DWORD(i + 1));
    for (int i = 0; i < CCalendarHitTest::kReservedWords; ++i)
        EXPECT_EQ(r.GetReserved(i), DWORD(i + 1));
}

// A date comes back only when there is both a cell and a location other than outside. WithinCell
// looks at the location alone, so it can be true while GetCellDate still gives a null date.
TEST(HitTest, CellDateAndLocationsNeedAHit) {
    CCalendarCell cell;
    cell.Date().SetDate(17, 12, 2026);
    struct Case {
        const char* name;
        CCalendarCell::CELL_LOCATION location;
        bool withCell;
        bool dated;
    } cases[] = {
        {"in the cell", CCalendarCell::CL_INSIDE, true, true},
        {"on the overflow symbol", CCalendarCell::CL_OVERFLOW_SYMBOL, true, true},
        {"outside, last cell tested", CCalendarCell::CL_OUTSIDE, true, false},
        {"location without a cell", CCalendarCell::CL_OCCURRENCE, false, false},
    };
    for (const Case& c : cases) {
        CCalendarHitTest t;
        t.SetCellLocation(c.location);
        if (c.withCell) t.SetCell(&cell);
        EXPECT_EQ(t.WithinCell(), c.location != CCalendarCell::CL_OUTSIDE) << c.name;
        const VLDate d = t.GetCellDate();
        EXPECT_EQ(d.JulianDate() == cell.Date().JulianDate(), c.dated) << c.name;
        if (!c.dated) {
            EXPECT_EQ(d.GetYear(), 0) << c.name;
        }
    }
    // WithinOccur depends on the object location and needs neither a cell nor an occurrence to be
    // set.
    CCalendarHitTest t;
    EXPECT_FALSE(t.WithinOccur());
    t.SetObjectLocation(CCalendarObj::OL_INSIDE);
    EXPECT_TRUE(t.WithinOccur());
}

} // namespace
