/*
 * Keeps a private copy of each child's details, so later changes to the tree do not show in a
 * running enumeration. The destructor is private, which leaves Release as the way for callers to
 * end an instance.
 */
#pragma once
// Enumerates a storage's elements in tree order, from a snapshot taken when it was made.

#include "StorageTree.h"
#include "storage/Interfaces.h"

#include <vector>

class CEnumStatStg final : public IEnumSTATSTG {
public:
    struct Item {
        std::u16string name;
        DWORD type;
        ULONGLONG size;
        FILETIME mtime, ctime;
        CLSID clsid;
        DWORD stateBits;
    };
    explicit CEnumStatStg(const Node& storage);
    // Leaves out m_cRef, so a clone starts with its own single reference whatever the count of the
    // original.
    CEnumStatStg(const CEnumStatStg& other) : m_items(other.m_items), m_pos(other.m_pos) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumSTATSTG** ppenum) override;

private:
    ~CEnumStatStg() override = default;
    ULONG m_cRef = 1;
    std::vector<Item> m_items;
    size_t m_pos = 0;
};
