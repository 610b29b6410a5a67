/*
 * Holds the settings of a border, gives the line room of its types and moves it to or from an
 * archive. Types are stored as given, and TypeWidth treats unknown ones as Medium when they are
 * used. SetBorderType derives m_Width from the table, so the custom sides have to be in place
 * before it is called.
 */
#include "drawing/CBorder.h"

#include "services/SerializeBool.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_SERIAL(CBorder, CObject, 3)

namespace {

constexpr WORD kCustomBorder = 1;
constexpr WORD kMediumBorder = 4;
constexpr WORD kShadowBorder = 6;

// Line room of each border type. A custom side of type 1 has no width of its own: it counts as Medium.
constexpr WORD kTypeWidths[] = {1, 2, 1, 1, 2, 3, 4, 4, 4, 4, 0};

} // namespace

// The sides come in the order left, right, bottom, top, unlike a RECT. The width is taken as
// given, not derived from the type.
CBorder::CBorder(DWORD borderColor, DWORD shadeColor, short width, WORD borderType, WORD leftBorder,
                 WORD rightBorder, WORD bottomBorder, WORD topBorder, WORD cornerType, WORD shadeType,
                 BOOL disable, BOOL shade, BOOL fitToText, BOOL smallRound)
    : m_BorderColor(borderColor), m_ShadeColor(shadeColor), m_Width(width), m_ShadeType(shadeType),
      m_BorderType(borderType), m_LeftBorder(leftBorder), m_RightBorder(rightBorder),
      m_BottomBorder(bottomBorder), m_TopBorder(topBorder), m_CornerType(cornerType), m_bDisable(disable),
      m_bShade(shade), m_bFitToText(fitToText), m_bSmallRound(smallRound) {}

void CBorder::Reset() {
    *this = CBorder();
    // Being nonzero, this makes LineWidth return 4 for whatever type until the width is set again.
    m_Width = 4;
}

WORD CBorder::TypeWidth(WORD type) {
    return kTypeWidths[type < std::size(kTypeWidths) ? type : kMediumBorder];
}

void CBorder::SetBorderType(WORD type) {
    m_BorderType = type;
    if (type != kCustomBorder) {
        m_Width = short(TypeWidth(type));
        return;
    }
    // The widest side decides: types 3, 5, 0 and 10 have widths 1, 3, 1 and 0, which gives 3.
    m_Width = short(std::max({TypeWidth(m_LeftBorder), TypeWidth(m_RightBorder), TypeWidth(m_TopBorder),
                              TypeWidth(m_BottomBorder)}));
}

BOOL CBorder::DropShadowBorder() const {
    if (m_BorderType == kShadowBorder) return TRUE;
    if (m_BorderType != kCustomBorder) return FALSE;
    return m_LeftBorder == kShadowBorder || m_RightBorder == kShadowBorder ||
           m_BottomBorder == kShadowBorder || m_TopBorder == kShadowBorder;
}

// Fields must be read in the order they are written, flags first. The width travels as a WORD, and
// the cast back to short restores a negative value.
void CBorder::Serialize(CArchive& ar) {
    SerializeBool(ar, m_bDisable);
    SerializeBool(ar, m_bShade);
    SerializeBool(ar, m_bFitToText);
    SerializeBool(ar, m_bSmallRound);
    if (ar.IsStoring()) {
        ar << m_BorderColor << m_ShadeColor << WORD(m_Width) << m_ShadeType << m_BorderType << m_LeftBorder
           << m_RightBorder << m_BottomBorder << m_TopBorder << m_CornerType;
    } else {
        WORD width = 0;
        ar >> m_BorderColor >> m_ShadeColor >> width >> m_ShadeType >> m_BorderType >> m_LeftBorder >>
            m_RightBorder >> m_BottomBorder >> m_TopBorder >> m_CornerType;
        m_Width = short(width);
    }
}
