#pragma once
// How a browsing window reaches the album document: the main view hands itself over as this interface.

class SOrrDoc;

class SOwnerLink {
public:
    // The current album document, or null.
    virtual SOrrDoc* GetOwnerDocument() = 0;

protected:
    ~SOwnerLink() = default;
};
