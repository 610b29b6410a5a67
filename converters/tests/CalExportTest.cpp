// Writing events into DOS calendar files, read back by the reference reader.

#include "CalTestSupport.h"
#include "EventTestSupport.h"

#include "base/CArchive.h"
#include "services/EngineUtil.h"
#include "settings/Profile.h"
#include "ui/MessageBox.h"

#include <functional>

namespace {

const DWORD k1996 = VLDate(1, 1, 1996).JulianDate();
const DWORD k2000End = VLDate(31, 12, 2000).JulianDate();

// `"key": value` in a JSON line of the reference reader.
bool Has(const std::string& line, const std::string& key, const std::string& value) {
    // This is a plain substring search, so a value also matches as the front of a longer one: 3
    // would match 35. Callers add the following comma or bracket where that matters, as in "3," or
    // "0}".
    return line.find("\"" + key + "\": " + value) != std::string::npos;
}

// Keeps the strings beside the event because ExportEvent takes bare char pointers, which must stay
// valid until that call returns.
struct Made {
    VLEvent event;
    std::string category, picture;
};

// An event from the default rule, changed by the caller, set up as an event list would.
std::unique_ptr<Made> Make(const char* text, const char* start, const char* until,
                           const std::function<void(VLEvent&)>& change) {
    auto m = std::make_unique<Made>();
    PrepareEvent(m->event, start, until, [](VLEventRule&) {});
    m->event.text = text;
    change(m->event);
    // The strategy and the step are derived from the rule, so they are worked out only after the
    // caller's change; computed earlier they would describe the default rule.
    m->event.strategy = EventStrategy(&m->event.rule);
    m->event.stepDays = EventStepDays(&m->event.rule);
    EXPECT_TRUE(EventDateSetup(&m->event, FALSE)) << text;
    return m;
}

} // namespace

class CalExportTest : public CalTest {
protected:
    // Exports the events in order and returns the file's bytes; a failed export gives an empty
    // string. The events stay with the caller, who can look at them again afterwards.
    std::string Write(std::vector<std::unique_ptr<Made>>& events, DWORD first = k1996, DWORD last = k2000End,
                      int* kept = nullptr, const char* title = "Events") {
        return ExportAll(first, last, [&](CFile&) {
            for (auto& m : events)
                m_cal.ExportEvent(&m->event, m->category.c_str(), m->picture.c_str());
        }, 1, kept, title);
    }
    // The reference reader's record lines of what one event gives.
    std::vector<std::string> Records(std::unique_ptr<Made> m, DWORD first = k1996, DWORD last = k2000End,
                                     int* kept = nullptr) {
        std::vector<std::unique_ptr<Made>> one;
        one.push_back(std::move(m));
        std::vector<std::string> lines = Dump(Write(one, first, last, kept));
        EXPECT_GE(lines.size(), 2u);
        // Dump gives a header line, one line per record and an end line. With fewer than two
        // lines, begin() + 1 would lie past end() - 1 and the range would be invalid.
        if (lines.size() < 2) return {};
        return {lines.begin() + 1, lines.end() - 1};
    }
};

TEST_F(CalExportTest, HeaderTitlesCountsAndEnd) {
    // The title takes 27 bytes: at most 26 characters, then blanks. Thirty letters lose four, and
    // "Short" gets 22 blanks after its 5.
    for (const auto& [title, want] : {std::pair<std::string, std::string>{std::string(26, 'T'), std::string(26, 'T') + " "},
                                      {std::string(30, 'U'), std::string(26, 'U') + " "},
                                      {"Short", "Short" + std::string(22, ' ')}}) {
        std::vector<std::unique_ptr<Made>> events;
        // Three events on 3, 4 and 5 April 1997 give one record each; the last has a 60-character
        // name to test the cut to 50.
        for (int i = 0; i < 3; ++i)
            events.push_back(Make(i == 2 ? std::string(60, 'x').c_str() : "e", "19970101", "19971231",
                                  [&](VLEvent& e) {
                                      e.rule.dayOfMonth = static_cast<signed char>(3 + i);
                                      e.rule.months = Months({4});
                                  }));
        const std::string bytes = Write(events, k1996, k2000End, nullptr, title.c_str());
        ASSERT_GE(bytes.size(), 36u);
        EXPECT_EQ(bytes.substr(0, 27), want);
        EXPECT_EQ(bytes.substr(27, 3), std::string("\x1a\x1a\x55", 3));
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
        const std::vector<std::string> lines = Dump(bytes);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_TRUE(Has(lines[0], "count", "3,")) << lines[0];
        EXPECT_TRUE(Has(lines[4], "after", "0}")) << lines[4];
        const int bufsize = std::stoi(lines[0].substr(lines[0].find("\"bufsize\": ") + 11));
        for (int i = 1; i <= 3; ++i) {
            const int length = std::stoi(lines[i].substr(lines[i].find("\"length\": ") + 10));
            // The header's size counts units of 8 bytes, and the product must be strictly greater
            // than each record's length.
            EXPECT_GT(bufsize * 8, length) << lines[i];
            EXPECT_TRUE(Has(lines[i], "rest", "0}")) << lines[i];
        }
        EXPECT_TRUE(Has(lines[3], "name", "\"" + std::string(50, 'x') + "\"")) << lines[3];
        EXPECT_EQ(Rewrite(bytes), bytes);
    }
}

