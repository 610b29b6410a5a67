// Imports in the started program: the record loop with its range, progress and merge rules through a
// converter that records every call; the sample sentence; then whole files opened as a user opens them,
// through the comma-separated and column-text converters, the import dialog driven by control id, and
// import specifications saved, loaded and written by hand.

#include "VelmainTestEnv.h"

#include "main/CEventListDoc.h"
#include "main/CImportDoc.h"
#include "main/CImportFieldsDlg.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include "VLDate.h"
#include "base/DosPath.h"
#include "base/Exceptions.h"
#include "ui/CListCtrl.h"
#include "ui/CommCtrl.h"
#include "ui/CommonDialogs.h"
#include "ui/Menus.h"

#include <string>
#include <vector>

namespace {

using ScriptProc = void (*)(const char*);
using CallsProc = const char* (*)();
using OnRecordProc = void (*)(void (*)(void*, int), void*);

// Takes day, month, year, while the date strings in the converter scripts are month first: Day(5,
// 3, 2025) is the day that a script writes as 3/5/2025.
DWORD Day(BYTE d, BYTE m, WORD y) {
    return VLDate(d, m, y).JulianDate();
}

// Walks the list from index 1, so slot 0 is not looked at, and passes over missing events and
// events without text. A null list gives an empty vector. The pointers still belong to the list
// and must not be used after it is destroyed.
std::vector<const VLEvent*> EventsOf(CEventList* list) {
    std::vector<const VLEvent*> out;
    for (int i = 1; list && i < list->Events().GetSize(); ++i)
        if (const VLEvent* e = list->EventAt(WORD(i)); e && !e->text.IsEmpty()) out.push_back(e);
    return out;
}

// The engine's message box: the text is kept and the box answered Yes, or No when told so.
struct MessageAnswer {
    std::vector<std::string> texts;
    bool no = false;
};

// Looks for the Yes or No button first and falls back to OK, so a plain notice is closed too, even
// when the answer is set to No. The text is stored before the click, because the click may end the
// dialog. Text beyond 511 characters is cut off.
void AnswerMessage(HWND dlg, void* c) {
    auto* a = static_cast<MessageAnswer*>(c);
    char text[512] = {};
    GetDlgItemText(dlg, 687, text, sizeof text);
    a->texts.push_back(text);
    HWND button = GetDlgItem(dlg, a->no ? IDNO : IDYES);
    if (!button) button = GetDlgItem(dlg, IDOK);
    if (!button) button = GetDlgItem(dlg, 1);
    VLClickButtonForTest(button);
}

// The import dialog as a user answers it: columns assigned, options set, then OK (or Cancel).
struct FieldsAnswer {
    // Pairs of zero-based column and field id, applied in this order. The order matters where two
    // fields exclude each other, since the later assignment wins.
    std::vector<std::pair<int, WORD>> assign;
    // True means one click on the check box, false means it is left as the dialog shows it. The
    // value is therefore a toggle and not a state that gets forced.
    bool header = false;
    bool combine = false;
    bool cancel = false;
    std::string saveSpecAs;
    std::string loadSpec;
    // From here on the members are results that AnswerFields writes while the dialog is up; those
    // above are the instructions it reads.
    int shown = 0;
    std::vector<std::string> captions;
    std::string sample;
    bool mergeEnabled = true;
};

// Reads a column's heading back from the grid control, so the tests compare what the user sees and
// not the document's field array. The buffer starts zeroed, so a column that can't be read gives
// an empty string.
std::string Caption(CListCtrl& grid, int column) {
    char text[64] = {};
    LVCOLUMN c;
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    grid.GetColumn(column, &c);
    return text;
}

struct FileAnswer {
    std::string name;
    int shown = 0;
};

// An empty name stands for a user who cancels the file dialog. Otherwise the name is typed in and
// OK pressed. The counter goes up in both cases, so a test can prove that the dialog came up at
// all.
void AnswerFile(HWND dlg, void* c) {
    auto* a = static_cast<FileAnswer*>(c);
    ++a->shown;
    if (a->name.empty()) {
        VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
        return;
    }
    SetDlgItemText(dlg, VL_FD_NAME, a->name.c_str());
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// Plays one visit to the dialog in a fixed order: load a specification, click the options, assign
// columns, read back sample and captions, save, then OK. Loading comes first so that explicit
// assignments are made on top of it, and saving comes last so that the file holds the final
// settings.
void AnswerFields(HWND hDlg, void* c) {
    auto* a = static_cast<FieldsAnswer*>(c);
    ++a->shown;
    // Finds the dialog object already attached to the window. If there is none, or it is of
    // another class, the window is cancelled, so that the modal loop ends and the test can't hang
    // here.
    auto* dlg = dynamic_cast<CImportFieldsDlg*>(CWnd::FromHandlePermanent(hDlg));
    if (!dlg || a->cancel) {
        VLClickButtonForTest(GetDlgItem(hDlg, IDCANCEL));
        return;
    }
    a->mergeEnabled = IsWindowEnabled(GetDlgItem(hDlg, CImportFieldsDlg::IDC_MERGE));
    if (!a->loadSpec.empty()) {
        // This answer is a local whose address goes to the script, so the file dialog has to be
        // finished before the block ends. The click and the message pump after it take care of
        // that.
        FileAnswer file{a->loadSpec};
        VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFile, &file);
        VLClickButtonForTest(GetDlgItem(hDlg, CImportFieldsDlg::IDC_LOAD));
        VLPumpMessages();
    }
    if (a->header) VLClickButtonForTest(GetDlgItem(hDlg, CImportFieldsDlg::IDC_HEADER));
    if (a->combine) VLClickButtonForTest(GetDlgItem(hDlg, CImportFieldsDlg::IDC_COMBINE));
    for (const auto& [column, id] : a->assign)
        dlg->AssignField(column, id);
    // Lets messages queued by the clicks and assignments be handled before the sample and captions
    // are read.
    VLPumpMessages();
    // The second row is the first record below the names (or the header).
    dlg->m_Grid.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    char sample[1024] = {};
    GetDlgItemText(hDlg, CImportFieldsDlg::IDC_SAMPLE, sample, sizeof sample);
    a->sample = sample;
    // Cleared first, so after a second visit the captions are those of the latest dialog and not
    // both sets in a row.
    a->captions.clear();
    for (int i = 0; dlg->m_pDoc && dlg->m_pDoc->Fields() && i < dlg->m_pDoc->Fields()->m_fields.GetSize();
         ++i)
        a->captions.push_back(Caption(dlg->m_Grid, i));
    if (!a->saveSpecAs.empty()) {
        FileAnswer file{a->saveSpecAs};
        VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFile, &file);
        VLClickButtonForTest(GetDlgItem(hDlg, CImportFieldsDlg::IDC_SAVE));
        VLPumpMessages();
    }
    VLClickButtonForTest(GetDlgItem(hDlg, IDOK));
}

} // namespace

