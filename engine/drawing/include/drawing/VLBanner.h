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

    // Column or row of the first or last cell; -1 when that cell is not set.
    int GetFirstCol(CCalendar& calendar) const;
    int GetLastCol(CCalendar& calendar) const;
    int GetFirstRow(CCalendar& calendar) const;
    int GetLastRow(CCalendar& calendar) const;

    // Lays the bar out at the bottom of the row's cells and raises their lower limits above it.
    void Calculate(CCalendar& calendar, CDC* dc, WORD row);
    // TRUE when drawn.
    BOOL Display(CCalendar& calendar, CDC* dc, WORD row);
    // Shortens the text with "..." to fit width; the new length, 0 when not even "..." fits.
    static int TruncateHorzBannerText(CDC* dc, WORD width, CString& text, int length);
    void MarkHorzBannerOverflow(CCalendar& calendar, WORD row);

    // The kit's banner passes over a range of cells, as the layout plug-ins call them.
    static void CalculateHorzBanners(CCalendar& calendar, CDC* dc, POSITION first, POSITION last);
    static void OutputHorzBanners(CCalendar& calendar, CDC* dc, POSITION first, POSITION last);
    // Per row: longest first, by priority among equal lengths.
    static void SortBannerOccurrences(CCalendar& calendar);
    static BOOL DoesCalendarHaveBanner(CCalendar& calendar);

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
