// The exception family, its message lookup against velsetup's own string table (resources/velsetup.rc),
// the conversion of class-library exceptions and the reports.

#include "installer/CMultiFileException.h"
#include "installer/InstallMessageBox.h"
#include "installer/ReportError.h"
#include "installer/TextHelpers.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {
// Shared ending of the explanations 27653, 27655 and 27657. The comparison is exact, so the line
// breaks must stay as they are in the string table.
const char* const kPossible =
    "Possible causes:\r\n\r\n- file is damaged on install diskettes\r\n- diskette drive "
    "alignment or hardware error";

// These texts are written out rather than loaded, so the lookup is checked against something
// independent of the string table. Spelling, spacing and line breaks must match the resource
// letter for letter, so a change to one needs the same change to the other. Each title has an even
// number and its explanation the next odd one.
const std::map<UINT, std::string> kExpected = {
    {24576, "An unkown error occured."},
    {24577,
     "The requested operation cannot be completed because an error occurred. There is no more information "
     "available about this error. Please record the error information shown at the bottom of this message "
     "(click on More>>)."},
    {27648, "Unknown compression method."},
    {27649, "The file this application is trying to extract was compressed with an unknown method. Possible "
            "causes:\r\n- the file was compressed with a different version of the software\r\n- the file is "
            "damaged\r\n- there is a diskette alignment or hardware problem"},
    {27650, "File is not an archive file."},
    {27651,
     "The file this application is extracting does not appear to be an archive file (there is no archive "
     "header). Possible causes:\r\n- wrong file on install diskettes\r\n- file is damaged\r\n- possible "
     "diskette drive alignment or hardware error"},
    {27652, "Archive file damaged (missing entry header)."},
    {27653, std::string(
                "The archive file this application is extracting appears damaged (no entry header found). ") +
                kPossible},
    {27654, "Archive file damaged (corrupt table)."},
    {27655, std::string("The archive file this application is extracting appears damaged (corrupt table). ") +
                kPossible},
    {27656, "Archive file damaged (CRC Mismatch)"},
    {27657, std::string("The archive file this application is extracting appears damaged (CRC Mismacth). ") +
                kPossible},
};

struct Texts {
    std::string title, explanation;
};

// ResetMessage fills the one Message() that is reached through the class, not the object, so a
// later lookup overwrites it. Returning copies as std::string keeps a result valid after that.
Texts LookUp(CXException& e) {
    e.ResetMessage();
    return {CXException::Message().title.str(), CXException::Message().explanation.str()};
}
} // namespace

TEST(CXException, EachArchiveCauseFindsItsPairAndOthersTheBasePair) {
    struct Case {
        LONG cause;
        UINT title, explanation;
    };
    // For causes 1 to 5 the title is 27646 + 2 * cause and the explanation follows it: cause 3
    // gives 27652 and 27653. Causes outside that range, here 0 and 9, take the base pair 24576 and
    // 24577.
    const Case cases[] = {
        {1, 27648, 27649}, {2, 27650, 27651}, {3, 27652, 27653}, {4, 27654, 27655},
        {5, 27656, 27657}, {9, 24576, 24577}, {0, 24576, 24577},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        CMultiFileException e(c.cause);
        Texts got = LookUp(e);
        EXPECT_EQ(got.title, kExpected.at(c.title));
        EXPECT_EQ(got.explanation, kExpected.at(c.explanation));
    }
    // Cause 1 leads to 27648 in the archive class, but the base class with the same cause takes
    // the base pair, so the object's class matters as well as its cause.
    CXException base(1);
    Texts got = LookUp(base);
    EXPECT_EQ(got.title, kExpected.at(24576));
    EXPECT_EQ(got.explanation, kExpected.at(24577));
    EXPECT_STREQ(CMultiFileException(5).GetRuntimeClass()->m_lpszClassName, "CMultiFileException");
    EXPECT_STREQ(base.GetRuntimeClass()->m_lpszClassName, "CXException");
    EXPECT_TRUE(CMultiFileException(5).IsKindOf(RUNTIME_CLASS(CXException)));
}

