// A year of the sample's Month calendar printed through the engine and the print loop to the virtual PDF
// printer, multi-up, oversized and as a booklet; poppler reads the pages back.

#include "PaperSim.h"
#include "PdfReading.h"
#include "Render.h"
#include "SampleYearEnv.h"

#include "data/CPaperStock.h"
#include "data/DataTestHooks.h"
#include "data/EventLists.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "press/VLImposition.h"
#include "press/VLPrint.h"
#include "press/VLPrintForms.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/PrinterSettings.h"
#include "ui/WinSpool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vlpdf::kMonths;

int g_flips = 0, g_inserts = 0;
// The mapping each drawn slot had when the view's items were drawn over it.
struct SlotMap {
    int mode;
    CPoint windowOrg, viewportOrg;
    CSize windowExt, viewportExt;
};
std::vector<SlotMap> g_maps;
void RecordMap(CDC* dc, CPrintInfo*, CCalendar*) {
    g_maps.push_back({dc->GetMapMode(), dc->GetWindowOrg(), dc->GetViewportOrg(), dc->GetWindowExt(),
                      dc->GetViewportExt()});
}
int CountInsert(int, int, int, int, int, int, int, int) {
    return ++g_inserts, 1;
}
int CountFlip(int, int, int, int, int, int, int, int) {
    return ++g_flips, 1;
}

// The document's calendar as the program's view: it forwards the print loop's virtuals to the engine.
class PrintingCalendar : public CCalendar {
public:
    PrintingCalendar() { m_bDeleteOnDestroy = FALSE; }
    ~PrintingCalendar() override {
        if (m_doc) {
            App().m_pCurrentCalDoc = m_previous;
            m_doc->SetCalendar(nullptr);
        }
        if (m_hWnd) DestroyWindow();
        FreeCalendarDataStructures();
    }
    static CVelmainApp& App() { return *GetVelmainApp(); }
    void Bind(VLCalDoc& doc, WORD type, VLDate d) {
        m_doc = &doc;
        m_previous = App().m_pCurrentCalDoc;
        App().m_pCurrentCalDoc = &doc;
        ShowCalendar(*this, doc, type, d);
    }
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return m_engine.OnPreparePrinting(pInfo, this); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        m_engine.OnBeginPrinting(pDC, pInfo, this, -25, -25, m_duplex);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo) m_engine.OnPrepareDC(pDC, pInfo, this);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { m_engine.OnPrint(pDC, pInfo, this); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        // The imposition goes with the end: keep what the test compares the pages with.
        if (m_engine.m_pImposition) m_imposition = *m_engine.m_pImposition;
        m_engine.OnEndPrinting(pDC, pInfo, this);
    }

    VLPrint m_engine;
    VLImposition m_imposition;
    int m_duplex = 0;

private:
    VLCalDoc* m_doc = nullptr;
    VLCalDoc* m_previous = nullptr;
};

struct Job {
    PRINT_TYPE type;
    PRINT_SORT sort;
    int landscape, across, down, formW, formH, doubleSided, duplex;
};

class PrintPdf : public SampleYearEnv {
protected:
    void SetUp() override {
        SampleYearEnv::SetUp();
        g_flips = g_inserts = 0;
    }

