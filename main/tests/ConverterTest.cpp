// Imports and exports through converter plug-ins in the started program: the binding and its refusals,
// the calls an export makes, saves that fail leaving the target alone, and a record's values as an
// event, with a converter that records every call; then the comma-separated and column-text converters
// against Python's csv module and python3-dateutil.

#include "VelmainTestEnv.h"

#include "main/CCalendarView.h"
#include "main/CEventListDoc.h"
#include "main/CImportDoc.h"
#include "main/ConverterDialogs.h"
#include "main/MainIds.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"

#include "VLDate.h"
#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/DosPath.h"
#include "ui/CommonDialogs.h"
#include "ui/StdCommands.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ScriptProc = void (*)(const char*);
using CallsProc = const char* (*)();

// What AnswerRange enters in the range dialog. shown counts the times the dialog came up, which
// also proves that a cancelled or failed save got as far as asking.
struct RangeAnswer {
    VLDate start, end;
    bool cancel = false;
    int shown = 0;
};

// Called with the dialog's window while it is modal. FromHandlePermanent finds only windows
// attached to a C++ object. Should the window not be a range dialog, it is cancelled, since a
// dialog left open would hang the test.
void AnswerRange(HWND dlg, void* c) {
    auto* a = static_cast<RangeAnswer*>(c);
    ++a->shown;
    auto* range = dynamic_cast<CDateRangeDlg*>(CWnd::FromHandlePermanent(dlg));
    if (a->cancel || !range) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    // The end goes in first, so that the start which follows is compared with the end it belongs
    // to. The dialog corrects dates that stand the wrong way round.
    range->m_EndCtrl.SetDate(a->end);
    range->m_StartCtrl.SetDate(a->start);
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

struct FileAnswer {
    std::string name;
    int type = 1;
};

// The type is picked before the name is entered, so whatever the dialog does to the name on a
// change of type, the given name is the one that stands at OK.
void AnswerFile(HWND dlg, void* c) {
    auto* a = static_cast<FileAnswer*>(c);
    VLPickComboItemForTest(GetDlgItem(dlg, VL_FD_TYPE), a->type);
    SetDlgItemText(dlg, VL_FD_NAME, a->name.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// An event on a single day, its start and end date being the same. Times are minutes after
// midnight, so 540 is 9:00 and 600 is 10:00, and -2 means no time.
VLEventRule OneDay(BYTE day, BYTE month, WORD year, short start = -2, short end = -2) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(VLDate(day, month, year).JulianDate());
    r.untilDate.SetDate(VLDate(day, month, year).JulianDate());
    r.startTime = start;
    r.endTime = end;
    return r;
}

// Every Tuesday and Friday of 2024.
VLEventRule Weekly() {
    VLEventRule r;
    SetDefaultEventRule(&r);
    // Weekdays count from Sunday as 1, which makes 3 Tuesday and 6 Friday. Each becomes one bit of
    // the set.
    r.weekdays = BYTE(MakeDayOfWeek(3) | MakeDayOfWeek(6));
    // 1 January 2024 is a Monday, so the first occurrence falls on 2 January. The export by event
    // below reports that day, not the rule's start date.
    r.startDate.SetDate(VLDate(1, 1, 2024).JulianDate());
    r.untilDate.SetDate(VLDate(31, 12, 2024).JulianDate());
    return r;
}

// The day number in which the converter's log gives its dates, so expected lines can be put
// together as text.
DWORD Day(BYTE d, BYTE m, WORD y) {
    return VLDate(d, m, y).JulianDate();
}

} // namespace

class Converters : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        // Boxes are answered Yes, so none of them waits for a user. A test that needs another
        // answer sets its own, as the one for the remove dialog does with Cancel.
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDYES; });
    }
    // The recording converter stands in for the comma-separated one.
    void StartWithRecorder() {
        // The recorder is installed under the name of the comma-separated converter, so the
        // program binds it by its usual path. This has to happen before Start.
        Install("VLNV_TEST.DLL", "VLNV_CSV.DLL");
        Install("VLNV_TESTNOFIELDS.DLL");
        ASSERT_TRUE(Start());
        // GetModuleHandle loads nothing. A result here shows that the program has the converter
        // loaded, and the two test entry points then act on the same module that the program
        // calls.
        HMODULE m = GetModuleHandle("VLNV_CSV.DLL");
        ASSERT_NE(m, nullptr);
        // The script sets the converter's answers as name=value pairs parted by semicolons and
        // starts a new log. The other entry point returns that log, one call to a line.
        m_script = reinterpret_cast<ScriptProc>(GetProcAddress(m, "TestScript"));
        m_calls = reinterpret_cast<CallsProc>(GetProcAddress(m, "TestCalls"));
        ASSERT_TRUE(m_script && m_calls);
    }
    CEventListDoc* NewList() {
        // Without a path the template makes a new, untitled document.
        auto* doc = dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    // Save As with the comma-separated filter over the range; FALSE when the save failed.
    BOOL SaveCsv(CEventListDoc* doc, const char* dosPath, RangeAnswer& range) {
        // Each script is tied to a dialog id, so it answers its own dialog whenever that comes up.
        // Both receive pointers to objects that must live until DoSave returns. The null path is
        // what makes DoSave ask for a file name.
        FileAnswer file{dosPath, 1};
        VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFile, &file);
        VLSetModalScript(CDateRangeDlg::IDD, &AnswerRange, &range);
        return doc->DoSave(nullptr);
    }
    std::string Native(const char* dosPath) { return VLDosToNative(dosPath); }
    // A command of the calendar view's menu.
    void CalendarCommand(UINT id) {
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_NE(App().m_pCurrentCalDoc, nullptr);
        POSITION pos = App().m_pCurrentCalDoc->GetFirstViewPosition();
        CView* view = pos ? App().m_pCurrentCalDoc->GetNextView(pos) : nullptr;
        ASSERT_NE(view, nullptr);
        view->SendMessage(WM_COMMAND, id, 0);
    }

    ScriptProc m_script = nullptr;
    CallsProc m_calls = nullptr;
};

