#pragma once
// One event of an event list: texts, repeat rule, category, banner data, style override and exceptions.

#include "data/DateSet.h"
#include "data/VLBannerData.h"
#include "data/VLEventRule.h"
#include "data/VLStyleOvride.h"

#include "base/Collections.h"
#include "base/GlobalMemory.h"

class CEventList;

class VLEvent : public CObject {
    DECLARE_SERIAL(VLEvent)
public:
    VLEvent();
    VLEvent(const VLEvent& other);
    ~VLEvent() override;
    VLEvent& operator=(const VLEvent& other);

    static void Construct(void* p) { new (p) VLEvent; }
    void Reset();
    void Serialize(CArchive& ar) override;
    // Loading as Serialize does, except that an empty exception block is only reported (TRUE), not made.
    BOOL LoadReportingEmptyBlock(CArchive& ar);
    void SerializeExceptions(CArchive& ar);

    HGLOBAL GetExceptionBlock() const { return exceptionBlock; }
    // Takes the block and nulls the caller's handle.
    void SetExceptionBlock(HGLOBAL& block);
    void FreeExceptionBlock();
    void FreeExceptionChains();

    int GetStyleReference() const { return categoryRef; }
    void SetStyleReference(int ref) { categoryRef = WORD(ref); }
    void TagStylesAndGraphics();

    WORD GetContainingEventList() const { return listIndex; }
    void SetContainingEventList(WORD list) { listIndex = list; }
    WORD GetEventIndex() const { return eventIndex; }
    void SetEventIndex(WORD index) { eventIndex = index; }
    BOOL IsBoxed() const { return bannerData.IsBoxed(); }
    // The open list that holds the event, null when none does.
    CEventList* GetPtrToContainingEventList() const;
    void NotifyListOfChange();

    DWORD firstDay;
    DWORD lastDay;
    WORD occurrenceCount;
    POSITION category;
    VLEventRule rule;
    WORD stepDays;
    BYTE strategy;
    VLBannerData bannerData;
    VLStyleOvride styleOverride;
    WORD nextByDate;
    WORD prevByDate;
    WORD nextInList;
    WORD prevInList;
    CString note;
    CString text;
    WORD reserved;
    LPBITMONTH addedDates = nullptr;
    LPBITMONTH deletedDates = nullptr;
    DWORD searchPosition;
    char firstLetter;
    WORD listIndex;
    WORD eventIndex;
    WORD categoryRef;
    HGLOBAL exceptionBlock = nullptr;
    WORD originEventIndex = 0;
    WORD originListIndex = 0;

private:
    // TRUE when the block is empty and emptyReported asked for none to be made.
    BOOL InputExceptions(CArchive& ar, bool emptyReported = false);
    BOOL SerializeFields(CArchive& ar, bool emptyReported);
    void OutputExceptions(CArchive& ar);
};
