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
    void* index;     /* the library's own: each key's value and leaf, to be reached without a descent */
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

/* ---- String dictionary ------------------------------------------------------------------------- */

/* An rstring in memory: tag (2 bytes, little-endian), length (2 bytes, little-endian), the bytes. */
typedef uint8_t rstring;
#define RSTRING_TAG(r) ((uint16_t)((r)[0] | ((r)[1] << 8)))
#define RSTRING_LENGTH(r) ((uint16_t)((r)[2] | ((r)[3] << 8)))
#define RSTRING_BYTES(r) ((r) + 4)

/* A token: kind in the high byte, value in the low 24 bits. */
#define SD_TOKEN(kind, value) ((((uint32_t)(kind)) << 24) | ((uint32_t)(value)&0xFFFFFFu))
#define SD_KIND(token) ((uint32_t)(token) >> 24)
#define SD_VALUE(token) ((uint32_t)(token)&0xFFFFFFu)

/* Result record: error 0 success, 1 failure, 2 unknown token in a comparison; then the value. */
typedef struct SDResult {
    int32_t error;
    union {
        uint32_t token;
        int32_t order;
        uint16_t length;
    } value;
} SDResult;

#define SC_SEEK_SET 0
#define SC_SEEK_CUR 1
#define SC_SEEK_END 2
/* File functions over the caller's handles: 0 / -1, and the new position (or -1) for seek. */
typedef int (*SCReadFn)(int handle, void* buffer, uint32_t size);
typedef int (*SCWriteFn)(int handle, const void* buffer, uint32_t size);
typedef int64_t (*SCSeekFn)(int handle, int64_t offset, int whence);

#define SC_DIRECTORY_BLOCKS 49 /* 1360 entries each cover the 65535 possible data blocks */
#define SC_FIT_GROUPS 22 /* runs of 64 entries in a directory block */

/* The string store. A store from SCWinSetup is released with BMreleaseID of its two ids and zqMemFree. */
typedef struct SCStore {
    uint16_t dataId;
    uint16_t directoryId;
    uint16_t blockCount;
    BMControl* control;
    void* user;
    int readHandle;
    int writeHandle;
    int64_t dataStart; /* where data block 0 lies in the read file, -1 when not known */
    SCReadFn read;
    SCWriteFn write;
    SCSeekFn seek;
    /* For each directory block, no data block it describes has more free bytes than this. */
    uint16_t maxFree[SC_DIRECTORY_BLOCKS];
    /* The library's own: the same bound for each run of 64 entries of a directory block. */
    uint16_t groupFree[SC_DIRECTORY_BLOCKS * SC_FIT_GROUPS];
} SCStore;

typedef struct SDDictionary {
    SCStore store;
    STTable table;
    int32_t damaged;
    void* user;
    uint32_t queryCounter;
    uint32_t probes[5]; /* lookups answered by the first, second, third, fourth and a later candidate */
    void* remembered;   /* the library's own: what it knows of strings it compared, to probe faster */
} SDDictionary;

/* A dictionary from zqMemAlloc: release it with uninitStrDict, then zqMemFree. */
PV_EXPORT SDDictionary* SDWinSetup(BMControl* control);
PV_EXPORT int initStrDict(SDDictionary* dict, BMControl* control, BMAllocFn alloc, BMFreeFn free, void* user,
                          int32_t* error);
PV_EXPORT int uninitStrDict(SDDictionary* dict, int32_t* error);
PV_EXPORT int String2Token(SDDictionary* dict, const rstring* string, SDResult* result);
PV_EXPORT int SDinsertString(SDDictionary* dict, const rstring* string, SDResult* result);
PV_EXPORT int SDremoveString(SDDictionary* dict, uint32_t token, int32_t* error);
PV_EXPORT int DeleteString(SDDictionary* dict, uint32_t token, int32_t* error);
/* Writes 4 + length bytes: the caller provides the room. Token2StringN checks it against capacity. */
PV_EXPORT int Token2String(SDDictionary* dict, uint32_t token, rstring* buffer, int32_t* error);
PV_EXPORT int Token2StringN(SDDictionary* dict, uint32_t token, rstring* buffer, uint32_t capacity,
                            int32_t* error);
