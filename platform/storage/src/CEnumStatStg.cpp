/*
 * Hands out a storage's children as STATSTG records from a vector filled once in the constructor.
 * Next and Skip move one index through that vector, Reset puts it back to zero, and Clone copies
 * both vector and index, after which the two enumerators advance independently. The object starts
 * with one reference and deletes itself at the last Release.
 */
#include "CEnumStatStg.h"

#include "StgError.h"

#include <cstring>

CEnumStatStg::CEnumStatStg(const Node& storage) {
    m_items.reserve(storage.children.size());
    for (const auto& [key, n] : storage.children)
        m_items.push_back({n->name, n->type, n->type == STGTY_STREAM ? n->body->Size() : 0, n->mtime,
                           n->ctime, n->clsid, n->stateBits});
}

HRESULT CEnumStatStg::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumSTATSTG)) return E_NOINTERFACE;
    *ppvObject = static_cast<IEnumSTATSTG*>(this);
    AddRef();
    return S_OK;
}

ULONG CEnumStatStg::AddRef() {
    return ++m_cRef;
}

ULONG CEnumStatStg::Release() {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
}

// A null pceltFetched is accepted for at most one element, where the HRESULT alone tells the
// outcome. Running out early gives S_FALSE with a partial count.
HRESULT CEnumStatStg::Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) {
    if (pceltFetched) *pceltFetched = 0;
    return StgGuard([&]() -> HRESULT {
        if (!rgelt && celt) return STG_E_INVALIDPOINTER;
        if (celt > 1 && !pceltFetched) return STG_E_INVALIDPARAMETER;
        ULONG got = 0;
        while (got < celt && m_pos < m_items.size()) {
            const Item& it = m_items[m_pos];
            STATSTG& st = rgelt[got];
            std::memset(&st, 0, sizeof st);
            st.pwcsName = StgNameToCaller(it.name);
            st.type = it.type;
            st.cbSize.QuadPart = it.size;
            st.mtime = it.mtime;
            st.ctime = it.ctime;
            st.clsid = it.clsid;
            st.grfStateBits = it.stateBits;
            ++got;
            ++m_pos;
            // Updated per element, so that if StgNameToCaller fails midway the caller still knows
            // how many entries are filled.
            if (pceltFetched) *pceltFetched = got;
        }
        return got == celt ? S_OK : S_FALSE;
    });
}

// Stops at the end: with 5 items and m_pos at 3, Skip(4) finds 2 left, moves to 5 and returns
// S_FALSE.
HRESULT CEnumStatStg::Skip(ULONG celt) {
    size_t left = m_items.size() - m_pos;
    m_pos += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
}

HRESULT CEnumStatStg::Reset() {
    m_pos = 0;
    return S_OK;
}

HRESULT CEnumStatStg::Clone(IEnumSTATSTG** ppenum) {
    return StgGuard([&]() -> HRESULT {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        *ppenum = new CEnumStatStg(*this);
        return S_OK;
    });
}
