/*
 * Runs the imposition calculator on tables of small jobs and compares its counts, error codes,
 * slot contents and rectangles with expected values. A test builds a Job with one of the two
 * helpers, changes a few fields, passes it to Impose and then queries the VLImposition object page
 * by page. Lengths are hundredths of an inch, pages and slots count from 1, and form 0 means a
 * blank slot. The object keeps its first error until it is reset, so the table tests take a new
 * object for each case. Scaling is checked against exact fractions computed in Python, and the
 * last test sweeps whole jobs instead of listing results.
 */
#include "ImpositionTestUtil.h"
#include "press/PrintTypes.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

namespace {

// A single form too large for the page. The printable area is 750 by 1000, so 1700 by 2200 takes
// three tiles each way, nine pages per form.
Job Oversized(int type, int forms) {
    Job j;
    j.type = type;
    j.across = j.down = 1;
    j.fw = 1700;
    j.fh = 2200;
    j.forms = forms;
    return j;
}

Job Multi(int type, int across, int down, int forms, int duplex = 1) {
    Job j;
    j.type = type;
    j.across = across;
    j.down = down;
    j.forms = forms;
    j.duplex = duplex;
    // The usual 300 by 400 cell fits twice each way into 750 by 1000, but three across would need
    // 900. At 200 by 300 a 3 x 3 grid takes 600 by 900 and fits.
    if (across > 2 || down > 2) j.fw = 200, j.fh = 300;
    return j;
}

} // namespace

TEST(Imposition, DefaultsAndResetGiveTheListedValues) {
    VLImposition imp;
    EXPECT_EQ(imp.m_nType, 0);
    EXPECT_EQ(imp.m_bPortrait, 1);
    EXPECT_EQ(imp.m_bFirstPassReversed, 1);
    EXPECT_EQ(imp.m_bSecondPassReversed, 1);
    EXPECT_EQ(imp.m_nFormsAcross, 1);
    EXPECT_EQ(imp.m_nFormsDown, 1);
    EXPECT_EQ(imp.m_nSheetsAcross, 1);
    EXPECT_EQ(imp.m_nSheetsPerForm, 1);
    EXPECT_EQ(imp.m_nPages, 0);
    // Fills the object with values other than the defaults, and the next three lines set further
    // fields directly, so that Reset has something to undo.
    Impose(imp, Multi(14, 2, 1, 8));
    imp.m_nPromptPage = 5;
    imp.m_bTwoPass = 1;
    imp.m_nLastKind = 3;
    imp.Reset();
    const VLImposition fresh;
    // Comparing raw memory works only while the fields are plain ints without gaps, which the next
    // check supports: the first and last lie 38 ints apart. A field added between them changes
    // both numbers.
    EXPECT_EQ(std::memcmp(&imp.m_nType, &fresh.m_nType, 39 * sizeof(int)), 0);
    // The 39 fields lie in order, one int after the other.
    EXPECT_EQ(reinterpret_cast<char*>(&imp.m_nLastKind) - reinterpret_cast<char*>(&imp.m_nType),
              38 * int(sizeof(int)));
}

