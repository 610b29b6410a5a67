#pragma once
// Helpers shared by the installer's tests: a counted file over memory, test data, the Python tools.

#include "installer/CMultiFile.h"

#include <string>
#include <vector>

// A counted file whose raw transfers go to memory, so codecs can run without the file system.
class CMemMultiFile : public CMultiFile {
public:
    CMemMultiFile() = default;
    explicit CMemMultiFile(std::string data) : m_data(std::move(data)) {}
    UINT ReadRaw(void* buffer, UINT n) override;
    void WriteRaw(const void* buffer, UINT n) override;
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
    size_t m_pos = 0;
};

// Deterministic test inputs.
std::string MakeText(size_t n, unsigned seed = 1);
std::string MakeRandom(size_t n, unsigned seed = 1);

// lh5 body of the data through our encoder, and the data back through our decoder.
std::string EncodeLzh(const std::string& data);
std::string DecodeLzh(const std::string& body, size_t unpacked);

std::string ToolPath(const std::string& name);
std::string DataPath(const std::string& name);
// Runs a command; fails the current test when it exits non-zero.
std::string MustRun(const std::string& cmd);
std::string ShellQuote(const std::string& s);

// JSON text of a string, for the archive writer's specs.
std::string J(const std::string& s);
// Lowercase hex of bytes.
std::string Hex(const std::string& bytes);

// Bits most significant first, as the lh5 decoder takes them; for hand-made streams.
class BitWriter {
public:
    BitWriter& Put(int n, unsigned v) {
        for (int i = n - 1; i >= 0; --i)
            m_bits.push_back((v >> i) & 1);
        return *this;
    }
    // The bits so far, zero-padded to whole bytes, plus extra zero bytes.
    std::string Bytes(size_t extraZeros = 0) const;

private:
    std::vector<int> m_bits;
};
