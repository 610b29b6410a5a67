/*
 * Presents a movable global memory block as a byte array with offset-based reads and writes that
 * grows on demand. The size is asked from GlobalSize on each call and not cached, so the handle is
 * the single source of truth. The two free functions wrap a handle in such an object and get the
 * handle back out of one.
 */
#include "CHGlobalLockBytes.h"

#include "base/GlobalMemory.h"
#include "storage/Storage.h"

#include <algorithm>
#include <cstring>

CHGlobalLockBytes::~CHGlobalLockBytes() {
    // Without the delete flag the block outlives this object and the holder of the handle has to
    // free it, even if CreateILockBytesOnHGlobal allocated it.
    if (m_bDelete) GlobalFree(m_hGlobal);
}

HRESULT CHGlobalLockBytes::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ILockBytes)) return E_NOINTERFACE;
    *ppvObject = static_cast<ILockBytes*>(this);
    AddRef();
    return S_OK;
}

ULONG CHGlobalLockBytes::Release() {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
}

HRESULT CHGlobalLockBytes::ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    DWORD size = GlobalSize(m_hGlobal);
    // Reading at or past the end succeeds with a count of 0. The test also keeps the subtraction
    // below from wrapping.
    if (ulOffset.QuadPart >= size || cb == 0) return S_OK;
    // With a size of 10, offset 8 and cb 4, this gives min(4, 2) = 2 bytes.
    ULONG n = ULONG(std::min<ULONGLONG>(cb, size - ulOffset.QuadPart));
    auto* p = static_cast<const BYTE*>(GlobalLock(m_hGlobal));
    if (!p) return STG_E_READFAULT;
    std::memcpy(pv, p + ulOffset.QuadPart, n);
    GlobalUnlock(m_hGlobal);
    if (pcbRead) *pcbRead = n;
    return S_OK;
}

HRESULT CHGlobalLockBytes::WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    ULONGLONG end = ulOffset.QuadPart + cb;
    // Global blocks are sized in 32 bits.
    if (end > 0xFFFFFFFFull) return STG_E_MEDIUMFULL;
    if (end > GlobalSize(m_hGlobal)) {
        ULARGE_INTEGER size;
        size.QuadPart = end;
        HRESULT hr = SetSize(size);
        if (FAILED(hr)) return hr;
    }
    // Locked after the resize because GlobalReAlloc may move the block, which would leave an
    // earlier pointer dangling.
    auto* p = static_cast<BYTE*>(GlobalLock(m_hGlobal));
    if (!p) return STG_E_WRITEFAULT;
    std::memcpy(p + ulOffset.QuadPart, pv, cb);
    GlobalUnlock(m_hGlobal);
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
}

HRESULT CHGlobalLockBytes::SetSize(ULARGE_INTEGER cb) {
    // This limit makes the DWORD cast below lossless.
    if (cb.QuadPart > 0xFFFFFFFFull) return STG_E_MEDIUMFULL;
    if (cb.QuadPart == GlobalSize(m_hGlobal)) return S_OK;
    if (!GlobalReAlloc(m_hGlobal, DWORD(cb.QuadPart), GMEM_MOVEABLE)) return STG_E_MEDIUMFULL;
    return S_OK;
}

// No name is supplied even for STATFLAG_DEFAULT, so pwcsName stays null.
HRESULT CHGlobalLockBytes::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    if (grfStatFlag > STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    std::memset(pstatstg, 0, sizeof *pstatstg);
    pstatstg->type = STGTY_LOCKBYTES;
    pstatstg->cbSize.QuadPart = GlobalSize(m_hGlobal);
    return S_OK;
}

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
    if (!pplkbyt) return E_INVALIDARG;
    *pplkbyt = nullptr;
    if (!hGlobal) {
        // A moveable block grows in place of the handle, so the handle stays valid for the caller.
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!hGlobal) return E_OUTOFMEMORY;
    } else if (GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) {
        return E_INVALIDARG;
    }
    *pplkbyt = new CHGlobalLockBytes(hGlobal, fDeleteOnRelease);
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
    if (!phglobal) return E_INVALIDARG;
    *phglobal = nullptr;
    // The cast yields null for a null pointer or another ILockBytes implementation. The handle is
    // lent: ownership does not change.
    auto* mine = dynamic_cast<CHGlobalLockBytes*>(plkbyt);
    if (!mine) return E_INVALIDARG;
    *phglobal = mine->Handle();
    return S_OK;
}
