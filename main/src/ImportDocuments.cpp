// The import documents' loading: the converter started on the opened file, the field dialog, the new or
// chosen list, and the record loop that turns each record into an event.

#include "main/CImportDoc.h"

#include "main/CImportFieldsDlg.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/EventMerge.h"
#include "data/OccurrenceEdits.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"
#include "services/EngineUtil.h"

#include "base/CArchive.h"
#include "base/CFile.h"
#include "base/Exceptions.h"
#include "ui/CWinApp.h"
#include "ui/CommCtrl.h"
#include "ui/Dialogs.h"
#include "ui/WinUser.h"

#include <cctype>
#include <memory>

namespace {

constexpr WORD IDS_IMPORT_OF = 22059, IDS_BIRTHDAY_CODE = 22063, IDS_COUNT_CODE = 22064;
constexpr WORD IDS_TOO_MANY_OCCURRENCES = 10390, IDS_KEPT_START_DATES = 10600, IDS_SPEC_UNUSABLE = 10980,
               IDS_SPEC_FILE_MISSING = 1591, IDS_CONVERSION_LIBRARY = 10670;
constexpr WORD kImportedListType = 99;
constexpr int kProgressAbove = 50;
// In a rule's year, this stands for every year instead of a calendar year.
constexpr short kEveryYearValue = -2;
// The top bit of an exclusion value marks an added day; the remaining bits are the Julian day.
constexpr DWORD kAddedDay = 0x80000000u;

CVelmainApp* App() {
    return GetVelmainApp();
}

// Year 0 marks a date that was not given.
BOOL HasDate(const VLDate& d) {
    return d.GetYear() != 0;
}

BOOL HasYear(const VLEventRule& rule) {
    return rule.year > 0 && rule.year != kEveryYearValue;
}

// The one-time date of a rule without a from-date; 0 when its parts make none.
DWORD OneTimeDay(const VLEventRule& rule) {
    // Two or more months, or none, name no single date, so the month has to come out between 1 and
    // 12 before a date is built.
    const BYTE month = GetMonthFromMonthSet(rule.months);
    if (!HasYear(rule) || month < 1 || month > 12 || rule.dayOfMonth < 1) return 0;
    return VLDate(BYTE(rule.dayOfMonth), month, WORD(rule.year)).JulianDate();
}

// The extension stays: C:\DATA\MAY.CSV gives MAY.CSV, and a name without a backslash is returned
// whole.
CString FileTitleOf(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

CString LoadText(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// &COUNT and &BIRTHDAY count from the event's own start, which must therefore stay.
BOOL KeepsItsStart(const CString& text) {
    if (text.Find('&') < 0) return FALSE;
    // The codes are looked for in an upper-case copy, so they are found however the record spells
    // them.
    CString upper = text;
    upper.MakeUpper();
    return upper.Find(LoadText(IDS_COUNT_CODE)) >= 0 || upper.Find(LoadText(IDS_BIRTHDAY_CODE)) >= 0;
}

// A record's repeat interval means different steps for different rules.
void QualifyFrequency(VLEventRule& rule) {
    // Interval 0 means no repeat step, so there is nothing to qualify.
    if (rule.interval == 0) return;
    const BOOL everyMonth = rule.months == kAllMonths;
    const BOOL monthsGiven = rule.months != 0 && !everyMonth;
    // Weekdays without positions: the interval counts weeks when the rule covers all months. With
    // chosen months or none it is dropped.
    if (rule.weekdays && !rule.positions) {
        if (everyMonth)
            rule.intervalWeeks = TRUE;
        else
            rule.interval = 0;
    } else if (rule.weekdays) {
        // Weekdays with positions, such as the first Monday: an interval of 1 adds nothing to the
        // pattern and is dropped. An interval of 2 means every second month when all months are
        // set, or every second year when particular months are.
        if (rule.interval == 1) {
            rule.interval = 0;
        } else {
            if (everyMonth) rule.intervalMonths = TRUE;
            if (monthsGiven) rule.intervalYears = TRUE;
        }
    } else if (rule.dayOfMonth != 0) {
        // A fixed day steps like a position: day 15 of March with interval 2 comes every second
        // year, and day 15 of all months every second month.
        if (everyMonth) rule.intervalMonths = TRUE;
        if (monthsGiven) rule.intervalYears = TRUE;
    } else if (rule.interval == 1 && monthsGiven) {
        rule.interval = 0;
    }
}

// Tells which new events may be joined by later records: one day in one month, without a repeat,
// weekday or position. It reads the interval as QualifyFrequency left it.
BOOL IsOneTimeEvent(const VLEventRule& rule) {
    const BYTE month = GetMonthFromMonthSet(rule.months);
    return rule.interval == 0 && rule.positions == 0 && rule.dayOfMonth > 0 && rule.year != kEveryYearValue &&
           month >= 1 && month <= 12 && rule.weekdays == 0;
}

// The banner style and colour of a record, as its banner data and style override.
void ApplyLooks(const ImportedRecord& r, VLBannerData& banner, VLStyleOvride& style) {
    style.graphicStyle.SetFormat(WORD(r.pictureStyle));
    switch (r.banner) {
    case 1:
        banner.effect = 1;
        break;
    case 2:
        banner.shadeDay = TRUE;
        banner.dayFlags |= 0x04;
        banner.dayPattern = 3;
        break;
    case 3:
        banner.boxDay = TRUE;
        banner.dayFlags |= 0x02;
        break;
    case 4:
        banner.effect = 2;
        break;
    default:
        break;
    }
    if (r.hidden) banner.hidden = TRUE;
    // Without a positive colour number, neither the graphic nor the banner gets a colour of its
    // own.
    if (r.colour <= 0) return;
    const COLORREF rgb = StandardColorToRgb(WORD(r.colour));
    style.graphicStyle.SetColorOverride(rgb);
    // Black leaves the colour source as it was, and so does a record without a picture.
    if (rgb != 0 && !r.picture.IsEmpty()) style.graphicStyle.SetColorSource(3);
    // The colour goes to the effect or to the shaded day chosen above; a boxed day takes none.
    if (banner.effect == 1 || banner.effect == 2) {
        banner.effectColor = rgb;
        banner.effectPattern = 3;
    } else if (banner.shadeDay) {
        banner.dayColor = rgb;
    }
}

// The category of a record: its own by name, a new Normal one under a name nobody has, else the default.
POSITION CategoryOf(const CString& recordName, const CString& defaultName) {
    CVelmainApp* app = App();
    if (!app) return nullptr;
    CString name = recordName.IsEmpty() ? defaultName : recordName;
    if (POSITION found = app->m_Categories.GetStyleByName(name)) return found;
    // A name is created for a record that asked for it; a missing default category gives null
    // instead.
    if (recordName.IsEmpty() || name.IsEmpty()) return nullptr;
    auto* style = new CEventStyle;
    style->SetToDefaultNormal();
    style->Name() = name;
    return app->m_Categories.AddStyle(style);
}

// The n-th list of the open-list chain, 0 for none.
WORD NthOpenList(int n) {
    CVelmainApp* app = App();
    // Counts n down along the chain, so 0 is the first list. A negative n, such as the dialog's
    // initial -1, returns 0 at once.
    for (WORD i = app ? app->m_Settings.m_nFirstEventList : 0; i && n >= 0; --n) {
        CEventList* list = GetEventList(i);
        if (!list) break;
        if (n == 0) return i;
        i = list->GetNext();
    }
    return 0;
}

// Does nothing without a current calendar document. Otherwise the document becomes modified and
// its occurrences are worked out again, since the events under them changed.
void ReviseCurrentCalendar() {
    CVelmainApp* app = App();
    if (!app || !app->m_pCurrentCalDoc) return;
    app->m_pCurrentCalDoc->SetModifiedFlag(TRUE);
    if (CCalendar* calendar = app->m_pCurrentCalDoc->Calendar()) calendar->ReviseOccurences();
}

// Reads the whole file behind the archive from its start.
CString ReadWholeFile(CFile& file) {
    // The archive may already have read ahead in this file, so its position cannot be relied on.
    file.SeekToBegin();
    const DWORD length = file.GetLength();
    std::string bytes(length, '\0');
    UINT got = 0;
    // A read may deliver less than was asked for, so it is repeated until the length is reached or
    // nothing more comes.
    while (got < length) {
        const UINT n = file.Read(bytes.data() + got, UINT(length - got));
        if (!n) break;
        got += n;
    }
    bytes.resize(got);
    return CString(bytes.c_str());
}

} // namespace

// For a range covering 2024, a rule from 2020 without an until-date is in range, one from 2020
// until 2022 is not, and one starting in 2025 is not. A rule without a start date is in range when
// its single day falls between both ends, which are included.
BOOL ImportRuleInRange(const VLEventRule& rule, DWORD from, DWORD to) {
    if (HasDate(rule.startDate)) {
        const DWORD start = rule.startDate.JulianDate();
        if (start > to) return FALSE;
        if (start < from && HasDate(rule.untilDate) && rule.untilDate.JulianDate() < from) return FALSE;
        return TRUE;
    }
    const DWORD day = OneTimeDay(rule);
    return day != 0 && day >= from && day <= to;
}

// Leaves Serialize by an exception with the cause none, so code after a call does not run.
// ReportSaveLoadException recognises that cause and shows no message. It ends cancelled and failed
// imports, and also successful merges, which need no document of their own.
void CImportDoc::Discard() {
    AfxThrowArchiveException(CArchiveException::none);
}

void CImportDoc::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    if (auto* archive = dynamic_cast<CArchiveException*>(e);
        archive && archive->m_cause == CArchiveException::none) {
        SetModifiedFlag(FALSE);
        return;
    }
    CEventListDoc::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

BOOL CImportDoc::OnOpenDocument(LPCSTR lpszPathName) {
    if (!CEventListDoc::OnOpenDocument(lpszPathName)) return FALSE;
    ReleaseRootStorage();
    return TRUE;
}

void CImportDoc::SetConverterRecord(int record) const {
    // The library's entry points are stored untyped; the type in each cast must match the
    // function's real signature.
    reinterpret_cast<SetImportRecordProc>(m_Converter.SetImportRecord)(record);
}

void CImportDoc::OpenForDialog(CArchive& ar, CImportFieldsDlg& dlg) {
    CVelmainApp* app = App();
    dlg.m_pDoc = this;
    // A converter bound beforehand is kept, which CImportAsciiDoc relies on. Otherwise the
    // document template decides which library reads the file.
    if (!m_Converter.module && app) {
        ConverterInfo* info = nullptr;
        if (app->m_Libraries.Lookup(GetDocTemplate(), info) && info) {
            m_Converter.kind = info->kind;
            m_Converter.module = info->module;
            m_Converter.fileName = info->name;
            BindEntryPoints();
        }
    }
    dlg.m_strDataFile = app && app->m_pszOpeningFile ? CString(app->m_pszOpeningFile) : GetPathName();
    dlg.m_From = m_RangeStart;
    dlg.m_To = m_RangeEnd;
    // No list is chosen yet; a merge left at this value is discarded in ImportIntoList.
    dlg.m_nMergeTarget = -1;
    if (app && app->m_pDefaultCategory) dlg.m_strDefaultCategory = app->m_pDefaultCategory->Name();
    CFile* file = ar.GetFile();
    if (!file) Discard();
    // The converter reads the file directly, so the archive's position must be undone first.
    file->SeekToBegin();
    if (!OpenThroughConverter(dlg.m_strDataFile, *file)) Discard();
}

// Storing writes an ordinary event list. Loading opens the converter first, because the dialog
// works on the opened file, and then imports what the user confirmed.
void CImportDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CEventListDoc::Serialize(ar);
        return;
    }
    CImportFieldsDlg dlg(AfxGetMainWnd());
    OpenForDialog(ar, dlg);
    if (dlg.DoModal() != IDOK) Discard();
    ImportIntoList(dlg);
}

