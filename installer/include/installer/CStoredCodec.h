#pragma once
// Method 2: the data as is, copied in 16384-byte pieces.

#include "installer/CCodec.h"

#include <memory>

class CStoredCodec : public CCodec {
public:
    static constexpr UINT kBufferSize = 16384;

    CStoredCodec();
    void EncodeBody() override;
    void DecodeBody(LONGLONG packedSize, LONGLONG unpackedSize) override;

private:
    std::unique_ptr<BYTE[]> m_buffer;
};
