#pragma once
// An object attached to an event of an event list (a note made by an import, for one): the index of its
// event and, while the list is on disk, that event's position in list order.

#include "ui/COleClientItem.h"

class CEventListDoc;

class CClientItem : public COleClientItem {
    DECLARE_SERIAL(CClientItem)
public:
    static constexpr WORD kVersion = 0x5500;

    explicit CClientItem(CEventListDoc* pContainer = nullptr);
    ~CClientItem() override;

    void Serialize(CArchive& ar) override;
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    void OnDeactivateUI(BOOL bUndoable) override;

    void Invalidate();
    // An icon made of the two bitmaps of the object's iconic picture (mask, then image); NULL when the
    // picture does not hold two usable ones. The caller destroys it.
    HICON GetIconFromMetafile();

    WORD m_nEventIndex = 0;
    WORD m_nStoredPosition = 0;
};
