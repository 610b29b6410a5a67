// Reading DOS calendar files written by the reference writer: the header rules, every field's answers,
// and files that lie about their lengths.

#include "CalTestSupport.h"

#include "VLDate.h"
#include "resources/Resources.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "services/EngineUtil.h"

#include <string>

namespace {

struct Seen {
    std::string text;
    int count = 0;
};

// Stands in for the user when the refusal dialog opens: it reads control 687, then clicks OK,
// without which the modal dialog would keep the test waiting. The text has to be read first,
// because the click closes the dialog.
void AnswerMessage(HWND hDlg, void* context) {
    auto* seen = static_cast<Seen*>(context);
    char text[512] = {};
    GetDlgItemText(hDlg, 687, text, sizeof text);
    seen->text = text;
    ++seen->count;
    SendMessage(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
}

// The result is month/day/year without leading zeros; parts that a date lacks come out as 0, as in
// 0/0/65534.
std::string Ymd(const VLDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u/%u/%u", unsigned(d.GetMonth()), unsigned(d.GetDay()), unsigned(d.GetYear()));
    return buf;
}

} // namespace

TEST_F(CalTest, EntryPointsFieldsAndStrings) {
    EXPECT_EQ(m_cal.ImportVersion(), 1);
    EXPECT_EQ(m_cal.ImportType(), 3);
    // Whatever the plug-in does to read its own text, the calling program's resource handle must
    // be in force again afterwards.
    const HINSTANCE before = AfxGetResourceHandle();
    CString description;
    m_cal.ImportDescription(description);
    EXPECT_EQ(std::string(description), "Vellora for DOS");
    EXPECT_EQ(AfxGetResourceHandle(), before);
    // Only the named entry points; the optional column ones belong to other converters.
    for (const char* name : {"ImportSetDelimiter", "ImportColumns", "ImportStringToColumns",
                             "ImportColumnsToString", "ExportDate"})
        EXPECT_EQ(GetProcAddress(m_cal.module, name), nullptr) << name;

    // The rows stand in list order, and that position is the field number the GetImport calls
    // take: row 0 is the name, row 17 the hidden mark.
    const struct {
        WORD id;
        const char* name;
    } fields[] = {{885, "Event Name"}, {1569, "Start Date"}, {868, "Time"},        {871, "End Time"},
                  {875, "From"},       {876, "To"},         {882, "Priority"},    {874, "Day of Week"},
                  {877, "Frequency"},  {878, "Position"},   {881, "Style"},       {883, "Picture"},
                  {887, "Picture Style"}, {884, "Banner"},  {879, "Exclusions"},  {889, "Color"},
                  {891, "Weekend"},    {890, "Hidden"}};
    ImportFieldList* list = m_cal.GetImportFields();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_count, 18);
    ASSERT_EQ(list->m_fields.GetSize(), 18);
    for (int i = 0; i < 18; ++i) {
        const ImportField* f = list->GetField(i);
        EXPECT_EQ(f->m_index, i);
        EXPECT_EQ(f->m_fieldId, fields[i].id) << i;
        EXPECT_STREQ(f->m_name, fields[i].name) << i;
    }
    // The caller owns the list. The virtual destructor of CObject leads to the list's own, which
    // deletes the 18 fields.
    delete static_cast<CObject*>(list);

    char text[256];
    // The plug-in's ids overlap velres's: its strings are read through its own handle only.
    ASSERT_GT(AfxLoadString(29, text, sizeof text), 0);
    EXPECT_STREQ(text, "Vellora");
    EXPECT_GT(LoadString(m_cal.module, 10000, text, sizeof text), 0);
    EXPECT_STREQ(text, "\n\n\nVL Win for DOS (*.cal)\n.cal");
    for (UINT absent : {49u, 50u, 56u})
        EXPECT_EQ(LoadString(m_cal.module, absent, text, sizeof text), 0) << absent;
}

