// Prints jobs on the paper model, assembles them as the user is told to, and reads the result.

#include "ImpositionTestUtil.h"
#include "PaperSim.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using papersim::Printer;
using papersim::Rect;
using papersim::Result;

namespace {

// Unequal margins and offsets everywhere, so that a back that is not the mirror of its front shows.
Job Asymmetric(int type, int across, int down, int pairedDown, int forms) {
    Job j;
    j.type = type;
    j.across = across;
    j.down = down;
    j.pairedDown = pairedDown;
    j.forms = forms;
    // The usable width is 1100 - 50 - 25 = 1025, and the grid offset of 25 leaves 1000, room for
    // five cells of 200. Down the page 1300 is left, room for five cells of 250. Grids added to
    // the table below must stay within that, or Impose refuses the job.
    j.W = 1100, j.H = 1400, j.L = 50, j.R = 25, j.T = 50, j.B = 25;
    j.gx = 25, j.gy = 25;
    j.fw = 200, j.fh = 250, j.fl = 50, j.fr = 25, j.ft = 50, j.fb = 25;
    return j;
}

// The table's types below 10 print one side only, so they get the four tray combinations of a
// printer without duplexing. Types from 10 up get a duplex printer as well, five in all.
std::vector<Printer> PrintersFor(int type) {
    std::vector<Printer> printers;
    for (int in : {0, 1})
        for (int out : {0, 1})
            printers.push_back(Printer{false, in != 0, out != 0});
    if (type >= 10) printers.push_back(Printer{true, false, false});
    return printers;
}

std::string Describe(const Job& j, const Printer& p) {
    std::ostringstream s;
    s << "type " << j.type << ' ' << j.across << 'x' << j.down
      << (j.pairedDown ? " paired down" : " paired across") << ", " << j.forms << " forms, "
      << (p.duplex ? std::string("duplex")
                   : std::string("input face ") + (p.inputFaceUp ? "up" : "down") + ", output face " +
                         (p.outputFaceUp ? "up" : "down"));
    return s.str();
}

std::vector<int> ReadingOrder(int forms) {
    std::vector<int> v;
    for (int f = 1; f <= forms; ++f)
        v.push_back(f);
    return v;
}

// Empty slots read as 0. Only those at the end go: {1, 2, 0, 0} becomes {1, 2}, while the 0 in {1,
// 0, 2} stays and makes the comparison fail.
std::vector<int> WithoutTrailingBlanks(std::vector<int> v) {
    while (!v.empty() && v.back() == 0)
        v.pop_back();
    return v;
}

struct Grid {
    int type, across, down, pairedDown;
};

// For type 14 the paired direction needs an even count: columns normally, rows when pairedDown is
// 1. Impose refuses an odd count there, which would stop the tests at their first assertion.
const Grid kGrids[] = {
    {3, 2, 2, 0},  {3, 3, 1, 0},  {4, 2, 2, 0},  {4, 1, 3, 0},  {5, 2, 2, 0},  {5, 3, 2, 0},  {6, 2, 2, 0},
    {6, 1, 3, 0},  {10, 2, 2, 0}, {10, 3, 2, 1}, {11, 2, 2, 0}, {11, 2, 3, 1}, {10, 1, 1, 0}, {12, 2, 1, 0},
    {12, 2, 2, 0}, {12, 3, 2, 0}, {12, 2, 1, 1}, {12, 2, 3, 1}, {12, 1, 1, 0}, {13, 2, 1, 0}, {13, 2, 2, 0},
    {13, 3, 2, 0}, {13, 1, 2, 1}, {13, 2, 3, 1}, {14, 2, 1, 0}, {14, 2, 2, 0}, {14, 4, 1, 0}, {14, 4, 2, 0},
    {14, 2, 3, 0}, {14, 1, 2, 1}, {14, 2, 2, 1}, {14, 1, 4, 1}, {14, 2, 4, 1}, {14, 3, 2, 1},
};

} // namespace

