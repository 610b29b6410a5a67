// Fuzz target of the previous generation's flat files: the input as an event list (.vle) and as a
// workspace (.vlw), each through the header test its reader makes, as the calendar program reads them.

#include "EngineFuzzWorld.h"

#include "data/EventLists.h"
#include "data/Ver2Files.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartEngineForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int list = 0;
    LoadFromBytes(data, size, [&](CArchive& ar) {
        if (IsVer2File(ar, kVer2EventList)) list = ReadVer2EventList(ar, 0);
    });
    if (list > 0) DestroyEventList(WORD(list));
    ResetEngineWorld();
    auto doc = NewFuzzDocument();
    LoadFromBytes(data, size, [&](CArchive& ar) {
        doc->OpenVer2Workspace(&ar, FALSE, nullptr);
    });
    doc.reset();
    ResetEngineWorld();
    return 0;
}
