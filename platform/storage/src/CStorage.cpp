/*
 * Implements a storage as a handle on a tree node plus the transaction level (Scope) that the node
 * belongs to. Creating, renaming and destroying elements edits the node's children in memory and
 * marks the level dirty. Commit passes the changes one step outward, from a transacted child to
 * its parent's level or from the root to the CDocFile. Child handles hold a reference to their
 * parent, so the root and its file outlive them. Methods that touch the tree call CheckAlive
 * first, because another handle may have removed the node or reverted the level.
 */
#include "CStorage.h"

#include "CEnumStatStg.h"
#include "CStream.h"
#include "StgError.h"
#include "StgRef.h"
#include "base/CodePage.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kCopyMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Selects the direct children that CopyTo leaves out, by kind or by key. Entries of skipKeys are
// compared with Node::key, so they must have gone through StgNameKey.
struct CopyFilter {
    bool skipStreams = false;
    bool skipStorages = false;
    std::vector<std::u16string> skipKeys;
    bool Skips(const Node& n) const {
        if (n.type == STGTY_STREAM ? skipStreams : skipStorages) return true;
        for (const auto& k : skipKeys)
            if (k == n.key) return true;
        return false;
    }
};

// Copies through the destination's own interface, so any storage can receive the elements.
HRESULT CopyNode(const Node& src, IStorage* dest, const CopyFilter& filter) {
    // A failure here or later returns at once, and elements already copied stay in the
    // destination.
    HRESULT hr = dest->SetClass(src.clsid);
    if (FAILED(hr)) return hr;
    std::vector<BYTE> buf;
    for (const auto& [key, child] : src.children) {
        if (filter.Skips(*child)) continue;
        std::string name = VLUtf16ToAnsi(child->name);
        if (child->type == STGTY_STREAM) {
            StgRef<IStream> out;
            hr = dest->CreateStream(name.c_str(), STGM_CREATE | kCopyMode, 0, 0, &out);
            if (FAILED(hr)) return hr;
            child->body->Prepare();
            // Content moves in blocks of up to 65536 bytes: a stream of 150000 can go as 65536,
            // 65536 and 18928.
            buf.resize(1 << 16);
            ULONGLONG size = child->body->Size();
            for (ULONGLONG off = 0; off < size;) {
                size_t n = child->body->ReadAt(off, buf.data(), buf.size());
                // The body ended before its stated size. Without this throw the loop would never
                // advance.
                if (n == 0) ThrowStg(STG_E_DOCFILECORRUPT);
                ULONG done = 0;
                hr = out->Write(buf.data(), ULONG(n), &done);
                if (FAILED(hr)) return hr;
                off += n;
            }
        } else {
            StgRef<IStorage> sub;
            // An existing sub-storage is opened and merged into, whereas streams are replaced. If
            // a CStorage destination holds a stream under this name, OpenStorage answers
            // STG_E_FILENOTFOUND and CreateStorage then replaces that stream.
            hr = dest->OpenStorage(name.c_str(), nullptr, kCopyMode, nullptr, 0, &sub);
            if (hr == STG_E_FILENOTFOUND)
                hr = dest->CreateStorage(name.c_str(), STGM_CREATE | kCopyMode, 0, 0, &sub);
            if (FAILED(hr)) return hr;
            // The empty filter limits exclusions to the top level, so deeper elements are copied
            // even if their names or kinds were excluded above.
            hr = CopyNode(*child, sub.get(), CopyFilter{});
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Copies the terminator too, hence the extra byte. The receiver frees the block with
// CoTaskMemFree.
LPOLESTR CopyToCaller(const std::string& s) {
    auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc(s.size() + 1));
    if (!p) ThrowStg(STG_E_INSUFFICIENTMEMORY);
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace

CStorage::CStorage(std::unique_ptr<CDocFile> doc) : m_doc(std::move(doc)) {
    m_scope = m_doc->RootLevel();
    m_node = m_scope->top;
    m_grfMode = m_doc->GrfMode();
    m_bOwnLevel = true;
    // A transacted root changes only its overlay; its access decides whether Commit may write the file.
    m_bWritable = m_doc->Transacted() || m_doc->Mode().Writes();
}

// m_opened stays on the node in the parent's level even when m_node points to a transacted clone.
// The open count therefore sits where the parent looks when someone tries to open or replace the
// element.
CStorage::CStorage(CStorage* parent, std::shared_ptr<Node> node, const StgModeInfo& mode, DWORD grfMode)
    : m_pParent(parent), m_opened(node), m_grfMode(grfMode) {
    m_pParent->AddRef();
    ++m_opened->openCount;
    if (mode.transacted) {
        m_scope = std::make_shared<Scope>();
        // Edits go to this clone, and the parent's node stays as it was until Commit. parentNode
        // remembers where to deliver them.
        m_scope->top = CloneTree(*node);
        m_scope->parent = parent->m_scope;
        m_scope->parentNode = node;
        m_node = m_scope->top;
        m_bOwnLevel = true;
    } else {
        m_scope = parent->m_scope;
        m_node = std::move(node);
    }
    m_bWritable = mode.Writes();
}

// The root has neither m_opened nor m_pParent. For a child, releasing the parent may delete it
// and, further up, trigger the root's final write.
CStorage::~CStorage() {
    if (m_opened) --m_opened->openCount;
    if (m_pParent) m_pParent->Release();
}

HRESULT CStorage::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStorage)) return E_NOINTERFACE;
    *ppvObject = static_cast<IStorage*>(this);
    AddRef();
    return S_OK;
}

