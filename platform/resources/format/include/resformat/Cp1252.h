#pragma once
// Single characters between cp1252 and Unicode, on top of the layer's code-page conversions.

#include "base/CodePage.h"

#include <string>
#include <string_view>

// The character of a cp1252 byte.
char16_t VLCp1252ToUnicode(BYTE b);
// The cp1252 byte of a character; false when cp1252 has none.
bool VLUnicodeToCp1252(char32_t c, BYTE& out);
// UTF-8 text shown in listings and messages.
std::string VLUtf16ToUtf8(std::u16string_view text);
// Names are kept upper-case: the cp1252 case table applied to UTF-16.
std::u16string VLUpperName(std::u16string_view name);
