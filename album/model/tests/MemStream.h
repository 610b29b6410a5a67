/*
 * Holds a byte string behind a COM stream interface and can be told to fail. The bytes, the write
 * limit, the count of written bytes and the read-failure flag sit in one shared block, so a write
 * or a failure setting made through one clone shows in the others. Position and reference count
 * belong to the single object. An object starts with one reference and deletes itself when the
 * last is released, so one handed to code that releases it must come from new.
 */
#pragma once
// A stream over bytes in memory for tests and the fuzz target: clones share the bytes and keep their own
// position; writes may be made to fail after a given number of bytes.

#include "storage/Interfaces.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

class MemStream final : public IStream {
public:
    explicit MemStream(std::string bytes = {}) : m_data(std::make_shared<Data>()) {
        m_data->bytes = std::move(bytes);
    }

    const std::string& Bytes() const { return m_data->bytes; }
    // Writes stop (short, with an error) once this many bytes were written in all; -1 for no limit.
    void FailWritesAfter(long long bytes) { m_data->writeLimit = bytes; }
    void FailReads(bool fail) { m_data->failReads = fail; }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG n = --m_refs;
        if (n == 0) delete this;
        return n;
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (m_data->failReads) return STG_E_READFAULT;
        const std::string& b = m_data->bytes;
        // A position at or past the end reads nothing and still returns S_OK, so callers must look
        // at the count. With 10 bytes and the position at 8, asking for 5 gives 2.
        const size_t n = m_pos >= b.size() ? 0 : std::min<size_t>(cb, b.size() - m_pos);
        if (n) std::memcpy(pv, b.data() + m_pos, n);
        m_pos += n;
        if (pcbRead) *pcbRead = ULONG(n);
        return S_OK;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        ULONG n = cb;
        HRESULT hr = S_OK;
        if (m_data->writeLimit >= 0) {
            // The limit counts bytes written through all clones, overwrites included, but not
            // those given to the constructor. With a limit of 10 and 8 written, a write of 5
            // stores 2 and returns STG_E_MEDIUMFULL.
            const long long room = std::max<long long>(0, m_data->writeLimit - m_data->written);
            if (room < cb) n = ULONG(room), hr = STG_E_MEDIUMFULL;
        }
        std::string& b = m_data->bytes;
        // Seek may leave the position past the end; resize then fills the gap with zeros.
        if (b.size() < m_pos + n) b.resize(m_pos + n);
        if (n) std::memcpy(b.data() + m_pos, pv, n);
        m_pos += n;
        m_data->written += n;
        if (pcbWritten) *pcbWritten = n;
        return hr;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) override {
        long long base = origin == STREAM_SEEK_SET   ? 0
                         : origin == STREAM_SEEK_CUR ? (long long)m_pos
                                                     : (long long)m_data->bytes.size();
        const long long to = base + move.QuadPart;
        if (to < 0) return STG_E_INVALIDFUNCTION;
        m_pos = size_t(to);
        if (pos) pos->QuadPart = m_pos;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
        m_data->bytes.resize(size_t(size.QuadPart));
        return S_OK;
    }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG* st, DWORD) override {
        *st = STATSTG{};
        st->cbSize.QuadPart = m_data->bytes.size();
        return S_OK;
    }
    HRESULT Clone(IStream** out) override {
        auto* c = new MemStream(*this);
        c->m_refs = 1;
        *out = c;
        return S_OK;
    }

private:
    struct Data {
        std::string bytes;
        long long writeLimit = -1, written = 0;
        bool failReads = false;
    };
    MemStream(const MemStream& o) : IStream(), m_data(o.m_data), m_pos(o.m_pos) {}
    std::shared_ptr<Data> m_data;
    size_t m_pos = 0;
    ULONG m_refs = 1;
};
