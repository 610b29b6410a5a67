/*
 * Archives a BOOL as one WORD, keeping its low 16 bits.
 */
#include "services/SerializeBool.h"

void SerializeBool(CArchive& ar, BOOL& b) {
    if (ar.IsStoring()) {
        ar << WORD(DWORD(b) & 0xFFFF);
    } else {
        WORD w = 0;
        ar >> w;
        b = BOOL(w);
    }
}
