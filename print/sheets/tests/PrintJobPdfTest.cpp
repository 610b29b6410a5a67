// The sample's year printed through the print-job hooks as the calendar view prints: the options sheet
// worked by a script as a user would, the virtual PDF printer and a made-up printer that prints one side
// by default; poppler reads the pages back.

#include "PdfReading.h"
#include "SampleYearEnv.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/GlobalMemory.h"
#include "data/CPaperStock.h"
#include "data/DataTestHooks.h"
#include "data/EventLists.h"
#include "data/PaperStocks.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "press/VLImposition.h"
#include "ui/CFrameWnd.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/CStatusBar.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "ui/PrinterSettings.h"
#include "ui/PropSheet.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"
#include "velbase/VLRegistry.h"
#include "velsheets/CPrintDlg.h"
#include "velsheets/PaperDialogs.h"
#include "velsheets/PrintHooks.h"
#include "velsheets/SheetText.h"
#include "velsheets/VLPrintJob.h"

namespace {

using Script = std::function<void(HWND)>;
// Adapts a Script to the plain function and pointer that the modal hooks take. The pointer must
// lead to a Script that is still alive and not empty when the dialog comes up, which is after the
// call that registered it.
void RunScript(HWND h, void* c) {
    (*static_cast<Script*>(c))(h);
}

// The buffer has one character more than the text for the terminator that GetWindowText writes.
// The returned length leaves it out, so the second resize cuts it off: a text of 5 uses a buffer
// of 6 and ends at 5.
std::string TextOf(HWND h) {
    std::string s(size_t(GetWindowTextLength(h)) + 1, '\0');
    s.resize(size_t(GetWindowText(h, s.data(), int(s.size()))));
    return s;
}

// Looks on the page in front first and then on the sheet itself, where the buttons common to all
// pages are. Controls of another page are not found, so a script must call Tab before it reaches
// for them.
HWND PageItem(HWND sheet, int id) {
    HWND page = HWND(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (page)
        if (HWND found = GetDlgItem(page, id)) return found;
    return GetDlgItem(sheet, id);
}

// The assertion leaves this helper only, not the calling script. Pumping afterwards lets messages
// posted by the click be handled before the next step looks at the sheet.
void Click(HWND h) {
    ASSERT_NE(h, nullptr);
    VLClickButtonForTest(h);
    VLPumpMessages();
}

// Starting at -1 searches the list from its first entry, for the whole text and not just its
// beginning. No match gives a negative index, which must not be passed on as a pick.
void Pick(HWND combo, const char* text) {
    const int at = int(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    ASSERT_GE(at, 0) << text;
    VLPickComboItemForTest(combo, at);
    VLPumpMessages();
}

// The tab is a zero-based index. After the change PageItem sees the controls of the new page.
void Tab(HWND sheet, int tab) {
    SendMessage(sheet, PSM_SETCURSEL, WPARAM(tab), 0);
    VLPumpMessages();
}

// The main window: it keeps the commands it is sent and has the status bar the progress goes into.
class MainFrame : public CFrameWnd {
public:
    // The command id is the low word of wParam. It is kept before the base class acts on it, so a
    // command is recorded even when nothing handles it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(UINT(LOWORD(wParam)));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// Progress texts are replaced while a job runs and gone once it ends, so the pane's text is noted
// at each paint. A repaint without a change adds the same text again, which readers of the list
// have to allow for.
class PaintedBar : public CStatusBar {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) painted.push_back(std::string(GetPaneText(0)));
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> painted;
};

// A global because the draw callback has no parameter for the test's own data. SetUp sets it back
// to zero.
int g_draws = 0;
void CountDraw(CDC*, CPrintInfo*, CCalendar*) {
    ++g_draws;
}

// The calendar view as the program has it: one job handle, the print loop's virtuals forwarded to the hooks.
class HookedCalendar : public CCalendar {
public:
    // The views are local variables, so destroying the window must not delete the object. The job
    // handle made here is the one all the print hooks below receive.
    HookedCalendar() {
        m_bDeleteOnDestroy = FALSE;
        OnVelsheetsInit(&m_job);
    }
    // The job ends first, while the view is still whole. The document outlives the view and must
    // drop its pointer, since several tests bind a new view to the same document. The window goes
    // before the calendar data.
    ~HookedCalendar() override {
        OnVelsheetsTerm(m_job);
        if (m_doc) m_doc->SetCalendar(nullptr);
        if (m_hWnd) DestroyWindow();
        FreeCalendarDataStructures();
    }
    // The document is remembered only so that the destructor can detach the view from it.
    void Bind(VLCalDoc& doc, WORD type, VLDate d) {
        m_doc = &doc;
        ShowCalendar(*this, doc, type, d);
    }
    // The hooks hand out the job as an untyped handle; this cast gives access to its dates, engine
    // and printer name. It holds from the constructor until OnVelsheetsTerm.
    VLPrintJob& Job() { return *static_cast<VLPrintJob*>(m_job); }
    void OnDraw(CDC*) override {}
    // CountDraw goes in as the draw callback, so g_draws tells how many calendars the job asked
    // for.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        return OnVelsheetsPreparePrinting(m_job, pInfo, this, CountDraw);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        OnVelsheetsBeginPrinting(m_job, pDC, pInfo, this);
    }
    // The framework also calls this for painting on the screen, with no print info. The hook is
    // for printing only and is skipped then.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo) OnVelsheetsPrepareDC(m_job, pDC, pInfo, this);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { OnVelsheetsPrint(m_job, pDC, pInfo, this); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        // The imposition goes with the end: keep what the pages are compared with.
        if (Job().m_pEngine && Job().m_pEngine->m_pImposition) imposition = *Job().m_pEngine->m_pImposition;
        // The device handles are read on both sides of the hook, because the tests expect it to
        // take them from the print dialog. Reading them later is no use, as the print info goes
        // with the print command.
        devNamesBefore = pInfo->m_pPD->m_pd.hDevNames;
        OnVelsheetsEndPrinting(m_job, pDC, pInfo, this);
        devNamesAfter = pInfo->m_pPD->m_pd.hDevNames;
        devModeAfter = pInfo->m_pPD->m_pd.hDevMode;
        // Counts the jobs that reached their end; one cancelled while it is being prepared leaves
        // this as it was.
        ++ends;
    }

    VLImposition imposition;
    HGLOBAL devNamesBefore = nullptr, devNamesAfter = nullptr, devModeAfter = nullptr;
    int ends = 0;

private:
    void* m_job = nullptr;
    VLCalDoc* m_doc = nullptr;
};

// Sizes are in hundredths of an inch. Grid and form size are given as seen on the sheet in its
// final orientation, not as the stock table keeps them.
struct Stock {
    int landscape, across, down, formW, formH;
};

class PrintThroughHooks : public SampleYearEnv {
protected:
    // The hooks set here are global and some point to this fixture, so whatever is installed must
    // be taken back in TearDown. The environment's own set-up comes first because the steps below
    // use its application and registry.
    void SetUp() override {
        SampleYearEnv::SetUp();
        VLFakePrinter office{"Office Laser", "Laser Driver 5", "usb://office", "", ""};
        VLSetFakePrintersForTest({office});
        // Read, changed and written back, so that the other PDF printer settings keep their
        // values. With duplex as default, tests that want the prompts for two passes must change
        // this themselves or pick the other printer.
        VLPdfPrinterSettings pdf = VLGetPdfPrinterSettings();
        pdf.defaultDuplex = DMDUP_VERTICAL;
        VLSetPdfPrinterSettings(pdf);
        // A dialog without a script would otherwise wait for a user; reported here, it shows up as
        // a failure with its id and caption.
        VLSetUnansweredModalHandler(
            [](UINT id, const char* caption) { ADD_FAILURE() << "unanswered " << id << " " << caption; });
        // Answers are looked up by the full text of the box. A text without an entry gets OK, so
        // tests that expect silence check the recorded boxes instead.
        VLSetMessageBoxAnswerer(
            [](const char* text, const char*, UINT, void* self) {
                auto* t = static_cast<PrintThroughHooks*>(self);
                auto it = t->m_answers.find(text);
                return it != t->m_answers.end() ? it->second : int(IDOK);
            },
            this);
        VLClearMessageBoxes();
        VLClearPrintJobsForTest();
        // The overflow listings would add pages to the year.
        VLRegistry::Write(VLRegistry::GetSectionPrinter(), "AdvOverflow", "No");

        m_frame = new MainFrame; // deletes itself when destroyed
        ASSERT_TRUE(
            m_frame->Create(nullptr, "Vellora", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        ASSERT_TRUE(m_bar.Create(m_frame));
        // A single pane, number 0, which is the one the progress text goes into and PaintedBar
        // reads.
        const UINT panes[] = {0};
        m_bar.SetIndicators(panes, 1);
        m_frame->RecalcLayout();
        App().m_pMainWnd = m_frame;
        // The application's own printer blocks, made once and kept.
        PRINTDLG pd{};
        // Done before the tests take their count of global blocks, so blocks that stay for good do
        // not look like leaks of a print job.
        App().GetPrinterDeviceDefaults(&pd);
        VLPumpMessages();
        g_draws = 0;
    }
    // The application lets go of the frame before the frame is destroyed. There is no delete,
    // since the frame does that itself. The handlers are cleared last of all because they may
    // still be called while windows close.
    void TearDown() override {
        App().m_pMainWnd = nullptr;
        m_bar.DestroyWindow();
        if (m_frame) m_frame->DestroyWindow();
        VLClearModalScripts();
        VLSetMessageBoxAnswerer(nullptr);
        VLSetUnansweredModalHandler(nullptr);
        VLUseSystemPrinters();
        SampleYearEnv::TearDown();
    }

    // The Month layout on a stock of this grid, with the virtual printer's quarter-inch margins.
    void UseStock(const Stock& s) {
        if (!Settings().m_bPaperStocksInitialised) InitPaperStock();
        // The change is made in the shared stock that layout 2 refers to, so a test with several
        // stocks in turn simply calls UseStock again.
        CPaperStock* p = GetPaperStock(Settings(), Layout(2).stockIndex);
        ASSERT_NE(p, nullptr);
        // The table keeps a stock upright; a landscape stock is turned for the layout.
        p->landscape = s.landscape;
        p->metric = FALSE;
        p->paperWidth = 850;
        p->paperHeight = 1100;
        // For a landscape stock rows and columns swap, and so do the form's sides. Two forms of
        // 525 by 800 side by side are stored as one across and two down, each 800 wide and 525
        // high, on paper 850 by 1100.
        p->across = WORD(s.landscape ? s.down : s.across);
        p->down = WORD(s.landscape ? s.across : s.down);
        p->calendarWidth = s.landscape ? s.formH : s.formW;
        p->calendarHeight = s.landscape ? s.formW : s.formH;
        p->originLeft = p->originTop = 0;
        for (int i = 0; i < 4; ++i) {
            p->paperMargins[i] = 25;
            p->calendarMargins[i] = 0;
        }
        VLLayout& l = Layout(2);
        l.orientation = 2;
        l.paperMargins[0] = l.calendarMargins[0] = -1;
        InitLayoutPaperStock(2);
        // Checks that the layout turned the stock back: the landscape example must read two
        // across, 525 wide, on paper 1100 wide. A failure here leaves only this helper, so the
        // test itself would run on.
        const CPaperStock& got = l.paperStock;
        ASSERT_EQ(got.across, s.across);
        ASSERT_EQ(got.calendarWidth, s.formW);
        ASSERT_EQ(got.paperWidth, s.landscape ? 1100 : 850);
    }
    // The view on January 2026 with the job's range set to the year.
    void BindYear(HookedCalendar& view) {
        // Dates are day, month, year. The range ends on the first of December and still takes in
        // that month, which makes twelve calendars.
        view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
        view.Job().m_StartDate = VLDate(1, 1, 2026);
        view.Job().m_EndDate = VLDate(1, 12, 2026);
    }
    // The script is moved into the fixture because the hook keeps just its address. A local copy
    // would be gone by the time the sheet opens. A later call replaces the script for the next
    // sheet.
    void OnSheet(Script s) {
        m_sheet = std::move(s);
        VLSetModalScript(30428, &RunScript, &m_sheet);
    }
    // The sheet closed with OK on the virtual printer, the mode picked, then the rest of the script.
    void SheetOK(const char* mode, Script more = nullptr, const char* printer = "Vellora PDF") {
        // Captured by value because the script runs after this helper has returned. The captured
        // texts are pointers, so callers must pass literals or strings that live as long.
        OnSheet([=](HWND sheet) {
            Pick(PageItem(sheet, 1024), printer);
            Pick(PageItem(sheet, 1033), mode);
            // An empty Script counts as false, so a test without further steps can leave it out.
            if (more) more(sheet);
            Click(GetDlgItem(sheet, IDOK));
        });
    }
    // Dialogs by template id, in the order they came up; each answered with OK after its text is kept.
    void RecordDialogs(const char* keepAs = nullptr) {
        // The script below has no captures, so that it can be passed as a plain function, and its
        // one pointer carries the dialog id. The list and the file stem reach it through these
        // statics, which every call sets anew.
        static std::vector<std::pair<UINT, std::string>>* seen;
        static std::string stem;
        seen = &m_dialogs;
        stem = keepAs ? keepAs : "";
        for (UINT id : {UINT(IDD_INSERT_PAPER), UINT(IDD_FLIP_PAPER), UINT(IDD_ASSEMBLE_PAPER)})
            VLSetModalScript(
                id,
                [](HWND h, void* c) {
                    const UINT which = UINT(reinterpret_cast<uintptr_t>(c));
                    seen->push_back({which, TextOf(GetDlgItem(h, 1041))});
                    // Pictures are saved only when the variable names a folder and the test gave a
                    // stem. The number in the name is the dialog's place in the sequence.
                    const char* dir = std::getenv("VL_LOOK_DIR");
                    if (dir && !stem.empty())
                        VLSaveWindowAsPng(h, (std::string(dir) + "/" + stem + "_dialog_" +
                                              std::to_string(seen->size()) + ".png")
                                                 .c_str());
                    Click(GetDlgItem(h, IDOK));
                },
                reinterpret_cast<void*>(uintptr_t(id)));
    }
    // The PDF of the last job, "" when none was made.
    static std::string LastOutput() {
        const auto& jobs = VLPrintJobsForTest();
        // Only a finished job counts. One that was started and not completed gives "" as well, so
        // a test that gets a path knows the job went through.
        return jobs.empty() || jobs.back().state != VLPrintJobRecord::Done ? "" : jobs.back().output;
    }
    static void Look(const std::string& pdf, const std::string& stem) {
        if (const char* dir = std::getenv("VL_LOOK_DIR")) {
            // The exit code is not checked: these pictures are for looking at, and a run without
            // the tool must not fail for it.
            int rc = -1;
            RunCommand("pdftoppm -r 40 -png '" + pdf + "' " + std::string(dir) + "/" + stem, &rc);
        }
    }

    MainFrame* m_frame = nullptr;
    PaintedBar m_bar;
    Script m_sheet;
    // Keyed by the exact text of the question, with the button id to return.
    std::map<std::string, int> m_answers;
    std::vector<std::pair<UINT, std::string>> m_dialogs;
};

// One month on a portrait letter sheet, viewed in March. It follows the dates into the sheet, the
// copies and the file name through the dialogs, and the printer's memory blocks through the end of
// the job.
TEST_F(PrintThroughHooks, FirstPrintOpensOnTheKeyDateAndPrintsToAFileTheCopiesTheEngineMakes) {
    UseStock({0, 1, 1, 800, 1050});
    HookedCalendar view;
    view.Bind(*m_doc, 2, VLDate(1, 3, 2026));
    VLDate shownStart, shownEnd;
    std::string fileTypes;
    OnSheet([&](HWND sheet) {
        // FromHandle finds the C++ object behind the window, and the cast gives null if another
        // kind of dialog came up.
        auto* dlg = dynamic_cast<CPrintDlg*>(CWnd::FromHandle(sheet));
        ASSERT_NE(dlg, nullptr);
        shownStart = dlg->PrintStartDate;
        shownEnd = dlg->PrintEndDate;
        Pick(PageItem(sheet, 1024), "Vellora PDF");
        Click(PageItem(sheet, 1000)); // print to file
        HWND copies = PageItem(sheet, 398);
        SetFocus(copies);
        // Selects the number already there, so that the typed 2 replaces it and is not added to
        // it.
        SendMessage(copies, EM_SETSEL, 0, -1);
        VLTypeTextForTest(copies, "2");
        VLPumpMessages();
        Click(GetDlgItem(sheet, IDOK));
    });
    Script save = [&](HWND dlg) {
        HWND types = GetDlgItem(dlg, VL_FD_TYPE);
        char text[260];
        SendMessage(types, CB_GETLBTEXT, 0, LPARAM(text));
        fileTypes = text;
        SetFocus(GetDlgItem(dlg, VL_FD_NAME));
        SendMessage(GetDlgItem(dlg, VL_FD_NAME), EM_SETSEL, 0, -1);
        // Typed without an extension; the check for "march.pdf" below shows that the type's
        // extension is added.
        VLTypeTextForTest(dlg, "C:\\march");
        VLPressKeyForTest(dlg, VK_RETURN);
    };
    VLSetModalScript(VL_IDD_FILEDIALOG, &RunScript, &save);
    // Taken right before printing, so the later comparison covers what this print allocated and
    // nothing from the set-up.
    const DWORD blocks = VLGlobalBlockCount();
    view.OnFilePrint();

    EXPECT_EQ(shownStart.JulianDate(), VLDate(1, 3, 2026).JulianDate());
    EXPECT_EQ(shownEnd.JulianDate(), VLDate(1, 3, 2026).JulianDate());
    EXPECT_EQ(fileTypes, "PDF Files (*.pdf)");
    const std::string pdf = LastOutput();
    ASSERT_NE(pdf, "");
    EXPECT_EQ(pdf.substr(pdf.size() - 9), "march.pdf");
    // Two copies of one month, made by the engine: the printer was asked for one.
    EXPECT_EQ(vlpdf::PdfPages(pdf), 2);
    // If the printer were also asked for two copies, the user would get four.
    EXPECT_EQ(VLPrintJobsForTest().back().copies, 1);
    // The area is the whole letter page in points, 8.5 x 72 = 612 by 11 x 72 = 792. The second
    // page must show March again, not April.
    EXPECT_EQ(vlpdf::MonthIn(pdf, 2, 0, 0, 612, 792), 3);
    // The print dialog ends with its own (empty) blocks, and nothing is left allocated.
    EXPECT_NE(view.devNamesBefore, nullptr);
    EXPECT_EQ(view.devNamesAfter, nullptr);
    EXPECT_EQ(view.devModeAfter, nullptr);
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Cancel in the file dialog: nothing printed, nothing said; the sheet opens on the last range.
    VLClearPrintJobsForTest();
    Script cancel = [](HWND dlg) { VLPressKeyForTest(dlg, VK_ESCAPE); };
    VLSetModalScript(VL_IDD_FILEDIALOG, &RunScript, &cancel);
    SheetOK("Normal", [](HWND sheet) { Click(PageItem(sheet, 1000)); });
    view.OnFilePrint();
    EXPECT_TRUE(VLPrintJobsForTest().empty());
    EXPECT_TRUE(VLMessageBoxes().empty());
    // Still 1 from the first print: a job cancelled in the file dialog does not reach
    // OnEndPrinting.
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
}

TEST_F(PrintThroughHooks, MultiUpLooseLeafYearGivesThreePagesThenItsAssemblyInstructions) {
    // Four forms fill the sheet exactly: 2 x 400 = 800 and 2 x 525 = 1050, which is 850 by 1100
    // less a quarter inch on each side. Twelve months at four to a page make the three pages.
    UseStock({0, 2, 2, 400, 525});
    HookedCalendar view;
    BindYear(view);
    RecordDialogs();
    SheetOK("Multi-up", [](HWND sheet) {
        Tab(sheet, 4);
        Click(PageItem(sheet, 486)); // loose-leaf
        Click(PageItem(sheet, 1014));
        Click(PageItem(sheet, 1017));
    });
    view.OnFilePrint();
    const std::string pdf = LastOutput();
    ASSERT_NE(pdf, "");
    EXPECT_EQ(vlpdf::PdfPages(pdf), 3);
    Look(pdf, "hooks_multiup");
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0].first, UINT(IDD_ASSEMBLE_PAPER));
    // Finding the text at position 0 means the dialog begins with it, so a heading further down
    // would not pass.
    EXPECT_EQ(m_dialogs[0].second.rfind("Loose-leaf Assembly Instructions", 0), 0u) << m_dialogs[0].second;
    // Built twelve calendars with the progress in the status bar, then cleared it.
    std::vector<std::string> progress;
    // Other status texts are left out and a text painted several times in a row counts once, which
    // leaves one entry for each form.
    for (const std::string& s : m_bar.painted)
        if (s.rfind("Creating", 0) == 0 && (progress.empty() || progress.back() != s)) progress.push_back(s);
    ASSERT_EQ(progress.size(), 12u);
    EXPECT_EQ(progress.front(), "Creating form 1 of 12 forms");
    EXPECT_EQ(progress.back(), "Creating form 12 of 12 forms");
    EXPECT_EQ(m_bar.GetPaneText(0), "");
    // One call for each month, although the forms share three pages.
    EXPECT_EQ(g_draws, 12);
}

TEST_F(PrintThroughHooks, OversizedTilesGiveFortyEightPagesThenTheOversizedInstructions) {
    // A form of 1600 by 2100 on a printable area of 800 by 1050 needs 2 x 2 sheets. Twelve months
    // at four sheets each are the 48 pages.
    UseStock({0, 1, 1, 1600, 2100});
    HookedCalendar view;
    BindYear(view);
    RecordDialogs();
    SheetOK("Oversized", [](HWND sheet) {
        Tab(sheet, 3);
        Click(PageItem(sheet, 1014));
        Click(PageItem(sheet, 1017));
    });
    view.OnFilePrint();
    const std::string pdf = LastOutput();
    ASSERT_NE(pdf, "");
    EXPECT_EQ(vlpdf::PdfPages(pdf), 48);
    Look(pdf, "hooks_oversized");
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0].second.rfind("Oversized Assembly Instructions", 0), 0u) << m_dialogs[0].second;
    EXPECT_TRUE(VLMessageBoxes().empty());
}

