// Categories, their table with its links, the category file and the previous generation's one.

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/DataTestHooks.h"

#include "PictureFixtures.h"

#include "DataTestEnv.h"
#include "base/Win32File.h"
#include "modules/Modules.h"
#include "testing/ArchiveBytes.h"
#include "ui/CWinApp.h"
#include "ui/Dialogs.h"
#include "ui/FrameTestHooks.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points the category file into the test's home folder and answers message boxes, so that a test
// can run without a user and count what was reported. Tests work on the application's own tables,
// and some destroy the document and the application themselves to see what happens on the way out.
class Categories : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        s_messages.clear();
        s_reports = 0;
        // The hook is a plain function and cannot capture the fixture, which is why the counter it
        // raises is static. SetUp clears it, as it outlives each test.
        VLSetFrameMessageBoxHook(
            [](LPCSTR, UINT, UINT, void*) {
                ++s_reports;
                return IDOK;
            },
            nullptr);
        Settings().m_CategoryFile = "C:\\cats\\VLSTYLE3.VLY";
        VLSetEngineMsgBoxAnswer([](UINT id) {
            s_messages.push_back(id);
            return IDOK;
        });
        // These placeholder files make sure that both folders exist before a test saves the
        // category file or puts an older one in the program folder.
        WriteNativeFile(Home() + "/cats/keep", "");
        WriteNativeFile(Home() + "/prog/keep", "");
    }
    void TearDown() override {
        // The application's destructor writes the category file and may report: the hook answers it.
        DataTestEnv::TearDown();
        VLSetFrameMessageBoxHook(nullptr, nullptr);
    }

    // Empty tables, as a new application starts.
    void FreshApplication() {
        // Assigning an empty table drops the categories, but the normal position and the default
        // pointer refer to entries of the old table and are cleared on their own. The pictures'
        // link numbers start afresh too, so a later load is not resolved against old ones.
        CStyleArray noStyles;
        App().m_Categories = noStyles;
        App().m_Categories.SetNormalStyle(nullptr);
        App().m_pDefaultCategory = nullptr;
        CEmbeddedObjList noPictures;
        App().m_EmbeddedPictures = noPictures;
        App().m_EmbeddedPictures.ResetEmbedLinks();
    }
    CStyleArray& Table() { return App().m_Categories; }
    CEmbeddedObjList& Pictures() { return App().m_EmbeddedPictures; }
    CEventStyle* Style(POSITION pos) { return Table().GetStylePtr(pos); }
    // Appends a category with the default look and the given name and colour, and returns its
    // position. The object is handed to the table and is not deleted here. AddStyle does not
    // become the normal category by itself: tests that need one call SetNormalStyle.
    POSITION Add(const char* name, COLORREF color = 0) {
        auto* s = new CEventStyle;
        s->SetToDefaultNormal();
        s->Name() = name;
        s->SetTextColor(color);
        return Table().AddStyle(s);
    }
    std::string CategoryFileBytes() { return ReadNativeFile(Home() + "/cats/VLSTYLE3.VLY"); }
    // Has a script write an older category file of the given kind into the program folder, where
    // InitStyles looks for it. It needs VL_SOURCE_DIR in the environment. A failed assertion here
    // only leaves this helper: the test is marked as failed but goes on.
    void MakeVer2(const char* kind) {
        std::string script =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/engine/data/tests/data/make_ver2_categories.py";
        int rc = 0;
        RunCommand(PythonPath() + " " + script + " " + kind + " " + Home() + "/prog/VLStyles.VLY", &rc);
        ASSERT_EQ(rc, 0);
    }

    // Engine messages are kept by their id and frame boxes are only counted, so a test can tell
    // which of the two ways a problem was reported.
    static inline std::vector<UINT> s_messages;
    static inline int s_reports = 0;
};

