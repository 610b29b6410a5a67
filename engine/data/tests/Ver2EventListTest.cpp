/*
 * Runs the reader of Ver2 event lists over files made by a Python generator and over damaged
 * copies of them. A file's bytes pass through an archive, first to the header test and then to the
 * reader, whose result is the index of a list when positive, 0 for a refused or failed read and -1
 * for a category record cut short. Message box numbers raised on the way collect in one shared
 * vector, which must be empty before a read whose messages are checked. The tests also count the
 * open lists, since a failed read must not leave behind a list it opened itself.
 */
#include "EventListSupport.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/DataTestHooks.h"
#include "data/DateSet.h"
#include "data/Ver2Files.h"
#include "testing/ArchiveBytes.h"

#include "base/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Global because the message box hook is a free function, which has no access to the fixture
// object.
std::vector<UINT> g_boxes;

int RecordBox(UINT id) {
    g_boxes.push_back(id);
    return 1;
}

class Ver2EventLists : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // the lines below would run on a half-built environment.
        if (HasFatalFailure()) return;
        g_boxes.clear();
        VLSetEngineMsgBoxAnswer(RecordBox);
        Settings().m_bSuppressStyleFileMessage = TRUE;
        InitStyles();
        // The fixtures' lists were written under this last year.
        Settings().m_nLastYear = 2010;
    }
    // Runs the generator once for each name and keeps the bytes for the whole test program. The
    // returned reference stays valid when later names are added, because a map does not move its
    // elements. VL_SOURCE_DIR must be set, as a string cannot be built from a null pointer.
    const std::string& Fixture(const std::string& name) {
        static std::map<std::string, std::string> cache;
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        const std::string out = Home() + "/fx_" + name;
        const std::string gen =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/main/resources/ver2/make_ver2_files.py";
        int rc = 0;
        RunCommand(PythonPath() + " " + gen + " fixture " + name + " " + out, &rc);
        EXPECT_EQ(rc, 0) << name;
        return cache[name] = ReadNativeFile(out);
    }
    // As the main program reads a file: the header test through the archive, then the reader.
    static int Read(const std::string& bytes, WORD list = 0) {
        // Stays 0 when the header test refuses the file, so callers see a refusal and a failed
        // read alike.
        int result = 0;
        Loaded(bytes, [&](CArchive& ar) {
            if (IsVer2File(ar, kVer2EventList)) result = ReadVer2EventList(ar, list);
        });
        return result;
    }
    static std::vector<CString> Texts(CEventList& l) {
        std::vector<CString> out;
        for (WORD i : ListOrder(l))
            out.push_back(l.EventAt(i)->text);
        return out;
    }
    // Gives the first event in list order with this text, or null, which callers must test before
    // using it.
    static VLEvent* Named(CEventList& l, const char* text) {
        for (WORD i : ListOrder(l))
            if (l.EventAt(i)->text == text) return l.EventAt(i);
        return nullptr;
    }
};

TEST_F(Ver2EventLists, AValidListBecomesTheCurrentListWithEveryRecordApplied) {
    const int l = Read(Fixture("list-valid"));
    ASSERT_GT(l, 0);
    EXPECT_EQ(NumberOfEventLists(), 1);
    EXPECT_EQ(App().GetCurrentEventListIndex(), l);
    EXPECT_TRUE(g_boxes.empty());
    CEventList& list = L(WORD(l));
    EXPECT_EQ(list.Description(), "Family");
    EXPECT_EQ(list.GetListType(), 0);
    EXPECT_TRUE(list.IsChanged());
    // The header names a category the table does not have yet: the default one.
    EXPECT_EQ(list.GetDefaultStyle(), App().m_Categories.GetNormalStyle());
    // The texts before the first event are gone; the unknown record is skipped.
    EXPECT_EQ(Texts(list), (std::vector<CString>{"Ann's birthday", "Dentist"}));
    EXPECT_EQ(list.GetEventCount(), 2);

    VLEvent* ann = Named(list, "Ann's birthday");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->note, "Bring cake");
    EXPECT_EQ(ann->firstLetter, 'A');
    EXPECT_EQ(ann->firstDay, Day("19960505"));
    EXPECT_EQ(ann->rule.startDate.JulianDate(), Day("19960505"));
    // The exception block added a date.
    EXPECT_EQ(ann->occurrenceCount, 2);
    EXPECT_EQ(ann->lastDay, Day("19970505"));
    EXPECT_TRUE(DateSetTest(ann->addedDates, Day("19970505")));
    EXPECT_EQ(PtrToStyleInTable(ann->category).Name(), "Birthday");
    // The override: face, colour, flags bold-on and picture-set, and the file's picture 1.
    EXPECT_STREQ(ann->styleOverride.faceName, "Arial");
    EXPECT_EQ(ann->styleOverride.pointSize, 20);
    // In a COLORREF red is the lowest byte, so this is pure red.
    EXPECT_EQ(ann->styleOverride.textColor, 0x0000FFu);
    EXPECT_EQ(ann->styleOverride.alignment, 2);
    EXPECT_TRUE(ann->styleOverride.boldOn);
    EXPECT_TRUE(ann->styleOverride.pictureSet);
    EXPECT_FALSE(ann->styleOverride.boldOff);
    ASSERT_NE(ann->styleOverride.picture, nullptr);
    EXPECT_TRUE(Pictures().GetPtrToGraphic(ann->styleOverride.picture)->SameFilename(VLPath("C:\\PICS\\CAKE.BMP")));

    VLEvent* dentist = Named(list, "Dentist");
    ASSERT_NE(dentist, nullptr);
    EXPECT_EQ(dentist->rule.priority, 3);
    EXPECT_TRUE(dentist->note.IsEmpty());
    EXPECT_EQ(dentist->styleOverride.picture, nullptr);
}

