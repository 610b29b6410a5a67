// The engine's object and its phases, on jobs of blank forms (no calendar is drawn) and the recording DC.

#include "CalendarTestEnv.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "press/PressTestHooks.h"
#include "press/VLImposition.h"
#include "press/VLPrint.h"
#include "press/VLPrintForms.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the callbacks saw: "insert@page", "flip@page", "assemble".
std::vector<std::string> g_calls;
// What the two paper prompts return. SetUp puts both back to 1 before each test, and a test that
// wants a cancelled prompt sets 0 after that and before the engine asks.
int g_insertAnswer = 1, g_flipAnswer = 1;
// The fixture's print info, set in SetUp and cleared in TearDown. The prompt callbacks get no
// print info as an argument, so this is how they learn the page.
CPrintInfo* g_info = nullptr;

int Page() {
    return g_info ? int(g_info->m_nCurPage) : 0;
}
// Ignores its arguments and records only when it was called. The page in the entry is m_nCurPage
// at that moment, so the print loop must set it before it calls the engine.
int Insert(int, int, int, int, int, int, int, int) {
    g_calls.push_back("insert@" + std::to_string(Page()));
    return g_insertAnswer;
}
int Flip(int, int, int, int, int, int, int, int) {
    g_calls.push_back("flip@" + std::to_string(Page()));
    return g_flipAnswer;
}
// Recorded without a page: the tests check only that it comes once, after the last prompt, or not
// at all after a cancel.
int Assemble(CPrintInfo*, int, int, const char*, const char*, const char*, int, int, int, int, int, int, int,
             int, int, int, int, int, int, int, int, int, int, int, int, int, int, int) {
    g_calls.push_back("assemble");
    return 1;
}
int Begin(void*) {
    g_calls.push_back("begin");
    return 1;
}
int End(void*) {
    g_calls.push_back("end");
    return 1;
}

// The defaults fit exactly: a page of 850 x 1100 less margins of 25 leaves 800 x 1050, the size of
// the one form. A form one unit larger in either direction no longer fits, which the error cases
// build on. Four blank forms, one to a page, make four pages per copy.
struct PrintJob {
    PRINT_TYPE type = PRINT_TYPE_NORMAL;
    PRINT_SORT sort = PRINT_SORT_NONE;
    int doubleSided = 0, pairedDown = 0;
    int pageW = 850, pageH = 1100, margin = 25;
    int across = 1, down = 1, formW = 800, formH = 1050;
    int copies = 1, blanks = 4, calendars = 0;
    int marks = 0; // cut lines, fold lines, cut marks and fold marks
};

// Setup takes a long row of plain ints, so a swapped pair compiles without complaint;
// ResetSetupAndCopies pins their order. The blanks go in as the blank forms before the calendars,
// with none after, and the one marks value feeds all four mark switches.
void SetupJob(VLPrint& p, const PrintJob& s) {
    p.Setup(nullptr, Insert, Flip, Assemble, Begin, nullptr, End, s.type, s.sort, s.doubleSided, 1, 1, 1, 1,
            0, 0, 1, s.pairedDown, 0, s.pageW, s.pageH, s.margin, s.margin, s.margin, s.margin, s.across,
            s.down, 0, 0, s.formW, s.formH, 0, 0, 0, 0, 850, 1100, s.copies, s.blanks, 0, 2, s.calendars,
            VLDate(1, 1, 2026), 0, 0, 1, 0, s.marks, s.marks, s.marks, s.marks, 0, CString());
}