ULONG CStorage::AddRef() {
    return ++m_cRef;
}

ULONG CStorage::Release() {
    ULONG n = --m_cRef;
    // Children hold references, so the count of a root cannot reach zero while an element handle
    // is open.
    if (n == 0) {
        // A direct-mode root writes its changes when it goes.
        if (m_doc && !m_doc->Transacted() && m_doc->NeedsWrite()) m_doc->Commit(STGC_DEFAULT);
        delete this;
    }
    return n;
}

// Throws instead of returning a code, so it belongs inside a StgGuard lambda.
void CStorage::CheckAlive() const {
    if (m_node->removed || m_scope->Orphaned()) ThrowStg(STG_E_REVERTED);
}

void CStorage::Changed() {
    m_node->mtime = StgNow();
    m_scope->dirty = true;
}

// Clears the way for a new element and returns the one it displaced, or null if the key was free.
// It deletes at once, so callers must finish their mode, name and access checks beforehand.
std::shared_ptr<Node> CStorage::TakeFreeName(const std::u16string& key, bool replace) {
    auto existing = m_node->Find(key);
    if (!existing) return nullptr;
    if (!replace) ThrowStg(STG_E_FILEALREADYEXISTS);
    // An element in use cannot be replaced, unlike in DestroyElement, which removes it under its
    // open handles.
    if (existing->openCount) ThrowStg(STG_E_ACCESSDENIED);
    MarkRemoved(*existing);
    m_node->children.erase(key);
    return existing;
}

// Walks the subtree, this node included, with an explicit stack and compares node addresses. A
// destination inside a transacted level has cloned nodes and is not found, but a copy into it does
// end because the source tree does not grow.
bool CStorage::Contains(const Node* target) const {
    std::vector<const Node*> todo{m_node.get()};
    while (!todo.empty()) {
        const Node* n = todo.back();
        todo.pop_back();
        if (n == target) return true;
        for (const auto& [k, c] : n->children)
            todo.push_back(c.get());
    }
    return false;
}

HRESULT CStorage::CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        CheckAlive();
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::StreamElement, true);
        std::u16string name = StgNameFromCaller(pwcsName);
        // Checked before TakeFreeName, so a refused call leaves the existing element in place.
        if (!m_bWritable) return STG_E_ACCESSDENIED;
        std::u16string key = StgNameKey(name);
        TakeFreeName(key, mode.create);
        auto node = NewNode(name, STGTY_STREAM);
        node->body = std::make_shared<MemoryBody>();
        m_node->AddChild(node);
        Changed();
        *ppstm = new CStream(this, m_scope, node, mode, grfMode);
        return S_OK;
    });
}

