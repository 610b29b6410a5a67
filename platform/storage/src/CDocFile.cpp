/*
 * Keeps the working tree of a compound file apart from its committed state and writes the tree as
 * a complete new image on commit. Start() has to run first, as the later calls use m_scope
 * unchecked. The committed state is a second tree (m_base) or an image (m_snapshot); Commit()
 * replaces either with the image just written, and Revert() rebuilds the working tree from the one
 * that is held.
 */
#include "CDocFile.h"

#include "CfbWriter.h"
#include "StgError.h"
#include "base/ShareLock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FILETIME ToFileTime(const timespec& ts) {
    return VLUnixToFileTime(ts.tv_sec, ts.tv_nsec);
}

// Flushes the folder so that a rename in it lasts through a power failure. Errors are ignored, as
// the new file is already in place. The folder of "/a.doc" is "/", that of "a.doc" is ".".
void FsyncFolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void RemoveLeftovers(const std::string& dir, const std::string& name) {
    const std::string prefix = "." + name + ".vl";
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        // mkostemp fills in exactly six characters, so for "a.doc" only names of ".a.doc.vl" plus
        // six more match, 15 in all.
        if (n.size() == prefix.size() + 6 && n.substr(0, prefix.size()) == prefix)
            ::unlink((dir + std::string(n)).c_str());
    }
    ::closedir(d);
}

} // namespace

CDocFile::CDocFile(std::string nativePath, std::string displayName, std::shared_ptr<FileHandle> file,
                   DWORD grfMode)
    : m_nativePath(std::move(nativePath)), m_displayName(std::move(displayName)), m_file(std::move(file)),
      m_grfMode(grfMode),
      m_mode(StgParseMode(grfMode & ~(STGM_CREATE | STGM_CONVERT), StgModeUse::CreateRoot)) {
    // Taken on opening, so that a later commit can tell whether someone else has changed or
    // replaced the file.
    StgIdentityOf(m_file->fd(), m_identity);
}

CDocFile::CDocFile(ILockBytes* pLockBytes, DWORD grfMode)
    : m_pLockBytes(pLockBytes), m_grfMode(grfMode),
      m_mode(StgParseMode(grfMode & ~(STGM_CREATE | STGM_CONVERT), StgModeUse::CreateRoot)) {
    m_pLockBytes->AddRef();
}

CDocFile::~CDocFile() {
    if (m_pLockBytes) m_pLockBytes->Release();
    if (m_bDeleteOnRelease && !m_nativePath.empty()) ::unlink(m_nativePath.c_str());
}

void CDocFile::Start(std::shared_ptr<Node> tree, bool mustWrite, std::shared_ptr<CfbFile> snapshot) {
    m_scope = std::make_shared<Scope>();
    m_snapshot = std::move(snapshot);
    // Without an image to reread, a transacted root keeps the given tree untouched as m_base and
    // works on a clone. Otherwise the given tree itself becomes the working tree.
    if (m_mode.transacted && !m_snapshot) {
        m_base = std::move(tree);
        m_scope->top = CloneTree(*m_base);
    } else {
        m_scope->top = std::move(tree);
    }
    m_bMustWrite = mustWrite;
}

HRESULT CDocFile::Commit(DWORD grfCommitFlags) {
    return StgGuard([&]() -> HRESULT {
        if (grfCommitFlags &
            ~DWORD(STGC_OVERWRITE | STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE))
            return STG_E_INVALIDFLAG;
        // Tested before the access mode, so committing an unchanged read-only file succeeds.
        if (!NeedsWrite()) return S_OK;
        if (!m_mode.Writes()) return STG_E_ACCESSDENIED;
        if (m_file && (grfCommitFlags & STGC_ONLYIFCURRENT)) {
            VLStgFileIdentity now;
            // Looks at the path, not the open handle, so a different file renamed over the path
            // shows up by its inode.
            if (!VLStgGetFileIdentity(m_nativePath.c_str(), &now) || !(now == m_identity))
                return STG_E_NOTCURRENT;
        }
        // Both throw on failure, so the steps below run only once the new image is written and
        // reopened.
        std::shared_ptr<CfbFile> written = m_file ? CommitToFile() : CommitToLockBytes();
        // The working tree now reads from the new image; the old one can go.
        AdoptBodies(*m_scope->top, *written->BuildTree());
        m_snapshot = std::move(written);
        m_base.reset();
        m_scope->dirty = false;
        m_bMustWrite = false;
        return S_OK;
    });
}