TEST_F(Categories, NamesAreFoundTrimmedAndWithoutCase) {
    POSITION work = Add("Work");
    Add("Holiday");
    // The lookup trims the caller's string in place, even when nothing is found, but keeps its
    // letters as typed: "  wORK \t" becomes "wORK" and still finds "Work". Part of a name is no
    // match, so "Workday" finds nothing.
    struct Case {
        const char* asked;
        const char* trimmed;
        bool found;
    } cases[] = {{"  wORK \t", "wORK", true}, {"work", "work", true},
                 {"?Work", "?Work", false},   {"", "", false},
                 {"   ", "", false},          {"Workday", "Workday", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        CString name = c.asked;
        EXPECT_EQ(Table().GetStyleByName(name), c.found ? work : nullptr);
        EXPECT_EQ(name, CString(c.trimmed));
    }
}

TEST_F(Categories, NullAndUnknownReferencesGiveTheDefault) {
    POSITION normal = Add("Normal");
    POSITION other = Add("Other");
    Table().SetNormalStyle(normal);
    // References in a stored list are link numbers and not positions. Only 4 belongs to a category
    // here, so 0, which means none, and the unknown 9 both fall back to the normal one.
    Style(other)->SetEmbedLink(4);
    EXPECT_EQ(Table().ResolveStyleReference(0), normal);
    EXPECT_EQ(Table().ResolveStyleReference(9), normal);
    EXPECT_EQ(Table().ResolveStyleReference(4), other);
    EXPECT_EQ(Table().GetStylePtr(nullptr), Style(normal));
    EXPECT_EQ(&PtrToStyleInTable(nullptr), Style(normal));
    CEventStyle s;
    // Takes over the category's contents but not its place: the object stands outside the table,
    // so its position stays null.
    s.StyleInTable(other);
    EXPECT_EQ(s.Name(), CString("Other"));
    EXPECT_EQ(s.GetPosition(), nullptr);
}

TEST_F(Categories, CreateStyleFillsTheFontFromThePointSize) {
    struct Case {
        WORD pointSize;
        LONG height, wantHeight;
        WORD alignment, wantAlignment;
    } cases[] = {{24, 0, -16, 0, 1}, {20, 0, -13, 2, 2}, {24, -30, -30, 3, 3}, {7, 0, -4, 1, 1}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointSize);
        CString name;
        // Each name must be new, since a known one would return the earlier category and leave the
        // case's values unused.
        name.Format("Size %d", i++);
        LOGFONT lf{};
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, "Arial");
        POSITION pos = CreateStyle(name, c.pointSize, &lf, RGB(1, 2, 3), c.alignment, TRUE, nullptr, 0, 2, 3,
                                   RGB(9, 9, 9));
        CEventStyle* s = Style(pos);
        EXPECT_EQ(s->GetLogFont()->lfHeight, c.wantHeight);
        EXPECT_EQ(s->GetPointSize(), c.pointSize);
        EXPECT_EQ(s->GetAlignment(), c.wantAlignment);
        EXPECT_TRUE(s->IsAllCaps());
        EXPECT_EQ(s->GetGraphicStyle()->GetColorSource(), 3);
        EXPECT_EQ(s->GetPosition(), pos);
    }
    // A name already in the table gives that category, unchanged.
    CString again = "  size 0 ";
    LOGFONT lf{};
    EXPECT_EQ(CreateStyle(again, 40, &lf, 0, 0, FALSE, nullptr, 0, 0, 0, 0), Table().GetHeadPosition());
    EXPECT_EQ(Style(Table().GetHeadPosition())->GetPointSize(), 24);
    EXPECT_EQ(Table().GetCount(), 4);
}

TEST_F(Categories, AStoredCategoryOfAKnownNameKeepsTheTablesLook) {
    WriteNativeFile(Home() + "/sun.bmp", AsBmpFile(Dib24(2, 2)));
    POSITION mine = Add("Work", RGB(0, 0, 255));
    // The list that is read carries a "WORK" in red with a picture, and a category the table lacks.
    CStyleArray list;
    CEmbeddedObjList& pics = Pictures();
    auto* red = new CEventStyle;
    red->Name() = "WORK";
    red->SetTextColor(RGB(255, 0, 0));
    red->SetGraphicRef(pics.AddGraphicFromFilename(VLPath("C:\\sun.bmp")));
    list.AddStyle(red);
    auto* fresh = new CEventStyle;
    fresh->Name() = "Fresh";
    list.AddStyle(fresh);
    // Link numbers are handed out afresh for each store. Asking for a reference to each category
    // numbers them in list order, WORK as 1 and Fresh as 2, and gives the sun picture number 1.
    pics.ResetEmbedLinks();
    list.ResetEmbedLinks();
    for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p))
        list.GetSyleReference(p);
    EXPECT_EQ(red->GetEmbedGraphicLink(), 1);
    // Pictures go first, because a category refers to its picture by link number and that number
    // must be known when the category is read. The load below keeps the same order.
    std::string bytes = Stored([&](CArchive& ar) {
        pics.SerializeEmbeddedGraphics(ar);
        list.SerializeEmbeddedStyles(ar);
    });

    // Clears the numbers left from storing, so the load has to build its own links.
    pics.ResetEmbedLinks();
    EXPECT_EQ(Loaded(bytes,
                     [&](CArchive& ar) {
                         pics.SerializeEmbeddedGraphics(ar);
                         Table().SerializeEmbeddedStyles(ar);
                     }),
              0u);
    // Two and not three: WORK joins the existing Work. Its link 1 now leads to that entry, so
    // events that refer to it get the table's blue, without the stored picture.
    ASSERT_EQ(Table().GetCount(), 2);
    EXPECT_EQ(Table().ResolveStyleReference(1), mine);
    EXPECT_EQ(Style(mine)->GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(Style(mine)->GetGraphic(), nullptr);
    EXPECT_EQ(Style(Table().ResolveStyleReference(2))->Name(), CString("Fresh"));
    // The discarded record's use of the picture is given back.
    EXPECT_EQ(pics.GetPtrToGraphic(red->GetGraphic())->GetUseCount(), 1);
}

