/*
 * Turns picture records and 16-bit graphic styles of the previous generation into entries of the
 * shared picture table and current styles. Each record's link number is put on its table entry,
 * which lets later records name the picture by that number.
 */
#include "data/Ver2Pictures.h"

#include "AppLinks.h"
#include "base/LittleEndian.h"
#include "data/CEmbeddedObjList.h"

#include <cstring>

namespace {

constexpr UINT kRecordSize = 154;
constexpr UINT kPathBytes = 128;

BOOL ReadAll(CFile* f, BYTE* buf, UINT n) {
    return f && f->Read(buf, n) == n;
}

} // namespace

GRAPHIC_STYLE16 GRAPHIC_STYLE16::FromBytes(const BYTE* p) {
    GRAPHIC_STYLE16 s;
    s.colorOverride = GetLE32(p);
    s.format = p[4];
    s.colorSource = p[5];
    s.alignment = p[6];
    return s;
}

void GraphicStyle16ToGraphicStyle(CGraphicStyle& style, const GRAPHIC_STYLE16* record) {
    style.SetColorOverride(record->colorOverride);
    style.SetFormat(record->format);
    style.SetColorSource(record->colorSource);
    style.SetAlignment(record->alignment);
}

int AddGraphicFromVer2(CArchive& ar, WORD type) {
    CFile* f = ar.GetFile();
    // Type 0 means that the caller has already read the record's head and checked its length; any
    // other value is the type that the head must have.
    if (type != 0) {
        BYTE head[4];
        if (!ReadAll(f, head, sizeof head)) return -1;
        if (GetLE16(head) != type || GetLE16(head + 2) != kRecordSize) return -1;
    }
    BYTE rec[kRecordSize];
    if (!ReadAll(f, rec, kRecordSize)) return -1;

    // The path need not end within its field.
    const void* nul = std::memchr(rec, 0, kPathBytes);
    int len = nul ? int(static_cast<const BYTE*>(nul) - rec) : int(kPathBytes);
    VLPath path(CString(reinterpret_cast<const char*>(rec), len));
    WORD link = GetLE16(rec + 128);

    CEmbeddedObjList& table = AppEmbeddedPictures();
    POSITION pos = table.FindGraphicByFilename(path);
    // A path already in the table keeps its own rectangle and ignore flag.
    if (!pos) {
        auto* g = new CGraphic;
        g->SetFilename(path);
        g->SetIgnore((GetLE16(rec + 130) & 2) != 0);
        g->GraphicRect()->SetRect(short(GetLE16(rec + 144)), short(GetLE16(rec + 146)),
                                  short(GetLE16(rec + 148)), short(GetLE16(rec + 150)));
        pos = table.AddGraphic(g);
        if (!pos) return -1;
    }
    // Set for a found picture too, since its number in this file may differ from the one it had.
    table.GetPtrToGraphic(pos)->SetEmbedLink(link);
    return 0;
}
