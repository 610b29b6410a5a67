// Fuzz target of the calendar-document reader (.vl3). An input that starts as a compound file is opened
// as the calendar program opens a document file; any input is also read as a document's "Contents"
// stream (the layouts and the items), and a document that read is written again.

#include "EngineFuzzWorld.h"

#include <cstring>
#include <fstream>

namespace {

const uint8_t kCompoundMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartEngineForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= sizeof kCompoundMagic && std::memcmp(data, kCompoundMagic, sizeof kCompoundMagic) == 0) {
        {
            std::ofstream f(FuzzNativePath("FUZZ.VL3"), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        }
        auto doc = NewFuzzDocument();
        doc->OnOpenDocument("C:\\FUZZ.VL3");
    }
    auto doc = NewFuzzDocument();
    bool loaded = false;
    LoadFromBytes(data, size, [&](CArchive& ar) {
        ar.m_pDocument = doc.get();
        doc->Serialize(ar);
        loaded = true;
    });
    if (loaded)
        StoreToMemory([&](CArchive& ar) {
            ar.m_pDocument = doc.get();
            doc->Serialize(ar);
        });
    doc.reset();
    ResetEngineWorld();
    return 0;
}