// Title and explanation are looked up separately: with 27657 withheld, cause 5 still keeps its own
// title 27656 and borrows just the explanation from the base pair.
TEST(CXException, AMissingStringIsFilledFromTheBaseTable) {
    VLInjectMissingString(27657);
    CMultiFileException e(5);
    Texts got = LookUp(e);
    EXPECT_EQ(got.title, kExpected.at(27656));
    EXPECT_EQ(got.explanation, kExpected.at(24577));
    VLClearMissingResources();
}

TEST(CXException, WithNoStringsAtAllTheTextsStayEmpty) {
    for (UINT id : {24576u, 24577u, 27654u, 27655u})
        VLInjectMissingString(id);
    // Old text is planted in the shared message, so an empty title afterwards shows that the
    // lookup does not leave behind what was there.
    CXException::Message().title = "stale";
    CMultiFileException e(4);
    Texts got = LookUp(e);
    EXPECT_EQ(got.title, "");
    EXPECT_EQ(got.explanation, "");
    VLClearMissingResources();
}

namespace {

// The hooks are plain functions with no object behind them, so what they record and the answer
// they give pass through these globals. SetUp resets them before each test of the Reports fixture.
std::vector<CErrorReport> g_reports;
int g_answer = kInstallAnswerOk;

int RecordReport(const CErrorReport& report) {
    g_reports.push_back(report);
    return g_answer;
}

struct Box {
    std::string text;
    UINT type;
};
std::vector<Box> g_boxes;

int RecordBox(LPCSTR text, UINT type) {
    g_boxes.push_back({text, type});
    return g_answer;
}

// Plays a report display that fails, to show that the exception stops inside ReportError and
// ReportErrorQuery.
int ThrowingHook(const CErrorReport&) {
    throw CMemoryException();
}

// The hook, the message box and the withheld strings outlive a test, so TearDown puts them back
// even when an ASSERT ends the test early. SetUp starts each test with RecordReport installed and
// OK as the answer.
class Reports : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        g_boxes.clear();
        g_answer = kInstallAnswerOk;
        SetErrorReportHook(RecordReport);
    }
    void TearDown() override {
        SetErrorReportHook(nullptr);
        SetInstallMessageBox(nullptr);
        VLClearMissingResources();
    }
};

} // namespace

TEST(CXException, TheOddTextsAreKeptAsTheyStand) {
    EXPECT_EQ(
        LoadResourceString(24604),
        "There was a hardware error accessing your file system. Possible causes\r:\n- incompatible driver "
        "versions\n- power surge\r\n- hardware failure\r\n\r\nYou may want to shut down your computer and "
        "try again.");
    EXPECT_EQ(LoadResourceString(24593), "The path specfied for accessing a file is invalid. ");
    EXPECT_EQ(LoadResourceString(24606).Find("occured accessing a file. Possible causes:\r\n\r\n-- another"),
              20);
    EXPECT_EQ(LoadResourceString(13).Left(40), "The profile that holds application insta");
    EXPECT_EQ(LoadResourceString(9), "Setup cannot continue");
}