// Gives each test a recording DC, a print info and a view, and plays the part of the print
// framework. Tests that only count pages and prompts use Run; those that look at coordinates or at
// a single phase call the engine's phases themselves, in the order prepare, begin, prepare DC,
// print, end.
class PrintEngine : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        g_calls.clear();
        g_insertAnswer = g_flipAnswer = 1;
        g_info = &m_info;
        m_hdc = VLCreateRecordingDC(5100, 6600);
        m_dc.Attach(m_hdc);
        // Set by hand, as no framework print job is there to mark the DC as a printing one.
        m_dc.m_bPrinting = TRUE;
    }
    void TearDown() override {
        g_info = nullptr;
        // Detach comes before DeleteDC so that the handle is deleted once, here, and m_dc is not
        // left holding a dead one.
        m_dc.Detach();
        DeleteDC(m_hdc);
        CalendarTestEnv::TearDown();
    }
    // The print loop's calls for every page; returns the pages printed.
    int Run(VLPrint& p, int duplex = 0) {
        // -1 tells a refused preparation from a job that printed no pages.
        if (!p.OnPreparePrinting(&m_info, &m_view)) return -1;
        p.OnBeginPrinting(&m_dc, &m_info, &m_view, -25, -25, duplex);
        int printed = 0;
        // Read only after the prepare and begin phases. An earlier run leaves m_nCurPage on its
        // last page, say 12, and a preview of 4 pages starting from there would print nothing.
        const UINT first = m_info.m_nCurPage;
        for (UINT page = m_info.m_bPreview ? first : 1; page <= m_info.GetMaxPage(); ++page) {
            // Must come before the engine's calls for the page, since the prompts record this
            // number.
            m_info.m_nCurPage = page;
            p.OnPrepareDC(&m_dc, &m_info, &m_view);
            p.OnPrint(&m_dc, &m_info, &m_view);
            ++printed;
            if (m_info.m_bPreview) break;
        }
        p.OnEndPrinting(&m_dc, &m_info, &m_view);
        return printed;
    }
    // Keeps only the Polyline calls, the form in which the tests look for cut and fold marks, in
    // the order they were drawn.
    std::vector<VLRecordedCall> Polylines() {
        std::vector<VLRecordedCall> out;
        for (const auto& c : VLRecordedCalls(m_hdc))
            if (c.name == "Polyline") out.push_back(c);
        return out;
    }

    TestCalendar m_view;
    CPrintInfo m_info;
    HDC m_hdc = nullptr;
    CDC m_dc;
};

} // namespace