// A new list stays with this document and the method returns normally. A merge fills another
// document's list and ends in Discard even on success. The converter must already be open.
void CImportDoc::ImportIntoList(CImportFieldsDlg& dlg) {
    m_RangeStart = dlg.m_From;
    m_RangeEnd = dlg.m_To;
    const BOOL merging = dlg.m_nMerge == 1;
    WORD target = 0;
    if (merging) {
        target = NthOpenList(dlg.m_nMergeTarget);
        if (!target) Discard();
    } else {
        target = CreateEventList("Imported file", CString(), kImportedListType);
        if (!target) Discard();
        CEventList* list = GetEventList(target);
        // A description supplied with the dialog replaces the generated one, which is put together
        // from the list's own text, the converter's name and the file title.
        if (dlg.m_bDescriptionLoaded) {
            list->Description() = dlg.m_strDescription;
        } else {
            CString description = list->Description() + LoadText(IDS_IMPORT_OF);
            if (m_Converter.ImportDescription) {
                CString converter;
                reinterpret_cast<ImportDescriptionProc>(m_Converter.ImportDescription)(converter);
                description += converter;
            }
            description += FileTitleOf(dlg.m_strDataFile) + ")";
            list->Description() = description;
        }
        list->Filename() = dlg.m_strDataFile;
        list->SetReadOnly(0);
        m_nListIndex = target;
        AttachEventList();
    }

    // ImportRecords sets both of these, so they must not carry over from an earlier import.
    m_bKeptStartDates = FALSE;
    m_nImported = 0;
    BeginWaitCursor();
    const BOOL ok = ImportRecords(target, dlg.m_bBanner, dlg.m_bCombine, dlg.m_bFirstLineHeader,
                                  dlg.m_strDefaultCategory, dlg.m_bOem);
    EndWaitCursor();

    if (ok) {
        if (m_bKeptStartDates) MsgBox(IDS_KEPT_START_DATES);
        ReviseCurrentCalendar();
        if (!merging) return;
        // The merged events belong to the target's own document, whose views have to show them.
        if (CEventListDoc* owner = EventListDocOf(target)) owner->UpdateAllViews(nullptr, 1, nullptr);
        // During a merge this index names another document's list, so it is cleared before this
        // document is thrown away.
        m_nListIndex = 0;
        Discard();
    }
    // A list that the import could not fill is no document: its half is taken away again.
    if (!merging) DestroyEventList(target);
    m_nListIndex = 0;
    // A failed merge may already have added events to the target, so the calendar is worked out
    // again here too.
    ReviseCurrentCalendar();
    Discard();
}