// The cause survives conversion where the source has one: diskFull arrives as 13 and badSchema as
// 7. Plain CException becomes cause 1. It is the base class of the others, so a type test for it
// has to come after theirs or it would claim them too.
TEST(CXException, ConvertExceptionFollowsTheTestOrder) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CXException>()> convert;
        const char* className;
        LONG cause;
    };
    const Case cases[] = {
        {"memory", [] { return ConvertException(CMemoryException()); }, "CXMemoryException", 0},
        {"file", [] { return ConvertException(CFileException(CFileException::diskFull)); }, "CXFileException",
         13},
        {"archive", [] { return ConvertException(CArchiveException(CArchiveException::badSchema)); },
         "CXArchiveException", 7},
        {"not supported", [] { return ConvertException(CNotSupportedException()); },
         "CXNotSupportedException", 0},
        {"resource", [] { return ConvertException(CResourceException()); }, "CXResourceException", 0},
        {"user", [] { return ConvertException(CUserException()); }, "CXUserException", 0},
        {"anything else", [] { return ConvertException(CException()); }, "CXException", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CXException> x = c.convert();
        ASSERT_TRUE(x);
        // IsKindOf also accepts derived classes, so the class name is what pins the exact type.
        EXPECT_STREQ(x->GetRuntimeClass()->m_lpszClassName, c.className);
        EXPECT_TRUE(x->IsKindOf(RUNTIME_CLASS(CXException)));
        EXPECT_EQ(x->m_cause, c.cause);
    }
}

