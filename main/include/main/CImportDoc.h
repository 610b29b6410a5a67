#pragma once
// The documents of an import: a file opened through a converter plug-in, a saved import specification,
// or any text file that the two text converters look at. The whole file is read while the document
// loads; its records become events of a new list (this document's) or of an open one.

#include "main/CEventListDoc.h"

#include "data/VLEventRule.h"

#include "VLDate.h"
#include "base/CString.h"
#include "base/GlobalMemory.h"
#include "ui/CDocument.h"

class CFile;

#include <functional>
#include <vector>

class ImportFieldList;

class CImportFieldsDlg;
class CImportProgressDlg;
// Field ids of the import dialog and the converters.
enum ImportFieldId : WORD {
    kFieldMonthDayYear = 862,
    kFieldDayMonthYear = 863,
    kFieldYearMonthDay = 864,
    kFieldYear = 865,
    kFieldMonth = 866,
    kFieldDay = 867,
    kFieldStartTime = 868,
    kFieldStartHour = 869,
    kFieldStartMinute = 870,
    kFieldEndTime = 871,
    kFieldEndHour = 872,
    kFieldEndMinute = 873,
    kFieldDayOfWeek = 874,
    kFieldFrom = 875,
    kFieldTo = 876,
    kFieldFrequency = 877,
    kFieldPosition = 878,
    kFieldExclusions = 879,
    kFieldNote = 880,
    kFieldCategory = 881,
    kFieldPriority = 882,
    kFieldPicture = 883,
    kFieldBanner = 884,
    kFieldDescription = 885,
    kFieldUnassigned = 886,
    kFieldPictureStyle = 887,
    kFieldYyyymmdd = 888,
    kFieldColor = 889,
    kFieldHidden = 890,
    kFieldWeekend = 891,
    kFieldDateTime = 1565,
    kFieldMonthDay = 1566,
    kFieldMonthDay2 = 1567,
    kFieldMonthYear = 1568,
    kFieldConverterDate = 1569,
};

// Ids 0 and the converters' own date id as the import dialog shows them.
void NormaliseFieldIds(ImportFieldList& fields);
// Assigning one of the two ids to a column unassigns every other column with the other.
BOOL FieldIdsClash(WORD a, WORD b);
// The ids that give a record its date.
BOOL IsDateFieldId(WORD id);
// The day numbers of an exclusion block, up to its 0 or its size, whichever comes first.
std::vector<DWORD> ReadExclusionBlock(HGLOBAL block);

// One record as an event.
struct ImportedRecord {
    VLEventRule rule;
    CString text;
    CString note;
    CString category;
    CString picture;
    int pictureStyle = 4;
    int banner = 0;
    int colour = 0;
    int hidden = 0;
    HGLOBAL exclusions = nullptr;
};

// Whether a rule falls into the import range: a rule with a from-date must not start after To nor end
// before From; a one-time rule's own date must lie within the range; a rule without either never does.
BOOL ImportRuleInRange(const VLEventRule& rule, DWORD from, DWORD to);

class CImportDoc : public CEventListDoc {
    DECLARE_DYNCREATE(CImportDoc)
public:
    CImportDoc();
    ~CImportDoc() override;

    void Serialize(CArchive& ar) override;
    void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) override;
    // Once the records are in, the data file is let go: the document does not keep it locked.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;

    // FALSE when the record gave no date or a one-time date from equal From and To.
    BOOL ReadRecordRule(VLEventRule& rule);
    // FALSE for an empty record.
    BOOL ReadRecordFields(ImportedRecord& record);
    // The converter started on the open file and its fields had; FALSE, after the converter said why,
    // ends the import. A converter without every entry point an import calls is refused before any call.
    BOOL OpenThroughConverter(LPCSTR fileName, CFile& file);
    // Every record (after the header line when there is one) through ReadRecordFields, then the close.
    void ReadRecords(BOOL skipHeader, const std::function<void(ImportedRecord&, BOOL)>& take);
    // Takes the fields of GetImportFields, with their ids normalised.
    void SetFields(ImportFieldList* fields);
    ImportFieldList* Fields() const { return m_pFields; }

    // The target list made or chosen from the dialog's settings, then the records imported into it.
    void ImportIntoList(CImportFieldsDlg& dlg);
    BOOL ImportRecords(WORD list, BOOL banner, BOOL combine, BOOL header, const CString& category, BOOL oem);
    // The record's values as the dialog shows the converter's current record.
    void SetConverterRecord(int record) const;
    // The progress dialog of the record loop running now, null when none is shown.
    CImportProgressDlg* Progress() const { return m_pProgress; }

    int m_nRecords = 0;
    WORD m_wOpenFlags = 0;
    VLDate m_RangeEnd;
    VLDate m_RangeStart;
    // 1 month-day-year, 2 day-month-year, 3 year-month-day, as the system's short dates.
    int m_nDateOrder = 1;
    BOOL m_bKeptStartDates = FALSE;
    int m_nImported = 0;
    BOOL m_bOem = FALSE;

protected:
    // The dialog's defaults, the converter started on the archive's file and its fields had; an early end
    // is the archive exception that nobody reports.
    void OpenForDialog(CArchive& ar, CImportFieldsDlg& dlg);
    static void Discard();

private:
    ImportFieldList* m_pFields = nullptr;
    CImportProgressDlg* m_pProgress = nullptr;
};

class CImportVliDoc : public CImportDoc {
    DECLARE_DYNCREATE(CImportVliDoc)
public:
    ~CImportVliDoc() override;
    void Serialize(CArchive& ar) override;
};

class CImportAsciiDoc : public CImportDoc {
    DECLARE_DYNCREATE(CImportAsciiDoc)
public:
    ~CImportAsciiDoc() override;
    void Serialize(CArchive& ar) override;
};
