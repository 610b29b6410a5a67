// Imports and exports through converter plug-ins in the started program: the binding and its refusals,
// the calls an export makes, saves that fail leaving the target alone, and a record's values as an
// event, with a converter that records every call; then the comma-separated and column-text converters
// against Python's csv module and python3-dateutil.

#include "VelmainTestEnv.h"

#include "main/CEventListDoc.h"
#include "main/CImportDoc.h"
#include "main/ConverterDialogs.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include "VLDate.h"
#include "base/CFile.h"
#include "base/DosPath.h"
#include "ui/CommonDialogs.h"
#include "ui/StdCommands.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using ScriptProc = void (*)(const char*);
using CallsProc = const char* (*)();

struct RangeAnswer {
    VLDate start, end;
    bool cancel = false;
    int shown = 0;
};

void AnswerRange(HWND dlg, void* c) {
    auto* a = static_cast<RangeAnswer*>(c);
    ++a->shown;
    auto* range = dynamic_cast<CDateRangeDlg*>(CWnd::FromHandlePermanent(dlg));
    if (a->cancel || !range) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    range->m_EndCtrl.SetDate(a->end);
    range->m_StartCtrl.SetDate(a->start);
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

struct FileAnswer {
    std::string name;
    int type = 1;
};

void AnswerFile(HWND dlg, void* c) {
    auto* a = static_cast<FileAnswer*>(c);
    VLPickComboItemForTest(GetDlgItem(dlg, VL_FD_TYPE), a->type);
    SetDlgItemText(dlg, VL_FD_NAME, a->name.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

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
    r.weekdays = BYTE(MakeDayOfWeek(3) | MakeDayOfWeek(6));
    r.startDate.SetDate(VLDate(1, 1, 2024).JulianDate());
    r.untilDate.SetDate(VLDate(31, 12, 2024).JulianDate());
    return r;
}

DWORD Day(BYTE d, BYTE m, WORD y) {
    return VLDate(d, m, y).JulianDate();
}

} // namespace

class Converters : public VelmainTestEnv {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDYES; });
    }
    // The recording converter stands in for the comma-separated one.
    void StartWithRecorder() {
        Install("VLNV_TEST.DLL", "VLNV_CSV.DLL");
        Install("VLNV_TESTNOFIELDS.DLL");
        ASSERT_TRUE(Start());
        HMODULE m = GetModuleHandle("VLNV_CSV.DLL");
        ASSERT_NE(m, nullptr);
        m_script = reinterpret_cast<ScriptProc>(GetProcAddress(m, "TestScript"));
        m_calls = reinterpret_cast<CallsProc>(GetProcAddress(m, "TestCalls"));
        ASSERT_TRUE(m_script && m_calls);
    }
    CEventListDoc* NewList() {
        auto* doc = dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    // Save As with the comma-separated filter over the range; FALSE when the save failed.
    BOOL SaveCsv(CEventListDoc* doc, const char* dosPath, RangeAnswer& range) {
        FileAnswer file{dosPath, 1};
        VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFile, &file);
        VLSetModalScript(CDateRangeDlg::IDD, &AnswerRange, &range);
        return doc->DoSave(nullptr);
    }
    std::string Native(const char* dosPath) { return VLDosToNative(dosPath); }

    ScriptProc m_script = nullptr;
    CallsProc m_calls = nullptr;
};

TEST_F(Converters, BindingFindsTheConverterInAnyCaseAndRefusesOneWithoutWhatItWouldCall) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    m_script("");
    ASSERT_TRUE(doc->BindConverter("vlnv_csv.dll"));
    EXPECT_STREQ(doc->m_Converter.fileName, "VLNV_CSV.DLL");
    EXPECT_EQ(doc->m_Converter.kind, 6);
    EXPECT_TRUE(doc->m_Converter.CanImport());
    EXPECT_TRUE(doc->m_Converter.CanExport(0));
    EXPECT_FALSE(doc->BindConverter("vlnv_none.dll"));

    ASSERT_TRUE(doc->BindConverter("VLNV_TestNoFields.dll"));
    EXPECT_EQ(doc->m_Converter.GetImportFields, nullptr);
    EXPECT_FALSE(doc->m_Converter.CanImport());
    EXPECT_TRUE(doc->m_Converter.CanExport(kExportByOccurrence));
    EXPECT_FALSE(doc->m_Converter.CanExport(7));
    // Binding calls nothing.
    EXPECT_STREQ(m_calls(), "");
}

