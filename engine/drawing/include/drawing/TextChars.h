#pragma once
// Character tests of texts drawn on calendars.

#include "base/CString.h"

// TRUE when a byte of the text, read unsigned, is above 128 (128 itself does not count).
BOOL ExtendedCharsInString(const CString& text);
