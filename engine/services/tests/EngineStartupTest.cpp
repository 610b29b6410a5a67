// The engine's start inside a process, its language and its shutdown entry.

#include "drawing/Shades.h"
#include "services/EngineGlobals.h"
#include "services/EngineStartup.h"
#include "services/EngineUtil.h"

#include "VelmainAppTestEnv.h"

#include "base/System.h"
#include "gdi/SystemMetrics.h"
#include "velbase/CWindowsRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

// Calls the engine's entry points directly and checks the state they leave in the shared objects:
// Settings(), GetEngineGlobals(), the language of VLDate, and the registry. The language tests
// write "intl" keys and call DetermineLanguage on its own; tests that need a started engine call
// VelmainLib first and expect 0 from it. Shutdown is driven by passing window messages to WndProc
// with a null window. The library test puts its own string loader in front of the current one and
// puts the old one back at the end.
class EngineStartup : public VelmainAppTestEnv {};

TEST_F(EngineStartup, LanguageFromTheCode) {
    CWindowsRegistry::Write("intl", "sLanguage", "deu");
    EXPECT_TRUE(DetermineLanguage());
    EXPECT_EQ(Settings().m_nLanguageStringBase[0], 8500);
    EXPECT_EQ(Settings().m_nLanguageStringBase[1], 8500);
    EXPECT_EQ(VLDate::GetLanguage(), LANGUAGE_GERMAN);
    // The result reports a change, not success. German is already in force here, so the same code
    // gives FALSE and the string base stays at 8500.
    EXPECT_FALSE(DetermineLanguage());
    EXPECT_EQ(Settings().m_nLanguageStringBase[0], 8500);

    // A code without strings changes nothing.
    CWindowsRegistry::Write("intl", "sLanguage", "USA");
    EXPECT_FALSE(DetermineLanguage());
    EXPECT_EQ(Settings().m_nLanguageStringBase[0], 8500);
    EXPECT_EQ(VLDate::GetLanguage(), LANGUAGE_GERMAN);
}

TEST_F(EngineStartup, LanguageFromTheCountryBeforeWindows31) {
    // With version 3.0 set, the language follows iCountry instead of sLanguage, so the version
    // must be set before the loop runs.
    VLSetVersion(3, 0, 0, 0);
    const struct {
        const char* country; // nullptr: absent
        WORD base;
        LANGUAGE language;
        // Depends on the row before, because each row starts from the language the last one left:
        // "44" gives TRUE after Finnish, then FALSE when repeated. Moving a row can change its
        // expected value.
        BOOL changed;
    } cases[] = {
        {"351", 8800, LANGUAGE_PORTUGUESE, TRUE}, {"358", 8300, LANGUAGE_FINNISH, TRUE},
        {"44", 8000, LANGUAGE_ENGLISH, TRUE},     {"44", 8000, LANGUAGE_ENGLISH, FALSE},
        {"49", 8500, LANGUAGE_GERMAN, TRUE},      {nullptr, 8000, LANGUAGE_ENGLISH, TRUE},
    };
    for (const auto& c : cases) {
        CWindowsRegistry::Write("intl", "iCountry", c.country);
        EXPECT_EQ(DetermineLanguage(), c.changed) << (c.country ? c.country : "(absent)");
        EXPECT_EQ(Settings().m_nLanguageStringBase[0], c.base) << (c.country ? c.country : "(absent)");
        EXPECT_EQ(VLDate::GetLanguage(), c.language) << (c.country ? c.country : "(absent)");
    }
}

