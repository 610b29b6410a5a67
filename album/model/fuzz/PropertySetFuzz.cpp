// Fuzz target of the property-set reader: reads a stream, and every truncation of a short one, then writes
// what it read and reads that again. A crash, an overrun or a different second reading is a finding.

#include "MemStream.h"

#include "model/SPropertySet.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Write(SPropertySet& set, BOOL& ok) {
    auto* s = new MemStream;
    ok = set.WriteToStream(s);
    std::string bytes = s->Bytes();
    s->Release();
    return bytes;
}

void ReadOne(const std::string& bytes) {
    SPropertySet set;
    auto* s = new MemStream(bytes);
    const BOOL read = set.ReadFromStream(s);
    s->Release();
    for (const auto& section : set.Sections())
        for (const auto& p : section->Properties()) {
            DWORD size = 0;
            if (const void* v = p->Get(&size)) {
                // Touch every byte the value claims to have.
                volatile unsigned sum = 0;
                for (DWORD i = 0; i < size; ++i)
                    sum = sum + static_cast<const unsigned char*>(v)[i];
            }
        }
    if (!read) return;
    BOOL written = FALSE;
    const std::string again = Write(set, written);
    if (!written) return;
    SPropertySet second;
    auto* t = new MemStream(again);
    if (!second.ReadFromStream(t)) std::abort();
    t->Release();
    BOOL rewritten = FALSE;
    if (Write(second, rewritten) != again || !rewritten) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadOne(bytes);
    if (size <= 512)
        for (size_t n = 0; n < size; ++n)
            ReadOne(bytes.substr(0, n));
    return 0;
}