TEST_F(Categories, TheCategoryFileRoundTripsItsCategoriesAndPictures) {
    WriteNativeFile(Home() + "/pics/sun.bmp", AsBmpFile(Dib24(3, 3)));
    POSITION a = Add("Work", RGB(0, 0, 255));
    POSITION b = Add("Holiday", RGB(255, 0, 0));
    Add("Travel");
    // The second category is made the normal one on purpose: the file does not carry this choice,
    // and after loading the first category is the default.
    Table().SetNormalStyle(b);
    Style(b)->GetGraphicStyle()->SetFormat(3);
    Style(b)->SetGraphic(Pictures().AddGraphicFromFilename(VLPath("C:\\pics\\sun.bmp")));
    ASSERT_NE(Style(b)->GetGraphic(), nullptr);
    // A link number belongs to one store or load only. This leftover 7 must not return from the
    // file; each category is expected to read back with 0.
    Style(a)->SetEmbedLink(7);
    WriteStyleFile();
    EXPECT_EQ(s_reports, 0);

    FreshApplication();
    InitStyles();
    ASSERT_EQ(Table().GetCount(), 3);
    EXPECT_TRUE(s_messages.empty());
    const char* names[] = {"Work", "Holiday", "Travel"};
    COLORREF colors[] = {RGB(0, 0, 255), RGB(255, 0, 0), 0};
    int i = 0;
    for (POSITION p = Table().GetHeadPosition(); p; ++i) {
        // GetNext moves p on to the next entry, so the entry's own position is kept first for the
        // comparison below.
        POSITION at = p;
        auto* s = static_cast<CEventStyle*>(Table().GetNext(p));
        EXPECT_EQ(s->Name(), CString(names[i]));
        EXPECT_EQ(s->GetTextColor(), colors[i]);
        EXPECT_EQ(s->GetEmbedLink(), 0);
        EXPECT_EQ(s->GetPosition(), at);
        EXPECT_EQ(std::string(s->GetLogFont()->lfFaceName), "Times New Roman");
    }
    // The first category read is the default.
    EXPECT_EQ(Table().GetNormalStyle(), Table().GetHeadPosition());
    EXPECT_EQ(App().m_pDefaultCategory, Style(Table().GetHeadPosition()));
    CEventStyle* holiday = Style(Table().FindIndex(1));
    ASSERT_NE(holiday->GetGraphicPtr(), nullptr);
    EXPECT_EQ(CString(*holiday->GetGraphicPtr()->Filename()), CString("C:\\pics\\sun.bmp"));
    EXPECT_EQ(holiday->GetGraphicStyle()->GetFormat(), 3);
    EXPECT_EQ(Pictures().GetCount(), 1);
}

