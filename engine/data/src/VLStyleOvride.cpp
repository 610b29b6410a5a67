/*
 * Keeps a set of style changes, as on and off flag pairs with font values, a text colour, a
 * graphic style and a picture. The picture is held as a position in the shared embedded picture
 * table, which has no meaning in an archive. TagGraphic therefore has to run before storing, to
 * turn the position into the link number that Serialize writes; loading turns that number back
 * into a position.
 */
#include "data/VLStyleOvride.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"

#include "services/SerializeBool.h"

#include <cstring>

IMPLEMENT_SERIAL(VLStyleOvride, CObject, 3)

void VLStyleOvride::Reset() {
    graphicStyle.Reset();
    picture = nullptr;
    std::memset(faceName, 0, sizeof faceName);
    pointSize = 0;
    charSet = 0;
    pitchAndFamily = 0;
    textColor = 0;
    alignment = 0;
    boldOn = boldOff = italicOn = italicOff = FALSE;
    underlineOn = underlineOff = strikeOn = strikeOff = FALSE;
    colorSet = pictureSet = capsOn = capsOff = FALSE;
}

VLStyleOvride& VLStyleOvride::operator=(const VLStyleOvride& o) {
    graphicStyle = o.graphicStyle;
    picture = o.picture;
    std::memcpy(faceName, o.faceName, sizeof faceName);
    pointSize = o.pointSize;
    charSet = o.charSet;
    pitchAndFamily = o.pitchAndFamily;
    textColor = o.textColor;
    alignment = o.alignment;
    boldOn = o.boldOn;
    boldOff = o.boldOff;
    italicOn = o.italicOn;
    italicOff = o.italicOff;
    underlineOn = o.underlineOn;
    underlineOff = o.underlineOff;
    strikeOn = o.strikeOn;
    strikeOff = o.strikeOff;
    colorSet = o.colorSet;
    pictureSet = o.pictureSet;
    capsOn = o.capsOn;
    capsOff = o.capsOff;
    return *this;
}

void VLStyleOvride::TagGraphic() {
    pictureRef = AppEmbeddedPictures().GetEmbedLink(picture);
}

void VLStyleOvride::Serialize(CArchive& ar) {
    graphicStyle.Serialize(ar);
    // The order of this list is the archive's layout, for storing and loading alike. Moving,
    // adding or dropping an entry shifts the meaning of whatever follows it.
    for (BOOL* b : {&boldOn, &boldOff, &italicOn, &italicOff, &underlineOn, &underlineOff, &strikeOn,
                    &strikeOff, &colorSet, &pictureSet, &capsOn, &capsOff})
        SerializeBool(ar, *b);
    if (ar.IsStoring()) {
        ar << pointSize << charSet << pitchAndFamily << DWORD(textColor) << alignment << pictureRef;
        ar.Write(faceName, sizeof faceName);
    } else {
        ar >> pointSize >> charSet >> pitchAndFamily >> textColor >> alignment >> pictureRef;
        // A short read raises an archive error here, before the picture link is resolved.
        if (ar.Read(faceName, sizeof faceName) != sizeof faceName)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        picture = AppEmbeddedPictures().ResolveEmbedReference(pictureRef);
    }
}
