#include "installer/COptionList.h"

#include "installer/CInstallProfile.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
std::string_view View(const CString& s) {
    return {s.c_str(), size_t(s.GetLength())};
}
} // namespace

COptionList::COptionList(const COptionList& other) : CObList(), m_total(other.m_total) {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        Add(std::make_unique<COption>(*other.GetNextOption(pos)));
}

COptionList::~COptionList() {
    RemoveAll();
}

void COptionList::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<COption*>(RemoveHead());
}

void COptionList::AddSection(const CProfileSection& section) {
    auto option = std::make_unique<COption>();
    option->ReadSection(section);
    Insert(std::move(option));
}

void COptionList::Insert(std::unique_ptr<COption> option) {
    if (!option) return;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (GetNextOption(pos)->OptionRef().Compare(option->OptionRef()) > 0) {
            InsertBefore(at, option.get());
            option.release();
            return;
        }
    }
    Add(std::move(option));
}

void COptionList::Add(std::unique_ptr<COption> option) {
    AddTail(option.get());
    option.release();
}

void COptionList::FindParents() {
    // One pass for the parents named, one for the options: a script's options may run to thousands.
    std::unordered_set<std::string_view> parents;
    for (POSITION pos = GetHeadPosition(); pos;)
        parents.insert(View(GetNextOption(pos)->ParentRef()));
    for (POSITION pos = GetHeadPosition(); pos;) {
        COption* option = GetNextOption(pos);
        if (parents.count(View(option->OptionRef()))) option->m_hasChildren = TRUE;
    }
}

void COptionList::CheckTypical() {
    for (POSITION pos = GetHeadPosition(); pos;) {
        COption* option = GetNextOption(pos);
        option->SetChecked(option->m_typical);
    }
}

void COptionList::ClearMarks() {
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextOption(pos)->m_mark = FALSE;
}

void COptionList::MarkDescendants(const CString& option, BOOL clearFirst) {
    if (clearFirst) ClearMarks();
    // A marked option's descendants are marked already, so each option has its children looked for
    // once: the walk ends after as many levels as there are options, even where the parent links
    // run in a circle.
    // The children of each parent are found once, so a call takes time in step with the options and not
    // with their square (the option pages ask this of every row they show).
    std::unordered_map<std::string_view, std::vector<COption*>> children;
    for (POSITION pos = GetHeadPosition(); pos;) {
        COption* child = GetNextOption(pos);
        children[View(child->ParentRef())].push_back(child);
    }
    std::vector<const COption*> pending;
    // A number given to several options has its children marked once, by the first of them.
    auto markChildrenOf = [&](const CString& parent) {
        const auto at = children.find(View(parent));
        if (at == children.end()) return;
        for (COption* child : at->second) {
            if (child->m_mark) continue;
            child->m_mark = TRUE;
            pending.push_back(child);
        }
        children.erase(at);
    };
    markChildrenOf(option);
    while (!pending.empty()) {
        const COption* next = pending.back();
        pending.pop_back();
        markChildrenOf(next->OptionRef());
    }
}

void COptionList::SetDescendantsChecked(const CString& option, BOOL checked) {
    MarkDescendants(option, TRUE);
    for (POSITION pos = GetHeadPosition(); pos;) {
        COption* o = GetNextOption(pos);
        if (o->m_mark) o->SetChecked(checked);
    }
}

int COptionList::CountMarkedSelected(const CString& option, int* marked) {
    MarkDescendants(option, TRUE);
    int selected = 0;
    *marked = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        const COption* o = GetNextOption(pos);
        if (!o->m_mark) continue;
        ++*marked;
        if (o->IsSelected()) ++selected;
    }
    return selected;
}

BOOL COptionList::AllDescendantsSelected(const CString& option) {
    int marked = 0;
    return CountMarkedSelected(option, &marked) == marked;
}

BOOL COptionList::AnyDescendantSelected(const CString& option) {
    int marked = 0;
    return CountMarkedSelected(option, &marked) > 0;
}

BOOL COptionList::NoDescendantSelected(const CString& option) {
    int marked = 0;
    return CountMarkedSelected(option, &marked) == 0;
}

DWORD COptionList::GetSpaceWithDescendants(const CString& option) {
    MarkDescendants(option, TRUE);
    DWORD sum = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        const COption* o = GetNextOption(pos);
        if (o->OptionRef() == option) sum += o->m_space.Get();
        if (o->m_mark && o->IsSelected()) sum += o->m_space.Get();
    }
    return sum;
}

DWORD COptionList::GetTotalSpace() {
    DWORD sum = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        const COption* o = GetNextOption(pos);
        if (o->IsSelected()) sum += o->m_space.Get();
    }
    m_total = sum;
    return sum;
}