TEST_F(Categories, TheDefaultOnlyFileHasTheseBytes) {
    Table().SetNormalStyle(Add("Normal"));
    WriteStyleFile();
    // Four flags, then the colours and types; a category's border is built, not reset: width 0.
    std::string border = H("0000 0000 0000 0000 | 00000000 00000000 0000 0000 0400 0400 0400 0400 0400 0000");
    std::string face = std::string("Times New Roman") + std::string(17, '\0');
    std::string textStyle = border + H("0000 0100 0000") + H("F3FFFFFF 00000000 00000000 00000000 90010000") +
                            H("00 00 00 00 00 00 00 00") + face + H("1400 00000000 00000000 0100");
    std::string pictureStyle = H("00000000 0400 0100 0200 0100 0100 0200");
    // The file opens with the number of categories, 1, and the number of pictures, 0. The
    // category's name follows its text and picture styles as a length byte, 06, and the letters.
    std::string want = H("0100 | 0000") + textStyle + pictureStyle + H("06") + "Normal" + H("0000 0000");
    EXPECT_EQ(Hex(CategoryFileBytes()), Hex(want));
}

TEST_F(Categories, OnlyFilesOfAHundredBytesOrMoreAreRead) {
    // No categories and one picture whose path makes the file 99 or 100 bytes long.
    for (int len : {70, 71}) {
        SCOPED_TRACE(len);
        FreshApplication();
        std::string path = "C:\\" + std::string(size_t(len - 3), 'p');
        // The size is 4 bytes of counts, a length byte, the path and 24 more bytes, so len + 29:
        // 70 gives 99 and 71 gives 100.
        std::string file = H("0000 | 0100") + std::string(1, char(len)) + path +
                           H("00000000 00000000 00000000 00000000 | 0100 | 0000 | 00000000");
        ASSERT_EQ(file.size(), size_t(len + 29));
        WriteNativeFile(Home() + "/cats/VLSTYLE3.VLY", file);
        // The answer is false for both lengths, as neither file holds a category. Only the picture
        // count tells whether the file was read.
        EXPECT_FALSE(LoadCategoryFile());
        EXPECT_EQ(Pictures().GetCount(), len == 71 ? 1 : 0);
    }
}

TEST_F(Categories, AFailedWriteLeavesTheOldFileAsItWas) {
    Table().SetNormalStyle(Add("Normal"));
    Add("Second");
    WriteStyleFile();
    std::string old = CategoryFileBytes();
    Add("Third");
    // The new file would be 414 bytes long: 4 for the counts, twice 137 for Normal and Second and
    // 136 for Third. Even the limit of 300 therefore stops the write before its end.
    for (LONGLONG n : {0, 1, 100, 300}) {
        SCOPED_TRACE(n);
        s_reports = 0;
        VLFailWritesAfter(n);
        WriteStyleFile();
        // Lifts the limit again, so it cannot affect anything written after this save.
        VLFailWritesAfter(-1);
        EXPECT_EQ(CategoryFileBytes(), old);
        EXPECT_EQ(s_reports, 1);
    }
    // A folder that cannot be written is reported too.
    Settings().m_CategoryFile = "C:\\missing\\VLSTYLE3.VLY";
    s_reports = 0;
    WriteStyleFile();
    EXPECT_EQ(s_reports, 1);
}

// A write of the table that dies after any number of bytes leaves the old file as it was, and the next
// write leaves no temporary file behind.
TEST_F(Categories, AWriteThatDiesAnywhereLeavesTheOldFile) {
    Table().SetNormalStyle(Add("Normal"));
    Add("Second");
    WriteStyleFile();
    const std::string old = CategoryFileBytes();
    Add("Third");
    const std::string folder = Home() + "/cats";
    // Temporary files of the saves beside the category file.
    auto leftovers = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            n += e.path().filename().string().rfind("~vl", 0) == 0;
        return n;
    };
    for (LONGLONG k = 0;; k += 7) {
        SCOPED_TRACE(k);
        // Stops a test that would otherwise run forever if the child never managed to finish its
        // write.
        ASSERT_LT(k, 4000);
        // The child does the write and may die in it, while the parent keeps its own copy of the
        // table with Third still unsaved. Reports counted in the child do not reach the parent
        // either.
        const pid_t pid = fork();
        if (pid == 0) {
            VLDieWritesAfter(k, 7);
            WriteStyleFile();
            // Leaves at once with status 0, without running the destructors or the rest of the
            // tests in the child. A write cut short ends the child with 7 instead, and the parent
            // goes by that difference.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) break; // the whole file was written
        ASSERT_EQ(WEXITSTATUS(status), 7);
        EXPECT_EQ(CategoryFileBytes(), old);
        // Exactly one, even after many children have died: each new save clears the temporary file
        // of the one before and leaves its own.
        EXPECT_EQ(leftovers(), 1);
    }
    WriteStyleFile();
    EXPECT_NE(CategoryFileBytes(), old);
    EXPECT_NE(CategoryFileBytes().find("Third"), std::string::npos);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(s_reports, 0);
}

