/*
 * Keeps pictures in a pointer list and shares them by use count, with a picture's POSITION as its
 * handle. Adding a path already in the list raises the count of the picture found, and deleting
 * lowers it until the last user is gone. In files an embed link stands for the position:
 * ResetEmbedLinks clears the links, GetEmbedLink gives them out on demand, and
 * SerializeEmbeddedGraphics writes just the pictures that have one. After reading,
 * ResolveEmbedLink turns a link back into a position and counts the new user.
 */
#include "data/CEmbeddedObjList.h"

namespace {

// Path, rectangle, link, ignore flag and DIB size of an empty record.
constexpr ULONGLONG kMinGraphicRecord = 1 + 16 + 2 + 2 + 4;

} // namespace

CEmbeddedObjList::~CEmbeddedObjList() = default;

CEmbeddedObjList& CEmbeddedObjList::operator=(const CEmbeddedObjList& other) {
    SetEqual(other);
    return *this;
}

CGraphic* CEmbeddedObjList::GetPtrToGraphic(POSITION pos) const {
    return pos ? static_cast<CGraphic*>(GetAt(pos)) : nullptr;
}

// Takes over pGraphic and counts one use for the caller; null makes an empty picture. The
// unique_ptr keeps hold until AddTail has returned, so a failed append frees the picture.
POSITION CEmbeddedObjList::AddGraphic(CGraphic* pGraphic) {
    std::unique_ptr<CGraphic> g(pGraphic ? pGraphic : new CGraphic);
    g->BumpUseCount(1);
    POSITION pos = AddTail(g.get());
    g.release()->SetPosition(pos);
    return pos;
}

POSITION CEmbeddedObjList::AddGraphicFromFilename(const VLPath& path) {
    if (POSITION pos = FindGraphicByFilename(path)) {
        GetPtrToGraphic(pos)->BumpUseCount(1);
        return pos;
    }
    POSITION pos = AddGraphic(nullptr);
    CGraphic* g = GetPtrToGraphic(pos);
    // SetFilename resets the picture; its count and position stay.
    short uses = g->GetUseCount();
    g->SetFilename(path);
    g->SetUseCount(uses);
    g->SetPosition(pos);
    return pos;
}

POSITION CEmbeddedObjList::FindGraphicByFilename(const VLPath& path) const {
    // An empty path or one that starts with '?' matches nothing, so AddGraphicFromFilename makes a
    // separate picture for each such call.
    if (path.IsEmpty() || path[0] == '?') return nullptr;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* g = static_cast<CGraphic*>(GetNext(pos));
        if (g && g->SameFilename(path)) return at;
    }
    return nullptr;
}

void CEmbeddedObjList::DeleteGraphic(POSITION pos) {
    if (!pos) return;
    CGraphic* g = GetPtrToGraphic(pos);
    // A positive count means others still use the picture, and it stays in the list.
    if (g && g->DecrementUseCount(1) > 0) return;
    RemoveAt(pos);
    if (!g) return;
    g->Filename()->Empty();
    g->DestroyEnhancedDIB();
    g->DestroyDIB();
    g->SetPosition(nullptr);
    // The picture is emptied but kept here instead of deleted, so a pointer still held to it does
    // not dangle.
    m_Retired.emplace_back(g);
}

void CEmbeddedObjList::RemoveUnused() {
    for (POSITION pos = GetHeadPosition(); pos;) {
        // GetNext has already moved pos on, so removing this entry does not disturb the walk.
        POSITION at = pos;
        auto* g = static_cast<CGraphic*>(GetNext(pos));
        if (!g || g->GetUseCount() == 0) DeleteGraphic(at);
    }
}

void CEmbeddedObjList::ResetUseCounts() {
    for (POSITION pos = GetHeadPosition(); pos;)
        if (auto* g = static_cast<CGraphic*>(GetNext(pos))) g->SetUseCount(0);
}

void CEmbeddedObjList::ResetEmbedLinks() {
    for (POSITION pos = GetHeadPosition(); pos;)
        if (auto* g = static_cast<CGraphic*>(GetNext(pos))) g->SetEmbedLink(0);
    // The counter goes back together with the links, because storing writes it as the number of
    // picture records that follow.
    m_nEmbedLinkCounter = 0;
}

WORD CEmbeddedObjList::GetEmbedLink(POSITION pos) {
    CGraphic* g = GetPtrToGraphic(pos);
    if (!g) return 0;
    // A second request gets the same number, so several users of one picture share one record in
    // the file.
    if (!g->GetEmbedLink()) g->SetEmbedLink(GetNextEmbedLink());
    return g->GetEmbedLink();
}

void CEmbeddedObjList::EmbedGraphic(CArchive& ar, POSITION pos) {
    ar << GetEmbedLink(pos);
}

POSITION CEmbeddedObjList::ResolveEmbedLink(WORD link) {
    POSITION pos = ResolveEmbedReference(link);
    if (pos) GetPtrToGraphic(pos)->BumpUseCount(1);
    return pos;
}

POSITION CEmbeddedObjList::ResolveEmbedReference(int link) const {
    if (link == 0) return nullptr;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* g = static_cast<CGraphic*>(GetNext(pos));
        if (g && g->GetEmbedLink() == link) return at;
    }
    return nullptr;
}

void CEmbeddedObjList::DeleteAllGraphics() {
    while (!IsEmpty())
        delete static_cast<CGraphic*>(RemoveHead());
}

void CEmbeddedObjList::SetEqual(const CEmbeddedObjList& other) {
    // Without this test, assigning a list to itself would empty it before the copy.
    if (&other == this) return;
    DeleteAllGraphics();
    for (POSITION pos = other.GetHeadPosition(); pos;) {
        auto* g = static_cast<CGraphic*>(other.GetNext(pos));
        std::unique_ptr<CGraphic> copy(g ? new CGraphic(*g) : nullptr);
        AddTail(copy.get());
        copy.release();
    }
}

void CEmbeddedObjList::SerializeEmbeddedGraphics(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nEmbedLinkCounter;
        if (!m_nEmbedLinkCounter) return;
        for (POSITION pos = GetHeadPosition(); pos;) {
            auto* g = static_cast<CGraphic*>(GetNext(pos));
            if (g && g->GetEmbedLink()) g->Serialize(ar);
        }
        return;
    }
    WORD count;
    ar >> count;
    // Demands at least 25 bytes for each record before any is built: a count of 100 needs 2500
    // bytes left.
    ar.CheckAvailable(ULONGLONG(count) * kMinGraphicRecord);
    for (WORD i = 0; i < count; ++i) {
        auto g = std::make_unique<CGraphic>();
        g->Serialize(ar);
        // A picture already known by its file name only takes over the link, and the one just read
        // is dropped at the end of the pass. No use is counted in that branch; ResolveEmbedLink
        // does so for each user.
        if (POSITION pos = FindGraphicByFilename(*g->Filename())) {
            GetPtrToGraphic(pos)->SetEmbedLink(g->GetEmbedLink());
        } else {
            AddGraphic(g.release());
        }
    }
}
