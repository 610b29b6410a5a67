#pragma once
// The static Huffman coding of the lh5 method: bit input and output, the code tables of each block,
// and the block buffer of the encoder.

#include "installer/CMultiFileException.h"

#include <cstdint>
#include <memory>

class CCodec;

class CLzhHuffman {
public:
    static constexpr int DICBIT = 13;
    static constexpr int DICSIZ = 1 << DICBIT;
    static constexpr int MAXMATCH = 256;
    static constexpr int THRESHOLD = 3;
    static constexpr int NC = 255 + MAXMATCH + 2 - THRESHOLD; // 510: 256 literals, lengths 3 to 256
    static constexpr int NP = DICBIT + 1;                     // 14
    static constexpr int NT = 16 + 3;                         // 19
    static constexpr int NPT = NT;
    static constexpr int CBIT = 9;
    static constexpr int TBIT = 5;
    static constexpr int PBIT = 4;
    static constexpr int kNodes = 2 * NC - 1; // 1019
    static_assert(NC == 510 && kNodes == 1019);
    static constexpr UINT kInitialBlockBufferSize = 16384;

    explicit CLzhHuffman(CCodec& codec) : m_codec(codec) {}

    // Decoding.
    void StartDecoding(LONGLONG packedSize);
    // Decodes symbols into the window from position r until it reaches n, stopping after a symbol
    // once the codec is aborted. A match that would run past n or past the window's end is not
    // copied: its start and length come back in from and len (len is 0 otherwise).
    UINT DecodeSymbols(BYTE* window, UINT r, UINT n, UINT& from, int& len);
    // The data ended before the packed size, or more bits were used than it holds.
    BOOL HasOverrun() const { return m_shortRead || UsedBits() > 8 * m_packedSize; }

    // Encoding.
    void StartEncoding();
    void Output(UINT c, UINT p);
    void EndEncoding();
    UINT GetBlockBufferSize() const { return m_bufSize; }
    // Lets a test make the block buffer's allocation fail; returns null for a failed attempt.
    using BlockAllocator = BYTE* (*)(UINT size);
    static void SetBlockAllocator(BlockAllocator allocator);
    // Lets a test send every top-up of the decoder's bit reader through Refill, to compare the two.
    static void SetPlainBitReader(bool plain);

private:
    // Bit input, most significant bit first; zero bits once the packed data is used up.
    uint32_t Peek16() const { return uint32_t(m_acc >> 48); }
    void Consume(int n) {
        m_acc <<= n;
        m_accBits -= n;
        if (m_accBits < 32) Refill();
    }
    uint32_t GetBits(int n) {
        if (n == 0) return 0;
        uint32_t v = uint32_t(m_acc >> (64 - n));
        Consume(n);
        return v;
    }
    void Refill();
    BYTE NextByte();
    LONGLONG UsedBits() const { return 8 * m_bytesPulled - m_accBits; }
    template <bool InlineTopUp> UINT DecodeRun(BYTE* window, UINT r, UINT n, UINT& from, int& len);
    void StartBlock();
    void ReadPtLen(int nn, int nbit, int iSpecial);
    void ReadCLen();
    void MakeTable(int nchar, const BYTE* bitlen, int tablebits, uint16_t* table);

    // Bit output.
    void PutBits(int n, UINT x);
    void FlushOutput();
    void SendBlock();
    void CountTFreq();
    void WritePtLen(int n, int nbit, int iSpecial);
    void WriteCLen();
    void EncodeC(int c) { PutBits(m_cLen[c], m_cCode[c]); }
    void EncodeP(UINT p);
    static int MakeTree(int nparm, const uint16_t* freq, BYTE* len, uint16_t* code);

    CCodec& m_codec;

    uint16_t m_left[kNodes] = {};
    uint16_t m_right[kNodes] = {};
    BYTE m_cLen[NC] = {};
    BYTE m_ptLen[NPT] = {};
    uint16_t m_cCode[NC] = {};
    uint16_t m_ptCode[NPT] = {};
    uint16_t m_cTable[4096] = {};
    uint16_t m_ptTable[256] = {};
    // The block's tables with each symbol's code length beside it (length << 9 | symbol), one load
    // per symbol; kLongCode where the code is longer than the table's bits and goes on in the trees.
    static constexpr uint16_t kLongCode = 0xFFFF;
    uint16_t m_cFast[4096] = {};
    uint16_t m_pFast[256] = {};
    void MakeFastTables();
    uint16_t m_cFreq[2 * NC - 1] = {};
    uint16_t m_pFreq[2 * NP - 1] = {};
    uint16_t m_tFreq[2 * NT - 1] = {};
    LONG m_blockRemaining = 0;

    uint64_t m_acc = 0;
    int m_accBits = 0;
    LONGLONG m_packedSize = 0;
    LONGLONG m_packedLeft = 0;
    LONGLONG m_bytesPulled = 0;
    BOOL m_shortRead = FALSE;
    BYTE m_in[4096] = {};
    UINT m_inPos = 0;
    UINT m_inEnd = 0;

    std::unique_ptr<BYTE[]> m_buf;
    UINT m_bufSize = 0;
    UINT m_outputPos = 0;
    UINT m_outputMask = 0;
    UINT m_cpos = 0;
    UINT m_blockSymbols = 0;
    uint64_t m_outAcc = 0;
    int m_outBits = 0;
    BYTE m_out[4096] = {};
    UINT m_outPos = 0;
};
