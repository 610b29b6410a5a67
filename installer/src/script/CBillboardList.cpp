/*
 * Owns heap-allocated items through a list of raw pointers: copying the list clones each item, and
 * removal or destruction deletes them.
 */
#include "installer/CBillboardList.h"

CBillboardList::CBillboardList(const CBillboardList& other) : CObList() {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        Add(std::make_unique<CBillboardItem>(*static_cast<CBillboardItem*>(other.GetNext(pos))));
}

CBillboardList::~CBillboardList() {
    RemoveAll();
}

void CBillboardList::Add(std::unique_ptr<CBillboardItem> item) {
    if (!item) return;
    AddTail(item.get());
    // Ownership passes only once AddTail has returned, so an exception there still frees the item.
    item.release();
}

CBillboardItem* CBillboardList::GetAt(int index) const {
    POSITION pos = FindIndex(index);
    return pos ? static_cast<CBillboardItem*>(CObList::GetAt(pos)) : nullptr;
}

void CBillboardList::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<CBillboardItem*>(RemoveHead());
}
