#pragma once
// A grid of tiles for a run of one item's children: bin tiles under a category, text rows with a header
// under the album's root. The binder's two pages and the film strip's strip are segments. The grid
// arithmetic here is what both owners use to size themselves.

#include "windows/STileBaseWnd.h"

#include "base/Geometry.h"

#include <vector>

class CBitmap;
class CFont;
class SCategory;

// Grids of bin tiles have 8 pixels between tiles; category rows have none.
constexpr int kTilePitch = 8;
int GridColumns(int width, int tileWidth, int pitch);
int GridRows(int height, int tileHeight, int pitch);
// The size of c x r tiles; 0 x 0 when either is 0.
CSize GridSize(int columns, int rows, CSize tile, int pitch);
// The largest whole grid inside an area.
CSize LargestGrid(CSize area, CSize tile, int pitch);

// The measures of the category rows for an available width, in the row font on the screen.
struct CategoryRowMetrics {
    int R = 0;             // row height
    int n = 0, s = 0, m = 0; // "000", " " and 13 "M"
    int B = 0;             // the number block
    BOOL narrow = FALSE;
    int C = 0;             // the name column
    CSize icon;            // the column symbols
    CSize row;
    int header = 0;
};
CategoryRowMetrics GetCategoryRowMetrics(int width);
// "MS Sans Serif" 8, made once for the program.
CFont* GetCategoryRowFont();

// One category as a row of text: its name and its four counts of pictures, sounds, videos and others.
class SCategoryTileWnd : public STileBaseWnd {
public:
    void SetRange(SThing* container, int first, int last) override;
    void ShowSelection(SThing* item) override;
    void OnDocumentChange(int hint, void* what) override;
    BOOL IsSelected() override { return m_bSelected; }
    void CopyStateFrom(STileBaseWnd* other) override;
    void Redraw() override {}
    int GetCount(int n) const { return m_counts[n - 1]; }

protected:
    void ReadCounts();
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bSelected = FALSE;
    int m_counts[4] = {0, 0, 0, 0};
};

class SSegmentWnd : public SCategorySegmentWnd {
public:
    SSegmentWnd();
    ~SSegmentWnd() override;

    void SetRange(SThing* container, int first, int last) override;
    void ShowSelection(SThing* item) override;
    void OnDocumentChange(int hint, void* what) override;
    void OnPaletteChanged();

    void SetIndicatorsBelow(BOOL below) { m_bIndicatorsBelow = below; }
    void SetShowIndicators(BOOL show);
    void SetPictureSize(int cx, int cy);
    void SetBackground(CBitmap* bitmap) { m_pBackground = bitmap; }
    int TilesPerPage(SThing* item = nullptr);
    int Rows(SThing* item = nullptr);
    int Columns(SThing* item = nullptr);
    int InsertIndexAt(int x, int y);
    int ScrollForward(int n, BOOL* selectionLeft = nullptr);
    int ScrollBack(int n, BOOL* selectionLeft = nullptr);

    int GetTileCount() const { return int(m_tiles.size()); }
    STileBaseWnd* GetTile(int i) const { return m_tiles[size_t(i)]; }
    // Under the root the rows; else bin tiles.
    BOOL ShowsRows(SThing* item = nullptr) const;
    // The size of one tile for the segment's settings, and the pitch between them.
    CSize TileSize(SThing* item = nullptr);

    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override {}
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

protected:
    void DestroyTiles(size_t from);
    void DeleteDoomed();
    // The client area the grid fills: less the header above category rows.
    CRect GridArea();

    void OnPaint();
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bIndicatorsBelow = TRUE;
    BOOL m_bShowIndicators = TRUE;
    CSize m_sizePicture;
    std::vector<STileBaseWnd*> m_tiles;
    CBitmap* m_pBackground = nullptr;
    // Tiles whose windows went while a message of theirs may still be running; deleted afterwards.
    std::vector<STileBaseWnd*> m_doomed;
};
