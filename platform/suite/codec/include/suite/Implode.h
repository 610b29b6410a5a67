#pragma once
// Implode and explode in the published DCL format: a 2-byte header (literal mode, dictionary size as
// 4, 5 or 6 bits of distance), then LSB-first codes for literals and (length, distance) pairs, ended by
// the length code 519. The caller's callbacks move the bytes; the work area holds all state.

constexpr unsigned int CMP_BINARY = 0;
constexpr unsigned int CMP_ASCII = 1;

constexpr unsigned int CMP_NO_ERROR = 0;
constexpr unsigned int CMP_INVALID_DICTSIZE = 1;
constexpr unsigned int CMP_INVALID_MODE = 2;
constexpr unsigned int CMP_BAD_DATA = 3;
constexpr unsigned int CMP_ABORT = 4;

// Work areas the caller allocates.
constexpr unsigned int CMP_BUFFER_SIZE = 36312;
constexpr unsigned int EXP_BUFFER_SIZE = 12596;

// Fills buf with at most *size bytes and returns how many it gave; 0 at the end.
using DclReadFn = unsigned int (*)(char* buf, unsigned int* size, void* param);
// Takes *size bytes from buf; it may keep fewer (the codec does not look).
using DclWriteFn = void (*)(char* buf, unsigned int* size, void* param);

// type is CMP_BINARY or CMP_ASCII, dsize 1024, 2048 or 4096. Returns CMP_NO_ERROR, CMP_INVALID_MODE or
// CMP_INVALID_DICTSIZE.
unsigned int implode(DclReadFn read_buf, DclWriteFn write_buf, char* work_buf, void* param,
                     unsigned int* type, unsigned int* dsize);
// Returns CMP_NO_ERROR, CMP_INVALID_MODE or CMP_INVALID_DICTSIZE (a bad header), CMP_BAD_DATA (a distance
// before the start of the output) or CMP_ABORT (the input ended before the end code).
unsigned int explode(DclReadFn read_buf, DclWriteFn write_buf, char* work_buf, void* param);