TEST_F(CalExportTest, EventsBecomeRecords) {
    struct Row {
        const char* what;
        std::function<std::unique_ptr<Made>()> make;
        size_t records;
        std::vector<std::string> first; // "key=value" of the first record
    };
    // In the records, months and days of the year count from 0, days of the month from 1 and
    // weekdays from Sunday as 0, so 5 March is month 2, day 5. Rules that don't become a series
    // are written out as single dates with pairs=0.
    const std::vector<Row> rows = {
        {"5 Mar, Jun, Sep every year",
         [] {
             return Make("q", "19960101", "", [](VLEvent& e) {
                 e.rule.dayOfMonth = 5;
                 e.rule.months = Months({3, 6, 9});
             });
         },
         3, {"month=2", "day=5", "pos=255"}},
        {"every 2 weeks from a Wednesday",
         [] {
             // The top three bits of pri hold the interval less one and the low five the priority:
             // 1 << 5 | 26 is 58. The range ends on day 359, 25 December, the last Wednesday of
             // the year, though the last fortnightly date is day 352.
             return Make("w", "19960103", "19961231", [](VLEvent& e) {
                 e.rule.interval = 2;
                 e.rule.intervalWeeks = TRUE;
             });
         },
         1, {"pos=254", "weekday=3", "pri=58", "range=[[1996, 2], [1996, 359]]"}},
        {"every 14 days", [] { return Make("d", "19960103", "19961231", [](VLEvent& e) { e.rule.interval = 14; }); },
         26, {"pairs=0", "year=1996", "month=0", "day=3"}},
        {"every 5 days", [] { return Make("f", "19961201", "19970105", [](VLEvent& e) { e.rule.interval = 5; }); },
         8, {"pairs=0", "month=11", "day=1"}},
        {"last-but-one day of the month",
         [] { return Make("l", "19960101", "19960630", [](VLEvent& e) { e.rule.dayOfMonth = -2; }); },
         6, {"pairs=0", "month=0", "day=30"}},
        {"&count years",
         [] {
             // The start in 1990 lies before the export range but is kept, since the years are
             // counted from it. Day 184 is 4 July: 181 days to the end of June plus 3.
             return Make("&count years", "19900101", "", [](VLEvent& e) {
                 e.rule.dayOfMonth = 4;
                 e.rule.months = Months({7});
             });
         },
         1, {"name=\"##### years\"", "range=[[1990, 184], "}},
        {"&rem note",
         [] {
             // The &rem prefix isn't stored in the name; priority 27 in place of the usual 26
             // marks it.
             return Make("&rem note", "19960101", "19961231", [](VLEvent& e) { e.rule.dayOfMonth = 1; });
         },
         1, {"name=\"note\"", "pri=27,"}},
        {"&birthday 1960",
         [] {
             return Make("&birthday", "19600310", "", [](VLEvent& e) {
                 e.rule.dayOfMonth = 10;
                 e.rule.months = Months({3});
             });
         },
         1, {"name=\"##### birthday\"", "range=[[1961, 69], "}},
        {"every Monday in June",
         [] {
             return Make("mo", "19960101", "19991231", [](VLEvent& e) {
                 e.rule.weekdays = Days({MON});
                 e.rule.months = Months({6});
             });
         },
         1, {"pos=254", "weekday=1", "month=5"}},
        {"fifth Friday", [] {
             // 1996 has four fifth Fridays: 29 March, 31 May, 30 August and 29 November. Each
             // becomes a single date.
             return Make("5fr", "19960101", "19961231", [](VLEvent& e) {
                 e.rule.weekdays = Days({FRI});
                 e.rule.positions = Positions({5});
             });
         }, 4, {"pairs=0", "month=2", "day=29"}},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> records = Records(row.make());
        // Stops the test before records[0] is used below. As examples of the counts, 14-day steps
        // from 3 January give 26 dates in 1996, and 5-day steps from 1 December to 5 January give
        // 8.
        ASSERT_EQ(records.size(), row.records) << row.what;
        for (const std::string& kv : row.first) {
            const size_t eq = kv.find('=');
            EXPECT_TRUE(Has(records[0], kv.substr(0, eq), kv.substr(eq + 1))) << row.what << ": " << kv << "\n"
                                                                            << records[0];
        }
    }
}

