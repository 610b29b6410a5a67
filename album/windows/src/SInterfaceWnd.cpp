/*
 * Gives a window its document's book root, reached through the owner link or null without link or
 * document, and its stored tile size.
 */
#include "windows/SInterfaceWnd.h"

#include "model/SOrrDoc.h"
#include "model/SOwnerLink.h"
#include "model/TileSize.h"

IMPLEMENT_DYNAMIC(SInterfaceWnd, SDropTargetWnd)

SInterfaceWnd::SInterfaceWnd() : m_sizeTile(DefaultTileSize()) {}

SRootCategory* SInterfaceWnd::GetRootCategory() {
    SOrrDoc* doc = m_pOwnerLink ? m_pOwnerLink->GetOwnerDocument() : nullptr;
    return doc ? &doc->GetBookRoot() : nullptr;
}

CSize* SInterfaceWnd::GetTileSize(CSize* out) {
    *out = m_sizeTile;
    return out;
}
