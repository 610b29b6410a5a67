/*
 * Gives the tests owning wrappers for control blocks and dictionaries, file callbacks over POSIX
 * descriptors, and readers for what was stored. Pool owns a control block; Dict owns a Pool and
 * the dictionary built on it, and takes the dictionary down first. For a bare table, UseFile
 * installs descriptors and callbacks, and StoreToFile and LoadFromFile wrap it around a single
 * store or load.
 */
#pragma once
// Small helpers shared by the picvault tests: pools, files over descriptors, a tree reader.

#include "picvault.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using Value12 = std::array<uint8_t, ST_VALUE_SIZE>;

// Repeats the seed's four bytes, low byte first, and adds 37 per index so that the repeats differ:
// seed 1 gives 1 at index 0 and 1 + 148 = 149 at index 4. Sums wrap to a byte.
inline Value12 MakeValue(uint32_t seed) {
    Value12 v{};
    for (int i = 0; i < ST_VALUE_SIZE; ++i)
        v[size_t(i)] = uint8_t((seed >> ((i % 4) * 8)) + i * 37);
    return v;
}

inline Value12 ValueOf(const STResult& r) {
    Value12 v;
    std::memcpy(v.data(), r.value, ST_VALUE_SIZE);
    return v;
}

// A control block from one of the library's set-up calls, torn down as its header says.
class Pool {
public:
    // Takes ownership of c: the destructor uninitialises and frees it.
    explicit Pool(BMControl* c) : m_c(c) {}
    static Pool Win(uint16_t maxBuffers, uint16_t diskSlots) {
        return Pool(BMWinSetup(maxBuffers, diskSlots));
    }
    static Pool Debug(uint16_t buffers) { return Pool(BMWinDebugSetup(buffers)); }
    // Leaves the source null, so that only one of the two tears the block down.
    Pool(Pool&& o) noexcept : m_c(o.m_c) { o.m_c = nullptr; }
    Pool(const Pool&) = delete;
    ~Pool() {
        if (!m_c) return;
        BMuninit(m_c, BMFileUnset);
        zqMemFree(m_c, nullptr);
    }
    BMControl* get() const { return m_c; }
    operator BMControl*() const { return m_c; }

private:
    BMControl* m_c;
};

// Loops because read and write may move fewer bytes than asked. End of file before n bytes returns
// -1, just as an error does.
inline int WholeIo(int fd, void* p, size_t n, bool write) {
    size_t done = 0;
    while (done < n) {
        ssize_t k = write ? ::write(fd, static_cast<char*>(p) + done, n - done)
                          : ::read(fd, static_cast<char*>(p) + done, n - done);
        if (k <= 0) return -1;
        done += size_t(k);
    }
    return 0;
}
inline int FdRead4(int fd, void* b) {
    return WholeIo(fd, b, 4, false);
}
inline int FdRead4096(int fd, void* b) {
    return WholeIo(fd, b, 4096, false);
}
inline int FdWrite4(int fd, const void* b) {
    // WholeIo takes a plain void* for both directions; its write branch only reads the buffer.
    return WholeIo(fd, const_cast<void*>(b), 4, true);
}
inline int FdWrite4096(int fd, const void* b) {
    return WholeIo(fd, const_cast<void*>(b), 4096, true);
}

// The file functions the dictionary would install, here straight over descriptors.
inline void UseFile(STTable& t, int readFd, int writeFd) {
    // Callers pass -1 for the side they don't use: a read or write on it fails, and the callback
    // returns -1.
    t.readHandle = readFd;
    t.writeHandle = writeFd;
    t.read4 = FdRead4;
    t.read4096 = FdRead4096;
    t.write4 = FdWrite4;
    t.write4096 = FdWrite4096;
}

// A file that can't be opened and an empty one both give an empty string.
inline std::string ReadFile(const std::string& path) {
    std::string out;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(fd);
    return out;
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    (void)written;
    ::close(fd);
}

inline int OpenRW(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
}
inline int OpenR(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY);
}

// Stores the table into a file and returns its bytes.
inline std::string StoreToFile(STTable& t, const std::string& path, int32_t* err) {
    // The file is closed before it is read back by path. The table keeps the closed descriptor's
    // number, so call UseFile again before any further file work.
    int fd = OpenRW(path);
    UseFile(t, -1, fd);
    STstore(&t, err);
    ::close(fd);
    return ReadFile(path);
}

