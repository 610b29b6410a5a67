#pragma once
// The base of the two browsing windows: the link to the main view, the album's current items and the tile
// size, and the operations through which the main view drives either window. The item pointers are plain:
// the subclasses clear them when the document reports their item removed (hints 3 and 5).

#include "windows/SDropTargetWnd.h"

class SCategory;
class SOleObject;
class SOwnerLink;
class SRootCategory;
class SThing;

class SInterfaceWnd : public SDropTargetWnd {
    DECLARE_DYNAMIC(SInterfaceWnd)
public:
    SInterfaceWnd();

    void SetOwnerLink(SOwnerLink* link) { m_pOwnerLink = link; }
    SOwnerLink* GetOwnerLink() const { return m_pOwnerLink; }
    SOleObject* GetSelectedObject() const { return m_pSelectedObject; }
    SCategory* GetSelectedBin() const { return m_pSelectedBin; }
    SCategory* GetSelectedCategory() const { return m_pSelectedCategory; }
    SCategory* GetOpenContainer() const { return m_pOpenContainer; }
    // Null without a link or a document.
    SRootCategory* GetRootCategory();

    virtual void Reset() = 0;
    virtual void OnDocumentChange(int hint, void* what) = 0;
    virtual void UpdateControls() {}
    virtual void GetMinimumSize(CSize* out) = 0;
    virtual void GetFittingSize(CSize* out, int cx, int cy) = 0;
    virtual int GetShowIndicators() { return m_bShowIndicators; }
    virtual CSize* GetTileSize(CSize* out);
    virtual void OpenContainer(SCategory* container) = 0;
    virtual void Select(SThing* item) = 0;
    virtual void SelectBin(SCategory* bin) = 0;
    virtual void SelectObject(SOleObject* object) = 0;
    virtual void SelectCategory(SCategory* category) = 0;
    virtual void SelectFirstVisible() = 0;
    virtual void SetTileSize(int cx, int cy, int showIndicators) = 0;
    virtual void OnPaletteChanged() = 0;

protected:
    SOwnerLink* m_pOwnerLink = nullptr;
    SCategory* m_pOpenContainer = nullptr; // null: the root's level, the categories
    SCategory* m_pSelectedBin = nullptr;
    SCategory* m_pSelectedCategory = nullptr;
    SOleObject* m_pSelectedObject = nullptr;
    CSize m_sizeTile;
    int m_bShowIndicators = 1;
};
