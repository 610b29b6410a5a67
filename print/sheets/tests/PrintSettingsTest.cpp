// The option record against the settings section Printer: what an empty section gives, how each stored
// word loads, what Save Defaults writes, and the mode rule between record and pages.

#include "SheetTestEnv.h"

#include "velsheets/SheetText.h"

namespace {

using Member = int CPrintDlg::*;

// The constructor does the loading, so the values can be checked as soon as the record exists.
// Every number starts at 0 except the copies, AdvOverflow and the two picture flags, which start
// at 1. The pointers to members let one loop read all these fields, and name serves only the
// failure message.
TEST_F(SheetTest, AnEmptySectionLoadsTheStandingRecord) {
    CPrintDlg dlg;
    EXPECT_STREQ(dlg.PrintPrinterName, "");
    EXPECT_STREQ(dlg.AdvCoverPageFile, "");
    const struct {
        const char* name;
        Member member;
        int expected;
    } cases[] = {
        {"PrintDoubleSided", &CPrintDlg::PrintDoubleSided, 0},
        {"PrintPrintToFile", &CPrintDlg::PrintPrintToFile, 0},
        {"PrintNumOfCopies", &CPrintDlg::PrintNumOfCopies, 1},
        {"PrintPrintMode", &CPrintDlg::PrintPrintMode, 0},
        {"AdvCoverPage", &CPrintDlg::AdvCoverPage, 0},
        {"AdvBlankPages", &CPrintDlg::AdvBlankPages, 0},
        {"AdvOverflow", &CPrintDlg::AdvOverflow, 1},
        {"AdvBlackAndWhite", &CPrintDlg::AdvBlackAndWhite, 0},
        {"AdvPictures", &CPrintDlg::AdvPictures, 1},
        {"AdvFacingPictures", &CPrintDlg::AdvFacingPictures, 1},
        {"AdvStartPage", &CPrintDlg::AdvStartPage, 0},
        {"AdvEndPage", &CPrintDlg::AdvEndPage, 0},
        {"TrayInFeedGuide", &CPrintDlg::TrayInFeedGuide, 0},
        {"TrayInLoadPaper", &CPrintDlg::TrayInLoadPaper, 0},
        {"TrayInFeedDirection", &CPrintDlg::TrayInFeedDirection, 0},
        {"TrayOutLoadPaper", &CPrintDlg::TrayOutLoadPaper, 0},
        {"TrayLandscapeRotation", &CPrintDlg::TrayLandscapeRotation, 0},
        {"NormalDoubleSided", &CPrintDlg::NormalDoubleSided, 0},
        {"OverCutLines", &CPrintDlg::OverCutLines, 0},
        {"OverCutMarks", &CPrintDlg::OverCutMarks, 0},
        {"OverPagePrintOrder", &CPrintDlg::OverPagePrintOrder, 0},
        {"MultiCutLines", &CPrintDlg::MultiCutLines, 0},
        {"MultiCutMarks", &CPrintDlg::MultiCutMarks, 0},
        {"MultiDoubleSided", &CPrintDlg::MultiDoubleSided, 0},
        {"MultiSorting", &CPrintDlg::MultiSorting, 0},
        {"MultiFormPrintOrder", &CPrintDlg::MultiFormPrintOrder, 0},
        {"BookCutLines", &CPrintDlg::BookCutLines, 0},
        {"BookFoldLines", &CPrintDlg::BookFoldLines, 0},
        {"BookCutMarks", &CPrintDlg::BookCutMarks, 0},
        {"BookFoldMarks", &CPrintDlg::BookFoldMarks, 0},
        {"PrintPreview", &CPrintDlg::PrintPreview, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dlg.*c.member, c.expected) << c.name;
    // Neither the two dates nor PrintPreview has a key among those SaveSettings writes, so the
    // dates start at today here, whatever was saved before.
    const VLDate today(VLDate::DATE_ONLY);
    EXPECT_EQ(dlg.PrintStartDate.JulianDate(), today.JulianDate());
    EXPECT_EQ(dlg.PrintEndDate.JulianDate(), today.JulianDate());
    // Loading wrote nothing.
    EXPECT_STREQ(Stored("PrintNumOfCopies"), "<none>");
}

// Words must match in full and in case, and one that doesn't match gives 0: a trailing blank turns
// "Loose-leaf stacked" from 2 into 0. Counts are read like atoi, up to the first character that
// isn't part of the number, and then limited: "12abc" gives 12, "abc" gives 0, and 4000 as the end
// page gives 99. A number too long for an int also ends at 99 and doesn't wrap round.
TEST_F(SheetTest, StoredWordsLoadExactlyAndCountsByTheirLeadingNumber) {
    const struct {
        const char* key;
        const char* stored;
        Member member;
        int expected;
    } cases[] = {
        {"PrintPrintMode", "Foldbook", &CPrintDlg::PrintPrintMode, 3},
        {"PrintPrintMode", "Multi-up", &CPrintDlg::PrintPrintMode, 2},
        {"PrintPrintMode", "Oversize", &CPrintDlg::PrintPrintMode, 1},
        {"PrintPrintMode", "oversize", &CPrintDlg::PrintPrintMode, 0},
        {"PrintPrintMode", "Oversized", &CPrintDlg::PrintPrintMode, 0}, // the list's text is not the word
        {"MultiSorting", "None", &CPrintDlg::MultiSorting, 0},
        {"MultiSorting", "Loose-leaf", &CPrintDlg::MultiSorting, 1},
        {"MultiSorting", "Loose-leaf stacked", &CPrintDlg::MultiSorting, 2},
        {"MultiSorting", "Loose-leaf stacked ", &CPrintDlg::MultiSorting, 0},
        {"AdvCoverPage", "Yes", &CPrintDlg::AdvCoverPage, 1},
        {"AdvCoverPage", "yes", &CPrintDlg::AdvCoverPage, 0},
        {"AdvOverflow", "No", &CPrintDlg::AdvOverflow, 0},
        {"AdvOverflow", "", &CPrintDlg::AdvOverflow, 0},
        {"TrayInFeedGuide", "Side", &CPrintDlg::TrayInFeedGuide, 1},
        {"TrayInFeedGuide", "side", &CPrintDlg::TrayInFeedGuide, 0},
        {"TrayInLoadPaper", "Face down", &CPrintDlg::TrayInLoadPaper, 1},
        {"TrayInFeedDirection", "Head out", &CPrintDlg::TrayInFeedDirection, 1},
        {"TrayOutLoadPaper", "Face down", &CPrintDlg::TrayOutLoadPaper, 1},
        {"TrayLandscapeRotation", "Rotate left", &CPrintDlg::TrayLandscapeRotation, 1},
        {"OverPagePrintOrder", "Vertical", &CPrintDlg::OverPagePrintOrder, 1},
        {"MultiFormPrintOrder", "Vertical", &CPrintDlg::MultiFormPrintOrder, 1},
        {"MultiFormPrintOrder", "Horizontal", &CPrintDlg::MultiFormPrintOrder, 0},
        {"AdvStartPage", "12abc", &CPrintDlg::AdvStartPage, 12},
        {"AdvStartPage", "abc", &CPrintDlg::AdvStartPage, 0},
        {"AdvStartPage", "  +7", &CPrintDlg::AdvStartPage, 7},
        // Counts a page would refuse are brought into its range: a user may edit the settings file.
        {"AdvStartPage", "-5", &CPrintDlg::AdvStartPage, 0},
        {"AdvEndPage", "4000", &CPrintDlg::AdvEndPage, 99},
        {"PrintNumOfCopies", "0", &CPrintDlg::PrintNumOfCopies, 1},
        {"PrintNumOfCopies", "250", &CPrintDlg::PrintNumOfCopies, 99},
        {"PrintNumOfCopies", "99999999999999", &CPrintDlg::PrintNumOfCopies, 99},
        {"PrintNumOfCopies", "12 copies", &CPrintDlg::PrintNumOfCopies, 12},
    };
    for (const auto& c : cases) {
        // Keys written by earlier cases stay in the section. That is harmless, as each case writes
        // its own key first and checks only the field that belongs to it. The record is made after
        // the write because it loads in its constructor.
        VLRegistry::Write(VLRegistry::GetSectionPrinter(), c.key, c.stored);
        CPrintDlg dlg;
        EXPECT_EQ(dlg.*c.member, c.expected) << c.key << " = \"" << c.stored << "\"";
    }
    // The two text settings have no word list and no range, so they must come back character for
    // character, backslashes included.
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintPrinterName", "Studio Inkjet");
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "AdvCoverPageFile", "C:\\art\\cover.wmf");
    CPrintDlg dlg;
    EXPECT_STREQ(dlg.PrintPrinterName, "Studio Inkjet");
    EXPECT_STREQ(dlg.AdvCoverPageFile, "C:\\art\\cover.wmf");
}

TEST_F(SheetTest, SavingWritesEveryKeyAsItsWord) {
    CPrintDlg dlg;
    dlg.PrintPrinterName = "Office Laser";
    dlg.PrintNumOfCopies = 7;
    // The range is applied on loading, not on saving. The -3 set here goes out as "-3", while a
    // stored "-5" was seen to load as 0.
    dlg.AdvStartPage = -3; // counts are written as they are
    dlg.AdvCoverPage = 5;  // any non-zero flag is Yes
    // A mode outside 0 to 3 has no word of its own and is written as Normal, so a bad number in
    // the record never reaches the section.
    dlg.PrintPrintMode = 9;
    dlg.MultiSorting = 2;
    dlg.TrayInFeedGuide = -1; // no radio checked: the first word
    dlg.TrayInLoadPaper = 1;
    dlg.TrayInFeedDirection = 2; // only exactly 1 is the second word
    dlg.TrayOutLoadPaper = 1;
    dlg.TrayLandscapeRotation = 1;
    dlg.OverPagePrintOrder = 1;
    dlg.MultiFormPrintOrder = -1;
    dlg.SaveSettings();
    const struct {
        const char* key;
        const char* word;
    } cases[] = {
        {"PrintPrinterName", "Office Laser"},
        {"PrintDoubleSided", "No"},
        {"PrintPrintToFile", "No"},
        {"PrintNumOfCopies", "7"},
        {"PrintPrintMode", "Normal"},
        {"AdvCoverPageFile", ""},
        {"AdvCoverPage", "Yes"},
        {"AdvBlankPages", "No"},
        {"AdvOverflow", "Yes"},
        {"AdvBlackAndWhite", "No"},
        {"AdvPictures", "Yes"},
        {"AdvFacingPictures", "Yes"},
        {"AdvStartPage", "-3"},
        {"AdvEndPage", "0"},
        {"TrayInFeedGuide", "Center"},
        {"TrayInLoadPaper", "Face down"},
        {"TrayInFeedDirection", "Head in"},
        {"TrayOutLoadPaper", "Face down"},
        {"TrayLandscapeRotation", "Rotate left"},
        {"NormalDoubleSided", "No"},
        {"OverCutLines", "No"},
        {"OverCutMarks", "No"},
        {"OverPagePrintOrder", "Vertical"},
        {"MultiCutLines", "No"},
        {"MultiCutMarks", "No"},
        {"MultiDoubleSided", "No"},
        {"MultiSorting", "Loose-leaf stacked"},
        {"MultiFormPrintOrder", "Horizontal"},
        {"BookCutLines", "No"},
        {"BookFoldLines", "No"},
        {"BookCutMarks", "No"},
        {"BookFoldMarks", "No"},
    };
    // Fields not set above keep their starting values, so this loop also checks how those are
    // written: AdvOverflow, for example, goes out as Yes.
    for (const auto& c : cases)
        EXPECT_STREQ(Stored(c.key), c.word) << c.key;
    CRegistryEntryArray entries;
    // The total equals the number of rows in the table, so SaveSettings writes no key that the
    // table leaves out. A new setting needs a row there and a higher number here.
    EXPECT_EQ(VLRegistry::ReadSection(VLRegistry::GetSectionPrinter(), entries), 32);

    // The default "None" of the sorting loads as full sheet and is written as its word.
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "MultiSorting", "None");
    // Each round loads the section into a new record and saves it straight back, so the mode's
    // word must survive the trip unchanged. The first round also turns the sorting from None into
    // Full Sheet, and the two later rounds must load that word and write it again.
    for (const char* mode : {"Oversize", "Multi-up", "Foldbook"}) {
        VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintPrintMode", mode);
        CPrintDlg again;
        again.SaveSettings();
        EXPECT_STREQ(Stored("PrintPrintMode"), mode);
    }
    EXPECT_STREQ(Stored("MultiSorting"), "Full Sheet");
}