PV_EXPORT int SizeOfString(SDDictionary* dict, uint32_t token, SDResult* result);
PV_EXPORT int cmpToken2String(SDDictionary* dict, uint32_t token, const rstring* string, SDResult* result);
PV_EXPORT int cmpToken2Token(SDDictionary* dict, uint32_t a, uint32_t b, SDResult* result);
PV_EXPORT int SDenterTokenAndHandle(SDDictionary* dict, uint32_t token, int32_t handle, uint16_t length);
/* Reads, or exchanges with *value, one field of the token's entry: 0, or -1 for an unknown token. */
PV_EXPORT int SDhCache(SDDictionary* dict, uint32_t token, int32_t* handle);
PV_EXPORT int SDupdateHCache(SDDictionary* dict, uint32_t token, int32_t* handle);
PV_EXPORT int SDuserData(SDDictionary* dict, uint32_t token, uint16_t* value);
PV_EXPORT int SDupdateUserData(SDDictionary* dict, uint32_t token, uint16_t* value);
PV_EXPORT int SDzString(SDDictionary* dict, uint32_t token, uint16_t* length);
PV_EXPORT int SDupdateZString(SDDictionary* dict, uint32_t token, uint16_t* length);
PV_EXPORT int SDuseCount(SDDictionary* dict, uint32_t token, int16_t* count);
PV_EXPORT int SDincUseCount(SDDictionary* dict, uint32_t token, int16_t* count);
PV_EXPORT int SDdecUseCount(SDDictionary* dict, uint32_t token, int16_t* count);
PV_EXPORT int SDSetFile(SDDictionary* dict, int handle, int unused);
PV_EXPORT int SDSetOutFile(SDDictionary* dict, int handle);
PV_EXPORT int SDUnsetFile(SDDictionary* dict);
PV_EXPORT int loadStrDict(SDDictionary* dict, int32_t* error);
PV_EXPORT int storeStrDict(SDDictionary* dict, int32_t* error);
PV_EXPORT int SDStoreAs(SDDictionary* dict, int32_t* error);
/* 0 when store and table agree, 1 when damaged (the damage flag is set), -1 when it could not check. */
PV_EXPORT int SDvalidate(SDDictionary* dict);
PV_EXPORT int SDregisterString(SDDictionary* dict, const rstring* string, uint32_t item);
/* The conversions return the rstring or text, or null when it cannot be made (too long, too small). */
PV_EXPORT rstring* cstringToRstring(const char* text, uint16_t tag);
PV_EXPORT rstring* cstringToRstringInPlace(const char* text, uint16_t tag, rstring* buffer);
PV_EXPORT rstring* cstringToRstringInPlaceN(const char* text, uint16_t tag, rstring* buffer,
                                            uint32_t capacity);
PV_EXPORT rstring* stringToRstringInPlace(uint32_t length, const void* bytes, uint16_t tag, rstring* buffer);
PV_EXPORT rstring* stringToRstringInPlaceN(uint32_t length, const void* bytes, uint16_t tag, rstring* buffer,
                                           uint32_t capacity);
PV_EXPORT char* rstringToCstring(const rstring* string);
PV_EXPORT char* rstringToCstringInPlace(const rstring* string, char* buffer);
PV_EXPORT char* rstringToCstringInPlaceN(const rstring* string, char* buffer, uint32_t capacity);
PV_EXPORT int WEP(void);

/* ---- Query ------------------------------------------------------------------------------------- */

#define SC_MATCH_CASE 1u
#define SC_RUNNING 2u

typedef struct SCQuery {
    const rstring* pattern;
    uint32_t flags;
    STTable table;
    uint32_t resultToken;
    int32_t resultHandle;
    uint32_t round;
    uint32_t resultCount;
    uint32_t position;
    const uint8_t* searchPattern;
    uint32_t searchLength;
    uint32_t skip[256];
    uint16_t tempId;
    SCStore* store;       /* where the result list lives */
    uint32_t recordToken; /* the result record being walked, and the place in it */
    uint16_t recordPlace;
} SCQuery;

PV_EXPORT int SCdoQuery(SCStore* store, SCQuery* query, SDDictionary* dict);
PV_EXPORT int32_t SCgetToken(SDDictionary* dict, SCQuery* query);
PV_EXPORT int SCsetToken(SDDictionary* dict, SCQuery* query);
PV_EXPORT int SCendQuery(SCQuery* query, SDDictionary* dict);
PV_EXPORT int SCabandonBlock(SCStore* store, uint16_t block);
PV_EXPORT int SCUnsetFile(SCStore* store);
PV_EXPORT SCStore* SCWinSetup(BMControl* control);

#ifdef __cplusplus
}
#endif
