/*
 * Hands out zeroed memory blocks from the heap and, when the heap gives none or is told to refuse,
 * from a fixed reserve of 32000 bytes. EnsureReserve has to run before that fallback exists. A
 * freed block is told apart by its address, and one mutex guards the reserve's top and live count.
 */
#include "BufferManager.h"
#include "TestHooks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {

// Each block carries a 16-byte head (keeping the address aligned) with its size and where it came from.
constexpr size_t kHead = 16;
constexpr uint32_t kFromHeap = 0x50414548u;
constexpr uint32_t kFromReserve = 0x56534552u;
constexpr size_t kReserveSize = 32000;

std::atomic<int> g_refuseHeap{0};
pthread_mutex_t g_reserveLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<uint8_t*> g_reserve{nullptr};

class ReserveLock {
public:
    ReserveLock() { pthread_mutex_lock(&g_reserveLock); }
    ~ReserveLock() { pthread_mutex_unlock(&g_reserveLock); }
    ReserveLock(const ReserveLock&) = delete;
    ReserveLock& operator=(const ReserveLock&) = delete;
};
// The reserve is carved from the bottom up; it is reclaimed from the top and whole when empty.
size_t g_reserveTop = 0;
size_t g_reserveLive = 0;

void PutHead(uint8_t* p, uint32_t size, uint32_t from) {
    std::memcpy(p, &size, 4);
    std::memcpy(p + 4, &from, 4);
}

bool InReserve(const uint8_t* p) {
    const uint8_t* r = g_reserve.load();
    if (!r) return false;
    auto a = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(r);
    return a >= base && a < base + kReserveSize;
}

} // namespace

namespace pv {

void EnsureReserve() {
    ReserveLock lock;
    if (!g_reserve.load()) g_reserve.store(static_cast<uint8_t*>(std::aligned_alloc(16, kReserveSize)));
}

} // namespace pv

extern "C" {

void pvTestRefuseHeap(int refuse) {
    g_refuseHeap.store(refuse);
}

void* zqMemAlloc(uint16_t size, void*) {
    size_t total = kHead + size;
    uint8_t* p = g_refuseHeap.load() ? nullptr : static_cast<uint8_t*>(std::calloc(1, total));
    if (p) {
        PutHead(p, size, kFromHeap);
        return p + kHead;
    }
    ReserveLock lock;
    uint8_t* r = g_reserve.load();
    // Rounding keeps later blocks aligned: a request for 100 bytes makes 116 with the head and
    // takes 128. The head stores this rounded size, which zqMemFree needs to find the block's end.
    size_t need = (total + 15) & ~size_t(15);
    if (!r || g_reserveTop + need > kReserveSize) return nullptr;
    p = r + g_reserveTop;
    std::memset(p, 0, need);
    PutHead(p, uint32_t(need), kFromReserve);
    g_reserveTop += need;
    ++g_reserveLive;
    return p + kHead;
}

void zqMemFree(void* address, void*) {
    if (!address) return;
    uint8_t* p = static_cast<uint8_t*>(address) - kHead;
    if (!InReserve(p)) {
        std::free(p);
        return;
    }
    ReserveLock lock;
    uint32_t size;
    std::memcpy(&size, p, 4);
    size_t offset = size_t(p - g_reserve.load());
    // Only the topmost block gives its room back at once. With A below B, freeing A leaves the top
    // where it is; freeing B then empties the reserve and the top returns to 0.
    if (offset + size == g_reserveTop) g_reserveTop = offset;
    if (--g_reserveLive == 0) g_reserveTop = 0;
}

} // extern "C"