// A Foldbook 2 x 1 paired across on landscape letter on the virtual printer: set to print one side by
// default, the prompts come in their order; set to duplex, none does and the job asks for the short edge.
TEST_F(PrintThroughHooks, FoldbookPromptsOnlyWhereThePrinterPrintsOneSide) {
    // Two forms of 525 side by side fill the 1050 printable hundredths of a landscape sheet.
    // Twelve months at two to a side give six pages, which is three sheets printed on both sides.
    UseStock({1, 2, 1, 525, 800});
    for (short defaultDuplex : {DMDUP_SIMPLEX, DMDUP_VERTICAL}) {
        const bool oneSide = defaultDuplex == DMDUP_SIMPLEX;
        SCOPED_TRACE(oneSide ? "simplex default" : "duplex default");
        // Set before the sheet opens, because the job takes the printer's default from here. All
        // else is reset as well, so the second pass does not see dialogs or jobs of the first.
        VLPdfPrinterSettings settings = VLGetPdfPrinterSettings();
        settings.defaultDuplex = defaultDuplex;
        VLSetPdfPrinterSettings(settings);
        m_dialogs.clear();
        VLClearPrintJobsForTest();
        HookedCalendar view;
        BindYear(view);
        RecordDialogs(oneSide ? "foldbook" : nullptr);
        SheetOK("Foldbook", [](HWND sheet) {
            Tab(sheet, 5);
            for (int id : {1014, 1015, 1017, 1019})
                Click(PageItem(sheet, id));
        });
        view.OnFilePrint();
        const std::string pdf = LastOutput();
        ASSERT_NE(pdf, "");
        EXPECT_EQ(vlpdf::PdfPages(pdf), 6);
        std::vector<UINT> order;
        for (const auto& d : m_dialogs)
            order.push_back(d.first);
        if (oneSide)
            EXPECT_EQ(order, (std::vector<UINT>{IDD_INSERT_PAPER, IDD_FLIP_PAPER, IDD_ASSEMBLE_PAPER}));
        else
            EXPECT_EQ(order, (std::vector<UINT>{IDD_ASSEMBLE_PAPER}));
        // The job asks the printer for duplex only when its default allows it. In the two-pass
        // case the user turns the paper, so the record must say simplex.
        EXPECT_EQ(VLPrintJobsForTest().back().duplex, oneSide ? DMDUP_SIMPLEX : DMDUP_HORIZONTAL);
        EXPECT_EQ(m_dialogs.back().second.rfind("Foldbook Assembly Instructions", 0), 0u);
        Look(pdf, oneSide ? "hooks_foldbook_twopass" : "hooks_foldbook_duplex");
        // Each half of every page holds the month the imposition put there (600 dpi, a quarter inch in).
        for (int p = 1; p <= 6; ++p)
            for (int c = 1; c <= 2; ++c) {
                // The slot gives both the expected month and its place, so the check follows the
                // imposition's own order and does not repeat it here. A month on the wrong half or
                // the wrong side shows up at once.
                int form = 0, x = 0, y = 0, cx = 0, cy = 0;
                view.imposition.GetSlotForm(1, 1, c, p, form);
                view.imposition.GetSlotRect(1, c, p, x, y, cx, cy);
                // Converts 600 dots to 72 points an inch. A slot at x 3150 and 3150 wide starts at
                // (3150 + 150) x 72 / 600 = 396 and is 378 wide. The top is a quarter inch, 18
                // points, and the height 8 inches, 576 points.
                EXPECT_EQ(vlpdf::MonthIn(pdf, p, (x + 150) * 72 / 600, 18, cx * 72 / 600, 576, true), form)
                    << "page " << p << " half " << c;
            }
    }
}

