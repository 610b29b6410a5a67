/*
 * Creates and opens compound files, either by path or on a caller's ILockBytes, and hands each
 * back as an IStorage. The root functions check their arguments and mode, obtain the bytes, then
 * give a node tree to a CDocFile through Start and wrap that in a CStorage. When a root comes from
 * a file, the share locks are taken before its content is read or written. Their bodies run inside
 * StgGuard, so helpers report trouble by throwing and the caller still receives a status code. The
 * out pointer is cleared early, which leaves it null on a later failure.
 */
#include "CDocFile.h"
#include "CStorage.h"
#include "CfbWriter.h"
#include "StgError.h"
#include "base/DosPath.h"
#include "base/ShareLock.h"
#include "base/StateDirs.h"
#include "storage/Storage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that is not there: the folder tells whether the path or only the file is missing.
HRESULT MissingFileError(const std::string& path) {
    // For "/data/a.cfb" the folder checked is "/data". With no slash, or only the leading one, the
    // folder is the current directory or the root, so only the file is reported missing.
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return STG_E_FILENOTFOUND;
    struct stat st {};
    std::string dir = path.substr(0, slash);
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
}

// Opens a regular file only: a folder, a pipe or a device is refused before anything reads from it.
std::shared_ptr<FileHandle> OpenRegularFile(const std::string& path, bool write, bool createNew) {
    // O_NONBLOCK keeps the open from hanging on a pipe with no peer; it is cleared below once the
    // file is known to be regular. O_EXCL makes creation fail if another process made the file
    // first.
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (createNew) flags |= O_CREAT | O_EXCL;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT) ThrowStg(MissingFileError(path));
        ThrowStg(StgErrorFromErrno(e, write));
    }
    // The handle owns the descriptor from here, so the throw below also closes it.
    auto handle = std::make_shared<FileHandle>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) ThrowStg(STG_E_ACCESSDENIED);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

// Through the base library's lock bytes, so that files and compound files share one scheme.
void TakeLocks(int fd, const StgModeInfo& m) {
    // The last two arguments are the deny flags inverted, the opposite sense to StgTakeShareLocks.
    if (VLTakeShareLocks(fd, m.Reads(), m.Writes(), !m.DeniesRead(), !m.DeniesWrite()) != ERROR_SUCCESS)
        ThrowStg(STG_E_SHAREVIOLATION);
}

// A DOS path through the drive table; a path that begins with '/' is native already.
std::string NativePath(LPCOLESTR pwcsName) {
    std::string native = VLDosToNative(pwcsName);
    if (native.empty()) ThrowStg(STG_E_PATHNOTFOUND);
    return native;
}

// Where a commit renames its new file to: through symbolic links, so that a link stays a link.
std::string CommitTarget(const std::string& native) {
    char real[PATH_MAX];
    return ::realpath(native.c_str(), real) ? std::string(real) : native;
}

std::shared_ptr<Node> EmptyRoot() {
    return NewNode(u"Root Entry", STGTY_STORAGE);
}

// A new, empty file gets a valid image at once, so that it opens even if nothing is ever committed.
void WriteEmptyImage(int fd) {
    FileSink sink(fd);
    WriteCompoundFile(*EmptyRoot(), sink);
    if (::fsync(fd) != 0) ThrowStg(StgErrorFromErrno(errno, true));
}

// Copies the whole byte array into memory, in requests of at most 1 MiB: 2.5 MiB takes two full
// requests and one of half a MiB when none comes back short.
std::vector<BYTE> ReadLockBytes(ILockBytes* p) {
    STATSTG st{};
    HRESULT hr = p->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) ThrowStg(hr);
    if (st.cbSize.QuadPart > (ULONGLONG(1) << 40)) ThrowStg(STG_E_INSUFFICIENTMEMORY);
    std::vector<BYTE> bytes(size_t(st.cbSize.QuadPart));
    for (size_t off = 0; off < bytes.size();) {
        ULONG want = ULONG(std::min<size_t>(bytes.size() - off, 1u << 20));
        ULARGE_INTEGER at;
        at.QuadPart = off;
        ULONG got = 0;
        hr = p->ReadAt(at, bytes.data() + off, want, &got);
        if (FAILED(hr)) ThrowStg(hr);
        // The array ended before its stated size, so the result is cut to what was read; without
        // this the loop would never finish.
        if (got == 0) {
            bytes.resize(off);
            break;
        }
        off += got;
    }
    return bytes;
}

} // namespace