TEST_F(CalExportTest, CountingStartKeptBeforeTheRange) {
    int kept = 0;
    // Day 91 of 1950 is 2 April (31 + 28 + 31 + 1), so the counting event keeps its own start, and
    // a non-zero kept reports it. Only the open end is cut to the range, at day 365 of the leap
    // year 2000.
    const auto records = Records(Make("&count", "19500402", "", [](VLEvent& e) {
                                     e.rule.dayOfMonth = 2;
                                     e.rule.months = Months({4});
                                 }),
                                 k1996, k2000End, &kept);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Has(records[0], "range", "[[1950, 91], [2000, 365]]")) << records[0];
    EXPECT_NE(kept, 0);
    const auto plain = Records(Make("plain", "19500402", "", [](VLEvent& e) {
                                   e.rule.dayOfMonth = 2;
                                   e.rule.months = Months({4});
                               }),
                               k1996, k2000End, &kept);
    // The start moves to the first day of the range that the rule meets, so every n-th time keeps its phase.
    EXPECT_TRUE(Has(plain[0], "range", "[[1996, 92], [2000, 365]]")) << plain[0];
    EXPECT_EQ(kept, 0);
}

TEST_F(CalExportTest, WeekendMoveToMonday) {
    const auto records = Records(Make("rent", "19960101", "19961231", [](VLEvent& e) {
        e.rule.dayOfMonth = 1;
        e.rule.weekendMode = 2;
    }));
    // 1996: the 1st falls on a Saturday in June, on a Sunday in September and December.
    ASSERT_EQ(records.size(), 4u);
    // The first record is the monthly series. A 4 in the top three bits of pri, 4 << 5 = 128,
    // stands for the weekend move instead of an interval. Single dates for the three moved days
    // follow.
    EXPECT_TRUE(Has(records[0], "pri", std::to_string(26 | (4 << 5)))) << records[0];
    const char* mondays[] = {"\"month\": 5, \"weekday\": 0, \"day\": 3", "\"month\": 8, \"weekday\": 0, \"day\": 2",
                             "\"month\": 11, \"weekday\": 0, \"day\": 2"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(records[size_t(i) + 1].find(mondays[i]), std::string::npos) << records[size_t(i) + 1];
}

TEST_F(CalExportTest, VariantsFromTheSuiteIni) {
    auto boxed = [] {
        auto m = Make("box", "19960101", "19961231", [](VLEvent& e) {
            e.rule.dayOfMonth = 1;
            e.rule.endTime = 600;
            e.bannerData.effect = 1;
            e.bannerData.effectColor = RGB(255, 0, 0);
            e.styleOverride.graphicStyle.SetFormat(2);
        });
        m->picture = "C:\\PICS\\SUN.BMP";
        return m;
    };
    // No key: no colour block and only .pcx pictures.
    auto plain = Records(boxed());
    EXPECT_TRUE(Has(plain[0], "style", "[0, 1, 0, 0]")) << plain[0];
    EXPECT_EQ(plain[0].find("colour"), std::string::npos) << plain[0];
    // The case without the key has to come before this write.
    WritePrivateProfileString("Vellora Windows", "EXPORT1", "6", "UPBEAM.INI");
    auto six = Records(boxed());
    {
        std::vector<std::unique_ptr<Made>> one;
        one.push_back(boxed());
        const std::string bytes = Write(one);
        EXPECT_EQ(Rewrite(bytes), bytes);
    }
    EXPECT_TRUE(Has(six[0], "style", "[0, 1, 1, 6]")) << six[0];
    // The base name is padded with blanks to 8 characters, and the extension goes into a block of
    // its own. The second value of the colour block is the end time in minutes, 600 for 10:00.
    EXPECT_TRUE(Has(six[0], "base", "\"SUN     \"")) << six[0];
    EXPECT_TRUE(Has(six[0], "colour", "[" + std::to_string(RgbToCmy(RGB(255, 0, 0))) + ", 600]")) << six[0];
    EXPECT_TRUE(Has(six[0], "picblock", "[7, 1, \".BMP\"]")) << six[0];
    WritePrivateProfileString("Vellora Windows", "EXPORT1", "5", "UPBEAM.INI");
    auto five = Records(boxed());
    EXPECT_TRUE(Has(five[0], "style", "[0, 1, 0, 1]")) << five[0];
    EXPECT_TRUE(Has(five[0], "rest", "0}")) << five[0];
}

TEST_F(CalExportTest, CallersEventUntouchedEvenWhenAWriteFails) {
    auto bytesOf = [](VLEvent& e) {
        CMemFile f;
        {
            // Leaving this scope destroys the archive, which flushes its buffer; the file's length
            // is complete only after that.
            CArchive ar(&f, CArchive::store);
            e.Serialize(ar);
            ar << e.firstDay << e.lastDay << e.stepDays << e.strategy;
        }
        std::string out(f.GetLength(), '\0');
        f.SeekToBegin();
        f.Read(out.data(), UINT(out.size()));
        return out;
    };
    auto m = Make("moves", "19960101", "19991231", [](VLEvent& e) {
        e.rule.dayOfMonth = 1;
        e.rule.months = Months({1, 6, 9});
        e.rule.weekendMode = 1;
    });
    DateSetInsert(m->event.deletedDates, VLDate(1, 1, 1997).JulianDate());
    DateSetInsert(m->event.addedDates, VLDate(2, 2, 1997).JulianDate());
    const std::string before = bytesOf(m->event);
    std::vector<std::unique_ptr<Made>> one;
    one.push_back(std::move(m));
    EXPECT_FALSE(Write(one).empty());
    EXPECT_EQ(bytesOf(one[0]->event), before);

    class FailingFile : public CMemFile {
    public:
        void Write(const void* p, UINT n) override {
            // The first twelve writes pass, so Export can finish its part, and the thirteenth
            // fails inside ExportEvent.
            if (++writes > 12) AfxThrowFileException(CFileException::diskFull);
            CMemFile::Write(p, n);
        }
        int writes = 0;
    } failing;
    ASSERT_EQ(m_cal.Export(&failing, "x", nullptr, k1996, k2000End, 1), 1);
    EXPECT_THROW(m_cal.ExportEvent(&one[0]->event, "", ""), CFileException);
    EXPECT_EQ(bytesOf(one[0]->event), before);
}

TEST_F(CalExportTest, TooManyRecordsFailWithAMessage) {
    struct Boxes {
        std::vector<std::string> texts;
    } boxes;
    VLSetMessageBoxAnswerer(
        [](const char* text, const char*, UINT, void* context) {
            static_cast<Boxes*>(context)->texts.push_back(text);
            return IDOK;
        },
        &boxes);
    std::vector<std::unique_ptr<Made>> events;
    // The range has 766950 - 657378 + 1 = 109,573 days, so steps of 5 days give 21,915 single
    // dates per event. Two events make 43,830 records and fit; the third brings 65,745, above the
    // limit of 65,535.
    for (int i = 0; i < 3; ++i)
        events.push_back(Make("often", "18000101", "20991231", [](VLEvent& e) { e.rule.interval = 5; }));
    const std::string bytes = Write(events, 657378, 766950);
    EXPECT_EQ(bytes, "");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("65,535"), std::string::npos) << boxes.texts[0];
    // The answerer holds a pointer to the local boxes, so it is taken out before the test returns.
    VLSetMessageBoxAnswerer(nullptr);
}
