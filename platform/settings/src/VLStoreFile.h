#pragma once
// A settings file that several processes share: readers take no lock and see whole files only,
// because a writer replaces the file by renaming a finished temporary file over it.

#include <string>
#include <sys/types.h>

// What identifies one version of a file: a rename gives a new inode, an edit a new mtime or size.
struct VLFileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const VLFileStamp&) const = default;
};

VLFileStamp VLStampOf(const std::string& path);

// Reads the whole file with the stamp of the version read. A missing file reads as empty;
// FALSE when the file exists but cannot be read.
bool VLReadWholeFile(const std::string& path, std::string& bytes, VLFileStamp& stamp);

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
// The stamp of the new version goes to *stamp. FALSE leaves the old file untouched. The caller holds
// the file's VLStoreLock: temporary files that earlier saves left when they died are removed.
bool VLReplaceFile(const std::string& path, const std::string& bytes, VLFileStamp* stamp = nullptr);

// The exclusive writer's lock on a settings file. It locks the file that the path names at the
// moment it is granted, so a writer waiting while another renames a new version in still ends
// up holding the lock of the current version.
class VLStoreLock {
public:
    VLStoreLock() = default;
    VLStoreLock(const VLStoreLock&) = delete;
    VLStoreLock& operator=(const VLStoreLock&) = delete;
    ~VLStoreLock() { Release(); }

    // Makes an empty file when there is none; FALSE when the file cannot be opened.
    bool Acquire(const std::string& path);
    void Release();

private:
    int m_fd = -1;
};
