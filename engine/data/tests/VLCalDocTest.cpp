/*
 * Tests the calendar document: its archive contents, layout type, zoom limits, paper stocks and
 * layout categories. The archive tests build the expected bytes from a default layout's own record
 * plus hand-written framing, then store or load documents against them. Whatever a load meets, the
 * document must end up with its eleven layouts and a layout type in range. The tests share the
 * application object, whose current-document and main-window pointers some of them change, and the
 * engine's category table, through which layouts find their categories by name.
 */
#include "DataTestEnv.h"
#include "data/InterimEngineState.h"
#include "data/PaperStocks.h"
#include "testing/ArchiveBytes.h"

#include "base/Exceptions.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// Low byte first, as the archive stores a 16-bit value: 11 gives 0B 00.
std::string Word(unsigned w) {
    return std::string{char(w & 0xFF), char(w >> 8)};
}

// The layout's fields come from its own Serialize, so these tests pin the document's framing
// around the records and not the layout's format.
std::string ResetRecord() {
    VLLayout l;
    return Stored([&](CArchive& ar) { l.Serialize(ar); });
}

// After the layouts: empty description, layout type 2, the zoom percent and mode as constructed, no items,
// then the layouts' categories: the marker and 22 empty names.
const char* const kNewTail = "00 | 02 00 | 00 00 00 00 | 02 00 00 00 | 00 00 00 00 | 54 43 |"
                             " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// "Contents" by hand: no pictures, the count, the class record before the first record and the class
// back-reference before every other.
std::string Contents(unsigned count, int records, const std::string& tail = H(kNewTail)) {
    // Count and records are separate arguments so that a test can make them disagree. In the
    // archive's numbering the class takes index 1 and the first layout 2; 01 80 is therefore
    // 0x8001, a new object of class 1.
    const std::string record = ResetRecord();
    std::string out = H("00 00") + Word(count);
    for (int i = 0; i < records; ++i)
        out += (i == 0 ? H("FF FF 03 00 08 00") + "VLLayout" : H("01 80")) + record;
    return out + tail;
}

std::string Store(VLCalDoc& doc) {
    return Stored([&](CArchive& ar) { doc.Serialize(ar); });
}

size_t Load(VLCalDoc& doc, const std::string& bytes) {
    return Loaded(bytes, [&](CArchive& ar) { doc.Serialize(ar); });
}

// Stands in for the main window: it notes the parameters of each layout-type message, then passes
// every message on to the base class.
class CRecordingWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == VLCalDoc::kLayoutTypeMessage) sent.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> sent;
};

} // namespace

using VLCalDocTest = DataTestEnv;

TEST_F(VLCalDocTest, NewDocumentContents) {
    const std::string bytes = Store(Doc());
    // 18 bytes: picture count, layout count, the new-class tag with schema and name length (6
    // bytes), and the 8 letters of the name.
    EXPECT_EQ(Hex(bytes.substr(0, 18)), Hex(H("00 00 | 0B 00 | FF FF 03 00 08 00") + "VLLayout"));
    EXPECT_TRUE(bytes == Contents(11, 11));
}

TEST_F(VLCalDocTest, StoredAndReloadedKeepsWhatItShould) {
    Doc().Desc() = "Family";
    Doc().SetLayoutType(7);
    Doc().SetZoom(5);
    Doc().SetZoomPercent(150);
    // Each layout is marked with its own index, so records loaded in another order would be
    // noticed.
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        Doc().Layouts(t)->layoutType = t;
        CString title;
        title.Format("Title %u", unsigned(t));
        *Doc().Layouts(t)->title.GetTextStringPtr() = title;
    }
    const std::string bytes = Store(Doc());

    auto read = NewDoc();
    EXPECT_EQ(Load(*read, bytes), 0u);
    EXPECT_EQ(read->Desc(), "Family");
    EXPECT_EQ(read->GetLayoutType(), 7);
    // The file holds zoom 5 and 150 percent, but a loaded document keeps the values a new one
    // starts with.
    EXPECT_EQ(read->GetZoom(), 2);
    EXPECT_EQ(read->GetZoomPercent(), 200);
    ASSERT_EQ(read->m_Layouts.GetSize(), 11);
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        EXPECT_EQ(read->Layouts(t)->layoutType, t);
        EXPECT_EQ(read->Layouts(t)->title.GetTextString(), Doc().Layouts(t)->title.GetTextString());
    }
    // The same again but for the zoom values, which were not taken over (before the items and categories).
    const std::string again = Store(*read);
    ASSERT_EQ(again.size(), bytes.size());
    // The last 36 bytes are the zoom values (8), the item count (4), the category marker (2) and
    // 22 empty names. All before them, up to the layout type, must be the same.
    EXPECT_TRUE(again.compare(0, bytes.size() - 36, bytes, 0, bytes.size() - 36) == 0);
}

