// The print-job hooks with null handles, the calendar counts (checked against Python's datetime), the
// print-type questions, and the engine's callbacks: prompts only for a two-pass job, assembly only where
// it is needed, progress in the main frame's status bar.

#include "SheetTestEnv.h"

#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <unistd.h>

#include "testing/PlatformTestEnv.h"
#include "ui/CFrameWnd.h"
#include "ui/CPrintInfo.h"
#include "ui/CStatusBar.h"
#include "ui/CWinApp.h"
#include "velsheets/PaperDialogs.h"
#include "velsheets/PrintHooks.h"
#include "velsheets/VLPrintJob.h"

namespace {

// The four hooks from Begin to End return nothing, so for them the test passes if the calls come
// back at all. The other three must report 0 for a null handle.
TEST(PrintHooks, NullHandlesStopOrDoNothing) {
    EXPECT_EQ(OnVelsheetsInit(nullptr), 0);
    EXPECT_EQ(OnVelsheetsTerm(nullptr), 0);
    CPrintInfo info;
    EXPECT_EQ(OnVelsheetsPreparePrinting(nullptr, &info, nullptr, nullptr), 0);
    OnVelsheetsBeginPrinting(nullptr, nullptr, &info, nullptr);
    OnVelsheetsPrepareDC(nullptr, nullptr, &info, nullptr);
    OnVelsheetsPrint(nullptr, nullptr, &info, nullptr);
    OnVelsheetsEndPrinting(nullptr, nullptr, &info, nullptr);

    // Init hands the job out through the pointer as an untyped handle, so it has to be cast back
    // before its fields can be read. All reads through j stay ahead of the Term call, which takes
    // the handle back.
    void* job = nullptr;
    ASSERT_EQ(OnVelsheetsInit(&job), 1);
    ASSERT_NE(job, nullptr);
    auto* j = static_cast<VLPrintJob*>(job);
    // Made without an engine, on today's date for both ends.
    EXPECT_EQ(j->m_pEngine, nullptr);
    EXPECT_EQ(j->m_StartDate.JulianDate(), VLDate(VLDate::DATE_ONLY).JulianDate());
    EXPECT_EQ(j->m_nCopies, 1);
    EXPECT_EQ(j->m_bPortrait, 1);
    EXPECT_EQ(OnVelsheetsTerm(job), 1);
}

// Finding the hooks by name is how a program that loads the DLL at run time reaches them, so
// renaming one breaks such a caller without any link error.
TEST(PrintHooks, AreInTheLibrarysExportTableByName) {
    HMODULE sheets = LoadLibrary("VELSHEETS.DLL");
    ASSERT_NE(sheets, nullptr);
    for (const char* name :
         {"OnVelsheetsInit", "OnVelsheetsTerm", "OnVelsheetsPreparePrinting", "OnVelsheetsBeginPrinting",
          "OnVelsheetsPrepareDC", "OnVelsheetsPrint", "OnVelsheetsEndPrinting"})
        EXPECT_NE(GetProcAddress(sheets, name), nullptr) << name;
    // Both sides are cast to void* because GetProcAddress returns a generic function pointer type.
    // Equal addresses mean that the hook called directly in these tests is the exported one.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(sheets, "OnVelsheetsInit")),
              reinterpret_cast<void*>(&OnVelsheetsInit));
}

// The first four fields are in the argument order of CountCalendars. In first, 0 is Sunday and 1
// is Monday.
struct CountCase {
    int type, multi, unit, first;
    VLDate a, b;
    int want;
};

