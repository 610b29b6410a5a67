/*
 * Keeps one archive member's header as raw bytes in m_header and reads or writes its fields in
 * place. An entry made up from a file on disk needs its name set first, since FillHeaderFromFile
 * finds the file through the name field. For output, CreateOutput opens m_outputPath and starts
 * the byte count and the checksum afresh; ApplyTimeAndAttributes then gives the file at that path
 * the header's stamp and read-only bit.
 */
#include "installer/CMultiFileEntry.h"

#include "base/FileStamp.h"
#include "installer/CFileSpec.h"
#include "installer/CMultiFileArchive.h"

#include <cstring>

using namespace ArchiveFormat;

CMultiFileEntry::CMultiFileEntry() {
    InitHeader();
}

CMultiFileEntry::CMultiFileEntry(const CMultiFileArchive& archive)
    : m_nextEntryOffset(archive.GetFirstEntryOffset()) {
    InitHeader();
}

void CMultiFileEntry::InitHeader() {
    std::memset(m_header, 0, sizeof m_header);
    std::memcpy(m_header + kOffMagic, kEntryMagic, 4);
    Set16(kOffVersion, 1);
    Set16(kOffLength, kEntryHeaderSize);
    Set16(kOffContinued, 0);
}

void CMultiFileEntry::SetHeaderName(LPCSTR path) {
    CString name(path);
    // A path that does not fit is first cut to its file name and, if still too long, to
    // kNameFieldSize - 1 characters, so the zeroed field still ends in a NUL.
    if (name.GetLength() >= kNameFieldSize) name = CFileSpec(name).GetNameExt();
    if (name.GetLength() >= kNameFieldSize) name = name.Left(kNameFieldSize - 1);
    std::memset(m_header + kOffName, 0, kNameFieldSize);
    std::memcpy(m_header + kOffName, name.c_str(), size_t(name.GetLength()));
}

CString CMultiFileEntry::GetHeaderName() const {
    const char* field = reinterpret_cast<const char*>(m_header + kOffName);
    // A field filled to its last byte has no NUL, so the search stops at the field's end and the
    // whole field is taken.
    const void* nul = std::memchr(field, 0, kNameFieldSize);
    int n = nul ? int(static_cast<const char*>(nul) - field) : kNameFieldSize;
    return CString(field, n);
}

CString CMultiFileEntry::GetTargetName() const {
    return CFileSpec(GetHeaderName()).GetNameExt();
}

BOOL CMultiFileEntry::HasValidName() const {
    if (!std::memchr(m_header + kOffName, 0, kNameFieldSize)) return FALSE;
    CString target = GetTargetName();
    if (target.IsEmpty() || target == "." || target == "..") return FALSE;
    // Without the cast, bytes from 128 up would be negative where char is signed, and would be
    // refused along with the control characters.
    for (int i = 0; i < target.GetLength(); ++i)
        if (BYTE(target[i]) < 32) return FALSE;
    return TRUE;
}

void CMultiFileEntry::CreateOutput() {
    CreateForWrite(m_outputPath);
    m_bytesWritten = 0;
    m_crc.Reset();
}

void CMultiFileEntry::FillHeaderFromFile() {
    CString name = GetHeaderName();
    CFileStatus status;
    if (!CFile::GetStatus(name, status))
        throw CFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, name);
    SetTimeStamp(LONG(status.m_mtime.GetTime()));
    SetAttributes(status.m_attribute);
    SetUnpackedSize(DWORD(status.m_size));
}

void CMultiFileEntry::ApplyTimeAndAttributes() {
    CFileStatus status;
    if (!CFile::GetStatus(m_outputPath, status))
        throw CFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, m_outputPath);
    status.m_mtime = CTime(time_t(GetTimeStamp()));
    // Read-only clears every write bit; hidden, system and archive cannot be kept and do nothing.
    status.m_attribute = BYTE(GetAttributes() & CFile::readOnly);
    CFile::SetStatus(m_outputPath, status);
    // SetStatus keeps the time for 0; the stamp is exact all the same.
    if (GetTimeStamp() == 0) VLSetFileModTime(m_outputPath, 0);
}
