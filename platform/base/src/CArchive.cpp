/*
 * Moves values, strings and object graphs between memory and a CFile through one buffer. Reads
 * consume the span from m_lpBufCur to m_lpBufMax and refill it from the file; writes fill that
 * span and flush it when no room is left. Classes and objects share one index sequence: storing
 * maps pointers to indexes in m_storeMap, loading maps indexes to pointers in m_loadArray. Both
 * sides must take numbers in the same order, or later references resolve to the wrong entry. After
 * Close or Abort the archive has no file, and a transfer that needs one throws.
 */
#include "base/CArchive.h"

#include <climits>
#include <new>

namespace {

// A floor that keeps the widest value within one buffer and file calls few.
constexpr UINT kMinBufSize = 128;
// Longest class name the framing accepts.
constexpr WORD kMaxClassName = 64;

} // namespace

// The file is borrowed: Close and Abort only drop the pointer to it. A caller's buffer is used
// only from 128 bytes up; a smaller one is ignored and the archive allocates its own.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_nMode(nMode), m_pFile(pFile) {
    if (!pFile) AfxThrowNotSupportedException();
    m_strFileName = pFile->GetFilePath();
    if (lpBuf && nBufSize >= int(kMinBufSize)) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
        m_nBufSize = UINT(nBufSize);
    } else {
        m_nBufSize = nBufSize < int(kMinBufSize) ? kMinBufSize : UINT(nBufSize);
        m_ownBuf.reset(new (std::nothrow) BYTE[m_nBufSize]);
        if (!m_ownBuf) AfxThrowMemoryException();
        m_lpBufStart = m_ownBuf.get();
    }
    m_lpBufCur = m_lpBufStart;
    // A storing archive fills up to the end; a loading one starts empty.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    if (IsLoading()) m_loadArray.emplace_back(); // index 0: the null pointer
}

CArchive::~CArchive() {
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        // A destructor cannot report; callers that need the result call Close themselves.
        try {
            Close();
        } catch (const CException&) {
        }
    }
    // Close may have thrown before it cleared m_pFile, or bNoFlushOnDelete may have skipped it;
    // Abort drops the file either way.
    Abort();
}

void CArchive::ThrowCause(int nCause) const {
    AfxThrowArchiveException(nCause, m_strFileName);
}

CFile* CArchive::File() const {
    if (!m_pFile) ThrowCause(CArchiveException::generic);
    return m_pFile;
}

CFile* CArchive::GetFile() {
    if (m_pFile) Flush();
    return m_pFile;
}

