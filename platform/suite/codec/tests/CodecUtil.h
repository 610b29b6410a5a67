/*
 * Feeds a string through the codec's read and write callbacks and collects what comes out. Implode
 * and Explode each make a fresh CodecIo and hand its address to the codec as the callback
 * parameter, so Read and Write share one position and one output per run.
 */
#pragma once
// Runs the codec over byte strings.

#include "suite/Implode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct CodecIo {
    std::string in;
    size_t at = 0;
    std::string out;
    size_t keep = std::string::npos; // the writer drops what does not fit
    unsigned chunk = 0;              // 0: as much as asked for

    static unsigned int Read(char* buf, unsigned int* size, void* param) {
        auto* io = static_cast<CodecIo*>(param);
        size_t n = std::min<size_t>(*size, io->in.size() - io->at);
        // A small chunk forces short reads: with chunk 5, a 4096-byte request gets 5 bytes. Zero
        // bytes means the input has ended.
        if (io->chunk) n = std::min<size_t>(n, io->chunk);
        std::memcpy(buf, io->in.data() + io->at, n);
        io->at += n;
        return unsigned(n);
    }
    static void Write(char* buf, unsigned int* size, void* param) {
        auto* io = static_cast<CodecIo*>(param);
        // Earlier writes never push out past keep, so the subtraction cannot wrap.
        size_t room =
            io->keep == std::string::npos ? *size : std::min<size_t>(*size, io->keep - io->out.size());
        io->out.append(buf, room);
    }
};

inline std::string Implode(const std::string& data, unsigned type, unsigned dsize,
                           unsigned* result = nullptr) {
    std::vector<char> work(CMP_BUFFER_SIZE);
    CodecIo io;
    io.in = data;
    unsigned r = implode(CodecIo::Read, CodecIo::Write, work.data(), &io, &type, &dsize);
    if (result) *result = r;
    return io.out;
}

inline unsigned Explode(const std::string& packed, std::string& out, size_t keep = std::string::npos) {
    std::vector<char> work(EXP_BUFFER_SIZE);
    CodecIo io;
    io.in = packed;
    io.keep = keep;
    unsigned r = explode(CodecIo::Read, CodecIo::Write, work.data(), &io);
    out = io.out;
    return r;
}

inline std::string Hex(const std::string& s) {
    std::string h;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        h += b;
    }
    return h;
}