class Imports : public VelmainTestEnv {
protected:
    // The answers live in the fixture and not in a test body, so their address stays good for any
    // message box that appears while the test runs.
    void SetUp() override {
        VelmainTestEnv::SetUp();
        VLSetModalScript(686, &AnswerMessage, &m_messages);
    }
    // The converter is installed before the program starts, and its module must be loaded by then:
    // GetModuleHandle finds a loaded DLL but does not load one. The three exports then let a test
    // set the converter's replies, read its call log and hook into the reading of a record.
    void StartWithRecorder() {
        Install("VLNV_TEST.DLL");
        ASSERT_TRUE(Start());
        HMODULE m = GetModuleHandle("VLNV_TEST.DLL");
        ASSERT_NE(m, nullptr);
        m_script = reinterpret_cast<ScriptProc>(GetProcAddress(m, "TestScript"));
        m_calls = reinterpret_cast<CallsProc>(GetProcAddress(m, "TestCalls"));
        m_onRecord = reinterpret_cast<OnRecordProc>(GetProcAddress(m, "TestOnRecord"));
        ASSERT_TRUE(m_script && m_calls && m_onRecord);
    }
    // A document bound to the recording converter, its fields and record count from the script.
    void Prepare(CImportDoc& doc, const char* script, int records) {
        // The script has to be set before the fields are fetched, since the converter answers from
        // it. The record count does not come from the script: it is written straight into the
        // document, which lets a test ask for 200 records from one scripted line.
        m_script(script);
        ASSERT_TRUE(doc.BindConverter("vlnv_test.dll"));
        doc.SetFields(reinterpret_cast<GetImportFieldsProc>(doc.m_Converter.GetImportFields)());
        doc.m_nRecords = records;
    }
    // A null path makes the template create a new, empty document. The caller gets a borrowed
    // pointer, or null if creation failed.
    CEventListDoc* NewList() {
        return dynamic_cast<CEventListDoc*>(App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
    }
    std::string Native(const char* dosPath) { return VLDosToNative(dosPath); }

    ScriptProc m_script = nullptr;
    CallsProc m_calls = nullptr;
    OnRecordProc m_onRecord = nullptr;
    MessageAnswer m_messages;
};

TEST_F(Imports, AProgressDialogShowsAboveFiftyRecordsAndItsCancelStopsBeforeTheNextRecord) {
    StartWithRecorder();
    struct Case {
        int records;
        bool header;
        int cancelAfter;
        bool progress;
        size_t events;
        // The number of the first record read. With a header, record 1 is skipped: 51 records give
        // 50 events starting at 2, yet the progress dialog still shows, because the limit is
        // compared with the full 51. Cancelling at 10 keeps 10 events, as the record being read is
        // still added.
        int first;
    } cases[] = {
        {50, false, 0, false, 50, 1},
        {51, false, 0, true, 51, 1},
        {51, true, 0, true, 50, 2},
        {200, false, 10, true, 10, 1},
    };
    for (const Case& c : cases) {
        CImportDoc doc;
        // The digit after str, date or int is the position in the fields list: 885 is at 0 and
        // takes str0, 862 is at 1 and takes date1. Inserting a field means renumbering those
        // behind it.
        Prepare(doc, "fields=885,862;str0=Dentist;date1=3/5/2024", c.records);
        struct Watch {
            CImportDoc* doc;
            int cancelAfter;
            bool progressSeen = false;
            int first = 0;
        } watch{&doc, c.cancelAfter};
        // The hook is a plain function pointer, so the lambda can't capture anything and gets its
        // state through the void pointer.
        m_onRecord(
            [](void* p, int n) {
                auto* w = static_cast<Watch*>(p);
                if (!w->first) w->first = n;
                CImportProgressDlg* progress = w->doc->Progress();
                if (progress && IsWindowVisible(progress->m_hWnd)) w->progressSeen = true;
                // Pressed while the record is read: the loop sees it before the next record.
                if (progress && n == w->cancelAfter)
                    PostMessage(GetDlgItem(progress->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
            },
            &watch);
        const WORD list = CreateEventList("target", "", 99);
        // The result is TRUE for the cancelled run as well: cancelling ends the import early but
        // keeps what has come in and does not count as a failure.
        EXPECT_TRUE(doc.ImportRecords(list, FALSE, FALSE, c.header, "", FALSE));
        // Unhooks the callback before the watch and the document it points to go out of scope at
        // the end of the round.
        m_onRecord(nullptr, nullptr);
        EXPECT_EQ(watch.progressSeen, c.progress) << c.records;
        EXPECT_EQ(watch.first, c.first) << c.records;
        EXPECT_EQ(EventsOf(GetEventList(list)).size(), c.events) << c.records;
        EXPECT_EQ(doc.Progress(), nullptr);
        DestroyEventList(list);
    }
}

TEST_F(Imports, ALoopWhoseListIsClosedMeanwhileStopsWithoutAddingToIt) {
    StartWithRecorder();
    CImportDoc doc;
    Prepare(doc, "fields=885,862;str0=Dentist;date1=3/5/2024", 100);
    CEventListDoc* target = NewList();
    ASSERT_NE(target, nullptr);
    // The index is copied now because the document is closed during the loop. Later checks go
    // through this number and not through the target pointer.
    const WORD list = target->GetListIndex();
    struct Watch {
        CEventListDoc* target;
        int closeAt;
    } watch{target, 20};
    m_onRecord(
        [](void* p, int n) {
            auto* w = static_cast<Watch*>(p);
            // Another window closes the list while the records come in.
            if (n == w->closeAt) w->target->OnCloseDocument();
        },
        &watch);
    // Unlike a cancel, the loss of the target list is reported as FALSE.
    EXPECT_FALSE(doc.ImportRecords(list, TRUE, TRUE, FALSE, "", FALSE));
    m_onRecord(nullptr, nullptr);
    EXPECT_EQ(GetEventList(list), nullptr);
    // The log is copied before it is searched. The newline in the searched text pins the whole
    // number 21. Record 20 closed the list, so 21 must not be requested, but the converter still
    // has to be closed.
    const std::string calls = m_calls();
    EXPECT_EQ(calls.find("SetImportRecord 21\n"), std::string::npos);
    EXPECT_NE(calls.find("ImportClose"), std::string::npos);
}

TEST_F(Imports, TheRangeDecidesWhichRecordsComeAndWhereTheyStart) {
    StartWithRecorder();
    // The range of every case: June 2024 to the end of 2025.
    const DWORD from = Day(1, 6, 2024), to = Day(31, 12, 2025);
    struct Case {
        const char* script;
        bool imported;
        DWORD first; // the event's start, or its one day
    } cases[] = {
        // Every day from a date before the range: the start moves to the range's, unless a code counts.
        {"fields=885,867,875;str0=Walk;int1=0xFFFE;date2=1/1/2024", true, Day(1, 6, 2024)},
        {"fields=885,867,875;str0=Walk &count;int1=0xFFFE;date2=1/1/2024", true, Day(1, 1, 2024)},
        {"fields=885,867,875;str0=Born &Birthday;int1=0xFFFE;date2=1/1/2024", true, Day(1, 1, 2024)},
        // Ended before the range starts.
        {"fields=885,867,875,876;str0=Old;int1=0xFFFE;date2=1/1/2023;date3=3/1/2023", false, 0},
        // A one-time date: inside, after and before the range.
        {"fields=885,862;str0=Dentist;date1=3/5/2025", true, Day(5, 3, 2025)},
        {"fields=885,862;str0=Later;date1=3/5/2030", false, 0},
        {"fields=885,862;str0=Earlier;date1=3/5/2024", false, 0},
    };
    for (const Case& c : cases) {
        CImportDoc doc;
        Prepare(doc, c.script, 1);
        // The range is put on the document directly, in place of the dates that the dialog would
        // otherwise supply.
        doc.m_RangeStart = VLDate(from);
        doc.m_RangeEnd = VLDate(to);
        const WORD list = CreateEventList("target", "", 99);
        EXPECT_TRUE(doc.ImportRecords(list, FALSE, FALSE, FALSE, "", FALSE)) << c.script;
        const auto events = EventsOf(GetEventList(list));
        // A record outside the range is skipped without failing the import: the call above returns
        // TRUE either way and the number of events tells the difference. The assertion also guards
        // the access to events[0] below.
        ASSERT_EQ(events.size(), c.imported ? 1u : 0u) << c.script;
        if (c.imported) {
            EXPECT_EQ(events[0]->firstDay, c.first) << c.script;
        }
        // The expected flag is derived from the script itself: the two texts with an ampersand
        // code are the ones that keep a start before the range. A new case with an ampersand has
        // to keep its start date too, or this line must change.
        EXPECT_EQ(doc.m_bKeptStartDates, std::string(c.script).find('&') != std::string::npos) << c.script;
        DestroyEventList(list);
    }

    // The same test decides for the dialog's sample and OK: no from-date and no year never passes.
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    // With both dates null the rule has nothing but its month, day and year to be placed by: the
    // 4th of July. With year -2 that names no single date and is refused; with 2025 it is 4 July
    // 2025, which lies between June 2024 and the end of 2025.
    rule.startDate.SetDateNull();
    rule.untilDate.SetDateNull();
    rule.months = MakeMonthSet(7);
    rule.dayOfMonth = 4;
    rule.year = -2;
    EXPECT_FALSE(ImportRuleInRange(rule, from, to));
    rule.year = 2025;
    EXPECT_TRUE(ImportRuleInRange(rule, from, to));
}

TEST_F(Imports, KeptStartDatesAreToldOnceAndMergeWithFillsTheChosenListWithoutANewDocument) {
    StartWithRecorder();
    CEventListDoc* chosen = NewList();
    ASSERT_NE(chosen, nullptr);
    // Counted after the chosen list exists, so an equal count later proves that the merge made no
    // list of its own.
    const WORD lists = NumberOfEventLists();

    // Three records that all keep their start: one message at the end.
    CImportDoc doc;
    Prepare(doc, "fields=885,867,875;str0=Walk &count;int1=0xFFFE;date2=1/1/1990", 3);
    CImportFieldsDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_From = VLDate(Day(1, 6, 2024));
    dlg.m_To = VLDate(Day(31, 12, 2025));
    // Merge mode 1 with target 0 sends the records to the list created above, as the three events
    // found in it confirm.
    dlg.m_nMerge = 1;
    dlg.m_nMergeTarget = 0;
    m_messages.texts.clear();
    bool discarded = false;
    // A merge leaves this document without content, and ImportIntoList reports that by throwing an
    // archive exception with cause none. Another cause leaves the flag false, so a real read error
    // can't pass for this outcome.
    try {
        doc.ImportIntoList(dlg);
    } catch (CArchiveException& e) {
        discarded = e.m_cause == CArchiveException::none;
    }
    EXPECT_TRUE(discarded);
    // Index 0 means that the document holds no list. The events are in the chosen one.
    EXPECT_EQ(doc.GetListIndex(), 0);
    EXPECT_EQ(NumberOfEventLists(), lists);
    EXPECT_EQ(EventsOf(chosen->EventList()).size(), 3u);
    // Three records kept their early start in 1990, but the user is told once after the loop and
    // not for each record.
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("original start dates"), std::string::npos) << m_messages.texts[0];

    // Into a new list: the document keeps it, described by the converter and the file.
    CImportDoc fresh;
    Prepare(fresh, "fields=885,862;str0=Dentist;date1=3/5/2025", 2);
    CImportFieldsDlg dlg2;
    dlg2.m_pDoc = &fresh;
    dlg2.m_From = VLDate(Day(1, 6, 2024));
    dlg2.m_To = VLDate(Day(31, 12, 2025));
    dlg2.m_strDataFile = "C:\\data\\dates.txt";
    fresh.ImportIntoList(dlg2);
    CEventList* list = fresh.EventList();
    ASSERT_NE(list, nullptr);
    // The description joins the converter's name and the bare file name with nothing between them,
    // hence "Recordingdates.txt". The full path is kept separately as the list's filename.
    EXPECT_STREQ(list->Description(), "Imported file (Import of Recordingdates.txt)");
    EXPECT_STREQ(CString(list->Filename()), "C:\\data\\dates.txt");
    EXPECT_EQ(EventsOf(list).size(), 2u);
    // The list was created for this import and is removed by its index, so that it does not stay
    // in the program's table of lists.
    DestroyEventList(fresh.GetListIndex());
}

TEST_F(Imports, ARecordsPictureStyleCategoryAndBannerReachTheEvent) {
    StartWithRecorder();
    CImportDoc doc;
    // Seven fields, with values numbered 0 to 6 by position. The colour in int6 is used twice, for
    // the picture and for the banner. The banner value 4 arrives as effect 2, so it is converted
    // on the way and not copied.
    Prepare(doc,
            "fields=885,862,883,887,881,884,889;str0=Fair;date1=3/5/2025;str2=flower;int3=2;"
            "str4=Outings;int5=4;int6=9",
            1);
    doc.m_RangeEnd = VLDate(Day(31, 12, 2025));
    const WORD list = CreateEventList("target", "", 99);
    ASSERT_TRUE(doc.ImportRecords(list, FALSE, FALSE, FALSE, "", FALSE));
    const auto events = EventsOf(GetEventList(list));
    ASSERT_EQ(events.size(), 1u);
    const VLEvent* e = events[0];
    // The style override is where a record's picture settings end up, so the event differs from
    // its style without the style being changed.
    EXPECT_EQ(e->styleOverride.graphicStyle.GetFormat(), 2);
    // Colour 9 is the standard red, with the picture as its source.
    EXPECT_EQ(e->styleOverride.graphicStyle.GetColorOverride(), COLORREF(0x0000FF));
    EXPECT_EQ(e->styleOverride.graphicStyle.GetColorSource(), 3);
    EXPECT_EQ(e->bannerData.effect, 2u);
    EXPECT_EQ(e->bannerData.effectColor, COLORREF(0x0000FF));
    CStyleArray& categories = App().m_Categories;
    // The record carries the category as a name. The event holds a reference that is looked up in
    // the program's categories, so the check turns it back into a name.
    ASSERT_NE(e->category, nullptr);
    EXPECT_STREQ(categories.GetStylePtr(e->category)->Name(), "Outings");
    DestroyEventList(list);
}

TEST_F(Imports, TheSampleSaysHowARecordWillBeImported) {
    StartWithRecorder();
    // Builds a record in which zero for weekday, position or day leaves that part unset. Time -2
    // and priority 26 leave their phrases out of the sentence. For example, (3, 3, 2, 0) reads
    // "every 3rd occurrence of the 2nd Tuesday", with weekdays counted from Sunday as 1.
    auto repeat = [](WORD interval, int weekday, int position, int day, tagMONTHSET months, short year) {
        ImportedRecord r;
        SetDefaultEventRule(&r.rule);
        r.rule.interval = interval;
        r.rule.weekdays = weekday ? MakeDayOfWeek(weekday) : 0;
        r.rule.positions = position ? MakePosition(position) : 0;
        r.rule.dayOfMonth = static_cast<signed char>(day);
        r.rule.months = months;
        r.rule.year = year;
        r.rule.startDate.SetDateNull();
        r.rule.untilDate.SetDateNull();
        r.rule.startTime = r.rule.endTime = -2;
        r.rule.priority = 26;
        r.text = "Club";
        return r;
    };
    // The sentence is only a pointer. The composed sentences are therefore kept in named strings
    // that live until the loop at the end, and not in temporaries.
    struct Case {
        ImportedRecord record;
        const char* sentence;
    };
    std::vector<Case> cases;
    cases.push_back(
        {repeat(3, 3, 2, 0, kAllMonths, -2),
         "Event \"Club\" for every 3rd occurrence of the 2nd Tuesday in every month in every year."});
    // Ordinal endings are the point here: 11 and 12 take "th" although they end in 1 and 2, while
    // 21 in the next case takes "st".
    cases.push_back({repeat(11, 0, 0, 12, MakeMonthSet(4), -2),
                     "Event \"Club\" for every 11th occurrence of the 12th of April in every year."});
    cases.push_back({repeat(21, 0, 0, 0, kAllMonths, 2025),
                     "Event \"Club\" for every 21st occurrence of every day in every month in 2025."});
    ImportedRecord full = repeat(0, 0, 0, 5, MakeMonthSet(3), 2025);
    full.text.Empty();
    full.hidden = 1;
    // Times are minutes after midnight: 9 * 60 + 5 = 545 is printed as 09:05, and 600 as 10:00.
    // Priority counts from zero, so 1 is printed as B.
    full.rule.startTime = 9 * 60 + 5;
    full.rule.endTime = 10 * 60;
    full.rule.priority = 1;
    full.note = "bring cake";
    full.picture = "CAKE.PCX";
    full.banner = 2;
    full.colour = 12;
    full.category = "Family";
    // The expected date is made by the program's own formatter, so this test checks where the date
    // stands in the sentence and not how a date is written.
    CString date;
    VLDate(5, 3, 2025).DateToShortString(date, TRUE);
    const std::string fullSentence =
        "Hidden Event (unnamed) categorized \"Family\" for " + std::string(date) +
        " at 09:05 until 10:00 prioritized B with note with picture \"CAKE.PCX\" "
        "bannered \"shaded day\" in color \"Blue\".";
    cases.push_back({full, fullSentence.c_str()});
    ImportedRecord ranged = repeat(0, 6, 9, 0, kAllMonths, -2);
    // Replaces the position given to the helper with a set of two, the 1st and 3rd. With more than
    // one position the sentence says "multiple positions" and does not list them.
    ranged.rule.positions = MakePosition(1) | MakePosition(3);
    ranged.rule.startDate = VLDate(1, 1, 2025);
    // The last day of the greatest supported year counts as open-ended, so the sentence says "to
    // the end of the calendar" and prints no date.
    ranged.rule.untilDate = VLDate(31, 12, VLDate::GetMaxYear());
    ranged.rule.weekendMode = 5;
    CString start;
    ranged.rule.startDate.DateToShortString(start, TRUE);
    const std::string rangedSentence =
        "Event \"Club\" for every multiple positions of Friday in every month in every "
        "year from " +
        std::string(start) + " to the end of the calendar weekends only.";
    cases.push_back({ranged, rangedSentence.c_str()});
    for (const Case& c : cases)
        EXPECT_STREQ(ImportSampleSentence(c.record), c.sentence);
}

// Whole files, as a user opens them, through the two text converters.
class TextImports : public Imports {
protected:
    // Both converters are installed before the start, so the program has them when a file is
    // opened. The dialog script keeps the address of m_fields: tests reset that member by
    // assignment, which leaves the registration valid.
    void SetUp() override {
        Imports::SetUp();
        Install("VLNV_CSV.DLL");
        Install("VLNV_COL.DLL");
        ASSERT_TRUE(Start());
        VLSetModalScript(CImportFieldsDlg::IDD, &AnswerFields, &m_fields);
    }
    // Null means that no import document came out of it, whether the user cancelled, the import
    // failed or the file was empty.
    CImportDoc* Open(const char* dosPath) {
        return dynamic_cast<CImportDoc*>(App().OpenDocumentFile(dosPath));
    }
    FieldsAnswer m_fields;
};

TEST_F(TextImports, CommaSeparatedAndColumnTextEachFindTheirConverterAndAnEmptyFileIsDiscardedSilently) {
    // The header row uses the field names themselves, so the columns are assigned from it and the
    // test gives no assignments. Party has no priority and must still be imported.
    WriteNativeFile(Native("C:\\comma.txt"), "Event Description,mm/dd/yy,Priority\r\n"
                                             "Dentist,3/5/2024,B\r\nParty,3/20/2024,\r\nGym,4/2/2024,A\r\n");
    m_fields.header = true;
    CImportDoc* comma = Open("C:\\comma.txt");
    ASSERT_NE(comma, nullptr);
    EXPECT_EQ(m_fields.shown, 1);
    EXPECT_EQ(comma->GetKind(), CEventListDoc::kCommaSeparated);
    EXPECT_EQ(m_fields.captions, (std::vector<std::string>{"Event Description", "mm/dd/yy", "Priority"}));
    EXPECT_NE(m_fields.sample.find("Event \"Dentist\""), std::string::npos) << m_fields.sample;
    std::vector<std::string> texts;
    for (const VLEvent* e : EventsOf(comma->EventList()))
        texts.push_back(std::string(e->text));
    EXPECT_EQ(texts, (std::vector<std::string>{"Dentist", "Party", "Gym"}));
    // Not a list file of ours: Save asks for a name and format first.
    FileAnswer cancel;
    VLSetModalScript(VL_IDD_FILEDIALOG, &AnswerFile, &cancel);
    // The file answer has an empty name and so cancels. DoSave then returns FALSE, and the counter
    // proves that it did ask, although the document already has a path.
    EXPECT_FALSE(comma->DoSave(comma->GetPathName()));
    EXPECT_EQ(cancel.shown, 1);

    WriteNativeFile(Native("C:\\columns.txt"), "Dentist       03/05/2024\r\nParty         03/20/2024\r\n");
    m_fields = FieldsAnswer{};
    m_fields.assign = {{0, kFieldDescription}, {1, kFieldMonthDayYear}};
    CImportDoc* columns = Open("C:\\columns.txt");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->GetKind(), 4);
    EXPECT_EQ(EventsOf(columns->EventList()).size(), 2u);

    WriteNativeFile(Native("C:\\empty.txt"), "");
    m_fields = FieldsAnswer{};
    m_messages.texts.clear();
    // Messages can surface in two places, the scripted engine box and the recorded message boxes.
    // Both are emptied here and both checked below, or a notice in one of them could go unseen.
    VLClearMessageBoxes();
    EXPECT_EQ(Open("C:\\empty.txt"), nullptr);
    EXPECT_EQ(m_fields.shown, 0);
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(VLMessageBoxes().empty());
}

TEST_F(TextImports, TheDialogUnassignsClashesDisablesMergeWithoutListsAndAsksBeforeAnImportWithoutDates) {
    WriteNativeFile(Native("C:\\times.txt"), "Dentist,9,30,3/5/2024\r\nParty,20,0,3/20/2024\r\n");
    // Start Hour on column 1, then Start Time on column 2: the hour goes.
    m_fields.assign = {
        {0, kFieldDescription}, {1, kFieldStartHour}, {3, kFieldMonthDayYear}, {2, kFieldStartTime}};
    CImportDoc* doc = Open("C:\\times.txt");
    ASSERT_NE(doc, nullptr);
    // No event list is open when this first file is imported, so there is nothing to merge into.
    EXPECT_FALSE(m_fields.mergeEnabled);
    EXPECT_EQ(m_fields.captions,
              (std::vector<std::string>{"Event Description", "(Unassigned)", "Start Time", "mm/dd/yy"}));

    // Without a date column OK asks first; No stays in the dialog, which Cancel then ends.
    struct NoDates {
        MessageAnswer* messages;
        int oks = 0;
        bool stayed = false;
    } noDates{&m_messages};
    // Replaces the fixture's dialog script for the second file. It presses OK while messages are
    // answered No, notes whether the dialog survived, then cancels so that Open can return.
    VLSetModalScript(
        CImportFieldsDlg::IDD,
        [](HWND hDlg, void* p) {
            auto* n = static_cast<NoDates*>(p);
            auto* dlg = dynamic_cast<CImportFieldsDlg*>(CWnd::FromHandlePermanent(hDlg));
            dlg->AssignField(0, kFieldDescription);
            n->messages->no = true;
            VLClickButtonForTest(GetDlgItem(hDlg, IDOK));
            VLPumpMessages();
            // The window test comes before the visibility test, because OK would have destroyed
            // the window had it been accepted.
            n->stayed = IsWindow(hDlg) && IsWindowVisible(hDlg);
            n->messages->no = false;
            VLClickButtonForTest(GetDlgItem(hDlg, IDCANCEL));
        },
        &noDates);
    m_messages.texts.clear();
    WriteNativeFile(Native("C:\\times2.txt"), "Dentist,9,30,3/5/2024\r\n");
    EXPECT_EQ(Open("C:\\times2.txt"), nullptr);
    EXPECT_TRUE(noDates.stayed);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find("No date information"), std::string::npos) << m_messages.texts[0];
}

