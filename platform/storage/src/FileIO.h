#pragma once
// Byte sources a compound file is read from and sinks a new image is written to.

#include "storage/StgTypes.h"
#include "storage/StorageHooks.h"

#include <memory>
#include <string>
#include <vector>

// An open descriptor, closed with its last owner.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual ULONGLONG Size() const = 0;
    // Fills buf from off; fewer bytes only at the end. A failure throws STG_E_READFAULT.
    virtual size_t ReadAt(ULONGLONG off, void* buf, size_t n) = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::shared_ptr<FileHandle> file);
    ULONGLONG Size() const override { return m_size; }
    size_t ReadAt(ULONGLONG off, void* buf, size_t n) override;

private:
    std::shared_ptr<FileHandle> m_file;
    ULONGLONG m_size = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    ULONGLONG Size() const override { return m_bytes.size(); }
    size_t ReadAt(ULONGLONG off, void* buf, size_t n) override;

private:
    std::vector<BYTE> m_bytes;
};

class ImageSink {
public:
    virtual ~ImageSink() = default;
    virtual void Write(const void* p, size_t n) = 0;
    virtual void Finish() = 0;
};

// Buffered sequential writes to a new file, with the failure hook applied.
class FileSink final : public ImageSink {
public:
    explicit FileSink(int fd) : m_fd(fd) { m_buf.reserve(kBufSize); }
    void Write(const void* p, size_t n) override;
    void Finish() override;

private:
    static constexpr size_t kBufSize = 1 << 20;
    void Drain();
    int m_fd;
    std::vector<BYTE> m_buf;
};

class MemorySink final : public ImageSink {
public:
    void Write(const void* p, size_t n) override;
    void Finish() override {}
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Writes all of buf at off through the failure hook; throws the write status.
void StgWriteFileAt(int fd, ULONGLONG off, const void* buf, size_t n);
void StgCountRead(size_t n);
// One step of writing a file (the crash hook's count).
void StgStep();
bool StgIdentityOf(int fd, VLStgFileIdentity& id);