// Needs no DC, so it does without the fixture. It goes through three states: a fresh object, one
// filled by Setup, and copies of it.
TEST(PrintObject, ResetSetupAndCopies) {
    VLPrint p;
    // Starts as an error so that the check below proves LastError wrote to it.
    PRINT_ERROR e = PRINT_ERROR_TYPE;
    EXPECT_EQ(p.LastError(&e), 0);
    EXPECT_EQ(e, PRINT_ERROR_NONE);
    EXPECT_EQ(p.m_nCopies, 1);
    EXPECT_EQ(p.m_nCalendars, 1);
    EXPECT_EQ(p.m_nFormsAcross, 1);
    EXPECT_EQ(p.m_nFormsDown, 1);
    EXPECT_EQ(p.m_nCurrentForm, 0);
    EXPECT_EQ(p.m_StartDate.JulianDate(), VLDate(VLDate::DATE_ONLY).JulianDate());
    EXPECT_EQ(p.m_pDrawProc, nullptr);
    EXPECT_EQ(p.m_pImposition, nullptr);

    // 53 distinct values, each in its own field.
    p.Setup(nullptr, Insert, Flip, Assemble, Begin, nullptr, End, PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 101,
            102, 103, 104, 105, 106, 107, 108, 109, 110, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129,
            130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, VLDate(3, 4, 2027), 144, 145,
            146, 147, 148, 149, 150, 151, 152, CString("cover.bmp"));
    // In the order of Setup's arguments. 143 is absent because the start date stands in its place,
    // and the flags go on from 144.
    const int expected[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 120,
                            121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131,
                            132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142};
    const int got[] = {p.m_bDoubleSided, p.m_bPortrait,     p.m_bFormsAcrossFirst, p.m_bSheetsAcrossFirst,
                       p.m_bHeadOut,     p.m_bInputFaceUp,  p.m_bOutputFaceUp,     p.m_bRotatedRight,
                       p.m_bPairedDown,  p.m_bMetric,       p.m_nPageWidth,        p.m_nPageHeight,
                       p.m_nTopMargin,   p.m_nBottomMargin, p.m_nLeftMargin,       p.m_nRightMargin,
                       p.m_nFormsAcross, p.m_nFormsDown,    p.m_nGridOffsetX,      p.m_nGridOffsetY,
                       p.m_nFormWidth,   p.m_nFormHeight,   p.m_nFormTop,          p.m_nFormBottom,
                       p.m_nFormLeft,    p.m_nFormRight,    p.m_nLogicalWidth,     p.m_nLogicalHeight,
                       p.m_nCopies,      p.m_nBlankBefore,  p.m_nBlankAfter,       p.m_nLayoutType,
                       p.m_nCalendars};
    EXPECT_EQ(std::vector<int>(std::begin(got), std::end(got)),
              std::vector<int>(std::begin(expected), std::end(expected)));
    // Values such as 144 in on/off fields also show that Setup stores them as given and does not
    // reduce them to 0 or 1.
    const int flags[] = {p.m_bOverflow,       p.m_bBlackAndWhite, p.m_bPictures,
                         p.m_bFacingPictures, p.m_bCutLines,      p.m_bFoldLines,
                         p.m_bCutMarks,       p.m_bFoldMarks,     p.m_bCover};
    EXPECT_EQ(std::vector<int>(std::begin(flags), std::end(flags)),
              std::vector<int>({144, 145, 146, 147, 148, 149, 150, 151, 152}));
    EXPECT_EQ(p.m_nPrintType, PRINT_TYPE_MULTIUP);
    EXPECT_EQ(p.m_nSort, PRINT_SORT_STACKED);
    EXPECT_EQ(p.m_pInsertPaperProc, &Insert);
    EXPECT_EQ(p.m_pFlipPaperProc, &Flip);
    EXPECT_EQ(p.m_pAssembleProc, &Assemble);
    EXPECT_EQ(p.m_pProgressBeginProc, &Begin);
    EXPECT_EQ(p.m_pProgressEndProc, &End);
    EXPECT_EQ(p.m_StartDate.JulianDate(), VLDate(3, 4, 2027).JulianDate());
    EXPECT_EQ(p.m_strCoverFile, CString("cover.bmp"));
    EXPECT_EQ(p.m_bDuplex, 0) << "not an argument";
    EXPECT_EQ(p.m_nPages, 1) << "not an argument";
    // Setup itself creates both objects, before any print phase runs.
    ASSERT_NE(p.m_pImposition, nullptr);
    ASSERT_NE(p.m_pForms, nullptr);

    // Copies take the settings, never the imposition or the form list.
    p.m_nLastError = PRINT_ERROR_FORMSIZE;
    // The source carries an error at this point, so the check for PRINT_ERROR_NONE shows that the
    // copy starts without it.
    VLPrint copy(p);
    EXPECT_EQ(copy.m_nLogicalHeight, 137);
    EXPECT_EQ(copy.m_strCoverFile, CString("cover.bmp"));
    EXPECT_EQ(copy.m_pImposition, nullptr);
    EXPECT_EQ(copy.m_pForms, nullptr);
    EXPECT_EQ(copy.m_nLastError, PRINT_ERROR_NONE);
    // Given an imposition of its own first, so that the assignment has something to drop:
    // afterwards it must hold neither its old one nor the source's.
    VLPrint other;
    SetupJob(other, PrintJob{});
    ASSERT_NE(other.m_pImposition, nullptr);
    other = p;
    EXPECT_EQ(other.m_pImposition, nullptr);
    EXPECT_EQ(other.m_nFormsDown, 127);
    // A null source stands for the defaults. SetEqual therefore brings the forms down from 127
    // back to 1. The casts pick the pointer overloads.
    VLPrint fromNull(static_cast<const VLPrint*>(nullptr));
    EXPECT_EQ(fromNull.m_nCopies, 1);
    other.SetEqual(static_cast<const VLPrint*>(nullptr));
    EXPECT_EQ(other.m_nFormsDown, 1);
}

TEST_F(PrintEngine, CopiesRepeatThePagesAndAskForPaperAtEachCopy) {
    VLPrint p;
    PrintJob s;
    s.copies = 3;
    SetupJob(p, s);
    // 3 copies of 4 pages make 12, and copies start at pages 1, 5 and 9, where paper is asked for.
    // The begin and end entries come before the first prompt, and assembly follows once for the
    // whole job, not per copy.
    EXPECT_EQ(Run(p), 12);
    EXPECT_EQ(m_info.GetMaxPage(), 12u);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"begin", "end", "insert@1", "insert@5", "insert@9", "assemble"}));
    EXPECT_EQ(p.m_pImposition, nullptr) << "freed at the end";
    EXPECT_EQ(p.m_pForms, nullptr);

    g_calls.clear();
    m_info.m_bPreview = TRUE;
    // Needed again, because the end of the first run freed the imposition and the form list. In
    // preview the copies don't count: the range is 4 pages, not 12.
    SetupJob(p, s);
    EXPECT_EQ(Run(p), 1);
    EXPECT_EQ(m_info.GetMaxPage(), 4u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "end"})) << "no prompt in preview";
}

