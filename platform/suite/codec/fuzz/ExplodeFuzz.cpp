// Fuzz target of the codec: explodes the input in odd-sized reads into a capped writer; what explodes
// must implode and explode back to itself. The first input byte also drives one implode round trip.

#include "suite/Implode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An in-memory stream that both callbacks reach through param. Read gives at most chunk bytes a
// call, so small chunks make the codec refill at odd places.
struct Io {
    const uint8_t* in;
    size_t size, at = 0;
    unsigned chunk;
    std::string out;
    static unsigned int Read(char* buf, unsigned int* size, void* param) {
        auto* io = static_cast<Io*>(param);
        // At the end of the data this is 0, which the codec takes as the end of input.
        size_t n = std::min<size_t>({*size, io->size - io->at, io->chunk});
        std::memcpy(buf, io->in + io->at, n);
        io->at += n;
        return unsigned(n);
    }
    static void Write(char* buf, unsigned int* size, void* param) {
        auto* io = static_cast<Io*>(param);
        // Keeps the first 4 MiB and drops the rest. The inner min stops the subtraction from
        // wrapping.
        io->out.append(buf, std::min<size_t>(*size, (4u << 20) - std::min<size_t>(io->out.size(), 4u << 20)));
    }
};

// out receives what was written before an error as well.
unsigned Explode(const uint8_t* data, size_t size, unsigned chunk, std::string& out) {
    std::vector<char> work(EXP_BUFFER_SIZE);
    Io io{data, size, 0, chunk, {}};
    unsigned r = explode(Io::Read, Io::Write, work.data(), &io);
    out.swap(io.out);
    return r;
}

std::string Implode(const std::string& data, unsigned type, unsigned dsize) {
    std::vector<char> work(CMP_BUFFER_SIZE);
    Io io{reinterpret_cast<const uint8_t*>(data.data()), data.size(), 0, 4096, {}};
    // The arguments here are valid by construction, so an error code is a failure.
    if (implode(Io::Read, Io::Write, work.data(), &io, &type, &dsize) != CMP_NO_ERROR) std::abort();
    return io.out;
}

void RoundTrip(const std::string& data, unsigned type, unsigned dsize) {
    std::string packed = Implode(data, type, dsize), back;
    if (Explode(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), 1000, back) != CMP_NO_ERROR ||
        back != data)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string out;
    // 1 to 61 bytes a read: a last byte of 60 gives 61, and 61 gives 1 again.
    unsigned chunk = size ? 1 + data[size - 1] % 61 : 1;
    unsigned r = Explode(data, size, chunk, out);
    // CMP_ABORT is the highest defined result.
    if (r > CMP_ABORT) std::abort();
    // Under 256 KiB the round trip stays far from the writer's cap, which would make back differ.
    if (r == CMP_NO_ERROR && out.size() < (256u << 10)) RoundTrip(out, size > 0 ? data[0] & 1 : 0, 2048);
    // The first byte picks mode and dictionary: 5 gives ASCII mode and 1024 << 2, or 4096.
    if (size > 0 && size < (64u << 10))
        RoundTrip(std::string(reinterpret_cast<const char*>(data), size), data[0] & 1,
                  1024u << (data[0] % 3));
    return 0;
}