TEST(Assembly, EveryJobAssemblesIntoReadingOrder) {
    int runs = 0;
    for (const Grid& g : kGrids)
        for (int forms : {1, 2, 3, 5, 7, 8, 11, 12, 16, 20, 33}) {
            const Job job = Asymmetric(g.type, g.across, g.down, g.pairedDown, forms);
            for (const Printer& printer : PrintersFor(g.type)) {
                Job j = job;
                // The job must describe the very printer that the paper model plays, because the
                // page order of a two-pass job depends on its trays.
                j.duplex = printer.duplex;
                j.inputFaceUp = printer.inputFaceUp, j.outputFaceUp = printer.outputFaceUp;
                VLImposition imp;
                ASSERT_EQ(Impose(imp, j), 1) << Describe(j, printer);
                const Result r = papersim::Run(imp, printer);
                ASSERT_EQ(r.error, "") << Describe(j, printer);
                EXPECT_EQ(WithoutTrailingBlanks(r.reading), ReadingOrder(forms)) << Describe(j, printer);
                // A single page has no order to reverse, so the flag is compared only from two
                // pages up.
                if (g.type <= 6 && imp.m_nPages > 1) {
                    EXPECT_EQ(r.reversed, printer.outputFaceUp) << Describe(j, printer);
                }
                ++runs;
            }
        }
    // Guards against loops that quietly run too little. As the table stands, 8 grids with 4
    // printers and 26 grids with 5 make 162 pairs, times 11 form counts gives 1782 runs.
    EXPECT_GT(runs, 1000);
}

// Turns each printed back over on paper and looks for it behind the front, so it checks positions
// without relying on reading order.
TEST(Assembly, EveryFrontSlotLiesBehindTheBackSlotOfItsPartner) {
    for (const Grid& g : kGrids) {
        if (g.type < 10) continue;
        for (int forms : {2, 8, 12, 16}) {
            const Job job = Asymmetric(g.type, g.across, g.down, g.pairedDown, forms);
            for (const Printer& printer : PrintersFor(g.type)) {
                Job j = job;
                j.duplex = printer.duplex;
                j.inputFaceUp = printer.inputFaceUp, j.outputFaceUp = printer.outputFaceUp;
                VLImposition imp;
                ASSERT_EQ(Impose(imp, j), 1);
                const Result r = papersim::Run(imp, printer);
                ASSERT_EQ(r.error, "") << Describe(j, printer);
                for (const auto& sheet : r.sheets) {
                    const auto& front = sheet.face[0];
                    const auto& back = sheet.face[1];
                    // A back without forms is still printed: two forms of type 10 on a 2 x 2 grid
                    // fill part of the front and leave page 2 blank.
                    ASSERT_TRUE(front.printed && back.printed) << Describe(j, printer);
                    // The two grids cover the same piece of paper.
                    Rect gf{front.grid.x, front.grid.y, front.grid.cx * front.columns,
                            front.grid.cy * front.rows};
                    Rect gb{back.grid.x, back.grid.y, back.grid.cx * back.columns, back.grid.cy * back.rows};
                    // With two columns the front grid runs from 75 to 475, so the back grid has to
                    // start at 1100 - 475 = 625 to cover it once turned.
                    EXPECT_EQ(papersim::Turn(gb, j.W, j.H, j.pairedDown), gf) << Describe(j, printer);
                    for (const auto& m : front.marks) {
                        // The slot straight behind this one, found by position alone.
                        const papersim::Mark* behind = nullptr;
                        for (const auto& b : back.marks)
                            if (papersim::Turn(b.r, j.W, j.H, j.pairedDown) == m.r) behind = &b;
                        // This has to stop the test, since the lines below read through the
                        // pointer.
                        ASSERT_NE(behind, nullptr)
                            << Describe(j, printer) << ": nothing behind form " << m.form;
                        // A cut-out piece or a booklet leaf carries two consecutive forms, odd in front.
                        const int lo = std::min(m.form, behind->form), hi = std::max(m.form, behind->form);
                        // A blank on either face makes lo 0 and is skipped. Either face may hold
                        // the lower number: in a booklet of eight, 4 is printed in front of 3, but
                        // 5 in front of 6.
                        if (g.type >= 12 && lo > 0) {
                            EXPECT_TRUE(lo % 2 == 1 && hi == lo + 1)
                                << Describe(j, printer) << ": " << m.form << " behind " << behind->form;
                        }
                    }
                }
            }
        }
    }
}