// The application writes its table when it goes, after the documents; the old file stays when the table
// was never loaded, and a failed write is reported through the box the test answers.
TEST_F(Categories, TheApplicationWritesItsCategoriesWhenItGoes) {
    Table().SetNormalStyle(Add("Normal"));
    Add("Leaving");
    // The document has to go before the application, as the category file is written in the
    // application's destructor.
    m_doc.reset();
    m_app.reset();
    std::string bytes = CategoryFileBytes();
    ASSERT_GE(bytes.size(), 100u);
    // The count of two categories, low byte first. The length 2 is given because the string would
    // otherwise end at the zero byte.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x02\x00", 2));
    EXPECT_NE(bytes.find("Leaving"), std::string::npos);
    EXPECT_EQ(s_reports, 0);
}

TEST_F(Categories, AnApplicationThatNeverLoadedItsCategoriesLeavesTheFile) {
    // No category was added and no normal one set, which is how a table that was never loaded
    // looks. The text is no valid category file, so any write would show.
    WriteNativeFile(Home() + "/cats/VLSTYLE3.VLY", "user's categories");
    m_doc.reset();
    m_app.reset();
    EXPECT_EQ(CategoryFileBytes(), "user's categories");
    EXPECT_EQ(s_reports, 0);
}

TEST_F(Categories, AFailedWriteWhenTheApplicationGoesIsReportedOnce) {
    Table().SetNormalStyle(Add("Normal"));
    Settings().m_CategoryFile = "C:\\missing\\VLSTYLE3.VLY";
    m_doc.reset();
    m_app.reset();
    EXPECT_EQ(s_reports, 1);
}

TEST_F(Categories, ATruncatedFileAtStartUpKeepsWhatWasReadAndHasADefault) {
    Table().SetNormalStyle(Add("First"));
    Add("Second");
    WriteStyleFile();
    std::string whole = CategoryFileBytes();
    // The cuts remove the last byte of Second, leave only 10 bytes of it, or end inside First. 100
    // is also the shortest length that is still read.
    for (size_t cut : {whole.size() - 1, size_t(150), size_t(100)}) {
        SCOPED_TRACE(cut);
        FreshApplication();
        s_reports = 0;
        WriteNativeFile(Home() + "/cats/VLSTYLE3.VLY", whole.substr(0, cut));
        EXPECT_NO_THROW(InitStyles());
        ASSERT_NE(Table().GetNormalStyle(), nullptr);
        // A complete First is kept and becomes the default, and the broken Second is dropped. When
        // First itself is cut nothing is left, so a category named Normal is made. The table holds
        // one entry either way.
        CString first = Style(Table().GetNormalStyle())->Name();
        // "First" ends at byte 140.
        EXPECT_EQ(first, CString(cut >= 140 ? "First" : "Normal"));
        EXPECT_EQ(Table().GetCount(), 1);
        EXPECT_EQ(s_reports, 1);
        EXPECT_TRUE(s_messages.empty());
    }
}

TEST_F(Categories, PreviousGenerationFilesGiveTheirCategories) {
    MakeVer2("valid");
    // There is no category file in the cats folder here, so the start falls back to the older file
    // in the program folder.
    InitStyles();
    ASSERT_EQ(Table().GetCount(), 2);
    EXPECT_TRUE(s_messages.empty());
    CEventStyle* birthday = Style(Table().GetHeadPosition());
    EXPECT_EQ(Table().GetNormalStyle(), Table().GetHeadPosition());
    EXPECT_EQ(birthday->Name(), CString("Birthday"));
    EXPECT_EQ(std::string(birthday->GetLogFont()->lfFaceName), "Times New Roman");
    EXPECT_EQ(birthday->GetLogFont()->lfWeight, 400);
    EXPECT_EQ(birthday->GetLogFont()->lfItalic, 0);
    EXPECT_EQ(birthday->GetPointSize(), 24);
    EXPECT_EQ(birthday->GetTextColor(), COLORREF(0xFF));
    EXPECT_EQ(birthday->GetAlignment(), 1);
    EXPECT_FALSE(birthday->IsAllCaps());
    EXPECT_EQ(birthday->GetGraphicStyle()->GetColorSource(), 3);
    EXPECT_EQ(birthday->GetGraphicStyle()->GetColorOverride(), COLORREF(0xFF00));
    ASSERT_NE(birthday->GetGraphicPtr(), nullptr);
    EXPECT_EQ(CString(*birthday->GetGraphicPtr()->Filename()), CString("C:\\VELLORA\\PICS\\BIRTHDAY.BMP"));
    EXPECT_EQ(*birthday->GetGraphicPtr()->GraphicRect(), CRect(0, 0, 32, 24));
    // The link numbers that tied categories to pictures while reading are gone afterwards, so they
    // cannot be mistaken for those of the next list that is loaded.
    EXPECT_EQ(Pictures().ResolveEmbedReference(1), nullptr);

    CEventStyle* meeting = Style(Table().GetTailPosition());
    EXPECT_EQ(meeting->Name(), CString("Meeting with a very long name!"));
    EXPECT_EQ(std::string(meeting->GetLogFont()->lfFaceName), "Arial");
    EXPECT_EQ(meeting->GetLogFont()->lfWeight, 700);
    EXPECT_EQ(meeting->GetAlignment(), 2);
    EXPECT_TRUE(meeting->IsAllCaps());
    EXPECT_EQ(meeting->GetGraphic(), nullptr);
}

