#include "installer/CLzhHuffman.h"

#include "installer/CCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
BYTE* DefaultBlockAllocator(UINT size) {
    return new (std::nothrow) BYTE[size];
}
CLzhHuffman::BlockAllocator g_blockAllocator = DefaultBlockAllocator;
bool g_plainBitReader = false;

[[noreturn]] void CorruptTable() {
    ThrowMultiFileException(CMultiFileException::corruptTable);
}

constexpr uint16_t kEmpty = 0xFFFF;
} // namespace

void CLzhHuffman::SetBlockAllocator(BlockAllocator allocator) {
    g_blockAllocator = allocator ? allocator : DefaultBlockAllocator;
}

void CLzhHuffman::SetPlainBitReader(bool plain) {
    g_plainBitReader = plain;
}

// ---- decoding

void CLzhHuffman::StartDecoding(LONGLONG packedSize) {
    m_packedSize = packedSize;
    m_packedLeft = packedSize;
    m_bytesPulled = 0;
    m_shortRead = FALSE;
    m_inPos = m_inEnd = 0;
    m_acc = 0;
    m_accBits = 0;
    m_blockRemaining = 0;
    Refill();
}

BYTE CLzhHuffman::NextByte() {
    if (m_inPos == m_inEnd) {
        m_inPos = m_inEnd = 0;
        if (m_packedLeft <= 0) return 0;
        UINT want = UINT(std::min<LONGLONG>(m_packedLeft, sizeof m_in));
        UINT got = m_codec.ReadBlock(m_in, want);
        m_packedLeft -= want;
        if (got < want) {
            // The file ended early: the rest of the packed data reads as zero bits.
            m_shortRead = TRUE;
            m_packedLeft = 0;
        }
        m_inEnd = got;
        if (got == 0) return 0;
    }
    return m_in[m_inPos++];
}

void CLzhHuffman::Refill() {
    if (m_accBits <= 56 && m_inEnd - m_inPos >= 8) {
        // The bytes the loop below would take one by one, from one big-endian load.
        const int take = (56 - m_accBits) / 8 + 1;
        const int filled = m_accBits + 8 * take;
        uint64_t w;
        std::memcpy(&w, m_in + m_inPos, 8);
        w = __builtin_bswap64(w);
        const uint64_t keep = filled == 64 ? ~uint64_t(0) : ~(~uint64_t(0) >> filled);
        m_acc |= (w >> m_accBits) & keep;
        m_accBits = filled;
        m_inPos += UINT(take);
        m_bytesPulled += take;
        return;
    }
    while (m_accBits <= 56) {
        m_acc |= uint64_t(NextByte()) << (56 - m_accBits);
        m_accBits += 8;
        ++m_bytesPulled;
    }
}

namespace {
template <int N> inline void CopyChunk(BYTE* dst, const BYTE* src) {
    BYTE t[N];
    std::memcpy(t, src, N);
    std::memcpy(dst, t, N);
}

// Copies len bytes (3 or more) as a byte-by-byte forward copy would, in chunks of C bytes. Needs the
// source and destination at least C bytes apart (or equal): a chunk then never reads a byte that an
// earlier chunk has not finished, and the last chunk, which overlaps the one before it, writes the same
// bytes again.
template <int C> inline void CopyInChunks(BYTE* dst, const BYTE* src, int len) {
    int k = 0;
    for (; k + C <= len; k += C)
        CopyChunk<C>(dst + k, src + k);
    if (k < len) CopyChunk<C>(dst + len - C, src + len - C);
}

[[gnu::always_inline]] inline void CopyMatch(BYTE* dst, const BYTE* src, int len) {
    const size_t gap = size_t(dst > src ? dst - src : src - dst);
    if (gap >= 16 || gap == 0) {
        if (len >= 16)
            CopyInChunks<16>(dst, src, len);
        else if (len >= 8)
            CopyInChunks<8>(dst, src, len);
        else if (len >= 4)
            CopyInChunks<4>(dst, src, len);
        else
            CopyInChunks<1>(dst, src, len);
    } else if (gap >= 8) {
        if (len >= 8)
            CopyInChunks<8>(dst, src, len);
        else if (len >= 4)
            CopyInChunks<4>(dst, src, len);
        else
            CopyInChunks<1>(dst, src, len);
    } else if (src + 1 == dst) {
        std::memset(dst, *src, size_t(len));
    } else {
        // A short repeating pattern, or a source just ahead of the destination.
        for (int k = 0; k < len; ++k)
            dst[k] = src[k];
    }
}
} // namespace