std::shared_ptr<CfbFile> CDocFile::CommitToFile() {
    // A hidden file beside the old one, so that the rename stays on one file system.
    auto slash = m_nativePath.find_last_of('/');
    // For "/d/a.doc" cut is 3 and the template becomes "/d/.a.doc.vlXXXXXX"; without a slash cut
    // is 0.
    size_t cut = slash == std::string::npos ? 0 : slash + 1;
    std::string tmpl = m_nativePath.substr(0, cut) + "." + m_nativePath.substr(cut) + ".vlXXXXXX";
    // While nobody else may write the file, no other commit of it is under way: what such files are
    // left beside it came from commits that died before their rename.
    if (m_mode.DeniesWrite()) RemoveLeftovers(m_nativePath.substr(0, cut), m_nativePath.substr(cut));
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) ThrowStg(StgErrorFromErrno(errno, true));
    auto handle = std::make_shared<FileHandle>(fd);
    try {
        struct stat st {};
        // mkostemp gives access to the owner alone, so the old file's permission bits are carried
        // over.
        if (::fstat(m_file->fd(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
        FileSink sink(fd);
        WriteCompoundFile(*m_scope->top, sink);
        StgStep();
        // The data must reach the disk before the rename, or a power failure could leave the name
        // on an incomplete file.
        if (::fsync(fd) != 0) ThrowStg(StgErrorFromErrno(errno, true));
        // The new file needs its own share locks before it takes the name; otherwise others could
        // open it unlocked in between.
        if (VLTakeShareLocks(fd, m_mode.Reads(), m_mode.Writes(), !m_mode.DeniesRead(),
                             !m_mode.DeniesWrite()) != ERROR_SUCCESS)
            ThrowStg(STG_E_LOCKVIOLATION);
        StgStep();
        if (::rename(tmpl.c_str(), m_nativePath.c_str()) != 0) ThrowStg(StgErrorFromErrno(errno, true));
    } catch (...) {
        ::unlink(tmpl.c_str());
        throw;
    }
    // The temporary name is gone after the rename, so the steps from here on stand outside the
    // cleanup above.
    StgStep();
    FsyncFolderOf(m_nativePath);
    m_file = handle;
    StgIdentityOf(fd, m_identity);
    return CfbFile::Open(std::make_shared<FileSource>(handle));
}

std::shared_ptr<CfbFile> CDocFile::CommitToLockBytes() {
    MemorySink sink;
    // The image is built in memory first, so a failure while building it leaves the lock bytes
    // untouched.
    WriteCompoundFile(*m_scope->top, sink);
    std::vector<BYTE>& bytes = sink.Bytes();
    ULARGE_INTEGER size;
    size.QuadPart = bytes.size();
    HRESULT hr = m_pLockBytes->SetSize(size);
    for (size_t off = 0; SUCCEEDED(hr) && off < bytes.size();) {
        // WriteAt takes a 32-bit count, so the image goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls.
        ULONG chunk = ULONG(std::min<size_t>(bytes.size() - off, 1u << 30));
        ULARGE_INTEGER at;
        at.QuadPart = off;
        ULONG done = 0;
        hr = m_pLockBytes->WriteAt(at, bytes.data() + off, chunk, &done);
        if (SUCCEEDED(hr) && done != chunk) hr = STG_E_WRITEFAULT;
        off += chunk;
    }
    if (SUCCEEDED(hr)) hr = m_pLockBytes->Flush();
    if (FAILED(hr)) ThrowStg(hr);
    return CfbFile::Open(std::make_shared<MemorySource>(std::move(bytes)));
}

void CDocFile::Revert() {
    if (!m_mode.transacted) return;
    // Cloning keeps m_base unchanged for another revert. The fresh tree is made before the old one
    // is touched, so a failure here leaves the working tree in place.
    auto fresh = m_base ? CloneTree(*m_base) : m_snapshot->BuildTree();
    MarkRemoved(*m_scope->top);
    m_scope->top = std::move(fresh);
    // m_bMustWrite stays as it is: a new file that was never committed still has to be written
    // after a revert.
    m_scope->dirty = false;
}

void CDocFile::FileTimes(STATSTG& st) const {
    struct stat s {};
    // For an image in lock bytes, or when fstat fails, the caller's times are left as they were.
    if (m_file && ::fstat(m_file->fd(), &s) == 0) {
        st.mtime = ToFileTime(s.st_mtim);
        st.ctime = ToFileTime(s.st_ctim);
        st.atime = ToFileTime(s.st_atim);
    }
}
