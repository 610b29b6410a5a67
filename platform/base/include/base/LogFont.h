#pragma once
// The Win32 logical font record in its ANSI form, as the system's files hold it.

#include "base/Types.h"

#include <cstring>
#include <string_view>

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONT) == 60);

using LOGFONTA = LOGFONT;
using PLOGFONT = LOGFONT*;
using LPLOGFONT = LOGFONT*;

// A stored face name need not end in a NUL; as a string it never runs past its 32 bytes.
inline std::string_view VLFaceName(const LOGFONT& lf) {
    const void* nul = std::memchr(lf.lfFaceName, 0, LF_FACESIZE);
    size_t n = nul ? size_t(static_cast<const char*>(nul) - lf.lfFaceName) : size_t(LF_FACESIZE);
    return std::string_view(lf.lfFaceName, n);
}
