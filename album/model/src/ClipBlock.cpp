// The description block alone, apart from the objects it describes, so that its reader can be fuzzed.
#include "model/AlbumClipboard.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores the low byte first whatever the alignment: 0x12345678 becomes 78 56 34 12.
void PutDword(BYTE* at, DWORD v) {
    for (int i = 0; i < 4; ++i) at[i] = BYTE(v >> (8 * i));
}

DWORD GetDword(const BYTE* at) {
    return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
}

} // namespace

// The layout is three dwords, then four text offsets per entry, then the strings. The caller
// receives the unlocked handle, or null when allocation fails.
HGLOBAL WriteClipBlock(const SClipBlock& block) {
    // Entries beyond the table's capacity are dropped.
    const size_t count = std::min<size_t>(block.entries.size(), kClipBlockEntries);
    DWORD size = kClipBlockHeader;
    for (size_t i = 0; i < count; ++i) {
        const SClipEntry& e = block.entries[i];
        // The extra byte is each string's NUL; this sum must match the copying loop below or the
        // copy would overrun the block.
        for (const CString* s : {&e.path, &e.name, &e.description, &e.keywords}) size += DWORD(s->GetLength()) + 1;
    }
    // Zero fill leaves the slots of unused entries at 0.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, size);
    if (!handle) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(handle));
    PutDword(p, 0); // the creation flag is always written as 0
    PutDword(p + 4, block.stamp);
    PutDword(p + 8, DWORD(count));
    DWORD text = 0;
    for (size_t i = 0; i < count; ++i) {
        const SClipEntry& e = block.entries[i];
        int field = 0;
        for (const CString* s : {&e.path, &e.name, &e.description, &e.keywords}) {
            // Offsets count from the start of the text area, not of the block. The name of entry 1
            // has its slot at 12 + 16 + 4 = 32.
            PutDword(p + 12 + 16 * i + 4 * field++, text);
            std::memcpy(p + kClipBlockHeader + text, s->c_str(), size_t(s->GetLength()) + 1);
            text += DWORD(s->GetLength()) + 1;
        }
    }
    GlobalUnlock(handle);
    return handle;
}

// Either the whole block is accepted or out comes back empty with FALSE.
BOOL ReadClipBlock(HGLOBAL handle, SClipBlock& out) {
    out = SClipBlock();
    if (!handle) return FALSE;
    // GlobalSize may exceed the size asked for at allocation, so the text area can have slack
    // after the last string.
    const DWORD size = GlobalSize(handle);
    // This keeps the subtraction for textSize from wrapping below zero.
    if (size < kClipBlockHeader) return FALSE;
    const auto* p = static_cast<const BYTE*>(GlobalLock(handle));
    if (!p) return FALSE;
    BOOL ok = TRUE;
    out.creationFlag = GetDword(p);
    out.stamp = GetDword(p + 4);
    const DWORD count = GetDword(p + 8);
    const DWORD textSize = size - kClipBlockHeader;
    const char* text = reinterpret_cast<const char*>(p + kClipBlockHeader);
    // A string must start inside the text area and end there with its NUL.
    auto stringAt = [&](DWORD offset, CString& s) {
        // Testing the offset first keeps textSize - offset from wrapping in the search.
        if (offset >= textSize) return FALSE;
        const void* end = std::memchr(text + offset, 0, textSize - offset);
        if (!end) return FALSE;
        s = CString(text + offset);
        return TRUE;
    };
    // The count comes from the block itself, so it is bounded before it indexes the offset table.
    if (count > DWORD(kClipBlockEntries)) ok = FALSE;
    for (DWORD i = 0; ok && i < count; ++i) {
        SClipEntry e;
        CString* fields[4] = {&e.path, &e.name, &e.description, &e.keywords};
        for (int f = 0; ok && f < 4; ++f) ok = stringAt(GetDword(p + 12 + 16 * i + 4 * f), *fields[f]);
        if (ok) out.entries.push_back(e);
    }
    GlobalUnlock(handle);
    // Entries read before the bad one are discarded as well, along with the stamp.
    if (!ok) out = SClipBlock();
    return ok;
}