TEST_F(Converters, BindingFindsTheConverterInAnyCaseAndRefusesOneWithoutWhatItWouldCall) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    m_script("");
    ASSERT_TRUE(doc->BindConverter("vlnv_csv.dll"));
    // The record holds the name in capitals, whatever case the caller used.
    EXPECT_STREQ(doc->m_Converter.fileName, "VLNV_CSV.DLL");
    EXPECT_EQ(doc->m_Converter.kind, 6);
    EXPECT_TRUE(doc->m_Converter.CanImport());
    EXPECT_TRUE(doc->m_Converter.CanExport(0));
    EXPECT_FALSE(doc->BindConverter("vlnv_none.dll"));

    // Binding succeeds although an entry point is absent. What is absent counts only when the
    // record is asked what it can do: without GetImportFields it can't import but can still
    // export.
    ASSERT_TRUE(doc->BindConverter("VLNV_TestNoFields.dll"));
    EXPECT_EQ(doc->m_Converter.GetImportFields, nullptr);
    EXPECT_FALSE(doc->m_Converter.CanImport());
    EXPECT_TRUE(doc->m_Converter.CanExport(kExportByOccurrence));
    // CanExport looks at the kind asked for as well, and 7 is none that it knows.
    EXPECT_FALSE(doc->m_Converter.CanExport(7));
    // Binding calls nothing.
    EXPECT_STREQ(m_calls(), "");
}

TEST_F(Converters, ExportCallsFollowTheConvertersAnswer) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    CEventList* list = doc->EventList();
    // The description is what the converter receives as the list's name, as in "Export Family".
    list->Description() = "Family";
    VLEventRule dentist = OneDay(5, 3, 2024, 540, 600);
    dentist.priority = 1;
    list->AddEvent(dentist, "Dentist", 1);
    VLEventRule weekly = Weekly();
    list->AddEvent(weekly, "Gym", 1);
    // A year after the range. It tells the two kinds of export apart: by occurrence it is left
    // out, by event it is sent.
    VLEventRule outside = OneDay(5, 3, 2025);
    list->AddEvent(outside, "Later", 1);
    const DWORD first = Day(4, 3, 2024), last = Day(8, 3, 2024);
    const std::string range = std::to_string(first) + " " + std::to_string(last);

    struct Case {
        const char* script;
        std::vector<std::string> calls;
    };
    // With Export=2 the list goes out by occurrence, limited to 4 to 8 March: Gym on the 5th and
    // the 8th, Dentist on the 5th. Within a day the untimed Gym comes before Dentist at 540. With
    // Export=1 the events go out whole, each with its first and last day, and the range filters
    // nothing: Gym runs from 2 January to 31 December, and Later is there too.
    const std::vector<Case> cases = {
        {"Export=2",
         {"ImportSetInstance", "ImportSetDelimiter ,", "Export Family " + range + " 1 at 0 of 0",
          "ExportDate " + std::to_string(Day(5, 3, 2024)) + " -2 -2 Gym 26 Normal  ",
          "ExportDate " + std::to_string(Day(5, 3, 2024)) + " 540 600 Dentist 1 Normal  ",
          "ExportDate " + std::to_string(Day(8, 3, 2024)) + " -2 -2 Gym 26 Normal  ", "ExportEnd"}},
        {"Export=1;ExportEnd=1",
         {"ImportSetInstance", "ImportSetDelimiter ,", "Export Family " + range + " 1 at 0 of 0",
          "ExportEvent Dentist " + std::to_string(Day(5, 3, 2024)) + " " + std::to_string(Day(5, 3, 2024)) +
              " 4 0 Normal ",
          "ExportEvent Gym " + std::to_string(Day(2, 1, 2024)) + " " + std::to_string(Day(31, 12, 2024)) +
              " 7 0 Normal ",
          "ExportEvent Later " + std::to_string(Day(5, 3, 2025)) + " " + std::to_string(Day(5, 3, 2025)) +
              " 4 0 Normal ",
          "ExportEnd"}},
    };
    for (const Case& c : cases) {
        m_script(c.script);
        RangeAnswer answer{VLDate(first), VLDate(last)};
        ASSERT_TRUE(SaveCsv(doc, "C:\\out.csv", answer)) << c.script;
        // The whole log is compared, so an extra call or a changed order fails as surely as an
        // absent one.
        std::vector<std::string> calls;
        std::istringstream in(m_calls());
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.script;
    }
    // A converter that kept start dates says so.
    EXPECT_EQ(m_engineMessages.size(), 1u);
}

TEST_F(Converters, AFailedOrCancelledExportLeavesTheTargetAsItWas) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    VLEventRule r = OneDay(5, 3, 2024);
    doc->EventList()->AddEvent(r, "Alpha", 1);
    const std::string before = "the user's own text\r\n";
    struct Case {
        const char* script;
        bool cancel;
        bool reported;
    };
    // Cancelling the range is the user's own choice and is not reported as a failure. A converter
    // that answers 0, or 7, which is no known kind of export, is reported.
    for (const Case& c :
         {Case{"", true, false}, Case{"Export=0", false, true}, Case{"Export=7", false, true}}) {
        // Written anew for each case, so that damage done by one can't be taken for that of the
        // next.
        WriteNativeFile(Native("C:\\keep.csv"), before);
        m_script(c.script);
        VLClearMessageBoxes();
        RangeAnswer answer{VLDate(Day(1, 3, 2024)), VLDate(Day(31, 3, 2024)), c.cancel};
        EXPECT_FALSE(SaveCsv(doc, "C:\\keep.csv", answer)) << c.script;
        // The range is asked for once in the failing cases too, so the failure comes after the
        // dialog.
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(ReadNativeFile(Native("C:\\keep.csv")), before) << c.script;
        // The text comes from the program's string table, so a changed wording doesn't break the
        // comparison. The search goes through all boxes, as others may come up during a save.
        CString failed;
        failed.LoadString(AFX_IDP_FAILED_TO_SAVE_DOC);
        bool reported = false;
        for (const auto& m : VLMessageBoxes())
            reported = reported || m.text == std::string(failed);
        EXPECT_EQ(reported, c.reported) << c.script;
    }
}