inline int LoadFromFile(STTable& t, const std::string& path, int32_t* err) {
    int fd = OpenR(path);
    UseFile(t, fd, -1);
    int rc = STload(&t, err);
    ::close(fd);
    return rc;
}

inline std::vector<std::pair<uint32_t, Value12>> Records(STTable& t) {
    std::vector<std::pair<uint32_t, Value12>> out;
    // The lambda captures nothing so that it can pass as a plain function pointer; out travels
    // through data instead. A record is four little-endian key bytes, then the value.
    STforEach(
        &t,
        [](uint8_t* rec, void* data) {
            auto* v = static_cast<std::vector<std::pair<uint32_t, Value12>>*>(data);
            uint32_t key =
                uint32_t(rec[0]) | uint32_t(rec[1]) << 8 | uint32_t(rec[2]) << 16 | uint32_t(rec[3]) << 24;
            Value12 val;
            std::memcpy(val.data(), rec + 4, ST_VALUE_SIZE);
            v->emplace_back(key, val);
            return 0;
        },
        &out);
    return out;
}

// The tree as its blocks hold it, read through the buffer manager from a slot the table leaves alone.
struct NodeInfo {
    bool leaf = false;
    bool large = false;
    int count = 0;
};
struct TreeShape {
    std::vector<std::vector<NodeInfo>> levels; // root first
    std::vector<uint32_t> keys;                // every record key in leaf order
    std::string fault;                         // empty when every invariant holds
};
TreeShape ReadTree(STTable& t);

// Runs the library's Python checks.
std::string RunPython(const std::string& script, const std::string& args, int* rc);

// ---- dictionary helpers ----

using Bytes = std::vector<uint8_t>;

// Builds a tagged string: four bytes of header, then the text, so "abc" takes 7 bytes.
inline Bytes R(uint16_t tag, const std::string& text) {
    Bytes r(4 + text.size());
    stringToRstringInPlaceN(uint32_t(text.size()), text.data(), tag, r.data(), uint32_t(r.size()));
    return r;
}

// A dictionary on a pool of its own, torn down in order.
class Dict {
public:
    explicit Dict(Pool pool) : m_pool(std::move(pool)) { m_d = SDWinSetup(m_pool); }
    static Dict Win(uint16_t buffers, uint16_t slots) { return Dict(Pool::Win(buffers, slots)); }
    static Dict Debug(uint16_t buffers) { return Dict(Pool::Debug(buffers)); }
    Dict(Dict&& o) noexcept : m_pool(std::move(o.m_pool)), m_d(o.m_d) { o.m_d = nullptr; }
    // This body runs before m_pool's destructor, so the pool still exists while the dictionary is
    // taken down. A moved-from Dict holds null and skips it.
    ~Dict() {
        if (!m_d) return;
        int32_t err;
        uninitStrDict(m_d, &err);
        zqMemFree(m_d, nullptr);
    }
    SDDictionary* get() const { return m_d; }
    operator SDDictionary*() const { return m_d; }
    SDDictionary* operator->() const { return m_d; }
    BMControl* control() const { return m_pool; }

    // The expectations don't stop the test: after a failure the caller still gets a token, zero if
    // the call left the result alone.
    uint32_t Enter(uint16_t tag, const std::string& text) {
        SDResult r{};
        Bytes b = R(tag, text);
        EXPECT_EQ(String2Token(m_d, b.data(), &r), 0);
        EXPECT_EQ(r.error, 0);
        return r.value.token;
    }
    // tag and text, or error text.
    std::string Text(uint32_t token, uint16_t* tag = nullptr) {
        Bytes buf(4 + 65535);
        // Starts nonzero so that a call that never writes it yields error text.
        int32_t err = -1;
        Token2StringN(m_d, token, buf.data(), uint32_t(buf.size()), &err);
        if (err) return "<error " + std::to_string(err) + ">";
        if (tag) *tag = RSTRING_TAG(buf.data());
        return std::string(reinterpret_cast<char*>(buf.data()) + 4, RSTRING_LENGTH(buf.data()));
    }
    int16_t Uses(uint32_t token) {
        // Easy to tell from a real count, and kept if the call writes nothing.
        int16_t n = -99;
        SDuseCount(m_d, token, &n);
        return n;
    }

private:
    Pool m_pool;
    SDDictionary* m_d;
};