TEST(Imposition, CountsPerType) {
    struct Case {
        const char* what;
        Job job;
        int sheetsAcross, sheetsDown, perSheet, perForm, pages, sheets;
    };
    // A form of 750 by 1000 fills the printable area exactly and takes one page; at 751 it needs a
    // second sheet across.
    Job fitsAcross = Oversized(1, 1), widerByOne = Oversized(1, 1);
    fitsAcross.fw = 750, fitsAcross.fh = 1000;
    widerByOne.fw = 751, widerByOne.fh = 1000;
    // A height of 2001 is one more than two tiles of 1000, so a third row of tiles is needed:
    // three forms on three pages each make nine.
    Job tall = Oversized(2, 3);
    tall.fw = 500, tall.fh = 2001;
    // Pages follow from rounding up. Twelve oversized forms of nine tiles give 108 pages; when
    // double-sided, eleven forms are first rounded up to twelve, and the 108 pages share 54
    // sheets. Ten forms on a double-sided 2 x 2 grid need two sheets of eight slots, so four
    // pages. Eleven booklet forms at four to a sheet need three sheets, six pages.
    const Case cases[] = {
        {"17 x 22 on letter, twelve forms", Oversized(1, 12), 3, 3, 1, 9, 108, 108},
        {"same, down first", Oversized(2, 12), 3, 3, 1, 9, 108, 108},
        {"double-sided oversized, odd forms round up", Oversized(8, 11), 3, 3, 1, 9, 108, 54},
        {"double-sided oversized, twelve", Oversized(9, 12), 3, 3, 1, 9, 108, 54},
        {"exactly the printable size", fitsAcross, 1, 1, 1, 1, 1, 1},
        {"one hundredth wider", widerByOne, 2, 1, 1, 2, 2, 2},
        {"narrow and tall", tall, 1, 3, 1, 3, 9, 9},
        {"ten forms 2 x 2", Multi(3, 2, 2, 10), 1, 1, 4, 1, 3, 3},
        {"ten forms 2 x 2 stacked", Multi(6, 2, 2, 10), 1, 1, 4, 1, 3, 3},
        {"ten forms 2 x 2 double-sided", Multi(10, 2, 2, 10), 1, 1, 4, 1, 4, 2},
        {"eight forms exactly fill", Multi(12, 2, 2, 8), 1, 1, 4, 1, 2, 1},
        {"eleven forms booklet", Multi(14, 2, 1, 11), 1, 1, 2, 1, 6, 3},
        {"one form 3 x 3 double-sided", Multi(11, 3, 3, 1), 1, 1, 9, 1, 2, 1},
    };
    for (const Case& c : cases) {
        VLImposition imp;
        EXPECT_EQ(Impose(imp, c.job), 1) << c.what;
        EXPECT_EQ(imp.m_nError, 0) << c.what;
        EXPECT_EQ(imp.m_nSheetsAcross, c.sheetsAcross) << c.what;
        EXPECT_EQ(imp.m_nSheetsDown, c.sheetsDown) << c.what;
        EXPECT_EQ(imp.m_nFormsPerSheet, c.perSheet) << c.what;
        EXPECT_EQ(imp.m_nSheetsPerForm, c.perForm) << c.what;
        EXPECT_EQ(imp.m_nPages, c.pages) << c.what;
        EXPECT_EQ(imp.m_nSheets, c.sheets) << c.what;
    }
}

TEST(Imposition, ComputeValidatesInOrderAndKeepsTheFirstError) {
    struct Case {
        const char* what;
        Job job;
        int error;
    };
    // Takes the job by value, so each case changes its own copy and the shared good job stays as
    // it was.
    auto with = [](Job j, auto change) {
        change(j);
        return j;
    };
    const Job good = Multi(3, 2, 2, 10);
    // Cases with two faults pin the order of the checks: a bad page is reported before bad form
    // margins, and an unusable type before a bad page. Others sit on a limit: an offset of 50 plus
    // two cells of 350 fills 750 exactly and passes, while 51 fails. Margins that add up to the
    // whole page or form fail as well, since nothing would be left to print on.
    const Case cases[] = {
        {"good", good, 0},
        {"bad page width with bad form margins", with(good, [](Job& j) { j.W = 0, j.fl = 500; }), 1},
        {"margins fill the width", with(good, [](Job& j) { j.L = 400, j.R = 450; }), 1},
        {"margins fill the height", with(good, [](Job& j) { j.T = 1000, j.B = 100; }), 1},
        {"negative margin", with(good, [](Job& j) { j.B = -1; }), 1},
        {"grid exactly fits beside the offset", with(good, [](Job& j) { j.fw = 350, j.gx = 50; }), 0},
        {"one hundredth more", with(good, [](Job& j) { j.fw = 350, j.gx = 51; }), 2},
        {"grid exactly fits down", with(good, [](Job& j) { j.fh = 450, j.gy = 100; }), 0},
        {"one hundredth more down", with(good, [](Job& j) { j.fh = 450, j.gy = 101; }), 2},
        {"negative grid offset", with(good, [](Job& j) { j.gy = -1; }), 2},
        {"no forms across", with(good, [](Job& j) { j.across = 0; }), 2},
        {"oversized with a grid", with(Oversized(1, 1), [](Job& j) { j.across = 2; }), 2},
        {"oversized of width 0 passes the form test", with(Oversized(1, 1), [](Job& j) { j.fw = 0; }), 3},
        {"form margins fill the form", with(good, [](Job& j) { j.fl = 100, j.fr = 200; }), 3},
        {"form margins fill the height", with(good, [](Job& j) { j.ft = 399, j.fb = 1; }), 3},
        {"negative form margin", with(good, [](Job& j) { j.fr = -1; }), 3},
        {"booklet paired down, 3 down",
         with(Multi(14, 2, 3, 8), [](Job& j) { j.pairedDown = 1, j.fh = 300; }), 4},
        {"booklet paired down, 2 down, 3 across", with(Multi(14, 3, 2, 8), [](Job& j) { j.pairedDown = 1; }),
         0},
        {"booklet paired across, 3 across", Multi(14, 3, 2, 8), 5},
        {"type 7 before a bad page", with(Multi(7, 2, 1, 8), [](Job& j) { j.W = 0; }), 6},
        {"type 0", with(good, [](Job& j) { j.type = 0; }), 13},
        {"type 15 before a bad page", with(good, [](Job& j) { j.type = 15, j.W = -5; }), 13},
        {"no forms", with(good, [](Job& j) { j.forms = 0; }), 13},
        {"no forms, oversized", with(Oversized(1, 0), [](Job&) {}), 13},
        {"negative forms", with(Multi(14, 2, 1, -3), [](Job&) {}), 13},
    };
    for (const Case& c : cases) {
        VLImposition imp;
        EXPECT_EQ(Impose(imp, c.job), c.error == 0) << c.what;
        EXPECT_EQ(imp.m_nError, c.error) << c.what;
        if (c.error != 0) {
            // After a failure the counts stand at their defaults with no pages, so a caller
            // looping over the pages prints nothing.
            EXPECT_EQ(imp.m_nSheetsAcross, 1) << c.what;
            EXPECT_EQ(imp.m_nSheetsDown, 1) << c.what;
            EXPECT_EQ(imp.m_nFormsPerSheet, 1) << c.what;
            EXPECT_EQ(imp.m_nSheetsPerForm, 1) << c.what;
            EXPECT_EQ(imp.m_nPages, 0) << c.what;
            EXPECT_EQ(imp.m_nSheets, 0) << c.what;
            // An error stays: good inputs fail too, until the reset.
            EXPECT_EQ(Impose(imp, good), 0) << c.what;
            EXPECT_EQ(imp.m_nError, c.error) << c.what;
            EXPECT_EQ(imp.m_nType, 3) << c.what << ": the inputs are stored all the same";
            // Clears the recorded error, after which the same object accepts the good job.
            imp.Reset();
            EXPECT_EQ(Impose(imp, good), 1) << c.what;
        }
    }
}