// A made-up printer of the print system that prints one side by default: the two passes with prompts.
TEST_F(PrintThroughHooks, FoldbookOnASimplexDefaultSystemPrinterPromptsForTwoPasses) {
    // Portrait with the two forms one above the other, 2 x 525 = 1050 high, so the binding edge is
    // set to match the pairing down.
    UseStock({0, 1, 2, 800, 525});
    Layout(2).bindingEdge = 1;
    HookedCalendar view;
    BindYear(view);
    RecordDialogs();
    SheetOK("Foldbook", nullptr, "Office Laser");
    view.OnFilePrint();
    ASSERT_FALSE(VLPrintJobsForTest().empty());
    EXPECT_EQ(VLPrintJobsForTest().back().printer, "Office Laser");
    EXPECT_EQ(VLPrintJobsForTest().back().duplex, DMDUP_SIMPLEX);
    // Six pages for twelve months at two to a side, counted over both passes of the one job.
    EXPECT_EQ(VLPrintJobsForTest().back().pages, 6);
    std::vector<UINT> order;
    for (const auto& d : m_dialogs)
        order.push_back(d.first);
    EXPECT_EQ(order, (std::vector<UINT>{IDD_INSERT_PAPER, IDD_FLIP_PAPER, IDD_ASSEMBLE_PAPER}));
}

