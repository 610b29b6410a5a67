#pragma once
// A palette in the system's block form (version 0x300, count, entries) and the background's gradient.

#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

class CPaletteBuffer {
public:
    CPaletteBuffer();
    ~CPaletteBuffer();
    CPaletteBuffer(const CPaletteBuffer&) = delete;
    CPaletteBuffer& operator=(const CPaletteBuffer&) = delete;

    // Keeps the entries there are; throws the memory exception when the block cannot grow.
    void Resize(UINT count);
    // The entries of the palette selected into the DC now.
    void CopyFromSelected(CDC& dc);
    void SetEntry(UINT index, BYTE red, BYTE green, BYTE blue, BYTE flags);

    UINT GetCount() const;
    PALETTEENTRY GetEntry(UINT index) const;
    // The block as the palette call takes it.
    const LOGPALETTE* Lock() const;
    void Unlock() const;

private:
    HGLOBAL m_block = nullptr;
};

// Fills the free entries of the device's palette with steps from one colour towards the other; on a
// device without a palette nothing is made and the palette object stays empty.
void BuildGradientPalette(CDC& dc, CPalette& palette, COLORREF from, COLORREF to);