// Both end dates belong to the range: 15 January to 2 March 1995 is 17 + 28 + 2 = 47 days for type
// 6, and three months for type 2. Type 0 counts its year from March here, not from January, so 28
// February 1996 is still in the first calendar and 1 March 1996 opens the second. With multi 0,
// type 1 gives six for January to June instead of dividing by zero.
TEST(CalendarCount, NamedCases) {
    const CountCase cases[] = {
        {0, 1, 0, 0, VLDate(1, 3, 1995), VLDate(28, 2, 1996), 1},
        {0, 1, 0, 0, VLDate(1, 3, 1995), VLDate(1, 3, 1996), 2},
        {2, 1, 0, 0, VLDate(15, 1, 1995), VLDate(2, 3, 1995), 3},
        {6, 1, 0, 0, VLDate(15, 1, 1995), VLDate(2, 3, 1995), 47},
        // Sunday 5 to Saturday 11 March 1995: one week.
        {3, 2, 0, 0, VLDate(5, 3, 1995), VLDate(11, 3, 1995), 1},
        // The same day: one calendar, never none.
        {6, 1, 0, 0, VLDate(5, 3, 1995), VLDate(5, 3, 1995), 1},
        // A week that starts on Monday: Sunday 5 March belongs to the week before Monday 6.
        {4, 1, 0, 1, VLDate(5, 3, 1995), VLDate(6, 3, 1995), 2},
        {4, 1, 0, 0, VLDate(5, 3, 1995), VLDate(6, 3, 1995), 1},
        // A first day outside the week counts one; so does a layout record with no periods per calendar.
        {4, 1, 0, 9, VLDate(1, 1, 1995), VLDate(1, 6, 1995), 1},
        {1, 0, 0, 0, VLDate(1, 1, 1995), VLDate(1, 6, 1995), 6},
        // A text layout in weeks counts from Sunday whatever the first day.
        {7, 1, 1, 1, VLDate(5, 3, 1995), VLDate(6, 3, 1995), 1},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CountCalendars(c.type, c.multi, c.unit, c.first, c.a, c.b), c.want)
            << "type " << c.type << " from " << c.a.JulianDate();
        // The count may not depend on which date comes first, so each case runs again with its
        // ends swapped.
        EXPECT_EQ(CountCalendars(c.type, c.multi, c.unit, c.first, c.b, c.a), c.want) << "reversed";
    }
}

// Random ranges over every layout type, counted by Python stepping period by period.
TEST(CalendarCount, AgreesWithPythonOnRandomRanges) {
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may draw other ranges, which does no harm because Python is given the ranges actually drawn.
    std::mt19937 rng(56);
    std::uniform_int_distribution<int> day(VLDate(1, 1, 1990).JulianDate(),
                                           VLDate(31, 12, 2030).JulianDate());
    std::uniform_int_distribution<int> span(0, 800), multi(1, 13), unit(0, 3), first(0, 6);
    std::ostringstream in;
    // rows and dates run in parallel: index i in both belongs to the i-th line sent to Python and
    // to the i-th number that comes back.
    std::vector<std::array<int, 4>> rows;
    std::vector<std::pair<VLDate, VLDate>> dates;
    for (int type = 0; type <= 11; ++type)
        for (int i = 0; i < 40; ++i) {
            VLDate a(DWORD(day(rng)));
            // Type 0 gets a span eight times as long, up to 6400 days or about 17 years. With 800
            // days a count of years would hardly get past two or three.
            VLDate b(DWORD(a.JulianDate() + DWORD(span(rng) * (type == 0 ? 8 : 1))));
            // Every second range is passed backwards, to Python as well, so both counters have to
            // cope with reversed ends.
            if (i % 2) std::swap(a, b);
            rows.push_back({type, multi(rng), unit(rng), first(rng)});
            dates.emplace_back(a, b);
            const auto& r = rows.back();
            in << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3] << ' ' << int(a.GetYear()) << ' '
               << int(a.GetMonth()) << ' ' << int(a.GetDay()) << ' ' << int(b.GetYear()) << ' '
               << int(b.GetMonth()) << ' ' << int(b.GetDay()) << '\n';
        }
    // The process id in the name keeps test runs going on side by side from overwriting each
    // other's input.
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/vl_counts_" + std::to_string(::getpid()) + ".txt";
    {
        // The file must be closed before the script starts, or text still in the buffer would be
        // missing from its input.
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(in.str().c_str(), f);
        std::fclose(f);
    }
    int rc = -1;
    // VL_TEST_DATA has to be set, since a null pointer can't be added to a string. The single
    // quotes keep paths with spaces in one piece for the shell.
    const std::string out = RunCommand("'" + PythonPath() + "' '" + std::getenv("VL_TEST_DATA") +
                                           "/calendar_counts.py' < '" + file + "'",
                                       &rc);
    // Removal comes before the check of rc because a failed ASSERT leaves the test at once and the
    // file would stay behind.
    std::remove(file.c_str());
    ASSERT_EQ(rc, 0) << out;
    std::istringstream got(out);
    for (size_t i = 0; i < rows.size(); ++i) {
        int want = -1;
        // A missing number ends the test here, as no later row could be matched with its answer.
        ASSERT_TRUE(got >> want) << i;
        const auto& r = rows[i];
        EXPECT_EQ(CountCalendars(r[0], r[1], r[2], r[3], dates[i].first, dates[i].second), want)
            << "type " << r[0] << " multi " << r[1] << " unit " << r[2] << " first " << r[3] << " from "
            << dates[i].first.JulianDate() << " to " << dates[i].second.JulianDate();
    }
}

