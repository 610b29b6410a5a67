/*
 * Declares a reference-counted COM stream that holds its own seek position and mode but shares its
 * node through a shared_ptr.
 */
#pragma once
// IStream over a stream node; writes go to the stream's transaction level.

#include "StgMode.h"
#include "StorageTree.h"
#include "storage/Interfaces.h"

class CStorage;

class CStream final : public IStream {
public:
    CStream(CStorage* parent, std::shared_ptr<Scope> scope, std::shared_ptr<Node> node,
            const StgModeInfo& mode, DWORD grfMode, ULONGLONG pos = 0);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                   ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT Clone(IStream** ppstm) override;

private:
    // Private, so outside code can neither delete a stream nor put one on the stack; its life is
    // governed by the reference count.
    ~CStream() override;
    void CheckAlive() const;

    // Starts at one: the creator already holds a reference and owes one Release for it.
    ULONG m_cRef = 1;
    CStorage* m_pParent;
    std::shared_ptr<Scope> m_scope;
    std::shared_ptr<Node> m_node;
    StgModeInfo m_mode;
    DWORD m_grfMode;
    // Per-object position, so two streams on one node can stand at different offsets.
    ULONGLONG m_pos;
};
