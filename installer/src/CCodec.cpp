/*
 * Runs one coding pass at a time between two files: Encode and Decode lend the files to the
 * derived codec's body, which reaches them through the read and write helpers. The stored codec's
 * bodies pass the bytes through one buffer unchanged.
 */
#include "installer/CCodec.h"

#include "installer/CStoredCodec.h"

#include <algorithm>

namespace {
// Clears the files again however the body ends.
struct CodecFiles {
    // References to the codec's own pointers, so the destructor resets the members and not copies,
    // even when a body throws.
    CMultiFile*& source;
    CMultiFile*& destination;
    ~CodecFiles() {
        source = nullptr;
        destination = nullptr;
    }
};
} // namespace

int CCodec::ReadByte() {
    BYTE b = 0;
    // -1 lies outside 0 to 255, so end of input cannot be mistaken for a byte.
    return m_source->Read(&b, 1) == 1 ? b : -1;
}

UINT CCodec::ReadBlock(void* buffer, UINT n) {
    return m_source->Read(buffer, n);
}

void CCodec::WriteByte(BYTE b) {
    m_destination->Write(&b, 1);
}

void CCodec::WriteBlock(const void* buffer, UINT n) {
    m_destination->Write(buffer, n);
}

void CCodec::Encode(CMultiFile* source, CMultiFile* destination) {
    m_aborted = FALSE;
    m_overrun = FALSE;
    m_source = source;
    m_destination = destination;
    CodecFiles guard{m_source, m_destination};
    EncodeBody();
}

void CCodec::Decode(CMultiFile* source, CMultiFile* destination, DWORD packedSize, DWORD unpackedSize) {
    m_aborted = FALSE;
    m_overrun = FALSE;
    m_source = source;
    m_destination = destination;
    CodecFiles guard{m_source, m_destination};
    DecodeBody(LONGLONG(packedSize), LONGLONG(unpackedSize));
}

CStoredCodec::CStoredCodec() : m_buffer(new BYTE[kBufferSize]) {}

void CStoredCodec::EncodeBody() {
    for (;;) {
        UINT n = ReadBlock(m_buffer.get(), kBufferSize);
        if (n == 0) break;
        WriteBlock(m_buffer.get(), n);
    }
}

void CStoredCodec::DecodeBody(LONGLONG packedSize, LONGLONG) {
    LONGLONG remaining = packedSize;
    while (remaining > 0) {
        // A packedSize of 20000 is asked for as 16384 and then 3616 bytes; a short read just
        // leaves more for the next round.
        UINT want = UINT(std::min<LONGLONG>(remaining, kBufferSize));
        UINT got = ReadBlock(m_buffer.get(), want);
        if (got == 0) throw CFileException(CFileException::endOfFile, -1, m_source->GetFilePath());
        WriteBlock(m_buffer.get(), got);
        remaining -= got;
    }
}