TEST_F(EngineStartup, StartLoadsSettingsAndMovesToTheProgramFolder) {
    EXPECT_EQ(VelmainLib(), 0);
    char cwd[PATH_MAX] = {};
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working directory of the whole process moves. getcwd sees the native path, while the
    // settings below hold the same folder in drive form, C:\prog\.
    EXPECT_EQ(std::string(cwd), Home() + "/prog");
    const CEngineSettings& s = Settings();
    EXPECT_EQ(s.m_nMagnify, 126);
    EXPECT_STREQ(s.m_EventListPath, "C:\\prog\\");
    EXPECT_EQ(s.m_Colors[16], GetSysColor(COLOR_GRAYTEXT));
    // A COLORREF is 0x00BBGGRR, so 0xE0FFFF is full red and green with blue at E0, a light yellow.
    const struct {
        const CBrush* brush;
        COLORREF colour;
        UINT style;
    } brushes[] = {{&s.m_Brushes[0], 0xFFFFFF, BS_SOLID},
                   {&s.m_Brushes[1], 0xC0C0C0, BS_SOLID},
                   {&s.m_Brushes[2], 0x404040, BS_SOLID},
                   {&s.m_Brushes[3], 0xE0FFFF, BS_SOLID},
                   {&s.m_Brushes[5], 0x000000, BS_SOLID},
                   {&s.m_Brushes[6], 0, BS_NULL},
                   {&s.m_Brushes[7], GetSysColor(COLOR_WINDOW), BS_SOLID}};
    for (const auto& b : brushes) {
        LOGBRUSH lb{};
        ASSERT_TRUE(::GetObject(b.brush->m_hObject, sizeof lb, &lb)) << (b.brush - s.m_Brushes);
        EXPECT_EQ(lb.lbStyle, b.style) << (b.brush - s.m_Brushes);
        // GDI ignores the colour of a null brush, so it is compared for solid brushes only.
        if (b.style == BS_SOLID) {
            EXPECT_EQ(lb.lbColor, b.colour) << (b.brush - s.m_Brushes);
        }
    }
    const struct {
        const CPen* pen;
        COLORREF colour;
        UINT style;
    } pens[] = {{&s.m_Pens[0], 0x808080, PS_SOLID},
                {&s.m_Pens[1], 0, PS_SOLID},
                {&s.m_Pens[2], 0xFFFFFF, PS_SOLID},
                {&s.m_Pens[3], 0x828282, PS_SOLID},
                {&s.m_Pens[4], 0, PS_NULL}};
    for (const auto& p : pens) {
        LOGPEN lp{};
        ASSERT_TRUE(::GetObject(p.pen->m_hObject, sizeof lp, &lp)) << (p.pen - s.m_Pens);
        EXPECT_EQ(lp.lopnStyle, p.style) << (p.pen - s.m_Pens);
        EXPECT_EQ(lp.lopnColor, p.colour) << (p.pen - s.m_Pens);
        // Width 0 gives a pen one pixel wide whatever the mapping mode.
        EXPECT_EQ(lp.lopnWidth.x, 0) << (p.pen - s.m_Pens);
    }
}

class GermanStartup : public VelmainAppTestEnv {
    // The key has to be in the registry before VelmainLib runs, since the test expects base 8500
    // without calling DetermineLanguage itself.
    void BeforeStart() override { CWindowsRegistry::Write("intl", "sLanguage", "DEU"); }
};

TEST_F(GermanStartup, DayNamesFollowTheLanguage) {
    ASSERT_EQ(VelmainLib(), 0);
    VLDate::Init();
    CString name, expected;
    VLDate::GetDayOfWeekName(name, 0, NAME_FULL);
    // String 8526 lies 26 past the German base of 8500, so the expected name is read from the same
    // string table.
    ASSERT_TRUE(expected.LoadString(8526));
    EXPECT_STREQ(name, expected);
    EXPECT_EQ(Settings().m_nLanguageStringBase[0], 8500);
}

