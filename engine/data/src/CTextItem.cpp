/*
 * Pairs a text with its style; the archive holds the style first and the string after it, for
 * storing and loading alike.
 */
#include "data/CTextItem.h"

IMPLEMENT_SERIAL(CTextItem, CObject, 3)

CTextItem::CTextItem() : m_TextStyle(0, 0, 0, 1, TRUE, FALSE, FALSE) {
    m_TextStyle.Reset();
}

CTextItem::~CTextItem() {
    m_Text.Empty();
}

void CTextItem::Reset() {
    m_TextStyle.Reset();
    m_Text.Empty();
}

void CTextItem::Serialize(CArchive& ar) {
    m_TextStyle.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_Text;
    } else {
        ar >> m_Text;
    }
}