// The duplex edge by orientation and pairing on a printer that prints both sides by default.
TEST_F(PrintThroughHooks, DuplexEdgeFollowsOrientationAndPairing) {
    // The edge is vertical when both values are equal and horizontal when they differ: turning the
    // sheet or turning the pairing alone swaps the edge, and doing both brings it back.
    const struct {
        int landscape, pairedDown;
        short duplex;
    } cases[] = {
        {0, 0, DMDUP_VERTICAL}, {0, 1, DMDUP_HORIZONTAL}, {1, 0, DMDUP_HORIZONTAL}, {1, 1, DMDUP_VERTICAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "landscape " << c.landscape << " paired down " << c.pairedDown);
        // Two forms along the pairing, each fitting its half.
        const int W = c.landscape ? 1050 : 800, H = c.landscape ? 800 : 1050;
        // The printable area is halved along the pairing. Portrait paired across gives two forms
        // of 400 by 1050 side by side; landscape paired down gives two of 1050 by 400 one above
        // the other.
        UseStock({c.landscape, c.pairedDown ? 1 : 2, c.pairedDown ? 2 : 1, c.pairedDown ? W : W / 2,
                  c.pairedDown ? H / 2 : H});
        Layout(2).bindingEdge = WORD(c.pairedDown);
        VLClearPrintJobsForTest();
        m_dialogs.clear();
        HookedCalendar view;
        view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
        view.Job().m_StartDate = VLDate(1, 1, 2026);
        // January to April, four forms, which is one sheet with two on each side and enough to
        // make the job use both.
        view.Job().m_EndDate = VLDate(1, 4, 2026);
        RecordDialogs();
        SheetOK("Foldbook");
        view.OnFilePrint();
        ASSERT_FALSE(VLPrintJobsForTest().empty());
        EXPECT_EQ(VLPrintJobsForTest().back().duplex, c.duplex);
        EXPECT_EQ(VLPrintJobsForTest().back().orientation,
                  c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(view.Job().m_bBothSides, 1);
        // The insert and flip prompts belong to printing in two passes and must not come up here;
        // the assembly instructions may.
        for (const auto& d : m_dialogs)
            EXPECT_EQ(d.first, UINT(IDD_ASSEMBLE_PAPER));
    }
}

// Each question under its condition: Yes prints with the type it offers, No keeps the type and shows the
// engine's error.
TEST_F(PrintThroughHooks, QuestionsChangeThePrintTypeOnYes) {
    const struct {
        const char* mode;
        Stock stock;
        int pairedDown;
        const char* question;
        int yesType;
    } cases[] = {
        {"Normal", {0, 1, 1, 1600, 2100}, 0, "instead of normal?", PRINT_TYPE_OVERSIZED},
        {"Oversized", {0, 2, 2, 400, 525}, 0, "multi-up instead of oversized?", PRINT_TYPE_MULTIUP},
        {"Multi-up", {0, 1, 1, 1600, 2100}, 0, "instead of multi-up?", PRINT_TYPE_OVERSIZED},
        {"Foldbook", {0, 1, 1, 800, 1050}, 0, "multi-up instead of Foldbook?", PRINT_TYPE_MULTIUP},
        {"Foldbook",
         {0, 1, 1, 1600, 2100},
         0,
         "(single-sided) oversized instead of Foldbook?",
         PRINT_TYPE_OVERSIZED},
    };
    // Every case runs with both answers. The stock, boxes, jobs and view are made anew each time,
    // so an answer cannot carry over to the next case.
    for (int yes : {1, 0})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.mode << " " << c.question << (yes ? " yes" : " no"));
            UseStock(c.stock);
            Layout(2).bindingEdge = WORD(c.pairedDown);
            VLClearMessageBoxes();
            VLClearPrintJobsForTest();
            HookedCalendar view;
            view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
            view.Job().m_StartDate = view.Job().m_EndDate = VLDate(1, 1, 2026);
            RecordDialogs();
            SheetOK(c.mode);
            m_answers.clear();
            // All five questions get the same answer, so the check of the first box's text is what
            // shows that the right one was asked.
            for (UINT id = 20005; id <= 20009; ++id)
                m_answers[std::string(SheetString(id))] = yes ? IDYES : IDNO;
            view.OnFilePrint();
            ASSERT_GE(VLMessageBoxes().size(), 1u);
            EXPECT_NE(VLMessageBoxes()[0].text.find(c.question), std::string::npos)
                << VLMessageBoxes()[0].text;
            // The low four bits of the type hold the set of buttons; the bits above them, such as
            // the icon, are ignored.
            EXPECT_EQ(VLMessageBoxes()[0].type & 0xF, UINT(MB_YESNO));
            if (yes) {
                EXPECT_EQ(VLMessageBoxes().size(), 1u);
                // The engine must have taken the new type, not just printed. For a Foldbook turned
                // oversized, printing on both sides has to go as well.
                EXPECT_EQ(view.Job().m_pEngine->m_nPrintType, c.yesType);
                if (c.yesType == PRINT_TYPE_OVERSIZED) {
                    EXPECT_EQ(view.Job().m_pEngine->m_bDoubleSided, 0);
                }
                EXPECT_NE(LastOutput(), "");
            } else {
                // The engine's text for the conflict, and nothing printed.
                ASSERT_EQ(VLMessageBoxes().size(), 2u);
                PRINT_ERROR error = PRINT_ERROR_NONE;
                view.Job().m_pEngine->LastError(&error);
                // The text id is 20100 plus the error code, so a code of zero would look up a text
                // that belongs to no error.
                EXPECT_GT(int(error), 0);
                EXPECT_EQ(VLMessageBoxes()[1].text, std::string(SheetString(20100 + UINT(error))));
                EXPECT_TRUE(VLPrintJobsForTest().empty());
            }
        }
}

