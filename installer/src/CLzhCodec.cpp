/*
 * Packs and unpacks data as single bytes and as copies of earlier data, with CLzhHuffman coding
 * the symbols in between. Encoding searches a sliding text buffer through hash chains and holds
 * each match back for one position, in case the next one is longer. Decoding fills a window piece
 * by piece and writes each piece out; a copy cut off at the end of a piece carries on in the next
 * through m_copyCount and m_copyPos.
 */
#include "installer/CLzhCodec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Wraps a window position by a bitwise and, which works only while DICSIZ is a power of two.
constexpr UINT kMask = CLzhCodec::DICSIZ - 1;

// The match finder: hash chains over the text buffer, positions relative to the buffer.
class MatchFinder {
public:
    static constexpr int kHashBits = 15;
    static constexpr int kMaxChain = 256;
    static constexpr int kNil = -1;
    static constexpr int DICSIZ = CLzhCodec::DICSIZ;
    static constexpr int MAXMATCH = CLzhCodec::MAXMATCH;

    MatchFinder()
        : text(size_t(2 * DICSIZ + MAXMATCH), 0), head(size_t(1) << kHashBits, kNil),
          prev(size_t(2 * DICSIZ), kNil) {}

    // Puts pos at the front of its chain, so that a search meets the nearest candidates first.
    void Insert(int pos) {
        int h = Hash(pos);
        prev[size_t(pos)] = head[size_t(h)];
        head[size_t(h)] = pos;
    }
    // Longest earlier match of at most maxLen bytes no more than DICSIZ back; inserts pos afterwards.
    int FindAndInsert(int pos, int maxLen, int& matchPos) {
        int best = 0;
        const BYTE* cur = text.data() + pos;
        int limit = pos - DICSIZ;
        int chain = kMaxChain;
        for (int cand = head[size_t(Hash(pos))]; cand != kNil && cand >= limit && chain-- > 0;
             cand = prev[size_t(cand)]) {
            const BYTE* p = text.data() + cand;
            // A longer match must also agree at index best, so most candidates drop out before the
            // full comparison. The first byte is tested because different bytes can share a hash.
            if (p[best] != cur[best] || p[0] != cur[0]) continue;
            int len = 0;
            while (len < maxLen && p[len] == cur[len])
                ++len;
            // Strictly longer, so among equal lengths the nearest match wins.
            if (len > best) {
                best = len;
                matchPos = cand;
                if (len >= maxLen) break;
            }
        }
        // Entered only after the search, or the position would find itself.
        Insert(pos);
        return best;
    }
    // Drops the lower DICSIZ bytes of positions.
    void Slide() {
        // Source and target overlap by MAXMATCH bytes, hence memmove. Chain entries move down by
        // the same DICSIZ, and those that would fall below the buffer end their chain.
        std::memmove(text.data(), text.data() + DICSIZ, size_t(DICSIZ + MAXMATCH));
        for (auto& v : head)
            v = v >= DICSIZ ? v - DICSIZ : kNil;
        for (int i = 0; i < DICSIZ; ++i) {
            int v = prev[size_t(i + DICSIZ)];
            prev[size_t(i)] = v >= DICSIZ ? v - DICSIZ : kNil;
            prev[size_t(i + DICSIZ)] = kNil;
        }
    }

    std::vector<BYTE> text;

private:
    int Hash(int pos) const {
        const BYTE* p = text.data() + pos;
        return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1 << kHashBits) - 1);
    }
    std::vector<int> head;
    std::vector<int> prev;
};
} // namespace

CLzhCodec::CLzhCodec() : m_huffman(std::make_unique<CLzhHuffman>(*this)) {}

CLzhCodec::~CLzhCodec() = default;

