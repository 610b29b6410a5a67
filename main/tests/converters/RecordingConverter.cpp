// A converter plug-in for the protocol tests: every call is written to a log with its arguments, and the
// answers come from a script the test hands over ("Export=2;int0=95;date1=3/15/2024;str2=FLOWERS").
// VL_NO_FIELDS leaves GetImportFields out; "ExportEventThrows=1" makes ExportEvent fail as a write does.

#include "converters/ImportFields.h"

#include "data/OccurrenceCursors.h"
#include "data/VLEvent.h"

#include "VLDate.h"
#include "base/CFile.h"
#include "base/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {
// Collects one newline-ended line per logged call, in call order, until TestScript empties it.
std::string g_log;
std::map<std::string, std::string> g_script;
void (*g_onRecord)(void*, int) = nullptr;
void* g_onRecordContext = nullptr;

#define VL_API extern "C" __attribute__((visibility("default")))

void Log(const std::string& line) {
    g_log += line + "\n";
}

std::string Get(const std::string& key, const char* otherwise = "") {
    // The fallback applies only to a missing key; a key scripted with an empty value gives the
    // empty text.
    const auto i = g_script.find(key);
    return i == g_script.end() ? otherwise : i->second;
}

// A value that is present but not a number gives 0 through atoi, not the fallback.
int Answer(const std::string& key, int otherwise) {
    const auto i = g_script.find(key);
    return i == g_script.end() ? otherwise : std::atoi(i->second.c_str());
}

std::string Num(long long n) {
    return std::to_string(n);
}
} // namespace

// Starts a test afresh: the old script and log go, but a hook set by TestOnRecord stays. A null
// script counts as an empty one. In "Export=2;int0=95" the first ';' is at 8, so the first item is
// "Export=2" and the next starts at 9.
VL_API void TestScript(const char* script) {
    g_script.clear();
    g_log.clear();
    std::string s = script ? script : "";
    size_t i = 0;
    while (i < s.size()) {
        size_t e = s.find(';', i);
        if (e == std::string::npos) e = s.size();
        const std::string item = s.substr(i, e - i);
        const size_t eq = item.find('=');
        // Splits at the first '=', so the value may hold more of them. Items without '=' are
        // skipped, and a repeated key keeps its last value.
        if (eq != std::string::npos) g_script[item.substr(0, eq)] = item.substr(eq + 1);
        i = e + 1;
    }
}

// Called with each record number the program moves to, before the converter answers.
VL_API void TestOnRecord(void (*hook)(void*, int), void* context) {
    g_onRecord = hook;
    g_onRecordContext = context;
}

VL_API const char* TestCalls() {
    // The pointer goes into the live log, so the next logged call or TestScript may invalidate it;
    // copy the text to keep it.
    return g_log.c_str();
}

