#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctype.h>
#include <filesystem>

#include "base/CRuntime.h"
#include "base/CString.h"

TEST(CRuntime, RandIsTheMsvcGeneratorAndLeavesTheCLibrarysAlone) {
    // Each test runs in a fresh process, so the generator is unseeded here.
    EXPECT_EQ(rand(), 41);
    EXPECT_EQ(rand(), 18467);
    EXPECT_EQ(rand(), 6334);
    srand(1);
    EXPECT_EQ(rand(), 41);
    srand(0);
    EXPECT_EQ(rand(), 38);
    // The C library's own generator is untouched and still unseeded: glibc's first value.
    EXPECT_EQ((rand)(), 1804289383);
}

TEST(CRuntime, NumbersParseWith32BitLimits) {
    struct Case {
        const char* text;
        int base;
        LONG value;
        int used; // characters consumed
        bool range;
    } cases[] = {
        {"  42xyz", 10, 42, 4, false},
        {"\t-17", 10, -17, 4, false},
        {"+7", 10, 7, 2, false},
        {"2147483647", 10, 2147483647, 10, false},
        {"2147483648", 10, INT32_MAX, 10, true},
        {"-2147483648", 10, INT32_MIN, 11, false},
        {"-2147483649", 10, INT32_MIN, 11, true},
        {"99999999999999999999", 10, INT32_MAX, 20, true},
        {"0x1A", 0, 26, 4, false},
        {"0x1A", 16, 26, 4, false},
        {"1A", 16, 26, 2, false},
        {"017", 0, 15, 3, false},
        {"0xg", 16, 0, 1, false}, // the 0 alone
        {" -", 10, 0, 0, false},  // no digits: nothing consumed
        {"\xa0"
         "5",
         10, 0, 0, false}, // a no-break space is no C-locale blank
        {"z", 36, 35, 1, false},
    };
    for (auto& c : cases) {
        char* end = nullptr;
        errno = 0;
        EXPECT_EQ(strtol(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
        EXPECT_EQ(errno == ERANGE, c.range) << c.text;
        if (c.base == 10) {
            EXPECT_EQ(atoi(c.text), c.value) << c.text;
        }
    }
    char* end = nullptr;
    EXPECT_EQ(strtoul("4294967295", &end, 10), 4294967295u);
    EXPECT_EQ(strtoul("-1", &end, 10), 4294967295u);
    errno = 0;
    EXPECT_EQ(strtoul("4294967296", &end, 10), 4294967295u);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(atol("-2147483649"), INT32_MIN);
}

class CLocale : public PlatformTestEnv {};

TEST_F(CLocale, KeptAfterTheUserLocaleIsSet) {
    // A locale with a decimal comma: the system's, or one made here from the locale sources.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::string dir = Root() + "/locale";
        std::filesystem::create_directories(dir);
        RunCommand("localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1");
        setenv("LOCPATH", dir.c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    ASSERT_STREQ(buf, "1,5"); // the locale is really in force
    VLKeepCLocale();
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    EXPECT_FALSE(isalpha(0xE9));
    const char* picture = "%0.2d|%2.2u|%.2f"; // the system's own pictures, which the compiler frowns on
    EXPECT_EQ(VLFormat(picture, 5, 7u, 0.25), "05|07|0.25");
    // The rest of the user's locale stays, for the messages of the C library.
    EXPECT_STRNE(std::setlocale(LC_MESSAGES, nullptr), "C");
}