TEST_F(TextImports, ASpecificationSavedFromTheDialogRestoresEverySettingAndColumnWhenLoaded) {
    WriteNativeFile(Native("C:\\club.txt"), "Club,3/5/2024,B,Outings\r\nDance,3/9/2024,A,Outings\r\n");
    m_fields.assign = {
        {0, kFieldDescription}, {1, kFieldMonthDayYear}, {2, kFieldPriority}, {3, kFieldCategory}};
    m_fields.combine = true;
    m_fields.saveSpecAs = "C:\\club.vli";
    ASSERT_NE(Open("C:\\club.txt"), nullptr);
    const std::string spec = ReadNativeFile(Native("C:\\club.vli"));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with this text.
    EXPECT_EQ(spec.rfind("****VELLORA IMPORT****\r\nDescription: Imported from ", 0), 0u) << spec;
    EXPECT_NE(spec.find("\r\nConverter: vlnv_csv.dll\r\n"), std::string::npos) << spec;
    EXPECT_NE(spec.find("\r\nTo: *\r\nCombine: Y\r\nBanner: N\r\n"), std::string::npos) << spec;
    // The fields are written one to a line in column order, without column numbers. Their order
    // alone ties them to the data.
    EXPECT_NE(spec.find("\r\nFields: \r\n Event Description\r\n mm/dd/yy\r\n Priority\r\n Category\r\n"),
              std::string::npos)
        << spec;

    // A second import of the file: the dialog starts unassigned, Load gives every column back.
    m_fields = FieldsAnswer{};
    m_fields.loadSpec = "C:\\club.vli";
    // The same content under a second name, so the import starts from a new file and the captions
    // can come only from the loaded specification.
    WriteNativeFile(Native("C:\\club2.txt"), ReadNativeFile(Native("C:\\club.txt")));
    CImportDoc* again = Open("C:\\club2.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_fields.captions,
              (std::vector<std::string>{"Event Description", "mm/dd/yy", "Priority", "Category"}));
    EXPECT_EQ(EventsOf(again->EventList()).size(), 2u);

    // Opened itself, the specification imports without a dialog.
    m_fields = FieldsAnswer{};
    CImportDoc* bySpec = Open("C:\\club.vli");
    ASSERT_NE(bySpec, nullptr);
    EXPECT_EQ(m_fields.shown, 0);
    // Combine is on in the saved specification, but Club and Dance have different texts, so both
    // events remain.
    EXPECT_EQ(EventsOf(bySpec->EventList()).size(), 2u);
}