// A single form no larger than its paper but larger than the printable area is scaled by the
// tighter side, and the other side is cut to a whole number. On 850 x 1100 the margins leave 725 x
// 975, so the height becomes 1100 * 725 / 850 = 938. Turned, they leave 1000 x 750, and the width
// becomes 1100 * 750 / 850 = 970. In the last case top and bottom use up all 1100, so the size
// stays as it was.
TEST(PrintTypeQuestions, ASingleFormThatFitsItsPaperIsShrunkIntoTheMargins) {
    const struct {
        long paperW, paperH, top, bottom, left, right;
        int across, down;
        long formW, formH;
        long width, height;
        bool shrunk;
    } cases[] = {
        {850, 1100, 75, 50, 75, 50, 1, 1, 850, 1100, 725, 938, true},   // the built-in stock
        {1100, 850, 50, 50, 50, 50, 1, 1, 1100, 850, 970, 750, true},   // turned: the height binds
        {850, 1100, 75, 50, 75, 50, 1, 1, 700, 900, 700, 900, false},   // already inside
        {850, 1100, 50, 50, 50, 50, 1, 1, 1700, 2200, 1700, 2200, false}, // a poster stays tiled
        {850, 1100, 75, 50, 75, 50, 2, 2, 425, 550, 425, 550, false},   // a grid is not fitted
        {850, 1100, 500, 600, 75, 50, 1, 1, 850, 1100, 850, 1100, false}, // no printable area
    };
    for (const auto& c : cases) {
        const FittedForm f = FitFormToPage(c.paperW, c.paperH, c.top, c.bottom, c.left, c.right, c.across, c.down,
                                           c.formW, c.formH);
        EXPECT_EQ(f.width, c.width) << c.formW << "x" << c.formH;
        EXPECT_EQ(f.height, c.height) << c.formW << "x" << c.formH;
        EXPECT_EQ(f.shrunk, c.shrunk) << c.formW << "x" << c.formH;
    }
}

