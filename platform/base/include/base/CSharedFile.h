#pragma once
// A memory file whose bytes live in one global memory block, for the clipboard and data transfer.

#include "base/CFile.h"
#include "base/GlobalMemory.h"

class CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    ~CSharedFile() override;

    // Gives up the block, unlocked and cut to the file's length; the caller owns it. The file is empty
    // afterwards. NULL when nothing was ever written.
    HGLOBAL Detach();
    // Takes over a block: its whole size is the content, and the file frees it unless detached.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

protected:
    BYTE* Alloc(DWORD nBytes) override;
    BYTE* Realloc(BYTE* lpMem, DWORD nBytes) override;
    void Free(BYTE* lpMem) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
    BOOL m_bAllowGrow = TRUE;
    UINT m_nGrowBy = 4096;
};