TEST(Imposition, SlotListsOfTheWorkedExamples) {
    struct Case {
        const char* what;
        Job job;
        // Expected pages as text: " | " separates columns, " / " rows and ", " pages.
        const char* pages;
    };
    // Sets up a printer that prints one side per pass, with the given input and output trays, so
    // backs and fronts land on separate runs of pages.
    auto twoPass = [](Job j, int in, int out) {
        j.duplex = 0, j.inputFaceUp = in, j.outputFaceUp = out;
        return j;
    };
    Job down = Multi(14, 1, 2, 8);
    down.pairedDown = 1;
    // Type 6 numbers through the stack: with three pages the first slot holds 1, 2, 3 and the
    // second starts at 4. Double-sided backs are mirrored, so type 12 prints 4 | 2 behind 1 | 3.
    // In a booklet the two forms beside a fold add up to the rounded form count plus one: 9 for
    // eight forms (4 and 5, 6 and 3), 13 for eleven, where the missing twelfth shows as 0.
    const Case cases[] = {
        {"type 3", Multi(3, 2, 2, 10), "1 | 2 / 3 | 4, 5 | 6 / 7 | 8, 9 | 10 / 0 | 0"},
        {"type 4", Multi(4, 2, 2, 10), "1 | 3 / 2 | 4, 5 | 7 / 6 | 8, 9 | 0 / 10 | 0"},
        {"type 5 ignores the order", Multi(5, 2, 2, 10), "1 | 2 / 3 | 4, 5 | 6 / 7 | 8, 9 | 10 / 0 | 0"},
        {"type 6", Multi(6, 2, 2, 10), "1 | 4 / 7 | 10, 2 | 5 / 8 | 0, 3 | 6 / 9 | 0"},
        {"type 10", Multi(10, 2, 2, 10), "1 | 2 / 3 | 4, 5 | 6 / 7 | 8, 9 | 10 / 0 | 0, 0 | 0 / 0 | 0"},
        {"type 11", Multi(11, 2, 2, 10), "1 | 3 / 2 | 4, 5 | 7 / 6 | 8, 9 | 0 / 10 | 0, 0 | 0 / 0 | 0"},
        {"type 12", Multi(12, 2, 1, 8), "1 | 3, 4 | 2, 5 | 7, 8 | 6"},
        {"type 13", Multi(13, 2, 1, 8), "1 | 5, 6 | 2, 3 | 7, 8 | 4"},
        {"booklet 2 x 1", Multi(14, 2, 1, 8), "4 | 5, 6 | 3, 2 | 7, 8 | 1"},
        {"booklet 2 x 2", Multi(14, 2, 2, 16),
         "4 | 13 / 8 | 9, 14 | 3 / 10 | 7, 2 | 15 / 6 | 11, 16 | 1 / 12 | 5"},
        {"booklet 2 x 2, twelve forms", Multi(14, 2, 2, 12),
         "2 | 11 / 6 | 7, 12 | 1 / 8 | 5, 0 | 0 / 4 | 9, 0 | 0 / 10 | 3"},
        {"booklet, eleven forms", Multi(14, 2, 1, 11), "6 | 7, 8 | 5, 4 | 9, 10 | 3, 2 | 11, 0 | 1"},
        {"booklet paired down", down, "4 / 5, 6 / 3, 2 / 7, 8 / 1"},
        {"booklet in two passes", twoPass(Multi(14, 2, 1, 8), 0, 0), "6 | 3, 8 | 1, 4 | 5, 2 | 7"},
        {"booklet in two passes, input face up", twoPass(Multi(14, 2, 1, 8), 1, 0),
         "8 | 1, 6 | 3, 4 | 5, 2 | 7"},
        {"one form 3 x 3 double-sided", Multi(10, 3, 3, 1),
         "1 | 0 | 0 / 0 | 0 | 0 / 0 | 0 | 0, 0 | 0 | 0 / 0 | 0 | 0 / 0 | 0 | 0"},
    };
    for (const Case& c : cases) {
        VLImposition imp;
        ASSERT_EQ(Impose(imp, c.job), 1) << c.what;
        EXPECT_EQ(AllPages(imp), c.pages) << c.what;
    }
}

