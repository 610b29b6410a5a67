// One report for every caught exception: the message by class and cause, with its box style.

#include "AlbumTestEnv.h"

#include "model/ResMessage.h"
#include "model/SOrreryException.h"

#include "ole/Automation.h"

#include <functional>

namespace {

// A class of the test's own with its own runtime class, so the report meets a CException that
// matches none of those it knows.
class CStrangeException : public CException {
    DECLARE_DYNAMIC(CStrangeException)
};
IMPLEMENT_DYNAMIC(CStrangeException, CException)

// The layer's exceptions are thrown by value; the report gets the caught object's address.
template <typename E> int Caught(E thrown) {
    try {
        // Throws a copy with the static type E. The template keeps that type, so a COleException
        // doesn't shrink to its base class.
        throw thrown;
    } catch (CException& e) {
        // The address is good only inside this handler: the thrown object is destroyed when the
        // handler ends, so the report may neither keep nor delete it.
        return ReportException(&e);
    }
}

} // namespace

TEST_F(AlbumTestEnv, ReportsEachClassAndCause) {
    constexpr UINT warn = MB_OK | MB_ICONEXCLAMATION;
    const char* file = "C:\\PICS\\SUNSET.BMP";
    // One row is one exception with the box and the result it must give. A row with id 0 expects
    // no box; its result alone tells a user exception (1) from an unknown class (-1).
    struct Row {
        const char* what;
        // Called later from the loop at the end, so anything a row needs must be captured by
        // value. A std::function allows that, where a plain pointer would not.
        std::function<int()> report;
        UINT id;              // 0: nothing shown
        const char* argument; // what the message's %s gets, or nullptr
        const char* literal;  // the text of message 1118's argument, checked as it stands
        UINT type, help;
        int result;
    };
    // Besides being the expected help id, this marks the rows whose box shows the string whole,
    // with its prefix. Message 1000 thus appears in two ways: whole and with the exclamation icon
    // for memory and resource exceptions, or cut at its prefix and with the information icon for
    // the OLE code 0x80030008.
    const UINT memHelp = 0xFFFFFFFF;
    // The first argument of SOrreryException picks the message: 0 gives 1143 with the text, 1
    // gives 1144 with the text or 1145 when the text is empty, and 2 falls back to 1117.
    std::vector<Row> rows = {
        {"memory", [] { return Caught(CMemoryException()); }, 1000, nullptr, nullptr, warn, memHelp, IDOK},
        {"resource", [] { return Caught(CResourceException()); }, 1000, nullptr, nullptr, warn, memHelp,
         IDOK},
        {"not supported", [] { return Caught(CNotSupportedException()); }, 1117, nullptr, nullptr, warn, 0,
         IDOK},
        {"user", [] { return Caught(CUserException()); }, 0, nullptr, nullptr, 0, 0, 1},
        {"unknown class", [] { return Caught(CStrangeException()); }, 0, nullptr, nullptr, 0, 0, -1},
        {"base class", [] { return Caught(CException()); }, 0, nullptr, nullptr, 0, 0, -1},
        // Message 1118 as it stands: its %s stays, the exception's own texts are not shown.
        {"ole dispatch", [] { return Caught(COleDispatchException("Server's words", 5, 7)); }, 1118, nullptr,
         "%s", warn, 0, IDOK},
        {"orrery file", [file] { return Caught(SOrreryException(0, SResString(file))); }, 1143, file, nullptr,
         warn, 0, IDOK},
        {"orrery data", [] { return Caught(SOrreryException(1, SResString("no format"))); }, 1144,
         "no format", nullptr, warn, 0, IDOK},
        {"orrery data, no text", [] { return Caught(SOrreryException(1, SResString(""))); }, 1145, nullptr,
         nullptr, warn, 0, IDOK},
        {"orrery other", [] { return Caught(SOrreryException(2, SResString("x"))); }, 1117, nullptr, nullptr,
         warn, 0, IDOK},
    };
    // Indexed by cause. Causes 5, 6 and 7 share message 1005; 0 and 8 get the general message
    // 1117.
    const UINT archiveIds[] = {1117, 1001, 1002, 1003, 1004, 1005, 1005, 1005, 1117};
    // The cause is captured by value because the lambda runs after this loop has ended.
    for (int cause = 0; cause <= 8; ++cause)
        rows.push_back({"archive", [cause] { return Caught(CArchiveException(cause, "C:\\A.TAV")); },
                        archiveIds[cause], nullptr, nullptr, warn, 0, IDOK});
    // Indexed by cause; named tells whether the message has a place for the file name. Causes 11
    // and 12 share 1014. Where named is false, the loop below also checks that no %s is left in
    // the text.
    const struct {
        UINT id;
        bool named;
    } fileRows[] = {{1117, false}, {1006, true}, {1007, true},  {1008, true},  {1009, false}, {1010, true},
                    {1117, false}, {1011, true}, {1012, false}, {1117, false}, {1013, false}, {1014, true},
                    {1014, true},  {1015, true}, {1016, true},  {1117, false}};
    for (int cause = 0; cause <= 15; ++cause)
        rows.push_back({"file", [cause, file] { return Caught(CFileException(cause, -1, file)); },
                        fileRows[cause].id, fileRows[cause].named ? file : nullptr, nullptr, warn, 0, IDOK});
    // The rows go from the most exact answer to the vaguest: a message of its own, message 1118
    // with the code's name, with the name of its range, and at last with severity and facility. In
    // 0x80070020 the top bit is the severity and the 7 in the upper half is the facility, WIN32.
    // 0x80070057 has the same facility but is known by name, so the name has to win.
    const struct {
        ULONG sc;
        UINT id;
        const char* text;
    } oleRows[] = {
        {0x80030002, 1017, nullptr},
        {0x80030003, 1018, nullptr},
        {0x80030004, 1025, nullptr},
        {0x80030005, 1019, nullptr},
        {0x80030008, 1000, nullptr},
        {0x80030013, 1026, nullptr},
        {0x8003001D, 1023, nullptr},
        {0x8003001E, 1024, nullptr},
        {0x80030020, 1020, nullptr},
        {0x80030021, 1021, nullptr},
        {0x80030050, 1022, nullptr},
        {0x80040154, 1118, "REGDB_E_CLASSNOTREG ($80040154)"},
        {0x800300FB, 1118, "STG_E_INVALIDHEADER ($800300FB)"},
        {0x80070057, 1118, "E_INVALIDARG ($80070057)"},
        {0x80020009, 1118, "DISP_E_EXCEPTION ($80020009)"},
        {0x800401F3, 1118, "CO_E_CLASSSTRING ($800401F3)"},
        {0x80010108, 1118, "RPC_E_DISCONNECTED ($80010108)"},
        {0x00000001, 1118, "S_FALSE ($00000001)"},
        {0x800401DF, 1118, "range: CLIPBRD_E ($800401DF)"},
        {0x8004017A, 1118, "range: CACHE_E ($8004017A)"},
        {0x800400FF, 1118, "range: OLE_E ($800400FF)"},
        {0x80040165, 1118, "severity: SEVERITY_ERROR, facility: ITF ($80040165)"}, // between the blocks
        {0x80040200, 1118, "severity: SEVERITY_ERROR, facility: ITF ($80040200)"},
        {0x00040001, 1118, "severity: SEVERITY_SUCCESS, facility: ITF ($00040001)"},
        {0x80080005, 1118, "severity: SEVERITY_ERROR, facility: WINDOWS ($80080005)"},
        {0x80070020, 1118, "severity: SEVERITY_ERROR, facility: WIN32 ($80070020)"},
        {0x00000002, 1118, "severity: SEVERITY_SUCCESS, facility: NULL ($00000002)"},
        {0x80050001, 1118, "severity: SEVERITY_ERROR, facility: <Unknown Facility> ($80050001)"},
        {0x80060001, 1118, "severity: SEVERITY_ERROR, facility: <Unknown Facility> ($80060001)"},
        {0x80090001, 1118, "severity: SEVERITY_ERROR, facility: <Unknown Facility> ($80090001)"},
    };
    // The text is given twice: as argument it replaces the %s in the expected message, as literal
    // it is looked for in the box itself. The code is copied into the lambda, since o is gone when
    // the row runs.
    for (const auto& o : oleRows)
        rows.push_back({"ole", [sc = o.sc] { return Caught(COleException(SCODE(sc))); }, o.id, o.text, o.text,
                        o.id == 1000 ? UINT(MB_OK | MB_ICONINFORMATION) : warn, 0, IDOK});

    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.what << " " << r.id << " " << (r.argument ? r.argument : ""));
        // The records pile up across calls, so each row starts from an empty list; the checks
        // below expect none or exactly one.
        VLClearMessageBoxes();
        EXPECT_EQ(r.report(), r.result);
        if (r.id == 0) {
            EXPECT_TRUE(VLMessageBoxes().empty());
            // No string belongs to id 0, so the message checks don't apply.
            continue;
        }
        // Stops here if no box was shown, because the next line takes the first record.
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        const VLMessageBoxRecord& box = VLMessageBoxes()[0];
        // The message as the library holds it, without its prefix, with the argument in place of %s.
        std::string want = ParseMessagePrefix(Str(r.id).c_str()).message.str();
        // Puts the prefix back, since these boxes show the string as it was loaded.
        if (r.help == memHelp) want = Str(r.id);
        if (r.argument) {
            // Only the first %s is replaced, and a message without one fails, which exposes a
            // wrong id in the row.
            const size_t at = want.find("%s");
            ASSERT_NE(at, std::string::npos);
            want.replace(at, 2, r.argument);
        } else if (!r.literal) {
            // With neither argument nor literal the message must need no text. The dispatch row
            // gives "%s" as its literal to get past this check, as its box keeps the placeholder.
            EXPECT_EQ(want.find("%s"), std::string::npos);
        }
        EXPECT_EQ(box.text, want);
        if (r.literal) {
            EXPECT_NE(box.text.find(r.literal), std::string::npos);
        }
        EXPECT_EQ(box.caption, "Pictavia");
        EXPECT_EQ(box.type, r.type);
        EXPECT_EQ(box.helpId, r.help);
    }
}

// Null gives the same result as an unknown class, again without a box.
TEST_F(AlbumTestEnv, NullExceptionIsUnknown) {
    EXPECT_EQ(ReportException(nullptr), -1);
    EXPECT_TRUE(VLMessageBoxes().empty());
}
