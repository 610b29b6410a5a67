#pragma once
// Values of one key below HKEY_CURRENT_USER, for the settings store and the window placement. An empty key
// path or value name is never opened: those calls fail.

#include "base/CString.h"

#include <vector>

// REG_SZ with its text or REG_DWORD with its number; REG_NONE when missing or of another type.
DWORD VLReadRegistryValue(const CString& keyPath, LPCSTR name, CString& text, DWORD& number);
// The value as text: REG_SZ as it is, REG_DWORD as signed decimal.
bool VLReadRegistryText(const CString& keyPath, LPCSTR name, CString& text);
// A REG_BINARY value's bytes.
bool VLReadRegistryBinary(const CString& keyPath, LPCSTR name, std::vector<BYTE>& bytes);

BOOL VLWriteRegistryText(const CString& keyPath, LPCSTR name, LPCSTR text);
BOOL VLWriteRegistryDword(const CString& keyPath, LPCSTR name, DWORD number);
BOOL VLWriteRegistryBinary(const CString& keyPath, LPCSTR name, const BYTE* bytes, DWORD size);

BOOL VLDeleteRegistryValue(const CString& keyPath, LPCSTR name);
// The key with everything below it; TRUE when it is gone (or was never there).
BOOL VLDeleteRegistryTree(const CString& keyPath);
// The key's value names in stored order.
std::vector<CString> VLRegistryValueNames(const CString& keyPath);

// The decimal number that begins the text (leading blanks and a sign allowed), limited to the int range;
// the default when the text has no digits there.
int VLParseDecimal(LPCSTR text, int def);