HRESULT CStorage::OpenStream(LPCOLESTR pwcsName, void*, DWORD grfMode, DWORD, IStream** ppstm) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        CheckAlive();
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::StreamElement);
        auto node = m_node->Find(StgNameKey(StgNameFromCaller(pwcsName)));
        // A storage of that name is reported as not found, just like a missing element.
        if (!node || node->type != STGTY_STREAM) return STG_E_FILENOTFOUND;
        if (mode.Writes() && !m_bWritable) return STG_E_ACCESSDENIED;
        // One opening at a time, whatever sharing mode was asked for. Further handles on the same
        // stream come from IStream::Clone.
        if (node->openCount) return STG_E_ACCESSDENIED;
        node->body->Prepare();
        *ppstm = new CStream(this, m_scope, node, mode, grfMode);
        return S_OK;
    });
}

HRESULT CStorage::CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD, DWORD, IStorage** ppstg) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        CheckAlive();
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::CreateElement);
        std::u16string name = StgNameFromCaller(pwcsName);
        if (!m_bWritable) return STG_E_ACCESSDENIED;
        std::u16string key = StgNameKey(name);
        TakeFreeName(key, mode.create);
        auto node = NewNode(name, STGTY_STORAGE);
        node->ctime = node->mtime = StgNow();
        m_node->AddChild(node);
        Changed();
        *ppstg = new CStorage(this, node, mode, grfMode);
        return S_OK;
    });
}

HRESULT CStorage::OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                              DWORD, IStorage** ppstg) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstg) return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        // Priority storages and exclusion lists are not supported on opening and are refused
        // before the tree is consulted.
        if (pstgPriority || snbExclude) return STG_E_INVALIDPARAMETER;
        CheckAlive();
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::OpenElement);
        auto node = m_node->Find(StgNameKey(StgNameFromCaller(pwcsName)));
        if (!node || node->type != STGTY_STORAGE) return STG_E_FILENOTFOUND;
        if (mode.Writes() && !m_bWritable) return STG_E_ACCESSDENIED;
        if (node->openCount) return STG_E_ACCESSDENIED;
        *ppstg = new CStorage(this, node, mode, grfMode);
        return S_OK;
    });
}

HRESULT CStorage::CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) {
    return StgGuard([&]() -> HRESULT {
        if (!pstgDest || (ciidExclude && !rgiidExclude)) return STG_E_INVALIDPOINTER;
        CheckAlive();
        CopyFilter filter;
        // Other interface identifiers in the list have no effect.
        for (DWORD i = 0; i < ciidExclude; ++i) {
            if (IsEqualIID(rgiidExclude[i], IID_IStream)) filter.skipStreams = true;
            if (IsEqualIID(rgiidExclude[i], IID_IStorage)) filter.skipStorages = true;
        }
        for (SNB p = snbExclude; p && *p; ++p)
            filter.skipKeys.push_back(StgNameKey(VLAnsiToUtf16(*p)));
        // Copying a storage into itself or below itself would never end.
        if (auto* dest = dynamic_cast<CStorage*>(pstgDest); dest && Contains(dest->m_node.get()))
            return STG_E_ACCESSDENIED;
        return CopyNode(*m_node, pstgDest, filter);
    });
}

// For a storage without a level of its own this does nothing, since its changes already sit in the
// parent's level and go out with that level's commit.
HRESULT CStorage::Commit(DWORD grfCommitFlags) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        if (m_doc) return m_doc->Commit(grfCommitFlags);
        if (!m_bOwnLevel || !m_scope->dirty) return S_OK;
        // A transacted child hands a copy of its level to the level below.
        Node& target = *m_scope->parentNode;
        // Cloned so that edits made here after the commit do not reach the parent's tree until the
        // next one.
        auto fresh = CloneTree(*m_scope->top);
        for (auto& [k, c] : target.children)
            MarkRemoved(*c);
        // The children are swapped inside the existing node, which keeps its identity, so handles
        // and parentNode links to it remain valid.
        target.children = std::move(fresh->children);
        target.clsid = fresh->clsid;
        target.stateBits = fresh->stateBits;
        target.mtime = fresh->mtime;
        // Without this the parent level would look unchanged and its own Commit could return
        // early, losing what was just delivered.
        m_scope->parent->dirty = true;
        m_scope->dirty = false;
        return S_OK;
    });
}

