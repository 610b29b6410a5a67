#pragma once
// Picture records and picture styles of the previous generation's files.

#include "base/CArchive.h"
#include "data/CGraphicStyle.h"

// 7 bytes in the files: override colour, then format, colour source and alignment, a byte each.
struct GRAPHIC_STYLE16 {
    DWORD colorOverride = 0;
    BYTE format = 0;
    BYTE colorSource = 0;
    BYTE alignment = 0;

    static constexpr UINT kSize = 7;
    static GRAPHIC_STYLE16 FromBytes(const BYTE* p);
};

// Reads one 154-byte picture record (after a head of that type and length 154 when type is not 0) from
// the archive's file into the embedded-picture table: a picture already there only takes the record's
// embed link. 0, or -1 for a short read or a wrong head (nothing is added then).
int AddGraphicFromVer2(CArchive& ar, WORD type);
void GraphicStyle16ToGraphicStyle(CGraphicStyle& style, const GRAPHIC_STYLE16* record);