TEST_F(CalTest, HeaderRules) {
    Seen seen;
    // The script keeps the address of seen, so later cases clear the same object by assignment
    // instead of using a new one.
    VLSetModalScript(686, AnswerMessage, &seen);
    // Left without outer braces so that each case can put its own header keys in front.
    const std::string oneRecord = R"("records":[{"year":1996,"month":5,"day":5,"name":"A","style":[0,0,0,0]}])";
    // The older magic opens like the current one.
    EXPECT_EQ(Open(Fixture(R"({"magic":21530,)" + oneRecord + "}")), 1);
    EXPECT_EQ(m_cal.SetImportRecord(1), 1);
    EXPECT_EQ(Text(F_NAME), "A");
    EXPECT_EQ(seen.count, 0);

    // A wrong magic and a file shorter than its header are refused with the file named.
    const std::string wrong = Fixture(R"({"magic":4660,)" + oneRecord + "}");
    // Three ways to fail: a complete file with magic 4660, the same file cut at 20 bytes, before
    // the magic at bytes 28 and 29, and an empty file.
    for (const std::string& bytes : {wrong, wrong.substr(0, 20), std::string()}) {
        seen = {};
        EXPECT_EQ(Open(bytes, "C:\\OLD\\EVENTS.CAL"), 0);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, "C:\\OLD\\EVENTS.CAL is not a valid VLPlus Version 3.0/4.0/5.0 file or does not exist.");
        EXPECT_EQ(m_cal.SetImportRecord(1), 0);
    }
    // A stale header from the last file is never read as this one's.
    seen = {};
    EXPECT_EQ(Open(Fixture("{" + oneRecord + "}")), 1);
    EXPECT_EQ(Open(wrong.substr(0, 33)), 0);
    EXPECT_EQ(seen.count, 1);

    // Without the layout flag the size counts bytes and no record has a style block: the bytes after
    // the name are not taken as one.
    EXPECT_EQ(Open(Fixture(R"({"flag":0,"records":[{"year":1997,"month":0,"day":2,"name":"NoStyle","extra":"03020100"}]})")),
              1);
    ASSERT_EQ(m_cal.SetImportRecord(1), 1);
    EXPECT_EQ(Text(F_STYLE), "");
    EXPECT_EQ(Text(F_PICTURE), "");
    EXPECT_EQ(Text(F_START_DATE), "Jan/2/1997");
}

TEST_F(CalTest, RecordsReachedInAnyOrderUpToABadLength) {
    // Record 2 claims 3 bytes: it and everything after it cannot be reached, record 1 can.
    const std::string bytes = Fixture(R"({"count":4,"records":[
        {"year":1996,"month":0,"day":1,"name":"one","style":[0,0,0,0]},
        {"year":1996,"month":0,"day":2,"name":"two","style":[0,0,0,0]},
        {"raw":"0300414243"},
        {"year":1996,"month":0,"day":4,"name":"four","style":[0,0,0,0]}]})");
    // The count comes from the header and isn't checked against the records, so 4 is returned
    // although only the first two can be selected. The raw record is number 3, counting from 1:
    // its bytes 03 00 are a length of 3, too short to lead on to number 4.
    ASSERT_EQ(Open(bytes), 4);
    // Selecting 2 before 1, and 2 again after the failures, shows that the reader can go back and
    // that a failed call doesn't spoil later ones.
    EXPECT_EQ(m_cal.SetImportRecord(2), 1);
    EXPECT_EQ(Text(F_NAME), "two");
    EXPECT_EQ(m_cal.SetImportRecord(1), 1);
    EXPECT_EQ(Text(F_NAME), "one");
    EXPECT_EQ(m_cal.SetImportRecord(4), 0);
    // After a failed selection the name answers with this text instead of what the record selected
    // before it held.
    EXPECT_EQ(Text(F_NAME), "*** ERROR ***");
    // Starts as a non-null value so that the null written by the call can be told from a handle
    // left alone.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(m_cal.GetImportExclusions(F_EXCLUSIONS, &block), 1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(m_cal.SetImportRecord(3), 0);
    EXPECT_EQ(m_cal.SetImportRecord(2), 1);
    EXPECT_EQ(Text(F_NAME), "two");
    // Numbers outside the count, and calls after the close, are refused.
    for (int n : {0, 5, -1, 65536})
        EXPECT_EQ(m_cal.SetImportRecord(n), 0) << n;
    m_cal.ImportClose();
    EXPECT_EQ(m_cal.SetImportRecord(1), 0);
}

