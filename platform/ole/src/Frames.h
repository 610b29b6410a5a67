#pragma once
// Frames between suite processes: a 4-byte little-endian length of what follows, a 2-byte kind, the
// payload. Plain C++, so the reader can be fuzzed on its own.

#include "base/Types.h"

#include <deque>
#include <string>

namespace vlipc {

// Larger frames are refused: the biggest honest payload is an item's compound-file image.
constexpr DWORD kMaxFrame = 64u << 20;

struct Frame {
    WORD kind = 0;
    std::string payload;
};

std::string EncodeFrame(WORD kind, const std::string& payload);

// Collects a byte stream into frames; once broken (a length below 2 or above the limit, or a kind the
// owner refuses) it stays broken and the connection is to be closed.
class FrameReader {
public:
    // FALSE when the stream broke.
    bool Feed(const char* data, size_t n);
    bool Next(Frame& out);
    bool Broken() const { return m_broken; }
    // The highest kind accepted; 0 accepts all.
    void SetMaxKind(WORD k) { m_maxKind = k; }

private:
    std::string m_buf;
    size_t m_pos = 0;
    std::deque<Frame> m_ready;
    bool m_broken = false;
    WORD m_maxKind = 0;
};

// Field-by-field little-endian payloads.
class Writer {
public:
    Writer& U8(BYTE v);
    Writer& U16(WORD v);
    Writer& U32(DWORD v);
    Writer& I64(long long v);
    Writer& F64(double v);
    Writer& Str(const std::string& s);
    const std::string& Bytes() const { return m_out; }

private:
    std::string m_out;
};

// Reading past the end or a string longer than what is left sets the failure flag and gives zeros.
class Reader {
public:
    explicit Reader(const std::string& s) : m_s(s) {}
    BYTE U8();
    WORD U16();
    DWORD U32();
    long long I64();
    double F64();
    std::string Str();
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_s.size(); }

private:
    bool Take(size_t n);
    const std::string& m_s;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace vlipc