void CLzhCodec::DecodeBody(LONGLONG packedSize, LONGLONG unpackedSize) {
    m_remaining = unpackedSize;
    m_copyCount = 0;
    m_copyPos = 0;
    if (unpackedSize == 0) return;
    if (!m_window) m_window.reset(new BYTE[DICSIZ]);
    // A damaged stream may copy from before the first byte; it then copies zeros, never old data.
    std::memset(m_window.get(), 0, DICSIZ);
    m_huffman->StartDecoding(packedSize);
    while (!m_aborted) {
        UINT n = UINT(std::min<LONGLONG>(m_remaining, DICSIZ));
        UINT done = DecodePiece(n);
        WriteBlock(m_window.get(), done);
        m_remaining -= done;
        if (m_remaining == 0) break;
    }
    if (m_huffman->HasOverrun()) m_overrun = TRUE;
}

UINT CLzhCodec::DecodePiece(UINT n) {
    BYTE* window = m_window.get();
    CLzhHuffman& huf = *m_huffman;
    UINT r = 0;
    // Finishes the match that the previous piece had no room for. Its source position is still
    // valid, because every piece starts again at the front of the same window.
    while (m_copyCount > 0) {
        --m_copyCount;
        window[r] = window[m_copyPos];
        m_copyPos = (m_copyPos + 1) & kMask;
        if (++r == n) return r;
    }
    for (;;) {
        if (m_aborted) return r;
        UINT from = 0;
        int len = 0;
        r = huf.DecodeSymbols(window, r, n, from, len);
        if (len == 0) return r;
        // A match that wraps round the window or runs past the piece, byte by byte.
        m_copyPos = from;
        m_copyCount = len;
        // Source and target may overlap: with from one behind r and a length of 5, the byte before
        // r is repeated five times, which a block copy would not do.
        while (m_copyCount > 0) {
            --m_copyCount;
            window[r] = window[m_copyPos];
            m_copyPos = (m_copyPos + 1) & kMask;
            if (++r == n) return r;
        }
    }
}

void CLzhCodec::EncodeBody() {
    std::unique_ptr<MatchFinder> finder;
    try {
        finder = std::make_unique<MatchFinder>();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    CLzhHuffman& huf = *m_huffman;
    huf.StartEncoding();
    std::vector<BYTE>& text = finder->text;
    // The text starts in the upper half, which leaves DICSIZ bytes below it for earlier data once
    // the buffer has slid.
    int pos = DICSIZ;
    int remainder = int(ReadBlock(text.data() + DICSIZ, DICSIZ + MAXMATCH));
    int matchPos = 0;
    int matchLen = remainder > 0 ? finder->FindAndInsert(pos, std::min(remainder, MAXMATCH), matchPos) : 0;

    // Steps one position on; searches there only when asked, but always enters it in the chains.
    auto advance = [&](bool search) {
        --remainder;
        if (++pos == 2 * DICSIZ) {
            finder->Slide();
            remainder += int(ReadBlock(text.data() + DICSIZ + MAXMATCH, DICSIZ));
            pos = DICSIZ;
        }
        if (remainder <= 0) return;
        if (search)
            matchLen = finder->FindAndInsert(pos, std::min(remainder, MAXMATCH), matchPos);
        else
            finder->Insert(pos);
    };

    while (remainder > 0) {
        int lastLen = matchLen;
        int lastPos = matchPos;
        // advance does not touch matchLen once the input has run out, so the old length must not
        // stay behind.
        matchLen = 0;
        advance(true);
        if (matchLen > remainder) matchLen = remainder;
        // The held match is given up for a single byte when the next position has a longer one:
        // with 4 held and 6 found, one byte goes out and the 6 is held instead.
        if (matchLen > lastLen || lastLen < THRESHOLD) {
            huf.Output(text[size_t(pos - 1)], 0);
        } else {
            // pos is already one past the start of the match: with pos 1001 and lastPos 990 the
            // distance is 10 and 9 is written. If advance has just slid the buffer, lastPos is
            // still an old position, and the mask takes out the difference of DICSIZ.
            huf.Output(UINT(lastLen + 256 - THRESHOLD), UINT(pos - lastPos - 2) & kMask);
            // For a length of 5 one step is done already; this loop makes three and the searching
            // advance below makes the fifth.
            while (--lastLen > 1)
                advance(false);
            matchLen = 0;
            advance(true);
            if (matchLen > remainder) matchLen = remainder;
        }
    }
    huf.EndEncoding();
}
