/*
 * Keeps the banner, box and shading values that each VLEvent embeds, with reset, copy and archive
 * support.
 */
#pragma once
// Banner, box and shading settings of one event.

#include "base/CArchive.h"
#include "base/CObject.h"

class VLBannerData : public CObject {
    DECLARE_SERIAL(VLBannerData)
public:
    VLBannerData() { Reset(); }
    // Fields have no initializers, so a field the assignment skipped would stay indeterminate
    // here.
    VLBannerData(const VLBannerData& other) : CObject() { *this = other; }
    VLBannerData& operator=(const VLBannerData& other);
    ~VLBannerData() override = default;

    static void Construct(void* p) { new (p) VLBannerData; }
    void Reset();
    void Serialize(CArchive& ar) override;
    // Tests bit 0 alone, so effect 3 gives TRUE and 2 gives FALSE; boxDay plays no part.
    BOOL IsBoxed() const { return (effect & 1) != 0; }

    COLORREF effectColor;
    COLORREF dayColor;
    WORD effectPattern;
    WORD dayPattern;
    DWORD effect;
    BYTE dayFlags;
    BOOL reserved1;
    BOOL boxDay;
    BOOL shadeDay;
    BOOL hidden;
    BOOL reserved5;
    BOOL noteHidden;
};
