/*
 * Holds a parsed script as nested lists: a profile owns sections, a section owns keys, and a key
 * is itself a list of value strings. The lists store plain pointers, so items arrive as
 * unique_ptr, are released into the list, and are deleted again by RemoveAll. Copies are deep at
 * each level. A script reader can append to the last section or key without keeping a pointer to
 * it.
 */
#include "installer/CInstallProfile.h"

namespace {
// A section is itself a list, so it goes in as a CObject: the list overload would add its keys.
template <class T> void Append(CObList& list, std::unique_ptr<T> item) {
    // Ownership is given up only after AddTail has returned, so the item is still freed if adding
    // throws.
    list.AddTail(static_cast<CObject*>(item.get()));
    item.release();
}
} // namespace

CProfileKey::CProfileKey(const CProfileKey& other) : CStringList(), m_name(other.m_name) {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddTail(other.GetNext(pos));
}

// The shared empty string lets a key without values return a valid reference. Otherwise the
// reference points into the list and lasts only as long as its first node.
const CString& CProfileKey::GetFirstValue() const {
    static const CString empty;
    return IsEmpty() ? empty : Node(m_pNodeHead)->data;
}

CProfileSection::CProfileSection(const CProfileSection& other) : CObList(), m_name(other.m_name) {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddKey(std::make_unique<CProfileKey>(*other.GetNextKey(pos)));
}

CProfileSection::~CProfileSection() {
    RemoveAll();
}

void CProfileSection::AddKey(std::unique_ptr<CProfileKey> key) {
    if (key) Append(*this, std::move(key));
}

CProfileKey* CProfileSection::GetLastKey() const {
    return IsEmpty() ? nullptr : static_cast<CProfileKey*>(GetTail());
}

// The base list frees its nodes but not the objects they point to, so each key is deleted here.
void CProfileSection::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<CProfileKey*>(RemoveHead());
}

CInstallProfile::CInstallProfile(const CInstallProfile& other) : CObList(), m_name(other.m_name) {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddSection(std::make_unique<CProfileSection>(*other.GetNextSection(pos)));
}

CInstallProfile::~CInstallProfile() {
    RemoveAll();
}

void CInstallProfile::AddSection(std::unique_ptr<CProfileSection> section) {
    if (section) Append(*this, std::move(section));
}

// Before the first section there is nowhere to put the key, and it is freed on return.
void CInstallProfile::AddKeyToLastSection(std::unique_ptr<CProfileKey> key) {
    if (!IsEmpty()) static_cast<CProfileSection*>(GetTail())->AddKey(std::move(key));
}

// Text that arrives before any section, or before the last section has a key, is dropped.
void CInstallProfile::AddValueToLastKey(LPCSTR text) {
    if (IsEmpty()) return;
    if (CProfileKey* key = static_cast<CProfileSection*>(GetTail())->GetLastKey()) key->AddValue(text);
}

void CInstallProfile::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<CProfileSection*>(RemoveHead());
}