UINT CLzhHuffman::DecodeSymbols(BYTE* window, UINT r, UINT n, UINT& from, int& len) {
    return g_plainBitReader ? DecodeRun<false>(window, r, n, from, len)
                            : DecodeRun<true>(window, r, n, from, len);
}

template <bool InlineTopUp> UINT CLzhHuffman::DecodeRun(BYTE* window, UINT r, UINT n, UINT& from, int& len) {
    // The bit reader's state lives in locals for the whole run, so that the window's byte stores
    // do not force it back to memory; it goes back to the members around every call that uses them.
    uint64_t acc = m_acc;
    int bits = m_accBits;
    UINT inPos = m_inPos;
    UINT inEnd = m_inEnd;
    LONGLONG pulled = m_bytesPulled;
    LONG blockLeft = m_blockRemaining;
    const BYTE* const in = m_in;
    bool stop = m_codec.IsAborted();
    auto save = [&] {
        m_acc = acc;
        m_accBits = bits;
        m_inPos = inPos;
        m_bytesPulled = pulled;
        m_blockRemaining = blockLeft;
    };
    auto load = [&] {
        acc = m_acc;
        bits = m_accBits;
        inPos = m_inPos;
        inEnd = m_inEnd;
        pulled = m_bytesPulled;
        blockLeft = m_blockRemaining;
        // Only a read of the source can run the hook that aborts.
        stop = m_codec.IsAborted();
    };
    // As Consume: the same top-ups at the same points, so the same bytes are pulled.
    auto consume = [&](int k) {
        acc <<= k;
        bits -= k;
        if (bits >= 32) return;
        if (InlineTopUp && inEnd - inPos >= 8) {
            // Bits past the ones counted are the stream's next bits, which a later top-up ORs in again.
            uint64_t w;
            std::memcpy(&w, in + inPos, 8);
            acc |= __builtin_bswap64(w) >> bits;
            const int take = (64 - bits) >> 3;
            bits += 8 * take;
            inPos += UINT(take);
            pulled += take;
            return;
        }
        save();
        Refill();
        load();
    };

    len = 0;
    while (!stop) {
        if (blockLeft == 0) {
            save();
            StartBlock();
            load();
        }
        --blockLeft;
        int c;
        const uint16_t fast = m_cFast[acc >> 52];
        if (fast != kLongCode) {
            c = fast & 0x1FF;
            consume(fast >> 9);
        } else {
            const uint32_t peek = uint32_t(acc >> 48);
            c = m_cTable[peek >> 4];
            uint32_t mask = 1u << 3;
            do {
                c = (peek & mask) ? m_right[c] : m_left[c];
                mask >>= 1;
            } while (c >= NC);
            consume(m_cLen[c]);
        }
        if (c < 256) {
            window[r] = BYTE(c);
            if (++r == n) break;
            continue;
        }
        const int matchLen = c - (256 - THRESHOLD);
        int j;
        const uint16_t pfast = m_pFast[acc >> 56];
        if (pfast != kLongCode) {
            j = pfast & 0x1FF;
            consume(pfast >> 9);
        } else {
            const uint32_t peek = uint32_t(acc >> 48);
            j = m_ptTable[peek >> 8];
            uint32_t mask = 1u << 7;
            do {
                j = (peek & mask) ? m_right[j] : m_left[j];
                mask >>= 1;
            } while (j >= NP);
            consume(m_ptLen[j]);
        }
        if (j > 1) {
            const uint32_t extra = uint32_t(acc >> (65 - j));
            consume(j - 1);
            j = (1 << (j - 1)) + int(extra);
        }
        const UINT start = (r - UINT(j) - 1) & UINT(DICSIZ - 1);
        // Neither end wraps and the piece has room for the whole copy.
        if (start + UINT(matchLen) <= UINT(DICSIZ) && r + UINT(matchLen) < n) {
            CopyMatch(window + r, window + start, matchLen);
            r += UINT(matchLen);
            continue;
        }
        from = start;
        len = matchLen;
        break;
    }
    save();
    return r;
}

