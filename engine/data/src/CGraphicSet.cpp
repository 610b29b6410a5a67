/*
 * Manages a fixed number of picture slots, each with a style and a description, plus a shared
 * border, description style and options. The slots hold positions in the embedded picture table,
 * not the pictures, so one picture can serve several slots. Loading takes a use for each reference
 * and Reset gives it back.
 */
#include "data/CGraphicSet.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"
#include "services/SerializeBool.h"

IMPLEMENT_SERIAL(CGraphicSet, CObject, 3)

CGraphicSet::CGraphicSet() {
    Clear();
}

CGraphicSet::CGraphicSet(const CGraphicSet& other) : CObject() {
    *this = other;
}

CGraphicSet& CGraphicSet::operator=(const CGraphicSet& other) {
    if (&other == this) return *this;
    for (WORD i = 0; i < kSlots; ++i) {
        m_Graphics[i] = other.m_Graphics[i];
        m_Styles[i] = other.m_Styles[i];
        m_Descs[i] = other.m_Descs[i];
    }
    m_Border = other.m_Border;
    m_DescStyle = other.m_DescStyle;
    m_bNoDisplay = other.m_bNoDisplay;
    m_bMultiple = other.m_bMultiple;
    m_Opt = other.m_Opt;
    m_GraphicCount = other.m_GraphicCount;
    m_DescLoc = other.m_DescLoc;
    return *this;
}

void CGraphicSet::Clear() {
    // Clear only forgets the positions without releasing them, which suits the constructor, where
    // the slots hold nothing valid yet. Use Reset to drop pictures that are in use.
    for (WORD i = 0; i < kSlots; ++i) {
        m_Graphics[i] = nullptr;
        m_Styles[i].Reset();
        m_Descs[i].Reset();
    }
    m_Border.Reset();
    m_DescStyle.Reset();
    m_bNoDisplay = FALSE;
    m_bMultiple = FALSE;
    m_Opt = 0;
    m_GraphicCount = 0;
    m_DescLoc = 0;
}

void CGraphicSet::Reset() {
    CEmbeddedObjList& table = AppEmbeddedPictures();
    for (POSITION& pos : m_Graphics) {
        // The pictures must be released before Clear runs, because it overwrites the positions
        // needed to find them.
        if (pos) table.DeleteGraphic(pos);
        pos = nullptr;
    }
    Clear();
}

CGraphic* CGraphicSet::Graphic(WORD slot) const {
    POSITION pos = GetGraphicRef(slot);
    return pos ? AppEmbeddedPictures().GetPtrToGraphic(pos) : nullptr;
}

void CGraphicSet::TagReferencedGraphics() {
    CEmbeddedObjList& table = AppEmbeddedPictures();
    for (POSITION pos : m_Graphics) {
        CGraphic* g = pos ? table.GetPtrToGraphic(pos) : nullptr;
        // A picture that already has a link keeps it, so one shared by two slots gets a single
        // number: the second visit finds it set.
        if (g && !g->GetEmbedLink()) g->SetEmbedLink(table.GetNextEmbedLink());
    }
}

void CGraphicSet::Serialize(CArchive& ar) {
    CEmbeddedObjList& table = AppEmbeddedPictures();
    for (WORD i = 0; i < kSlots; ++i) {
        // Style, description and picture link alternate slot by slot, so loading must follow this
        // same order. Changing kSlots would change the archive layout as well.
        m_Styles[i].Serialize(ar);
        m_Descs[i].Serialize(ar);
        if (ar.IsStoring()) {
            table.EmbedGraphic(ar, m_Graphics[i]);
        } else {
            WORD link;
            ar >> link;
            // Each reference takes a use: Reset gives one back per reference, so a set loaded without them
            // would release a shared picture twice before the next recount of the users.
            m_Graphics[i] = table.ResolveEmbedLink(link);
        }
    }
    m_Border.Serialize(ar);
    m_DescStyle.Serialize(ar);
    SerializeBool(ar, m_bNoDisplay);
    SerializeBool(ar, m_bMultiple);
    if (ar.IsStoring()) {
        ar << m_Opt << m_GraphicCount << m_DescLoc;
    } else {
        ar >> m_Opt >> m_GraphicCount >> m_DescLoc;
    }
}
