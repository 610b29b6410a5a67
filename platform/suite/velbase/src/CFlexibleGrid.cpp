#include "velbase/CFlexibleGrid.h"

#include <algorithm>

void CFlexibleGrid::SetGrid(const RECT& rect, int nRows, int nColumns) {
    m_rect = rect;
    m_nRows = std::max(nRows, 0);
    m_nColumns = std::max(nColumns, 0);
    int width = m_rect.Width();
    int height = m_rect.Height();
    m_nCellWidth = m_nColumns ? width / m_nColumns : 0;
    m_nExtraWidth = m_nColumns ? width % m_nColumns : 0;
    m_nCellHeight = m_nRows ? height / m_nRows : 0;
    m_nExtraHeight = m_nRows ? height % m_nRows : 0;
}

int CFlexibleGrid::Left(int nColumn) const {
    return m_rect.left + nColumn * m_nCellWidth + std::min(nColumn, m_nExtraWidth);
}

int CFlexibleGrid::Top(int nRow) const {
    return m_rect.top + nRow * m_nCellHeight + std::min(nRow, m_nExtraHeight);
}

CRect CFlexibleGrid::GetCellRect(int nRow, int nColumn) const {
    int left = Left(nColumn);
    int top = Top(nRow);
    int width = m_nCellWidth + (nColumn < m_nExtraWidth ? 1 : 0);
    int height = m_nCellHeight + (nRow < m_nExtraHeight ? 1 : 0);
    return CRect(left, top, left + width, top + height);
}

void CFlexibleGrid::HitTest(POINT pt, int& nRow, int& nColumn) const {
    nRow = nColumn = -1;
    if (!m_rect.PtInRect(pt)) return;
    // The quotient may land one cell too far, where the wider first cells push the edges right; tiny
    // cells with a large remainder can push it further, so step back until the edge is not past the point.
    if (m_nCellWidth > 0) {
        nColumn = (pt.x - m_rect.left) / m_nCellWidth;
        while (nColumn > 0 && pt.x < Left(nColumn))
            --nColumn;
    }
    if (m_nCellHeight > 0) {
        nRow = (pt.y - m_rect.top) / m_nCellHeight;
        while (nRow > 0 && pt.y < Top(nRow))
            --nRow;
    }
}
