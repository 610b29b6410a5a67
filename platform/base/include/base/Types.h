/*
 * Fixes the widths of the Win32 integer names, so records keep their 32-bit layout where long and
 * pointers are 64 bits wide; message parameters and the _PTR types are the exception and follow
 * the pointer size. On these types rest the helpers that pack and unpack words, colours and
 * resource ids, along with the shared limits and error codes. The packing helpers mask or cast
 * their inputs, so excess high bits are dropped rather than spilling into a neighbouring field.
 */
#pragma once
// Win32 basic types at their 32-bit widths, kept on LP64.

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using TCHAR = char;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using HRESULT = int32_t;
using COLORREF = DWORD;
using LCID = DWORD;
using LANGID = WORD;
using ATOM = WORD;

// Message parameters are pointer-sized: the system's messages carry pointers.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using DWORD_PTR = uintptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PBYTE = BYTE*;
using LPBOOL = BOOL*;
using LPINT = int*;
using LPUINT = UINT*;

#ifndef TRUE
// BOOL is an integer and any nonzero value counts as true, so test against FALSE or zero rather
// than comparing with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define far
#define near
// TCHAR is char, so a literal passes through unchanged, with no wide prefix.
#define _T(x) x
#define TEXT(x) x

constexpr WORD MAKEWORD(DWORD lo, DWORD hi) { return WORD((lo & 0xFF) | ((hi & 0xFF) << 8)); }
// Masking lo keeps a negative value from filling the high half: lo 0xFFFFFFFF with hi 2 gives
// 0x0002FFFF.
constexpr LONG MAKELONG(DWORD lo, DWORD hi) { return LONG(DWORD((lo & 0xFFFF) | ((hi & 0xFFFF) << 16))); }
// Takes a pointer-sized value, so a WPARAM or LPARAM can be passed directly. The result is
// unsigned; cast it to SHORT where a coordinate may be negative.
constexpr WORD LOWORD(uintptr_t l) { return WORD(l & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t l) { return WORD((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t w) { return BYTE(w & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t w) { return BYTE((w >> 8) & 0xFF); }
constexpr WPARAM MAKEWPARAM(DWORD lo, DWORD hi) { return WPARAM(DWORD(MAKELONG(lo, hi))); }
// Goes through the signed LONG, so a high word of 0x8000 or more fills the upper half of a 64-bit
// LPARAM with ones, while MAKEWPARAM fills it with zeros. LOWORD and HIWORD read the same words
// back from either.
constexpr LPARAM MAKELPARAM(DWORD lo, DWORD hi) { return LPARAM(MAKELONG(lo, hi)); }
constexpr LRESULT MAKELRESULT(DWORD lo, DWORD hi) { return LRESULT(MAKELONG(lo, hi)); }

// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each component is cut to 8 bits,
// not clamped, so 256 becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
// The top byte marks the kind of colour value; the three components stay where GetRValue and its
// companions look for them.
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000 | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000 | COLORREF(i); }

// A resource id passed where a name is expected.
inline LPCSTR MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<LPCSTR>(uintptr_t(WORD(id))); }
// True for NULL as well, since its upper bits are zero too. Make this test before reading the
// pointer as a string, because an id is not an address of text.
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// Buffer sizes that include the ending NUL, so a path of at most 259 characters fits.
constexpr int MAX_PATH = 260;
constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

// Both arguments must have one type, so mixing int and DWORD does not compile unless T is named.
// On a tie the first argument is returned.
template <typename T> constexpr T vlmin(T a, T b) { return b < a ? b : a; }
template <typename T> constexpr T vlmax(T a, T b) { return a < b ? b : a; }

// Needs a real array: an array parameter is a pointer, and its size says nothing about the number
// of elements.
#define countof(a) (sizeof(a) / sizeof((a)[0]))

// Error codes the layer answers with.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_BAD_FORMAT = 11;
constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_DRIVE = 15;
constexpr LONG ERROR_CURRENT_DIRECTORY = 16;
constexpr LONG ERROR_NOT_SAME_DEVICE = 17;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_WRITE_PROTECT = 19;
constexpr LONG ERROR_NOT_READY = 21;
constexpr LONG ERROR_SEEK = 25;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_READ_FAULT = 30;
constexpr LONG ERROR_SHARING_VIOLATION = 32;
constexpr LONG ERROR_LOCK_VIOLATION = 33;
constexpr LONG ERROR_HANDLE_EOF = 38;
constexpr LONG ERROR_HANDLE_DISK_FULL = 39;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BROKEN_PIPE = 109;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_INVALID_NAME = 123;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;
constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_DIRECTORY = 267;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;

// The codes above are LONG but this returns DWORD; they are all small and positive, so comparing
// the two is exact.
DWORD GetLastError();
void SetLastError(DWORD err);