// Each row: one record's JSON, then the answers of some fields ("field=text" for GetImportString,
// "field#part=int" for GetImportInt, "field@part=m/d/y" for GetImportDate).
TEST_F(CalTest, FieldAnswers) {
    // How some answers arise: start 825 is 13 * 60 + 45, so 13:45. pri 89 is 2 << 5 | 25, which
    // gives frequency 2 + 1 = 3 and priority Z, with A as 0. Priority 26 is blank, 27 adds &rem to
    // the name and 28 answers Y for hidden. Month 254 and year 65534 mean any and show as **. With
    // pri 128 the top bits are 4, which answers field 16 and leaves the frequency empty.
    const struct {
        const char* record;
        std::vector<std::string> answers;
    } rows[] = {
        {R"({"year":1996,"month":5,"day":5,"name":"Age ##### today","style":[0,0,0,0]})",
         {"0=Age &count today", "8=", "1=Jun/5/1996", "4@0=6/1/1996", "5@0=6/30/1996", "4=", "5="}},
        {R"({"year":1996,"month":5,"day":5,"name":"four####","style":[0,0,0,0]})", {"0=four####"}},
        {R"({"year":1996,"month":0,"day":1,"pri":28,"name":"h","style":[0,0,0,0]})",
         {"6= ", "6#0=26", "17=Y", "17#0=1"}},
        {R"({"year":1996,"month":0,"day":1,"pri":27,"name":"note","style":[0,0,0,0]})",
         {"0=&rem note", "6#0=26", "17="}},
        {R"({"year":1996,"month":254,"day":9,"pri":33,"name":"m","style":[0,0,0,0]})",
         {"8=2", "6=B", "1=**/9/1996"}},
        {R"({"year":65534,"month":5,"day":5,"name":"every June 5","style":[0,0,0,0]})",
         {"1=Jun/5/**", "8=1", "1#4=65534", "1#5=6", "1#6=5", "1@14=6/5/0", "1@16=6/0/65534", "4@0=1/1/0"}},
        // Every month and no day are 0 in the date, any year 65534; the range starts in year 0.
        {R"({"year":65534,"pos":1,"month":254,"weekday":2,"name":"2nd Tue","style":[0,0,0,0]})",
         {"9=2", "7=3", "8=", "8#0=0", "1@0=0/0/65534", "1#5=13", "4@0=1/1/0", "4=1/1/0", "5@0=0/0/0"}},
        {R"({"year":65534,"pos":1,"month":254,"weekday":2,"pri":89,"name":"2nd Tue","style":[0,0,0,0]})",
         {"8=3", "6=Z"}},
        {R"({"year":1996,"start":825,"month":0,"day":1,"name":"t","style":[0,0,0,6],"colour":[0,870]})",
         {"2=13:45", "2#8=13", "2#9=45", "3=14:30", "3#11=14", "3#12=30", "2#0=825"}},
        {R"({"year":1996,"month":0,"day":1,"name":"p","style":[0,0,2,0],"base":"FLOWERS "})",
         {"11=FLOWERS.PCX", "12=2", "10=DOS Style 1"}},
        {R"({"year":1996,"month":0,"day":1,"name":"v1","style":[3,1,0,1],"colour":[4,600]})",
         {"10=DOS Style 4", "13=1", "3=10:00"}},
        {R"({"year":1996,"month":0,"day":1,"name":"v6","style":[11,2,1,6],"base":"SUN","colour":[0,65535],
            "picblock":[7,2,".BMP"]})",
         {"10=DOS Style 12", "11=SUN.BMP", "12=3", "13=2", "3="}},
        {R"({"year":1996,"month":254,"day":1,"name":"x","style":[0,0,0,0],"range":[[1996,0],[1996,365]],
            "excl":[[1996,31],[0,5],[1996,400],[1995,365]]})",
         {"14=2", "4=1/1/1996", "5=12/31/1996"}},
        {R"({"year":1996,"month":254,"day":1,"name":"r","style":[0,0,0,0],"range":[[1800,0],[4000,1]]})",
         {"4=1/1/1800", "5=", "5@0=0/0/0"}},
        {R"({"year":1996,"month":254,"day":1,"pri":128,"name":"w","style":[0,0,0,0],"range":[[1996,0],[1996,300]]})",
         {"16=4", "8="}},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(Open(Fixture(std::string(R"({"records":[)") + row.record + "]}")), 1) << row.record;
        ASSERT_EQ(m_cal.SetImportRecord(1), 1) << row.record;
        for (const std::string& a : row.answers) {
            const size_t eq = a.find('=');
            const std::string want = a.substr(eq + 1);
            // The expected text may hold # itself, as in 0=four####, so a mark counts only when it
            // stands before the equals sign. npos is the largest size_t, so min picks eq when
            // there is no mark.
            const size_t mark = a.find_first_of("#@");
            const int field = std::stoi(a.substr(0, std::min(mark, eq)));
            std::string got;
            if (mark == std::string::npos || mark > eq) {
                got = Text(field);
            } else if (a[mark] == '#') {
                // For 2#8=13 the mark is at 1 and eq at 3, so the part is the one character
                // between them, 8.
                got = std::to_string(Int(field, std::stoi(a.substr(mark + 1, eq - mark - 1))));
            } else {
                // No row expects 1/1/1999, so a date that the call leaves untouched shows up as a
                // mismatch.
                VLDate d(1, 1, 1999);
                m_cal.GetImportDate(field, &d, std::stoi(a.substr(mark + 1, eq - mark - 1)));
                got = Ymd(d);
            }
            EXPECT_EQ(got, want) << row.record << "  " << a;
        }
    }
}