// Without a name this makes a temporary file that is marked for deletion on release. A missing
// file is created, and an existing one is accepted only with STGM_CONVERT or STGM_CREATE.
HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstgOpen) return STG_E_INVALIDPOINTER;
        *ppstgOpen = nullptr;
        if (reserved) return STG_E_INVALIDPARAMETER;
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::CreateRoot);
        // A read-only mode passes only together with STGM_CONVERT, and then a named file must
        // already exist, as checked below.
        if (!mode.Writes() && !mode.convert) return STG_E_INVALIDFLAG;

        std::string path;
        std::shared_ptr<FileHandle> file;
        bool fresh = false, temporary = false;
        if (!pwcsName) {
            path = VLTempDirNative() + "/~vlstgXXXXXX";
            int fd = ::mkostemp(path.data(), O_CLOEXEC);
            if (fd < 0) return StgErrorFromErrno(errno, true);
            file = std::make_shared<FileHandle>(fd);
            fresh = temporary = true;
        } else {
            path = NativePath(pwcsName);
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                if (errno != ENOENT) return StgErrorFromErrno(errno, false);
                if (!mode.Writes()) return STG_E_FILENOTFOUND;
                file = OpenRegularFile(path, true, true);
                fresh = true;
            } else if (mode.convert || mode.create) {
                file = OpenRegularFile(path, mode.Writes(), false);
            } else {
                return STG_E_FILEALREADYEXISTS;
            }
        }
        try {
            TakeLocks(file->fd(), mode);
            if (fresh) WriteEmptyImage(file->fd());
        } catch (...) {
            // Only a file made by this call is removed; one that was there before stays even when
            // its locks conflict.
            if (fresh) ::unlink(path.c_str());
            throw;
        }

        auto doc = std::make_unique<CDocFile>(CommitTarget(path), pwcsName ? std::string(pwcsName) : path,
                                              file, grfMode);
        if (temporary || mode.deleteOnRelease) doc->SetDeleteOnRelease();
        HRESULT hr = S_OK;
        if (fresh) {
            // The flag to Start is false where the file already holds an image of this tree, and
            // true where it still holds something else.
            doc->Start(EmptyRoot(), false);
        } else if (mode.convert) {
            // The flat file's bytes, read in place until the first commit writes a compound file.
            auto root = EmptyRoot();
            auto contents = NewNode(u"CONTENTS", STGTY_STREAM);
            // The source shares the file handle, so the descriptor stays open as long as this
            // stream body needs it.
            auto src = std::make_shared<FileSource>(file);
            contents->body = std::make_shared<RawBody>(src, src->Size());
            root->AddChild(contents);
            doc->Start(root, true);
            hr = STG_S_CONVERTED;
        } else {
            // The old file stays until the first commit replaces it.
            doc->Start(EmptyRoot(), true);
        }
        *ppstgOpen = new CStorage(std::move(doc));
        return hr;
    });
}

HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstgOpen) return STG_E_INVALIDPOINTER;
        *ppstgOpen = nullptr;
        if (!pwcsName) return STG_E_INVALIDNAME;
        if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::OpenRoot);
        std::string path = NativePath(pwcsName);
        auto file = OpenRegularFile(path, mode.Writes(), false);
        // Locking before the image is parsed means a share conflict is reported ahead of any
        // damage in the file.
        TakeLocks(file->fd(), mode);
        auto image = CfbFile::Open(std::make_shared<FileSource>(file));
        auto doc = std::make_unique<CDocFile>(CommitTarget(path), std::string(pwcsName), file, grfMode);
        doc->Start(image->BuildTree(), false, image);
        *ppstgOpen = new CStorage(std::move(doc));
        return S_OK;
    });
}

HRESULT StgIsStorageFile(LPCOLESTR pwcsName) {
    return StgGuard([&]() -> HRESULT {
        if (!pwcsName) return STG_E_INVALIDNAME;
        auto file = OpenRegularFile(NativePath(pwcsName), false, false);
        FileSource src(file);
        // S_FALSE also counts as success, so callers have to compare with S_OK rather than use
        // SUCCEEDED.
        return CfbFile::HasSignature(src) ? S_OK : S_FALSE;
    });
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                     IStorage** ppstgOpen) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstgOpen || !plkbyt) return STG_E_INVALIDPOINTER;
        *ppstgOpen = nullptr;
        if (reserved) return STG_E_INVALIDPARAMETER;
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::CreateRoot);
        if (!mode.Writes() || mode.convert || mode.deleteOnRelease) return STG_E_INVALIDFLAG;
        STATSTG st{};
        HRESULT hr = plkbyt->Stat(&st, STATFLAG_NONAME);
        if (FAILED(hr)) return hr;
        if (st.cbSize.QuadPart && !mode.create) return STG_E_FILEALREADYEXISTS;
        auto doc = std::make_unique<CDocFile>(plkbyt, grfMode);
        doc->Start(EmptyRoot(), true);
        // Committing at once writes the empty image to the array before the caller gets the
        // storage.
        hr = doc->Commit(STGC_DEFAULT);
        if (FAILED(hr)) return hr;
        *ppstgOpen = new CStorage(std::move(doc));
        return S_OK;
    });
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstgOpen || !plkbyt) return STG_E_INVALIDPOINTER;
        *ppstgOpen = nullptr;
        if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
        StgModeInfo mode = StgParseMode(grfMode, StgModeUse::OpenRoot);
        (void)mode;
        // In-memory images are small: a private copy keeps reads apart from the commit that rewrites them.
        auto src = std::make_shared<MemorySource>(ReadLockBytes(plkbyt));
        std::shared_ptr<CfbFile> image;
        try {
            image = CfbFile::Open(src);
        } catch (const StgError& e) {
            // On a byte array this status from Open is reported as an invalid header;
            // StgOpenStorage passes it on unchanged.
            if (e.hr == STG_E_FILEALREADYEXISTS) return STG_E_INVALIDHEADER;
            throw;
        }
        auto doc = std::make_unique<CDocFile>(plkbyt, grfMode);
        doc->Start(image->BuildTree(), false, image);
        *ppstgOpen = new CStorage(std::move(doc));
        return S_OK;
    });
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid) {
    if (!pStg) return STG_E_INVALIDPOINTER;
    return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid) {
    if (!pStg || !pclsid) return STG_E_INVALIDPOINTER;
    STATSTG st{};
    HRESULT hr = pStg->Stat(&st, STATFLAG_NONAME);
    *pclsid = SUCCEEDED(hr) ? st.clsid : CLSID_NULL;
    return hr;
}

LPVOID CoTaskMemAlloc(SIZE_T cb) {
    // malloc(0) may return null, which a caller would take for lack of memory, so at least one
    // byte is requested.
    return std::malloc(cb ? cb : 1);
}
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    // A size of zero shrinks the block to one byte instead of perhaps freeing it. If this returns
    // null, the old block is still valid and still the caller's.
    return std::realloc(pv, cb ? cb : 1);
}
void CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}