TEST_F(Converters, AnImportCallsTheConverterInTheProtocolsOrderAndRefusesOneWithoutFields) {
    StartWithRecorder();
    CEventListDoc* list = NewList();
    WriteNativeFile(Native("C:\\in.txt"), "anything");
    CFile file;
    ASSERT_TRUE(file.Open("C:\\in.txt", CFile::modeRead));

    // Three columns: a text, a date and a number. ImportOpen=3 announces three records, and
    // flags=2 comes back as the sign that the first may be a header. The values are the same for
    // each record.
    m_script("fields=885,1569,882;ImportOpen=3;flags=2;str0=Dentist;date1=3/5/2024;int2=1");
    CImportDoc doc;
    ASSERT_TRUE(list->BindConverter("vlnv_csv.dll"));
    doc.m_Converter = list->m_Converter;
    ASSERT_TRUE(doc.OpenThroughConverter("C:\\in.txt", file));
    EXPECT_EQ(doc.m_wOpenFlags, kOpenMayHaveHeader);
    // The converter gave 1569 for this column. Opening has already turned it into the dialog's own
    // id.
    EXPECT_EQ(doc.Fields()->GetField(1)->m_fieldId, kFieldMonthDayYear);
    std::vector<std::string> texts;
    // TRUE passes over the header, so of three records the second and the third are read, which
    // gives two texts.
    doc.ReadRecords(TRUE, [&](ImportedRecord& r, BOOL filled) {
        EXPECT_TRUE(filled);
        texts.push_back(std::string(r.text));
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"Dentist", "Dentist"}));
    // A record's columns aren't read from left to right: the date in column 1 comes first, then
    // the text in column 0, at most 119 characters, then the number in column 2.
    const std::string record = "GetImportDate 1 1\nGetImportString 0 119 0\nGetImportInt 2 19\n";
    // The log is compared while doc still exists, so the closing ImportClose comes from the end of
    // the reading and not from the document's destructor.
    EXPECT_EQ(std::string(m_calls()), "ImportSetInstance\nImportSetDelimiter ,\nImportOpen C:\\in.txt 1\n"
                                      "GetImportFields\nSetImportRecord 2\n" +
                                          record + "SetImportRecord 3\n" + record + "ImportClose\n");

    // Without GetImportFields nothing is called at all, and the user is told which converter failed.
    m_script("fields=885;ImportOpen=3");
    ASSERT_TRUE(list->BindConverter("vlnv_testnofields.dll"));
    CImportDoc refused;
    refused.m_Converter = list->m_Converter;
    // Cleared so that the one message counted below is that of the refusal.
    m_engineMessages.clear();
    EXPECT_FALSE(refused.OpenThroughConverter("C:\\in.txt", file));
    EXPECT_STREQ(m_calls(), "");
    ASSERT_EQ(m_engineMessages.size(), 1u);
    EXPECT_NE(m_engineMessages[0].find("VLNV_TESTNOFIELDS.DLL"), std::string::npos) << m_engineMessages[0];

    // An exclusion block is read up to its 0 or its end, whichever comes first.
    for (const std::vector<DWORD>& days :
         {std::vector<DWORD>{5, 0x80000006, 0, 9}, std::vector<DWORD>{5, 6}}) {
        // GHND fills the block with zeros, so if its size is rounded up, the extra space reads as
        // the ending 0.
        HGLOBAL block = GlobalAlloc(GHND, DWORD(days.size() * sizeof(DWORD)));
        std::memcpy(GlobalLock(block), days.data(), days.size() * sizeof(DWORD));
        GlobalUnlock(block);
        // In the first block the 0 ends the reading, so the 9 is left out, and the high bit of
        // 0x80000006 is kept. The second has no 0, and the size of the block has to stop the
        // reader.
        EXPECT_EQ(ReadExclusionBlock(block), (std::vector<DWORD>{5, days[1]}));
        GlobalFree(block);
    }
}

TEST_F(Converters, ARepeatingEventGoesOutOneDayAtATimeAndAFailedWriteLeavesItAlone) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    VLEventRule r = Weekly();
    // Several weekdays, given as the strategy.
    r.strategyGiven = TRUE;
    r.positions = 7;
    r.interval = 1;
    const WORD index = doc->EventList()->AddEvent(r, "Gym", 1);
    VLEvent* e = doc->EventList()->EventAt(index);
    // Taken before the first export, so it holds the event as the user made it.
    const VLEvent copy(*e);
    m_script("Export=1");
    RangeAnswer answer{VLDate(Day(1, 3, 2024)), VLDate(Day(31, 3, 2024))};
    ASSERT_TRUE(SaveCsv(doc, "C:\\by_event.csv", answer));
    const std::string calls = m_calls();
    // Each of the event's days as a one-day event without a strategy.
    const std::string firstCall =
        "ExportEvent Gym " + std::to_string(e->firstDay) + " " + std::to_string(e->firstDay) + " 0 0";
    EXPECT_NE(calls.find(firstCall), std::string::npos) << calls;
    // Makes sure that the event repeats often enough for the count below to mean something.
    ASSERT_GT(e->occurrenceCount, 20);
    // Four lines don't depend on the event: ImportSetInstance, ImportSetDelimiter, Export and
    // ExportEnd. With 21 occurrences the log would have 25 lines. All of the event's days are
    // counted, not just those in March, since an export by event ignores the range.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 4 + e->occurrenceCount) << calls;

    // The converter throws in the middle of the days. The event in the list must not be left with
    // the dates of the single day being written, nor without its strategy.
    m_script("Export=1;ExportEventThrows=1");
    EXPECT_FALSE(SaveCsv(doc, "C:\\by_event.csv", answer));
    EXPECT_STREQ(e->text, copy.text);
    EXPECT_EQ(e->firstDay, copy.firstDay);
    EXPECT_EQ(e->lastDay, copy.lastDay);
    EXPECT_EQ(e->strategy, copy.strategy);
    EXPECT_EQ(e->rule.interval, copy.rule.interval);
}

TEST_F(Converters, ARecordsValuesBecomeTheEventsRule) {
    StartWithRecorder();
    CEventListDoc* list = NewList();
    ASSERT_TRUE(list->BindConverter("vlnv_csv.dll"));
    // A record without any date falls back to today, so the expected values for that case are
    // taken from the clock.
    const VLDate today(VLDate::DATE_ONLY);
    struct Case {
        const char* script;
        BOOL result;
        int year;
        int months;
        int day;
        bool oneTime;
    };
    // A year of 0xFFFE means any year, and day 0 with all months means no fixed day. Two-digit
    // years land in the 1900s here: 95 becomes 1995. In 0x8003 the high bit turns the 3 into -3.
    // The result is FALSE for two rows only: the one with equal start and end dates and the one
    // without a date.
    const Case cases[] = {
        {"fields=865;int0=95", TRUE, 1995, kAllMonths, 0, false},
        {"fields=865;int0=2000", TRUE, 2000, kAllMonths, 0, false},
        {"fields=875,876;date0=3/15/2024;date1=3/15/2024", FALSE, 2024, MakeMonthSet(3), 15, true},
        {"fields=885;str0=Nothing else", FALSE, today.GetYear(), MakeMonthSet(today.GetMonth()),
         today.GetDay(), false},
        {"fields=867;int0=0x8003", TRUE, 0xFFFE, kAllMonths, -3, false},
        {"fields=866;int0=0xFFFE", TRUE, 0xFFFE, kAllMonths, 0, false},
        {"fields=1569;date0=7/4/96", TRUE, 1996, MakeMonthSet(7), 4, false},
        {"fields=1569;date0=254/254/65534", TRUE, 0xFFFE, kAllMonths, 0, false},
        // The calendar file's answer for every month, no day, any year.
        {"fields=1569;date0=0/0/65534", TRUE, 0xFFFE, kAllMonths, 0, false},
    };
    for (const Case& c : cases) {
        m_script(c.script);
        CImportDoc doc;
        doc.m_Converter = list->m_Converter;
        // The fields are fetched from the converter directly, with no file opened, so only the
        // reading of a record is tested. The script has to be set first, as it decides which
        // fields come back.
        doc.SetFields(reinterpret_cast<GetImportFieldsProc>(doc.m_Converter.GetImportFields)());
        VLEventRule rule;
        EXPECT_EQ(doc.ReadRecordRule(rule), c.result) << c.script;
        // Both sides are cut to a WORD, so 0xFFFE compares equal whether the rule's year is signed
        // or not.
        EXPECT_EQ(WORD(rule.year), WORD(c.year)) << c.script;
        EXPECT_EQ(rule.months, c.months) << c.script;
        EXPECT_EQ(rule.dayOfMonth, c.day) << c.script;
        // When both dates name the same day, that day goes into year, month and day of month, and
        // the rule's own start and end dates stay empty.
        if (c.oneTime) {
            EXPECT_EQ(rule.startDate.GetDay(), 0) << c.script;
            EXPECT_EQ(rule.untilDate.GetDay(), 0) << c.script;
        }
    }
}

