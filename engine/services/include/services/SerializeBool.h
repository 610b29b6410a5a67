#pragma once
// Every Boolean of the engine's files is one 16-bit word.

#include "base/CArchive.h"

// Stores the low 16 bits; loads one word and widens it without sign. Inline: events read over twenty of
// them each.
inline void SerializeBool(CArchive& ar, BOOL& b) {
    if (ar.IsStoring()) {
        ar << WORD(DWORD(b) & 0xFFFF);
    } else {
        WORD w = 0;
        ar >> w;
        b = BOOL(w);
    }
}
