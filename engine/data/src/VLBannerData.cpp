/*
 * Resets, copies and archives a set of colours, patterns and flags that VLEvent holds as
 * bannerData. The archive has no field tags, so loading must follow the storing order: six
 * booleans, two colours, two patterns, then effect and dayFlags.
 */
#include "data/VLBannerData.h"

#include "services/SerializeBool.h"

IMPLEMENT_SERIAL(VLBannerData, CObject, 3)

void VLBannerData::Reset() {
    effectColor = 0xFFFFFF;
    dayColor = 0xFFFFFF;
    effectPattern = 0;
    dayPattern = 0;
    effect = 0;
    dayFlags = 0;
    reserved1 = boxDay = shadeDay = hidden = reserved5 = noteHidden = FALSE;
}

VLBannerData& VLBannerData::operator=(const VLBannerData& o) {
    effectColor = o.effectColor;
    dayColor = o.dayColor;
    effectPattern = o.effectPattern;
    dayPattern = o.dayPattern;
    effect = o.effect;
    dayFlags = o.dayFlags;
    reserved1 = o.reserved1;
    boxDay = o.boxDay;
    shadeDay = o.shadeDay;
    hidden = o.hidden;
    reserved5 = o.reserved5;
    noteHidden = o.noteHidden;
    return *this;
}

void VLBannerData::Serialize(CArchive& ar) {
    for (BOOL* b : {&reserved1, &boxDay, &shadeDay, &hidden, &reserved5, &noteHidden})
        SerializeBool(ar, *b);
    if (ar.IsStoring()) {
        ar << DWORD(effectColor) << DWORD(dayColor) << effectPattern << dayPattern << WORD(effect)
           << WORD(dayFlags);
    } else {
        // Both fields are stored as 16-bit words, so they have to be read as words to stay in step
        // with the archive. dayFlags keeps the low byte only: 0x0105 becomes 0x05.
        WORD effectWord = 0, flagsWord = 0;
        ar >> effectColor >> dayColor >> effectPattern >> dayPattern >> effectWord >> flagsWord;
        effect = effectWord;
        dayFlags = BYTE(flagsWord);
    }
}