// Reads the converter's records one by one, clips each to the range and then merges it or adds it
// as an event. It returns FALSE when the list is gone or refuses an event. A cancel counts as
// success and keeps what was imported so far.
BOOL CImportDoc::ImportRecords(WORD list, BOOL banner, BOOL combine, BOOL header, const CString& category,
                               BOOL oem) {
    CEventListPointer target = GetEventListPointer(list);
    if (!target) return FALSE;
    CDocument* owner = target->GetDocument();
    m_nListIndex = list;
    // While messages are handled between records, the list may be closed from another window.
    auto stillThere = [&] {
        CEventList* l = target.Get();
        // Index and owner are both compared, so another list under the same number does not pass
        // for this one.
        return l && l->GetListIndex() == list && l->GetDocument() == owner;
    };
    // The merge table takes a WORD count, so 70000 records are capped at 65534.
    HGLOBAL merge = combine ? InitEventMerge(target, WORD(std::min(m_nRecords, 0xFFFE))) : nullptr;
    std::unique_ptr<CImportProgressDlg> progress;
    // Short imports run without a progress window, and so do longer ones when it cannot be
    // created.
    if (m_nRecords > kProgressAbove) {
        progress = std::make_unique<CImportProgressDlg>();
        if (progress->Create(CImportProgressDlg::IDD, AfxGetMainWnd()))
            ::SendMessage(progress->m_hBar, PBM_SETRANGE32, 0, LPARAM(m_nRecords));
        else
            progress.reset();
    }
    m_pProgress = progress.get();
    m_bOem = oem;
    CEventListDoc* notesDoc = dynamic_cast<CEventListDoc*>(owner);
    const DWORD from = m_RangeStart.JulianDate(), to = m_RangeEnd.JulianDate();
    BOOL ok = TRUE;
    // Records count from 1; a header line takes up record 1, so the data then starts at 2.
    for (int r = header ? 2 : 1; r <= m_nRecords; ++r) {
        if (progress && progress->m_bCancelRequested) break;
        if (!stillThere()) {
            ok = FALSE;
            break;
        }
        // The converter must be moved to the record before ReadRecordFields asks for its fields.
        SetConverterRecord(r);
        ImportedRecord rec;
        VLStyleOvride style;
        VLBannerData looks;
        const BOOL filled = ReadRecordFields(rec);
        ApplyLooks(rec, looks, style);
        VLEventRule& rule = rec.rule;

        BOOL take = filled && ImportRuleInRange(rule, from, to);
        if (take && HasDate(rule.startDate)) {
            // An event that began earlier is moved to the start of the range, unless its text
            // counts from the real start. Then the date stays and the user is told once, after the
            // import.
            if (rule.startDate.JulianDate() < from) {
                if (KeepsItsStart(rec.text))
                    m_bKeptStartDates = TRUE;
                else
                    rule.startDate = m_RangeStart;
            }
            // An open or later end is cut to the end of the range, so a rule with a start date
            // leaves here with an until-date.
            if (!HasDate(rule.untilDate) || rule.untilDate.JulianDate() > to) rule.untilDate = m_RangeEnd;
        }
        if (take && !rec.text.IsEmpty() && !HasDate(rule.startDate) && !HasYear(rule)) take = FALSE;

        if (take) {
            ++m_nImported;
            POSITION cat = CategoryOf(rec.category, category);
            // The interval must be qualified before MergeEvent and AddEvent take the rule.
            QualifyFrequency(rule);
            const std::vector<DWORD> exclusions = ReadExclusionBlock(rec.exclusions);
            // A record with exclusions becomes an event of its own, since MergeEvent is not given
            // them. When a merge succeeds, nothing is added.
            if (!(combine && exclusions.empty() && MergeEvent(list, &rule, rec.text, nullptr, &style))) {
                const WORD index = target->AddEvent(rule, rec.text, rec.note, cat, looks, style, TRUE);
                // Both values mean that no event was added; the import stops, as the next record
                // would meet the same list.
                if (index == 0 || index == 0xFFFF) {
                    MsgBox(IDS_TOO_MANY_OCCURRENCES, CString(target->Filename()));
                    ok = FALSE;
                } else {
                    if (!rec.note.IsEmpty() && notesDoc) notesDoc->CreateNoteItem(index, rec.note);
                    // The list goes in the high word and the event in the low one: list 3 and
                    // event 5 give 0x00030005.
                    const DWORD key = DWORD(list) << 16 | index;
                    for (const DWORD value : exclusions) {
                        // The marker bit is removed to get the day; whether it was set decides
                        // between adding and deleting the occurrence.
                        VLDate day(DWORD(value & ~kAddedDay));
                        if (value & kAddedDay)
                            AddOccurrence(key, day);
                        else
                            DeleteOccurrence(key, day);
                    }
                    if (combine && IsOneTimeEvent(rule)) InsertMergeEvent(index);
                }
            }
        }
        // The block is freed for skipped records too, and before the loop can end on an error.
        if (rec.exclusions) GlobalFree(rec.exclusions);
        if (!ok) break;

        if (progress) {
            ::SendMessage(progress->m_hBar, PBM_SETPOS, WPARAM(r), 0);
            MSG msg;
            // Handling messages here keeps the progress window and its cancel request alive. It
            // also lets other windows act, which is why the list is checked again for each record.
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (!progress->m_hWnd || !::IsDialogMessage(progress->m_hWnd, &msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessage(&msg);
                }
        }
    }
    // The converter is closed whether the loop finished, was cancelled or failed.
    reinterpret_cast<ImportCloseProc>(m_Converter.ImportClose)();
    if (merge) {
        GlobalUnlock(merge);
        GlobalFree(merge);
    }
    // Cleared before the window is destroyed, so the document keeps no pointer to a dialog that is
    // about to go.
    m_pProgress = nullptr;
    if (progress) progress->DestroyWindow();
    // Messages handled after the last record may have closed the list, and BannerEventGroups needs
    // it.
    if (ok && !stillThere()) ok = FALSE;
    if (banner && ok) BannerEventGroups(list);
    return ok;
}

CImportVliDoc::~CImportVliDoc() = default;

// The opened file is a specification that names the data file, the converter and the settings, so
// the import runs without showing the field dialog. Storing works as for the other imports.
void CImportVliDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CImportDoc::Serialize(ar);
        return;
    }
    CVelmainApp* app = App();
    CImportFieldsDlg dlg(AfxGetMainWnd());
    dlg.m_pDoc = this;
    dlg.m_From = m_RangeStart;
    dlg.m_To = m_RangeEnd;
    if (app && app->m_pDefaultCategory) dlg.m_strDefaultCategory = app->m_pDefaultCategory->Name();
    CFile* file = ar.GetFile();
    if (!file) Discard();
    const CString text = ReadWholeFile(*file);

    CString dataFile, converter;
    // This pass finds the data file and the converter, both needed before the data can be opened.
    dlg.ParseImportSpec(text, &dataFile, &converter);
    if (converter.IsEmpty()) {
        MsgBox(IDS_SPEC_UNUSABLE);
        Discard();
    }
    // A leading digit means a converter number instead of a name. It is translated to a library
    // name, and a number without one makes the specification unusable.
    if (std::isdigit(static_cast<unsigned char>(converter[0]))) {
        BOOL oem = FALSE;
        converter = SpecConverterName(std::atoi(converter), &oem);
        if (converter.IsEmpty()) {
            MsgBox(IDS_SPEC_UNUSABLE);
            Discard();
        }
        if (oem) dlg.m_bOem = TRUE;
    }
    // Declared at this level so that the file stays open until ImportIntoList has read the
    // records.
    CFile data;
    if (dataFile.IsEmpty() || !data.Open(dataFile, CFile::modeRead | CFile::shareDenyNone)) {
        MsgBox(IDS_SPEC_FILE_MISSING, dataFile);
        Discard();
    }
    // Only a converter found at start-up is used; the specification's name never loads a library.
    if (!BindConverter(converter) || !m_Converter.CanImport()) {
        MsgBox(IDS_CONVERSION_LIBRARY, converter);
        Discard();
    }
    dlg.m_strDataFile = dataFile;
    if (!OpenThroughConverter(dataFile, data)) Discard();
    // The specification is applied again now that the converter has opened the data; the two names
    // are already known and not asked for.
    dlg.ParseImportSpec(text, nullptr, nullptr);
    ImportIntoList(dlg);
}