void CLzhHuffman::StartBlock() {
    m_blockRemaining = LONG(GetBits(16));
    // A count of 0 wraps round to a full 16-bit block, as an unsigned down-counter would.
    if (m_blockRemaining == 0) m_blockRemaining = 65536;
    ReadPtLen(NT, TBIT, 3);
    ReadCLen();
    ReadPtLen(NP, PBIT, -1);
    MakeFastTables();
}

void CLzhHuffman::ReadPtLen(int nn, int nbit, int iSpecial) {
    int n = int(GetBits(nbit));
    if (n == 0) {
        int c = int(GetBits(nbit));
        if (c >= nn) CorruptTable();
        std::memset(m_ptLen, 0, sizeof m_ptLen);
        std::fill(std::begin(m_ptTable), std::end(m_ptTable), uint16_t(c));
        return;
    }
    if (n > nn) CorruptTable();
    int i = 0;
    while (i < n) {
        uint32_t peek = Peek16();
        int c = int(peek >> 13);
        if (c == 7) {
            uint32_t mask = 1u << 12;
            while (mask & peek) {
                mask >>= 1;
                ++c;
            }
            if (c > 16) CorruptTable();
        }
        Consume(c < 7 ? 3 : c - 3);
        m_ptLen[i++] = BYTE(c);
        if (i == iSpecial) {
            int zeros = int(GetBits(2));
            if (i + zeros > n) CorruptTable();
            while (zeros-- > 0)
                m_ptLen[i++] = 0;
        }
    }
    while (i < nn)
        m_ptLen[i++] = 0;
    MakeTable(nn, m_ptLen, 8, m_ptTable);
}

void CLzhHuffman::ReadCLen() {
    int n = int(GetBits(CBIT));
    if (n == 0) {
        int c = int(GetBits(CBIT));
        if (c >= NC) CorruptTable();
        std::memset(m_cLen, 0, sizeof m_cLen);
        std::fill(std::begin(m_cTable), std::end(m_cTable), uint16_t(c));
        return;
    }
    if (n > NC) CorruptTable();
    int i = 0;
    while (i < n) {
        uint32_t peek = Peek16();
        int c = m_ptTable[peek >> 8];
        if (c >= NT) {
            uint32_t mask = 1u << 7;
            do {
                c = (peek & mask) ? m_right[c] : m_left[c];
                mask >>= 1;
            } while (c >= NT);
        }
        Consume(m_ptLen[c]);
        if (c <= 2) {
            int zeros = c == 0 ? 1 : c == 1 ? int(GetBits(4)) + 3 : int(GetBits(CBIT)) + 20;
            if (i + zeros > n) CorruptTable();
            while (zeros-- > 0)
                m_cLen[i++] = 0;
        } else {
            m_cLen[i++] = BYTE(c - 2);
        }
    }
    while (i < NC)
        m_cLen[i++] = 0;
    MakeTable(NC, m_cLen, 12, m_cTable);
}

