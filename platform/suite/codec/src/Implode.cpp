/*
 * Compresses bytes from a read callback by replacing repeats with (length, distance) pairs. Run
 * keeps a sliding buffer filled, searches earlier positions through hash chains with Longest,
 * records passed positions with Insert, and emits literals or matches through Put, which packs
 * bits and drains full output blocks. Slide shifts buffer and chains together, so positions are
 * valid only until the next slide, while distances stay valid across it.
 */
#include "suite/Implode.h"
#include "DclTables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr unsigned kHistory = 4096;
// 8710 positions, so each fits in 16 bits and none equals kNone.
constexpr unsigned kCapacity = 2 * kHistory + dcl::kMaxLength;
constexpr unsigned kHashSize = 4096;
constexpr uint16_t kNone = 0xFFFF;
// Limits the search time on repetitive data, at the price of missing a longer match further down
// the chain.
constexpr unsigned kMaxChain = 96;

// Everything implode keeps lives here, inside the caller's work area.
struct Imploder {
    DclReadFn read;
    DclWriteFn write;
    void* param;
    unsigned mode, dictBits, dictSize;
    uint64_t bits;
    uint32_t bitCount;
    uint32_t outLen;
    uint32_t pos, end;
    uint32_t inputDone;
    // head holds the newest position for each hash, and prev leads from a position to the next
    // older one with the same hash.
    uint16_t head[kHashSize];
    uint16_t prev[kCapacity];
    unsigned char buf[kCapacity];
    unsigned char out[1024];

    // Covers two bytes, the shortest match. Pairs can collide, as 01 00 and 00 10 both give 0x10,
    // so Longest compares the bytes again.
    static unsigned Hash(const unsigned char* p) { return ((unsigned(p[0]) << 4) ^ p[1]) & (kHashSize - 1); }

    // Appends the low n bits of value, lowest first. Value must have no bits above n, or they
    // would spoil what follows. Fewer than 8 bits remain pending on return.
    void Put(unsigned value, unsigned n) {
        bits |= uint64_t(value) << bitCount;
        bitCount += n;
        while (bitCount >= 8) {
            out[outLen++] = static_cast<unsigned char>(bits);
            bits >>= 8;
            bitCount -= 8;
            if (outLen == sizeof out) Drain();
        }
    }

    void Drain() {
        unsigned int n = outLen;
        if (n) write(reinterpret_cast<char*>(out), &n, param);
        outLen = 0;
    }

    void Fill() {
        // Reads until the buffer is full or the input ends, so short reads do not shorten the
        // matches that can be found.
        while (end < kCapacity && !inputDone) {
            unsigned int room = kCapacity - end;
            unsigned int got = read(reinterpret_cast<char*>(buf + end), &room, param);
            if (got == 0) {
                inputDone = 1;
                break;
            }
            // Holds a reader that claims more than its room to the room.
            end += std::min(got, kCapacity - end);
        }
    }

    // Keeps the last kHistory bytes before pos and moves positions in the chains along.
    void Slide() {
        // Run slides only with a full buffer and fewer than 518 bytes ahead, so pos is above 8192
        // and the shift cannot wrap.
        unsigned shift = pos - kHistory;
        std::memmove(buf, buf + shift, end - shift);
        // prev is indexed by position, so its entries must move with their bytes before the values
        // in them are lowered.
        std::memmove(prev, prev + shift, (end - shift) * sizeof prev[0]);
        // Positions that fall off the front become kNone, which ends the chain there.
        auto move = [shift](uint16_t& v) { v = (v == kNone || v < shift) ? kNone : uint16_t(v - shift); };
        for (auto& h : head)
            move(h);
        for (unsigned i = 0; i < end - shift; ++i)
            move(prev[i]);
        pos -= shift;
        end -= shift;
    }

    void Insert(unsigned p) {
        // The last byte in the buffer has no second byte to hash. Leaving it out only costs a
        // possible match.
        if (p + 1 >= end) return;
        unsigned h = Hash(buf + p);
        prev[p] = head[h];
        head[h] = uint16_t(p);
    }

    unsigned LiteralCost(unsigned char b) const { return 1 + (mode == CMP_BINARY ? 8 : dcl::kLitBits[b]); }

    unsigned MatchCost(unsigned length, unsigned distance) const {
        unsigned sym = length == 2 ? 1 : dcl::LengthSymbol(length);
        unsigned lowBits = length == 2 ? 2 : dictBits;
        // In binary mode length 2 at distance 1 costs 1 + 3 + 0 + 2 + 2 = 8 bits, against 18 for
        // two literals.
        return 1 + dcl::kLenBits[sym] + dcl::kLenExtra[sym] + dcl::kDistBits[(distance - 1) >> lowBits] +
               lowBits;
    }

    // The longest earlier match at p (the nearest of equal ones); length 0 when none pays.
    unsigned Longest(unsigned p, unsigned& distance) const {
        unsigned avail = std::min(end - p, dcl::kMaxLength);
        if (avail < 2) return 0;
        unsigned best = 0;
        unsigned steps = 0;
        for (uint16_t c = head[Hash(buf + p)]; c != kNone && c < p && steps < kMaxChain;
             c = prev[c], ++steps) {
            unsigned d = p - c;
            // Chains run from newest to oldest, so every later candidate is farther away still.
            if (d > dictSize) break;
            // A candidate that differs at offset best cannot beat the best match, which saves the
            // full comparison.
            if (buf[c] != buf[p] || buf[c + 1] != buf[p + 1] || buf[c + best] != buf[p + best]) continue;
            unsigned len = 2;
            while (len < avail && buf[c + len] == buf[p + len])
                ++len;
            // Two-byte matches can code distances only up to 256. The search goes on, since an
            // older candidate may match for longer.
            if (len == 2 && d > 256) continue;
            if (len > best) {
                best = len;
                distance = d;
                if (len == avail) break;
            }
        }
        if (best == 0) return 0;
        // Short matches can cost more than their literals, above all in ASCII mode.
        unsigned literals = 0;
        // No match costs more than 1 + 7 + 8 + 8 + 6 = 30 bits, so counting can stop at 64 without
        // changing the result.
        for (unsigned i = 0; i < best && literals < 64; ++i)
            literals += LiteralCost(buf[p + i]);
        return MatchCost(best, distance) < literals ? best : 0;
    }

