#pragma once
// IStorage over a node of the tree: the root of an open file, or a storage inside it.

#include "CDocFile.h"
#include "storage/Interfaces.h"

#include <memory>

class CStorage final : public IStorage {
public:
    // The root; it owns the open file.
    explicit CStorage(std::unique_ptr<CDocFile> doc);
    // A storage inside parent: in parent's transaction level, or transacted in a level of its own.
    CStorage(CStorage* parent, std::shared_ptr<Node> node, const StgModeInfo& mode, DWORD grfMode);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                         IStream** ppstm) override;
    HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override;
    HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                          IStorage** ppstg) override;
    HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                        DWORD reserved, IStorage** ppstg) override;
    HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override;
    HRESULT DestroyElement(LPCOLESTR pwcsName) override;
    HRESULT RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) override;
    HRESULT SetClass(REFCLSID clsid) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

    // The level that changes made through this storage belong to.
    const std::shared_ptr<Scope>& Level() const { return m_scope; }
    bool Writable() const { return m_bWritable; }

private:
    ~CStorage() override;
    void CheckAlive() const;
    void Changed();
    std::shared_ptr<Node> TakeFreeName(const std::u16string& key, bool replace);
    bool Contains(const Node* node) const;

    ULONG m_cRef = 1;
    CStorage* m_pParent = nullptr;
    std::unique_ptr<CDocFile> m_doc;
    std::shared_ptr<Scope> m_scope;
    std::shared_ptr<Node> m_node;
    // The node this handle holds open in its parent's level.
    std::shared_ptr<Node> m_opened;
    DWORD m_grfMode;
    bool m_bOwnLevel = false;
    bool m_bWritable = false;
};
