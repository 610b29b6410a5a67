#pragma once
// Objects for the tests: a static picture item whose object reports the HIMETRIC extent given.

#include "base/GlobalMemory.h"
#include "gdi/CMetaFileDC.h"
#include "ui/COleDataSource.h"
#include "ui/WinClipboard.h"

#include <gtest/gtest.h>

#include <cstring>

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