// The type is the mode plus one, and question 0 means that nothing is asked. A single oversized
// form raises a question in modes 0, 2 and 3, and yes then leads to type 2, single-sided. In mode
// 3, pairedDown turns the direction in which two forms are needed: 2 across by 1 down passes
// without it and raises 20008 with it.
TEST(PrintTypeQuestions, AskWhereTheLayoutDisagreesWithTheMode) {
    const struct {
        int mode, across, down, oversized, pairedDown;
        int type;
        UINT question;
        int yesType, yesSingle;
    } cases[] = {
        {0, 1, 1, 0, 0, 1, 0, 0, 0}, {0, 1, 1, 1, 0, 1, 20005, 2, 1}, {0, 2, 2, 0, 0, 1, 0, 0, 0},
        {0, 2, 1, 1, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 2, 0, 0, 0},     {1, 2, 2, 0, 0, 2, 20006, 3, 0},
        {1, 1, 2, 1, 0, 2, 0, 0, 0}, {2, 1, 1, 1, 0, 3, 20007, 2, 1}, {2, 2, 2, 0, 0, 3, 0, 0, 0},
        {3, 2, 1, 0, 0, 4, 0, 0, 0}, {3, 1, 1, 0, 0, 4, 20008, 3, 0}, {3, 1, 1, 1, 0, 4, 20009, 2, 1},
        {3, 3, 2, 1, 0, 4, 0, 0, 0}, {3, 2, 1, 0, 1, 4, 20008, 3, 0}, {3, 1, 2, 0, 1, 4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PrintTypeQuestion q = AskPrintType(c.mode, c.across, c.down, c.oversized, c.pairedDown);
        EXPECT_EQ(q.type, c.type) << c.mode << " " << c.across << "x" << c.down << " over " << c.oversized;
        EXPECT_EQ(q.question, c.question) << c.mode << " " << c.across << "x" << c.down << " over "
                                          << c.oversized << " down " << c.pairedDown;
        // Without a question there is no yes, so the zeros in those two columns are only fillers.
        if (c.question) {
            EXPECT_EQ(q.yesType, c.yesType);
            EXPECT_EQ(q.yesSingleSided, c.yesSingle);
        }
    }
}

// The status bar as the user sees it: its text at every paint.
class RecordingStatusBar : public CStatusBar {
public:
    // The text is copied before the base class paints, so the list holds what each paint is about
    // to show. The message must still be passed on, because a window that never validates its area
    // keeps getting WM_PAINT.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) painted.push_back(std::string(GetPaneText(0)));
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> painted;
};

class Callbacks : public SheetTest {};

TEST_F(Callbacks, PaperPromptsOnlyForATwoPassJob) {
    int shown = 0;
    // One script serves both dialogs, so shown numbers the prompts across them: the first is
    // answered with OK and the second with Cancel.
    m_script = [&](HWND h) {
        ++shown;
        Click(GetDlgItem(h, shown == 2 ? IDCANCEL : IDOK));
    };
    VLSetModalScript(IDD_INSERT_PAPER, &RunScript, &m_script);
    VLSetModalScript(IDD_FLIP_PAPER, &RunScript, &m_script);
    // Single-sided, and double-sided on a printer that prints both sides: nothing shown, go on.
    EXPECT_EQ(InsertPaperProc(0, 0, 1, 1, 1, 1, 1, 0), 1);
    EXPECT_EQ(FlipPaperProc(1, 1, 1, 1, 1, 1, 1, 0), 1);
    EXPECT_EQ(shown, 0);
    // Two passes: the prompt decides, Cancel stops.
    EXPECT_EQ(InsertPaperProc(1, 0, 1, 1, 1, 1, 1, 0), 1);
    EXPECT_EQ(FlipPaperProc(1, 0, 1, 1, 1, 1, 1, 0), 0);
    EXPECT_EQ(shown, 2);
}

TEST_F(Callbacks, AssemblyInstructionsOnlyWhereTheyAreNeeded) {
    std::string text;
    // The text has to be read before the click, which closes the dialog.
    m_script = [&](HWND h) {
        text = TextOf(GetDlgItem(h, 1041));
        Click(GetDlgItem(h, IDOK));
    };
    VLSetModalScript(IDD_ASSEMBLE_PAPER, &RunScript, &m_script);
    const struct {
        int type, sort, doubleSided, rows, columns;
        const char* heading; // the start of the text, nullptr: not shown
    } cases[] = {
        {PRINT_TYPE_NORMAL, 0, 0, 2, 2, nullptr},
        {PRINT_TYPE_MULTIUP, PRINT_SORT_FULLSHEET, 0, 2, 2, nullptr},
        {PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 0, 2, 2, "Loose-leaf Assembly"},
        {PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 0, 1, 2, "Loose-leaf Stacked"},
        {PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 0, 1, 1, nullptr},
        {PRINT_TYPE_OVERSIZED, 0, 0, 2, 2, "Oversized Assembly"},
        {PRINT_TYPE_OVERSIZED, 0, 1, 2, 2, nullptr},
        {PRINT_TYPE_OVERSIZED, 0, 0, 1, 1, nullptr},
        {PRINT_TYPE_BOOKLET, 0, 1, 1, 2, "Foldbook Assembly"},
        {PRINT_TYPE_BOOKLET, 0, 0, 1, 2, nullptr},
    };
    for (const auto& c : cases) {
        // Clearing the text lets an empty string mean that no dialog came up in this round. The
        // callback returns 1 whether it shows one or not.
        text.clear();
        EXPECT_EQ(AssemblePaperProc(nullptr, c.type, c.sort, "January", "February", "March", 0, 0, 0, 0, 0, 0,
                                    1, c.doubleSided, 0, 1, 1, 1, 1, 1, 0, 0, 425, 550, 425, 550, c.rows,
                                    c.columns),
                  1);
        if (c.heading)
            EXPECT_EQ(text.rfind(c.heading, 0), 0u) << c.type << "/" << c.sort << ": " << text;
        else
            EXPECT_EQ(text, "") << c.type << "/" << c.sort;
    }
}

TEST_F(Callbacks, ProgressGoesIntoTheMainFramesStatusBarAtOnce) {
    // The frame deletes itself when destroyed.
    auto& frame = *new CFrameWnd;
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    RecordingStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT panes[] = {0};
    bar.SetIndicators(panes, 1);
    frame.RecalcLayout();
    // The progress callbacks take no window, so they find the bar through the application's main
    // window. The old pointer is kept to be put back at the end.
    CWnd* before = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &frame;
    // This works off the paints caused by creating the windows, so that after the clear the list
    // holds only paints caused by the callbacks.
    VLPumpMessages();
    bar.painted.clear();

    EXPECT_EQ(ProgressBeginProc(nullptr), 1);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(ProgressStepProc(nullptr, i, 12), 1);
        // No messages are pumped inside the loop, so an entry can only come from a callback that
        // repaints the bar itself. The ASSERT also guards back(), which is undefined on an empty
        // vector.
        ASSERT_FALSE(bar.painted.empty());
        // Painted before any message is pumped.
        EXPECT_EQ(bar.painted.back(), "Creating form " + std::to_string(i) + " of 12 forms");
    }
    EXPECT_EQ(ProgressEndProc(nullptr), 1);
    EXPECT_EQ(bar.painted.back(), "");
    EXPECT_EQ(bar.GetPaneText(0), "");
    // The main window pointer is restored first, because the frame deletes itself and the
    // application would be left pointing at freed memory.
    AfxGetApp()->m_pMainWnd = before;
    bar.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace
