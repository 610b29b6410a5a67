#include "data/CGraphicStyle.h"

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
        ar << DWORD(m_ColorOverride) << m_Format << m_ColorSource << m_Alignment << m_CropWidth
           << m_CropHeight << m_CropType;
    } else {
        ar >> m_ColorOverride >> m_Format >> m_ColorSource >> m_Alignment >> m_CropWidth >> m_CropHeight >>
            m_CropType;
    }
}
