// The message lookup against velsetup's own string table (resources/velsetup.rc).

#include "installer/CMultiFileException.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <map>

namespace {
const char* const kPossible =
    "Possible causes:\r\n\r\n- file is damaged on install diskettes\r\n- diskette drive "
    "alignment or hardware error";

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
    CXException base(1);
    Texts got = LookUp(base);
    EXPECT_EQ(got.title, kExpected.at(24576));
    EXPECT_EQ(got.explanation, kExpected.at(24577));
    EXPECT_STREQ(CMultiFileException(5).GetRuntimeClass()->m_lpszClassName, "CMultiFileException");
    EXPECT_STREQ(base.GetRuntimeClass()->m_lpszClassName, "CXException");
    EXPECT_TRUE(CMultiFileException(5).IsKindOf(RUNTIME_CLASS(CXException)));
}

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
    CXException::Message().title = "stale";
    CMultiFileException e(4);
    Texts got = LookUp(e);
    EXPECT_EQ(got.title, "");
    EXPECT_EQ(got.explanation, "");
    VLClearMissingResources();
}
