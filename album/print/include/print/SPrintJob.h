#pragma once
// One print or preview run of the album's catalogue: for each chosen category a header, then bin by bin
// each object's picture and texts. A page table keeps where every page starts, so preview can show the
// pages in any order and an object cut by a page end is finished on the next page.

#include "model/SResString.h"

#include "base/Types.h"

#include <array>
#include <memory>
#include <vector>

class CDC;
class CObList;
class CPrintInfo;
class SCategory;
class SDib;
class SOleObject;
class SOrrDoc;
class SPageComposer;
class SRootCategory;

class SPrintJob {
public:
    SPrintJob(CDC* pDC, CPrintInfo* pInfo, SOrrDoc* pDoc);
    ~SPrintJob();
    SPrintJob(const SPrintJob&) = delete;
    SPrintJob& operator=(const SPrintJob&) = delete;

    // After the class library's own preparation of the DC: tells the print loop whether the page prints.
    void PreparePage(CDC* pDC, CPrintInfo* pInfo);
    // pList: the categories to print, in order.
    void PrintPage(CDC* pDC, CPrintInfo* pInfo, CObList* pList);

    // Category index in the print list, bin index, object slot, object step.
    using Position = std::array<int, 4>;
    // Where page p starts; null while the pages before it were not printed.
    const Position* GetPageStart(UINT page) const;
    int GetLastPage() const { return m_nLastPage; }
    SPageComposer* GetComposer() const { return m_pComposer.get(); }

private:
    struct PageContext;
    // The texts of one object as it is printed.
    struct ObjectInfo {
        SResString name{""}, fileName{""}, description{""}, keywords{""};
        std::unique_ptr<SDib> picture;
    };

    void ReadCategory(int i, SResString& name, SResString& description);
    void ReadBin(int j);
    // FALSE when the slot maps to no object.
    BOOL ReadObject(int k, ObjectInfo& info);
    // The step where the block stopped for want of room, or -1 when it fitted; force: the block's first
    // item is drawn even when it does not fit.
    int PrintObjectBlock(PageContext& page, int k, int step, ObjectInfo& info, BOOL force);
    // The children of the current bin in slot order.
    void MapSlots();

    CDC* m_pDC;
    CPrintInfo* m_pInfo;
    SRootCategory* m_pRoot;
    SCategory* m_pCurrentCategory = nullptr;
    SCategory* m_pCurrentBin = nullptr;
    SOleObject* m_pCurrentObject = nullptr;
    SOrrDoc* m_pDocument;
    std::unique_ptr<SPageComposer> m_pComposer;
    int m_nObjectCount = 0;
    int m_nBinCount = 0;
    Position m_pageStart{};
    // Entry p - 1 holds the start of page p; it grows as pages are printed.
    std::vector<Position> m_pageTable;
    int m_nLastPage = 0x8000;
    CObList* m_pPrintList = nullptr;

    std::vector<int> m_slots;
    BOOL m_bSlotsMapped = FALSE;
};
