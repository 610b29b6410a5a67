#pragma once
// Per-event override of parts of the category's text and picture style.

#include "data/CGraphicStyle.h"

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/Collections.h"

class VLStyleOvride : public CObject {
    DECLARE_SERIAL(VLStyleOvride)
public:
    VLStyleOvride() { Reset(); }
    VLStyleOvride(const VLStyleOvride& other) : CObject() { *this = other; }
    // Leaves pictureRef alone.
    VLStyleOvride& operator=(const VLStyleOvride& other);
    ~VLStyleOvride() override = default;

    static void Construct(void* p) { new (p) VLStyleOvride; }
    void Reset();
    void Serialize(CArchive& ar) override;
    // pictureRef = the picture table's link of picture.
    void TagGraphic();

    CGraphicStyle graphicStyle;
    // The event's own picture: its node in the embedded-picture table, null for none.
    POSITION picture;
    WORD pictureRef = 0;
    char faceName[32];
    short pointSize;
    BYTE charSet;
    BYTE pitchAndFamily;
    COLORREF textColor;
    BYTE alignment;
    BOOL boldOn, boldOff;
    BOOL italicOn, italicOff;
    BOOL underlineOn, underlineOff;
    BOOL strikeOn, strikeOff;
    BOOL colorSet;
    BOOL pictureSet;
    BOOL capsOn, capsOff;
};