namespace {

// psbook's folios of one signature: each run of four output pages is one folded sheet.
std::vector<std::vector<int>> PsbookFolios(int pages) {
    // Rounds up to whole folded sheets of four pages, so 11 pages give 12. One signature of that
    // size nests all the sheets into a single booklet.
    const int signature = (pages + 3) / 4 * 4;
    const std::string dir = testing::TempDir();
    const std::string in = dir + "/vl_booklet.ps", out = dir + "/vl_booklet_out.ps";
    {
        // The inner block closes the stream, so the file is complete on disk before psbook reads
        // it.
        std::ofstream ps(in);
        ps << "%!PS-Adobe-3.0\n%%Pages: " << pages << "\n%%EndComments\n%%EndProlog\n";
        for (int p = 1; p <= pages; ++p)
            ps << "%%Page: " << p << ' ' << p << "\nshowpage\n";
        ps << "%%Trailer\n%%EOF\n";
    }
    int rc = -1;
    RunCommand("psbook -q -s" + std::to_string(signature) + " " + in + " " + out, &rc);
    EXPECT_EQ(rc, 0) << "psbook (Debian package psutils) is needed";
    std::ifstream ps(out);
    std::string line;
    std::vector<int> order;
    while (std::getline(ps, line))
        if (line.rfind("%%Page: ", 0) == 0) {
            // The label starts after the 8 characters of the prefix and ends at the next space.
            // Filler pages are labelled "*" and become 0, the same mark our blank slots carry.
            std::string label = line.substr(8, line.find(' ', 8) - 8);
            order.push_back(label == "*" ? 0 : std::stoi(label));
        }
    std::vector<std::vector<int>> folios;
    for (size_t i = 0; i + 4 <= order.size(); i += 4) {
        std::vector<int> f(order.begin() + i, order.begin() + i + 4);
        // Sorting inside a folio and then across folios removes printing order, so only the
        // question of which four pages share a sheet remains: 8, 1, 2, 7 becomes 1, 2, 7, 8.
        std::sort(f.begin(), f.end());
        folios.push_back(f);
    }
    std::sort(folios.begin(), folios.end());
    return folios;
}

} // namespace

TEST(Assembly, BookletFoliosAgreeWithPsbook) {
    const Grid booklets[] = {{14, 2, 1, 0}, {14, 2, 2, 0}, {14, 4, 2, 0}, {14, 1, 2, 1}, {14, 2, 4, 1}};
    for (const Grid& g : booklets)
        for (int forms : {2, 5, 8, 11, 12, 16, 20, 33}) {
            Job j = Asymmetric(g.type, g.across, g.down, g.pairedDown, forms);
            VLImposition imp;
            ASSERT_EQ(Impose(imp, j), 1);
            const Result r = papersim::Run(imp, Printer{true, false, false});
            ASSERT_EQ(r.error, "");
            std::vector<std::vector<int>> ours;
            for (auto f : r.folios) {
                std::sort(f.begin(), f.end());
                // After the sort the last entry is the largest, so 0 there means a wholly blank
                // folio. Twelve forms on a 2 x 2 grid need three folios, but two sheets hold four;
                // psbook does not list the fourth.
                if (f.back() != 0) ours.push_back(f);
            }
            std::sort(ours.begin(), ours.end());
            EXPECT_EQ(ours, PsbookFolios(forms)) << Describe(j, Printer{true, false, false});
        }
}
