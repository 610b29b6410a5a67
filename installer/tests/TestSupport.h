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