TEST_F(TextImports, AHandWrittenSpecificationIsReadAsItsWriterMeantAndItsFailuresAreTold) {
    WriteNativeFile(Native("C:\\walks.txt"), "Walk,3/5/2024\r\nWalk,3/6/2024\r\nTalk,3/6/2024\r\n");
    // "=" and ":" separators, blanks, lower-case labels, an unknown label, LF line ends, a number for the
    // converter; combining joins the two walks into one event.
    WriteNativeFile(Native("C:\\walks.vli"), "****VELLORA IMPORT****\n"
                                             "description = Our walks\n"
                                             "  converter:5   \n"
                                             "FILENAME :  C:\\walks.txt\n"
                                             "Colour: blue\n"
                                             "from: 1/1/2024\n"
                                             "To: *\n"
                                             "combine= yes\n"
                                             "Fields:\n"
                                             " Event Description\n"
                                             " mm/dd/yy\n");
    CImportDoc* doc = Open("C:\\walks.vli");
    ASSERT_NE(doc, nullptr);
    CEventList* list = doc->EventList();
    ASSERT_NE(list, nullptr);
    // The blanks around the equals sign are not part of the value.
    EXPECT_STREQ(list->Description(), "Our walks");
    std::vector<std::string> texts;
    for (const VLEvent* e : EventsOf(list))
        texts.push_back(std::string(e->text));
    EXPECT_EQ(texts, (std::vector<std::string>{"Walk", "Talk"}));

    // Each case spoils one thing: an unknown converter number, no converter, a data file that
    // isn't there, a converter file that isn't there. The last two messages must name the file
    // concerned.
    struct Case {
        const char* converter;
        const char* dataFile;
        const char* message;
    } cases[] = {
        {"9", "C:\\walks.txt", "Unable to load import specification"},
        {"", "C:\\walks.txt", "Unable to load import specification"},
        {"5", "C:\\gone.txt", "could not be opened: C:\\gone.txt"},
        {"vlnv_zzz.dll", "C:\\walks.txt", "vlnv_zzz.dll"},
    };
    for (const Case& c : cases) {
        WriteNativeFile(Native("C:\\bad.vli"), std::string("****VELLORA IMPORT****\r\nConverter: ") +
                                                   c.converter + "\r\nFilename: " + c.dataFile +
                                                   "\r\nFields: \r\n");
        m_messages.texts.clear();
        // Taken before each attempt: a failed import must not leave a half-filled list behind, and
        // must tell the user exactly once.
        const WORD lists = NumberOfEventLists();
        EXPECT_EQ(Open("C:\\bad.vli"), nullptr) << c.converter;
        EXPECT_EQ(NumberOfEventLists(), lists) << c.converter;
        ASSERT_EQ(m_messages.texts.size(), 1u) << c.converter;
        EXPECT_NE(m_messages.texts[0].find(c.message), std::string::npos) << m_messages.texts[0];
    }
}