// Backs are printed first and fronts second. An input tray with the face up reverses the first
// pass, an output tray with the face up reverses the second, and the two act independently.
TEST(Imposition, TwoPassPageOrderForEveryTrayCombination) {
    // One form per side: the form printed on a page is its side. Eight sides on four sheets.
    struct Case {
        int in, out;
        const char* sides;
    } cases[] = {
        {0, 0, "2, 4, 6, 8, 1, 3, 5, 7"},
        {0, 1, "2, 4, 6, 8, 7, 5, 3, 1"},
        {1, 0, "8, 6, 4, 2, 1, 3, 5, 7"},
        {1, 1, "8, 6, 4, 2, 7, 5, 3, 1"},
    };
    for (const auto& c : cases)
        for (int type : {10, 12, 13}) {
            // With a grid of 1 x 1 the three types place forms alike, so one expected list serves
            // them all and only the page order is tested.
            Job j = Multi(type, 1, 1, 8, 0);
            j.inputFaceUp = c.in, j.outputFaceUp = c.out;
            VLImposition imp;
            ASSERT_EQ(Impose(imp, j), 1);
            EXPECT_EQ(AllPages(imp), c.sides) << "type " << type << " trays " << c.in << c.out;
            // Passing 0 turns off the reordering for two passes, which gives the sides in their
            // natural order.
            EXPECT_EQ(AllPages(imp, 0), "1, 2, 3, 4, 5, 6, 7, 8") << "unadjusted, type " << type;
            for (int p = 1; p <= 8; ++p) {
                int kind = 0;
                EXPECT_EQ(imp.GetSideKind(p, kind), 1);
                // Eight sides make four pages per pass: pages 1 to 4 report kind 3, the first
                // pass, and pages 5 to 8 kind 4, the second.
                EXPECT_EQ(kind, p <= 4 ? 3 : 4) << p;
            }
        }
    // The printer prints both sides, or the job is single-sided: sides are pages.
    for (int type : {3, 10}) {
        // Only type 10 gets duplex 1 here. Type 3 is left at 0 and still must not be split into
        // passes, since it has no backs.
        Job j = Multi(type, 1, 1, 8, type == 10);
        VLImposition imp;
        ASSERT_EQ(Impose(imp, j), 1);
        EXPECT_EQ(AllPages(imp), "1, 2, 3, 4, 5, 6, 7, 8");
        int kind = 0;
        imp.GetSideKind(8, kind);
        // Kind 1 stands for a single-sided job and kind 2 for both sides printed in one go.
        EXPECT_EQ(kind, type == 3 ? 1 : 2);
    }
}

