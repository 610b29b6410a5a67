/*
 * Keeps a picture as one packed bitmap block: header, colour table and pixels in a row. The block
 * is either heap memory or a locked resource, and m_hResource tells which. The loading and
 * creating methods build a new block, and those that take outside data check it with IsPackedDib,
 * before it replaces the old one. Sizes and the position of the pixels are worked out from the
 * header each time, so the header must always agree with the block. Write stores the picture
 * compressed; Read accepts that form and the plain one.
 */
#include "model/SDib.h"

#include "base/FileMapping.h"
#include "base/LittleEndian.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "ole/Automation.h"
#include "resources/Resources.h"
#include "suite/Implode.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

IMPLEMENT_DYNAMIC(SDib, CObject)

namespace {

constexpr SCODE kWriteFault = SCODE(0x8003001D);
constexpr SCODE kReadFault = SCODE(0x8003001E);
constexpr DWORD kHeaderSize = 40;
constexpr DWORD kCreateBlock = 1064; // the header and room for 256 colours

// A zero-filled block; a failed allocation is the class library's memory exception.
BYTE* NewBlock(size_t size) {
    BYTE* p = new (std::nothrow) BYTE[size]();
    if (!p) AfxThrowMemoryException();
    return p;
}

DWORD Stride(LONG width, WORD bitCount) {
    // Rows are rounded up to whole 32-bit units. A width of 5 at 24 bits is 120 bits; (120 + 31) /
    // 32 gives 4 units, so 16 bytes.
    return DWORD((ULONGLONG(width < 0 ? -width : width) * bitCount + 31) / 32 * 4);
}

// The derived sizes of a header.
DWORD ColorsOf(const BITMAPINFOHEADER& h) {
    // With BI_BITFIELDS three 4-byte colour masks take the place of the table, so they count as
    // three entries. Otherwise a zero biClrUsed means the full table: 16 entries at 4 bits, none
    // at 24.
    if (h.biCompression == BI_BITFIELDS) return 3;
    if (h.biClrUsed) return h.biClrUsed;
    return h.biBitCount <= 8 ? DWORD(1) << h.biBitCount : 0;
}

ULONGLONG ImageOf(const BITMAPINFOHEADER& h) {
    if (h.biSizeImage) return h.biSizeImage;
    // The height is widened before its sign is changed, and the product is 64 bits wide, so
    // extreme header values do not wrap around to a small size.
    return ULONGLONG(Stride(h.biWidth, h.biBitCount)) *
           ULONGLONG(h.biHeight < 0 ? -LONGLONG(h.biHeight) : h.biHeight);
}

ULONGLONG TotalOf(const BITMAPINFOHEADER& h) {
    // Stays 64 bits wide so that Read can compare the sum of unchecked header fields with the size
    // limit.
    return ULONGLONG(h.biSize) + 4 * ULONGLONG(ColorsOf(h)) + ImageOf(h);
}

// Needs 40 readable bytes at p. Going field by field makes the result independent of alignment.
BITMAPINFOHEADER HeaderFrom(const BYTE* p) {
    BITMAPINFOHEADER h{};
    h.biSize = GetLE32(p);
    h.biWidth = LONG(GetLE32(p + 4));
    h.biHeight = LONG(GetLE32(p + 8));
    h.biPlanes = GetLE16(p + 12);
    h.biBitCount = GetLE16(p + 14);
    h.biCompression = GetLE32(p + 16);
    h.biSizeImage = GetLE32(p + 20);
    h.biXPelsPerMeter = LONG(GetLE32(p + 24));
    h.biYPelsPerMeter = LONG(GetLE32(p + 28));
    h.biClrUsed = GetLE32(p + 32);
    h.biClrImportant = GetLE32(p + 36);
    return h;
}

bool IsPackedDib(const BYTE* block, ULONGLONG size) {
    VLDibLayout layout;
    // The length test comes first because GetLE32 needs the bytes to be there. Only 40-byte
    // headers pass, which is why other methods may look for the colour table at kHeaderSize.
    return size >= kHeaderSize && size <= SDib::kMaxPackedSize && GetLE32(block) == kHeaderSize &&
           VLParsePackedDib(block, DWORD(size), &layout);
}

// The codec hands one parameter block to both of its callbacks.
struct Compressing {
    // Borrowed from the SDib being written; it must stay unchanged until implode returns.
    const BYTE* data;
    DWORD size, pos;
    std::string out; // written to the stream in one piece
};

unsigned int ReadMemory(char* buf, unsigned int* size, void* param) {
    auto* c = static_cast<Compressing*>(param);
    // Hands over at most what is left. Once pos reaches size the result is 0, which the codec
    // takes as the end of its input.
    const unsigned int n = c->size - c->pos < *size ? c->size - c->pos : *size;
    std::memcpy(buf, c->data + c->pos, n);
    c->pos += n;
    return n;
}

void WriteOut(char* buf, unsigned int* size, void* param) {
    static_cast<Compressing*>(param)->out.append(buf, *size);
}

struct Expanding {
    IStream* stream;
    // Remembers a stream error, since the 0 that ReadStream then returns looks just like the end
    // of the data.
    bool failed;
    BYTE* data;
    DWORD size, pos;
};

unsigned int ReadStream(char* buf, unsigned int* size, void* param) {
    auto* e = static_cast<Expanding*>(param);
    ULONG done = 0;
    if (e->failed || FAILED(e->stream->Read(buf, *size, &done))) {
        e->failed = true;
        return 0;
    }
    return done;
}

// Stops at the block's end: longer data is cut.
void WriteMemory(char* buf, unsigned int* size, void* param) {
    auto* e = static_cast<Expanding*>(param);
    // pos never passes size, so the copy stays inside the block however much explode delivers. If
    // it delivers less, the rest keeps its zero fill.
    const unsigned int n = e->size - e->pos < *size ? e->size - e->pos : *size;
    std::memcpy(e->data + e->pos, buf, n);
    e->pos += n;
}

// A short read counts as a failure, even when the stream itself reports success.
bool ReadAll(IStream* s, void* p, ULONG n) {
    ULONG done = 0;
    return SUCCEEDED(s->Read(p, n, &done)) && done == n;
}

// RGBQUAD lists blue, green, red, so {0, 0, 128, 0} is dark red and {255, 0, 0, 0} is bright blue.
const RGBQUAD kVga[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

} // namespace

SDib::~SDib() {
    Free();
}

void SDib::Free() {
    // A resource block belongs to its module and must not reach delete[]; only heap blocks from
    // new[] may.
    if (m_hResource) {
        FreeResource(m_hResource);
        m_hResource = nullptr;
    } else {
        delete[] m_block;
    }
    m_block = nullptr;
}

// Takes ownership of a block from new[]. Passing the block already held would leave m_block
// pointing at freed memory.
void SDib::TakeBlock(BYTE* block) {
    Free();
    m_block = block;
}

BYTE* SDib::GetBits() const {
    // With 256 colours the pixels start at 40 + 4 * 256 = 1064; with 24 bits and no table they
    // start at 40. The pointer lasts only until the block is replaced or freed.
    return m_block ? m_block + GetHeader()->biSize + 4 * GetColorCount() : nullptr;
}

DWORD SDib::GetColorCount() const {
    return m_block ? ColorsOf(*GetHeader()) : 0;
}

DWORD SDib::GetImageSize() const {
    return m_block ? DWORD(ImageOf(*GetHeader())) : 0;
}

DWORD SDib::GetTotalSize() const {
    return m_block ? DWORD(TotalOf(*GetHeader())) : 0;
}

DWORD SDib::GetStride(WORD bitCount) const {
    return m_block ? Stride(GetHeader()->biWidth, bitCount) : 0;
}

void SDib::Write(IStream* stream) {
    std::unique_ptr<char[]> work(new (std::nothrow) char[CMP_BUFFER_SIZE]());
    if (!work) AfxThrowMemoryException();
    const DWORD total = GetTotalSize();
    // The stream starts with a zero byte that marks the compressed form, then the unpacked size in
    // little-endian order. A size of 1064 gives the bytes 00 28 04 00 00.
    BYTE head[5] = {0};
    PutLE32(head + 1, total);
    ULONG done = 0;
    if (FAILED(stream->Write(head, 5, &done)) || done != 5) AfxThrowOleException(kWriteFault);
    Compressing c{m_block, total, 0, {}};
    try {
        c.out.reserve(total / 2 + 64);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    unsigned int type = CMP_BINARY, dictionary = 2048;
    // The dictionary size and the data type become part of the compressed data, so explode needs
    // neither of them from Read.
    implode(ReadMemory, WriteOut, work.get(), &c, &type, &dictionary);
    // A stream that takes less than it is given is a write fault, not a lack of memory.
    if (FAILED(stream->Write(c.out.data(), ULONG(c.out.size()), &done)) || done != c.out.size())
        AfxThrowOleException(kWriteFault);
}

// The first byte selects the form: 0 announces a size and compressed data, while anything else is
// taken as the first byte of a plain bitmap's header. Failures end in an exception.
void SDib::Read(IStream* stream) {
    BYTE first = 0;
    if (!ReadAll(stream, &first, 1)) AfxThrowOleException(kReadFault);
    if (first == 0) {
        BYTE sizeField[4];
        if (!ReadAll(stream, sizeField, 4)) AfxThrowOleException(kReadFault);
        const DWORD size = GetLE32(sizeField);
        // The size is checked before anything is allocated from it. Up to here a failure keeps the
        // old picture; after Free it leaves the object empty.
        if (size < kHeaderSize || size > kMaxPackedSize) AfxThrowOleException(kReadFault);
        Free();
        std::unique_ptr<BYTE[]> block(NewBlock(size));
        std::unique_ptr<char[]> work(new (std::nothrow) char[EXP_BUFFER_SIZE]());
        if (!work) AfxThrowMemoryException();
        Expanding e{stream, false, block.get(), size, 0};
        // The result of explode is not enough: a stream error shows only in e.failed, and data
        // that unpacks well may still not be a valid bitmap.
        if (explode(ReadStream, WriteMemory, work.get(), &e) != CMP_NO_ERROR || e.failed ||
            !IsPackedDib(block.get(), size))
            AfxThrowOleException(kReadFault);
        TakeBlock(block.release());
        return;
    }
    // The plain form: the packed bitmap itself, its header's size field the nonzero marker.
    LARGE_INTEGER back{};
    // One byte back, because the marker just read is also the first byte of the header.
    back.QuadPart = -1;
    BYTE header[kHeaderSize];
    if (FAILED(stream->Seek(back, STREAM_SEEK_CUR, nullptr)) || !ReadAll(stream, header, kHeaderSize))
        AfxThrowOleException(kReadFault);
    // Reads the header alone first to learn the full size. The limit keeps a damaged header from
    // causing a huge allocation.
    const ULONGLONG total = TotalOf(HeaderFrom(header));
    if (total < kHeaderSize || total > kMaxPackedSize) AfxThrowOleException(kReadFault);
    Free();
    std::unique_ptr<BYTE[]> block(NewBlock(size_t(total)));
    // Back over the header, so that the block receives the bitmap from its first byte.
    back.QuadPart = -LONGLONG(kHeaderSize);
    if (FAILED(stream->Seek(back, STREAM_SEEK_CUR, nullptr)) || !ReadAll(stream, block.get(), ULONG(total)) ||
        !IsPackedDib(block.get(), total))
        AfxThrowOleException(kReadFault);
    TakeBlock(block.release());
}

BOOL SDib::Draw(CDC* pDC, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop, UINT usage) {
    if (!m_block) return FALSE;
    // COLORONCOLOR drops surplus rows and columns instead of merging their bits. The mode remains
    // set on the caller's device context.
    pDC->SetStretchBltMode(COLORONCOLOR);
    const int lines = StretchDIBits(pDC->GetSafeHdc(), x, y, width, height, xSrc, ySrc, srcWidth, srcHeight,
                                    GetBits(), reinterpret_cast<const BITMAPINFO*>(m_block), usage, rop);
    return lines != -1;
}

// Copies a bitmap out of a named mapping that must already exist. A missing mapping, a bad size or
// data that is no packed bitmap ends in a user exception, and the old picture is kept.
void SDib::LoadFromFileMapping(const char* mappingName, double size) {
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, mappingName);
    if (!mapping) AfxThrowUserException();
    // The size arrives as a double. Anything outside the range, including a NaN, fails the
    // comparison and becomes 0, so no view is mapped.
    const DWORD bytes = size >= kHeaderSize && size <= kMaxPackedSize ? DWORD(size) : 0;
    // Exactly the bytes asked for: a mapping smaller than that gives no view.
    const void* view = bytes ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, bytes) : nullptr;
    if (!view) {
        CloseHandle(mapping);
        AfxThrowUserException();
    }
    // NewBlock would throw at once and leave the view and the handle open, so the null test waits
    // until both are closed.
    BYTE* block = new (std::nothrow) BYTE[bytes]();
    if (block) std::memcpy(block, view, bytes);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    if (!block) AfxThrowMemoryException();
    // The test looks at the private copy, which later changes to the shared memory cannot reach.
    if (!IsPackedDib(block, bytes)) {
        delete[] block;
        AfxThrowUserException();
    }
    TakeBlock(block);
}

