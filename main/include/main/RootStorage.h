#pragma once
// The compound file behind a document: how the program's documents open its streams through archives and
// save into it.

#include "base/CArchive.h"
#include "storage/COleStreamFile.h"
#include "storage/Storage.h"
#include "ui/COleDocument.h"

#include <functional>

constexpr DWORD kCreateCompound = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kStreamReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int kArchiveBuffer = 512;

// Reads or writes one stream through an archive; an exception aborts the stream and passes on.
template <class F> void ThroughArchive(IStream* stream, UINT mode, CDocument* doc, F&& body) {
    COleStreamFile file(stream);
    CArchive ar(&file, mode | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    ar.m_pDocument = doc;
    try {
        body(ar);
        ar.Close();
        // A stream rewritten in place keeps nothing of its longer past.
        if (mode == CArchive::store) file.SetLength(file.GetPosition());
    } catch (...) {
        ar.Abort();
        file.Abort();
        throw;
    }
    file.Close();
}

// Saves the document into root: in place when the path is its own file, else into a new compound file,
// which the document keeps unless it saves a copy. write is told whether it is the same file and commits
// what it writes. A failure puts the old storage back and is reported once; FALSE then.
BOOL SaveToRootStorage(COleDocument& doc, IStorage*& root, LPCSTR path,
                       const std::function<void(bool same)>& write);
