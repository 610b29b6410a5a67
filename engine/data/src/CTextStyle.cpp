/*
 * Carries the look of a text, with its font, colours, size, alignment, switches and border, and
 * moves it through an archive. The parts go in a fixed order, border, switches, font, then the
 * remaining numbers, and loading depends on it.
 */
#include "data/CTextStyle.h"

#include "services/SerializeBool.h"

IMPLEMENT_SERIAL(CTextStyle, CObject, 3)

namespace {

// Field by field, the 60 bytes as Windows lays them out; the face name goes whole, bytes after its NUL too.
void SerializeLogFont(CArchive& ar, LOGFONT& lf) {
    if (ar.IsStoring()) {
        // The casts fix these at four bytes whatever the width of LONG: five numbers of 4, eight
        // single bytes and 32 for the face name make 60.
        ar << int(lf.lfHeight) << int(lf.lfWidth) << int(lf.lfEscapement) << int(lf.lfOrientation)
           << int(lf.lfWeight) << lf.lfItalic << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet
           << lf.lfOutPrecision << lf.lfClipPrecision << lf.lfQuality << lf.lfPitchAndFamily;
        ar.Write(lf.lfFaceName, LF_FACESIZE);
        return;
    }
    int height, width, escapement, orientation, weight;
    ar >> height >> width >> escapement >> orientation >> weight;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    ar >> lf.lfItalic >> lf.lfUnderline >> lf.lfStrikeOut >> lf.lfCharSet >> lf.lfOutPrecision >>
        lf.lfClipPrecision >> lf.lfQuality >> lf.lfPitchAndFamily;
    ar.CheckAvailable(LF_FACESIZE);
    // Read reports a short count rather than throwing, so a cut-off name is turned into an
    // exception here.
    if (ar.Read(lf.lfFaceName, LF_FACESIZE) != UINT(LF_FACESIZE))
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

} // namespace

CTextStyle::CTextStyle(short pointSize, COLORREF textColor, COLORREF backgroundColor, WORD alignment,
                       BOOL display, BOOL allCaps, BOOL box)
    : m_LogFont(), m_TextColor(textColor), m_BackgroundColor(backgroundColor), m_PointSize(pointSize),
      m_bAllCaps(allCaps), m_bDisplay(display), m_bBox(box), m_Alignment(alignment) {}

void CTextStyle::Reset() {
    m_LogFont = LOGFONT();
    m_PointSize = 0;
    m_Alignment = 1;
    m_TextColor = 0;
    m_BackgroundColor = 0;
    m_bAllCaps = FALSE;
    m_bDisplay = TRUE;
    m_bBox = FALSE;
}

void CTextStyle::Serialize(CArchive& ar) {
    m_Border.Serialize(ar);
    // The all-caps switch goes before the display switch, the reverse of the constructor's
    // parameters.
    SerializeBool(ar, m_bAllCaps);
    SerializeBool(ar, m_bDisplay);
    SerializeBool(ar, m_bBox);
    SerializeLogFont(ar, m_LogFont);
    if (ar.IsStoring()) {
        ar << m_PointSize << DWORD(m_TextColor) << DWORD(m_BackgroundColor) << m_Alignment;
    } else {
        ar >> m_PointSize >> m_TextColor >> m_BackgroundColor >> m_Alignment;
    }
}
