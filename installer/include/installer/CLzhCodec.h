#pragma once
// Method 3: the lh5 method, LZ77 over an 8 KB dictionary with static Huffman codes per block.

#include "installer/CCodec.h"
#include "installer/CLzhHuffman.h"

#include <memory>

class CLzhCodec : public CCodec {
public:
    static constexpr int DICSIZ = CLzhHuffman::DICSIZ;
    static constexpr int MAXMATCH = CLzhHuffman::MAXMATCH;
    static constexpr int THRESHOLD = CLzhHuffman::THRESHOLD;

    CLzhCodec();
    ~CLzhCodec() override;

    void EncodeBody() override;
    void DecodeBody(LONGLONG packedSize, LONGLONG unpackedSize) override;

    CLzhHuffman& Huffman() { return *m_huffman; }

private:
    // Decodes up to n bytes into the window from its start; fewer only when aborted.
    UINT DecodePiece(UINT n);

    std::unique_ptr<CLzhHuffman> m_huffman;
    std::unique_ptr<BYTE[]> m_window;
    int m_copyCount = 0;
    UINT m_copyPos = 0;
    LONGLONG m_remaining = 0;
};
