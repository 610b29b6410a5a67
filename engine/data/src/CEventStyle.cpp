/*
 * Keeps a text style together with a name, link numbers and a picture, where the picture is held
 * as a POSITION into the table returned by AppEmbeddedPictures and looked up again on use. A style
 * gets its values by copying through SetEqual, from the built-in defaults, from an archive, or
 * from a packed record that FromBytes unpacks and Style16ToStyle then converts.
 */
#include "data/CEventStyle.h"

#include "AppLinks.h"
#include "base/LittleEndian.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "services/EngineUtil.h"

#include <cstring>

IMPLEMENT_SERIAL(CEventStyle, CTextStyle, 3)

EVENTSTYLE16 EVENTSTYLE16::FromBytes(const BYTE* p) {
    EVENTSTYLE16 r;
    // The font record starts two bytes into the style record, so the offsets on f are relative to
    // that. The face name begins at byte 20 of p and its 32 bytes end at 52, where the point size
    // follows.
    const BYTE* f = p + 2;
    // The cast to short restores the sign before widening: a stored 0xFFF3 becomes -13, not 65523.
    r.font.lfHeight = short(GetLE16(f));
    r.font.lfWidth = short(GetLE16(f + 2));
    r.font.lfEscapement = short(GetLE16(f + 4));
    r.font.lfOrientation = short(GetLE16(f + 6));
    r.font.lfWeight = short(GetLE16(f + 8));
    r.font.lfItalic = f[10];
    r.font.lfUnderline = f[11];
    r.font.lfStrikeOut = f[12];
    r.font.lfCharSet = f[13];
    r.font.lfOutPrecision = f[14];
    r.font.lfClipPrecision = f[15];
    r.font.lfQuality = f[16];
    r.font.lfPitchAndFamily = f[17];
    std::memcpy(r.font.lfFaceName, f + 18, LF_FACESIZE);
    r.pointSize = short(GetLE16(p + 52));
    r.textColor = GetLE32(p + 54);
    std::memcpy(r.name, p + 58, sizeof r.name);
    r.pictureLink = GetLE16(p + 88);
    r.flags = p[90];
    r.graphicStyle = GRAPHIC_STYLE16::FromBytes(p + 91);
    r.categoryLink = GetLE16(p + 98);
    return r;
}

CEventStyle::CEventStyle() : CTextStyle(0, 0, 0, 1, TRUE, FALSE, FALSE) {
    Reset();
}

CEventStyle::CEventStyle(const CEventStyle& other) : CTextStyle(0, 0, 0, 1, TRUE, FALSE, FALSE) {
    // SetEqual does not assign m_EmbedGraphicLink or m_Position, so Reset has to give them a value
    // first.
    Reset();
    SetEqual(other);
}

CEventStyle::CEventStyle(const CTextStyle& text) : CTextStyle(text) {
    Reset();
}

CEventStyle& CEventStyle::operator=(const CEventStyle& other) {
    SetEqual(other);
    return *this;
}

CEventStyle::~CEventStyle() {
    m_Name.Empty();
}

void CEventStyle::Reset() {
    m_Name.Empty();
    m_EmbedLink = 0;
    m_Graphic = nullptr;
    m_GraphicStyle.Reset();
    m_EmbedGraphicLink = 0;
    m_Position = nullptr;
}

void CEventStyle::SetEqual(const CEventStyle& other) {
    if (&other == this) return;
    CTextStyle::operator=(other);
    m_GraphicStyle = other.m_GraphicStyle;
    m_Graphic = other.m_Graphic;
    m_Name = other.m_Name;
    m_EmbedLink = other.m_EmbedLink;
}

CGraphic* CEventStyle::GetGraphicPtr() const {
    return m_Graphic ? AppEmbeddedPictures().GetPtrToGraphic(m_Graphic) : nullptr;
}

// Passing the position already held must return early, or the picture would be released and then
// used again. A new picture stays only if Check finds its DIB or can load it from its file;
// otherwise it is released too and the style ends up without one.
void CEventStyle::SetGraphic(POSITION pos) {
    if (pos == m_Graphic) return;
    CEmbeddedObjList& table = AppEmbeddedPictures();
    table.DeleteGraphic(m_Graphic);
    m_Graphic = pos;
    if (m_Graphic && !m_GraphicStyle.Check(m_Graphic)) {
        table.DeleteGraphic(m_Graphic);
        m_Graphic = nullptr;
    }
}

BOOL CEventStyle::IsGraphicStyle() const {
    return m_GraphicStyle.Check(m_Graphic);
}

void CEventStyle::SetToDefaultNormal() {
    m_GraphicStyle.Reset();
    AppEmbeddedPictures().DeleteGraphic(m_Graphic);
    m_Graphic = nullptr;
    m_Name.LoadString(44);
    m_EmbedLink = 0;
    m_EmbedGraphicLink = 0;
    LOGFONT* lf = GetLogFont();
    *lf = LOGFONT();
    // A negative height asks GDI for a character height of 13 units instead of a cell height.
    lf->lfHeight = -13;
    lf->lfWeight = 400;
    std::strcpy(lf->lfFaceName, "Times New Roman");
    SetPointSize(20);
    SetTextColor(0);
    SetBackgroundColor(0);
    SetAlignment(1);
    SetAllCaps(FALSE);
    SetDisplay(TRUE);
    SetBox(FALSE);
}

void CEventStyle::StyleInTable(POSITION pos) {
    // When no style is found for the position, this style keeps its current values.
    if (CEventStyle* s = AppCategories().GetStylePtr(pos)) SetEqual(*s);
}

void CEventStyle::Style16ToStyle(const EVENTSTYLE16* r) {
    ConvertOldLogFont(GetLogFont(), &r->font);
    SetPointSize(r->pointSize);
    SetTextColor(r->textColor);
    // A name that fills the whole array has no terminator, so the search is bounded and the full
    // array length is used when no zero is found.
    const void* nul = std::memchr(r->name, 0, sizeof r->name);
    m_Name = CString(r->name, nul ? int(static_cast<const char*>(nul) - r->name) : int(sizeof r->name));
    m_EmbedLink = r->categoryLink;
    // The low two bits carry the alignment and the next one all caps: flags of 6 give alignment 2
    // with caps on.
    SetAlignment(WORD(r->flags & 3));
    SetAllCaps((r->flags & 4) != 0);
    GraphicStyle16ToGraphicStyle(m_GraphicStyle, &r->graphicStyle);
    m_Graphic = AppEmbeddedPictures().ResolveEmbedReference(r->pictureLink);
    m_EmbedGraphicLink = 0;
}

void CEventStyle::Serialize(CArchive& ar) {
    CTextStyle::Serialize(ar);
    m_GraphicStyle.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_Name << m_EmbedLink << m_EmbedGraphicLink;
    } else {
        ar >> m_Name >> m_EmbedLink >> m_EmbedGraphicLink;
        m_Graphic = AppEmbeddedPictures().ResolveEmbedLink(m_EmbedGraphicLink);
    }
    // The link only carries the picture through the archive, because a POSITION means nothing
    // outside this run. A store writes the link set beforehand and clears it here, so it has to be
    // set again before the next store.
    m_EmbedGraphicLink = 0;
}