HRESULT CStorage::Revert() {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        if (m_doc) {
            m_doc->Revert();
            m_node = m_scope->top;
        } else if (m_bOwnLevel) {
            // Handles opened inside this level stop working with STG_E_REVERTED.
            MarkRemoved(*m_scope->top);
            m_scope->top = CloneTree(*m_scope->parentNode);
            m_scope->dirty = false;
            // This handle must follow to the new top; its old node is marked removed and would
            // fail the next CheckAlive.
            m_node = m_scope->top;
        }
        return S_OK;
    });
}

HRESULT CStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum) {
    return StgGuard([&]() -> HRESULT {
        if (!ppenum) return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        CheckAlive();
        *ppenum = new CEnumStatStg(*m_node);
        return S_OK;
    });
}

HRESULT CStorage::DestroyElement(LPCOLESTR pwcsName) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        std::u16string key = StgNameKey(StgNameFromCaller(pwcsName));
        if (!m_bWritable) return STG_E_ACCESSDENIED;
        auto node = m_node->Find(key);
        if (!node) return STG_E_FILENOTFOUND;
        // Handles still open on the element, or below it, now answer STG_E_REVERTED.
        MarkRemoved(*node);
        m_node->children.erase(key);
        Changed();
        return S_OK;
    });
}

// Keeps the same node, so content and open handles survive the new name.
HRESULT CStorage::RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        std::u16string oldKey = StgNameKey(StgNameFromCaller(pwcsOldName));
        std::u16string newName = StgNameFromCaller(pwcsNewName);
        std::u16string newKey = StgNameKey(newName);
        if (!m_bWritable) return STG_E_ACCESSDENIED;
        auto node = m_node->Find(oldKey);
        if (!node) return STG_E_FILENOTFOUND;
        // If both names have the same key, the element found would be the one being renamed, so
        // that case is let through.
        if (newKey != oldKey && m_node->Find(newKey)) return STG_E_FILEALREADYEXISTS;
        // Erased under the old key before node->key changes. The local shared_ptr keeps the node
        // alive in between.
        m_node->children.erase(oldKey);
        node->name = newName;
        node->key = newKey;
        m_node->AddChild(node);
        Changed();
        return S_OK;
    });
}

HRESULT CStorage::SetClass(REFCLSID clsid) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        if (!m_bWritable) return STG_E_ACCESSDENIED;
        m_node->clsid = clsid;
        // Marks the level directly instead of calling Changed, which leaves mtime untouched.
        m_scope->dirty = true;
        return S_OK;
    });
}

HRESULT CStorage::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
    return StgGuard([&]() -> HRESULT {
        if (!pstatstg) return STG_E_INVALIDPOINTER;
        if (grfStatFlag > STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        CheckAlive();
        // Filled locally and copied out at the end, so a failed name allocation leaves the
        // caller's structure unmodified.
        STATSTG st;
        std::memset(&st, 0, sizeof st);
        st.type = STGTY_STORAGE;
        st.mtime = m_node->mtime;
        st.ctime = m_node->ctime;
        st.grfMode = m_grfMode;
        st.clsid = m_node->clsid;
        st.grfStateBits = m_node->stateBits;
        // Runs after the node's times are set, so whatever it writes into st takes precedence for
        // the root.
        if (m_doc) m_doc->FileTimes(st);
        if (grfStatFlag == STATFLAG_DEFAULT)
            st.pwcsName = m_doc ? CopyToCaller(m_doc->DisplayName()) : StgNameToCaller(m_node->name);
        *pstatstg = st;
        return S_OK;
    });
}
