#pragma once
// One archive entry and the file it is extracted to.

#include "installer/ArchiveFormat.h"
#include "installer/CMultiFile.h"

class CMultiFileArchive;

class CMultiFileEntry : public CMultiFile {
public:
    CMultiFileEntry();
    explicit CMultiFileEntry(const CMultiFileArchive& archive);

    // The output path is kept whole: cutting a long path could name a file outside its folder.
    void SetOutputPath(LPCSTR path) { m_outputPath = path; }
    const CString& GetOutputPath() const { return m_outputPath; }
    // A path longer than the name field keeps only its name and extension.
    void SetHeaderName(LPCSTR path);
    // The name field up to its NUL (all 260 bytes when there is none).
    CString GetHeaderName() const;
    // The name and extension of the name field: the only part that names a target.
    CString GetTargetName() const;
    // FALSE when the name field has no NUL or its name and extension is empty, ".", ".." or holds a
    // control byte.
    BOOL HasValidName() const;

    void CreateOutput();
    void FillHeaderFromFile();
    void ApplyTimeAndAttributes();

    LONGLONG GetNextEntryOffset() const { return m_nextEntryOffset; }
    void SetNextEntryOffset(LONGLONG offset) { m_nextEntryOffset = offset; }

    // The header exactly as on disk, and its fields.
    BYTE* HeaderBytes() { return m_header; }
    const BYTE* HeaderBytes() const { return m_header; }
    WORD GetVersion() const { return Get16(ArchiveFormat::kOffVersion); }
    WORD GetHeaderLength() const { return Get16(ArchiveFormat::kOffLength); }
    LONG GetTimeStamp() const { return LONG(Get32(ArchiveFormat::kOffTimeStamp)); }
    void SetTimeStamp(LONG t) { Set32(ArchiveFormat::kOffTimeStamp, DWORD(t)); }
    DWORD GetUnpackedSize() const { return Get32(ArchiveFormat::kOffUnpacked); }
    void SetUnpackedSize(DWORD n) { Set32(ArchiveFormat::kOffUnpacked, n); }
    DWORD GetPackedSize() const { return Get32(ArchiveFormat::kOffPacked); }
    void SetPackedSize(DWORD n) { Set32(ArchiveFormat::kOffPacked, n); }
    DWORD GetChecksum() const { return Get32(ArchiveFormat::kOffChecksum); }
    void SetChecksum(DWORD n) { Set32(ArchiveFormat::kOffChecksum, n); }
    DWORD GetMethod() const { return Get32(ArchiveFormat::kOffMethod); }
    void SetMethod(DWORD n) { Set32(ArchiveFormat::kOffMethod, n); }
    DWORD GetParameter() const { return Get32(ArchiveFormat::kOffParameter); }
    void SetParameter(DWORD n) { Set32(ArchiveFormat::kOffParameter, n); }
    WORD GetDestination() const { return Get16(ArchiveFormat::kOffDestination); }
    void SetDestination(WORD n) { Set16(ArchiveFormat::kOffDestination, n); }
    WORD GetAttributes() const { return Get16(ArchiveFormat::kOffAttributes); }
    void SetAttributes(WORD n) { Set16(ArchiveFormat::kOffAttributes, n); }
    WORD GetContinued() const { return Get16(ArchiveFormat::kOffContinued); }
    void SetContinued(WORD n) { Set16(ArchiveFormat::kOffContinued, n); }

private:
    WORD Get16(int off) const { return WORD(m_header[off] | (m_header[off + 1] << 8)); }
    DWORD Get32(int off) const {
        return DWORD(m_header[off]) | (DWORD(m_header[off + 1]) << 8) | (DWORD(m_header[off + 2]) << 16) |
               (DWORD(m_header[off + 3]) << 24);
    }
    void Set16(int off, WORD v) {
        m_header[off] = BYTE(v);
        m_header[off + 1] = BYTE(v >> 8);
    }
    void Set32(int off, DWORD v) {
        for (int i = 0; i < 4; ++i)
            m_header[off + i] = BYTE(v >> (8 * i));
    }
    void InitHeader();

    LONGLONG m_nextEntryOffset = 0;
    CString m_outputPath;
    BYTE m_header[ArchiveFormat::kEntryHeaderSize] = {};
    static_assert(sizeof(m_header) == 346);
};
