// The entry points of a text converter; what differs between the converters is in their own sources.

#include "TextConverter.h"

#include "data/OccurrenceCursors.h"

#include "base/CString.h"
#include "base/CodePage.h"
#include "modules/Modules.h"
#include "resources/ModuleTable.h"
#include "resources/Resources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace textconv {

namespace {
// Reads a text file into records of string values and writes occurrences out as lines, behind the
// C functions the program calls. ImportOpen loads the file whole into the shared state and indexes
// it; SetImportRecord then splits one record into values, which the typed getters read by column.
// For an export, Export writes the header line, ExportDate adds one line per call and ExportEnd
// stops it. Both states are globals, so one import and one export can run at a time, and a flag in
// each turns record calls away outside an open session.
HINSTANCE g_module = nullptr;
ImportState g_import;
ExportState g_export;
constexpr UINT kDescriptionString = 1;
constexpr size_t kProbeBytes = 64 * 1024;
constexpr size_t kMaxRecords = 0xFFFF;
constexpr WORD kUnassigned = 0;

// Answers null when no import is open and when the current record is shorter than the column asked
// for, so rows of uneven width are no error here. The pointer aims into the current values and
// dies with the next SetImportRecord.
const std::string* Value(int column) {
    const ImportState& s = Import();
    if (!s.open || column < 0 || size_t(column) >= s.values.size()) return nullptr;
    return &s.values[size_t(column)];
}

} // namespace

HINSTANCE Module() {
    return g_module;
}

ImportState& Import() {
    return g_import;
}

ExportState& Exporting() {
    return g_export;
}

} // namespace textconv

using namespace textconv;

extern "C" {

__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // A converter registers nothing with the program: its string ids overlap velres's.
        VLLeaveResourceChain(module);
        g_module = module;
        ConverterOpened(g_import);
    }
    return TRUE;
}

__attribute__((visibility("default"))) int ImportVersion() {
    return 1;
}

__attribute__((visibility("default"))) int ImportType() {
    return ConverterType();
}

__attribute__((visibility("default"))) int ImportDescription(CString& description) {
    char text[256] = {};
    LoadString(g_module, kDescriptionString, text, sizeof text);
    description = text;
    return 1;
}

__attribute__((visibility("default"))) int ImportSetInstance(HINSTANCE module) {
    g_module = module;
    return 1;
}

__attribute__((visibility("default"))) int ImportOpen(const char*, CFile* file, WORD* flags, LONG) {
    ImportState& s = g_import;
    s.open = FALSE;
    s.data.clear();
    s.records.clear();
    s.values.clear();
    if (!file) return 0;
    try {
        const DWORD length = file->GetLength();
        s.data.resize(length);
        UINT got = 0;
        // Read may deliver less than asked; the loop goes on until the length is reached or
        // nothing more comes, and the buffer is then cut to the bytes that arrived.
        while (got < length) {
            const UINT n = file->Read(s.data.data() + got, UINT(length - got));
            if (!n) break;
            got += n;
        }
        s.data.resize(got);
    } catch (...) {
        s.data.clear();
        return 0;
    }
    // A binary file is no text of ours; the text import's probe reads the refusal in the flags.
    if (std::memchr(s.data.data(), 0, std::min(s.data.size(), kProbeBytes))) {
        if (flags) *flags = WORD(*flags | kOpenRefused);
        s.data.clear();
        return 0;
    }
    // ConverterOpened runs once the data is loaded and before IndexRecords, so the indexing finds
    // the converter's own state reset.
    ConverterOpened(s);
    IndexRecords(s);
    if (s.records.empty() || s.records.size() > kMaxRecords) {
        s.records.clear();
        return 0;
    }
    if (flags) *flags = ConverterOpenFlags();
    s.open = TRUE;
    return int(s.records.size());
}

__attribute__((visibility("default"))) ImportFieldList* GetImportFields() {
    ImportState& s = g_import;
    if (!s.open) return nullptr;
    std::vector<std::string> first, values;
    SplitRecord(s, s.records[0], first);
    // The widest record sets the number of fields: a first line of 3 names and a later record of 5
    // values give 5 fields, the last two called Field 4 and Field 5.
    size_t count = first.size();
    for (const Span& r : s.records) {
        SplitRecord(s, r, values);
        count = std::max(count, values.size());
    }
    std::vector<WORD> ids(first.size());
    // The names count when each value of the first line is a known field name. A single unknown
    // one ends the loop and turns the whole list into numbered, unassigned fields.
    BOOL named = !first.empty();
    for (size_t i = 0; i < first.size() && named; ++i)
        named = (ids[i] = FieldIdOfName(first[i])) != 0;
    auto* list = new (std::nothrow) ImportFieldList;
    if (!list) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (named && i < first.size()) {
            list->Add(new ImportField(WORD(i), ids[i], FieldName(ids[i])));
        } else {
            const CString name = VLFormat("Field %u", unsigned(i + 1));
            list->Add(new ImportField(WORD(i), kUnassigned, name));
        }
    }
    return list;
}