TEST_F(VLCalDocTest, LayoutRecordCountsAndForeignObjects) {
    const std::string record = ResetRecord();
    const std::string tail = H(kNewTail);
    struct Case {
        const char* what;
        std::string bytes;
        // Otherwise the cause of the CArchiveException the load must throw.
        int cause; // -1: loads
    } cases[] = {
        {"ten records", Contents(10, 10), -1},
        {"no records", Contents(0, 0), -1},
        {"twelve records", Contents(12, 12), CArchiveException::badClass},
        {"a count above the records held", Contents(13, 11), CArchiveException::badClass},
        {"a paper stock instead of a layout",
         H("00 00 01 00 FF FF 03 00 0B 00") + "CPaperStock" + Stored([](CArchive& ar) {
             CPaperStock s;
             s.Serialize(ar);
         }) + tail,
         CArchiveException::badClass},
        {"a null record", H("00 00 01 00 00 00") + tail, CArchiveException::badClass},
        {"the first record twice",
         H("00 00 02 00 FF FF 03 00 08 00") + "VLLayout" + record + H("02 00") + tail,
         CArchiveException::badClass},
    };
    // The null record is the tag 00 00. In the repeated record the tag 02 00 points back to object
    // 2, the first layout, because the class itself took index 1; one layout may not fill two
    // places.
    for (const Case& c : cases) {
        auto doc = NewDoc();
        *doc->Layouts(10)->title.GetTextStringPtr() = "before";
        // When the load throws, the inner check is not reached and only the cause counts; when it
        // succeeds, nothing may be left unread.
        int cause = ArchiveCause([&] { EXPECT_EQ(Load(*doc, c.bytes), 0u) << c.what; });
        EXPECT_EQ(cause, c.cause) << c.what;
        // Every type has its record, whatever the file held.
        ASSERT_EQ(doc->m_Layouts.GetSize(), 11) << c.what;
        // All layouts must equal a default one, so the title "before" has to go even when the file
        // has no record for type 10 or is refused.
        for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t)
            EXPECT_TRUE(Stored([&](CArchive& ar) { doc->Layouts(t)->Serialize(ar); }) == record)
                << c.what << t;
    }
}

TEST_F(VLCalDocTest, CorruptedContentsNeverCrash) {
    const std::string good = Contents(11, 11);
    // The fixed seed gives the same damage on every run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(1995);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Every third round cuts the contents short; the others overwrite up to 1 + round % 5
        // bytes, so round 4 writes five times, possibly to the same place.
        if (round % 3 == 0) {
            bytes.resize(size_t(rng() % good.size()));
        } else {
            for (int k = 0; k < 1 + round % 5; ++k)
                bytes[rng() % bytes.size()] = char(rng());
        }
        auto doc = NewDoc();
        // Loading damaged bytes may succeed or throw a CException; both are accepted, and the
        // checks below hold either way.
        try {
            Load(*doc, bytes);
        } catch (const CException&) {
        }
        ASSERT_EQ(doc->m_Layouts.GetSize(), 11) << round;
        EXPECT_LE(doc->GetLayoutType(), 10) << round;
    }
}

TEST_F(VLCalDocTest, LayoutTypeIsToldToTheMainWindow) {
    CRecordingWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    App().m_pMainWnd = &main;
    struct Case {
        WORD type;
        WORD stored;
    } cases[] = {{11, 2}, {0, 0}, {10, 10}, {99, 2}, {0xFFFF, 2}};
    // Types above 10 are stored as 2, and the window is told the stored value, not the one asked
    // for. The first case leaves the type at 2, yet one message is still expected.
    for (const Case& c : cases) {
        main.sent.clear();
        Doc().SetLayoutType(c.type);
        EXPECT_EQ(Doc().GetLayoutType(), c.stored);
        ASSERT_EQ(main.sent.size(), 1u) << c.type;
        EXPECT_EQ(main.sent[0].first, 0u);
        EXPECT_EQ(main.sent[0].second, LPARAM(c.stored));
    }
    // The window is a local of this test, so the application must let go of it before it is
    // destroyed.
    App().m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// The type is limited and stored in the same way when there is no window to tell.
TEST_F(VLCalDocTest, LayoutTypeWithoutAMainWindow) {
    Doc().SetLayoutType(11);
    EXPECT_EQ(Doc().GetLayoutType(), 2);
    Doc().SetLayoutType(5);
    EXPECT_EQ(Doc().GetLayoutType(), 5);
}

TEST_F(VLCalDocTest, ZoomPercentLimits) {
    EXPECT_EQ(Doc().GetZoomPercent(), 200);
    struct Case {
        int set;
        int held;
    } cases[] = {{10, 30}, {29, 30}, {30, 30}, {150, 150}, {200, 200}, {500, 200}, {-5, 30}};
    // Values are held within 30 to 200, both ends included: 29 becomes 30, 500 becomes 200.
    for (const Case& c : cases) {
        Doc().SetZoomPercent(c.set);
        EXPECT_EQ(Doc().GetZoomPercent(), c.held) << c.set;
    }
}

// An index above 10 gives the very same layout object as type 2, not a copy, and asking for it
// does not change the document's current type.
TEST_F(VLCalDocTest, LayoutsPastTheTypesAnswerMonth) {
    EXPECT_EQ(Doc().Layouts(11), Doc().Layouts(2));
    EXPECT_EQ(Doc().Layouts(0xFFFF), Doc().Layouts(2));
    EXPECT_NE(Doc().Layouts(10), Doc().Layouts(2));
    EXPECT_EQ(Doc().GetLayoutType(), 2);
}

TEST_F(VLCalDocTest, OnlyTheCurrentDocumentClearsThePointer) {
    auto other = NewDoc();
    // Destroying a document that is not the current one must leave the application's pointer
    // alone.
    other.reset();
    EXPECT_EQ(App().m_pCurrentCalDoc, &Doc());
    auto current = NewDoc();
    // Creating a document does not make it current, so the pointer is set by hand before the
    // document is destroyed.
    App().m_pCurrentCalDoc = current.get();
    current.reset();
    EXPECT_EQ(App().m_pCurrentCalDoc, nullptr);
}

TEST_F(VLCalDocTest, LayoutStocksOfTheCurrentDocument) {
    Doc().Layouts(4)->orientation = 1;
    Doc().Layouts(5)->stockIndex = 7;
    InitAllLayoutPaperStocks();
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        const CPaperStock& s = Doc().Layouts(t)->paperStock;
        EXPECT_EQ(s.name, "Letter - 8.5 x 11") << t;
        // Orientation 1 turns the sheet, so the width comes from the 11 inch side, 1100, and not
        // from the 8.5 inch side, 850.
        EXPECT_EQ(s.calendarWidth, t == 4 ? 1100 : 850) << t;
    }
    // The index 7 set above does not survive; the layout ends with stock 0 like the others.
    EXPECT_EQ(Doc().Layouts(5)->stockIndex, 0);
    InitLayoutPaperStock(11);
    EXPECT_EQ(Doc().Layouts(2)->paperStock.calendarWidth, 850);
}