TEST_F(Converters, ExportCallsFollowTheConvertersAnswer) {
    StartWithRecorder();
    CEventListDoc* doc = NewList();
    CEventList* list = doc->EventList();
    list->Description() = "Family";
    VLEventRule dentist = OneDay(5, 3, 2024, 540, 600);
    dentist.priority = 1;
    list->AddEvent(dentist, "Dentist", 1);
    VLEventRule weekly = Weekly();
    list->AddEvent(weekly, "Gym", 1);
    VLEventRule outside = OneDay(5, 3, 2025);
    list->AddEvent(outside, "Later", 1);
    const DWORD first = Day(4, 3, 2024), last = Day(8, 3, 2024);
    const std::string range = std::to_string(first) + " " + std::to_string(last);

    struct Case {
        const char* script;
        std::vector<std::string> calls;
    };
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
    for (const Case& c :
         {Case{"", true, false}, Case{"Export=0", false, true}, Case{"Export=7", false, true}}) {
        WriteNativeFile(Native("C:\\keep.csv"), before);
        m_script(c.script);
        VLClearMessageBoxes();
        RangeAnswer answer{VLDate(Day(1, 3, 2024)), VLDate(Day(31, 3, 2024)), c.cancel};
        EXPECT_FALSE(SaveCsv(doc, "C:\\keep.csv", answer)) << c.script;
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(ReadNativeFile(Native("C:\\keep.csv")), before) << c.script;
        CString failed;
        failed.LoadString(AFX_IDP_FAILED_TO_SAVE_DOC);
        bool reported = false;
        for (const auto& m : VLMessageBoxes())
            reported = reported || m.text == std::string(failed);
        EXPECT_EQ(reported, c.reported) << c.script;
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
    const VLEvent copy(*e);
    m_script("Export=1");
    RangeAnswer answer{VLDate(Day(1, 3, 2024)), VLDate(Day(31, 3, 2024))};
    ASSERT_TRUE(SaveCsv(doc, "C:\\by_event.csv", answer));
    const std::string calls = m_calls();
    // Each of the event's days as a one-day event without a strategy.
    const std::string firstCall =
        "ExportEvent Gym " + std::to_string(e->firstDay) + " " + std::to_string(e->firstDay) + " 0 0";
    EXPECT_NE(calls.find(firstCall), std::string::npos) << calls;
    ASSERT_GT(e->occurrenceCount, 20);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 4 + e->occurrenceCount) << calls;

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
    const VLDate today(VLDate::DATE_ONLY);
    struct Case {
        const char* script;
        BOOL result;
        int year;
        int months;
        int day;
        bool oneTime;
    };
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
    };
    for (const Case& c : cases) {
        m_script(c.script);
        CImportDoc doc;
        doc.m_Converter = list->m_Converter;
        doc.SetFields(reinterpret_cast<GetImportFieldsProc>(doc.m_Converter.GetImportFields)());
        VLEventRule rule;
        EXPECT_EQ(doc.ReadRecordRule(rule), c.result) << c.script;
        EXPECT_EQ(WORD(rule.year), WORD(c.year)) << c.script;
        EXPECT_EQ(rule.months, c.months) << c.script;
        EXPECT_EQ(rule.dayOfMonth, c.day) << c.script;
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
    ImportFieldList* fields = reinterpret_cast<GetImportFieldsProc>(list->m_Converter.GetImportFields)();
    NormaliseFieldIds(*fields);
    EXPECT_EQ(fields->GetField(0)->m_fieldId, kFieldUnassigned);
    EXPECT_EQ(fields->GetField(1)->m_fieldId, kFieldMonthDayYear);
    EXPECT_EQ(fields->GetField(2)->m_fieldId, kFieldDescription);
    delete fields;
}
