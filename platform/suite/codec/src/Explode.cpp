/*
 * Decodes an imploded stream pulled from a read callback and pushes the plain bytes to a write
 * callback. Take and Decode consume bits that Refill gathers, and Run turns them into literals and
 * copies inside a window that is also the output buffer. When the window reaches its flush mark,
 * the new bytes are written and the last 4096 move to the front, so later copies can still reach
 * them.
 */
#include "DclTables.h"
#include "suite/Implode.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Exactly the farthest distance the format can code: ((63 << 6) | 63) + 1 = 4096.
constexpr unsigned kHistory = 4096;
constexpr unsigned kFlushAt = 2 * kHistory;

// Everything explode keeps lives here, inside the caller's work area.
struct Exploder {
    DclReadFn read;
    DclWriteFn write;
    void* param;
    // Unread bits, the next one lowest. Bits above bitCount are zero, which Refill and Decode rely
    // on.
    uint64_t bits;
    uint32_t bitCount;
    uint32_t inPos, inLen;
    uint32_t inputDone;
    uint32_t outPos, flushed;
    // Total output so far. outPos falls back at each slide, so it cannot serve to check distances.
    uint64_t produced;
    unsigned char in[2048];
    // History, then the bytes not yet handed to the writer; a match may run past the flush mark.
    unsigned char window[kFlushAt + dcl::kMaxLength + 2];

    void Refill() {
        // 56 is the highest count at which one more byte still fits into 64 bits.
        while (bitCount <= 56) {
            if (inPos == inLen) {
                if (inputDone) return;
                unsigned int size = sizeof in;
                unsigned int got = read(reinterpret_cast<char*>(in), &size, param);
                // A reader that claims more than it was given room for is held to the room.
                if (got > sizeof in) got = sizeof in;
                if (got == 0) {
                    inputDone = 1;
                    return;
                }
                inPos = 0;
                inLen = got;
            }
            bits |= uint64_t(in[inPos++]) << bitCount;
            bitCount += 8;
        }
    }

    // The next n bits; false when the input ended first.
    bool Take(unsigned n, unsigned& value) {
        // With n = 0 this succeeds and gives 0, as length symbols without extra bits need.
        if (bitCount < n) Refill();
        if (bitCount < n) return false;
        value = unsigned(bits & ((uint64_t(1) << n) - 1));
        bits >>= n;
        bitCount -= n;
        return true;
    }

    template <unsigned Width>
    bool Decode(const std::array<uint16_t, (1u << Width)>& table, unsigned& symbol) {
        if (bitCount < Width) Refill();
        // Near the end fewer than Width bits may be left and the missing ones read as zero. The
        // length check below then rejects a code that is not wholly there.
        uint16_t entry = table[size_t(bits & ((uint64_t(1) << Width) - 1))];
        unsigned length = entry >> 8;
        if (length > bitCount) return false;
        bits >>= length;
        bitCount -= length;
        symbol = entry & 0xFF;
        return true;
    }

    void Flush() {
        unsigned int n = outPos - flushed;
        if (n) write(reinterpret_cast<char*>(window + flushed), &n, param);
        flushed = outPos;
    }

    unsigned Run() {
        unsigned mode, dictBits;
        if (!Take(8, mode) || !Take(8, dictBits)) return CMP_ABORT;
        if (mode != CMP_BINARY && mode != CMP_ASCII) return CMP_INVALID_MODE;
        if (dictBits < 4 || dictBits > 6) return CMP_INVALID_DICTSIZE;
        for (;;) {
            unsigned flag;
            if (!Take(1, flag)) return CMP_ABORT;
            if (!flag) {
                unsigned byte;
                if (!(mode == CMP_BINARY ? Take(8, byte) : Decode<13>(dcl::kLitDecode, byte)))
                    return CMP_ABORT;
                window[outPos++] = static_cast<unsigned char>(byte);
                ++produced;
            } else {
                unsigned sym, extra = 0;
                if (!Decode<7>(dcl::kLenDecode, sym) || !Take(dcl::kLenExtra[sym], extra)) return CMP_ABORT;
                // Symbol 9 has base 12 and two extra bits, so extra 3 gives length 15.
                unsigned length = dcl::kLenBase[sym] + extra;
                if (length == dcl::kEndLength) break;
                unsigned high, low;
                // Length 2 has only two low distance bits, so it reaches back ((63 << 2) | 3) + 1
                // = 256 bytes at most.
                unsigned lowBits = length == 2 ? 2 : dictBits;
                if (!Decode<8>(dcl::kDistDecode, high) || !Take(lowBits, low)) return CMP_ABORT;
                unsigned distance = ((high << lowBits) | low) + 1;
                if (distance > produced) return CMP_BAD_DATA;
                // Byte by byte: a match may overlap what it is producing.
                const unsigned char* from = window + outPos - distance;
                for (unsigned i = 0; i < length; ++i)
                    window[outPos + i] = from[i];
                outPos += length;
                produced += length;
            }
            // At most 8191 + 518 = 8709 bytes are filled here, within the window's 8712.
            if (outPos >= kFlushAt) {
                // Must come before the move, which overwrites bytes that the writer has not yet
                // seen.
                Flush();
                std::memmove(window, window + outPos - kHistory, kHistory);
                // The kept history is already written, so flushed starts behind it.
                outPos = flushed = kHistory;
            }
        }
        Flush();
        return CMP_NO_ERROR;
    }
};

} // namespace

unsigned int explode(DclReadFn read_buf, DclWriteFn write_buf, char* work_buf, void* param) {
    void* place = work_buf;
    size_t room = EXP_BUFFER_SIZE;
    // Leaves room for the bytes std::align may skip at the start of the work area.
    static_assert(sizeof(Exploder) + alignof(Exploder) <= EXP_BUFFER_SIZE);
    if (!read_buf || !write_buf || !std::align(alignof(Exploder), sizeof(Exploder), place, room))
        return CMP_ABORT;
    auto* x = new (place) Exploder{read_buf, write_buf, param, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}};
    return x->Run();
}
