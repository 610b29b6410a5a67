/*
 * Tells whether a string holds a byte above 128, comparing as unsigned because plain char may be
 * signed; an empty string gives FALSE.
 */
#include "drawing/TextChars.h"

BOOL ExtendedCharsInString(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<unsigned char>(text[i]) > 128) return TRUE;
    return FALSE;
}
