/*
 * Lets code written for CFile work on an IStream. The object owns one reference to the stream,
 * which arrives through the constructor, Attach, OpenStream or CreateStream and leaves through
 * Abort or Detach. File calls are forwarded to the stream, and failed HRESULTs become exceptions
 * through ThrowScode, while the two opening methods report theirs through a return value and
 * pError. Positions and lengths are narrowed to 32 bits to fit the CFile signatures.
 */
#include "storage/COleStreamFile.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

// Keeps the two access bits, the sharing bits and STGM_CREATE, and drops other flags. Without a
// sharing mode it picks exclusive: 0x1002 becomes 0x1012.
DWORD StgmFromFileFlags(DWORD nOpenFlags) {
    DWORD mode = nOpenFlags & (0x3 | 0x70 | STGM_CREATE);
    if ((mode & 0x70) == 0) mode |= STGM_SHARE_EXCLUSIVE;
    return mode;
}

} // namespace

COleStreamFile::COleStreamFile(IStream* lpStream) : m_lpStream(lpStream) {}

COleStreamFile::~COleStreamFile() {
    Abort();
}

// Takes over the caller's reference without an AddRef. The stream held before is released first.
void COleStreamFile::Attach(IStream* lpStream) {
    Abort();
    m_lpStream = lpStream;
}

// The caller receives the reference and must release it; the destructor then finds null and does
// nothing.
IStream* COleStreamFile::Detach() {
    IStream* p = m_lpStream;
    m_lpStream = nullptr;
    return p;
}

// Codes not listed, such as the STG_E_INVALIDHANDLE thrown when no stream is attached, end as
// generic.
int COleStreamFile::ScodeToCause(HRESULT sc) {
    switch (sc) {
    case S_OK:
        return CFileException::none;
    case STG_E_FILENOTFOUND:
        return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES:
        return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_DISKISWRITEPROTECTED:
        return CFileException::accessDenied;
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT:
        return CFileException::invalidFile;
    case STG_E_SEEKERROR:
    // CStream::Seek answers this code for an unknown origin or a move before the start, hence
    // badSeek.
    case STG_E_INVALIDFUNCTION:
        return CFileException::badSeek;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT:
        return CFileException::hardIO;
    case STG_E_SHAREVIOLATION:
        return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION:
        return CFileException::lockViolation;
    case STG_E_MEDIUMFULL:
        return CFileException::diskFull;
    default:
        return CFileException::generic;
    }
}

// Does not return, so callers may use m_lpStream right after their null check. Out-of-memory codes
// get the memory exception instead of a file exception.
void COleStreamFile::ThrowScode(HRESULT sc) const {
    if (sc == STG_E_INSUFFICIENTMEMORY || sc == E_OUTOFMEMORY) AfxThrowMemoryException();
    throw CFileException(ScodeToCause(sc), sc, m_strFileName);
}

BOOL COleStreamFile::OpenStream(IStorage* lpStorage, LPCSTR lpszStreamName, DWORD nOpenFlags,
                                CFileException* pError) {
    Abort();
    HRESULT sc = lpStorage ? lpStorage->OpenStream(lpszStreamName, nullptr, StgmFromFileFlags(nOpenFlags), 0,
                                                   &m_lpStream)
                           : STG_E_INVALIDPOINTER;
    // Set on failure too, so the name stays available for later errors.
    m_strFileName = lpszStreamName;
    if (FAILED(sc)) {
        m_lpStream = nullptr;
        if (pError) *pError = CFileException(ScodeToCause(sc), sc, lpszStreamName);
        return FALSE;
    }
    return TRUE;
}

// Same sequence as OpenStream: the old stream is released before the attempt, so a failure leaves
// the object with no stream at all.
BOOL COleStreamFile::CreateStream(IStorage* lpStorage, LPCSTR lpszStreamName, DWORD nOpenFlags,
                                  CFileException* pError) {
    Abort();
    HRESULT sc =
        lpStorage ? lpStorage->CreateStream(lpszStreamName, StgmFromFileFlags(nOpenFlags), 0, 0, &m_lpStream)
                  : STG_E_INVALIDPOINTER;
    m_strFileName = lpszStreamName;
    if (FAILED(sc)) {
        m_lpStream = nullptr;
        if (pError) *pError = CFileException(ScodeToCause(sc), sc, lpszStreamName);
        return FALSE;
    }
    return TRUE;
}

DWORD COleStreamFile::GetPosition() const {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER pos;
    // A move of zero from the current position reports the position without changing it.
    HRESULT sc = m_lpStream->Seek(zero, STREAM_SEEK_CUR, &pos);
    if (FAILED(sc)) ThrowScode(sc);
    return DWORD(pos.QuadPart);
}

LONG COleStreamFile::Seek(LONG lOff, UINT nFrom) {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    LARGE_INTEGER move;
    move.QuadPart = lOff;
    ULARGE_INTEGER pos;
    HRESULT sc = m_lpStream->Seek(move, nFrom, &pos);
    if (FAILED(sc)) ThrowScode(sc);
    return LONG(pos.QuadPart);
}

void COleStreamFile::SetLength(DWORD dwNewLen) {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    ULARGE_INTEGER size;
    size.QuadPart = dwNewLen;
    HRESULT sc = m_lpStream->SetSize(size);
    if (FAILED(sc)) ThrowScode(sc);
}

DWORD COleStreamFile::GetLength() const {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    STATSTG st{};
    // STATFLAG_NONAME avoids a name allocation that would have to be freed here.
    HRESULT sc = m_lpStream->Stat(&st, STATFLAG_NONAME);
    if (FAILED(sc)) ThrowScode(sc);
    return DWORD(st.cbSize.QuadPart);
}

// Reaching the end is no error: the count returned is then smaller than nCount.
UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    ULONG got = 0;
    HRESULT sc = m_lpStream->Read(lpBuf, nCount, &got);
    if (FAILED(sc)) ThrowScode(sc);
    return got;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    ULONG done = 0;
    HRESULT sc = m_lpStream->Write(lpBuf, nCount, &done);
    if (FAILED(sc)) ThrowScode(sc);
    // CFile::Write has no count to return, so a short write that the stream reports as success is
    // raised as a full disk.
    if (done < nCount) ThrowScode(STG_E_MEDIUMFULL);
}

// Can be called repeatedly, since the pointer is cleared after the release. Close and the
// destructor rely on this.
void COleStreamFile::Abort() {
    if (m_lpStream) m_lpStream->Release();
    m_lpStream = nullptr;
}

void COleStreamFile::Flush() {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    HRESULT sc = m_lpStream->Commit(STGC_DEFAULT);
    if (FAILED(sc)) ThrowScode(sc);
}

void COleStreamFile::Close() {
    Abort();
}

CFile* COleStreamFile::Duplicate() const {
    if (!m_lpStream) ThrowScode(STG_E_INVALIDHANDLE);
    IStream* clone = nullptr;
    HRESULT sc = m_lpStream->Clone(&clone);
    if (FAILED(sc)) ThrowScode(sc);
    // The new object takes over the clone's reference; the caller owns the new object.
    auto* f = new COleStreamFile(clone);
    f->m_strFileName = m_strFileName;
    return f;
}
