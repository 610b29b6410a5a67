// Fuzz target of the event-list reader (.ve3): the input is loaded into a new list through its archive,
// and a list that loaded is written again.

#include "EngineFuzzWorld.h"

#include "data/CEventList.h"
#include "data/EventLists.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartEngineForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const WORD l = CreateEventList("", "C:\\FUZZ.VE3", 7);
    if (!l) std::abort();
    bool loaded = false;
    LoadFromBytes(data, size, [&](CArchive& ar) {
        GetEventList(l)->Serialize(ar);
        loaded = true;
    });
    if (loaded) StoreToMemory([&](CArchive& ar) { GetEventList(l)->Serialize(ar); });
    DestroyEventList(l);
    ResetEngineWorld();
    return 0;
}