TEST_F(PrintEngine, TwoPassBookletFlipsOncePerCopy) {
    VLPrint p;
    PrintJob s;
    s.type = PRINT_TYPE_BOOKLET;
    s.doubleSided = 1;
    s.across = 2;
    s.formW = 400;
    s.blanks = 8;
    s.copies = 2;
    SetupJob(p, s);
    // 8 forms at 2 to a face and 4 to a sheet take 2 sheets, so each copy has 4 pages: 1 and 2 in
    // the first pass, 3 and 4 in the second. The flip therefore falls on page 3, and on page 7 for
    // the second copy, which starts at 5.
    EXPECT_EQ(Run(p, 0), 8);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "end", "insert@1", "flip@3", "insert@5", "flip@7",
                                                 "assemble"}));
    g_calls.clear();
    SetupJob(p, s);
    EXPECT_EQ(Run(p, 1), 8);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "end", "insert@1", "insert@5", "assemble"}))
        << "a printer that prints both sides needs no flip";
}

TEST_F(PrintEngine, PreparationErrors) {
    struct Case {
        const char* what;
        PrintJob job;
        PRINT_ERROR error;
    };
    // Builds a case from the default job, so that each entry shows only what it changes.
    auto with = [](auto change) {
        PrintJob s;
        change(s);
        return s;
    };
    // The too-wide cases miss by the least possible: 2 x 401 = 802 or a single 801 against 800.
    // For the copies, each has 4 pages: 2^30 copies give 2^32 pages, which a 32-bit product would
    // wrap to 0, while 536870911 copies give 2147483644, just below the largest int, and must
    // pass.
    const Case cases[] = {
        {"normal 2 x 2 wider than the page",
         with([](PrintJob& s) { s.across = s.down = 2, s.formW = 401, s.formH = 400; }),
         PRINT_ERROR_NORMAL_TOOBIG},
        {"multi-up grid too tall", with([](PrintJob& s) {
             // 2 x 526 = 1052 against the 1050 between the margins.
             s.type = PRINT_TYPE_MULTIUP, s.sort = PRINT_SORT_LOOSELEAF, s.down = 2, s.formH = 526;
         }),
         PRINT_ERROR_MULTIUP_TOOBIG},
        {"booklet too wide", with([](PrintJob& s) {
             s.type = PRINT_TYPE_BOOKLET, s.doubleSided = 1, s.across = 2, s.formW = 401;
         }),
         PRINT_ERROR_BOOKLET_TOOBIG},
        {"one form wider than the page", with([](PrintJob& s) { s.formW = 801; }), PRINT_ERROR_FORMSIZE},
        {"no forms", with([](PrintJob& s) { s.blanks = 0; }), PRINT_ERROR_TYPE},
        {"copies x pages beyond 32-bit page numbers", with([](PrintJob& s) { s.copies = 1 << 30; }),
         PRINT_ERROR_TYPE},
        {"copies x pages just inside", with([](PrintJob& s) { s.copies = 536870911; }), PRINT_ERROR_NONE},
        {"multi-up without a sort", with([](PrintJob& s) { s.type = PRINT_TYPE_MULTIUP; }), PRINT_ERROR_TYPE},
        {"single-sided booklet",
         with([](PrintJob& s) { s.type = PRINT_TYPE_BOOKLET, s.across = 2, s.formW = 400; }),
         PRINT_ERROR_NONE},
    };
    for (const Case& c : cases) {
        VLPrint p;
        SetupJob(p, c.job);
        g_calls.clear();
        const int ok = p.OnPreparePrinting(&m_info, &m_view);
        // Compared with a bool, so success must be exactly 1 and failure 0.
        EXPECT_EQ(ok, c.error == PRINT_ERROR_NONE) << c.what;
        EXPECT_EQ(p.m_nLastError, c.error) << c.what;
        if (!ok) {
            // After a failure both objects still exist but are emptied, so they can be queried
            // without a null check here.
            EXPECT_EQ(p.m_pImposition->m_nType, 0) << c.what << ": reset after a failure";
            EXPECT_EQ(p.m_pForms->GetFormCount(), 0) << c.what;
        }
    }
}

TEST_F(PrintEngine, RepeatedPreparationsOpenOnTheSameForm) {
    VLPrint p;
    PrintJob s;
    s.blanks = 3;
    for (int i = 0; i < 3; ++i) {
        // Setup runs again with no OnEndPrinting in between, so it meets the objects of the
        // previous round. If the blanks piled up, the current form would read 6 and then 9.
        SetupJob(p, s);
        ASSERT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1);
        EXPECT_EQ(p.m_nCurrentForm, 3) << "the blank pages before, once";
    }
}

