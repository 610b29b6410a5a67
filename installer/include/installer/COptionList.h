#pragma once
// The install options, kept sorted by option number, and the tree questions the option pages ask.

#include "base/CList.h"
#include "installer/COption.h"

#include <memory>

class COptionList : public CObList {
public:
    COptionList() = default;
    COptionList(const COptionList& other);
    COptionList& operator=(const COptionList&) = delete;
    ~COptionList() override;

    void AddSection(const CProfileSection& section);
    // Before the first option whose number sorts after it, so equal numbers keep their order.
    void Insert(std::unique_ptr<COption> option);
    COption* GetNextOption(POSITION& pos) const { return static_cast<COption*>(CObList::GetNext(pos)); }

    void FindParents();
    void CheckTypical();
    void ClearMarks();
    void MarkDescendants(const CString& option, BOOL clearFirst);
    void SetDescendantsChecked(const CString& option, BOOL checked);
    BOOL AllDescendantsSelected(const CString& option);
    BOOL AnyDescendantSelected(const CString& option);
    BOOL NoDescendantSelected(const CString& option);
    // The option's own space, whatever its choice, and that of its selected descendants.
    DWORD GetSpaceWithDescendants(const CString& option);
    DWORD GetTotalSpace();
    DWORD GetTotal() const { return m_total; }

    void RemoveAll();

private:
    // At the end, unsorted: for copies of a list that is sorted already.
    void Add(std::unique_ptr<COption> option);
    int CountMarkedSelected(const CString& option, int* marked);

    DWORD m_total = 0;
};
