#pragma once
// One picture area of a layout: 55 slots, each a reference into the embedded-picture table with its
// picture style and caption, and the area's border, caption style, flags and counters.

#include "base/CArchive.h"
#include "base/CObject.h"
#include "base/Collections.h"
#include "data/CGraphicStyle.h"
#include "data/CTextItem.h"
#include "data/CTextStyle.h"
#include "drawing/CBorder.h"

class CGraphic;

class CGraphicSet : public CObject {
    DECLARE_SERIAL(CGraphicSet)
public:
    static constexpr WORD kSlots = 55;

    CGraphicSet();
    // References are copied as they are: no use is counted.
    CGraphicSet(const CGraphicSet& other);
    CGraphicSet& operator=(const CGraphicSet& other);
    ~CGraphicSet() override = default;

    // As constructed, after releasing one use of each referenced picture.
    void Reset();
    void Serialize(CArchive& ar) override;
    // Gives each referenced picture without an embed link the table's next link.
    void TagReferencedGraphics();

    CGraphic* Graphic(WORD slot) const;
    POSITION GetGraphicRef(WORD slot) const { return slot < kSlots ? m_Graphics[slot] : nullptr; }
    void SetGraphicRef(WORD slot, POSITION pos) {
        if (slot < kSlots) m_Graphics[slot] = pos;
    }
    CGraphicStyle* GraphicStyle(WORD slot) { return slot < kSlots ? &m_Styles[slot] : nullptr; }
    CTextItem* Desc(WORD slot) { return slot < kSlots ? &m_Descs[slot] : nullptr; }
    CString* Text(WORD slot) { return slot < kSlots ? m_Descs[slot].GetTextStringPtr() : nullptr; }

    WORD GetCropType(WORD slot) const { return slot < kSlots ? m_Styles[slot].GetCropType() : 0; }
    void SetCropType(WORD slot, WORD v) {
        if (slot < kSlots) m_Styles[slot].SetCropType(v);
    }
    WORD GetCropWidth(WORD slot) const { return slot < kSlots ? m_Styles[slot].GetCropWidth() : 1; }
    void SetCropWidth(WORD slot, WORD v) {
        if (slot < kSlots) m_Styles[slot].SetCropWidth(v);
    }
    WORD GetCropHeight(WORD slot) const { return slot < kSlots ? m_Styles[slot].GetCropHeight() : 1; }
    void SetCropHeight(WORD slot, WORD v) {
        if (slot < kSlots) m_Styles[slot].SetCropHeight(v);
    }

    CBorder* GetBorder() { return &m_Border; }
    CTextStyle* DescStyle() { return &m_DescStyle; }
    BOOL IsNoDisplay() const { return m_bNoDisplay; }
    void SetNoDisplay(BOOL b) { m_bNoDisplay = b; }
    BOOL IsMultiple() const { return m_bMultiple; }
    void SetMultiple(BOOL b) { m_bMultiple = b; }
    WORD GetOpt() const { return m_Opt; }
    void SetOpt(WORD v) { m_Opt = v; }
    WORD GetGraphicCount() const { return m_GraphicCount; }
    void SetGraphicCount(WORD v) { m_GraphicCount = v; }
    WORD GetDescLoc() const { return m_DescLoc; }
    void SetDescLoc(WORD v) { m_DescLoc = v; }

private:
    void Clear();

    POSITION m_Graphics[kSlots];
    CGraphicStyle m_Styles[kSlots];
    CTextItem m_Descs[kSlots];
    CBorder m_Border;
    CTextStyle m_DescStyle;
    BOOL m_bNoDisplay = FALSE;
    BOOL m_bMultiple = FALSE;
    WORD m_Opt = 0;
    WORD m_GraphicCount = 0;
    WORD m_DescLoc = 0;
};
