#include "installer/CMultiFileException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {
// The program's strings as the resource chain gives them; 27657 is left out to test the fallback.
const std::map<UINT, std::string> kStrings = {
    {24576, "An unkown error occured."},
    {24577, "The requested operation cannot be completed because an error occurred. There is no more information "
            "available about this error. Please record the error information shown at the bottom of this message "
            "(click on More>>)."},
    {27648, "Unknown compression method."},
    {27649, "The file this application is trying to extract was compressed with an unknown method. Possible "
            "causes:\r\n- the file was compressed with a different version of the software\r\n- the file is "
            "damaged\r\n- there is a diskette alignment or hardware problem"},
    {27650, "File is not an archive file."},
    {27652, "Archive file damaged (missing entry header)."},
    {27654, "Archive file damaged (corrupt table)."},
    {27655, "The archive file this application is extracting appears damaged (corrupt table). Possible causes:\r\n\r\n"
            "- file is damaged on install diskettes\r\n- diskette drive alignment or hardware error"},
    {27656, "Archive file damaged (CRC Mismatch)"},
};

int TestLoader(UINT id, char* buf, int size) {
    auto it = kStrings.find(id);
    if (it == kStrings.end()) return 0;
    int n = int(std::min<size_t>(it->second.size(), size_t(size - 1)));
    std::memcpy(buf, it->second.data(), size_t(n));
    buf[n] = 0;
    return n;
}

struct Lookup {
    std::string title, explanation;
};

Lookup LookUp(CXException& e) {
    e.ResetMessage();
    return {CXException::Message().title.str(), CXException::Message().explanation.str()};
}
} // namespace

TEST(CXException, EachArchiveCauseFindsItsPairAndGapsFallBackToTheBase) {
    VLSetStringLoader(TestLoader);
    struct Case {
        LONG cause;
        UINT title, explanation;
    };
    const std::vector<Case> cases = {
        {1, 27648, 27649}, {2, 27650, 24577}, {3, 27652, 24577}, {4, 27654, 27655},
        {5, 27656, 24577}, // 27657 is missing here, so the base explanation fills it
        {9, 24576, 24577}, {0, 24576, 24577},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        CMultiFileException e(c.cause);
        Lookup got = LookUp(e);
        EXPECT_EQ(got.title, kStrings.at(c.title));
        EXPECT_EQ(got.explanation, kStrings.at(c.explanation));
    }
    CXException base(1);
    EXPECT_EQ(LookUp(base).title, kStrings.at(24576));
    EXPECT_STREQ(CMultiFileException(5).GetRuntimeClass()->m_lpszClassName, "CMultiFileException");
    EXPECT_TRUE(CMultiFileException(5).IsKindOf(RUNTIME_CLASS(CXException)));
    VLSetStringLoader(nullptr);
}

TEST(CXException, WithoutStringsTheTextsStayEmpty) {
    VLSetStringLoader(nullptr);
    CXException::Message().title = "stale";
    CMultiFileException e(4);
    Lookup got = LookUp(e);
    EXPECT_EQ(got.title, "");
    EXPECT_EQ(got.explanation, "");
}
