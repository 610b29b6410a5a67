// Fuzz target of the album's description block: any bytes as a pasted or dropped block. A block that is
// read writes again to one that reads back the same.

#include "model/AlbumClipboard.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
    if (!handle) return 0;
    if (size) std::memcpy(GlobalLock(handle), data, size), GlobalUnlock(handle);
    SClipBlock block;
    const BOOL ok = ReadClipBlock(handle, block);
    GlobalFree(handle);
    if (!ok) {
        if (!block.entries.empty()) std::abort();
        return 0;
    }
    if (block.entries.size() > size_t(kClipBlockEntries)) std::abort();
    HGLOBAL again = WriteClipBlock(block);
    SClipBlock reread;
    if (!ReadClipBlock(again, reread) || reread.stamp != block.stamp ||
        reread.entries.size() != block.entries.size())
        std::abort();
    for (size_t i = 0; i < block.entries.size(); ++i)
        if (reread.entries[i].path != block.entries[i].path || reread.entries[i].keywords != block.entries[i].keywords)
            std::abort();
    GlobalFree(again);
    return 0;
}