CImportAsciiDoc::~CImportAsciiDoc() = default;

// Tries the file with the comma converter and then with the column converter, and imports with the
// one that finds more fields.
void CImportAsciiDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CImportDoc::Serialize(ar);
        return;
    }
    static constexpr const char* kComma = "vlnv_csv.dll";
    static constexpr const char* kColumns = "vlnv_col.dll";
    CVelmainApp* app = App();
    const CString name = app && app->m_pszOpeningFile ? CString(app->m_pszOpeningFile) : GetPathName();
    CFile* file = ar.GetFile();
    if (!file || !BindConverter(kComma) || !m_Converter.CanImport()) Discard();

    // How many fields a converter finds in the file.
    auto probe = [&](BOOL delimiter) {
        const ConverterRecord& c = m_Converter;
        // The two converters start differently: one through Begin, the other by receiving its
        // module handle.
        if (delimiter)
            c.Begin();
        else
            reinterpret_cast<ImportSetInstanceProc>(c.ImportSetInstance)(c.module);
        // Each probe reads from the beginning, whatever the previous one left.
        file->SeekToBegin();
        WORD flags = 0;
        const int records = reinterpret_cast<ImportOpenProc>(c.ImportOpen)(name, file, &flags, 1);
        // A refusal ends the whole load, not just this probe.
        if (flags & kOpenRefused) Discard();
        ImportFieldList* fields =
            records > 0 ? reinterpret_cast<GetImportFieldsProc>(c.GetImportFields)() : nullptr;
        const int count = fields ? int(fields->m_fields.GetSize()) : 0;
        // The converter hands over the field list, which is deleted once it has been counted; no
        // records or no list counts as 0.
        delete fields;
        return count;
    };
    // Binding the next converter replaces m_Converter, so this count must be taken first.
    const int commaFields = probe(TRUE);
    if (!BindConverter(kColumns) || !m_Converter.CanImport()) Discard();
    const int columnFields = probe(FALSE);
    // Seven comma fields against one column bring the comma converter back; on a tie the column
    // converter stays bound.
    if (columnFields < commaFields) {
        BindConverter(kComma);
        m_Converter.kind = kCommaSeparated;
    }
    // The base class keeps the converter chosen here, rewinds the file and opens it again for the
    // dialog.
    CImportDoc::Serialize(ar);
}