// Mode 0 takes its double-sided choice from NormalDoubleSided and mode 2 from MultiDoubleSided.
// Mode 1 is single-sided even with both set, and mode 3 is double-sided even with both clear. Any
// other number is treated as mode 0: 7 with the normal choice set shows "Normal", gives 1 and
// leaves the record at mode 0.
TEST_F(SheetTest, TheModeDecidesTheModeTextAndTheEffectiveDoubleSidedChoice) {
    const struct {
        int mode, normal, multi;
        const char* text;
        // shown is the page's box after RecordToPages, and effective is the record's choice after
        // PagesToRecord. They agree in every row because both follow from the mode.
        int shown, mode_after, effective;
        const char* stored;
    } cases[] = {
        {0, 1, 0, "Normal", 1, 0, 1, "Yes"},   {0, 0, 1, "Normal", 0, 0, 0, "No"},
        {1, 1, 1, "Oversized", 0, 1, 0, "No"}, {2, 0, 1, "Multi-up", 1, 2, 1, "Yes"},
        {2, 1, 0, "Multi-up", 0, 2, 0, "No"},  {3, 0, 0, "Foldbook", 1, 3, 1, "Yes"},
        {7, 1, 0, "Normal", 1, 0, 1, "Yes"},   {-1, 0, 1, "Normal", 0, 0, 0, "No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CPrintDlg dlg;
        dlg.PrintPrintMode = c.mode;
        dlg.NormalDoubleSided = c.normal;
        dlg.MultiDoubleSided = c.multi;
        // Starting from the opposite value means that a RecordToPages which merely copied the
        // stored choice would fail in every row.
        dlg.PrintDoubleSided = 1 - c.shown; // the stored choice is recomputed
        dlg.RecordToPages();
        EXPECT_STREQ(dlg.m_PrintPage.m_ModeText, c.text);
        EXPECT_EQ(dlg.m_PrintPage.m_DoubleSided, c.shown);
        // The page's own box is not what reaches the record.
        dlg.m_PrintPage.m_DoubleSided = 1 - c.effective;
        dlg.PagesToRecord();
        EXPECT_EQ(dlg.PrintPrintMode, c.mode_after);
        EXPECT_EQ(dlg.PrintDoubleSided, c.effective);
        // The choices kept for the two modes must come through untouched. Only the mode and
        // PrintDoubleSided are worked out anew, so a choice made for one mode isn't lost while
        // another is in use.
        EXPECT_EQ(dlg.NormalDoubleSided, c.normal);
        EXPECT_EQ(dlg.MultiDoubleSided, c.multi);
        dlg.SaveSettings();
        EXPECT_STREQ(Stored("PrintDoubleSided"), c.stored);
    }
}

// The two copies are compared in both directions: every listed id must load from the string table
// with the same text, and every text found in the range must have a built-in copy. A text added to
// or changed in one place only fails here.
TEST_F(SheetTest, EveryTextHasTheSameBuiltInCopy) {
    int count = 0;
    const UINT* ids = SheetStringIds(&count);
    // The total is fixed on purpose, so adding or removing a text means changing this number too.
    EXPECT_EQ(count, 253);
    for (int i = 0; i < count; ++i) {
        CString loaded;
        ASSERT_TRUE(loaded.LoadString(ids[i])) << ids[i];
        EXPECT_STREQ(loaded, SheetBuiltInString(ids[i])) << ids[i];
    }
    // The string table holds no text of these ranges without a copy.
    for (UINT id = 20000; id < 20700; ++id) {
        CString loaded;
        // Most ids needn't exist, so one that doesn't load is simply passed over.
        if (loaded.LoadString(id)) {
            EXPECT_NE(SheetBuiltInString(id), nullptr) << id;
        }
    }
    // An id without a text gives an empty string and not a null pointer, so callers can use the
    // result directly.
    EXPECT_STREQ(SheetString(20699), "");
}

} // namespace

