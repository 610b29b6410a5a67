/*
 * Checks the global memory calls, where a handle stands for a block whose address is only known
 * while it is locked. The tests follow a block through locking, resizing, unlocking and freeing,
 * and check the last error where the return value alone is ambiguous. Two counters, one of refused
 * handles and one of live blocks, show what the calls did beyond their results. The last tests
 * compare the two memory status calls, one held to 32-bit limits and one reporting the machine's
 * real size.
 */
#include "base/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

TEST(GlobalMemory, MoveableBlockCountsLocksAndFindsItsHandle) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, nullptr);
    EXPECT_GE(VLHandleToDword(h), 0x10000u);
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);

    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    // Only the address of the block's start leads back to the handle.
    EXPECT_EQ(GlobalHandle(p + 1), nullptr);

    std::memset(p, 0xAB, 100);
    // Locked: growing in place is all a plain realloc may do; with GMEM_MOVEABLE the block may move.
    EXPECT_EQ(GlobalReAlloc(h, 5000, 0), nullptr);
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(GlobalReAlloc(h, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    // The block may have moved, so the old pointer is no longer good and has to be fetched again.
    // This third lock raises the count to 3.
    p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 3u);
    // The first 100 bytes are kept, and GMEM_ZEROINIT clears just the added ones, 100 to 4999.
    EXPECT_EQ(p[99], 0xAB);
    EXPECT_EQ(p[100], 0);
    EXPECT_EQ(p[4999], 0);
    EXPECT_EQ(GlobalHandle(p), h);

    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_TRUE(GlobalUnlock(h));
    // The third unlock takes the count to zero and returns FALSE without being a failure. The odd
    // value set here proves that the call itself stores ERROR_SUCCESS; only the fourth unlock is
    // an error.
    SetLastError(12345);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FixedAndDiscardedBlocks) {
    HGLOBAL f = GlobalAlloc(GPTR, 16);
    void* p = GlobalLock(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalLock(f), p);
    EXPECT_EQ(GlobalFlags(f), 0u); // a fixed block keeps no lock count
    EXPECT_EQ(GlobalHandle(p), f);

    // A moveable block of size zero gets a valid handle but starts out discarded, so it cannot be
    // locked until it is given a size.
    HGLOBAL d = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GlobalLock(d), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISCARDED));
    EXPECT_EQ(GlobalFlags(d) & GMEM_DISCARDED, GMEM_DISCARDED);
    ASSERT_EQ(GlobalReAlloc(d, 8, GMEM_MOVEABLE), d);
    EXPECT_NE(GlobalLock(d), nullptr);
    // The whole value is the lock count of 1, so the discarded flag is gone.
    EXPECT_EQ(GlobalFlags(d), 1u);

    // Local blocks are the same blocks.
    HLOCAL l = LocalAlloc(LHND, 4);
    EXPECT_EQ(LocalSize(l), 4u);
    EXPECT_NE(LocalLock(l), nullptr);
    EXPECT_EQ(LocalFlags(l), 1u);
    EXPECT_EQ(LocalFree(l), nullptr);
    EXPECT_EQ(GlobalFree(f), nullptr);
    EXPECT_EQ(GlobalFree(d), nullptr);
}

TEST(GlobalMemory, StaleAndForeignHandlesFailWithoutCrashing) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    void* p = GlobalLock(h);
    ASSERT_EQ(GlobalFree(h), nullptr); // a locked block is freed too
    DWORD before = VLStaleHandleCount();
    // A freed handle, two made-up values, the address of the freed block's data and an address on
    // the stack.
    for (HGLOBAL bad : {h, VLHandleFromDword<HGLOBAL>(0x12345), VLHandleFromDword<HGLOBAL>(0xFFFFFFFF),
                        reinterpret_cast<HGLOBAL>(p), reinterpret_cast<HGLOBAL>(&before)}) {
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalReAlloc(bad, 10, GMEM_MOVEABLE), nullptr);
        // On failure GlobalFree returns the handle it was given, and null means success.
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // Five handles with six calls each make 30; every refused call counts once.
    EXPECT_EQ(VLStaleHandleCount(), before + 30);
    EXPECT_EQ(GlobalHandle(p), nullptr);
}

TEST(GlobalMemory, InjectedAllocationFailure) {
    DWORD live = VLGlobalBlockCount();
    // One more allocation succeeds and the following ones fail, until -1 switches this off.
    VLFailGlobalAllocsAfter(1);
    HGLOBAL a = GlobalAlloc(GHND, 10);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // Growing a block is subject to the same limit, and a failed attempt leaves the old block and
    // its size as they were.
    EXPECT_EQ(GlobalReAlloc(a, 100000, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(a), 10u);
    VLFailGlobalAllocsAfter(-1);
    EXPECT_EQ(GlobalReAlloc(a, 100000, GMEM_MOVEABLE), a);
    GlobalFree(a);
    EXPECT_EQ(VLGlobalBlockCount(), live);
}

TEST(GlobalMemory, StatusLooksLikeA32BitProcess) {
    MEMORYSTATUS ms{};
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(sizeof(MEMORYSTATUS), 32u);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    // The figures stop at 2^31 - 1, so they stay positive in a signed 32-bit variable.
    EXPECT_LE(ms.dwTotalPhys, 0x7FFFFFFFu);
    EXPECT_LE(ms.dwTotalPageFile, 0x7FFFFFFFu);
    EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);
}

TEST(GlobalMemory, TheWideStatusIsTheMachinesOwnTotal) {
    MEMORYSTATUSEX ms{};
    // Here the caller must state the structure's size, and a wrong one is refused.
    ms.dwLength = 32;
    EXPECT_FALSE(GlobalMemoryStatusEx(&ms));
    ms.dwLength = sizeof ms;
    ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
    // The kernel's own figure, read as another program would.
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0;
    // Skips the rest of each line until the key is found. Without it kb stays 0 and the check
    // below fails.
    while (in >> key && key != "MemTotal:")
        in.ignore(1 << 12, '\n');
    in >> kb;
    ASSERT_GT(kb, 0u);
    // The file counts in units of 1024 bytes, the call in bytes.
    EXPECT_EQ(ms.ullTotalPhys / 1024, kb);
    EXPECT_LE(ms.ullAvailPhys, ms.ullTotalPhys);
    EXPECT_GE(ms.ullTotalPageFile, ms.ullTotalPhys);
}
