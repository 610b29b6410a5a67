/*
 * Loads a BMP file into a movable global block and answers questions about a DIB in memory.
 * LoadDIB drops the file header and any gap before the bits, so that its block is header, colour
 * table and bits in one run. The query functions take the pointer of a locked block, parse its
 * header afresh on each call and give 0 or null when it does not pass.
 */
#include "velbase/DibHelpers.h"

#include "velbase/DibLayout.h"

#include "base/CFile.h"
#include "base/Exceptions.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kFileHeaderSize = 14;

// The header of a locked block, checked against the block's size when the pointer starts a global block.
bool Header(LPCVOID p, VLDibLayout& l) {
    if (!p) return false;
    // GlobalHandle can set the last error when the pointer starts no block; the caller's value is
    // put back.
    DWORD error = GetLastError();
    HGLOBAL h = GlobalHandle(p);
    SetLastError(error);
    // Without a block the size is unknown and the largest DWORD takes its place, so the caller
    // must pass a pointer to a complete header and table.
    return VLReadDibHeader(p, h ? GlobalSize(h) : 0xFFFFFFFFu, l);
}

DWORD Dword(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

HGLOBAL NewBlock(const BYTE* head, DWORD headSize, const BYTE* tail, DWORD tailSize) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, headSize + tailSize);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, head, headSize);
    if (tailSize) std::memcpy(p + headSize, tail, tailSize);
    GlobalUnlock(h);
    return h;
}

} // namespace

HGLOBAL LoadDIB(LPCSTR lpszPath) {
    std::vector<BYTE> file;
    try {
        CFile f;
        if (!lpszPath || !f.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
            return nullptr;
        DWORD length = f.GetLength();
        // The lower bound also makes the reads of the file header below valid.
        if (length < kFileHeaderSize || length > 0x7FFFFFFFu) return nullptr;
        file.resize(length);
        if (f.Read(file.data(), length) != length) return nullptr;
    } catch (const CException&) {
        return nullptr;
    }
    if (file[0] != 'B' || file[1] != 'M') return nullptr;
    DWORD offBits = Dword(&file[10]);
    const BYTE* dib = file.data() + kFileHeaderSize;
    DWORD dibSize = DWORD(file.size()) - kFileHeaderSize;
    VLDibLayout l;
    if (!VLReadDibHeader(dib, dibSize, l)) return nullptr;
    // The bits start at bfOffBits: never inside the header or table, never past the file.
    if (offBits < kFileHeaderSize || offBits - kFileHeaderSize < l.bitsOffset || offBits > file.size())
        return nullptr;
    DWORD bitsAt = offBits - kFileHeaderSize;
    // With bfOffBits 70, a 40-byte header and no table, bitsAt is 56: the 16 bytes between are
    // left out, and the bits land at offset 40, where FindDIBBits looks for them.
    HGLOBAL h = NewBlock(dib, l.bitsOffset, dib + bitsAt, dibSize - bitsAt);
    if (!h) return nullptr;
    // The whole block, bits included, must read as a DIB.
    const void* p = GlobalLock(h);
    bool sound = VLReadDibLayout(p, GlobalSize(h), l);
    GlobalUnlock(h);
    if (!sound) {
        GlobalFree(h);
        return nullptr;
    }
    // The caller owns the unlocked block and frees it with DestroyDIB.
    return h;
}

BOOL DestroyDIB(HGLOBAL hDIB) {
    // GlobalFree returns null on success.
    return hDIB && GlobalFree(hDIB) == nullptr;
}

DWORD DIBWidth(LPCVOID lpDIB) {
    VLDibLayout l;
    return Header(lpDIB, l) ? DWORD(l.width) : 0;
}

DWORD DIBHeight(LPCVOID lpDIB) {
    VLDibLayout l;
    return Header(lpDIB, l) ? l.Rows() : 0;
}

LONG DIBPelsPerMeterX(LPCVOID lpDIB) {
    VLDibLayout l;
    return Header(lpDIB, l) ? l.xPelsPerMeter : 0;
}

LONG DIBPelsPerMeterY(LPCVOID lpDIB) {
    VLDibLayout l;
    return Header(lpDIB, l) ? l.yPelsPerMeter : 0;
}

DWORD PaletteSize(LPCVOID lpbi) {
    VLDibLayout l;
    return Header(lpbi, l) ? l.tableSize : 0;
}

LPSTR FindDIBBits(LPVOID lpbi) {
    VLDibLayout l;
    return Header(lpbi, l) ? static_cast<LPSTR>(lpbi) + l.bitsOffset : nullptr;
}

LPCSTR FindDIBBits(LPCVOID lpbi) {
    VLDibLayout l;
    return Header(lpbi, l) ? static_cast<LPCSTR>(lpbi) + l.bitsOffset : nullptr;
}