void CLzhHuffman::MakeFastTables() {
    for (int i = 0; i < 4096; ++i) {
        const uint16_t j = m_cTable[i];
        m_cFast[i] = j < NC ? uint16_t(m_cLen[j] << 9 | j) : kLongCode;
    }
    for (int i = 0; i < 256; ++i) {
        const uint16_t j = m_ptTable[i];
        m_pFast[i] = j < NP ? uint16_t(m_ptLen[j] << 9 | j) : kLongCode;
    }
}

void CLzhHuffman::MakeTable(int nchar, const BYTE* bitlen, int tablebits, uint16_t* table) {
    uint32_t count[17] = {};
    for (int i = 0; i < nchar; ++i)
        ++count[bitlen[i]];
    uint32_t start[18] = {};
    for (int len = 1; len <= 16; ++len)
        start[len + 1] = start[len] + (count[len] << (16 - len));
    // Canonical codes must fill the 16-bit code space exactly; anything else is a damaged table.
    if (start[17] != (1u << 16)) CorruptTable();

    const int jut = 16 - tablebits;
    const uint32_t tableSize = 1u << tablebits;
    std::fill(table, table + tableSize, kEmpty);
    int avail = nchar;
    for (int ch = 0; ch < nchar; ++ch) {
        int len = bitlen[ch];
        if (len == 0) continue;
        uint32_t code = start[len];
        start[len] += 1u << (16 - len);
        if (len <= tablebits) {
            uint32_t first = code >> jut;
            uint32_t last = first + (1u << (tablebits - len));
            std::fill(table + first, table + last, uint16_t(ch));
            continue;
        }
        // A longer code goes on in the trees, one bit per level below the table's bits.
        uint16_t* slot = &table[code >> jut];
        uint32_t mask = 1u << (15 - tablebits);
        for (int level = len - tablebits; level > 0; --level) {
            if (*slot == kEmpty) {
                m_left[avail] = m_right[avail] = kEmpty;
                *slot = uint16_t(avail++);
            }
            slot = (code & mask) ? &m_right[*slot] : &m_left[*slot];
            mask >>= 1;
        }
        *slot = uint16_t(ch);
    }
}

// ---- encoding

void CLzhHuffman::StartEncoding() {
    if (!m_buf) {
        UINT size = kInitialBlockBufferSize;
        for (;;) {
            BYTE* p = g_blockAllocator(size);
            if (p) {
                m_buf.reset(p);
                m_bufSize = size;
                break;
            }
            size = size / 10 * 9;
            // Below this a block could not hold one group of eight symbols.
            if (size < 64) AfxThrowMemoryException();
        }
    }
    std::memset(m_cFreq, 0, sizeof m_cFreq);
    std::memset(m_pFreq, 0, sizeof m_pFreq);
    m_outputPos = 0;
    m_outputMask = 0;
    m_cpos = 0;
    m_blockSymbols = 0;
    m_outAcc = 0;
    m_outBits = 0;
    m_outPos = 0;
}

void CLzhHuffman::Output(UINT c, UINT p) {
    m_outputMask >>= 1;
    if (m_outputMask == 0) {
        m_outputMask = 0x80;
        // A group of eight matches takes 25 bytes, so 24 free bytes are already too few.
        if (m_outputPos + 25 > m_bufSize) {
            SendBlock();
            m_outputPos = 0;
        }
        m_cpos = m_outputPos++;
        m_buf[m_cpos] = 0;
    }
    m_buf[m_outputPos++] = BYTE(c);
    ++m_cFreq[c];
    ++m_blockSymbols;
    if (c >= 256) {
        m_buf[m_cpos] |= BYTE(m_outputMask);
        m_buf[m_outputPos++] = BYTE(p >> 8);
        m_buf[m_outputPos++] = BYTE(p);
        int bits = 0;
        while (p) {
            p >>= 1;
            ++bits;
        }
        ++m_pFreq[bits];
    }
}

