/*
 * Copies, resets and swaps banners, which add a first cell, a last cell and a length to the cell
 * occurrence they extend. The cell pointers are copied as they stand, so a copy refers to the same
 * cells. The list functions treat the banners in a list as owned by it: setting one list equal to
 * another deletes the old banners, then appends a newly allocated copy of each.
 */
#include "drawing/VLBanner.h"

// The class information names CObject as the base, as the banner has always been registered.
IMPLEMENT_DYNAMIC(VLBanner, CObject)

VLBanner::VLBanner() = default;

VLBanner::VLBanner(const VLBanner& other) : CCellOccurrence(other) {
    m_CellFirst = other.m_CellFirst;
    m_CellLast = other.m_CellLast;
    m_Len = other.m_Len;
}

VLBanner& VLBanner::operator=(const VLBanner& other) {
    SetEqual(other);
    return *this;
}

void VLBanner::Reset() {
    CCellOccurrence::Reset();
    m_CellFirst = m_CellLast = nullptr;
    m_Len = 0;
}

void VLBanner::SetEqual(const VLBanner& other) {
    if (&other == this) return;
    CCellOccurrence::SetEqual(other);
    m_CellFirst = other.m_CellFirst;
    m_CellLast = other.m_CellLast;
    m_Len = other.m_Len;
}

void VLBanner::Swap(VLBanner& other) {
    if (&other == this) return;
    VLBanner held(*this);
    SetEqual(other);
    other.SetEqual(held);
}

void VLBanners::DeleteAll() {
    POSITION pos = GetHeadPosition();
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

void VLBanners::SetEqual(const VLBanners& other) {
    if (&other == this) return;
    DeleteAll();
    POSITION pos = other.GetHeadPosition();
    while (pos)
        AddTail(new VLBanner(*other.GetNextBanner(pos)));
}