TEST_F(Converters, ARecordsTextsPictureAndPriority) {
    StartWithRecorder();
    CEventListDoc* list = NewList();
    ASSERT_TRUE(list->BindConverter("vlnv_csv.dll"));
    struct Case {
        const char* script;
        const char* picture;
        int style;
        int priority;
    };
    // A picture name without an extension gets .PCX, one with an extension is kept. The style is
    // limited to 4, so 9 becomes 4, and without a picture it is 0 whatever the record says.
    // Priorities 0 to 25 are the letters A to Z and 26 means none; 27 and -1 both end up as 26.
    const Case cases[] = {
        {"fields=883,887,882;str0=FLOWERS;int1=2;int2=3", "FLOWERS.PCX", 2, 3},
        {"fields=883,887,882;str0=a.bmp;int1=9;int2=27", "a.bmp", 4, 26},
        {"fields=883,887,882;str0=;int1=2;int2=-1", "", 0, 26},
    };
    for (const Case& c : cases) {
        m_script(c.script);
        CImportDoc doc;
        doc.m_Converter = list->m_Converter;
        doc.SetFields(reinterpret_cast<GetImportFieldsProc>(doc.m_Converter.GetImportFields)());
        ImportedRecord r;
        doc.ReadRecordFields(r);
        EXPECT_STREQ(r.picture, c.picture) << c.script;
        EXPECT_EQ(r.pictureStyle, c.style) << c.script;
        EXPECT_EQ(r.rule.priority, c.priority) << c.script;
    }
    // The dialog's names for the converters' own ids.
    m_script("fields=0,1569,885");
    // This list is the caller's to delete, as done at the end of the test.
    ImportFieldList* fields = reinterpret_cast<GetImportFieldsProc>(list->m_Converter.GetImportFields)();
    NormaliseFieldIds(*fields);
    EXPECT_EQ(fields->GetField(0)->m_fieldId, kFieldUnassigned);
    EXPECT_EQ(fields->GetField(1)->m_fieldId, kFieldMonthDayYear);
    EXPECT_EQ(fields->GetField(2)->m_fieldId, kFieldDescription);
    delete fields;
}

