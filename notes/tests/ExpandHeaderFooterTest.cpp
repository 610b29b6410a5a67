#include <gtest/gtest.h>

#include <string>

#include "notes/ExpandHeaderFooter.h"
#include "testing/PlatformTestEnv.h"

namespace {

// 1995-03-04 13:45:17 UTC (the tests run in UTC).
constexpr time_t kWhen = 794324717;

std::string PythonStrftime(const std::string& format) {
    int rc = 0;
    std::string out = RunCommand(PythonPath() + " -c \"import time, sys; sys.stdout.write(time.strftime('" +
                                     format + "', time.gmtime(" + std::to_string(kWhen) + ")))\"",
                                 &rc);
    EXPECT_EQ(rc, 0);
    return out;
}

TEST(ExpandHeaderFooter, PageNameAndTimeAsTheTemplateSays) {
    struct Case {
        const char* templ;
        const char* name;
        int page;
        const char* want; // nullptr: Python's strftime of the template as written
    } cases[] = {
        {"Page: &p", "C:\\NOTES\\A.TXT", 3, "Page: 3"},
        {"File: &f", "C:\\NOTES\\A.TXT", 1, "File: C:\\NOTES\\A.TXT"},
        {"File: &f", nullptr, 1, "File: "},
        {"File: &f", "", 1, "File: "},
        // Only the first of each code; the second "&p" passes through the time formatting unchanged.
        {"&p of &p", "x", 2, "2 of &p"},
        {"&f &f", "n", 1, "n &f"},
        // The name comes in after the page: its own "&p" stays.
        {"&f page &p", "a&pb", 7, "a&pb page 7"},
        // A "%" in the path prints as it stands, while the template's codes still work.
        {"&f", "C:\\NOTES\\100%.TXT", 1, "C:\\NOTES\\100%.TXT"},
        {"&f %Y", "C:\\%d%m", 1, "C:\\%d%m 1995"},
        {"", "x", 1, ""},
    };
    for (const Case& c : cases) {
        CString got = ExpandHeaderFooter(c.templ, c.name, c.page, CTime(kWhen));
        EXPECT_EQ(std::string(LPCSTR(got)), c.want) << c.templ << " / " << (c.name ? c.name : "(none)");
    }
    for (const char* format : {"%d.%m.%Y %H:%M:%S", "%A, %B %d", "%y%j%w", "%I:%M %p"}) {
        CString got = ExpandHeaderFooter(format, "x", 1, CTime(kWhen));
        EXPECT_EQ(std::string(LPCSTR(got)), PythonStrftime(format)) << format;
    }
}

} // namespace