    // Prints the twelve months of 2026 and returns the PDF ("" when it failed).
    std::string Print(PrintingCalendar& view, const Job& j) {
        view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
        const CPaperStock& stock = view.GetLayout()->paperStock;
        const int W = j.landscape ? 1100 : 850, H = j.landscape ? 850 : 1100;
        g_maps.clear();
        view.m_engine.Setup(RecordMap, CountInsert, CountFlip, nullptr, nullptr, nullptr, nullptr, j.type,
                            j.sort, j.doubleSided, !j.landscape, 1, 1, 1, 0, 0, 1, 0, 0, W, H, 25, 25, 25, 25,
                            j.across, j.down, 0, 0, j.formW, j.formH, 0, 0, 0, 0, stock.calendarWidth,
                            stock.calendarHeight, 1, 0, 0, 2, 12, VLDate(1, 1, 2026), m_overflow, 0, 1, 0, 1,
                            1, 1, 1, 0, CString());
        view.m_duplex = j.duplex;
        DEVMODE dm{};
        HANDLE printer = nullptr;
        char name[] = "Vellora PDF";
        if (!OpenPrinter(name, &printer, nullptr)) return "";
        DocumentProperties(nullptr, printer, name, &dm, nullptr, DM_OUT_BUFFER);
        ClosePrinter(printer);
        dm.dmFields |= DM_ORIENTATION;
        dm.dmOrientation = j.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        CPrintInfo info;
        info.m_pPD->m_pd.hDC = CreateDC("WINSPOOL", name, nullptr, &dm);
        if (!info.m_pPD->m_pd.hDC) return "";
        if (!view.OnPreparePrinting(&info)) return "";
        VLClearPrintJobsForTest();
        view.PrintWithInfo(&info);
        const auto& jobs = VLPrintJobsForTest();
        return jobs.empty() ? "" : jobs.back().output;
    }
    int m_overflow = 0;
    static int PdfPages(const std::string& pdf) { return vlpdf::PdfPages(pdf); }
    static int MonthIn(const std::string& pdf, int page, int x, int y, int w, int h) {
        return vlpdf::MonthIn(pdf, page, x, y, w, h);
    }
    struct Line {
        std::string pen; // "solid" or the dash pattern
        double x0, y0, x1, y1;
    };
    // The stroked straight lines of a page, as pdfminer reads them (points from the top-left corner).
    static std::vector<Line> Lines(const std::string& pdf, int page) {
        int rc = -1;
        const std::string out = RunCommand("'" + PythonPath() + "' '" + std::getenv("VL_TEST_DATA") +
                                               "/pdf_lines.py' '" + pdf + "' " + std::to_string(page),
                                           &rc);
        std::vector<Line> lines;
        std::istringstream in(out);
        Line l;
        while (in >> l.pen >> l.x0 >> l.y0 >> l.x1 >> l.y1)
            lines.push_back(l);
        return lines;
    }
    // The lines of one pen that run from (x0, y0) to (x1, y1), either way, within half a point.
    static int Count(const std::vector<Line>& lines, const std::string& pen, double x0, double y0, double x1,
                     double y1) {
        auto within = [](double a, double b) { return std::abs(a - b) < 0.5; };
        int n = 0;
        for (const Line& l : lines)
            if (l.pen == pen &&
                ((within(l.x0, x0) && within(l.y0, y0) && within(l.x1, x1) && within(l.y1, y1)) ||
                 (within(l.x0, x1) && within(l.y0, y1) && within(l.x1, x0) && within(l.y1, y0))))
                ++n;
        return n;
    }
    // Device pixels of the virtual printer (600 dpi, a quarter inch in) to points on the paper.
    static double Pt(int device) { return (device + 150) * 72.0 / 600.0; }
    void Look(const std::string& pdf, const std::string& stem) {
        if (const char* dir = std::getenv("VL_LOOK_DIR")) {
            int rc = -1;
            RunCommand("pdftoppm -r 40 -png '" + pdf + "' " + std::string(dir) + "/" + stem, &rc);
            RunCommand("cp '" + pdf + "' " + std::string(dir) + "/" + stem + ".pdf", &rc);
        }
    }
};

} // namespace