TEST_F(PrintThroughHooks, PreviewSkipsTheSheetAndAsksToShowTheViewsDate) {
    UseStock({0, 1, 1, 800, 1050});
    HookedCalendar view;
    view.Bind(*m_doc, 2, VLDate(1, 8, 2026));
    // The job's range differs from the month on view, so the two answers can be told apart: Yes
    // previews August alone and No keeps the three months from January.
    view.Job().m_StartDate = VLDate(1, 1, 2026);
    view.Job().m_EndDate = VLDate(1, 3, 2026);
    // No stored printer: the default one; the sheet must not come up.
    OnSheet([](HWND) { ADD_FAILURE() << "the sheet came up"; });
    for (int yes : {1, 0}) {
        m_answers = {{std::string(SheetString(20010)), yes ? IDYES : IDNO}};
        VLClearMessageBoxes();
        const DWORD blocks = VLGlobalBlockCount();
        {
            // The inner block ends the print info before the blocks are counted, because its
            // destructor still has memory to give back.
            CPrintInfo info;
            info.m_bPreview = TRUE;
            ASSERT_EQ(view.OnPreparePrinting(&info), TRUE);
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text,
                      "Should we print preview the calendar in the main view window?");
            VLPrint& e = *view.Job().m_pEngine;
            EXPECT_EQ(e.m_nCalendars, yes ? 1 : 3);
            EXPECT_EQ(e.m_StartDate.JulianDate(),
                      (yes ? VLDate(1, 8, 2026) : VLDate(1, 1, 2026)).JulianDate());
            // One form fills one sheet with this stock, so the pages equal the number of
            // calendars.
            EXPECT_EQ(info.GetMaxPage(), yes ? 1u : 3u);
            EXPECT_EQ(view.Job().m_strPrinterName, CString("Vellora PDF"));
            // The end of printing is called by hand, as no preview window exists to do it. Detach
            // keeps the CDC's destructor from deleting a device context it did not create.
            CDC dc;
            dc.Attach(info.m_pPD->m_pd.hDC);
            view.OnEndPrinting(&dc, &info);
            dc.Detach();
        }
        EXPECT_EQ(VLGlobalBlockCount(), blocks);
    }
    EXPECT_TRUE(VLPrintJobsForTest().empty());
}