VL_API int ImportVersion() {
    return 1;
}
VL_API int ImportType() {
    return 6;
}
VL_API int ImportDescription(CString& d) {
    Log("ImportDescription");
    d = "Recording";
    return 1;
}
VL_API int ImportSetInstance(HINSTANCE) {
    Log("ImportSetInstance");
    return 1;
}
VL_API int ImportSetDelimiter(LONG delimiter) {
    Log("ImportSetDelimiter " + std::string(1, char(delimiter)));
    return 1;
}
VL_API int ImportOpen(const char* name, CFile*, WORD* flags, LONG value) {
    Log("ImportOpen " + std::string(name ? name : "") + " " + Num(value));
    // The flags are filled in even when the script makes the opening itself fail.
    if (flags) *flags = WORD(Answer("flags", 0));
    return Answer("ImportOpen", 1);
}
#ifndef VL_NO_FIELDS
VL_API ImportFieldList* GetImportFields() {
    Log("GetImportFields");
    // Nothing here frees the list or its fields; they pass to the caller.
    auto* list = new ImportFieldList;
    // "fields=885,1569,0": one column per id.
    std::string ids = Get("fields");
    WORD index = 0;
    size_t i = 0;
    while (i < ids.size()) {
        size_t e = ids.find(',', i);
        if (e == std::string::npos) e = ids.size();
        // "885,1569,0" gives columns 0, 1 and 2 named "Field 1" to "Field 3". An empty piece
        // between commas becomes id 0, while a trailing comma adds no column.
        list->Add(new ImportField(index, WORD(std::atoi(ids.substr(i, e - i).c_str())),
                                  ("Field " + Num(index + 1)).c_str()));
        ++index;
        i = e + 1;
    }
    return list;
}
#endif
VL_API int ImportColumns(HWND__*) {
    Log("ImportColumns");
    return 0;
}
VL_API int ImportColumnsToString(CString* s) {
    Log("ImportColumnsToString");
    if (s) *s = "0";
    return 1;
}
VL_API int ImportStringToColumns(CString*) {
    Log("ImportStringToColumns");
    return 1;
}
VL_API int SetImportRecord(int n) {
    Log("SetImportRecord " + Num(n));
    // The hook runs after the log line is written, so a hook that reads the log already finds this
    // record in it.
    if (g_onRecord) g_onRecord(g_onRecordContext, n);
    return 1;
}
VL_API int GetImportInt(int column, LONG* value, int code) {
    Log("GetImportInt " + Num(column) + " " + Num(code));
    *value = 0;
    const std::string key = "int" + Num(column);
    // An unscripted column answers 0 with the value already zeroed. Base 0 below also accepts
    // hexadecimal, so "0x10" reads as 16.
    if (!g_script.count(key)) return 0;
    *value = std::strtol(Get(key).c_str(), nullptr, 0);
    return 1;
}
VL_API int GetImportString(int column, CString* text, int maximum, LONG oem) {
    Log("GetImportString " + Num(column) + " " + Num(maximum) + " " + Num(oem));
    // The maximum is only logged; the text is not cut to it. A scripted empty value still answers
    // 1, whereas a missing key gives empty text and 0.
    const std::string key = "str" + Num(column);
    *text = Get(key).c_str();
    return g_script.count(key) ? 1 : 0;
}
// "date1=m/d/y" or "m/d/y/minutes"; the parts are set as given, "every" parts as their numbers.
VL_API int GetImportDate(int column, VLDate* date, int format) {
    Log("GetImportDate " + Num(column) + " " + Num(format));
    const std::string key = "date" + Num(column);
    // Unlike the integer and string calls, a missing key leaves the caller's date untouched.
    if (!g_script.count(key)) return 0;
    unsigned m = 0, d = 0, y = 0;
    // Stays -2 when the script gives no fourth part: "3/15/2024" sets time -2, "3/15/2024/600"
    // sets 600.
    int t = -2;
    std::sscanf(Get(key).c_str(), "%u/%u/%u/%d", &m, &d, &y, &t);
    date->SetDateNull();
    date->SetDay(BYTE(d));
    date->SetMonth(BYTE(m));
    date->SetYear(WORD(y));
    date->SetTime(short(t));
    return 1;
}
VL_API int GetImportExclusions(int column, HGLOBAL* block) {
    Log("GetImportExclusions " + Num(column));
    *block = nullptr;
    return 1;
}
VL_API int ImportClose() {
    Log("ImportClose");
    return 1;
}
// Position and length are logged before the write, so they show the file as the program handed it
// over; a null file logs -1 for both.
VL_API int Export(CFile* file, const char* title, CEventList*, DWORD first, DWORD last, WORD n) {
    Log("Export " + std::string(title ? title : "") + " " + Num(first) + " " + Num(last) + " " + Num(n) +
        " at " + Num(file ? file->GetPosition() : -1) + " of " + Num(file ? file->GetLength() : -1));
    // Ten bytes are the eight letters plus CR and LF, without the terminating null. They are
    // written even if the scripted answer is a failure.
    if (file) file->Write("exported\r\n", 10);
    return Answer("Export", 1);
}
#ifndef VL_NO_EXPORT_EVENT
VL_API int ExportEvent(VLEvent* e, const char* category, const char* picture) {
    Log("ExportEvent " + std::string(e->text) + " " + Num(e->firstDay) + " " + Num(e->lastDay) + " " +
        Num(e->strategy) + " " + Num(e->rule.interval) + " " + category + " " + picture);
    // The call is logged before this point, so the log keeps the event's original text even when
    // the export throws.
    if (Answer("ExportEventThrows", 0)) {
        // A write that fails part-way, as a full disk does; the event is the caller's.
        e->text = "changed";
        AfxThrowFileException(CFileException::diskFull);
    }
    return 1;
}
#endif
VL_API int ExportDate(VLOccurrence* o, int end, const char* text, BYTE priority, const char* category,
                      const char* picture, const char* note) {
    Log("ExportDate " + Num(o->date.JulianDate()) + " " + Num(o->date.GetTime()) + " " + Num(end) + " " +
        text + " " + Num(priority) + " " + category + " " + picture + " " + note);
    return 1;
}
VL_API int ExportEnd() {
    Log("ExportEnd");
    // Defaults to 0 when unscripted, where ImportOpen and Export default to 1.
    return Answer("ExportEnd", 0);
}
