// Fuzz target of the module-resource readers: the input is taken as a resource blob, as a version block
// and as a module file. Every reader must answer or refuse, never read outside what it was given; the
// listing names a blob malformed exactly when the blob does not parse.

#include "resformat/ElfSection.h"
#include "resformat/ResDump.h"
#include "resformat/ResFile.h"
#include "resformat/VersionBlock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& ModulePath() {
    static const std::string* path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlresfuzz." + std::to_string(getpid());
        std::atexit([] { std::remove(ModulePath().c_str()); });
        return new std::string(p);
    }();
    return *path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that one byte too far is caught.
    std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
    if (size) std::copy(data, data + size, exact.get());
    const std::span<const BYTE> bytes(exact.get(), size);

    std::vector<VLResEntry> entries;
    const bool parsed = VLParseResBlob(bytes, entries);
    if ((VLDumpResBlob(bytes).rfind("malformed: ", 0) == 0) == parsed) std::abort();
    for (const VLResEntry& e : entries) {
        VLResTypeLabel(e.type);
        VLResIdLabel(e.name);
        VLVersionNode root;
        if (e.type.IsOrdinal() && e.type.ordinal == 16) VLParseVersionBlock(e.data, root);
    }
    VLVersionNode root;
    VLParseVersionBlock(bytes, root);

    if (FILE* f = std::fopen(ModulePath().c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
        std::vector<BYTE> section, block;
        if (VLReadElfSection(ModulePath(), ".vlrsrc", section)) {
            std::vector<VLResEntry> inSection;
            VLParseResBlob(section, inSection);
        }
        VLReadFileVersionBlock(ModulePath(), block);
    }
    return 0;
}