TEST(Imposition, QueriesOutOfRangeAndForTypesWithoutSlots) {
    VLImposition imp;
    ASSERT_EQ(Impose(imp, Multi(3, 2, 2, 10)), 1);
    int form = -1, x, y, cx, cy, rows, cols;
    struct Slot {
        // Each entry breaks one limit of a 2 x 2 grid with three pages: row, column or page, once
        // below and once above.
        int row, col, page;
    } outside[] = {{0, 1, 1}, {3, 1, 1}, {1, 0, 1}, {1, 3, 1}, {1, 1, 0}, {1, 1, 4}};
    for (auto& s : outside) {
        EXPECT_EQ(imp.GetSlotForm(1, s.row, s.col, s.page, form), 0);
        EXPECT_EQ(imp.GetSlotRect(s.row, s.col, s.page, x, y, cx, cy), 0);
    }
    EXPECT_EQ(imp.GetGridRect(4, rows, cols, x, y, cx, cy), 0);
    EXPECT_EQ(imp.m_nError, 0) << "out-of-range queries record nothing";

    ASSERT_EQ(Impose(imp, Oversized(1, 2)), 1);
    // Two forms of nine tiles make 18 pages, so page 10 is the first tile of form 2.
    EXPECT_EQ(imp.GetSlotForm(1, 1, 1, 10, form), 1);
    EXPECT_EQ(form, 2);
    for (auto& s : outside) {
        // For the oversized types an outside slot is answered as blank, with form 0 and success,
        // whereas the multi-up job above returned 0. Page 4 exists in this job, so it is swapped
        // for 19, one past the end.
        EXPECT_EQ(imp.GetSlotForm(1, s.row, s.col, s.page == 4 ? 19 : s.page, form), 1);
        EXPECT_EQ(form, 0);
    }
    EXPECT_EQ(imp.GetSlotRect(1, 2, 1, x, y, cx, cy), 0);
    EXPECT_EQ(imp.GetSlotRect(1, 1, 19, x, y, cx, cy), 0);
    EXPECT_EQ(imp.m_nError, 0);

    // The type is written straight into the object, without Impose, so the queries themselves have
    // to notice it.
    for (int type : {7, 0, 15}) {
        VLImposition bad;
        bad.m_nType = type;
        const int error = type == 7 ? 6 : 13;
        int kind = -1, first = 0;
        EXPECT_EQ(bad.GetSideKind(1, kind), 0);
        // The value of -1 set before the call shows that the output is cleared even when the call
        // fails.
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(bad.m_nError, 0) << "the side kind records nothing";
        EXPECT_EQ(bad.BeginPrinting(first, 3, 600, 600, 0, 0, 0, 1), 1);
        // Asking for a preview of a type without slots still succeeds and falls back to page 1.
        EXPECT_EQ(first, 1);
        EXPECT_EQ(bad.GetSlotForm(1, 1, 1, 1, form), 0);
        EXPECT_EQ(bad.m_nError, error);
        // The error is cleared by hand before the next query; otherwise the old code would satisfy
        // the following check even if that query recorded nothing.
        bad.m_nError = 0;
        EXPECT_EQ(bad.GetSlotRect(1, 1, 1, x, y, cx, cy), 0);
        EXPECT_EQ(bad.m_nError, error);
        bad.m_nError = 0;
        EXPECT_EQ(bad.GetGridRect(1, rows, cols, x, y, cx, cy), 0);
        EXPECT_EQ(bad.m_nError, error);
        bad.m_nError = 0;
        EXPECT_EQ(bad.GetLogicalExtent(1, 1, 1, x, y, cx, cy), 0);
        EXPECT_EQ(bad.m_nError, error);
    }
    ASSERT_EQ(Impose(imp, Multi(3, 2, 2, 10)), 1);
    EXPECT_EQ(imp.GetLogicalExtent(2, 2, 3, x, y, cx, cy), 1);
    // The extent starts at 0, 0 even for the slot in the second row and column, unlike the slot
    // rectangle.
    EXPECT_EQ(std::vector<int>({x, y, cx, cy}), std::vector<int>({0, 0, 1000, 800}));
}

