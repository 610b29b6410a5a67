#pragma once
// The film strip: a borderless pop-up over the desktop that shows one row (or column) of bin tiles of one
// category between two sprocket bands, with a small button bar and three scroll buttons at each end.
// While it is up it is the album's only visible window. Its size always snaps to whole tiles.

#include "windows/SInterfaceWnd.h"
#include "windows/SOwnerNotify.h"
#include "windows/SPopupListWnd.h"
#include "windows/SSegmentWnd.h"
#include "windows/SWeirdButton.h"

#include "ui/CToolTipCtrl.h"

class CBitmap;
class CDC;

// The sizes every film strip derives from its tile cell; along is the strip's length, across the other axis.
struct FilmstripMeasures {
    CSize cell;       // one tile, indicators below (horizontal) or at the right (vertical)
    int buttons = 8;  // bar buttons, 9 when embedded or automated
    CSize hole;       // the sprocket-hole bitmap
    int gap = 0;      // between holes
    int band = 0;     // the sprocket band across each long side
    CSize arrows;     // the band of three scroll buttons
    int rows = 0;     // the bar's rows and columns of 20-pixel buttons
    int columns = 0;
    CSize bar;
    int overheadAlong = 0;
    int overheadAcross = 0;
};
constexpr int kFilmstripMargin = 8;
constexpr int kFilmstripButton = 20;
FilmstripMeasures GetFilmstripMeasures(CSize picture, BOOL showIndicators, BOOL horizontal, int buttons,
                                       BOOL sprockets);
// The number of sprocket holes in one row of a strip `length` pixels long.
int SprocketHoleCount(int length, int holeAlong, int gap);

class SFilmstripWnd : public SInterfaceWnd, public SOwnerNotify {
    DECLARE_DYNAMIC(SFilmstripWnd)
public:
    SFilmstripWnd();
    ~SFilmstripWnd() override;

    // The main view's entry; the rectangle is not read. FALSE, and no window, when a part cannot be made.
    virtual BOOL CreateStrip(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, SOwnerLink* link, int cx, int cy,
                             BOOL showIndicators);
    // Whole tiles again after the sprocket setting changed, keeping the centre.
    virtual void Refit();

    virtual void SetOrientation(BOOL horizontal);
    BOOL IsHorizontal() const { return m_bHorizontal; }
    virtual void RelayToolTipEvent(MSG* pMsg);
    void SavePosition();
    void ShowBins(SCategory* category, int first);
    void SelectLastVisible();

    void Reset() override;
    void OnDocumentChange(int hint, void* what) override;
    void UpdateControls() override;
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

    void ShowContextMenu(UINT flags, CPoint screenPoint) override;
    void Open(SCategory* container) override;

    FilmstripMeasures Measures() const;
    CSize GetSizeForTiles(int k) const;
    CSize GetStripSize();
    void Layout();

    int GetFirstVisible() const { return m_nFirstVisible; }
    SSegmentWnd& GetStrip() { return m_strip; }
    SWeirdButton& GetScrollButton(int id) { return m_scroll[id - 1]; }
    // Bar position 1-9; null when that button was not made.
    CWnd* GetBarButton(int position) const { return m_pBar[position - 1]; }
    // The return-picture button; null when the album was not started by another program.
    CWnd* GetReturnButton() const { return m_pBar[8]; }
    CToolTipCtrl& GetToolTips() { return m_toolTips; }
    SPopupListWnd& GetCategoryList() { return m_categoryList; }

    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    // What the strip does not handle goes on to the main window.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The texture the strip was given, chosen once for the program by the display's colours.
    static UINT GetTextureId();
    static void ForgetProgramResourcesForTest();
    // The strip's face on a DC, as WM_PAINT draws it.
    void Paint(CDC& dc);

protected:
    void CreateProgramResources();
    void CreateBar();
    void AddToolTips();
    void Scroll(int command);
    void OpenCategoryList();
    void OnCategoryChosen();
    CWnd* BarButtonOf(int command) const;
    void ReleaseBarButton(int command);
    void ShowBarMenu();
    void BarCommand(int command, LPARAM lParam);
    void OnKey(UINT vk);
    LRESULT OnCommandHelp(LPARAM lParam);
    // The window size for k tiles, each side limited to the screen, snapped to whole tiles.
    CSize LimitedFittingSize(int k);
    CSize ScreenSize() const;
    int& SavedX();
    int& SavedY();
    int& SavedTiles();

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnDestroy();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bHorizontal = 1;
    int m_nFirstVisible = 0;
    SSegmentWnd m_strip;
    SWeirdButton m_scroll[6];
    CWnd* m_pBar[9] = {};
    SPopupListWnd m_categoryList;
    CToolTipCtrl m_toolTips;
    // The selected object's bin, compared when a bin is removed: the object cannot be read then.
    SCategory* m_pSelectedObjectBin = nullptr;
};
