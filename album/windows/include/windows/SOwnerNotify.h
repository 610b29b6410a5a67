#pragma once
// What segments and tiles report to the browsing window that owns them.

#include "base/Geometry.h"
#include "base/Types.h"

class SCategory;
class SThing;

class SOwnerNotify {
public:
    // The user clicked an item.
    virtual void Select(SThing* item) = 0;
    // The right button went down on a segment's background or on a tile.
    virtual void ShowContextMenu(UINT flags, CPoint screenPoint) = 0;
    // A container was opened: its children show from the first page.
    virtual void Open(SCategory* container) = 0;

protected:
    ~SOwnerNotify() = default;
};
