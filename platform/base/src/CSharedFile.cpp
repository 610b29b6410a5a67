/*
 * Keeps a memory file's contents in a global memory block, so they can be passed on as an HGLOBAL.
 * The block stays locked while the file holds it, because reads and writes go through the pointer
 * from GlobalLock. Detach hands the block to the caller, SetHandle takes one in after freeing the
 * old one, and Free releases what is held.
 */
#include "base/CSharedFile.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_nGrowBy(nGrowBytes) {}

CSharedFile::~CSharedFile() {
    // The base destructor could not reach Free here any more.
    Close();
}

BYTE* CSharedFile::Alloc(DWORD nBytes) {
    HGLOBAL h = GlobalAlloc(m_nAllocFlags, nBytes);
    if (!h) return nullptr;
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(GlobalLock(h));
}

BYTE* CSharedFile::Realloc(BYTE*, DWORD nBytes) {
    if (!m_hGlobalMemory) return Alloc(nBytes);
    // The lock is dropped first so that the block is free to move while it is resized.
    GlobalUnlock(m_hGlobalMemory);
    HGLOBAL h = GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE);
    if (!h) {
        // The block stays as it was; the caller throws.
        GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(GlobalLock(h));
}

void CSharedFile::Free(BYTE*) {
    if (!m_hGlobalMemory) return;
    GlobalUnlock(m_hGlobalMemory);
    GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
    HGLOBAL h = m_hGlobalMemory;
    if (h) {
        GlobalUnlock(h);
        // Only the file's bytes leave: the rest of the block was never written.
        GlobalReAlloc(h, m_nFileSize, 0);
    }
    // With the handle cleared, Free returns at once and cannot release the block the caller now
    // owns.
    m_hGlobalMemory = nullptr;
    CMemFile::Detach();
    m_nGrowBytes = m_nGrowBy;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
    if (m_hGlobalMemory) Free(m_lpBuffer);
    m_lpBuffer = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
    m_hGlobalMemory = m_lpBuffer ? hGlobalMemory : nullptr;
    m_nBufferSize = m_nFileSize = m_lpBuffer ? GlobalSize(hGlobalMemory) : 0;
    m_nPosition = 0;
    m_bAllowGrow = bAllowGrow;
    m_nGrowBytes = bAllowGrow ? m_nGrowBy : 0;
    m_bAutoDelete = TRUE;
}