TEST_F(PrintEngine, BookletMarksLieOnTheGrid) {
    VLPrint p;
    PrintJob s;
    s.type = PRINT_TYPE_BOOKLET;
    s.doubleSided = 1;
    s.across = 2;
    s.formW = 400;
    s.formH = 1000;
    s.blanks = 4;
    s.marks = 1;
    SetupJob(p, s);
    ASSERT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1);
    // Zero offsets, so the expected pixels follow from the margins alone: 25 hundredths is 24
    // pixels at 96 per inch, and the far edges at 825 and 1025 are 792 and 984.
    p.OnBeginPrinting(&m_dc, &m_info, &m_view, 0, 0, 1);
    m_info.m_nCurPage = 1;
    p.OnPrepareDC(&m_dc, &m_info, &m_view);
    // Drops what the earlier phases recorded, so that only the drawing of this page is counted.
    VLClearRecordedCalls(m_hdc);
    p.OnPrint(&m_dc, &m_info, &m_view);
    // The recording DC has 96 pixels per inch: the grid is (24, 24) to (792, 984).
    int dotted = 0, dashed = 0, ticks = 0, folds = 0;
    std::vector<RECT> dots;
    // The kinds of mark are told apart by pen style: dotted for cut lines, dashed for the fold
    // line. Solid calls with four arguments count as ticks, and the other solid ones as fold
    // marks.
    for (const auto& c : Polylines()) {
        EXPECT_EQ(c.pen.lopnWidth.x, 0);
        EXPECT_EQ(c.pen.lopnColor, RGB(0, 0, 0));
        if (c.pen.lopnStyle == PS_DOT)
            ++dotted, dots.push_back(c.device);
        else if (c.pen.lopnStyle == PS_DASH) {
            ++dashed;
            EXPECT_EQ(c.device.left, 408) << "the fold in the middle";
        } else if (c.args.size() == 4)
            ++ticks;
        else
            ++folds;
    }
    EXPECT_EQ(dotted, 4) << "the four grid edges, not the fold";
    EXPECT_EQ(dashed, 1);
    EXPECT_EQ(ticks, 10) << "three vertical and two horizontal lines, both ends";
    EXPECT_EQ(folds, 2);
    for (const RECT& r : dots) {
        // A line up to one pixel high still counts as horizontal, so the exact form of the
        // recorded rectangle does not matter.
        const bool horizontal = r.top == r.bottom || r.bottom - r.top <= 1;
        if (horizontal) {
            EXPECT_TRUE(r.top == 24 || r.top == 984) << r.top;
        } else {
            EXPECT_TRUE(r.left == 24 || r.left == 792) << r.left;
        }
    }
    p.OnEndPrinting(&m_dc, &m_info, &m_view);
}

// Each slot of a 2 x 2 sheet gets its own isotropic map: the whole logical form onto the slot's rectangle.
TEST_F(PrintEngine, EverySlotMapsTheLogicalFormOntoItsRectangle) {
    VLPrint p;
    PrintJob s;
    s.type = PRINT_TYPE_MULTIUP;
    s.sort = PRINT_SORT_LOOSELEAF;
    s.across = s.down = 2;
    s.formW = 400;
    s.formH = 500;
    s.blanks = 8;
    SetupJob(p, s);
    ASSERT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1);
    p.OnBeginPrinting(&m_dc, &m_info, &m_view, 0, 0, 0);
    for (UINT page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        m_info.m_nCurPage = page;
        p.OnPrepareDC(&m_dc, &m_info, &m_view);
        VLClearRecordedCalls(m_hdc);
        p.OnPrint(&m_dc, &m_info, &m_view);
        // One row per slot: SetMapMode opens it and the later window and viewport calls append
        // their arguments. The comparison thus checks the order of the calls too, which matters as
        // an isotropic map needs its window extent set before its viewport extent.
        std::vector<std::vector<int>> seen, expected;
        for (const auto& c : VLRecordedCalls(m_hdc)) {
            if (c.name == "SetMapMode") seen.push_back({c.args.at(0)});
            if (c.name == "SetWindowOrgEx" || c.name == "SetWindowExtEx" || c.name == "SetViewportOrgEx" ||
                c.name == "SetViewportExtEx") {
                ASSERT_FALSE(seen.empty()) << c.name << " before the slot's map mode";
                seen.back().insert(seen.back().end(), c.args.begin(), c.args.end());
            }
        }
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                int x, y, cx, cy;
                ASSERT_TRUE(p.m_pImposition->GetSlotRect(r, c, int(page), x, y, cx, cy));
                // The map mode, the window origin and extent, then the slot's rectangle as
                // viewport. Isotropic mapping keeps the 850 to 1100 proportions, so in a slot of
                // 384 x 480 pixels the form takes up only about 371 of the width.
                expected.push_back({MM_ISOTROPIC, 0, 0, 850, 1100, x, y, cx, cy});
            }
        EXPECT_EQ(seen, expected);
        // At 96 dpi: quarter-inch margins, 4 x 5 inch forms side by side and one above the other.
        const int quarters[4][2] = {{24, 24}, {408, 24}, {24, 504}, {408, 504}};
        // The rows above took their rectangles from the imposition itself, so this pins them to
        // fixed pixels. The first five numbers, mode and window, are skipped.
        for (size_t i = 0; i < 4 && i < expected.size(); ++i)
            EXPECT_EQ(std::vector<int>(expected[i].begin() + 5, expected[i].end()),
                      (std::vector<int>{quarters[i][0], quarters[i][1], 384, 480}))
                << i;
    }
    p.OnEndPrinting(&m_dc, &m_info, &m_view);
}

