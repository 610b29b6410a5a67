#pragma once
// Objects for the tests: a static picture item whose object reports the HIMETRIC extent given.

#include "base/GlobalMemory.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

template <class Item> void MakePicture(Item& item, LONG cx, LONG cy) {
    CMetaFileDC mdc;
    mdc.Create();
    mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
    METAFILEPICT mfp{MM_ANISOTROPIC, cx, cy, mdc.Close()};
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
    std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
    GlobalUnlock(pict);
    COleDataSource src;
    src.CacheGlobalData(CF_METAFILEPICT, pict);
    COleDataObject data;
    data.Attach(&src);
    ASSERT_TRUE(item.CreateFromData(&data));
}

// Iconic pictures as a server hands them over: bitmaps in DIB stretch records of a metafile.
inline void Put16(std::string& s, int v) {
    s += char(v & 0xFF), s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, DWORD v) {
    Put16(s, int(v & 0xFFFF)), Put16(s, int(v >> 16));
}

// A 32 x 32 DIB: 1 bit per pixel (rows of the given byte, the lower half), 8 bits of one palette colour, or
// 24 bits of one colour. usedColours overrides the header's colour count.
inline std::string Dib(int bits, BYTE fill, COLORREF colour, DWORD usedColours = 0) {
    std::string d;
    Put32(d, 40), Put32(d, 32), Put32(d, 32), Put16(d, 1), Put16(d, bits), Put32(d, 0), Put32(d, 0);
    Put32(d, 0), Put32(d, 0), Put32(d, usedColours ? usedColours : bits == 8 ? 1 : 0), Put32(d, 0);
    auto rgbQuad = [&](COLORREF c) {
        d += char(GetBValue(c)), d += char(GetGValue(c)), d += char(GetRValue(c)), d += '\0';
    };
    if (bits == 1) {
        rgbQuad(0), rgbQuad(0xFFFFFF);
        // Bottom-up: the lower half first.
        for (int y = 0; y < 32; ++y)
            d += std::string(4, char(y < 16 ? fill : 0));
    } else if (bits == 8) {
        rgbQuad(colour);
        d += std::string(32 * 32, '\0');
    } else {
        for (int i = 0; i < 32 * 32; ++i)
            d += char(GetBValue(colour)), d += char(GetGValue(colour)), d += char(GetRValue(colour));
    }
    return d;
}

inline std::string StretchRecord(const std::string& dib) {
    std::string params;
    Put32(params, 0xCC0020);
    for (int v : {32, 32, 0, 0, 32, 32, 0, 0})
        Put16(params, v);
    std::string r;
    Put32(r, DWORD((6 + params.size() + dib.size() + 1) / 2));
    Put16(r, META_DIBSTRETCHBLT);
    r += params + dib;
    if (r.size() % 2) r += '\0';
    return r;
}

inline HGLOBAL MetaPicture(const std::vector<std::string>& records) {
    std::string body;
    DWORD largest = 3;
    for (const auto& r : records) {
        body += r;
        largest = std::max<DWORD>(largest, DWORD(r.size() / 2));
    }
    std::string eof;
    Put32(eof, 3), Put16(eof, 0);
    body += eof;
    std::string wmf;
    Put16(wmf, 1), Put16(wmf, 9), Put16(wmf, 0x300), Put32(wmf, DWORD((18 + body.size()) / 2)), Put16(wmf, 0);
    Put32(wmf, largest), Put16(wmf, 0);
    wmf += body;
    HMETAFILE mf = SetMetaFileBitsEx(UINT(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()));
    EXPECT_NE(mf, nullptr);
    METAFILEPICT mfp{MM_ANISOTROPIC, 847, 847, mf};
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
    std::memcpy(GlobalLock(h), &mfp, sizeof mfp);
    GlobalUnlock(h);
    return h;
}