TEST_F(CalTest, ColourOfABoxedEvent) {
    ASSERT_EQ(Open(Fixture(R"({"records":[{"year":1996,"month":0,"day":1,"name":"v1","style":[3,1,0,1],"colour":[4,600]}]})")),
              1);
    ASSERT_EQ(m_cal.SetImportRecord(1), 1);
    EXPECT_EQ(Int(F_COLOR), LONG(RgbToStandardColor(CmyToRgb(4))));
    // Rules out that the two sides above are equal only because both are 0.
    EXPECT_NE(Int(F_COLOR), 0);
}

TEST_F(CalTest, ExclusionBlockHoldsOnlyRealDays) {
    ASSERT_EQ(Open(Fixture(R"({"records":[{"year":1996,"month":254,"day":1,"name":"x","style":[0,0,0,0],
        "range":[[1996,0],[1996,365]],"excl":[[1996,31],[0,5],[1996,400],[1995,365]]}]})")),
              1);
    ASSERT_EQ(m_cal.SetImportRecord(1), 1);
    HGLOBAL block = nullptr;
    ASSERT_EQ(m_cal.GetImportExclusions(0, &block), 1);
    ASSERT_NE(block, nullptr);
    const auto* days = static_cast<const DWORD*>(GlobalLock(block));
    // The list keeps the file's order, unsorted, and ends with a 0. Day 31 of 1996 is 1 February.
    // The entries with year 0 and day 400 are left out. Day 365 of 1995, a year whose last day is
    // 364, runs on to 1 January 1996.
    EXPECT_EQ(days[0], VLDate(1, 2, 1996).JulianDate());
    EXPECT_EQ(days[1], VLDate(1, 1, 1996).JulianDate());
    EXPECT_EQ(days[2], 0u);
    GlobalUnlock(block);
}

TEST_F(CalTest, HostileLengthsAreRefusedRecordByRecord) {
    // Each bad record sits between two good ones; the good ones stay readable.
    const char* bad[] = {
        R"({"year":1996,"month":0,"day":1,"name":"long","style":[0,0,0,0],"extra":"00000000000000000000000000000000000000000000"})",
        R"({"year":1996,"month":0,"day":1,"name":"abc","namelen":200,"style":[0,0,0,0]})",
        R"({"year":1996,"month":0,"day":1,"name":"n","pairs":65535,"range":[[1996,0],[1996,1]],"style":[0,0,0,0]})",
        R"({"year":1996,"month":0,"day":1,"name":"s","style":[0,0,5,6],"base":"AB","cut":6})",
        R"({"year":1996,"month":0,"day":1,"name":"c","style":[0,0,0,1]})",
        R"({"year":1996,"month":0,"day":1,"name":"q","style":[0,0,1,6],"base":"Q","colour":[1,2]})",
        R"({"year":1996,"month":0,"day":1,"name":"t","style":[0,0,0,0],"cut":2})",
    };
    for (const char* record : bad) {
        // A bufsize of 4 stands for 32 bytes, as it counts units of 8 in this layout; the first
        // bad record carries 22 extra bytes to exceed it.
        const std::string json = std::string(R"({"bufsize":4,"records":[)") +
                                 R"({"year":1996,"month":0,"day":1,"name":"first","style":[0,0,0,0]},)" + record +
                                 R"(,{"year":1996,"month":0,"day":3,"name":"last","style":[0,0,0,0]}]})";
        ASSERT_EQ(Open(Fixture(json)), 3) << record;
        // Unlike a length of 3, the lengths of these records still lead on to the next one, so
        // record 3 can be selected right after the failure.
        EXPECT_EQ(m_cal.SetImportRecord(2), 0) << record;
        EXPECT_EQ(Text(F_NAME), "*** ERROR ***");
        EXPECT_EQ(m_cal.SetImportRecord(3), 1) << record;
        EXPECT_EQ(Text(F_NAME), "last") << record;
        EXPECT_EQ(m_cal.SetImportRecord(1), 1) << record;
    }
    // A count above the records present fails on the missing ones only.
    ASSERT_EQ(Open(Fixture(R"({"count":9,"end":false,"records":[{"year":1996,"month":0,"day":1,"name":"only","style":[0,0,0,0]}]})")),
              9);
    // The count of 9 is again returned as the header gives it; the single record present stays
    // readable.
    EXPECT_EQ(m_cal.SetImportRecord(1), 1);
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(m_cal.SetImportRecord(n), 0) << n;
}
