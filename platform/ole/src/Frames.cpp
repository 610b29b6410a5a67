/*
 * Turns values into little-endian bytes and back, for the frames and the fields inside their
 * payloads. EncodeFrame builds one frame, while FrameReader takes stream pieces of whatever size
 * through Feed and hands out whole frames through Next, in order of arrival. Writer appends fields
 * to one string. Reader consumes them in the same order and keeps only a reference, so the string
 * it parses must outlive it.
 */
#include "Frames.h"

#include <cstring>

namespace vlipc {

namespace {

void PutLE(std::string& out, unsigned long long v, int n) {
    for (int i = 0; i < n; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

unsigned long long GetLE(const char* p, int n) {
    unsigned long long v = 0;
    // The BYTE cast matters where char is signed: 0xFF would otherwise widen to all ones and
    // overwrite the higher bytes.
    for (int i = 0; i < n; ++i)
        v |= (unsigned long long)(BYTE(p[i])) << (8 * i);
    return v;
}

} // namespace

std::string EncodeFrame(WORD kind, const std::string& payload) {
    std::string out;
    out.reserve(6 + payload.size());
    // The length counts the kind but not itself: a 3-byte payload gives length 5 and 9 bytes in
    // all.
    PutLE(out, payload.size() + 2, 4);
    PutLE(out, kind, 2);
    out += payload;
    return out;
}

bool FrameReader::Feed(const char* data, size_t n) {
    if (m_broken) return false;
    m_buf.append(data, n);
    while (m_buf.size() - m_pos >= 4) {
        DWORD len = DWORD(GetLE(m_buf.data() + m_pos, 4));
        if (len < 2 || len > kMaxFrame + 2) {
            m_broken = true;
            break;
        }
        if (m_buf.size() - m_pos < 4 + size_t(len)) break;
        Frame f;
        f.kind = WORD(GetLE(m_buf.data() + m_pos + 4, 2));
        if (f.kind == 0 || (m_maxKind && f.kind > m_maxKind)) {
            m_broken = true;
            break;
        }
        f.payload.assign(m_buf, m_pos + 6, len - 2);
        m_pos += 4 + size_t(len);
        m_ready.push_back(std::move(f));
    }
    // Whole frames decoded earlier but not yet fetched are dropped too.
    if (m_broken) {
        m_buf.clear();
        m_pos = 0;
        m_ready.clear();
        return false;
    }
    // Erasing only when more than half is consumed moves fewer bytes than it frees: 70000 used of
    // 100000 moves 30000.
    if (m_pos > 65536 && m_pos * 2 > m_buf.size()) {
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    return true;
}

bool FrameReader::Next(Frame& out) {
    if (m_ready.empty()) return false;
    out = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

Writer& Writer::U8(BYTE v) {
    PutLE(m_out, v, 1);
    return *this;
}
Writer& Writer::U16(WORD v) {
    PutLE(m_out, v, 2);
    return *this;
}
Writer& Writer::U32(DWORD v) {
    PutLE(m_out, v, 4);
    return *this;
}
Writer& Writer::I64(long long v) {
    PutLE(m_out, (unsigned long long)v, 8);
    return *this;
}
Writer& Writer::F64(double v) {
    unsigned long long bits;
    std::memcpy(&bits, &v, 8);
    PutLE(m_out, bits, 8);
    return *this;
}
Writer& Writer::Str(const std::string& s) {
    U32(DWORD(s.size()));
    m_out += s;
    return *this;
}

// Only checks; the caller advances m_pos. One failure makes later reads fail too.
bool Reader::Take(size_t n) {
    if (!m_ok || m_s.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

BYTE Reader::U8() {
    if (!Take(1)) return 0;
    return BYTE(GetLE(m_s.data() + m_pos++, 1));
}
WORD Reader::U16() {
    if (!Take(2)) return 0;
    WORD v = WORD(GetLE(m_s.data() + m_pos, 2));
    m_pos += 2;
    return v;
}
DWORD Reader::U32() {
    if (!Take(4)) return 0;
    DWORD v = DWORD(GetLE(m_s.data() + m_pos, 4));
    m_pos += 4;
    return v;
}
long long Reader::I64() {
    if (!Take(8)) return 0;
    auto v = (long long)GetLE(m_s.data() + m_pos, 8);
    m_pos += 8;
    return v;
}
double Reader::F64() {
    if (!Take(8)) return 0;
    unsigned long long bits = GetLE(m_s.data() + m_pos, 8);
    m_pos += 8;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
std::string Reader::Str() {
    DWORD n = U32();
    if (!Take(n)) return {};
    std::string s = m_s.substr(m_pos, n);
    m_pos += n;
    return s;
}

} // namespace vlipc