    void EmitLiteral(unsigned char b) {
        if (mode == CMP_BINARY)
            Put(unsigned(b) << 1, 9);
        else {
            Put(0, 1);
            Put(dcl::kLitCodes[b].bits, dcl::kLitCodes[b].length);
        }
    }

    // Also sends the end code: 519 is symbol 15, base 264, with 255 in its eight extra bits.
    // Matches stop at 518, so they cannot be taken for it.
    void EmitLength(unsigned length) {
        unsigned sym = length == 2 ? 1 : dcl::LengthSymbol(length);
        Put(1, 1);
        Put(dcl::kLenCodes[sym].bits, dcl::kLenCodes[sym].length);
        Put(length - dcl::kLenBase[sym], dcl::kLenExtra[sym]);
    }

    void EmitMatch(unsigned length, unsigned distance) {
        EmitLength(length);
        unsigned lowBits = length == 2 ? 2 : dictBits;
        // Distance 300 with 4 low bits: 299 splits into high 18 and low 11, and the decoder adds
        // the 1 back.
        unsigned high = (distance - 1) >> lowBits;
        Put(dcl::kDistCodes[high].bits, dcl::kDistCodes[high].length);
        Put((distance - 1) & ((1u << lowBits) - 1), lowBits);
    }

    void Run() {
        // The two header bytes bypass Put, which is possible because no bits are pending yet.
        out[0] = static_cast<unsigned char>(mode);
        out[1] = static_cast<unsigned char>(dictBits);
        outLen = 2;
        // Zero would be a real position, so the zeroed heads must be set to kNone before the first
        // search.
        std::fill(std::begin(head), std::end(head), kNone);
        Fill();
        unsigned pendingLen = 0, pendingDist = 0;
        bool pending = false;
        for (;;) {
            // Refilled before the end test: a match can end exactly where the buffer does while input
            // is still to come.
            if (end - pos < dcl::kMaxLength && !inputDone) {
                // After a Fill with input still to come the buffer is full, and Fill needs the
                // room that Slide makes.
                if (end == kCapacity) Slide();
                Fill();
            }
            if (pos >= end) break;
            unsigned distance = 0;
            unsigned length = pending ? pendingLen : Longest(pos, distance);
            if (pending) distance = pendingDist;
            pending = false;
            // One step of lazy matching: a longer match one byte on is worth a literal now.
            if (length && length < 32 && pos + 1 < end) {
                unsigned nextDist = 0;
                Insert(pos);
                unsigned next = Longest(pos + 1, nextDist);
                // After a match of 4 here, one of 5 at the next byte is not enough, but one of 6
                // is.
                if (next > length + 1) {
                    EmitLiteral(buf[pos]);
                    ++pos;
                    pending = true;
                    pendingLen = next;
                    // Kept as a distance, so a slide at the top of the next round does no harm.
                    pendingDist = nextDist;
                    continue;
                }
                // Starts at 1 because pos itself went in before the second search.
                for (unsigned i = 1; i < length; ++i)
                    Insert(pos + i);
            } else {
                // A literal has length 0 but still covers one position, hence the max.
                for (unsigned i = 0; i < std::max(length, 1u); ++i)
                    Insert(pos + i);
            }
            if (length) {
                EmitMatch(length, distance);
                pos += length;
            } else {
                EmitLiteral(buf[pos]);
                ++pos;
            }
        }
        EmitLength(dcl::kEndLength);
        // Fills the last byte with zero bits, as Put passes on whole bytes only.
        if (bitCount) Put(0, 8 - bitCount);
        Drain();
    }
};

} // namespace

unsigned int implode(DclReadFn read_buf, DclWriteFn write_buf, char* work_buf, void* param,
                     unsigned int* type, unsigned int* dsize) {
    // A null type or dsize gives the same error as a bad value.
    if (!type || (*type != CMP_BINARY && *type != CMP_ASCII)) return CMP_INVALID_MODE;
    if (!dsize || (*dsize != 1024 && *dsize != 2048 && *dsize != 4096)) return CMP_INVALID_DICTSIZE;
    void* place = work_buf;
    size_t room = CMP_BUFFER_SIZE;
    static_assert(sizeof(Imploder) + alignof(Imploder) <= CMP_BUFFER_SIZE);
    if (!read_buf || !write_buf || !std::align(alignof(Imploder), sizeof(Imploder), place, room))
        return CMP_ABORT;
    auto* x = new (place) Imploder{};
    x->read = read_buf;
    x->write = write_buf;
    x->param = param;
    x->mode = *type;
    x->dictSize = *dsize;
    // A distance has 64 high values, so the low bits make up the rest: 64 << 4 is 1024 and 64 << 6
    // is 4096.
    x->dictBits = *dsize == 1024 ? 4 : *dsize == 2048 ? 5 : 6;
    x->Run();
    return CMP_NO_ERROR;
}
