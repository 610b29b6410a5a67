#pragma once
// How a browsing window reaches the album document: the main view hands itself over as this interface.

#include "base/Types.h"

class COleDataObject;
class SCategory;
class SOrrDoc;
class SThing;

class SOwnerLink {
public:
    // The current album document, or null.
    virtual SOrrDoc* GetOwnerDocument() = 0;
    // The main view's paste operations, which drops on the browsing windows call. Each answers the first
    // thing added, or null; *completed starts TRUE and turns FALSE when the paste gave up part-way.
    // Exceptions reach the caller. Without a view that pastes, nothing is added.
    virtual SThing* PasteIntoCategory(SCategory* target, COleDataObject* data, BOOL* completed, int index) {
        (void)target, (void)data, (void)index;
        if (completed) *completed = TRUE;
        return nullptr;
    }
    virtual SThing* PasteIntoBin(SCategory* bin, COleDataObject* data) {
        (void)bin, (void)data;
        return nullptr;
    }

protected:
    ~SOwnerLink() = default;
};
