/*
 * Tests how paper stocks go between the settings section and the table held in the engine
 * settings. Values are put into the section, InitPaperStock builds the table with the built-in
 * stock in slot 0, and the stocks are compared in the text form of FormatPaperStock. What
 * WritePaperStocks stores is read back from the registry file by a separate script. Name lookup
 * and the choice of metric units are checked as well.
 */
#include "data/PaperStocks.h"

#include "modules/Modules.h"
#include "services/CEngineSettings.h"
#include "testing/PlatformTestEnv.h"
#include "velbase/CWindowsRegistry.h"
#include "velbase/VLRegistry.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

const char* const kSection = "Calendar Paper Stocks";
const char* const kBuiltInValue = "Letter - 8.5 x 11;C;P;0.00;0.00;11.00;8.50;1; 1;11.00;8.50;"
                                  "0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I";

// "key=value" lines as the reader prints them.
std::string Lines(std::initializer_list<std::pair<const char*, const char*>> values) {
    std::string out;
    for (const auto& [key, value] : values)
        out.append(key).append("=").append(value).append("\n");
    return out;
}

void ExpectSame(const CPaperStock& a, const CPaperStock& b) {
    EXPECT_EQ(FormatPaperStock(a, ';', '.'), FormatPaperStock(b, ';', '.'));
    EXPECT_EQ(a.flag1, b.flag1);
}

class PaperStockTable : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // The program folder is set before the library is loaded by its bare name.
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr);
        // Fixed separators, so the expected texts do not depend on the regional settings.
        m_settings.m_chListSeparator = ';';
        m_settings.m_chDecimal = '.';
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, so the handle may still be
        // null.
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    // The member hides the global function of the same name, so the leading :: is needed to reach
    // it.
    void InitPaperStock() { ::InitPaperStock(m_settings); }
    void WritePaperStocks() { ::WritePaperStocks(m_settings); }
    void InitPaperStockConversion() { ::InitPaperStockConversion(m_settings); }
    int FindStock(const CString& name) { return ::FindStock(m_settings, name); }
    CEngineSettings& Settings() { return m_settings; }
    CPaperStockTable& Table() { return m_settings; }
    CPaperStock& Stock(int i) { return *GetPaperStock(Table(), i); }
    // The section as an outside reader sees it in the settings file.
    std::string SectionAsFileSays() {
        // Starts at -1, so a run that sets no exit code does not pass for success.
        int rc = -1;
        const std::string script =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/engine/services/tests/data/reg_section.py";
        std::string out = RunCommand(
            PythonPath() + " " + script + " '" + Root() + "/registry/HKCU.reg' '\\" + kSection + "'", &rc);
        EXPECT_EQ(rc, 0);
        return out;
    }
    // Numbers the values Stock0, Stock1 and so on in the order given.
    static void Seed(std::initializer_list<const char*> values) {
        int k = 0;
        for (const char* v : values) {
            CString key;
            key.Format("Stock%d", k++);
            VLRegistry::Write(kSection, key, v);
        }
    }

    HMODULE m_velres = nullptr;
    CEngineSettings m_settings;
};

} // namespace

TEST_F(PaperStockTable, EmptySectionWritesTheBuiltInStockAtOnce) {
    InitPaperStock();
    ASSERT_EQ(Table().GetSize(), 1);
    EXPECT_EQ(Stock(0).name, "Letter - 8.5 x 11");
    EXPECT_TRUE(Settings().m_bPaperStocksChanged);
    EXPECT_EQ(SectionAsFileSays(), Lines({{"Stock0", kBuiltInValue}}));

    CPaperStock builtIn;
    builtIn.name = "Letter - 8.5 x 11";
    // The flag is cleared so that the second read shows whether it sets it again. By then the
    // section holds the built-in stock, and nothing should change.
    Settings().m_bPaperStocksChanged = 0;
    InitPaperStock();
    ASSERT_EQ(Table().GetSize(), 1);
    ExpectSame(Stock(0), builtIn);
    EXPECT_FALSE(Settings().m_bPaperStocksChanged);
}

