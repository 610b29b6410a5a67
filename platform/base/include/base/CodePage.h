#pragma once
// Windows-1252 text functions: case mapping, classification, code-page conversion.

#include "base/Types.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;

// One case table for every upper/lower and no-case comparison of the layer.
BYTE VLUpperByte(BYTE b);
BYTE VLLowerByte(BYTE b);

LPSTR CharUpper(LPSTR psz);
LPSTR CharLower(LPSTR psz);
DWORD CharUpperBuff(LPSTR p, DWORD n);
DWORD CharLowerBuff(LPSTR p, DWORD n);
LPSTR CharNext(LPCSTR p);
LPSTR CharPrev(LPCSTR start, LPCSTR p);
BOOL IsCharAlpha(char ch);
BOOL IsCharAlphaNumeric(char ch);
BOOL IsCharUpper(char ch);
BOOL IsCharLower(char ch);
BOOL IsDBCSLeadByte(BYTE b);
UINT GetACP();
UINT GetOEMCP();
#define CharUpperA CharUpper
#define CharLowerA CharLower

// Byte comparisons; the i forms fold through the case table.
int VLCompareNoCase(std::string_view a, std::string_view b);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
char* _strupr(char* s);
char* _strlwr(char* s);

// Word-sort comparisons with the frozen weight table.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
int _mbscoll(const unsigned char* a, const unsigned char* b);
int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int n);
LPSTR lstrcat(LPSTR dst, LPCSTR src);

// Conversions: unmappable input becomes '?'.
std::string VLAnsiToUtf8(std::string_view ansi);
std::string VLUtf8ToAnsi(std::string_view utf8);
std::u16string VLAnsiToUtf16(std::string_view ansi);
std::string VLUtf16ToAnsi(std::u16string_view w);
BOOL AnsiToOem(LPCSTR src, LPSTR dst);
BOOL OemToAnsi(LPCSTR src, LPSTR dst);
BOOL AnsiToOemBuff(LPCSTR src, LPSTR dst, DWORD n);
BOOL OemToAnsiBuff(LPCSTR src, LPSTR dst, DWORD n);
int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int cb, LPWSTR dst, int cch);
int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR src, int cch, LPSTR dst, int cb, LPCSTR defChar,
                        LPBOOL usedDef);