TEST_F(PrintEngine, FullSheetMultiUpDrawsNoCutLines) {
    VLPrint p;
    PrintJob s;
    s.type = PRINT_TYPE_MULTIUP;
    s.sort = PRINT_SORT_FULLSHEET;
    s.across = s.down = 2;
    s.formW = 400;
    s.formH = 500;
    s.marks = 1;
    SetupJob(p, s);
    ASSERT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1);
    p.OnBeginPrinting(&m_dc, &m_info, &m_view, 0, 0, 0);
    m_info.m_nCurPage = 1;
    p.OnPrepareDC(&m_dc, &m_info, &m_view);
    VLClearRecordedCalls(m_hdc);
    p.OnPrint(&m_dc, &m_info, &m_view);
    // All four mark switches are on, so it is the full-sheet sort that must keep the page free of
    // lines.
    EXPECT_TRUE(Polylines().empty());
    p.OnEndPrinting(&m_dc, &m_info, &m_view);
}

TEST_F(PrintEngine, CancelledInsertPromptAbortsAndDrawsNothing) {
    VLPrint p;
    PrintJob s;
    s.type = PRINT_TYPE_MULTIUP;
    s.sort = PRINT_SORT_LOOSELEAF;
    s.across = s.down = 2;
    s.formW = 400;
    s.formH = 500;
    s.marks = 1;
    SetupJob(p, s);
    // Set after SetupJob but before OnBeginPrinting, which is where the prompt for the first page
    // comes up and the cancel is stored as the error.
    g_insertAnswer = 0;
    ASSERT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1);
    p.OnBeginPrinting(&m_dc, &m_info, &m_view, 0, 0, 0);
    EXPECT_EQ(p.m_nLastError, PRINT_ERROR_INSERT_CANCEL);
    VLClearRecordedCalls(m_hdc);
    // The page calls are made in spite of the cancel, as a print loop may still make them; they
    // must leave no lines on the page.
    p.OnPrepareDC(&m_dc, &m_info, &m_view);
    p.OnPrint(&m_dc, &m_info, &m_view);
    EXPECT_TRUE(Polylines().empty());
    p.OnEndPrinting(&m_dc, &m_info, &m_view);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "end", "insert@1"}))
        << "no assembly after a cancel";
    // A cancelled job still has to be ended, and that frees its objects like a finished one.
    EXPECT_EQ(p.m_pForms, nullptr);
}

TEST_F(PrintEngine, FailedAllocationsEndThePreparation) {
    for (int n = 1; n <= 2; ++n) {
        VLPrint p;
        SetupJob(p, PrintJob{});
        // Setup has already created both objects, and without this the preparation would have
        // nothing to allocate and so nothing to fail on. It also shows that ending accepts null
        // for all its arguments.
        p.OnEndPrinting(nullptr, nullptr, nullptr); // frees the imposition and the form list
        ASSERT_EQ(p.m_pImposition, nullptr);
        VLPressFailAllocation(n); // the imposition, then the form list
        EXPECT_EQ(p.OnPreparePrinting(&m_info, &m_view), 0) << n;
        // 0 switches the failure off again. The retry runs without a new Setup, so the job's
        // settings must survive both the ending and the failed preparation.
        VLPressFailAllocation(0);
        EXPECT_EQ(p.OnPreparePrinting(&m_info, &m_view), 1) << n;
    }
}
