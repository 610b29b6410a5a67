#pragma once
// The application's table of categories, one of them the default that stands in for a null reference.
// Files store the categories they use and refer to them by category links counted from 1 per file.

#include "data/CEventStyle.h"
#include "data/OwnedCollections.h"

class CStyleArray : public CTypedOwnedList<CEventStyle> {
public:
    CStyleArray() = default;
    CStyleArray(const CStyleArray&) = delete;
    CStyleArray& operator=(const CStyleArray& other);
    ~CStyleArray() override = default;

    POSITION GetNormalStyle() const { return m_NormalStyle; }
    void SetNormalStyle(POSITION pos) { m_NormalStyle = pos; }

    // Takes ownership (a new category for null), appends it and records its position.
    POSITION AddStyle(CEventStyle* pStyle);
    // Null for an empty name or one that begins with '?'; the name is trimmed in place, then matched
    // without case.
    POSITION GetStyleByName(CString& name) const;
    CEventStyle* GetStylePtr(POSITION pos) const;
    // The category with that link; the default one for 0 or a link nobody has.
    POSITION ResolveStyleReference(WORD link) const;

    void ResetEmbedLinks();
    WORD GetNextEmbedLink() { return ++m_nEmbedLinkCounter; }
    WORD GetEmbedLinkCounter() const { return m_nEmbedLinkCounter; }
    // Links the category (the default one for null) and its picture for the file being written.
    WORD GetSyleReference(POSITION pos);

    // Copies of the other's categories; the default becomes the copy of the other's default.
    void SetEqual(const CStyleArray& other);
    // Writes the linked categories; reading merges by name, the table's own look winning.
    void SerializeEmbeddedStyles(CArchive& ar);

    // Removes a category other than the default one; its users take the default category.
    void DeleteStyle(POSITION pos);

private:
    void DeleteAllStyles();

    POSITION m_NormalStyle = nullptr;
    WORD m_nEmbedLinkCounter = 0;
};

// Every layout of the current document and every event of the open lists that uses the deleted category
// (or none) takes the default one; the current calendar repaints what changed.
void ReplaceCategoryReferences(POSITION deleted, POSITION normal);
