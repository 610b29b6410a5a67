#pragma once
// The tile of one object bin: a sunken frame with the bin's representative picture and, optionally, the
// sound, video and other-object indicators that lead to the first object of each kind. Selecting, opening,
// dragging out, dropping in and the object menus all happen here; the owner learns of clicks through
// SOwnerNotify and answers with ShowSelection.

#include "windows/STileBaseWnd.h"

class CMenu;
class SCategory;

class STileWnd : public STileBaseWnd {
    DECLARE_DYNAMIC(STileWnd)
public:
    STileWnd();
    ~STileWnd() override;

    // Loads the shared bitmaps first; a missing one raises the memory exception.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    void SetRange(SThing* container, int first, int last) override;
    void ShowSelection(SThing* item) override;
    void OnDocumentChange(int hint, void* what) override;
    BOOL IsSelected() override { return m_bBinSelected || m_bPartSelected; }
    void CopyStateFrom(STileBaseWnd* other) override;
    void ShowItem(SThing* item) override;
    void Redraw() override;

    void SetIndicatorsBelow(BOOL below) { m_bIndicatorsBelow = below; }
    void SetShowIndicators(BOOL show) { m_bShowIndicators = show; }
    void SetPictureSize(CSize size) { m_sizePicture = size; }

    // The geometry every layout shares, for a picture size W x H. The bitmaps load on the first question.
    static BOOL UsesSmallSet(CSize picture);
    static CSize GetIndicatorSize(CSize picture);
    static CSize GetMargin(CSize picture);
    static CSize GetFullSize(CSize picture, BOOL showIndicators, BOOL indicatorsBelow);
    static CRect GetPictureArea(CSize picture);
    // Top-left corner of indicator n: 0 sound, 1 video, 2 other.
    static CPoint GetIndicatorPos(CSize picture, BOOL indicatorsBelow, int n);
    // Region 2 (picture band) or 3-5 (indicators) of a point inside the tile; full: the tile's size.
    static int GetRegionAt(CSize picture, BOOL indicatorsBelow, CSize full, CPoint point);
    static CRect GetRegionRect(CSize picture, BOOL indicatorsBelow, CSize full, int region);

    // 1 the bin, 2 default object, 3 sound, 4 video, 5 other; 0 outside the window.
    int HitTest(CPoint point);
    SThing* ItemOfRegion(int region);

    BOOL IsBinSelected() const { return m_bBinSelected; }
    BOOL IsPartSelected() const { return m_bPartSelected; }
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    SThing* GetDefaultObject() const { return m_pDefault; }
    SThing* GetSoundObject() const { return m_pSound; }
    SThing* GetVideoObject() const { return m_pVideo; }
    SThing* GetOtherObject() const { return m_pOther; }
    SCategory* GetBin() const;

    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override {}
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // The object menu (a part selected) or the bin menu, as the right button shows it.
    void BuildMenu(CMenu& menu, BOOL objectMenu);

protected:
    // forget: the old objects are gone (hints 3 and 5) and get no reference back.
    void RecomputeObjects(SThing* gone = nullptr);
    void ForgetObjects(BOOL giveBack);
    void ShowStatus(SThing* item);
    void Select(CPoint point);
    void StartDrag();

    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bIndicatorsBelow = TRUE;
    BOOL m_bBinSelected = FALSE;
    BOOL m_bPartSelected = FALSE;
    int m_nSelectedIndex = -1;
    CSize m_sizePicture;
    BOOL m_bShowIndicators = TRUE;
    SThing* m_pDefault = nullptr;
    SThing* m_pSound = nullptr;
    SThing* m_pVideo = nullptr;
    SThing* m_pOther = nullptr;
};