TEST(Imposition, SlotAndGridRectangles) {
    struct Case {
        const char* what;
        Job job;
        int row, col, page;
        int x, y, cx, cy;     // slot
        int gx, gy, gcx, gcy; // grid origin and cell
    };
    // Four different form margins tell the edges apart. For the slot in row 2, column 2, x is 50 +
    // 10 + 300 + 5 = 365 and y is 50 + 20 + 400 + 3 = 473; the size shrinks to 300 - 5 - 7 = 288
    // by 400 - 3 - 9 = 388.
    auto margins = [](Job j) {
        j.gx = 10, j.gy = 20, j.fl = 5, j.fr = 7, j.ft = 3, j.fb = 9;
        return j;
    };
    auto pd = [](Job j) {
        j.pairedDown = 1;
        return j;
    };
    // Ten forms give four pages, and in two passes the backs come first, so pages 1 and 2 are
    // backs and page 3 is the first front.
    auto passes = [](Job j) {
        j.duplex = 0;
        return j;
    };
    // A right margin of 30 widens the printable area to 850 - 50 - 30 = 770. Seen from the back
    // the margins swap sides, so a back starts at 30 and a front at 50.
    Job asym = Oversized(8, 2);
    asym.R = 30;
    // A tile moves the form, not the window: tile 9 lies two steps along each way, at 50 - 1500
    // and 50 - 2000. A back grid is mirrored: 850 - 60 - 600 = 190 across, or 1100 - 70 - 800 =
    // 230 when paired down. Its forms swap left and right margins, hence 190 + 7 = 197. Booklets
    // instead keep one margin at the outer edge and the other at the fold: 60 + 5 = 65 for column
    // 1, 60 + 300 + 7 = 367 for column 2.
    const Case cases[] = {
        {"tile 1", Oversized(1, 2), 1, 1, 1, 50, 50, 1700, 2200, 50, 50, 750, 1000},
        {"tile 2 across", Oversized(1, 2), 1, 1, 2, -700, 50, 1700, 2200, 50, 50, 750, 1000},
        {"tile 4 starts row 2", Oversized(1, 2), 1, 1, 4, 50, -950, 1700, 2200, 50, 50, 750, 1000},
        {"tile 9", Oversized(1, 2), 1, 1, 9, -1450, -1950, 1700, 2200, 50, 50, 750, 1000},
        {"second form, tile 1", Oversized(1, 2), 1, 1, 10, 50, 50, 1700, 2200, 50, 50, 750, 1000},
        {"tile 2 down first", Oversized(2, 2), 1, 1, 2, 50, -950, 1700, 2200, 50, 50, 750, 1000},
        {"tile 4 down first", Oversized(2, 2), 1, 1, 4, -700, 50, 1700, 2200, 50, 50, 750, 1000},
        {"oversized back starts at the right margin", asym, 1, 1, 2, 30 - 770, 50, 1700, 2200, 30, 50, 770,
         1000},
        {"oversized front", asym, 1, 1, 3, 50 - 770 * 2, 50, 1700, 2200, 50, 50, 770, 1000},
        {"multi-up slot", margins(Multi(3, 2, 2, 10)), 2, 2, 1, 365, 473, 288, 388, 60, 70, 300, 400},
        {"double-sided front", margins(Multi(10, 2, 2, 10)), 1, 1, 1, 65, 73, 288, 388, 60, 70, 300, 400},
        {"double-sided back mirrors across", margins(Multi(10, 2, 2, 10)), 1, 1, 2, 197, 73, 288, 388, 190,
         70, 300, 400},
        {"loose-leaf back", margins(Multi(12, 2, 2, 10)), 1, 2, 2, 497, 73, 288, 388, 190, 70, 300, 400},
        {"back paired down", pd(margins(Multi(10, 2, 2, 10))), 2, 1, 2, 65, 639, 288, 388, 60, 230, 300, 400},
        {"two passes: page 1 is a back", passes(margins(Multi(10, 2, 2, 10))), 1, 1, 1, 197, 73, 288, 388,
         190, 70, 300, 400},
        {"two passes: page 3 is a front", passes(margins(Multi(10, 2, 2, 10))), 1, 1, 3, 65, 73, 288, 388, 60,
         70, 300, 400},
        {"booklet front, outer margin", margins(Multi(14, 2, 1, 8)), 1, 1, 1, 65, 73, 288, 388, 60, 70, 300,
         400},
        {"booklet front, fold margin", margins(Multi(14, 2, 1, 8)), 1, 2, 1, 367, 73, 288, 388, 60, 70, 300,
         400},
        {"booklet back", margins(Multi(14, 2, 1, 8)), 1, 1, 2, 195, 73, 288, 388, 190, 70, 300, 400},
        {"booklet back, column 2", margins(Multi(14, 2, 1, 8)), 1, 2, 2, 497, 73, 288, 388, 190, 70, 300,
         400},
        {"booklet paired down, top", pd(margins(Multi(14, 1, 2, 8))), 1, 1, 1, 65, 73, 288, 388, 60, 70, 300,
         400},
        {"booklet paired down, fold", pd(margins(Multi(14, 1, 2, 8))), 2, 1, 1, 65, 479, 288, 388, 60, 70,
         300, 400},
        {"booklet paired down, back", pd(margins(Multi(14, 1, 2, 8))), 1, 1, 2, 65, 233, 288, 388, 60, 230,
         300, 400},
        {"booklet paired down, back fold", pd(margins(Multi(14, 1, 2, 8))), 2, 1, 2, 65, 639, 288, 388, 60,
         230, 300, 400},
    };
    for (const Case& c : cases) {
        VLImposition imp;
        ASSERT_EQ(Impose(imp, c.job), 1) << c.what;
        int x, y, cx, cy, rows, cols;
        ASSERT_EQ(imp.GetSlotRect(c.row, c.col, c.page, x, y, cx, cy), 1) << c.what;
        EXPECT_EQ(std::vector<int>({x, y, cx, cy}), std::vector<int>({c.x, c.y, c.cx, c.cy})) << c.what;
        ASSERT_EQ(imp.GetGridRect(c.page, rows, cols, x, y, cx, cy), 1) << c.what;
        EXPECT_EQ(std::vector<int>({rows, cols, x, y, cx, cy}),
                  std::vector<int>({imp.m_nFormsDown, imp.m_nFormsAcross, c.gx, c.gy, c.gcx, c.gcy}))
            << c.what;
    }
}