void CLzhHuffman::EndEncoding() {
    SendBlock();
    PutBits(7, 0);
    // Whole bytes only: the 7 zero bits above complete the last one.
    while (m_outBits >= 8) {
        m_out[m_outPos++] = BYTE(m_outAcc >> (m_outBits - 8));
        m_outBits -= 8;
        if (m_outPos == sizeof m_out) FlushOutput();
    }
    m_outBits = 0;
    FlushOutput();
}

void CLzhHuffman::PutBits(int n, UINT x) {
    if (n == 0) return;
    m_outAcc = (m_outAcc << n) | (x & ((1u << n) - 1));
    m_outBits += n;
    while (m_outBits >= 8) {
        m_out[m_outPos++] = BYTE(m_outAcc >> (m_outBits - 8));
        m_outBits -= 8;
        if (m_outPos == sizeof m_out) FlushOutput();
    }
}

void CLzhHuffman::FlushOutput() {
    if (m_outPos) m_codec.WriteBlock(m_out, m_outPos);
    m_outPos = 0;
}

void CLzhHuffman::SendBlock() {
    int root = MakeTree(NC, m_cFreq, m_cLen, m_cCode);
    PutBits(16, m_blockSymbols);
    if (root >= NC) {
        CountTFreq();
        root = MakeTree(NT, m_tFreq, m_ptLen, m_ptCode);
        if (root >= NT) {
            WritePtLen(NT, TBIT, 3);
        } else {
            PutBits(TBIT, 0);
            PutBits(TBIT, UINT(root));
        }
        WriteCLen();
    } else {
        // One symbol: no code bits at all, the decoder fills its table with it.
        PutBits(TBIT, 0);
        PutBits(TBIT, 0);
        PutBits(CBIT, 0);
        PutBits(CBIT, UINT(root));
    }
    root = MakeTree(NP, m_pFreq, m_ptLen, m_ptCode);
    if (root >= NP) {
        WritePtLen(NP, PBIT, -1);
    } else {
        PutBits(PBIT, 0);
        PutBits(PBIT, UINT(root));
    }
    UINT pos = 0;
    UINT flags = 0;
    for (UINT i = 0; i < m_blockSymbols; ++i) {
        if (i % 8 == 0)
            flags = m_buf[pos++];
        else
            flags <<= 1;
        if (flags & 0x80) {
            EncodeC(m_buf[pos++] + 256);
            UINT p = UINT(m_buf[pos] << 8) | m_buf[pos + 1];
            pos += 2;
            EncodeP(p);
        } else {
            EncodeC(m_buf[pos++]);
        }
    }
    std::memset(m_cFreq, 0, sizeof m_cFreq);
    std::memset(m_pFreq, 0, sizeof m_pFreq);
    m_blockSymbols = 0;
}