// A bitmap resource has no file header and so is already a packed bitmap; it is used in place,
// without a copy. When it is missing or invalid the result is FALSE and the old picture stays.
BOOL SDib::LoadFromResource(UINT id) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP);
    HRSRC info = module ? FindResource(module, MAKEINTRESOURCE(id), RT_BITMAP) : nullptr;
    HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    BYTE* p = data ? static_cast<BYTE*>(LockResource(data)) : nullptr;
    if (!p || !IsPackedDib(p, SizeofResource(module, info))) {
        if (data) FreeResource(data);
        return FALSE;
    }
    // Must come before m_hResource is set, since Free uses that member to decide how the old block
    // is released.
    Free();
    m_hResource = data;
    m_block = p;
    return TRUE;
}

// Returns FALSE only when there is no usable bitmap; later failures throw. In both cases the old
// picture stays, because TakeBlock comes last. A bitCount of 0 takes the depth of the bitmap
// itself.
BOOL SDib::CreateFromBitmap(CBitmap* pBitmap, DWORD compression, WORD bitCount, CPalette* pPalette,
                            UINT usage) {
    BITMAP bm{};
    if (!pBitmap || !pBitmap->GetBitmap(&bm)) return FALSE;
    HPALETTE palette =
        pPalette ? HPALETTE(*pPalette) : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (bitCount == 0) bitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
    BITMAPINFOHEADER h{};
    h.biSize = kHeaderSize;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    h.biClrUsed = bitCount <= 8 ? DWORD(1) << bitCount : 0;
    const DWORD colours = ColorsOf(h);

    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    BYTE* block = nullptr;
    try {
        // The size first, without pixels; the header and its colour table travel in one block.
        std::unique_ptr<BYTE[]> query(NewBlock(kHeaderSize + 4 * 256 + 16));
        std::memcpy(query.get(), &h, kHeaderSize);
        auto* qi = reinterpret_cast<BITMAPINFO*>(query.get());
        GetDIBits(dc, HBITMAP(*pBitmap), 0, UINT(bm.bmHeight), nullptr, qi, usage);
        ULONGLONG image = qi->bmiHeader.biSizeImage;
        // When GetDIBits reports no size, the uncompressed size is used. Compressed formats get
        // half as much again, as their output can be larger: 1000 bytes become 1500.
        if (image == 0) {
            image = ULONGLONG(Stride(h.biWidth, bitCount)) * DWORD(bm.bmHeight);
            if (compression != BI_RGB && compression != BI_BITFIELDS) image = image * 3 / 2;
        }
        if (kHeaderSize + 4 * ULONGLONG(colours) + image > kMaxPackedSize) AfxThrowMemoryException();
        block = NewBlock(size_t(kHeaderSize + 4 * colours + image));
        // The block starts again from the header h; of the query's answer only the image size is
        // carried over.
        std::memcpy(block, &h, kHeaderSize);
        reinterpret_cast<BITMAPINFOHEADER*>(block)->biSizeImage = DWORD(image);
        auto* bi = reinterpret_cast<BITMAPINFO*>(block);
        const int lines = GetDIBits(dc, HBITMAP(*pBitmap), 0, UINT(bm.bmHeight),
                                    block + kHeaderSize + 4 * colours, bi, usage);
        // Fewer lines than the bitmap has would leave part of the picture blank, so this counts as
        // a failure.
        if (lines != bm.bmHeight) AfxThrowMemoryException();
        BITMAPINFOHEADER& got = bi->bmiHeader;
        // GetDIBits may have rewritten the header. GetBits finds the pixels through biClrUsed, so
        // it has to match the table room reserved above.
        got.biClrUsed = got.biBitCount <= 8 ? DWORD(1) << got.biBitCount : 0;
        if (got.biSizeImage == 0) got.biSizeImage = DWORD(image);
    } catch (...) {
        delete[] block;
        // The palette is taken out of the context before the context goes, on this path as on the
        // normal one.
        SelectPalette(dc, oldPalette, FALSE);
        DeleteDC(dc);
        throw;
    }
    SelectPalette(dc, oldPalette, FALSE);
    DeleteDC(dc);
    TakeBlock(block);
    return TRUE;
}

