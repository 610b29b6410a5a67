/*
 * Passes painting on to the owner, drawing first and invalidating the cell second; without an
 * owner a repaint does nothing.
 */
#include "velbase/VLGridButton.h"

void VLGridButton::Create(const RECT& cell, VLBTN_STYLE style, UINT nID, VLGridButtonOwner* pOwner) {
    m_rect = cell;
    m_style = style;
    m_nID = nID;
    m_pOwner = pOwner;
}

void VLGridButton::InvalidateRect(const RECT*, BOOL bErase) {
    if (!m_pOwner) return;
    m_pOwner->DrawButton(m_rect, m_text, m_style, m_state, m_bEvent);
    m_pOwner->InvalidateCell(m_rect, bErase);
}
