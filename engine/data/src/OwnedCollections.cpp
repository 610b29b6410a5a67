#include "data/OwnedCollections.h"

COwnedObArray::~COwnedObArray() {
    for (int i = GetSize() - 1; i >= 0; --i)
        delete GetAt(i);
    SetSize(0, -1);
}

COwnedObList::~COwnedObList() {
    POSITION pos = GetHeadPosition();
    while (pos) {
        // GetNext moves on before the element goes, so its node is never read after the delete.
        delete GetNext(pos);
    }
    RemoveAll();
}