void CArchive::FlushBuffer() {
    CFile* f = File();
    if (m_lpBufCur != m_lpBufStart) f->Write(m_lpBufStart, UINT(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

void CArchive::Flush() {
    if (IsStoring()) {
        FlushBuffer();
        return;
    }
    CFile* f = File();
    // The file is ahead of the reader by the unread bytes: with 4096 buffered and 100 consumed it
    // steps back 3996, so that its position matches the logical one.
    if (m_lpBufMax != m_lpBufCur) f->Seek(-LONG(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

// Lets a failed flush reach the caller, unlike the destructor. A loading archive flushes too,
// which leaves the file just past the last byte consumed. A second call does nothing.
void CArchive::Close() {
    if (!m_pFile) return;
    Flush();
    m_pFile = nullptr;
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    // Every later read or write takes the slow path and finds no file.
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
}

// Slides the unread tail to the front, then reads until the buffer is full or the file ends.
// Returns all bytes now held, old ones included, so 0 means that nothing is left.
UINT CArchive::FillSome() {
    CFile* f = File();
    UINT held = UINT(m_lpBufMax - m_lpBufCur);
    if (m_lpBufCur != m_lpBufStart && held) std::memmove(m_lpBufStart, m_lpBufCur, held);
    m_lpBufCur = m_lpBufStart;
    while (held < m_nBufSize) {
        UINT n = f->Read(m_lpBufStart + held, m_nBufSize - held);
        if (n == 0) break;
        held += n;
    }
    m_lpBufMax = m_lpBufStart + held;
    return held;
}

void CArchive::FillBuffer(UINT nNeeded) {
    if (FillSome() < nNeeded) ThrowCause(CArchiveException::endOfFile);
}

// Copies what the buffer holds, then refills it or, when the remainder is at least a whole buffer,
// reads straight into the caller's memory. The result falls short of nMax only at the end of the
// file, and callers have to check it.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (IsStoring()) ThrowCause(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        UINT held = UINT(m_lpBufMax - m_lpBufCur);
        if (held) {
            UINT n = vlmin(held, nMax - done);
            std::memcpy(out + done, m_lpBufCur, n);
            m_lpBufCur += n;
            done += n;
            continue;
        }
        // The buffer is empty here, so the file stands at the logical position.
        UINT left = nMax - done;
        if (left >= m_nBufSize) {
            UINT n = File()->Read(out + done, left);
            if (n == 0) break;
            done += n;
        } else if (FillSome() == 0) {
            break;
        }
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (IsLoading()) ThrowCause(CArchiveException::readOnly);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        UINT room = UINT(m_lpBufMax - m_lpBufCur);
        if (room == 0) {
            FlushBuffer();
            // The buffer was just emptied, so a large block can go straight to the file without
            // overtaking earlier bytes.
            if (nMax >= m_nBufSize) {
                File()->Write(in, nMax);
                return;
            }
            room = UINT(m_lpBufMax - m_lpBufCur);
        }
        UINT n = vlmin(room, nMax);
        std::memcpy(m_lpBufCur, in, n);
        m_lpBufCur += n;
        in += n;
        nMax -= n;
    }
}

// Refuses a length taken from the input before memory is allocated for it. Unread bytes in the
// buffer count along with the rest of the file: with 10 held and 20 left, 31 throws endOfFile.
void CArchive::CheckAvailable(ULONGLONG nBytes) {
    ULONGLONG held = ULONGLONG(m_lpBufMax - m_lpBufCur);
    if (nBytes <= held) return;
    CFile* f = File();
    ULONGLONG len = f->GetLength();
    ULONGLONG pos = f->GetPosition();
    ULONGLONG left = len > pos ? len - pos : 0;
    if (nBytes > held + left) ThrowCause(CArchiveException::endOfFile);
}

// Counts up to 65534 take two bytes; from 65535 on they take the 0xFFFF marker plus four, because
// the marker itself cannot stand for a count.
void CArchive::WriteCount(DWORD dwCount) {
    if (dwCount < 0xFFFF) {
        *this << WORD(dwCount);
    } else {
        *this << WORD(0xFFFF) << dwCount;
    }
}

DWORD CArchive::ReadCount() {
    WORD w;
    *this >> w;
    DWORD n = w;
    if (w == 0xFFFF) *this >> n;
    // Each counted element takes at least one byte, so a count beyond the input is damage.
    CheckAvailable(n);
    return n;
}

// The schema is handed out once; a second call gets UINT(-1) unless another class was read in
// between.
UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = UINT(-1);
    return n;
}

DWORD CArchive::NextIndex() {
    if (m_nMapCount > nMaxMapCount) ThrowCause(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::WriteTag(DWORD nIndex, DWORD dwClassFlag) {
    if (nIndex < wBigObjectTag) {
        *this << WORD(nIndex | (dwClassFlag ? wClassTag : 0));
    } else {
        *this << wBigObjectTag << DWORD(nIndex | dwClassFlag);
    }
}

void CArchive::SetStoreParams(UINT nHashSize, UINT) {
    if (IsStoring()) m_storeMap.reserve(nHashSize);
}

void CArchive::SetLoadParams(UINT nGrowBy) {
    if (IsLoading()) m_loadArray.reserve(m_loadArray.size() + nGrowBy);
}

// Numbers an object that the archive does not create itself, so that references to it can be
// stored. Loading must call this at the same point in the sequence as storing did.
void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        m_storeMap[pOb] = NextIndex();
    } else {
        NextIndex();
        m_loadArray.push_back(LoadEntry{const_cast<CObject*>(pOb), nullptr, 0});
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (IsLoading()) ThrowCause(CArchiveException::readOnly);
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        WriteTag(it->second, dwBigClassTag);
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    // The class takes its number after its record is written and before its object takes one;
    // ReadClass and ReadObject follow the same order.
    m_storeMap[pClassRef] = NextIndex();
}

void CArchive::WriteObject(const CObject* pOb) {
    if (IsLoading()) ThrowCause(CArchiveException::readOnly);
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        WriteTag(it->second, 0);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // Numbered before Serialize, so an object that leads back to itself is stored as a reference
    // instead of recursing without end.
    m_storeMap[pOb] = NextIndex();
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag and resolves it to a class. With pObTag, an object reference or null yields
// nullptr plus its tag, which ReadObject resolves; without it, that throws. The schema goes to
// pSchema or, when that is null, waits for GetObjectSchema.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    if (IsStoring()) ThrowCause(CArchiveException::writeOnly);
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    if (wTag == wBigObjectTag) {
        *this >> obTag;
    } else {
        obTag = (wTag & wClassTag) ? (dwBigClassTag | (wTag & ~wClassTag)) : wTag;
    }

    CRuntimeClass* pClass = nullptr;
    UINT nSchema = 0;
    if (wTag == wNewClassTag) {
        pClass = CRuntimeClass::Load(*this, &nSchema);
        if (!pClass || pClass->m_wSchema == 0xFFFF) ThrowCause(CArchiveException::badClass);
        // A versionable class accepts any stored schema and can ask for it through
        // GetObjectSchema; other classes need an exact match.
        if ((pClass->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
            ThrowCause(CArchiveException::badSchema);
        NextIndex();
        m_loadArray.push_back(LoadEntry{nullptr, pClass, nSchema});
    } else if (obTag & dwBigClassTag) {
        DWORD nIndex = obTag & ~dwBigClassTag;
        // The index comes from the input: slot 0, one beyond the array or one that belongs to an
        // object is refused.
        if (nIndex == 0 || nIndex >= m_loadArray.size() || !m_loadArray[nIndex].pClass)
            ThrowCause(CArchiveException::badIndex);
        pClass = m_loadArray[nIndex].pClass;
        nSchema = m_loadArray[nIndex].nSchema;
    } else {
        // An object reference (or null) where only a class may stand.
        if (!pObTag) ThrowCause(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
        ThrowCause(CArchiveException::badClass);
    if (pSchema) {
        *pSchema = nSchema;
    } else {
        m_nObjectSchema = nSchema;
    }
    if (pObTag) *pObTag = obTag;
    return pClass;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring()) {
        WriteClass(pClassRef);
    } else {
        ReadClass(pClassRef);
    }
}

// Returns a new object, one loaded earlier, or nullptr for a null tag. In a fresh archive the
// first object's class takes index 1 and the object 2; a second object of that class takes 3.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClass) {
        if (obTag == 0) return nullptr;
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass) ThrowCause(CArchiveException::badIndex);
        CObject* pOb = m_loadArray[obTag].pOb;
        if (pClassRefRequested && pOb && !pOb->IsKindOf(pClassRefRequested))
            ThrowCause(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClass->CreateObject();
    if (!pOb) ThrowCause(CArchiveException::badClass);
    DWORD nIndex;
    try {
        nIndex = NextIndex();
        m_loadArray.push_back(LoadEntry{pOb, nullptr, 0});
    } catch (...) {
        delete pOb;
        throw;
    }
    // Serialize may read nested objects, which set their own schema; restoring the saved value
    // keeps theirs from leaking into the outer object.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody holds the half-read object yet; later references to it must not find it.
        m_loadArray[nIndex].pOb = nullptr;
        delete pOb;
        m_nObjectSchema = nSchemaSave;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

void CRuntimeClass::Store(CArchive& ar) const {
    size_t nLen = std::strlen(m_lpszClassName);
    if (nLen > kMaxClassName) AfxThrowArchiveException(CArchiveException::badClass);
    ar << WORD(m_wSchema) << WORD(nLen);
    ar.Write(m_lpszClassName, UINT(nLen));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    // Must come before the read, since szName has room for just kMaxClassName characters and a
    // NUL.
    if (nLen > kMaxClassName) AfxThrowArchiveException(CArchiveException::badClass);
    char szName[kMaxClassName + 1];
    if (ar.Read(szName, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
    szName[nLen] = '\0';
    *pwSchemaNum = wSchema;
    // A name with a NUL inside names no class, however its front part reads.
    if (std::memchr(szName, '\0', nLen)) return nullptr;
    return FromName(szName);
}

// The length prefix grows with the string: 1 byte up to 254, 3 bytes up to 65533, 7 beyond. A
// length of 300 is written as 0xFF and the WORD 300. 65534 already takes the long form, because
// the reader gives the WORD 0xFFFE another meaning.
CArchive& operator<<(CArchive& ar, const CString& str) {
    DWORD nLen = DWORD(str.GetLength());
    if (nLen < 0xFF) {
        ar << BYTE(nLen);
    } else if (nLen < 0xFFFE) {
        ar << BYTE(0xFF) << WORD(nLen);
    } else {
        ar << BYTE(0xFF) << WORD(0xFFFF) << nLen;
    }
    ar.Write(str.c_str(), nLen);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
    BYTE b;
    ar >> b;
    DWORD nLen = b;
    if (b == 0xFF) {
        WORD w;
        ar >> w;
        // 0xFFFE marks a wide-character string, which this class library does not read.
        if (w == 0xFFFE) ar.ThrowCause(CArchiveException::badClass);
        nLen = w;
        if (w == 0xFFFF) ar >> nLen;
    }
    ar.CheckAvailable(nLen);
    if (nLen > DWORD(INT_MAX)) AfxThrowMemoryException();
    // A string that lies wholly in the buffer is copied from there in one step; otherwise it is
    // read into the CString's own storage.
    if (nLen <= DWORD(ar.m_lpBufMax - ar.m_lpBufCur)) {
        str = CString(reinterpret_cast<const char*>(ar.m_lpBufCur), int(nLen));
        ar.m_lpBufCur += nLen;
        return ar;
    }
    char* p;
    try {
        p = str.GetBufferSetLength(int(nLen));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    UINT got = ar.Read(p, nLen);
    str.ReleaseBuffer(int(got));
    if (got != nLen) ar.ThrowCause(CArchiveException::endOfFile);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}
