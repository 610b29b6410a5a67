#pragma once
// What poppler reads back from a printed PDF: its page count and the month a region of a page is titled.

#include "testing/PlatformTestEnv.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace vlpdf {

inline const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

inline int PdfPages(const std::string& pdf) {
    int rc = -1;
    const std::string out = RunCommand("pdfinfo '" + pdf + "' 2>&1", &rc);
    const size_t at = out.find("Pages:");
    return rc == 0 && at != std::string::npos ? std::atoi(out.c_str() + at + 6) : -1;
}
// The month whose name is written largest in a region of a page (in points), 0 when none: the title,
// not the small calendars beside it. With broken, a title hyphenated over two lines counts by its first
// part ("Decem-", four letters at least).
inline int MonthIn(const std::string& pdf, int page, int x, int y, int w, int h, bool broken = false) {
    int rc = -1;
    std::ostringstream cmd;
    cmd << "pdftotext -bbox -f " << page << " -l " << page << " '" << pdf << "' - 2>/dev/null";
    const std::string html = RunCommand(cmd.str(), &rc);
    auto attr = [&](size_t at, size_t close, const char* name) {
        const size_t a = html.find(name, at);
        return a < close ? std::atof(html.c_str() + a + std::strlen(name)) : 0.0;
    };
    int best = 0;
    double tallest = 0;
    for (size_t at = html.find("<word"); at != std::string::npos; at = html.find("<word", at + 1)) {
        const size_t close = html.find('>', at), end = html.find("</word>", at);
        if (close == std::string::npos || end == std::string::npos) break;
        const std::string word = html.substr(close + 1, end - close - 1);
        const double x0 = attr(at, close, "xMin=\""), x1 = attr(at, close, "xMax=\"");
        const double y0 = attr(at, close, "yMin=\""), y1 = attr(at, close, "yMax=\"");
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        if (cx < x || cx > x + w || cy < y || cy > y + h) continue;
        std::string stem = word;
        if (broken && !stem.empty() && stem.back() == '-') stem.pop_back();
        for (int m = 0; m < 12; ++m) {
            const bool named = word == kMonths[m] ||
                               (broken && stem.size() >= 4 && std::string(kMonths[m]).rfind(stem, 0) == 0);
            if (named && y1 - y0 > tallest) tallest = y1 - y0, best = m + 1;
        }
    }
    return best;
}

} // namespace vlpdf