TEST_F(VLCalDocTest, StoringWritesTheDocumentsOwnLayoutType) {
    Doc().SetLayoutType(7);
    // The current document has type 7 and this one 3, so a store that took the type from the
    // current document would write 07 00.
    auto other = NewDoc();
    other->SetLayoutType(3);
    const std::string bytes = Store(*other);
    // The layout-type word follows the empty description, before the zoom values and the item count.
    ASSERT_GE(bytes.size(), 15u);
    // The layouts' categories follow: the marker and 22 empty names.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 15 - 24, 15)),
              Hex(H("00 | 03 00 | 00 00 00 00 | 02 00 00 00 | 00 00 00 00")));
}

TEST_F(VLCalDocTest, LayoutCategoriesKeepTheirNamesThroughStoreAndReload) {
    // The table is shared by storing and loading: a store turns a layout's category into its name,
    // a load looks that name up again.
    CStyleArray& table = VLEngineState().categories;
    auto add = [&](const char* name) {
        auto* s = new CEventStyle;
        s->Name() = name;
        return table.AddStyle(s);
    };
    POSITION normal = add("Normal");
    // The normal style is what a layout gets when its stored name is no longer in the table.
    table.SetNormalStyle(normal);
    POSITION viewer = add("Viewer");
    POSITION zeraz = add("Zeraz");
    POSITION gone = add("Gone");
    for (WORD t = 8; t <= 10; ++t) {
        Doc().Layouts(t)->tableCategory = viewer;
        Doc().Layouts(t)->noteCategory = zeraz;
    }
    Doc().Layouts(3)->noteCategory = gone;
    const std::string bytes = Store(Doc());
    // "Gone" is not in the table that reads the file.
    table.GetStylePtr(gone)->Name() = "Renamed";

    auto read = NewDoc();
    EXPECT_EQ(Load(*read, bytes), 0u);
    for (WORD t = 0; t < VLCalDoc::kLayoutTypes; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(read->Layouts(t)->tableCategory, t >= 8 ? viewer : nullptr);
        // Layout 3 was stored with "Gone", which the rename made unknown, so it falls back to the
        // normal style. An empty name means no category and stays null.
        EXPECT_EQ(read->Layouts(t)->noteCategory, t >= 8 ? zeraz : t == 3 ? normal : nullptr);
    }

    // Contents of the previous form end with the items: they load as before.
    // The section: the marker, 3 x "Viewer" and "Zeraz", "Gone", 15 empty names.
    const size_t section = 2 + 3 * (1 + 6) + 3 * (1 + 5) + (1 + 4) + 15;
    // Each name takes a length byte plus its letters, so the section is 2 + 21 + 18 + 5 + 15 = 61
    // bytes for 22 names, two for each of the 11 layouts.
    const std::string old = bytes.substr(0, bytes.size() - section);
    auto older = NewDoc();
    EXPECT_EQ(Load(*older, old), 0u);
    // Layout 9 had "Viewer" when stored; without the section its category stays null and the load
    // still succeeds.
    EXPECT_EQ(older->Layouts(9)->tableCategory, nullptr);
}
