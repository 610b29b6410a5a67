#pragma once
// An event drawn as one bar across the cells of its days, and the calendar's list of banners.

#include "drawing/CCellOccurrence.h"

class VLBanner : public CCellOccurrence {
    DECLARE_DYNAMIC(VLBanner)
public:
    VLBanner();
    VLBanner(const VLBanner& other);
    VLBanner& operator=(const VLBanner& other);
    ~VLBanner() override = default;

    void Serialize(CArchive&) override {}

    void Reset();
    void SetEqual(const VLBanner& other);
    // Exchanges the whole content, base included.
    void Swap(VLBanner& other);

    POSITION GetCellFirst() const { return m_CellFirst; }
    void SetCellFirst(POSITION p) { m_CellFirst = p; }
    POSITION GetCellLast() const { return m_CellLast; }
    void SetCellLast(POSITION p) { m_CellLast = p; }
    short GetLen() const { return m_Len; }
    void SetLen(short n) { m_Len = n; }
    short IncrementBannerLength() { return ++m_Len; }

private:
    POSITION m_CellFirst = nullptr;
    POSITION m_CellLast = nullptr;
    short m_Len = 0;
};

// Owns its banners; assignment replaces them with deep copies.
class VLBanners : public CTypedOwnedList<VLBanner> {
public:
    VLBanners() = default;
    VLBanners(const VLBanners&) = delete;
    VLBanners& operator=(const VLBanners& other) {
        SetEqual(other);
        return *this;
    }
    ~VLBanners() override = default;

    void SetEqual(const VLBanners& other);
    void DeleteAll();
    VLBanner* GetNextBanner(POSITION& pos) const { return static_cast<VLBanner*>(GetNext(pos)); }
    VLBanner* GetBannerAt(POSITION pos) const { return static_cast<VLBanner*>(GetAt(pos)); }
};
