#pragma once
// One device-independent bitmap in packed form (header, colour table, rows in one block): the thumbnail
// of every album object, stored compressed in its thumbnail stream.

#include "base/CObject.h"
#include "base/GlobalMemory.h"
#include "gdi/GdiTypes.h"
#include "storage/Interfaces.h"

class CBitmap;
class CDC;
class CPalette;

class SDib : public CObject {
    DECLARE_DYNAMIC(SDib)
public:
    // The largest packed bitmap a stream or a mapping may hand over.
    static constexpr DWORD kMaxPackedSize = 64u << 20;

    SDib() = default;
    ~SDib() override;
    SDib(const SDib&) = delete;
    SDib& operator=(const SDib&) = delete;

    // The thumbnail stream form: 0, the 32-bit packed size, the imploded bitmap; a plain packed bitmap
    // is read too. Stream and data faults raise the OLE read or write fault.
    virtual void Read(IStream* stream);
    virtual void Write(IStream* stream);

    BOOL Draw(CDC* pDC, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
              DWORD rop, UINT usage = DIB_RGB_COLORS);
    // A missing mapping, one smaller than size or a block that is no packed bitmap end the operation
    // silently (the user exception), so the caller can fall back to its own rendering.
    void LoadFromFileMapping(const char* mappingName, double size);
    BOOL LoadFromResource(UINT id);
    BOOL CreateFromBitmap(CBitmap* pBitmap, DWORD compression, WORD bitCount, CPalette* pPalette, UINT usage);
    // 24, 8 and 4-bit sources into the 6 x 6 x 6 colour cube.
    BOOL ConvertTo8Bit(const SDib& source);
    BOOL Create(WORD bitCount, LONG width, LONG height);
    BOOL CopyFrom(const SDib& source);
    void Free();

    BOOL IsEmpty() const { return m_block == nullptr; }
    BITMAPINFOHEADER* GetHeader() const { return reinterpret_cast<BITMAPINFOHEADER*>(m_block); }
    BYTE* GetBits() const;
    DWORD GetColorCount() const;
    DWORD GetImageSize() const;
    DWORD GetTotalSize() const;
    DWORD GetStride(WORD bitCount) const;

private:
    void TakeBlock(BYTE* block);

    HGLOBAL m_hResource = nullptr; // set when the block lives in a loaded bitmap resource
    BYTE* m_block = nullptr;
};
