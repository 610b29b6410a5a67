// Fuzz target of the category readers: the input as the category file read at start-up, then as the
// previous generation's category file.

#include "EngineFuzzWorld.h"

#include "data/CategoryFile.h"

#include <cstdio>
#include <fstream>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartEngineForFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = FuzzNativePath("prog/VLSTYLE3.VLY");
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        LoadCategoryFile();
    } catch (CException&) {
    }
    std::remove(file.c_str());
    ResetEngineWorld();
    LoadFromBytes(data, size, [](CArchive& ar) { LoadVer2CategoryFile(ar); });
    ResetEngineWorld();
    return 0;
}
