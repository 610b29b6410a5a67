#pragma once
// The answer a calendar program receives when it asked the album for a picture: one record at the start of
// the result file, then a posted message to its window.

#include "base/CString.h"
#include "base/Types.h"

constexpr UINT WM_PICTURE_RESULT = 11024;

struct PictureResult {
    char szPicturePath[256];
    LONG left, top, right, bottom;
    LONG nCategory;
    LONG nBin;
    LONG nObject;
    char szBookPath[256];
};
static_assert(sizeof(PictureResult) == 540, "the record's layout is fixed");

// A text of at most 255 characters, else nothing: a cut path would name another file.
void SetResultText(char (&field)[256], const CString& text);
// The 540 bytes, little-endian, in the record's order.
void EncodePictureResult(const PictureResult& r, unsigned char (&out)[540]);

// Where the description list of a book goes: its name with the extension "txt"; empty when that would be
// the book itself.
CString DescriptionDumpPath(const CString& bookPath);
