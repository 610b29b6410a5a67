#pragma once
// Base of the packing methods: moves an entry's data from one counted file to another.

#include "installer/CMultiFile.h"

class CCodec {
public:
    CCodec() = default;
    CCodec(const CCodec&) = delete;
    CCodec& operator=(const CCodec&) = delete;
    virtual ~CCodec() = default;

    // May be called from inside a transfer, through the archive's block hook.
    virtual void Abort() { m_aborted = TRUE; }
    // One byte through the source's counted read; -1 when none came.
    virtual int ReadByte();
    virtual UINT ReadBlock(void* buffer, UINT n);
    virtual void WriteByte(BYTE b);
    virtual void WriteBlock(const void* buffer, UINT n);
    virtual void EncodeBody() = 0;
    virtual void Encode(CMultiFile* source, CMultiFile* destination);
    virtual void DecodeBody(LONGLONG packedSize, LONGLONG unpackedSize) = 0;
    virtual void Decode(CMultiFile* source, CMultiFile* destination, DWORD packedSize, DWORD unpackedSize);

    BOOL IsAborted() const { return m_aborted; }
    // The packed data ended before its size said, or the decoder used bits past the packed size.
    BOOL HasOverrun() const { return m_overrun; }

protected:
    CMultiFile* m_source = nullptr;
    CMultiFile* m_destination = nullptr;
    BOOL m_aborted = FALSE;
    BOOL m_overrun = FALSE;
};
