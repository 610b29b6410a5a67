/*
 * Fills a layout's own paper stock from the shared table, with lengths in inches and the layout's
 * margins and orientation applied. An unknown or unnamed stock is replaced by stock 0. Sizes are
 * converted first and turned for landscape afterwards.
 */
#include "data/PaperStocks.h"
#include "data/VLLayout.h"

#include "services/EngineUtil.h"

#include <initializer_list>
#include <utility>

namespace {

// Keeps a count within 1 to 4: 0 becomes 1 and 9 becomes 4.
WORD LimitForms(WORD n) {
    return n == 0 ? 1 : n > 4 ? 4 : n;
}

// A quarter turn clockwise: the left margin comes to the top.
void TurnMargins(int* m) {
    // All four are read before any is written. Top 1, right 2, bottom 3, left 4 become top 4,
    // right 1, bottom 2, left 3.
    int top = m[CPaperStock::kTop];
    int bottom = m[CPaperStock::kBottom];
    int left = m[CPaperStock::kLeft];
    int right = m[CPaperStock::kRight];
    m[CPaperStock::kTop] = left;
    m[CPaperStock::kRight] = top;
    m[CPaperStock::kBottom] = right;
    m[CPaperStock::kLeft] = bottom;
}

} // namespace

void InitLayoutPaperStock(VLLayout& layout, const CPaperStockTable& table) {
    const CPaperStock* stock = GetPaperStock(table, layout.stockIndex);
    if (!stock || stock->name.IsEmpty()) {
        layout.stockIndex = 0;
        stock = GetPaperStock(table, 0);
    }
    // A table not built yet still gives a usable page.
    const CPaperStock fallback;
    if (!stock) stock = &fallback;

    CPaperStock copy = *stock;
    // The copy holds inches from here on, so it must not be marked metric or its lengths could be
    // converted again.
    copy.metric = FALSE;
    if (layout.orientation == 0 || layout.orientation == 1) copy.landscape = layout.orientation;
    auto inches = [&](int v) { return stock->metric ? ConvertToInches(v) : v; };
    // A first margin of -1 means the layout sets none, and all four come from the stock.
    const int* calendar = layout.calendarMargins[0] == -1 ? stock->calendarMargins : layout.calendarMargins;
    const int* paper = layout.paperMargins[0] == -1 ? stock->paperMargins : layout.paperMargins;
    for (int i = 0; i < 4; ++i) {
        copy.calendarMargins[i] = inches(calendar[i]);
        copy.paperMargins[i] = inches(paper[i]);
    }
    copy.originLeft = inches(stock->originLeft);
    copy.originTop = inches(stock->originTop);
    copy.calendarWidth = inches(stock->calendarWidth);
    copy.calendarHeight = inches(stock->calendarHeight);
    copy.paperWidth = inches(stock->paperWidth);
    copy.paperHeight = inches(stock->paperHeight);
    if (copy.landscape) {
        std::swap(copy.calendarWidth, copy.calendarHeight);
        std::swap(copy.across, copy.down);
        copy.across = LimitForms(copy.across);
        copy.down = LimitForms(copy.down);
        std::swap(copy.paperWidth, copy.paperHeight);
        TurnMargins(copy.calendarMargins);
        TurnMargins(copy.paperMargins);
    }
    layout.paperStock = copy;
}