// The same fixture with the real text converters in place of the recorder. The base class doesn't
// start the program, so they can be installed first.
class TextConverters : public Converters {
protected:
    void SetUp() override {
        Converters::SetUp();
        Install("VLNV_CSV.DLL");
        Install("VLNV_COL.DLL");
        ASSERT_TRUE(Start());
    }
    // Runs the code with arg as its sys.argv[1] and returns what it printed. Errors are merged
    // into the output, so a failed Python assertion shows its traceback in the test's message.
    std::string Python(const std::string& code, const std::string& arg) {
        const std::string script = Scratch("check.py");
        WriteNativeFile(script, code);
        // Starts at -1, so a command that could not be run doesn't pass for a success.
        int rc = -1;
        const std::string out = RunCommand(PythonPath() + " " + script + " '" + arg + "' 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // The list's Dentist (timed, priority B), Gym (every Tuesday and Friday of 2024) and Party (untimed).
    CEventListDoc* Sample() {
        CEventListDoc* doc = NewList();
        CEventList* list = doc->EventList();
        VLEventRule dentist = OneDay(5, 3, 2024, 540, 615);
        dentist.priority = 1;
        // The comma and the quotes in the text force the comma-separated writer to quote the field
        // and to double the quotes inside it.
        list->AddEvent(dentist, "Dentist, \"the new one\"", 1);
        VLEventRule weekly = Weekly();
        list->AddEvent(weekly, "Gym", 1);
        VLEventRule party = OneDay(20, 3, 2024);
        list->AddEvent(party, "Party", 1);
        return doc;
    }
    // A new list's binding to the converter.
    ConverterRecord Bound(const char* converter) {
        CEventListDoc* doc = NewList();
        EXPECT_TRUE(doc && doc->BindConverter(converter)) << converter;
        // Returns a copy of the binding, or an empty one after a failure. The expectation above
        // has already reported the failure by then.
        return doc ? doc->m_Converter : ConverterRecord();
    }
    // Through the converter's own calls, as the import runs them, each record after the header as an event
    // of a new list.
    struct Imported {
        std::string text, category;
        DWORD first = 0, last = 0;
        short start = 0, end = 0;
        int priority = 0;
    };
    // Binds doc to the converter, which replaces the binding it had, but adds the events to a
    // separate list, so the ones doc holds are left alone.
    std::vector<Imported> Import(CEventListDoc* doc, const char* converter, const char* dosPath) {
        std::vector<Imported> out;
        CImportDoc import;
        EXPECT_TRUE(doc->BindConverter(converter));
        import.m_Converter = doc->m_Converter;
        EXPECT_TRUE(import.m_Converter.CanImport());
        CFile file;
        // An empty result stands for a file that could not be opened. The caller's check of the
        // size then fails.
        if (!file.Open(dosPath, CFile::modeRead)) return out;
        EXPECT_TRUE(import.OpenThroughConverter(dosPath, file));
        EXPECT_TRUE(import.m_wOpenFlags & kOpenMayHaveHeader);
        CEventList* list = GetEventList(CreateEventList("in", "", 7));
        import.ReadRecords(TRUE, [&](ImportedRecord& r, BOOL filled) {
            EXPECT_TRUE(filled);
        // The days are read back from the stored event, not from the rule, so they show what the
        // list made of it. The times and the priority come from the record.
        const WORD index = list->AddEvent(r.rule, r.text, 1);
        const VLEvent* e = list->EventAt(index);
        out.push_back({std::string(r.text), std::string(r.category), e->firstDay, e->lastDay,
                       r.rule.startTime, r.rule.endTime, r.rule.priority});
    });
    return out;
}
}
;

TEST_F(TextConverters, SavedCommaSeparatedTextIsWhatPythonReadsAndTheRuleGives) {
    CEventListDoc* doc = Sample();
    RangeAnswer march{VLDate(Day(1, 3, 2024)), VLDate(Day(31, 3, 2024))};
    ASSERT_TRUE(SaveCsv(doc, "C:\\march.csv", march));
    // The expected Gym dates come from dateutil, not from the program: the Tuesdays and Fridays of
    // March 2024, nine days from the 1st to the 29th. The last assertion compares line ends with
    // rows, which works because no field contains a line break.
    EXPECT_EQ(Python(R"(import sys, csv, datetime
from dateutil.rrule import rrule, WEEKLY, TU, FR
rows = list(csv.reader(open(sys.argv[1], newline='')))
assert rows[0] == ['Event Description', 'mm/dd/yy', 'Start Time', 'End Time', 'Priority', 'Category', 'Picture', 'Note'], rows[0]
gym = [datetime.datetime.strptime(r[1], '%m/%d/%Y') for r in rows[1:] if r[0] == 'Gym']
want = list(rrule(WEEKLY, byweekday=(TU, FR), dtstart=datetime.datetime(2024, 3, 1), until=datetime.datetime(2024, 3, 31)))
assert gym == want, (gym, want)
print([r for r in rows[1:] if r[0] != 'Gym'])
assert open(sys.argv[1], 'rb').read().count(b'\r\n') == len(rows)
)",
                     Native("C:\\march.csv")),
              "[['Dentist, \"the new one\"', '03/05/2024', '09:00', '10:15', 'B', 'Normal', '', ''], "
              "['Party', '03/20/2024', '', '', '', 'Normal', '', '']]\n");

    // One day: exactly that day's occurrences.
    RangeAnswer one{VLDate(Day(5, 3, 2024)), VLDate(Day(5, 3, 2024))};
    // Both ends of the range count, so a range from the 5th to the 5th still gives that day:
    // Dentist and one Gym, but not Party on the 20th.
    ASSERT_TRUE(SaveCsv(doc, "C:\\day.csv", one));
    EXPECT_EQ(Python(R"(import sys, csv
print(sorted((r[0], r[1]) for r in list(csv.reader(open(sys.argv[1], newline='')))[1:]))
)",
                     Native("C:\\day.csv")),
              "[('Dentist, \"the new one\"', '03/05/2024'), ('Gym', '03/05/2024')]\n");
}

TEST_F(TextConverters, ExportedEventsComeBackAsOneTimeEventsThroughBothConverters) {
    CEventListDoc* doc = Sample();
    // Ten days that hold four occurrences: Gym on the 1st, 5th and 8th and Dentist on the 5th.
    // Party on the 20th stays out.
    const DWORD first = Day(1, 3, 2024), last = Day(10, 3, 2024);
    for (const char* converter : {"vlnv_csv.dll", "vlnv_col.dll"}) {
        const CString path =
            CString("C:\\round.") + (std::string(converter) == "vlnv_csv.dll" ? "csv" : "prn");
        {
            // The block makes sure that the archive and the file are closed before the import
            // opens the same path.
            CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
            CArchive ar(&file, CArchive::store);
            RangeAnswer range{VLDate(first), VLDate(last)};
            // The export is called directly, without Save As, so only the range dialog needs an
            // answer.
            VLSetModalScript(CDateRangeDlg::IDD, &AnswerRange, &range);
            ASSERT_TRUE(doc->ExportEventList(ar, converter, 1, doc->EventList())) << converter;
            // Closing the archive writes what it still holds in its buffer to the file.
            ar.Close();
        }
        const std::vector<Imported> in = Import(doc, converter, path);
        // Fatal, because the loop below uses the index on an array of four. The message shows the
        // exported file itself.
        ASSERT_EQ(in.size(), 4u) << converter << "\n" << ReadNativeFile(Native(path));
        const DWORD tuesday = Day(5, 3, 2024), friday = Day(8, 3, 2024);
        struct Want {
            const char* text;
            DWORD day;
            short start, end;
            int priority;
        };
        // The repeating Gym comes back as three separate events of one day each. On the 5th the
        // untimed event precedes the timed one, in the order in which they were written.
        const Want want[] = {{"Gym", Day(1, 3, 2024), -2, -2, 26},
                             {"Gym", tuesday, -2, -2, 26},
                             {"Dentist, \"the new one\"", tuesday, 540, 615, 1},
                             {"Gym", friday, -2, -2, 26}};
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_EQ(in[i].text, want[i].text) << converter << " " << i;
            EXPECT_EQ(in[i].first, want[i].day) << converter << " " << i;
            EXPECT_EQ(in[i].last, want[i].day) << converter << " " << i;
            EXPECT_EQ(in[i].start, want[i].start) << converter << " " << i;
            EXPECT_EQ(in[i].end, want[i].end) << converter << " " << i;
            EXPECT_EQ(in[i].priority, want[i].priority) << converter << " " << i;
            EXPECT_EQ(in[i].category, "Normal") << converter << " " << i;
        }
    }
}

