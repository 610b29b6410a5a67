// The backing file of the set-up calls: a scratch file that no other process can find.

#include "picvault.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The record behind the file callbacks' data pointer. It keeps the control block because FileClose
// must give both allocations back through the same free function and user pointer.
struct TempFile {
    int fd;
    char* name;
    BMControl* control;
};

// Moves exactly one block, going round again after a short transfer or an interrupted call.
// Reading at the end of the file gives n == 0 and so fails, which means a block must have been
// written before it can be read.
int Whole(int fd, uint8_t* p, bool write) {
    size_t done = 0;
    while (done < BM_BLOCK_SIZE) {
        ssize_t n =
            write ? ::write(fd, p + done, BM_BLOCK_SIZE - done) : ::read(fd, p + done, BM_BLOCK_SIZE - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += size_t(n);
    }
    return 0;
}

int FileRead(void* data, void* buffer) {
    return Whole(static_cast<TempFile*>(data)->fd, static_cast<uint8_t*>(buffer), false);
}

int FileWrite(void* data, const void* buffer) {
    return Whole(static_cast<TempFile*>(data)->fd, static_cast<uint8_t*>(const_cast<void*>(buffer)), true);
}

int FileSeek(void* data, uint32_t offset) {
    return ::lseek(static_cast<TempFile*>(data)->fd, off_t(offset), SEEK_SET) == off_t(offset) ? 0 : -1;
}

// Closes the file and frees its record and name.
int FileClose(void* data) {
    auto* f = static_cast<TempFile*>(data);
    int rc = ::close(f->fd) == 0 ? 0 : -1;
    // Taken out of the record first, because f is gone by the time the second free has run.
    BMControl* c = f->control;
    c->free(f->name, c->user);
    c->free(f, c->user);
    return rc;
}

} // namespace

extern "C" {

int BMFileSet(BMControl* c, void*) {
    if (!c || !c->alloc || !c->free) return -1;
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    size_t len = std::strlen(dir) + std::strlen("/SDXXXXXX") + 1;
    // alloc takes a 16-bit size, so a longer path would be cut by the cast below: 65546 would ask
    // for 10 bytes.
    if (len > 0xFFFF) return -1;
    auto* f = static_cast<TempFile*>(c->alloc(uint16_t(sizeof(TempFile)), c->user));
    char* name = f ? static_cast<char*>(c->alloc(uint16_t(len), c->user)) : nullptr;
    // One test covers both failures, since name is also null when the record could not be had.
    if (!name) {
        if (f) c->free(f, c->user);
        return -1;
    }
    std::strcpy(name, dir);
    std::strcat(name, "/SDXXXXXX");
    // Replaces the six X's in place, so name has to be a writable copy.
    int fd = ::mkostemp(name, O_CLOEXEC); // mode 0600
    if (fd < 0) {
        c->free(name, c->user);
        c->free(f, c->user);
        return -1;
    }
    ::unlink(name);
    f->fd = fd;
    f->name = name;
    f->control = c;
    c->file = BMFile{f, FileRead, FileSeek, FileWrite, FileClose};
    return 0;
}

int BMFileUnset(BMControl* c, void*) {
    if (!c || !c->file.data || !c->file.close) return -1;
    int rc = c->file.close(c->file.data);
    // Clearing data and close makes a second call return -1 instead of closing twice.
    c->file = BMFile{};
    return rc;
}

} // extern "C"