TEST_F(Reports, TitlesExplanationsAndInformationLines) {
    struct Case {
        const char* what;
        std::function<void()> report;
        UINT title, explanation;
        // Built as message id, dot, cause and class name in brackets: id 9 with diskFull gives
        // 9.13 (CXFileException). Class-library exceptions show their CX counterpart there, while
        // CInstallProfileException and CMultiFileException show their own names.
        const char* information;
    };
    const Case cases[] = {
        {"class-library file exception, disk full",
         [] {
             // The exception lives on the stack and is passed by address, so ReportError must not
             // delete it.
             CFileException e(CFileException::diskFull);
             ReportError(9, &e);
         },
         24609, 24610, "9.13 (CXFileException)"},
        {"file, too many open files",
         [] {
             CXFileException e(4);
             ReportError(9, &e);
         },
         24594, 24595, "9.4 (CXFileException)"},
        {"file, invalid file takes the generic explanation",
         [] {
             // Title and explanation fall back separately: invalidFile has its own title 24598 but
             // shares explanation 24581 with the generic cause.
             CFileException e(CFileException::invalidFile);
             ReportError(9, &e);
         },
         24598, 24581, "9.6 (CXFileException)"},
        {"file, generic cause takes the file defaults",
         [] {
             CFileException e(CFileException::generic);
             ReportError(9, &e);
         },
         24580, 24581, "9.1 (CXFileException)"},
        {"archive keeps its cause",
         [] {
             CArchiveException e(CArchiveException::endOfFile);
             ReportError(9, &e);
         },
         24582, 24583, "9.3 (CXArchiveException)"},
        {"memory",
         [] {
             CMemoryException e;
             ReportError(9, &e);
         },
         24578, 24579, "9.0 (CXMemoryException)"},
        {"resource",
         [] {
             CResourceException e;
             ReportError(9, &e);
         },
         24584, 24585, "9.0 (CXResourceException)"},
        {"user",
         [] {
             CUserException e;
             ReportError(9, &e);
         },
         24586, 24587, "9.0 (CXUserException)"},
        {"not supported",
         [] {
             CNotSupportedException e;
             ReportError(9, &e);
         },
         24588, 24589, "9.0 (CXNotSupportedException)"},
        {"install profile, bad diskette label",
         [] {
             // Both causes of this class used here give the pair 10 and 13; the cause shows up
             // just in the information line, as 3 or 0.
             CInstallProfileException e(CInstallProfileException::badDisketteLabel);
             ReportError(9, &e);
         },
         10, 13, "9.3 (CInstallProfileException)"},
        {"install profile, no destinations",
         [] {
             CInstallProfileException e(CInstallProfileException::noDestinations);
             ReportError(14, &e);
         },
         10, 13, "14.0 (CInstallProfileException)"},
        {"archive reader, CRC mismatch",
         [] {
             CMultiFileException e(5);
             ReportError(9, &e);
         },
         27656, 27657, "9.5 (CMultiFileException)"},
        {"archive reader, unknown cause",
         [] {
             CMultiFileException e(9);
             ReportError(9, &e);
         },
         24576, 24577, "9.9 (CMultiFileException)"},
        {"an unknown class-library exception",
         [] {
             CException e;
             ReportError(9, &e);
         },
         24576, 24577, "9.1 (CXException)"},
        {"no exception at all", [] { ReportError(9, nullptr); }, 24576, 24577, "9.1 (CXException)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a count of 1 means that this call reported once and index 0 is
        // its report.
        g_reports.clear();
        c.report();
        ASSERT_EQ(g_reports.size(), 1u);
        const CErrorReport& r = g_reports[0];
        EXPECT_EQ(r.title, LoadResourceString(c.title));
        // Without this, a title absent from the string table would compare empty with empty and
        // pass.
        EXPECT_FALSE(r.title.IsEmpty());
        EXPECT_EQ(r.explanation, LoadResourceString(c.explanation));
        EXPECT_EQ(r.information, c.information);
        EXPECT_EQ(r.buttons, 0);
    }
    // After the loop the list holds the report of the last case, made with nullptr and id 9. The
    // message comes from string 9, not from the exception.
    EXPECT_EQ(g_reports[0].message, "Setup cannot continue");
}

TEST_F(Reports, TheQueryContinuesOnOkOnly) {
    CFileException e(CFileException::diskFull);
    g_answer = kInstallAnswerOk;
    EXPECT_TRUE(ReportErrorQuery(9, &e));
    g_answer = kInstallAnswerCancel;
    EXPECT_FALSE(ReportErrorQuery(9, &e));
    ASSERT_EQ(g_reports.size(), 2u);
    // The query differs from ReportError in its buttons value, 1 instead of 0, and in turning the
    // answer into a result.
    EXPECT_EQ(g_reports[0].buttons, 1);
    EXPECT_EQ(g_reports[0].title, "Disk full");
    EXPECT_EQ(g_reports[0].information, "9.13 (CXFileException)");
    EXPECT_EQ(g_reports[0].messageId, 9u);
}

TEST_F(Reports, WithoutAHookTheMessageBoxGetsOneText) {
    SetErrorReportHook(nullptr);
    SetInstallMessageBox(RecordBox);
    CFileException e(CFileException::diskFull);
    ReportError(9, &e);
    g_answer = kInstallAnswerCancel;
    EXPECT_FALSE(ReportErrorQuery(9, &e));
    g_answer = kInstallAnswerOk;
    EXPECT_TRUE(ReportErrorQuery(9, &e));
    ASSERT_EQ(g_boxes.size(), 3u);
    // The single text carries message, title, explanation and information in that order, separated
    // by line feeds.
    std::string want =
        "Setup cannot continue\nDisk full\n" + LoadResourceString(24610).str() + "\n9.13 (CXFileException)";
    EXPECT_EQ(g_boxes[0].text, want);
    EXPECT_EQ(g_boxes[0].type, kInstallBoxOk);
    EXPECT_EQ(g_boxes[1].text, want);
    EXPECT_EQ(g_boxes[1].type, kInstallBoxOkCancel);
}

// Message and title fall back differently: string 9 has no substitute and becomes empty, while
// title 24609 is replaced from the base pair, not by the file default 24580.
TEST_F(Reports, MissingStringsGiveEmptyTextsAndNothingThrows) {
    VLInjectMissingString(9);
    VLInjectMissingString(24609);
    CFileException e(CFileException::diskFull);
    ReportError(9, &e);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message, "");
    // The class table's title is missing: the base table's title takes its place.
    EXPECT_EQ(g_reports[0].title, LoadResourceString(24576));
    EXPECT_EQ(g_reports[0].information, "9.13 (CXFileException)");

    ReportError(4321, &e);
    EXPECT_EQ(g_reports[1].message, "");

    SetErrorReportHook(ThrowingHook);
    EXPECT_NO_THROW(ReportError(9, &e));
    // A report that could not be shown does not count as a confirmation.
    EXPECT_FALSE(ReportErrorQuery(9, &e));
}