// Makes a blank picture with the default colours. FALSE means it would be too large, and the old
// picture is then kept; a failed allocation throws.
BOOL SDib::Create(WORD bitCount, LONG width, LONG height) {
    const DWORD stride = Stride(width, bitCount);
    const ULONGLONG image = ULONGLONG(stride) * ULONGLONG(height < 0 ? -LONGLONG(height) : height);
    if (kCreateBlock + image > kMaxPackedSize) return FALSE;
    // Room for 256 colours is reserved at any depth. At 4 bits the pixels begin at 40 + 4 * 16 =
    // 104, and the unused table room ends up as spare bytes behind them.
    BYTE* block = NewBlock(size_t(kCreateBlock + image));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    h->biSize = kHeaderSize;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = bitCount;
    h->biCompression = BI_RGB;
    h->biSizeImage = DWORD(image);
    h->biClrUsed = bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    auto* table = reinterpret_cast<RGBQUAD*>(block + kHeaderSize);
    // At 8 bits the 16 colours repeat 16 times through the table.
    for (DWORD i = 0; i < h->biClrUsed; ++i)
        table[i] = kVga[i % 16];
    TakeBlock(block);
    return TRUE;
}

// Maps the source onto a fixed cube of 6 * 6 * 6 = 216 colours without dithering. The source must
// be another object, because this one is emptied first; after a FALSE it stays empty.
BOOL SDib::ConvertTo8Bit(const SDib& source) {
    Free();
    if (source.IsEmpty()) return FALSE;
    const BITMAPINFOHEADER& s = *source.GetHeader();
    if ((s.biBitCount != 24 && s.biBitCount != 8 && s.biBitCount != 4) || s.biCompression != BI_RGB)
        return FALSE;
    const LONG height = s.biHeight < 0 ? -s.biHeight : s.biHeight;
    if (!Create(8, s.biWidth, height)) return FALSE;
    const auto* srcTable = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&s) + s.biSize);
    const DWORD srcColours = source.GetColorCount();
    const DWORD srcStride = Stride(s.biWidth, s.biBitCount), dstStride = Stride(s.biWidth, 8);
    const BYTE* srcBits = source.GetBits();
    BYTE* dstBits = GetBits();
    // Rounds a colour value to the nearest of six steps of 51: 25 gives 0, 26 gives 1, 128 gives 3
    // and 255 gives 5.
    auto q = [](int v) { return (v + 25) / 51; };
    for (LONG y = 0; y < height; ++y) {
        // A top-down source keeps its picture the right way up in the bottom-up copy.
        const BYTE* row = srcBits + size_t(s.biHeight < 0 ? height - 1 - y : y) * srcStride;
        BYTE* out = dstBits + size_t(y) * dstStride;
        for (LONG x = 0; x < s.biWidth; ++x) {
            int r = 0, g = 0, b = 0;
            if (s.biBitCount == 24) {
                b = row[3 * x];
                g = row[3 * x + 1];
                r = row[3 * x + 2];
            } else {
                // At 4 bits two pixels share a byte, and the left one is in the high half. An
                // index beyond the colour table leaves the pixel black.
                const DWORD index =
                    s.biBitCount == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
                if (index < srcColours) {
                    b = srcTable[index].rgbBlue;
                    g = srcTable[index].rgbGreen;
                    r = srcTable[index].rgbRed;
                }
            }
            // Blue weighs 36, green 6 and red 1, the same order in which the table below is
            // filled. Pure red becomes 5 and white 180 + 30 + 5 = 215.
            out[x] = BYTE(36 * q(b) + 6 * q(g) + q(r));
        }
    }
    // Fills entries 0 to 215; the remaining 40 keep the colours that Create put there, and no
    // pixel uses them.
    auto* table = reinterpret_cast<RGBQUAD*>(m_block + kHeaderSize);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                table[36 * i + 6 * j + k] = RGBQUAD{BYTE(51 * i), BYTE(51 * j), BYTE(51 * k), 0};
    return TRUE;
}

// The result owns heap memory even when the source shows a resource. The copy is complete before
// the old block goes, so a failed allocation changes nothing. An empty source empties this object.
BOOL SDib::CopyFrom(const SDib& source) {
    if (source.IsEmpty()) {
        Free();
        return FALSE;
    }
    const DWORD total = source.GetTotalSize();
    BYTE* block = NewBlock(total);
    std::memcpy(block, source.m_block, total);
    TakeBlock(block);
    return TRUE;
}
