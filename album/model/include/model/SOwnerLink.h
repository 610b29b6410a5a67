#pragma once
// What an interface window knows of the view that owns it: the document, and through it the book.

class SOrrDoc;

class SOwnerLink {
public:
    virtual SOrrDoc* GetOwnerDocument() = 0;

protected:
    ~SOwnerLink() = default;
};
