#include "installer/CMultiFileArchive.h"

#include "installer/CLzhCodec.h"
#include "installer/CMultiFileEntry.h"
#include "installer/CMultiFileException.h"
#include "installer/CStoredCodec.h"

#include <cstring>

using namespace ArchiveFormat;

CMultiFileArchive::CMultiFileArchive() {
    m_blockSize = 4096;
}

CMultiFileArchive::~CMultiFileArchive() = default;

LONGLONG CMultiFileArchive::OpenArchive(LPCSTR path) {
    OpenForRead(path);
    ReadArchiveHeader();
    m_firstEntryOffset = GetPosition64();
    return m_firstEntryOffset;
}

void CMultiFileArchive::ReadArchiveHeader() {
    BYTE header[kArchiveHeaderSize];
    if (ReadRaw(header, sizeof header) != sizeof header)
        throw CFileException(CFileException::endOfFile, -1, m_path);
    if (std::memcmp(header, kArchiveMagic, 4) != 0)
        ThrowMultiFileException(CMultiFileException::notAnArchive);
}

BOOL CMultiFileArchive::ReadNextEntry(CMultiFileEntry& entry, BOOL seek) {
    if (entry.GetNextEntryOffset() == 0) entry.SetNextEntryOffset(m_firstEntryOffset);
    if (seek) SeekTo(entry.GetNextEntryOffset() - m_readBase);
    BYTE* header = entry.HeaderBytes();
    UINT got = ReadRaw(header, kEntryHeaderSize);
    if (got < UINT(kEntryHeaderSize)) {
        // A short tail ends the archive, unless it is the start of a header that was cut off.
        if (got >= 4 && std::memcmp(header, kEntryMagic, 4) == 0)
            throw CFileException(CFileException::endOfFile, -1, m_path);
        return FALSE;
    }
    if (std::memcmp(header, kEntryMagic, 4) != 0)
        ThrowMultiFileException(CMultiFileException::missingEntryHeader);
    // A name that cannot name a file in the target folder is damage too, found before anything is made.
    if (!entry.HasValidName()) ThrowMultiFileException(CMultiFileException::missingEntryHeader);
    entry.SetNextEntryOffset(entry.GetNextEntryOffset() + kEntryHeaderSize + LONGLONG(entry.GetPackedSize()));
    return TRUE;
}

void CMultiFileArchive::Extract(CMultiFileEntry& entry) {
    entry.CreateOutput();
    std::unique_ptr<CCodec> codec = NewCodec(entry.GetMethod(), entry.GetParameter());
    if (!codec) {
        entry.CInstallerFileBase::Abort();
        ThrowMultiFileException(CMultiFileException::unknownMethod);
    }
    m_currentCodec = std::move(codec);
    m_currentEntry = &entry;
    m_busy = TRUE;
    BOOL aborted = FALSE;
    BOOL overrun = FALSE;
    try {
        m_currentCodec->Decode(this, &entry, entry.GetPackedSize(), entry.GetUnpackedSize());
    } catch (...) {
        m_busy = FALSE;
        m_currentEntry = nullptr;
        m_currentCodec.reset();
        // The output is left as it is, but its descriptor is not kept open.
        entry.CInstallerFileBase::Abort();
        throw;
    }
    aborted = m_currentCodec->IsAborted();
    overrun = m_currentCodec->HasOverrun();
    m_busy = FALSE;
    m_currentEntry = nullptr;
    m_currentCodec.reset();

    entry.Close();
    entry.ApplyTimeAndAttributes();
    if (aborted) AfxThrowUserException();
    if (entry.GetChecksum() != 0 && entry.GetChecksum() != entry.Crc().Value())
        ThrowMultiFileException(CMultiFileException::crcMismatch);
    // Zero bits stood in for missing data: even an unchecked entry must not pass as whole.
    if (overrun) throw CFileException(CFileException::endOfFile, -1, m_path);
}

void CMultiFileArchive::Abort() {
    if (m_currentCodec) m_currentCodec->Abort();
}

std::unique_ptr<CMultiFileEntry> CMultiFileArchive::NewEntry() {
    return std::make_unique<CMultiFileEntry>(*this);
}

std::unique_ptr<CCodec> CMultiFileArchive::NewCodec(DWORD method, DWORD) {
    if (method == kMethodStored) return std::make_unique<CStoredCodec>();
    if (method == kMethodLzh) return std::make_unique<CLzhCodec>();
    return nullptr;
}