TEST_F(PrintThroughHooks, PrintPreviewInTheSheetStartsAPreviewInstead) {
    UseStock({0, 1, 1, 800, 1050});
    HookedCalendar view;
    view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
    // This button closes the sheet and sends the preview command to the main window. Preparing
    // then returns FALSE, so the print does not go on next to the preview that was asked for.
    OnSheet([](HWND sheet) { Click(GetDlgItem(sheet, 1038)); });
    CPrintInfo info;
    EXPECT_EQ(view.OnPreparePrinting(&info), FALSE);
    EXPECT_EQ(m_frame->commands, (std::vector<UINT>{ID_FILE_PRINT_PREVIEW}));
    EXPECT_EQ(info.m_pPD->m_pd.hDevNames, nullptr);
    EXPECT_TRUE(VLPrintJobsForTest().empty());
}

TEST_F(PrintThroughHooks, APrinterThatCannotBeUsedIsNamed) {
    UseStock({0, 1, 1, 800, 1050});
    HookedCalendar view;
    view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
    // The stored name is not among the printers set up for the test. A preview takes the stored
    // printer without showing the sheet, so the name reaches the job unchecked by the user.
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintPrinterName", "Gone Printer");
    OnSheet([](HWND) { ADD_FAILURE() << "the sheet came up"; });
    const DWORD blocks = VLGlobalBlockCount();
    {
        CPrintInfo info;
        info.m_bPreview = TRUE;
        EXPECT_EQ(view.OnPreparePrinting(&info), FALSE);
        // A failed preparation must leave no device names behind, and the block count after the
        // scope shows that nothing else stayed allocated.
        EXPECT_EQ(info.m_pPD->m_pd.hDevNames, nullptr);
    }
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text,
              "The printer \"Gone Printer\" cannot be used. Choose another printer in Print Options.");
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
}

} // namespace
