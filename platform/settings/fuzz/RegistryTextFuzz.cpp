// Fuzz target of the registry hive reader: any bytes as a hive file. What parses, written out again,
// must parse whole and write the same text; nothing may crash or hang.

#include "VLRegistryHive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view root = "HKEY_CURRENT_USER";
    VLRegKey tree;
    VLRegistryHive::Parse(std::string_view(reinterpret_cast<const char*>(data), size), root, tree);
    const std::string text = VLRegistryHive::Serialize(tree, root);
    VLRegKey again;
    if (!VLRegistryHive::Parse(text, root, again)) std::abort();
    if (VLRegistryHive::Serialize(again, root) != text) std::abort();
    return 0;
}
