/*
 * Keeps a logical palette in a movable memory block that is resized to its number of entries, and
 * uses it to build a gradient palette. BuildGradientPalette copies the palette selected in the
 * device context, fills the device's remaining entries with steps between two colours and creates
 * the palette from the result. The block is locked only while it is read or written, so every Lock
 * needs its Unlock.
 */
#include "velsetup/CPaletteBuffer.h"

#include "base/Exceptions.h"

#include <vector>

namespace {
constexpr WORD kPaletteVersion = 0x300;

DWORD BlockSize(UINT count) {
    // LOGPALETTE already declares one entry, so the size counts from the entry array, and a count
    // of 0 still gets room for one. For 16 entries this is 4 + 16 * 4 = 68 bytes.
    return DWORD(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * (count ? count : 1));
}
} // namespace

CPaletteBuffer::CPaletteBuffer() {
    m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BlockSize(1));
    if (!m_block) AfxThrowMemoryException();
    // The new block is all zeros; Resize writes the version and the count into it.
    Resize(1);
}

CPaletteBuffer::~CPaletteBuffer() {
    if (m_block) GlobalFree(m_block);
}

void CPaletteBuffer::Resize(UINT count) {
    // The result is kept apart until it is tested, because the old block stays valid when this
    // fails. The block may move, so pointers from an earlier Lock must not be used afterwards.
    HGLOBAL grown = GlobalReAlloc(m_block, BlockSize(count), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) AfxThrowMemoryException();
    m_block = grown;
    auto* pal = static_cast<LOGPALETTE*>(GlobalLock(m_block));
    pal->palVersion = kPaletteVersion;
    pal->palNumEntries = WORD(count);
    GlobalUnlock(m_block);
}

void CPaletteBuffer::CopyFromSelected(CDC& dc) {
    // Selecting another palette for a moment hands back the one selected now.
    HPALETTE current = ::SelectPalette(dc.GetSafeHdc(), HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    // Without a palette to copy, the buffer keeps what it had.
    if (!current) return;
    ::SelectPalette(dc.GetSafeHdc(), current, FALSE);
    // Asking for no entries returns the number there are.
    const WORD count = WORD(::GetPaletteEntries(current, 0, 0, nullptr));
    Resize(count);
    auto* pal = static_cast<LOGPALETTE*>(GlobalLock(m_block));
    if (count) ::GetPaletteEntries(current, 0, count, pal->palPalEntry);
    GlobalUnlock(m_block);
}

void CPaletteBuffer::SetEntry(UINT index, BYTE red, BYTE green, BYTE blue, BYTE flags) {
    auto* pal = static_cast<LOGPALETTE*>(GlobalLock(m_block));
    // An index beyond the end is ignored here, and GetEntry answers it with a zeroed entry.
    if (index < pal->palNumEntries) pal->palPalEntry[index] = PALETTEENTRY{red, green, blue, flags};
    GlobalUnlock(m_block);
}

UINT CPaletteBuffer::GetCount() const {
    UINT n = Lock()->palNumEntries;
    Unlock();
    return n;
}

PALETTEENTRY CPaletteBuffer::GetEntry(UINT index) const {
    const LOGPALETTE* pal = Lock();
    PALETTEENTRY e = index < pal->palNumEntries ? pal->palPalEntry[index] : PALETTEENTRY{};
    Unlock();
    return e;
}

const LOGPALETTE* CPaletteBuffer::Lock() const {
    return static_cast<const LOGPALETTE*>(GlobalLock(m_block));
}

void CPaletteBuffer::Unlock() const {
    GlobalUnlock(m_block);
}

void BuildGradientPalette(CDC& dc, CPalette& palette, COLORREF from, COLORREF to) {
    const int size = dc.GetDeviceCaps(SIZEPALETTE);
    HDC hdc = dc.GetSafeHdc();
    HPALETTE previous =
        palette.GetSafeHandle() ? ::SelectPalette(hdc, HPALETTE(palette.GetSafeHandle()), FALSE) : nullptr;
    CPaletteBuffer buffer;
    buffer.CopyFromSelected(dc);
    const int copied = int(buffer.GetCount());
    // When the device reports no more entries than were copied, this is 0 and the palette is left
    // as it was.
    const int free = size - copied > 0 ? size - copied : 0;
    if (free > 0) {
        buffer.Resize(UINT(size));
        const int r0 = GetRValue(from), g0 = GetGValue(from), b0 = GetBValue(from);
        const int dr = GetRValue(to) - r0, dg = GetGValue(to) - g0, db = GetBValue(to) - b0;
        // For blue from 255 to 0 and free = 236, entry 0 gets 255, entry 118 gets 128 and entry
        // 235 gets 2. The end colour is approached but not reached.
        for (int i = 0; i < free; ++i)
            buffer.SetEntry(UINT(copied + i), BYTE(r0 + i * dr / free), BYTE(g0 + i * dg / free),
                            BYTE(b0 + i * db / free), 0);
        palette.DeleteObject();
        palette.CreatePalette(buffer.Lock());
        buffer.Unlock();
    }
    if (previous) ::SelectPalette(hdc, previous, FALSE);
}
