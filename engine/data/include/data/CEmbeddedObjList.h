#pragma once
// The application's table of every picture in use. Other records keep the POSITION of a picture's node;
// files store the pictures at their head and refer to them by embed links that count from 1 per file.

#include "data/CGraphic.h"
#include "data/OwnedCollections.h"

#include <memory>
#include <vector>

class CEmbeddedObjList : public CTypedOwnedList<CGraphic> {
public:
    CEmbeddedObjList() = default;
    CEmbeddedObjList(const CEmbeddedObjList&) = delete;
    CEmbeddedObjList& operator=(const CEmbeddedObjList& other);
    ~CEmbeddedObjList() override;

    // Takes ownership (a new empty picture for null), counts one use, appends it and records its position.
    POSITION AddGraphic(CGraphic* pGraphic);
    // The entry for that file name with one more use, else a new entry with that path.
    POSITION AddGraphicFromFilename(const VLPath& path);
    // Null for an empty path or one that begins with '?'.
    POSITION FindGraphicByFilename(const VLPath& path) const;
    // Releases one use; at none the picture loses its path and its DIBs and leaves the table. Its object
    // lives on until the table dies, so a CGraphic* taken earlier stays valid.
    void DeleteGraphic(POSITION pos);
    void RemoveUnused();
    void ResetUseCounts();

    void ResetEmbedLinks();
    WORD GetNextEmbedLink() { return ++m_nEmbedLinkCounter; }
    WORD GetEmbedLinkCounter() const { return m_nEmbedLinkCounter; }
    // The picture's link, handing out the next number when it has none; 0 for null or an empty node.
    WORD GetEmbedLink(POSITION pos);
    void EmbedGraphic(CArchive& ar, POSITION pos);
    // The entry with that link: ResolveEmbedLink counts a use, ResolveEmbedReference does not.
    POSITION ResolveEmbedLink(WORD link);
    POSITION ResolveEmbedReference(int link) const;

    CGraphic* GetPtrToGraphic(POSITION pos) const;
    // Copies of the other's pictures, positions not recorded, use counts 0.
    void SetEqual(const CEmbeddedObjList& other);
    void SerializeEmbeddedGraphics(CArchive& ar);

    // Pictures removed by DeleteGraphic and kept alive for earlier pointers.
    int GetRetiredCount() const { return int(m_Retired.size()); }

private:
    void DeleteAllGraphics();

    WORD m_nEmbedLinkCounter = 0;
    std::vector<std::unique_ptr<CGraphic>> m_Retired;
};