__attribute__((visibility("default"))) int SetImportRecord(int record) {
    ImportState& s = g_import;
    s.values.clear();
    // Records are numbered from 1. The values were cleared above, so a bad number leaves nothing
    // for the getters to read.
    if (!s.open || record < 1 || size_t(record) > s.records.size()) return 0;
    SplitRecord(s, s.records[size_t(record - 1)], s.values);
    return 1;
}

__attribute__((visibility("default"))) int GetImportString(int column, CString* text, int maximum, LONG oem) {
    if (!text) return 0;
    text->Empty();
    const std::string* v = Value(column);
    if (!v) return 0;
    std::string t = *v;
    // A negative maximum means no limit. The OEM conversion below works byte for byte, so cutting
    // first gives the same length.
    if (maximum >= 0 && t.size() > size_t(maximum)) t.resize(size_t(maximum));
    if (oem) OemToAnsiBuff(t.data(), t.data(), DWORD(t.size()));
    *text = t.c_str();
    return 1;
}

__attribute__((visibility("default"))) int GetImportInt(int column, LONG* value, int code) {
    if (!value) return 0;
    *value = 0;
    const std::string* v = Value(column);
    LONG parsed = 0;
    // The caller's value is already 0 here, so a missing or unreadable number yields 0 along with
    // the failure; GetImportDate instead leaves the caller's date untouched.
    if (!v || !ParseInt(*v, code, parsed)) return 0;
    *value = parsed;
    return 1;
}

__attribute__((visibility("default"))) int GetImportDate(int column, VLDate* date, int format) {
    if (!date) return 0;
    const std::string* v = Value(column);
    VLDate parsed;
    if (!v || !ParseDate(*v, format, parsed)) return 0;
    *date = parsed;
    return 1;
}

__attribute__((visibility("default"))) int GetImportExclusions(int, HGLOBAL* block) {
    // Text files carry no exclusions.
    if (block) *block = nullptr;
    return 0;
}

__attribute__((visibility("default"))) int ImportClose() {
    g_import = ImportState();
    return 1;
}

__attribute__((visibility("default"))) int Export(CFile* file, const char*, CEventList*, DWORD firstDay,
                                                  DWORD lastDay, WORD) {
    ExportState& s = g_export;
    s.active = FALSE;
    if (!file) return 0;
    s.file = file;
    s.firstDay = firstDay;
    s.lastDay = lastDay;
    s.dateOrder = SystemDateOrder();
    // The header names the program's fields, so that the file comes back in with its fields assigned.
    std::vector<std::string> header(kColumnCount);
    // The date column's id follows the system's order: 862 for month-day-year, 863 for
    // day-month-year, 864 for year-month-day. The ids stand in the order of ExportColumn.
    const WORD ids[kColumnCount] = {885, WORD(861 + s.dateOrder), 868, 871, 882, 881, 883, 880};
    for (int i = 0; i < kColumnCount; ++i)
        header[size_t(i)] = static_cast<const char*>(FieldName(ids[i]));
    WriteLine(*file, header);
    // Set after the header is out: if that write throws, later ExportDate calls are turned away.
    s.active = TRUE;
    return kExportByOccurrence;
}

__attribute__((visibility("default"))) int ExportDate(VLOccurrence* occurrence, int endTime, const char* text,
                                                      BYTE priority, const char* category,
                                                      const char* picture, const char* note) {
    ExportState& s = g_export;
    if (!s.active || !occurrence) return 0;
    std::vector<std::string> values(kColumnCount);
    values[kDescription] = text ? text : "";
    values[kDate] = FormatDate(occurrence->date.JulianDate(), s.dateOrder);
    values[kStart] = FormatTime(occurrence->date.GetTime());
    values[kEnd] = FormatTime(short(endTime));
    values[kPriority] = PriorityLetter(priority);
    values[kCategory] = category ? category : "";
    values[kPicture] = picture ? picture : "";
    values[kNote] = note ? note : "";
    WriteLine(*s.file, values);
    return 1;
}

__attribute__((visibility("default"))) int ExportEnd() {
    g_export.active = FALSE;
    return 0;
}

} // extern "C"