TEST_F(PrintPdf, MultiUpLooseLeafYear) {
    PrintingCalendar view;
    const std::string pdf = Print(view, {PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 0, 2, 2, 400, 525, 0, 0});
    ASSERT_NE(pdf, "");
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_EQ(g_inserts, 1);
    Look(pdf, "multiup");
    // The dotted cut lines lie on the grid the imposition gives, and nowhere else.
    int rows = 0, cols = 0, x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(view.m_imposition.GetGridRect(1, rows, cols, x, y, w, h), 1);
    const auto lines = Lines(pdf, 1);
    int dotted = 0;
    for (const Line& l : lines)
        dotted += l.pen == "dash:3,3";
    EXPECT_EQ(dotted, (rows + 1) + (cols + 1));
    for (int i = 0; i <= rows; ++i)
        EXPECT_EQ(Count(lines, "dash:3,3", Pt(x), Pt(y + i * h), Pt(x + cols * w), Pt(y + i * h)), 1) << i;
    for (int j = 0; j <= cols; ++j)
        EXPECT_EQ(Count(lines, "dash:3,3", Pt(x + j * w), Pt(y), Pt(x + j * w), Pt(y + rows * h)), 1) << j;
    // Every slot drew in the form's own coordinates, scaled isotropically into the slot's rectangle.
    ASSERT_EQ(g_maps.size(), 12u);
    const CPaperStock& stock = view.GetLayout()->paperStock;
    for (int p = 1, i = 0; p <= 3; ++p)
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c, ++i) {
                int sx = 0, sy = 0, scx = 0, scy = 0;
                view.m_imposition.GetSlotRect(r, c, p, sx, sy, scx, scy);
                EXPECT_EQ(g_maps[i].mode, MM_ISOTROPIC);
                EXPECT_EQ(g_maps[i].windowOrg, CPoint(0, 0));
                EXPECT_EQ(g_maps[i].windowExt, CSize(stock.calendarWidth, stock.calendarHeight));
                EXPECT_EQ(g_maps[i].viewportOrg, CPoint(sx, sy)) << p << r << c;
                // Isotropic: the smaller scale of the two wins, the sign stays.
                EXPECT_TRUE(std::abs(g_maps[i].viewportExt.cx) <= scx &&
                            std::abs(g_maps[i].viewportExt.cy) <= scy);
                EXPECT_TRUE(std::abs(g_maps[i].viewportExt.cx) == scx ||
                            std::abs(g_maps[i].viewportExt.cy) == scy);
            }
    // Each quarter of a page holds the month the imposition put there (72 dpi: a form is 288 x 378).
    for (int p = 1; p <= 3; ++p)
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                int form = 0;
                view.m_imposition.GetSlotForm(1, r, c, p, form);
                EXPECT_EQ(MonthIn(pdf, p, 18 + 288 * (c - 1), 18 + 378 * (r - 1), 288, 378), form)
                    << "page " << p << " slot " << r << "," << c;
            }
}

