// Fuzz target of the INI reader: any bytes as an INI file. Reading keeps every byte, every query
// answers, and a value written reads back, also after the file is read again.

#include "VLIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    VLIniFile ini(bytes);
    if (ini.Bytes() != bytes) std::abort();
    std::string value;
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.KeyNames(section))
            ini.GetValue(section, key, value);
        ini.SectionEntries(section);
    }
    const std::vector<std::string> names = ini.SectionNames();
    if (!names.empty()) {
        ini.RemoveKey(names.front(), "Key");
        ini.ReplaceSection(names.back(), {"a=1", "b=2"});
    }
    ini.SetValue("Fuzz", "Key", "value");
    if (!ini.GetValue("Fuzz", "Key", value) || value != "value") std::abort();
    VLIniFile reread(ini.Bytes());
    if (!reread.GetValue("Fuzz", "Key", value) || value != "value") std::abort();
    ini.RemoveSection("Fuzz");
    return 0;
}