namespace {

// Making an object by its class name works only while the class is registered with the runtime
// under exactly that name, so renaming a class breaks this without a compile error. The stored 4
// shows that a sheet made this way loads its settings as well.
TEST_F(SheetTest, TheSheetAndItsPagesAreMadeByName) {
    VLRegistry::Write(VLRegistry::GetSectionPrinter(), "PrintNumOfCopies", "4");
    for (const char* name : {"CPrintDlg", "CPrintPrintDlg", "CPrintAdvancedDlg", "CPrintTraysDlg",
                             "CPrintOversizedDlg", "CPrintMultiUpDlg", "CPrintBookletDlg"}) {
        CRuntimeClass* rc = CRuntimeClass::FromName(name);
        ASSERT_NE(rc, nullptr) << name;
        // CreateObject hands over a new object that the caller must delete, and the unique_ptr
        // does so at the end of each round, also when an ASSERT leaves the test early.
        std::unique_ptr<CObject> made(rc->CreateObject());
        ASSERT_NE(made, nullptr) << name;
        // A class without runtime information of its own would report its base class's name here.
        EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, name);
        // Only CPrintDlg passes this cast. Its six pages match the six page classes named in the
        // loop, so a new page means changing both the list and the count.
        if (auto* sheet = dynamic_cast<CPrintDlg*>(made.get())) {
            EXPECT_EQ(sheet->PrintNumOfCopies, 4);
            EXPECT_EQ(sheet->GetPageCount(), 6);
        }
    }
}

} // namespace
