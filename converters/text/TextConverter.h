#pragma once
// What the comma-separated and the column-text converters share: the file read whole and cut into records,
// the field names of the first line, the parsing of values by the caller's codes and formats, and the
// occurrence lines they export. Each converter supplies how a record is found and split, and how a line
// is written.

#include "converters/ImportFields.h"

#include "VLDate.h"

#include <string>
#include <vector>

namespace textconv {

// One record: its bytes in the file, [begin, end).
struct Span {
    size_t begin = 0;
    size_t end = 0;
};

struct ImportState {
    std::string data;
    std::vector<Span> records;
    std::vector<std::string> values;
    BOOL open = FALSE;
};

ImportState& Import();
HINSTANCE Module();

// The values of an exported occurrence, in the order of the header.
enum ExportColumn { kDescription, kDate, kStart, kEnd, kPriority, kCategory, kPicture, kNote, kColumnCount };

struct ExportState {
    CFile* file = nullptr;
    DWORD firstDay = 0;
    DWORD lastDay = 0;
    int dateOrder = 1;
    BOOL active = FALSE;
};

ExportState& Exporting();

// Supplied by each converter.
int ConverterType();
WORD ConverterOpenFlags();
// Fills Import().records from Import().data (blank records left out).
void IndexRecords(ImportState& s);
void SplitRecord(const ImportState& s, const Span& record, std::vector<std::string>& values);
// Writes one line of values (the header or an occurrence) with its CR LF.
void WriteLine(CFile& file, const std::vector<std::string>& values);
// Called when the module is loaded and after each open, to reset what the converter keeps of its own.
void ConverterOpened(ImportState& s);

// Shared helpers.
// Calls f(begin, end) for each line of [begin, end), for CR LF, LF or CR line ends.
template <class F> void ForEachLine(const std::string& data, F f) {
    size_t i = 0;
    const size_t n = data.size();
    while (i < n) {
        size_t e = i;
        while (e < n && data[e] != '\r' && data[e] != '\n')
            ++e;
        f(i, e);
        if (e < n && data[e] == '\r' && e + 1 < n && data[e + 1] == '\n') ++e;
        i = e + 1;
    }
}
BOOL IsBlank(const std::string& data, size_t begin, size_t end);
// The program's field name of a field id 862-891, "" for another id.
CString FieldName(WORD id);
// The field id whose name is the text ignoring case and surrounding blanks, 0 when none.
WORD FieldIdOfName(const std::string& text);
BOOL ParseInt(const std::string& text, int code, LONG& value);
BOOL ParseDate(const std::string& text, int format, VLDate& date);
// 1 month-day-year, 2 day-month-year, 3 year-month-day, from the system's short-date order.
int SystemDateOrder();
std::string FormatDate(DWORD day, int order);
std::string FormatTime(short minutes);
std::string PriorityLetter(BYTE priority);
std::string Trim(const std::string& text);

} // namespace textconv
