#pragma once
// A grid's geometry: the rectangle divided into rows and columns. The first columns, as many as the
// width's remainder, are one pixel wider, and the first rows likewise taller, so the cells fill the
// rectangle exactly. The controls fill the members directly or through SetGrid.

#include "base/CObject.h"
#include "base/Geometry.h"

class CFlexibleGrid : public CObject {
public:
    CFlexibleGrid() = default;

    // Sets the rectangle, rows and columns and works out the cell sizes and remainders.
    void SetGrid(const RECT& rect, int nRows, int nColumns);
    CRect GetCellRect(int nRow, int nColumn) const;
    // The cell under a point of the rectangle; -1 for both outside it, -1 on an axis whose cell size is 0.
    void HitTest(POINT pt, int& nRow, int& nColumn) const;

    CRect m_rect;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nExtraWidth = 0;
    int m_nExtraHeight = 0;
    int m_nRows = 0;
    int m_nColumns = 0;

private:
    int Left(int nColumn) const;
    int Top(int nRow) const;
};
