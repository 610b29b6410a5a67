#pragma once
/* picvault: paged blocks, sorted tables, a string dictionary and its word index, behind plain C calls.
   Nothing here raises: every call reports through its return value or a caller-provided result record. */

#include <setjmp.h>
#include <stdint.h>

#if defined(__GNUC__)
#define PV_EXPORT __attribute__((visibility("default")))
#else
#define PV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Buffer manager ---------------------------------------------------------------------------- */

#define BM_BLOCK_SIZE 4096
#define BM_NONE 0xFFFFu

/* A block key: object id in the high 16 bits, block number in the low 16 bits. */
#define BM_KEY(object, block) ((((uint32_t)(object)) << 16) | (uint32_t)(uint16_t)(block))

typedef struct BMControl BMControl;

typedef void* (*BMAllocFn)(uint16_t size, void* user);
typedef void (*BMFreeFn)(void* address, void* user);
typedef void* (*BMBufferAllocFn)(void* user);
typedef void (*BMBufferFreeFn)(void* buffer, void* user);
typedef int (*BMOpenFileFn)(BMControl* control, void* user);
typedef int (*BMCloseFileFn)(BMControl* control, void* user);
/* Called when an abandonable block of the object is about to be dropped from memory. 0 lets it go;
   anything else keeps its bytes, which are then written to the backing file like any other block. */
typedef int (*BMEvictFn)(void* data, uint16_t block);

/* The backing file: every transfer is one whole block. Each function returns 0 or -1. */
typedef struct BMFile {
    void* data;
    int (*read)(void* data, void* buffer);
    int (*seek)(void* data, uint32_t offset);
    int (*write)(void* data, const void* buffer);
    int (*close)(void* data);
} BMFile;

typedef struct BMSlot {
    uint8_t* address; /* the pinned block's 4096 bytes, null when empty */
    uint16_t buffer;  /* BM_NONE when empty */
} BMSlot;

#define BM_DIRTY 0x10u
#define BM_ABANDONABLE 0x20u
#define BM_NO_LIST 0xFFu

/* The three-byte buffer state is kept as three bytes: pin count, flags, list number. */
typedef struct BMBuffer {
    uint8_t* memory; /* null while the buffer is not allocated */
    uint32_t key;    /* 0xFFFFFFFF none */
    uint8_t pinCount;
    uint8_t flags;
    uint8_t list;
    uint16_t next;
    uint16_t prev;
} BMBuffer;

typedef struct BMDiskSlot {
    uint32_t owner; /* block key stored there, 0xFFFFFFFF free */
    uint8_t list;
    uint16_t next;
    uint16_t prev;
} BMDiskSlot;

struct BMControl {
    uint16_t slotCount;
    BMSlot* slots;
    void* index; /* the block index and its one-entry cache, owned by the library */
    BMFile file;
    uint16_t diskSlots;
    uint16_t nextSlot;
    BMDiskSlot* diskSlotOwner;
    uint16_t initialBuffers;
    uint16_t maxBuffers;
    uint16_t savedMaxBuffers;
    uint16_t bufferCount;
    uint16_t peakBuffers;
    BMBuffer* buffers;
    uint16_t listHead[5];
    uint32_t blocksRead;
    uint32_t blocksWritten;
    BMAllocFn alloc;
    BMFreeFn free;
    BMBufferAllocFn allocBuffer;
    BMBufferFreeFn freeBuffer;
    void* user;
    jmp_buf escape; /* kept for callers that arm it; the library never jumps through it */
};

PV_EXPORT int BMinit(BMControl* control, BMAllocFn alloc, BMFreeFn free, BMBufferAllocFn allocBuffer,
                     void* user, BMOpenFileFn openFile, BMBufferFreeFn freeBuffer, uint16_t slotCount);
PV_EXPORT int BMuninit(BMControl* control, BMCloseFileFn closeFile);
PV_EXPORT int BMsetPointerTo(BMControl* control, uint16_t slot, uint32_t key);
PV_EXPORT int BMsetPointerToPointer(BMControl* control, uint16_t slot, uint16_t otherSlot);
PV_EXPORT int BMreleasePointer(BMControl* control, uint16_t slot);
PV_EXPORT int BMmarkBufferDirty(BMControl* control, uint16_t slot);
PV_EXPORT int BMmarkAbandonable(BMControl* control, uint32_t key);
PV_EXPORT int BMabandonBlock(BMControl* control, uint32_t key);
PV_EXPORT int BMregisterCallback(BMControl* control, uint16_t objectId, void* data, BMEvictFn function);
PV_EXPORT uint16_t BMgetID(BMControl* control);
PV_EXPORT int BMreleaseID(BMControl* control, uint16_t objectId);
PV_EXPORT int BMFreezeBufferCount(BMControl* control);
PV_EXPORT int BMThawBufferCount(BMControl* control);
PV_EXPORT int BMFileSet(BMControl* control, void* user);
PV_EXPORT int BMFileUnset(BMControl* control, void* user);
/* A control block from zqMemAlloc: release it with BMuninit(control, BMFileUnset), then zqMemFree. */
PV_EXPORT BMControl* BMWinSetup(uint16_t maxBuffers, uint16_t diskSlots);
PV_EXPORT BMControl* BMWinDebugSetup(uint16_t buffers);

PV_EXPORT void* zqMemAlloc(uint16_t size, void* user);
PV_EXPORT void zqMemFree(void* address, void* user);

/* ---- Sorted table ------------------------------------------------------------------------------ */

#define ST_VALUE_SIZE 12
#define ST_END_KEY 0xFFFFFFFFu

/* A record as the table keeps it: key (4 bytes little-endian) and value (12 bytes). */
typedef int (*STForEachFn)(uint8_t* record, void* data);
typedef int (*STReadFn)(int handle, void* buffer);
typedef int (*STWriteFn)(int handle, const void* buffer);

typedef struct STResult {
    int32_t flag;
    uint8_t value[ST_VALUE_SIZE];
} STResult;

enum { ST_SMALL_INTERNAL = 0, ST_LARGE_INTERNAL = 1, ST_SMALL_LEAF = 2, ST_LARGE_LEAF = 3 };

typedef struct STTable {
    int32_t root;
    int32_t recordCount;
    BMControl* control;
    uint16_t objectId;
    uint16_t blockCount;
    int32_t freeList[4];
    uint32_t cacheKey;
    uint8_t cacheValue[ST_VALUE_SIZE];
    int readHandle;
    int writeHandle;
    STReadFn read4;
    STReadFn read4096;
    STWriteFn write4;
    STWriteFn write4096;
    uint16_t scratchId;
    int32_t damaged; /* an insert failed part-way: every later call is refused until STuninit */
} STTable;

PV_EXPORT int STinit(STTable* table, BMControl* control);
PV_EXPORT int STuninit(STTable* table);
PV_EXPORT int STinsert(STTable* table, uint32_t key, const uint8_t* value, STResult* result);
PV_EXPORT int STfind(STTable* table, uint32_t key, STResult* result);
PV_EXPORT int STupdate(STTable* table, uint32_t key, const uint8_t* value, STResult* result);
PV_EXPORT int STforEach(STTable* table, STForEachFn function, void* data);
PV_EXPORT int STload(STTable* table, int32_t* error);
PV_EXPORT int STstore(STTable* table, int32_t* error);
PV_EXPORT int STUnsetFile(STTable* table);

#ifdef __cplusplus
}
#endif
