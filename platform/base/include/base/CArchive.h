#pragma once
// The class library's archive: a buffered, little-endian stream of values, strings and objects over a CFile.

#include "base/CFile.h"
#include "base/CObject.h"
#include "base/CString.h"
#include "base/Exceptions.h"

#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

class CDocument;

// Values are copied in host order; the formats are little-endian, so the host must be too.
static_assert(std::endian::native == std::endian::little);

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    // Loading: nothing read ahead is left; storing: nothing waits to be written.
    BOOL IsBufferEmpty() const { return IsLoading() ? m_lpBufCur == m_lpBufMax : m_lpBufCur == m_lpBufStart; }

    // Flushes first: a loading archive gives back the unread part of its buffer, so the file stands
    // at the archive's logical position for raw reads and seeks.
    CFile* GetFile();
    void Flush();
    void Close();
    // Drops the archive without writing its buffer; never throws.
    void Abort();

    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // The schema of the object being loaded, once per Serialize (then (UINT)-1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives the object the next index without writing it, as if it had been archived.
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    DWORD ReadCount();
    void WriteCount(DWORD dwCount);

    // Throws endOfFile unless nBytes are left in the buffer and the file together. Counts and lengths
    // read from a file are checked with it before anything is allocated for them.
    void CheckAvailable(ULONGLONG nBytes);

    CArchive& operator<<(BYTE by) { return StoreValue(by); }
    CArchive& operator<<(WORD w) { return StoreValue(w); }
    CArchive& operator<<(short n) { return StoreValue(n); }
    CArchive& operator<<(int n) { return StoreValue(int32_t(n)); }
    CArchive& operator<<(DWORD dw) { return StoreValue(dw); }
    CArchive& operator<<(float f) { return StoreValue(f); }
    CArchive& operator<<(double d) { return StoreValue(d); }
    CArchive& operator<<(char ch) { return StoreValue(ch); }
    CArchive& operator<<(signed char ch) { return StoreValue(ch); }

    CArchive& operator>>(BYTE& by) { return LoadValue(by); }
    CArchive& operator>>(WORD& w) { return LoadValue(w); }
    CArchive& operator>>(short& n) { return LoadValue(n); }
    CArchive& operator>>(int& n) { return LoadValue(n); }
    CArchive& operator>>(DWORD& dw) { return LoadValue(dw); }
    CArchive& operator>>(float& f) { return LoadValue(f); }
    CArchive& operator>>(double& d) { return LoadValue(d); }
    CArchive& operator>>(char& ch) { return LoadValue(ch); }
    CArchive& operator>>(signed char& ch) { return LoadValue(ch); }

    friend CArchive& operator<<(CArchive& ar, const CString& str);
    friend CArchive& operator>>(CArchive& ar, CString& str);

    CDocument* m_pDocument = nullptr;

private:
    // Tags of the object framing.
    static constexpr WORD wNullTag = 0;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD dwBigClassTag = 0x80000000;
    static constexpr DWORD nMaxMapCount = 0x7FFFFFFE;

    struct LoadEntry {
        CObject* pOb = nullptr;
        CRuntimeClass* pClass = nullptr; // set for class entries
        UINT nSchema = 0;
    };

    template <class T> CArchive& StoreValue(T v) {
        if (IsLoading()) ThrowCause(CArchiveException::readOnly);
        if (size_t(m_lpBufMax - m_lpBufCur) < sizeof(T)) FlushBuffer();
        std::memcpy(m_lpBufCur, &v, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }
    template <class T> CArchive& LoadValue(T& v) {
        if (IsStoring()) ThrowCause(CArchiveException::writeOnly);
        if (size_t(m_lpBufMax - m_lpBufCur) < sizeof(T)) FillBuffer(sizeof(T));
        std::memcpy(&v, m_lpBufCur, sizeof(T));
        m_lpBufCur += sizeof(T);
        return *this;
    }

    [[noreturn]] void ThrowCause(int nCause) const;
    CFile* File() const;
    void FlushBuffer();
    // Moves the unread bytes to the front and tops the buffer up from the file; returns the bytes held.
    UINT FillSome();
    void FillBuffer(UINT nNeeded);
    void WriteTag(DWORD nIndex, DWORD dwClassFlag);
    DWORD NextIndex();

    UINT m_nMode = store;
    CFile* m_pFile = nullptr;
    CString m_strFileName;
    std::unique_ptr<BYTE[]> m_ownBuf;
    BYTE* m_lpBufStart = nullptr;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    UINT m_nBufSize = 0;
    UINT m_nObjectSchema = UINT(-1);

    // Classes and objects share one index, counted from 1; 0 is the null pointer.
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
