#pragma once
// A window that shows a run of the album's items: a page of the binder, the film strip's strip, a tile.
// A segment shows children first..last of its container (-1, -1: none); a tile shows its container itself.

#include "windows/SDropTargetWnd.h"

class SOwnerNotify;
class SThing;

class SCategorySegmentWnd : public SDropTargetWnd {
    DECLARE_DYNAMIC(SCategorySegmentWnd)
public:
    virtual void SetNotify(SOwnerNotify* notify) { m_pNotify = notify; }
    virtual void SetRange(SThing* container, int first, int last);
    // Marks the item when this window shows it, unmarks otherwise.
    virtual void ShowSelection(SThing* item) = 0;
    virtual void OnDocumentChange(int hint, void* what) = 0;

    SThing* GetContainer() const { return m_pContainer; }
    int GetFirstIndex() const { return m_nFirst; }
    int GetLastIndex() const { return m_nLast; }
    SOwnerNotify* GetNotify() const { return m_pNotify; }

protected:
    SThing* m_pContainer = nullptr;
    int m_nFirst = -1;
    int m_nLast = -1;
    SOwnerNotify* m_pNotify = nullptr;
};