TEST_F(EngineStartup, ShutdownEntryOnlyOnDestroy) {
    ASSERT_EQ(VelmainLib(), 0);
    // Set after the start, so a 42 found in the registry later can only come from the save at
    // shutdown.
    Settings().m_nAutoSaveSpan = 42;
    CPaperStock* extra =
        new CPaperStock(Settings().GetSize() ? *static_cast<CPaperStock*>(Settings()[0]) : CPaperStock());
    extra->name = "Shutdown stock";
    Settings().Add(extra);
    CString section;
    ASSERT_TRUE(section.LoadString(178));
    CRegistryEntryArray before;
    const int stocks = VLRegistry::ReadSection(section, before);
    // The raw handle is kept because it must outlive its brush object: after shutdown
    // GetObjectType answers 0 for a handle that no longer names an object.
    HGDIOBJ shade = GetShadeBrush(5, 0)->m_hObject;
    ASSERT_NE(GetEngineGlobals().m_penDash.m_hObject, nullptr);

    EXPECT_EQ(WndProc(nullptr, WM_CLOSE, 0, 0), 0);
    // Reading back the default "none" shows that WM_CLOSE has saved nothing; the empty queue below
    // shows that it has not asked the process to quit either.
    EXPECT_STREQ(VLRegistry::Read("General", "AutoSaveSpan", "none"), "none");
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    EXPECT_EQ(WndProc(nullptr, WM_DESTROY, 0, 0), 0);
    EXPECT_STREQ(VLRegistry::Read("General", "AutoSaveSpan", "none"), "42");
    CRegistryEntryArray after;
    EXPECT_EQ(VLRegistry::ReadSection(section, after), stocks + 1);
    EXPECT_EQ(Settings().m_Pens[3].m_hObject, nullptr);
    EXPECT_EQ(Settings().m_Brushes[3].m_hObject, nullptr);
    // The shade brushes and the utility pens go too.
    EXPECT_EQ(GetObjectType(shade), 0u);
    EXPECT_EQ(GetEngineGlobals().m_penDash.m_hObject, nullptr);
    EXPECT_EQ(GetEngineGlobals().m_penDot.m_hObject, nullptr);
    EXPECT_EQ(GetEngineGlobals().m_penWide.m_hObject, nullptr);
    // PM_REMOVE takes the quit message out of the queue, so it cannot end the message loop of a
    // later test.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(EngineStartup, UtilitiesOnTheApplicationsTables) {
    CreateEngineGdiObjects();
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // A colour outside the table gives 0, the same index as black: 0x123456 and 0x000000 cannot be
    // told apart afterwards.
    const struct {
        COLORREF rgb;
        WORD index;
    } toIndex[] = {{0x000000, 0},  {0x000080, 1}, {0xC0C0C0, 8},
                   {0xFFFFFF, 15}, {0x123456, 0}, {0xFFFF00, 14}};
    for (const auto& c : toIndex)
        EXPECT_EQ(RgbToStandardColor(c.rgb), c.index) << std::hex << c.rgb;
    // From 16 up the answer is the system's grey text colour, as 16 and 200 show.
    const struct {
        WORD index;
        COLORREF rgb;
    } toRgb[] = {{0, 0}, {4, 0x800000}, {15, 0xFFFFFF}, {16, grey}, {200, grey}};
    for (const auto& c : toRgb)
        EXPECT_EQ(StandardColorToRgb(c.index), c.rgb) << c.index;

    // Half the margin, rounded down but at least 2: 9 gives 4, while 3 would give 1 and is raised
    // to 2.
    const struct { int margin, half; } margins[] = {{0, 2}, {3, 2}, {5, 2}, {6, 3}, {9, 4}, {20, 10}};
    for (const auto& c : margins) {
        Settings().m_nEventMarginX = WORD(c.margin);
        Settings().m_nEventMarginY = WORD(c.margin);
        EXPECT_EQ(GetHalfEventMarginX(), c.half) << c.margin;
        EXPECT_EQ(GetHalfEventMarginY(), c.half) << c.margin;
    }

    Settings().m_chListSeparator = ',';
    CString token;
    // Delimiter 0 means the list separator from the settings, now a comma, so the semicolon stays
    // in the token. The result 4 is the position of the comma itself.
    EXPECT_EQ(NextToken(0, CString(" a;b,c"), token, 0), 4);
    EXPECT_STREQ(token, "a;b");
}

TEST_F(EngineStartup, PointSizesAtNinetySixDpi) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16;
    // At 96 dpi 16 pixels are 16 * 72 / 96 = 12 points, and 12 points are 16 pixels again.
    EXPECT_EQ(GetPointSize(&lf), 12);
    EXPECT_EQ(PointToSize(&lf, 12), 16);
    // PointToSize leaves the caller's font record as it was.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(PointToSize(&lf, 1), 1);
    // Large requests are capped: plain scaling of 100000 points would give 133333.
    EXPECT_EQ(PointToSize(&lf, 100000), 2010);
}

namespace {
const char* g_library = nullptr;
VLStringLoader g_next = nullptr;
// Answers string 24820 from g_library and passes other ids to the loader that was there before. A
// length of 0 stands for a string that does not exist.
int LoadLibraryName(UINT id, char* buf, int size) {
    if (id != 24820) return g_next ? g_next(id, buf, size) : 0;
    if (!g_library) return 0;
    // One byte is kept back for the closing NUL, so a long name is cut to size - 1 characters.
    int n = int(std::min(std::strlen(g_library), size_t(size - 1)));
    std::memcpy(buf, g_library, size_t(n));
    buf[n] = '\0';
    return n;
}
} // namespace

TEST_F(EngineStartup, EngineLibraryCheckFindsTheFileAndAcceptsIt) {
    WriteNativeFile(Home() + "/prog/VLCHECK.DLL", "x");
    WriteNativeFile(Home() + "/here.dll", "x");
    // Must be read before the loader is replaced; afterwards it would return LoadLibraryName
    // itself, which would then call itself without end.
    g_next = VLGetStringLoader();
    VLSetStringLoader(LoadLibraryName);
    // In the program folder, by its full name, missing, and no string at all: the check passes.
    for (const char* name : {"VLCHECK.DLL", "C:\\here.dll", "GONE.DLL", static_cast<const char*>(nullptr)}) {
        g_library = name;
        EXPECT_TRUE(CheckEngineLibraries()) << (name ? name : "(no string)");
    }
    g_library = "VLCHECK.DLL";
    EXPECT_EQ(VelmainLib(), 0);
    VLSetStringLoader(g_next);
}
