#pragma once
// The album as a ring binder: category tabs over the right-hand page, two facing pages of tiles (or of
// category rows for the whole album, tab 0) with the rings between them, and a label and a page-turning
// button under each page. The main view drives it through SInterfaceWnd and reads the selection back.

#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"
#include "windows/SSegmentWnd.h"
#include "windows/STabCtrl.h"
#include "windows/SWeirdButton.h"

#include "gdi/CGdiObject.h"
#include "ui/CStatic.h"

class SBinderWnd : public SInterfaceWnd, public SOwnerNotify {
    DECLARE_DYNAMIC(SBinderWnd)
public:
    SBinderWnd() = default;
    ~SBinderWnd() override;

    // Every failure raises the memory exception; nothing shows before the first layout.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    virtual void SetPosition(const RECT* rect, BOOL repaint);

    void Reset() override;
    void OnDocumentChange(int hint, void* what) override;
    void GetMinimumSize(CSize* out) override;
    void GetFittingSize(CSize* out, int cx, int cy) override;
    void OpenContainer(SCategory* container) override;
    void Select(SThing* item) override;
    void SelectBin(SCategory* bin) override;
    void SelectObject(SOleObject* object) override;
    void SelectCategory(SCategory* category) override;
    void SelectFirstVisible() override;
    void SetTileSize(int cx, int cy, int showIndicators) override;
    void OnPaletteChanged() override;
    virtual void SelectFirst();
    virtual void SelectLast();

    // SOwnerNotify
    void ShowContextMenu(UINT flags, CPoint screenPoint) override;
    void Open(SCategory* container) override { OpenContainer(container); }

    void ShowContainer(SCategory* container, BOOL selectTab, int spread);
    int PerSpread(SThing* container);
    int SpreadCount(SCategory* container);
    void NextSpread();
    void PreviousSpread();

    int GetSpread() const { return m_nSpread; }
    SCategoryTabCtrl& GetTabs() { return m_tabs; }
    SSegmentWnd& GetPage(int i) { return i ? m_rightPage : m_leftPage; }
    SWeirdButton& GetButton(int i) { return i ? m_forward : m_back; }
    CStatic& GetLabel(int i) { return i ? m_rightLabel : m_leftLabel; }

    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override {}
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

protected:
    struct Piece {
        UINT image, mask;
        CSize size;
    };
    void Layout(BOOL full);
    // The measures of the Part for the client size W x H.
    int TabBand();
    int LabelHeight();
    CSize BinTile();
    SThing* Shown();
    int SpreadOf(SThing* child, SCategory* container);
    void SelectIndex(int index);
    void ApplyTab(int index);
    void PaintPiece(CDC* dc, const Piece& piece, int x, int y);
    void Stretch(CDC* dc, UINT id, int sx, int sy, int sw, int sh, int x, int y, int w, int h);

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bSizeHandled = FALSE;
    SCategoryTabCtrl m_tabs;
    SSegmentWnd m_leftPage;
    SSegmentWnd m_rightPage;
    SWeirdButton m_back;
    SWeirdButton m_forward;
    CStatic m_leftLabel;
    CStatic m_rightLabel;
    int m_nSpread = 0;
    CFont m_font;
    Piece m_topLeft{136, 173, {}}, m_topRight{137, 174, {}}, m_bottomLeft{138, 171, {}},
        m_bottomRight{139, 172, {}}, m_topMiddle{141, 176, {}}, m_bottomMiddle{142, 175, {}};
    CSize m_sizeRing;
    CSize m_sizeButton;
};