namespace {
// The entry points of a text converter, bound as the program binds them.
struct TextPlugin {
    explicit TextPlugin(const ConverterRecord& r) : c(r) {}
    ConverterRecord c;
    CFile file;
    WORD flags = 0;
    // Returns the converter's number of records, or -1 when the file itself can't be opened, which
    // keeps that apart from a file without records. A file left from an earlier call is closed
    // first. The instance is set before the open, in the program's own order. The converter is
    // handed the address of the member file, which stays open afterwards for reading the records.
    int Open(const CString& dosPath) {
        flags = 0;
        if (file.m_hFile != CFile::hFileNull) file.Close();
        if (!file.Open(dosPath, CFile::modeRead)) return -1;
        reinterpret_cast<ImportSetInstanceProc>(c.ImportSetInstance)(c.module);
        return reinterpret_cast<ImportOpenProc>(c.ImportOpen)(dosPath, &file, &flags, 1);
    }
    ImportFieldList* Fields() { return reinterpret_cast<GetImportFieldsProc>(c.GetImportFields)(); }
    void Record(int n) { reinterpret_cast<SetImportRecordProc>(c.SetImportRecord)(n); }
    // By default up to 1024 characters are read and no DOS characters are converted.
    std::string String(int column, int maximum = 1024, LONG oem = 0) {
        CString s;
        reinterpret_cast<GetImportStringProc>(c.GetImportString)(column, &s, maximum, oem);
        return std::string(s);
    }
    bool Int(int column, int code, LONG& v) {
        return reinterpret_cast<GetImportIntProc>(c.GetImportInt)(column, &v, code);
    }
    bool Date(int column, int format, VLDate& d) {
        return reinterpret_cast<GetImportDateProc>(c.GetImportDate)(column, &d, format);
    }
    void Close() { reinterpret_cast<ImportCloseProc>(c.ImportClose)(); }
};
} // namespace

TEST_F(TextConverters, CommaSeparatedTextWrittenByPythonIsReadValueForValue) {
    TextPlugin p(Bound("vlnv_csv.dll"));
    // Python's default with quotes only where needed and CR LF, the same with a bare LF, and
    // quotes around each value.
    const char* writers[] = {"csv.writer(f)", "csv.writer(f, lineterminator='\\n')",
                             "csv.writer(f, quoting=csv.QUOTE_ALL)"};
    for (const char* writer : writers) {
        // The rows hold what is hard to read back: commas and quotes inside a value, line breaks,
        // outer blanks, an empty value and a row with a single value. Python writes them to the
        // file and prints them as JSON, against which the converter's values are compared.
        const std::string rows = Python(std::string(R"(import sys, csv, json
rows = [['a,b', 'say "hi"', 'two\r\nlines'], ['', ' padded ', 'x'], ['only'], ['lf\nonly', '""', 'end,']]
with open(sys.argv[1], 'w', newline='') as f:
    w = )") + writer + R"(
    w.writerows(rows)
print(json.dumps(rows))
)",
                                        Native("C:\\py.csv"));
        // Four records although two values contain line breaks: a break inside quotes doesn't end
        // the record.
        ASSERT_EQ(p.Open("C:\\py.csv"), 4) << writer;
        EXPECT_EQ(p.flags, kOpenMayHaveHeader | kOpenMayHaveOem);
        ImportFieldList* fields = p.Fields();
        ASSERT_NE(fields, nullptr);
        // The widest row decides the number of columns. Without a known header they are named by
        // number and have no field id.
        EXPECT_EQ(fields->m_count, 3);
        EXPECT_STREQ(fields->GetField(0)->m_name, "Field 1");
        EXPECT_EQ(fields->GetField(2)->m_fieldId, 0);
        delete fields;
        std::string json = "[";
        for (int n = 1; n <= 4; ++n) {
            p.Record(n);
            json += n > 1 ? ", [" : "[";
            // The third row has one value. Asking for more columns would add empty texts that
            // Python's list doesn't have.
            const int columns = n == 3 ? 1 : 3;
            for (int col = 0; col < columns; ++col) {
                std::string v;
                // Escapes just what json.dumps escapes in these rows, so that the two texts can be
                // compared directly.
                for (char ch : p.String(col))
                    v += ch == '\r'   ? std::string("\\r")
                         : ch == '\n' ? std::string("\\n")
                         : ch == '"'  ? std::string("\\\"")
                                      : std::string(1, ch);
                json += (col ? ", \"" : "\"") + v + "\"";
            }
            json += "]";
        }
        json += "]\n";
        EXPECT_EQ(json, rows) << writer;
        p.Close();
    }
}

TEST_F(TextConverters, OpeningCountsRecordsAndRefusesBinaryFiles) {
    TextPlugin p(Bound("vlnv_csv.dll"));
    struct Case {
        std::string bytes;
        int records;
        WORD flags;
    };
    // A CR alone ends a line as CR LF and LF do, and lines that are empty or hold only blanks are
    // no records, which leaves three. The second text contains a zero byte, hence its explicit
    // length of 10, and is refused. An empty file has no records but is not refused.
    const Case cases[] = {
        {"a,b\rc,d\r\n\r\n   \ne,f", 3, kOpenMayHaveHeader | kOpenMayHaveOem},
        {std::string("a,b\r\nc\0d\r\n", 10), 0, kOpenRefused},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        WriteNativeFile(Native("C:\\t.csv"), c.bytes);
        EXPECT_EQ(p.Open("C:\\t.csv"), c.records);
        EXPECT_EQ(p.flags, c.flags);
        // Without records there is no field list to delete.
        if (!c.records) {
            EXPECT_EQ(p.Fields(), nullptr);
        }
        p.Close();
    }
    // A first line of the program's field names names the fields.
    WriteNativeFile(Native("C:\\t.csv"), "event description,MM/DD/YY, Priority\r\nParty,3/20/2024,C\r\n");
    // The header counts as a record, so the data begins with record 2.
    ASSERT_EQ(p.Open("C:\\t.csv"), 2);
    ImportFieldList* fields = p.Fields();
    ASSERT_NE(fields, nullptr);
    // The names are matched without regard to case or a leading blank. The field then carries the
    // program's spelling, "mm/dd/yy", not the file's.
    EXPECT_EQ(fields->GetField(0)->m_fieldId, kFieldDescription);
    EXPECT_STREQ(fields->GetField(1)->m_name, "mm/dd/yy");
    EXPECT_EQ(fields->GetField(2)->m_fieldId, kFieldPriority);
    delete fields;
    // The maximum cuts, and DOS characters become the program's.
    p.Record(2);
    EXPECT_EQ(p.String(0, 3), "Par");
    p.Close();
    WriteNativeFile(Native("C:\\t.csv"), "Caf\x82\r\n");
    ASSERT_EQ(p.Open("C:\\t.csv"), 1);
    p.Record(1);
    // 0x82 is e with an acute accent in the DOS character set and 0xE9 in the Windows one. Only a
    // call that asks for the conversion gets the second.
    EXPECT_EQ(p.String(0, 100, 1), "Caf\xe9");
    EXPECT_EQ(p.String(0, 100, 0), "Caf\x82");
    p.Close();
}