TEST_F(PaperStockTable, ValuesReadIntoStocks) {
    // Forms 7 and 0 become 4 and 1, and 100 and -1 become 1 and 1. Small c and l are taken as C
    // and L, but small m gives I, unlike M. The comma in "5,25" is read as a decimal point, since
    // that value is split at semicolons.
    struct Case {
        const char* value;
        const char* expect; // the stock as this writer puts it, ';' and '.'
    } cases[] = {
        // Forms 7 and 0, 100 and -1; an empty forms token takes the built-in 1.
        {"A;C;P;0.00;0.00;11.00;8.50;7; 0;11.00;8.50;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I",
         "A;C;P;0.00;0.00;11.00;8.50;4; 1;11.00;8.50;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I"},
        {"B;T;L;0.00;0.00;11.00;8.50;100;-1;11.00;8.50;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;M",
         "B;T;L;0.00;0.00;11.00;8.50;1; 1;11.00;8.50;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;M"},
        {"C;c;l;1;2.5;3.50;4.505;;3;5,25;6;;;;;;;;;m",
         "C;C;L;1.00;2.50;3.50;4.50;1; 3;5.25;6.00;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I"},
        // Commas where the value has too few semicolons; a value that ends early keeps the defaults.
        {"D,x,P,0.10,0.20,0.30,0.40,2, 2,0.50,0.60,0.01,0.02,0.03,0.04,0.05",
         "D;T;P;0.10;0.20;0.30;0.40;2; 2;0.50;0.60;0.01;0.02;0.03;0.04;0.05;0.50;0.75;0.50;I"},
    };
    for (const Case& c : cases) {
        VLRegistry::Write(kSection, "", "");
        Seed({c.value});
        InitPaperStock();
        // The built-in stock in slot 0 and the one read, which is why the result is taken from
        // slot 1.
        ASSERT_EQ(Table().GetSize(), 2) << c.value;
        EXPECT_EQ(FormatPaperStock(Stock(1), ';', '.'), c.expect) << c.value;
    }
}

// "Short" ends after 15 fields and is dropped, while the value of 16 fields in the test above is
// accepted. The third value matches the built-in name apart from case, so it fills slot 0, as its
// landscape setting shows, and "Last" moves up to slot 2.
TEST_F(PaperStockTable, BuiltInKeepsSlotZeroAndSkippedValuesTakeNoSlot) {
    Seed({"First;T;P;0.00;0.00;1.00;1.00;1; 1;1.00;1.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;I",
          "Short;T;P;0.00;0.00;1.00;1.00;1; 1;1.00;1.00;0.00;0.00;0.00;0.00",
          "LETTER - 8.5 X 11;C;L;0.00;0.00;11.00;8.50;1; "
          "1;11.00;8.50;0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I",
          "Last;C;P;0.00;0.00;2.00;2.00;1; 1;2.00;2.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;I"});
    InitPaperStock();
    ASSERT_EQ(Table().GetSize(), 3);
    EXPECT_EQ(Stock(0).name, "Letter - 8.5 x 11");
    EXPECT_TRUE(Stock(0).landscape);
    EXPECT_EQ(Stock(1).name, "First");
    EXPECT_EQ(Stock(2).name, "Last");
    EXPECT_EQ(FindStock(Stock(2).name), 2);
}

// The four old values are too short to be read, so the table starts with the built-in stock alone.
// The stock without a name at index 1 is not written, and the poster at index 2 becomes Stock1.
// Its semicolon turns into a dash because it would split the value, and a width of 1234 is written
// as 12.34.
TEST_F(PaperStockTable, WritingNumbersNamedStocksWithoutGaps) {
    Seed({"old0", "old1", "old2", "old3"});
    InitPaperStock();
    ASSERT_EQ(Table().GetSize(), 1);
    Table().Add(new CPaperStock);
    auto* named = new CPaperStock;
    named->name = "Poster; wide";
    named->calendarWidth = 1234;
    Table().Add(named);
    WritePaperStocks();
    // Keys of the table's indexes go first; a key past them (Stock3) is left as it was.
    EXPECT_EQ(SectionAsFileSays(), Lines({{"Stock3", "old3"},
                                          {"Stock0", kBuiltInValue},
                                          {"Stock1", "Poster- wide;C;P;0.00;0.00;11.00;12.34;1; 1;11.00;8.50;"
                                                     "0.75;0.50;0.75;0.50;0.75;0.50;0.75;0.50;I"}}));
}

TEST_F(PaperStockTable, FindStockIgnoresCase) {
    InitPaperStock();
    auto* s = new CPaperStock;
    s->name = "Poster";
    Table().Add(s);
    // A name that is not found gives 0, the same index as the built-in stock, so the result alone
    // does not tell the two apart.
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"", 0}, {"Nothing", 0}, {"letter - 8.5 X 11", 0}, {"POSTER", 1}};
    for (const Case& c : cases) {
        CString name = c.name;
        EXPECT_EQ(FindStock(name), c.index) << c.name;
    }
}

TEST_F(PaperStockTable, MeasureFromTheRegionalSettings) {
    struct Case {
        const char* value; // null: no key
        BOOL metric;
    } cases[] = {{nullptr, FALSE}, {"1", FALSE}, {"0", TRUE}, {"05", TRUE}, {"", FALSE}};
    for (const Case& c : cases) {
        CWindowsRegistry::WriteSectionIntl("iMeasure", c.value);
        // Set to the opposite of what is wanted, so a call that leaves the setting alone fails the
        // check.
        Settings().m_bMetric = !c.metric;
        InitPaperStockConversion();
        EXPECT_EQ(Settings().m_bMetric, c.metric) << (c.value ? c.value : "(none)");
    }
}