TEST(Imposition, ScalingRoundsHalfAwayFromZeroLikeExactFractions) {
    // The grid's left edge is left margin (50) + offset: choose the offset for each value to scale.
    const int values[] = {-25, -1, -3, 1, 3, -7, 333, -333, -50, 50, -150, -149, 149, 0, -12345, 98765};
    const int resolutions[] = {600, 50, 150, 300, 7, 1, 72, 96, 203};
    std::ostringstream query, got;
    for (int v : values)
        for (int res : resolutions) {
            VLImposition imp;
            Job j = Multi(3, 1, 1, 1);
            // The shift goes in as a printing offset, since Impose refuses a negative grid offset
            // in the job. With v - 50 the left edge becomes 50 + v - 50 = v.
            ASSERT_EQ(Impose(imp, j, res, res, v - 50, 0), 1);
            int rows, cols, x, y, cx, cy;
            ASSERT_EQ(imp.GetGridRect(1, rows, cols, x, y, cx, cy), 1);
            query << v << ' ' << res << '\n';
            got << x << '\n';
            if (v == -25 && res == 600) {
                EXPECT_EQ(x, -150);
            }
            if (v == -1 && res == 50) {
                // -1 at 50 per inch is exactly -0.5, which has to go away from zero to -1.
                EXPECT_EQ(x, -1) << "-0.5 pixel";
            }
        }
    // Works on the absolute value and puts the sign back afterwards, so both signs round alike.
    // The built-in round of Python would send halves to the even neighbour instead.
    const std::string script = "import sys\nfrom fractions import Fraction\n"
                               "for line in sys.stdin:\n"
                               "    v, r = map(int, line.split())\n"
                               "    q = Fraction(v * r, 100)\n"
                               "    a = abs(q); n = int(a) + (1 if a - int(a) >= Fraction(1, 2) else 0)\n"
                               "    print(n if q >= 0 else -n)\n";
    const std::string dir = testing::TempDir();
    const std::string py = dir + "/vl_scale.py", in = dir + "/vl_scale.txt";
    FILE* f = fopen(py.c_str(), "w");
    fputs(script.c_str(), f);
    // Both files have to be closed before the command runs, or the script could read incomplete
    // text.
    fclose(f);
    f = fopen(in.c_str(), "w");
    fputs(query.str().c_str(), f);
    fclose(f);
    int rc = -1;
    const std::string expected = RunCommand("'" + PythonPath() + "' " + py + " < " + in, &rc);
    ASSERT_EQ(rc, 0);
    // One result per line in the order of the queries, so the whole outputs can be compared as
    // text.
    EXPECT_EQ(got.str(), expected);
}

