/*
 * Describes how a picture is to be shown: its format, colour source, alignment and cropping. The
 * style does not hold the picture itself, so Check and Describe receive a position and look it up
 * in the embedded picture table. Check may load the picture, while Describe only reads its file
 * name.
 */
#include "data/CGraphicStyle.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"

IMPLEMENT_SERIAL(CGraphicStyle, CObject, 3)

namespace {

constexpr WORD kOwnColors = 1;
constexpr WORD kCallerColor = 2;
constexpr WORD kOverrideColor = 3;

} // namespace

void CGraphicStyle::Reset() {
    m_ColorOverride = 0;
    m_Format = 4;
    m_ColorSource = kOwnColors;
    m_Alignment = 2;
    m_CropWidth = 1;
    m_CropHeight = 1;
    m_CropType = 2;
}

WORD CGraphicStyle::GetColorSource() const {
    // An archived value is loaded as it stands, so an unknown one is mapped here: a stored 0 or 7
    // reads as 1, own colours.
    return m_ColorSource == kCallerColor || m_ColorSource == kOverrideColor ? m_ColorSource : kOwnColors;
}

void CGraphicStyle::SetColorSource(WORD s) {
    m_ColorSource = s == kCallerColor || s == kOverrideColor ? s : kOwnColors;
}

BOOL CGraphicStyle::AnySpecialEffects() const {
    return m_Format == kGrayedFormat || m_ColorSource != kOwnColors;
}

void CGraphicStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The fields are written in the order they are read below, so a new one must be added to
        // both branches in the same place.
        ar << DWORD(m_ColorOverride) << m_Format << m_ColorSource << m_Alignment << m_CropWidth
           << m_CropHeight << m_CropType;
    } else {
        ar >> m_ColorOverride >> m_Format >> m_ColorSource >> m_Alignment >> m_CropWidth >> m_CropHeight >>
            m_CropType;
    }
}

BOOL CGraphicStyle::Check(POSITION picture) const {
    CGraphic* g = picture ? AppEmbeddedPictures().GetPtrToGraphic(picture) : nullptr;
    if (!g) return FALSE;
    // A picture without a bitmap is loaded on the spot, so this call can read from disk and ask
    // the user about a missing file.
    return g->DIB() ? TRUE : g->FromFilename();
}

// Builds the text from the file name, a format phrase and a colour phrase, all but the name taken
// from string resources. With format 4 and own colours, an ordinary picture gets strings 533 and
// 541 after its name, while a title picture gets only 541, since formats 2 and 4 add nothing
// there.
void CGraphicStyle::Describe(POSITION picture, CString& out, BOOL bTitlePicture, BOOL bNoColor) const {
    CGraphic* g = picture ? AppEmbeddedPictures().GetPtrToGraphic(picture) : nullptr;
    if (!g || g->Filename()->IsEmpty()) {
        out.LoadString(531);
        return;
    }
    out = g->Filename()->GetFileName();
    auto add = [&out](UINT id) {
        CString s;
        s.LoadString(id);
        out += s;
    };
    switch (m_Format) {
    case 2:
        if (!bTitlePicture) add(534);
        break;
    case 4:
        if (!bTitlePicture) add(533);
        break;
    case 3:
        add(535);
        break;
    case 5:
        add(536);
        break;
    case 6:
        add(538);
        break;
    default:
        add(537);
        break;
    }
    if (bNoColor) return;
    switch (m_ColorSource) {
    case kCallerColor:
        add(bTitlePicture ? 544 : 542);
        break;
    case kOverrideColor:
        add(543);
        break;
    default:
        add(541);
        break;
    }
}