TEST_F(TextConverters, ValuesAreReadByTheCallersCodesAndFormats) {
    TextPlugin p(Bound("vlnv_csv.dll"));
    struct IntCase {
        const char* text;
        int code;
        bool ok;
        LONG value;
    };
    // Times become minutes: 9:05 is 9 * 60 + 5 = 545, and in the evening 21 * 60 + 5 = 1265. 12 am
    // is 0 and 12 PM is 720. An asterisk means any and gives 0xFFFE. Priority letters count from A
    // as 0, so c is 2. The whole text has to fit, so 12x is refused.
    const IntCase ints[] = {
        {"9:05", 7, true, 545}, {"9:05 PM", 7, true, 1265}, {"12:00am", 10, true, 0}, {"12 PM", 7, true, 720},
        {"25:00", 7, false, 0}, {"*", 4, true, 0xFFFE},     {"*", 5, true, 0xFFFE},   {"*", 6, true, 0xFFFE},
        {"c", 19, true, 2},     {"12", 19, true, 12},       {"Tuesday", 20, true, 3}, {"sat", 20, true, 7},
        {"7", 20, true, 7},     {"Yes", 27, true, 1},       {"true", 27, true, 1},    {"N", 27, true, 0},
        {"", 4, false, 0},      {"12x", 17, false, 0},      {"maybe", 27, false, 0},
    };
    struct DateCase {
        const char* text;
        int format;
        bool ok;
        int day, month, year, time;
    };
    // A two-digit year stays as written: 24, not 2024. Parts that are absent or starred get marks:
    // 0xFE for any day or month, 0xFFFE for any year, 0 for a year the format lacks, and -2 for no
    // time. 9:30 is 570. A month of 13 and a compact date with seven digits are refused.
    const DateCase dates[] = {
        {"3/20/2024", 1, true, 20, 3, 2024, -2},
        {"20-3-24", 2, true, 20, 3, 24, -2},
        {"2024.03.20", 3, true, 20, 3, 2024, -2},
        {"20240320", 23, true, 20, 3, 2024, -2},
        {"3/20/2024 9:30", 13, true, 20, 3, 2024, 570},
        {"3/20", 15, true, 20, 3, 0, -2},
        {"3/2024", 16, true, 0xFE, 3, 2024, -2},
        {"*/20/*", 1, true, 20, 0xFE, 0xFFFE, -2},
        {"13/20/2024", 1, false, 0, 0, 0, 0},
        {"2024032", 23, false, 0, 0, 0, 0},
        {"", 1, false, 0, 0, 0, 0},
    };
    // All cases become columns of one record, first the numbers, then the dates. The column
    // counter below runs on through both loops, so they must keep this order.
    std::string line;
    for (const IntCase& c : ints)
        line += std::string(line.empty() ? "" : ",") + c.text;
    for (const DateCase& c : dates)
        line += std::string(",") + c.text;
    WriteNativeFile(Native("C:\\v.csv"), line + "\r\n");
    ASSERT_EQ(p.Open("C:\\v.csv"), 1);
    p.Record(1);
    int col = 0;
    for (const IntCase& c : ints) {
        LONG v = -1;
        EXPECT_EQ(p.Int(col++, c.code, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    for (const DateCase& c : dates) {
        VLDate d;
        EXPECT_EQ(p.Date(col++, c.format, d), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(d.GetDay(), c.day) << c.text;
        EXPECT_EQ(d.GetMonth(), c.month) << c.text;
        EXPECT_EQ(d.GetYear(), c.year) << c.text;
        EXPECT_EQ(d.GetTime(), c.time) << c.text;
    }
    // Starts as something other than null, to show that the converter clears it even when it has
    // no exclusions to give.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    EXPECT_FALSE(reinterpret_cast<GetImportExclusionsProc>(p.c.GetImportExclusions)(0, &block));
    EXPECT_EQ(block, nullptr);
    p.Close();
}

namespace {
struct RemoveScript {
    int line = 0;
    std::vector<std::string> shown;
};

// Notes all lines before it selects one by position, which is the only way to tell lists of the
// same name apart. With VL_PNG_DIR set it also saves a picture of the dialog.
void RemoveOneList(HWND dlg, void* c) {
    auto* s = static_cast<RemoveScript*>(c);
    HWND lists = GetDlgItem(dlg, CRemoveEventListDlg::IDC_LISTS);
    const int n = int(SendMessage(lists, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        SendMessage(lists, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(text)));
        s->shown.push_back(text);
    }
    SendMessage(lists, LB_SETCURSEL, WPARAM(s->line), 0);
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(dlg, (std::string(dir) + "/remove-lists.png").c_str());
    VLClickButtonForTest(GetDlgItem(dlg, CRemoveEventListDlg::IDC_REMOVE));
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

struct RangeEdits {
    VLDate start, end, typed;
};

// Dates set the wrong way round from outside the edit are put right at once; in the edit that has the
// focus the date is left alone until the edit is done with.
void TypeRange(HWND dlg, void* c) {
    auto* r = static_cast<RangeEdits*>(c);
    auto* range = dynamic_cast<CDateRangeDlg*>(CWnd::FromHandlePermanent(dlg));
    // Takes the focus out of both date edits, so that the changes below count as coming from
    // outside.
    SetFocus(GetDlgItem(dlg, IDOK));
    range->m_EndCtrl.SetDate(VLDate(Day(10, 3, 2024)));
    // The 20th lies after the end on the 10th, so the start reads back as the 10th. Setting the
    // end to the 1st, before that start, likewise gives the 10th.
    range->m_StartCtrl.SetDate(VLDate(Day(20, 3, 2024)));
    r->start = range->m_StartCtrl.GetDate();
    range->m_EndCtrl.SetDate(VLDate(Day(1, 3, 2024)));
    r->end = range->m_EndCtrl.GetDate();

    // With the focus in the edit the date waits for the edit to be left, or for OK.
    SetFocus(GetDlgItem(dlg, CDateRangeDlg::IDC_END));
    range->m_EndCtrl.SetDate(VLDate(Day(2, 3, 2024)));
    // Read before OK is clicked, while the 2nd still stands uncorrected in the edit.
    r->typed = range->m_EndCtrl.GetDate();
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}
} // namespace

TEST_F(Converters, TheRemoveDialogRemovesTheSelectedOfTwoEquallyNamedListsWithItsDocument) {
    StartWithRecorder();
    CEventListDoc* first = NewList();
    CEventListDoc* second = NewList();
    first->EventList()->Description() = "Family";
    second->EventList()->Description() = "Family";
    // The later of the two in the open-list chain: the one a search by text would miss.
    const WORD head = App().m_Settings.m_nFirstEventList;
    ASSERT_TRUE(head == first->GetListIndex() || head == second->GetListIndex());
    if (head == second->GetListIndex()) std::swap(first, second);
    const WORD firstIndex = first->GetListIndex(), secondIndex = second->GetListIndex();
    const int docs = int(App().m_pEventListTemplate->GetFirstDocPosition() != nullptr);
    ASSERT_EQ(docs, 1);

    const int line = 1;

    // A changed list whose question is cancelled stays.
    second->SetModifiedFlag(TRUE);
    // Replaces the fixture's Yes. Cancelling the question about the changed list must stop its
    // removal.
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDCANCEL; });
    RemoveScript keep{line, {}};
    VLSetModalScript(CRemoveEventListDlg::IDD, &RemoveOneList, &keep);
    CalendarCommand(velmain::ID_HIDE_EVENTS);
    EXPECT_EQ(keep.shown, (std::vector<std::string>{"Family", "Family"}));
    EXPECT_NE(GetEventList(secondIndex), nullptr);
    EXPECT_NE(GetEventList(firstIndex), nullptr);

    // With nothing to save no question is due, so the Cancel answer that is still in force doesn't
    // matter now.
    second->SetModifiedFlag(FALSE);
    RemoveScript remove{line, {}};
    VLSetModalScript(CRemoveEventListDlg::IDD, &RemoveOneList, &remove);
    CalendarCommand(velmain::ID_HIDE_EVENTS);
    EXPECT_EQ(remove.shown, (std::vector<std::string>{"Family", "Family"}));
    EXPECT_EQ(GetEventList(secondIndex), nullptr);
    ASSERT_NE(GetEventList(firstIndex), nullptr);
    // The list that stays must still belong to its own document: the removal went by the selected
    // line, not by the name.
    EXPECT_EQ(GetEventList(firstIndex)->GetDocument(), first);
    int open = 0;
    // The removed list's document has to be closed as well, so the template's chain holds one
    // document only.
    for (POSITION pos = App().m_pEventListTemplate->GetFirstDocPosition(); pos;) {
        EXPECT_EQ(App().m_pEventListTemplate->GetNextDoc(pos), first);
        ++open;
    }
    EXPECT_EQ(open, 1);
}

TEST_F(Converters, TheRangeDialogPutsDatesTypedTheWrongWayRoundRight) {
    StartWithRecorder();
    CDateRangeDlg dlg;
    dlg.m_Start.SetDateToday();
    dlg.m_End.SetDate(31, 12, VLDate::GetMaxYear());
    RangeEdits edits;
    VLSetModalScript(CDateRangeDlg::IDD, &TypeRange, &edits);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(edits.start.JulianDate(), Day(10, 3, 2024));
    EXPECT_EQ(edits.end.JulianDate(), Day(10, 3, 2024));
    // The typed value was the 2nd, but OK corrects it against the start, so the dialog returns the
    // 10th for both ends.
    EXPECT_EQ(edits.typed.JulianDate(), Day(2, 3, 2024));
    EXPECT_EQ(dlg.m_Start.JulianDate(), Day(10, 3, 2024));
    EXPECT_EQ(dlg.m_End.JulianDate(), Day(10, 3, 2024));
}

namespace {
// Enters a layout in the converter's own dialog and confirms it. The context is only read, which
// is why the callers may pass a string literal with its const cast away.
void SetColumns(HWND dlg, void* c) {
    SetDlgItemText(dlg, 101, static_cast<const char*>(c));
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(dlg, (std::string(dir) + "/columns.png").c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}
} // namespace

TEST_F(TextConverters, ColumnTextFindsItsColumnsAndTakesALayoutAsText) {
    TextPlugin p(Bound("vlnv_col.dll"));
    WriteNativeFile(Native("C:\\c.prn"),
                    "Ann        03/05/24   A\r\n\r\nBob\t   12/1/24    \n  Cy       1/1/25     Z\r");
    // The lines end in CR LF, LF and CR, and the blank one doesn't count, so there are three
    // records.
    ASSERT_EQ(p.Open("C:\\c.prn"), 3);
    EXPECT_EQ(p.flags, kOpenHasColumns | kOpenMayHaveHeader | kOpenMayHaveOem);
    CString layout;
    reinterpret_cast<ImportColumnsToStringProc>(p.c.ImportColumnsToString)(&layout);
    // The offsets at which the columns start. In the first line Ann and eight blanks take up 0 to
    // 10, the date starts at 11 and the A at 22. In the second the tab leads to offset 8, and
    // three blanks more reach 11.
    EXPECT_STREQ(layout, "0,11,22");
    p.Record(2);
    EXPECT_EQ(p.String(0), "Bob");
    EXPECT_EQ(p.String(1), "12/1/24");
    EXPECT_EQ(p.String(2), "");
    p.Record(3);
    // Blanks around a value are cut off, so the two in front of Cy are gone.
    EXPECT_EQ(p.String(0), "Cy");
    EXPECT_EQ(p.String(2), "Z");

    struct Case {
        const char* text;
        bool taken;
        const char* after;
    };
    // The order of the cases matters, since a refused text leaves the layout of the last accepted
    // one. Offsets have to rise, start at 0 and be numbers. The last case brings back the layout
    // that was found.
    for (const Case& c : {Case{"0,4", true, "0,4"}, Case{"0,5,3", false, "0,4"}, Case{"2,8", false, "0,4"},
                          Case{"0, x", false, "0,4"}, Case{"0,11,22", true, "0,11,22"}}) {
        CString text = c.text;
        EXPECT_EQ(reinterpret_cast<ImportStringToColumnsProc>(p.c.ImportStringToColumns)(&text) != 0, c.taken)
            << c.text;
        reinterpret_cast<ImportColumnsToStringProc>(p.c.ImportColumnsToString)(&layout);
        EXPECT_STREQ(layout, c.after) << c.text;
    }
    // The converter's own dialog over the same text.
    VLSetModalScript(100, &SetColumns, const_cast<char*>("0,4,11"));
    EXPECT_NE(reinterpret_cast<ImportColumnsProc>(p.c.ImportColumns)(nullptr), 0);
    p.Record(1);
    // With columns at 0, 4 and 11 the second covers only blanks of the first line, and the last
    // runs to the end of the line, so it holds the date and the letter together.
    EXPECT_EQ(p.String(1), "");
    EXPECT_EQ(p.String(2), "03/05/24   A");
    VLSetModalScript(100, &SetColumns, const_cast<char*>("0,4,11"));
    // The same layout is confirmed again. The 0 says that nothing changed, whereas the first call,
    // which did change it, returned something else.
    EXPECT_EQ(reinterpret_cast<ImportColumnsProc>(p.c.ImportColumns)(nullptr), 0);
    p.Close();
}
