#pragma once
// One open compound file: where its bytes live (a file or an ILockBytes), the committed state,
// the root transaction level, and the whole-file commit.

#include "CfbReader.h"
#include "StgMode.h"
#include "storage/Interfaces.h"

#include <memory>
#include <string>

class CDocFile {
public:
    // A file: fd is open with the access asked for and holds the share locks.
    CDocFile(std::string nativePath, std::string displayName, std::shared_ptr<FileHandle> file,
             DWORD grfMode);
    // An image in lock bytes; the library keeps a reference.
    CDocFile(ILockBytes* pLockBytes, DWORD grfMode);
    ~CDocFile();
    CDocFile(const CDocFile&) = delete;
    CDocFile& operator=(const CDocFile&) = delete;

    // Starts from a tree; snapshot is the image it was read from, which then stands for the committed
    // state (a transacted root reads it again to revert instead of keeping a second tree).
    void Start(std::shared_ptr<Node> tree, bool mustWrite, std::shared_ptr<CfbFile> snapshot = nullptr);
    // Writes the root level's tree as a whole new image; a failed commit leaves the old one as it was.
    HRESULT Commit(DWORD grfCommitFlags);
    void Revert();

    const std::shared_ptr<Scope>& RootLevel() const { return m_scope; }
    const StgModeInfo& Mode() const { return m_mode; }
    DWORD GrfMode() const { return m_grfMode; }
    bool Transacted() const { return m_mode.transacted; }
    bool NeedsWrite() const { return m_scope->dirty || m_bMustWrite; }
    void SetDeleteOnRelease() { m_bDeleteOnRelease = true; }
    const std::string& DisplayName() const { return m_displayName; }
    void FileTimes(STATSTG& st) const;

private:
    std::shared_ptr<CfbFile> CommitToFile();
    std::shared_ptr<CfbFile> CommitToLockBytes();

    std::string m_nativePath;
    std::string m_displayName;
    std::shared_ptr<FileHandle> m_file;
    ILockBytes* m_pLockBytes = nullptr;
    DWORD m_grfMode;
    StgModeInfo m_mode;
    std::shared_ptr<CfbFile> m_snapshot;
    // The committed state when it is not the snapshot's (a new or converted file before its first commit).
    std::shared_ptr<Node> m_base;
    std::shared_ptr<Scope> m_scope;
    bool m_bMustWrite = false;
    bool m_bDeleteOnRelease = false;
    VLStgFileIdentity m_identity;
};