TEST_F(Ver2EventLists, DamagedRecordsGiveTheirMessagesAndFailuresLeaveNoListOpen) {
    struct Case {
        // A message does not tell whether the read goes on: 10480 comes both with a list that
        // keeps its event and with a read that ends in 0, while 10520 comes here only with failed
        // reads. An empty box list means that no message at all may appear.
        const char* fixture;
        bool read;
        std::vector<UINT> boxes;
        std::vector<CString> texts;
    } cases[] = {
        {"list-not-header", false, {}, {}},
        {"list-short-header", false, {}, {}},
        {"list-category90", true, {10480}, {"Event"}},
        {"list-category2000", false, {10480}, {}},
        {"list-picture100", true, {10490}, {"Event"}},
        {"list-override40", false, {10520}, {}},
        {"list-override-first", false, {10520}, {}},
        {"list-event-length", false, {}, {}},
        // An exception block whose own count disagrees with its record, or is not 4n + 2.
        {"list-exceptions-odd", false, {}, {}},
        {"list-exceptions-ragged", false, {}, {}},
        // A text over 1,024 characters is skipped, a note of 1,024 kept.
        {"list-long-text", true, {}, {"Event"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        g_boxes.clear();
        const int l = Read(Fixture(c.fixture));
        EXPECT_EQ(g_boxes, c.boxes);
        if (!c.read) {
            EXPECT_EQ(l, 0);
            EXPECT_EQ(NumberOfEventLists(), 0);
            continue;
        }
        ASSERT_GT(l, 0);
        EXPECT_EQ(Texts(L(WORD(l))), c.texts);
        // Closed before the next case, because a failing case expects no open list at all.
        DestroyEventList(WORD(l));
    }
    // A category record cut short aborts the read with -1.
    const std::string valid = Fixture("list-valid");
    // The category record begins behind the 48-byte header and a first record of a 4-byte head and
    // 383 bytes of data, so at 435. The next line checks its type, so a changed fixture is noticed
    // here.
    const size_t category = 48 + 4 + 383;
    ASSERT_EQ(GetLE16(reinterpret_cast<const BYTE*>(valid.data() + category)), 102);
    // Keeps the record's head and just 50 bytes of its data.
    EXPECT_EQ(Read(valid.substr(0, category + 4 + 50)), -1);
    EXPECT_EQ(NumberOfEventLists(), 0);

    const int l = Read(Fixture("list-long-text"));
    ASSERT_GT(l, 0);
    EXPECT_EQ(L(WORD(l)).EventAt(ListOrder(L(WORD(l)))[0])->note, CString('n', 1024));
}

TEST_F(Ver2EventLists, AFirstDayFarFromItsStartMakesEveryLaterEventRecompute) {
    // Under the file's last year the stored counts stand until the late event; under another every one
    // is recomputed.
    struct Case {
        // With 2010 the event before the late one keeps its stored count of 7 and the one after it
        // is recomputed to 1, 9 occurrences in all with the late event's own. With 2011 each has
        // 1, so the total is 3.
        WORD lastYear;
        WORD onTime, after;
    } cases[] = {{2010, 7, 1}, {2011, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastYear);
        Settings().m_nLastYear = c.lastYear;
        const int l = Read(Fixture("list-late-first-day"));
        ASSERT_GT(l, 0);
        CEventList& list = L(WORD(l));
        EXPECT_EQ(Named(list, "On time")->occurrenceCount, c.onTime);
        EXPECT_EQ(Named(list, "Late")->firstDay, Day("19960110"));
        EXPECT_EQ(Named(list, "After")->occurrenceCount, c.after);
        EXPECT_EQ(list.GetOccurrenceCount(), c.onTime + 1 + c.after);
        DestroyEventList(WORD(l));
    }
}

TEST_F(Ver2EventLists, AGivenListHasItsEventsReplacedAndStaysOpenWhenTheReadFails) {
    const WORD l = NewList("Mine");
    VLEventRule r = OneDate("20000101");
    ASSERT_NE(L(l).AddEvent(r, "Old", 0), 0);
    // Given a list, the reader returns that same index and opens no second list; the old event is
    // gone.
    EXPECT_EQ(Read(Fixture("list-valid"), l), l);
    EXPECT_EQ(Texts(L(l)), (std::vector<CString>{"Ann's birthday", "Dentist"}));
    EXPECT_EQ(NumberOfEventLists(), 1);

    // The failed read has already removed the former events, so the caller's list stays open but
    // empty.
    EXPECT_EQ(Read(Fixture("list-event-length"), l), 0);
    EXPECT_NE(GetEventList(l), nullptr);
    EXPECT_TRUE(Texts(L(l)).empty());
    // No slot is left behind by the event that failed.
    ASSERT_NE(L(l).AddEvent(r, "New", 0), 0);
    EXPECT_EQ(L(l).GetEventCount(), 1);
}

TEST_F(Ver2EventLists, CorruptedListsEndInAListOrInNothingLeftOpen) {
    const char* const seeds[] = {"list-valid", "list-late-first-day", "list-long-text"};
    const char* env = std::getenv("VL_VER2_FUZZ_SEED");
    // A fixed seed replays the same damage on each run, so the round number printed on failure is
    // enough to find the case again. Setting the variable picks another seed and ten times the
    // rounds.
    std::mt19937 rng(env ? unsigned(std::atoi(env)) : 21u);
    const int rounds = env ? 3000 : 300;
    for (int n = 0; n < rounds; ++n) {
        std::string b = Fixture(seeds[n % 3]);
        // Record heads, to hit lengths and types.
        std::vector<size_t> heads;
        // Walks the undamaged copy: each record is a 4-byte head, with its length in the second
        // word, and then that many bytes. The damage is done afterwards, so these offsets are true
        // heads.
        for (size_t p = 48; p + 4 <= b.size(); p += 4 + GetLE16(reinterpret_cast<const BYTE*>(b.data() + p + 2)))
            heads.push_back(p);
        switch (rng() % 4) {
        case 0:
            // The new size is below the old one, so at least one byte is lost, and all of them may
            // be.
            b.resize(rng() % b.size());
            break;
        case 1:
            for (int k = 0; k < 3; ++k)
                b[rng() % b.size()] = char(rng());
            break;
        case 2: {
            const size_t h = heads[rng() % heads.size()] + 2;
            // Two times in three the length is off by at most 4 either way, which puts the next
            // head slightly out of step; otherwise it is any 16-bit number. A small length may
            // wrap: 2 - 4 becomes 65534.
            const WORD len = WORD(rng() % 3 ? GetLE16(reinterpret_cast<const BYTE*>(b.data() + h)) +
                                                  int(rng() % 9) - 4
                                            : rng());
            PutLE16(reinterpret_cast<BYTE*>(b.data() + h), len);
            break;
        }
        default: {
            // Swaps the type for one from 100 to 109 and leaves the length, so the reader meets
            // data of the wrong shape for its type.
            const size_t h = heads[rng() % heads.size()];
            PutLE16(reinterpret_cast<BYTE*>(b.data() + h), WORD(100 + rng() % 10));
        }
        }
        g_boxes.clear();
        const int l = Read(b);
        if (l > 0) {
            ASSERT_NE(GetEventList(WORD(l)), nullptr) << n;
            DestroyEventList(WORD(l));
        }
        // Holds for all results: a list that was returned has just been closed, and a read ending
        // in 0 or -1 must have closed its own.
        ASSERT_EQ(NumberOfEventLists(), 0) << n;
    }
}

} // namespace
