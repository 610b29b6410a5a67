#pragma once
// Text helpers shared by the installer's records: "|"-separated fields and formatting into bounded texts.

#include "base/CString.h"

#include <cstdarg>

// The longest text a formatted message holds.
constexpr int kMaxFormattedText = 511;

// Replaces the first occurrence of find in text; TRUE when there was one. An empty find occurs nowhere.
BOOL ReplaceFirst(CString& text, LPCSTR find, LPCSTR replacement);

// Field index (from 0) of the text cut at each separator; FALSE and an empty out when there are fewer.
BOOL ExtractField(CString& out, LPCSTR text, int index, char separator);
// The field through the run-time's decimal conversion; out stays as it was when there is no such field.
BOOL ExtractIntField(int& out, LPCSTR text, int index, char separator);
BOOL ExtractLongField(LONG& out, LPCSTR text, int index, char separator);

// The string-table entry; empty when it is missing.
CString LoadResourceString(UINT id);
// printf-style, cut to kMaxFormattedText characters; the length of the result.
int FormatString(CString& out, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
int FormatStringV(CString& out, LPCSTR format, va_list args);
// The same with the format from the string table; 0 and an empty out when the entry is missing.
int FormatResource(CString& out, UINT id, ...);
int FormatResourceV(CString& out, UINT id, va_list args);