TEST_F(Categories, BadPreviousGenerationFilesLeaveTheNormalDefault) {
    struct Case {
        const char* kind;
        int categories;
        size_t messages;
    } cases[] = {{"kind41", 0, 1}, {"bad301", 0, 1}, {"short", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FreshApplication();
        s_messages.clear();
        MakeVer2(c.kind);
        InitStyles();
        ASSERT_EQ(s_messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(s_messages[0], 10150u);
        }
        if (c.categories == 0) {
            ASSERT_EQ(Table().GetCount(), 1);
            CEventStyle* normal = Style(Table().GetNormalStyle());
            EXPECT_EQ(normal->Name(), CString("Normal"));
            // The built-in category keeps to the same rule as CreateStyle: a point size of 20
            // gives a height of -13.
            EXPECT_EQ(normal->GetLogFont()->lfHeight, -13);
            EXPECT_EQ(std::string(normal->GetLogFont()->lfFaceName), "Times New Roman");
            EXPECT_EQ(normal->GetPointSize(), 20);
        } else {
            EXPECT_EQ(Table().GetCount(), c.categories);
            EXPECT_EQ(Style(Table().GetNormalStyle())->Name(), CString("Birthday"));
        }
    }
    // The setting that keeps the message back.
    FreshApplication();
    s_messages.clear();
    Settings().m_bSuppressStyleFileMessage = TRUE;
    MakeVer2("kind41");
    InitStyles();
    EXPECT_TRUE(s_messages.empty());
    EXPECT_EQ(Table().GetCount(), 1);
}

TEST_F(Categories, Ver2RecordsInListsJoinTheTableByName) {
    Table().SetNormalStyle(Add("Birthday", RGB(1, 1, 1)));
    std::string rec(100, '\0');
    // A record is 100 bytes, with the name at 58 and the link number at 98. The blanks and the
    // small b show that the name is trimmed and matched without case.
    std::memcpy(rec.data() + 58, "  birthday", 10);
    rec[98] = 3;
    std::string other(100, '\0');
    std::memcpy(other.data() + 58, "Party", 5);
    rec[52] = 20;
    other[98] = 4;
    int results[3] = {};
    // Three records are read in a row, the last cut to 50 bytes. It must give -1 and not an
    // exception, and leave the table as the first two made it.
    Loaded(rec + other + rec.substr(0, 50), [&](CArchive& ar) {
        for (int& r : results)
            r = InputVer2InfileStyle(ar, 302);
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], -1);
    ASSERT_EQ(Table().GetCount(), 2);
    // Link 3 now leads to the Birthday that was there before, which keeps its own colour. Party
    // was unknown, so it is added and found under link 4.
    EXPECT_EQ(Table().ResolveStyleReference(3), Table().GetHeadPosition());
    EXPECT_EQ(Style(Table().GetHeadPosition())->GetTextColor(), RGB(1, 1, 1));
    CEventStyle* party = Style(Table().ResolveStyleReference(4));
    EXPECT_EQ(party->Name(), CString("Party"));
    // The record holds no weight, as its bytes there are zero, so the new category gets the usual
    // 400.
    EXPECT_EQ(party->GetLogFont()->lfWeight, 400);
}

} // namespace
