/*
 * Checks how InitLayoutPaperStock fills a layout's own copy of a paper stock from a table, the
 * layout's stock index, its orientation and its margin overrides. The fixture builds one small
 * table for each test, and the tests address its entries by index. Each test sets the layout's
 * inputs first, makes the call, then reads the copy, either as formatted text or field by field.
 * The copy is expected in inches whatever unit the stock uses.
 */
#include "data/PaperStocks.h"
#include "data/VLLayout.h"
#include "services/EngineUtil.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The order of the Add calls is fixed by the tests: 0 is Letter, 1 Wide, 2 a free slot, 3 Metric.
class LayoutPaperStock : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        auto* letter = new CPaperStock;
        letter->name = "Letter";
        m_table.Add(letter);
        // Landscape, with every length its own.
        m_table.Add(new CPaperStock("Wide", 1, 0, 2, 3, 5, 6, 850, 800, 1100, 1000, 1, 1, 10, 20, 30, 40, 1,
                                    2, 3, 4));
        // A stock left without a name stands for a free slot; a layout pointing at it falls back
        // to index 0.
        m_table.Add(new CPaperStock);
        // Same measures as Wide, so the metric case must print Wide's numbers again after
        // conversion there and back.
        auto* cm = new CPaperStock(*GetPaperStock(m_table, 1));
        cm->name = "Metric";
        cm->metric = TRUE;
        cm->ConvertStockToMetric();
        m_table.Add(cm);
    }
    CPaperStockTable m_table;
};

// The layout's copy as the settings form writes it: name, C/T, L/P, origin top and left, calendar height and
// width, forms across and down, paper height and width, calendar margins, paper margins (top, bottom, left,
// right), I/M.
TEST_F(LayoutPaperStock, CopyWithOverridesAndTurn) {
    struct Case {
        const char* what;
        WORD stockIndex;
        std::function<void(VLLayout&)> set;
        const char* copy;
        WORD indexAfter;
    } cases[] = {
        {"landscape override, no margin overrides", 0,
         [](VLLayout& l) {
             l.orientation = 1;
             // A -1 in the first margin alone keeps all four of the stock's; left at zero, as in
             // the next case, they print as 0.00.
             l.calendarMargins[0] = -1;
         },
         "Letter;C;L;0.00;0.00;8.50;11.00;1; 1;8.50;11.00;0.75;0.50;0.50;0.75;0.75;0.50;0.50;0.75;I", 0},
        {"landscape override, reset margin overrides", 0, [](VLLayout& l) { l.orientation = 1; },
         "Letter;C;L;0.00;0.00;8.50;11.00;1; 1;8.50;11.00;0.00;0.00;0.00;0.00;0.75;0.50;0.50;0.75;I", 0},
        {"both margin overrides", 0,
         [](VLLayout& l) {
             for (int i = 0; i < 4; ++i) {
                 l.calendarMargins[i] = 10 * (i + 1);
                 l.paperMargins[i] = i + 1;
             }
         },
         "Letter;C;P;0.00;0.00;11.00;8.50;1; 1;11.00;8.50;0.10;0.20;0.30;0.40;0.01;0.02;0.03;0.04;I", 0},
        {"the stock's own landscape", 1,
         [](VLLayout& l) {
             // 2 takes the stock's own orientation, while 0 and 1 force portrait and landscape.
             // Turning Wide moves margins 10, 20, 30, 40 (top, bottom, left, right) to 30, 40, 20,
             // 10.
             l.orientation = 2;
             l.calendarMargins[0] = -1;
         },
         "Wide;C;L;0.06;0.05;8.00;10.00;3; 2;8.50;11.00;0.30;0.40;0.20;0.10;0.03;0.04;0.02;0.01;I", 1},
        {"portrait override of a landscape stock", 1,
         [](VLLayout& l) {
             l.orientation = 0;
             l.calendarMargins[0] = -1;
         },
         "Wide;C;P;0.06;0.05;10.00;8.00;2; 3;11.00;8.50;0.10;0.20;0.30;0.40;0.01;0.02;0.03;0.04;I", 1},
        {"index past the table", 9, [](VLLayout&) {},
         "Letter;C;P;0.00;0.00;11.00;8.50;1; 1;11.00;8.50;0.00;0.00;0.00;0.00;0.75;0.50;0.75;0.50;I", 0},
        {"free slot", 2, [](VLLayout&) {},
         "Letter;C;P;0.00;0.00;11.00;8.50;1; 1;11.00;8.50;0.00;0.00;0.00;0.00;0.75;0.50;0.75;0.50;I", 0},
        {"metric stock back in inches", 3,
         [](VLLayout& l) {
             l.orientation = 2;
             l.calendarMargins[0] = -1;
         },
         "Metric;C;L;0.06;0.05;8.00;10.00;3; 2;8.50;11.00;0.30;0.40;0.20;0.10;0.03;0.04;0.02;0.01;I", 3},
    };
    for (const Case& c : cases) {
        VLLayout l;
        l.stockIndex = c.stockIndex;
        c.set(l);
        // The call may rewrite stockIndex, so the case's inputs must be in place before it.
        InitLayoutPaperStock(l, m_table);
        EXPECT_EQ(FormatPaperStock(l.paperStock, ';', '.'), c.copy) << c.what;
        EXPECT_EQ(l.stockIndex, c.indexAfter) << c.what;
        EXPECT_FALSE(l.paperStock.metric) << c.what;
    }
}

TEST_F(LayoutPaperStock, TurnedFormsStayInOneToFour) {
    CPaperStock* wide = GetPaperStock(m_table, 1);
    wide->across = 4;
    // Landscape swaps the two counts: down 0 becomes across and is raised to 1, across 4 becomes
    // down.
    wide->down = 0;
    VLLayout l;
    l.stockIndex = 1;
    l.orientation = 2;
    InitLayoutPaperStock(l, m_table);
    EXPECT_EQ(l.paperStock.across, 1);
    EXPECT_EQ(l.paperStock.down, 4);
}

TEST_F(LayoutPaperStock, MetricOverridesAreInTheStocksUnits) {
    VLLayout l;
    l.stockIndex = 3;
    for (int i = 0; i < 4; ++i) {
        l.calendarMargins[i] = ConvertToMetric(100 * (i + 1));
        l.paperMargins[i] = -1;
    }
    // Portrait keeps the margin order, so each override is compared at its own index.
    l.orientation = 0;
    InitLayoutPaperStock(l, m_table);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l.paperStock.calendarMargins[i], 100 * (i + 1)) << i;
}

} // namespace