void CLzhHuffman::CountTFreq() {
    std::memset(m_tFreq, 0, sizeof m_tFreq);
    int n = NC;
    while (n > 0 && m_cLen[n - 1] == 0)
        --n;
    int i = 0;
    while (i < n) {
        int k = m_cLen[i++];
        if (k != 0) {
            ++m_tFreq[k + 2];
            continue;
        }
        int run = 1;
        while (i < n && m_cLen[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            m_tFreq[0] = uint16_t(m_tFreq[0] + run);
        } else if (run <= 18) {
            ++m_tFreq[1];
        } else if (run == 19) {
            ++m_tFreq[0];
            ++m_tFreq[1];
        } else {
            ++m_tFreq[2];
        }
    }
}

void CLzhHuffman::WritePtLen(int n, int nbit, int iSpecial) {
    while (n > 0 && m_ptLen[n - 1] == 0)
        --n;
    PutBits(nbit, UINT(n));
    int i = 0;
    while (i < n) {
        int k = m_ptLen[i++];
        if (k <= 6)
            PutBits(3, UINT(k));
        else
            PutBits(k - 3, (1u << (k - 3)) - 2);
        if (i == iSpecial) {
            while (i < 6 && i < n && m_ptLen[i] == 0)
                ++i;
            PutBits(2, UINT(i - 3));
        }
    }
}

void CLzhHuffman::WriteCLen() {
    int n = NC;
    while (n > 0 && m_cLen[n - 1] == 0)
        --n;
    PutBits(CBIT, UINT(n));
    int i = 0;
    while (i < n) {
        int k = m_cLen[i++];
        if (k != 0) {
            PutBits(m_ptLen[k + 2], m_ptCode[k + 2]);
            continue;
        }
        int run = 1;
        while (i < n && m_cLen[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            for (int r = 0; r < run; ++r)
                PutBits(m_ptLen[0], m_ptCode[0]);
        } else if (run <= 18) {
            PutBits(m_ptLen[1], m_ptCode[1]);
            PutBits(4, UINT(run - 3));
        } else if (run == 19) {
            PutBits(m_ptLen[0], m_ptCode[0]);
            PutBits(m_ptLen[1], m_ptCode[1]);
            PutBits(4, 15);
        } else {
            PutBits(m_ptLen[2], m_ptCode[2]);
            PutBits(CBIT, UINT(run - 20));
        }
    }
}

void CLzhHuffman::EncodeP(UINT p) {
    int bits = 0;
    for (UINT q = p; q; q >>= 1)
        ++bits;
    PutBits(m_ptLen[bits], m_ptCode[bits]);
    if (bits > 1) PutBits(bits - 1, p & (0xFFFFu >> (17 - bits)));
}

// Huffman code lengths limited to 16 bits and canonical codes in the order the decoder's tables
// assign them. Returns nparm or more when two or more symbols are used, else the one symbol (0 if none).
int CLzhHuffman::MakeTree(int nparm, const uint16_t* freq, BYTE* len, uint16_t* code) {
    std::memset(len, 0, size_t(nparm));
    std::memset(code, 0, size_t(nparm) * sizeof(uint16_t));
    int used[NC];
    int m = 0;
    for (int i = 0; i < nparm; ++i)
        if (freq[i]) used[m++] = i;
    if (m == 0) return 0;
    if (m == 1) return used[0];

    // Leaves sorted by rising frequency; two queues give the Huffman merge order.
    std::stable_sort(used, used + m, [&](int a, int b) { return freq[a] < freq[b]; });
    uint32_t weight[2 * NC];
    int parent[2 * NC];
    for (int i = 0; i < m; ++i)
        weight[i] = freq[used[i]];
    int leaf = 0, node = m, next = m;
    auto take = [&]() {
        if (leaf < m && (node >= next || weight[leaf] <= weight[node])) return leaf++;
        return node++;
    };
    for (; next < 2 * m - 1; ++next) {
        int a = take();
        int b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
    }
    int depth[2 * NC];
    depth[2 * m - 2] = 0;
    for (int i = 2 * m - 3; i >= 0; --i)
        depth[i] = depth[parent[i]] + 1;

    uint32_t lenCount[17] = {};
    for (int i = 0; i < m; ++i)
        ++lenCount[std::min(depth[i], 16)];
    uint32_t total = 0;
    for (int l = 1; l <= 16; ++l)
        total += lenCount[l] << (16 - l);
    // Folding deep codes into 16 bits overfills the code space; lengthen shorter codes until it fits.
    while (total > (1u << 16)) {
        --lenCount[16];
        for (int l = 15; l >= 1; --l) {
            if (lenCount[l]) {
                --lenCount[l];
                lenCount[l + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The most frequent symbols (the end of the sorted list) get the shortest codes.
    int k = m - 1;
    for (int l = 1; l <= 16; ++l)
        for (uint32_t c = 0; c < lenCount[l]; ++c)
            len[used[k--]] = BYTE(l);

    uint32_t start[18] = {};
    for (int l = 1; l <= 16; ++l)
        start[l + 1] = (start[l] + lenCount[l]) << 1;
    for (int i = 0; i < nparm; ++i)
        if (len[i]) code[i] = uint16_t(start[len[i]]++);
    return nparm;
}
