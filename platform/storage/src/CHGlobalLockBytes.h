#pragma once
// ILockBytes over a global memory block: the in-memory compound files of the clipboard and of an item's
// hand-over to its server.

#include "base/Handle.h"
#include "storage/Interfaces.h"

class CHGlobalLockBytes final : public ILockBytes {
public:
    CHGlobalLockBytes(HGLOBAL hGlobal, BOOL fDeleteOnRelease)
        : m_hGlobal(hGlobal), m_bDelete(fDeleteOnRelease) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override;
    HRESULT ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER cb) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

    HGLOBAL Handle() const { return m_hGlobal; }

private:
    ~CHGlobalLockBytes() override;
    ULONG m_cRef = 1;
    HGLOBAL m_hGlobal;
    BOOL m_bDelete;
};