// With overflow on, the crowded February prints its listing (titled February too) on the page right after
// it, then March follows; the interviews that did not fit on the 26th are on the listing only.
TEST_F(PrintPdf, AnOverflowingMonthPrintsItsListingRightAfterIt) {
    PrintingCalendar view;
    m_overflow = 1;
    const std::string pdf = Print(view, {PRINT_TYPE_NORMAL, PRINT_SORT_NONE, 0, 1, 1, 800, 1050, 0, 0});
    ASSERT_NE(pdf, "");
    ASSERT_EQ(PdfPages(pdf), 13);
    const int expected[] = {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int p = 1; p <= 13; ++p)
        EXPECT_EQ(MonthIn(pdf, p, 0, 0, 612, 792), expected[p - 1]) << "page " << p;
    for (int p : {2, 3}) {
        int rc = -1;
        const std::string text = RunCommand(
            "pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + pdf + "' -", &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(text.find("Interview 12") != std::string::npos, p == 3) << "page " << p;
    }
    Look(pdf, "overflow");
}

TEST_F(PrintPdf, OversizedYearTilesEveryFormOverFourSheets) {
    PrintingCalendar view;
    const std::string pdf = Print(view, {PRINT_TYPE_OVERSIZED, PRINT_SORT_NONE, 0, 1, 1, 1600, 2100, 0, 0});
    ASSERT_NE(pdf, "");
    EXPECT_EQ(PdfPages(pdf), 48);
    Look(pdf, "oversized");
}

TEST_F(PrintPdf, BookletYearReadsJanuaryToDecember) {
    for (int duplex : {1, 0}) {
        SCOPED_TRACE(duplex);
        PrintingCalendar view;
        g_flips = 0;
        const std::string pdf =
            Print(view, {PRINT_TYPE_BOOKLET, PRINT_SORT_NONE, 1, 2, 1, 525, 800, 1, duplex});
        ASSERT_NE(pdf, "");
        EXPECT_EQ(PdfPages(pdf), 6);
        EXPECT_EQ(g_flips, duplex ? 0 : 1);
        Look(pdf, duplex ? "booklet_duplex" : "booklet_twopass");
        // Cut lines on the grid's edges only, the dashed fold in its middle.
        int rows = 0, cols = 0, x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(view.m_imposition.GetGridRect(1, rows, cols, x, y, w, h), 1);
        const auto lines = Lines(pdf, 1);
        int dotted = 0, dashed = 0;
        for (const Line& l : lines)
            dotted += l.pen == "dash:3,3", dashed += l.pen == "dash:18,6";
        EXPECT_EQ(dotted, 4);
        EXPECT_EQ(dashed, 1);
        EXPECT_EQ(Count(lines, "dash:3,3", Pt(x), Pt(y), Pt(x), Pt(y + h)), 1);
        EXPECT_EQ(Count(lines, "dash:3,3", Pt(x + 2 * w), Pt(y), Pt(x + 2 * w), Pt(y + h)), 1);
        EXPECT_EQ(Count(lines, "dash:18,6", Pt(x + w), Pt(y), Pt(x + w), Pt(y + h)), 1);
        // The two halves of every landscape page (72 dpi: 792 x 612, a form 378 x 576).
        for (int p = 1; p <= 6; ++p)
            for (int c = 1; c <= 2; ++c) {
                int form = 0;
                view.m_imposition.GetSlotForm(1, 1, c, p, form);
                int x = 0, y = 0, cx = 0, cy = 0;
                view.m_imposition.GetSlotRect(1, c, p, x, y, cx, cy);
                // Device pixels at 600 dpi from the printable corner (0.25 inch in).
                const int left = (x + 150) * 72 / 600, width = cx * 72 / 600;
                EXPECT_EQ(MonthIn(pdf, p, left, 18, width, 576), form) << "page " << p << " column " << c;
            }
    }
}

namespace {

std::vector<std::pair<int, int>> g_steps;
int Step(void*, int form, int calendars) {
    g_steps.push_back({form, calendars});
    return 1;
}

} // namespace

// The per-form copies of a year: counts, cover, blanks, overflow listings and facing picture pages.
TEST_F(PrintPdf, FormListOfTheYear) {
    struct Case {
        const char* what;
        const char* cover;
        int coverFlag, blanks, overflow, facing, forms, firstMonthForm;
    };
    const Case cases[] = {
        {"twelve months", "", 0, 0, 0, 0, 12, 1},
        {"a cover and two blanks", "C:\\NOCOVER.BMP", 1, 2, 0, 0, 15, 4},
        {"the cover flag without a file", "", 1, 0, 0, 0, 12, 1},
        {"February's listing after it", "", 0, 0, 1, 0, 13, 1},
        {"facing picture pages", "", 0, 0, 0, 1, 24, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PrintingCalendar view;
        view.Bind(*m_doc, 2, VLDate(1, 1, 2026));
        m_doc->Layouts(2)->graphicSets[VLLayout::kLargePictures].SetOpt(k.facing ? 2 : 0);
        CPrintInfo info;
        {
            DEVMODE dm{};
            HANDLE printer = nullptr;
            char name[] = "Vellora PDF";
            ASSERT_TRUE(OpenPrinter(name, &printer, nullptr));
            DocumentProperties(nullptr, printer, name, &dm, nullptr, DM_OUT_BUFFER);
            ClosePrinter(printer);
            info.m_pPD->m_pd.hDC = CreateDC("WINSPOOL", name, nullptr, &dm);
        }
        VLPrintForms forms;
        g_steps.clear();
        int current = 7;
        ASSERT_EQ(forms.Build(&info, &view, VLDate(1, 1, 2026), nullptr, Step, CString(k.cover), k.coverFlag,
                              k.overflow, 0, 1, k.facing, 2, k.blanks, 12, 0, &current),
                  1);
        std::vector<std::pair<int, int>> steps;
        for (int i = 1; i <= 12; ++i)
            steps.push_back({i, 12});
        EXPECT_EQ(g_steps, steps);
        if (k.forms > 0) {
            EXPECT_EQ(forms.GetFormCount(), k.forms);
        }
        EXPECT_EQ(current, k.firstMonthForm - 1 - (k.facing ? 1 : 0))
            << "the view shows January's first form";
        int cover = 0, blank = 0;
        CString title;
        forms.GetFormTitle(1, cover, blank, title);
        EXPECT_EQ(cover, k.coverFlag && *k.cover ? 1 : 0);
        for (int f = 2; f < k.firstMonthForm; ++f) {
            forms.GetFormTitle(f, cover, blank, title);
            if (!k.facing) {
                EXPECT_EQ(blank, 1) << f;
            }
        }
        forms.GetFormTitle(forms.GetFormCount() + 1, cover, blank, title);
        EXPECT_EQ(blank, 1);
        EXPECT_TRUE(title.IsEmpty());
        // January's entry is the first calendar copy's; with overflow, a listing follows the month it
        // overflows from.
        const VLPrintFormEntry& jan =
            forms.m_pEntries[k.firstMonthForm - 1 - (k.coverFlag && *k.cover) - k.blanks];
        ASSERT_NE(jan.m_pCalendar, nullptr);
        EXPECT_EQ(jan.m_pCalendar->GetKeyDate().JulianDate(), VLDate(1, 1, 2026).JulianDate());
        if (k.overflow) {
            int listings = 0;
            for (int e = 0; e < forms.m_nEntries; ++e) {
                CCalendar* c = forms.m_pEntries[e].m_pCalendar;
                if (!c->IsAnOverflowCalendar()) continue;
                ++listings;
                ASSERT_GT(e, 0);
                CCalendar* before = forms.m_pEntries[e - 1].m_pCalendar;
                EXPECT_TRUE(before == c->GetParent() || before == c) << e;
            }
            EXPECT_EQ(forms.GetFormCount(), 12 + listings);
            // The sample crowds February only: its listing is the third entry.
            ASSERT_EQ(listings, 1);
            EXPECT_TRUE(forms.m_pEntries[2].m_pCalendar->IsAnOverflowCalendar());
            EXPECT_EQ(forms.m_pEntries[2].m_pCalendar->GetParent(), forms.m_pEntries[1].m_pCalendar);
            EXPECT_EQ(forms.m_pEntries[1].m_pCalendar->GetKeyDate().GetMonth(), 2);
        }
        // Drawing every form, blanks and a missing cover included, on the recording DC.
        HDC rec = VLCreateRecordingDC(850, 1100);
        CDC dc;
        dc.Attach(rec);
        dc.m_bPrinting = TRUE;
        int drawn = 0;
        for (int f = 1; f <= forms.GetFormCount(); ++f) {
            VLClearRecordedCalls(rec);
            forms.DrawForm(&dc, &info, &view, nullptr, f);
            drawn += VLRecordedCalls(rec).empty() ? 0 : 1;
        }
        EXPECT_GE(drawn, 12);
        dc.Detach();
        DeleteDC(rec);
        m_doc->Layouts(2)->graphicSets[VLLayout::kLargePictures].SetOpt(0);
    }
}
