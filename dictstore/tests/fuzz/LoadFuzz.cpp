// Entry point for a fuzzer: any bytes as a dictionary file. Loading must fail cleanly or give a
// dictionary whose every call answers without harm.

#include "picvault.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptor returned belongs to the caller; -1 means that none could be made.
int MemoryFile(const uint8_t* data, size_t size) {
    int fd = memfd_create("dictionary", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        // A failed write just leaves a shorter file, which is still an input worth loading.
        if (n <= 0) break;
        done += size_t(n);
    }
    // The writes left the offset at the end of the file.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

void Exercise(SDDictionary* d) {
    SDvalidate(d); // reads every data block
    std::vector<uint8_t> buf(4 + 65535);
    // The last pattern is two bytes, 0x02 and the letter x, as x is no hex digit.
    for (const char* pattern : {"", "a", "ab", "abc", "abcd e", "\x02x"}) {
        std::vector<uint8_t> p(4 + std::strlen(pattern));
        stringToRstringInPlace(uint32_t(std::strlen(pattern)), pattern, 1, p.data());
        SCQuery q{};
        q.pattern = p.data();
        if (SCdoQuery(&d->store, &q, d) == 1) {
            int32_t err;
            // The limit of 50 tokens keeps a damaged dictionary from holding the query in a long
            // or endless loop.
            for (int32_t t, k = 0; (t = SCgetToken(d, &q)) != -1 && k < 50; ++k) {
                Token2StringN(d, uint32_t(t), buf.data(), uint32_t(buf.size()), &err);
                SDResult r;
                cmpToken2String(d, uint32_t(t), p.data(), &r);
                // Deletes while the query is still open, so the following SCgetToken calls run on
                // a dictionary that has just changed.
                if (k == 0) DeleteString(d, uint32_t(t), &err);
            }
            SCendQuery(&q, d);
        }
    }
    std::vector<uint8_t> r(4 + 6);
    stringToRstringInPlace(6, "fuzzed", 1, r.data());
    SDResult res;
    String2Token(d, r.data(), &res);
    if (res.error == 0) SDregisterString(d, r.data(), res.value.token);
    int out = memfd_create("copy", MFD_CLOEXEC);
    if (out >= 0) {
        int32_t err;
        SDSetOutFile(d, out);
        SDStoreAs(d, &err);
        close(out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = MemoryFile(data, size);
    if (fd < 0) return 0;
    BMControl* c = BMWinSetup(16, 4000);
    SDDictionary* d = c ? SDWinSetup(c) : nullptr;
    if (d) {
        // Starts as a failure, so Exercise runs only when the load itself reports 0.
        int32_t err = 1;
        SDSetFile(d, fd, 0);
        loadStrDict(d, &err);
        if (err == 0) Exercise(d);
        // Runs after a failed load too, and before the control below is released, since the
        // dictionary was set up on it.
        uninitStrDict(d, &err);
        zqMemFree(d, nullptr);
    }
    if (c) {
        BMuninit(c, BMFileUnset);
        zqMemFree(c, nullptr);
    }
    close(fd);
    return 0;
}