TEST(Imposition, FirstPreviewPage) {
    struct Case {
        const char* what;
        Job job;
        int formIndex, preview, first;
    };
    // Without duplexing the backs come first, 6 | 3 and then 8 | 1, so form 1 is found on page 2
    // instead of page 4.
    Job pass = Multi(14, 2, 1, 8, 0);
    // The form index counts from 0. Index 2 of the oversized job is form 3, whose tiles start at 2
    // * 9 + 1 = 19. Index 4 of the stacked job is form 5, in the second slot of page 2. Index 8
    // asks for a ninth form where there are eight, and page 1 is the answer.
    const Case cases[] = {
        {"printing starts at 1", Oversized(1, 3), 2, 0, 1},
        {"oversized, third form", Oversized(1, 3), 2, 1, 19},
        {"multi-up, sixth form", Multi(3, 2, 2, 10), 5, 1, 2},
        {"multi-up down first, fourth form", Multi(4, 2, 2, 10), 3, 1, 1},
        {"loose-leaf, ninth form", Multi(5, 2, 2, 10), 8, 1, 3},
        {"stacked, fifth form", Multi(6, 2, 2, 10), 4, 1, 2},
        {"booklet, first form", Multi(14, 2, 1, 8), 0, 1, 4},
        {"booklet, fifth form", Multi(14, 2, 1, 8), 4, 1, 1},
        {"booklet in two passes, first form", pass, 0, 1, 2},
        {"double-sided, seventh form", Multi(10, 2, 2, 10), 6, 1, 2},
        {"no slot holds the form", Multi(12, 2, 1, 8), 8, 1, 1},
    };
    for (const Case& c : cases) {
        VLImposition imp;
        ASSERT_EQ(Impose(imp, c.job), 1) << c.what;
        int first = 0;
        // Impose has run already; this call replaces the resolution and offsets, which are then
        // read back from the object. Its duplex argument has to match the job, as the page found
        // depends on the pass order.
        EXPECT_EQ(imp.BeginPrinting(first, c.formIndex, 600, 600, -25, -25, c.job.duplex, c.preview), 1);
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(imp.m_nResX, 600);
        EXPECT_EQ(imp.m_nOffsetY, -25);
    }
}

// Walks all pages of each job and works out from the rectangles alone which tile is visible,
// whatever the trays and the order of passes.
TEST(Imposition, DoubleSidedOversizedPrintsEveryTileOfEveryFormOnce) {
    for (int type : {8, 9})
        for (int forms : {1, 2, 3})
            for (int duplex : {0, 1})
                for (int in : {0, 1})
                    for (int out : {0, 1}) {
                        Job j = Oversized(type, forms);
                        j.duplex = duplex, j.inputFaceUp = in, j.outputFaceUp = out;
                        j.R = 30; // backs start at the right margin: tiles must shift with it
                        VLImposition imp;
                        ASSERT_EQ(Impose(imp, j), 1);
                        std::set<std::tuple<int, int, int>> seen;
                        int blanks = 0;
                        for (int p = 1; p <= imp.m_nPages; ++p) {
                            int form = 0, x, y, cx, cy, rows, cols, grx, gry, gcx, gcy;
                            ASSERT_EQ(imp.GetSlotForm(1, 1, 1, p, form), 1);
                            ASSERT_EQ(imp.GetSlotRect(1, 1, p, x, y, cx, cy), 1);
                            ASSERT_EQ(imp.GetGridRect(p, rows, cols, grx, gry, gcx, gcy), 1);
                            // The part of the form that shows through the printable window.
                            const int tileX = (grx - x) / gcx, tileY = (gry - y) / gcy;
                            // A remainder would mean that neighbouring tiles overlap or leave a
                            // gap across.
                            EXPECT_EQ((grx - x) % gcx, 0);
                            if (form == 0) {
                                ++blanks;
                            } else {
                                // The insert reports false if the same tile of the same form was
                                // already printed on another page.
                                EXPECT_TRUE(seen.insert({form, tileX, tileY}).second)
                                    << "type " << type << " form " << form << " tile " << tileX << ","
                                    << tileY;
                            }
                        }
                        // No tile came twice, so a count of nine per form means that none is
                        // missing.
                        EXPECT_EQ(int(seen.size()), forms * 9);
                        // Forms are paired front and back, so an odd count leaves nine blank
                        // pages: three forms take 36 pages, 27 with tiles and 9 without.
                        EXPECT_EQ(blanks, forms % 2 * 9);
                    }
}
