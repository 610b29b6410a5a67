/*
 * Keeps OLE structured storage in global memory so that a whole storage can travel as a plain byte
 * string. Opening copies the string into a global block, lays lock bytes over it and opens a
 * storage on those; reading it back commits the storage and copies the lock bytes out. The copy
 * functions at the end use such a storage as a short-lived stand between a string and a caller's
 * storage.
 */
#include "StorageImage.h"

#include "base/GlobalMemory.h"

#include <cstring>

VLImageStorage::~VLImageStorage() {
    // The storage goes before the lock bytes it sits on, whose release also frees the global
    // block.
    if (m_stg) m_stg->Release();
    if (m_lb) m_lb->Release();
}

bool VLImageStorage::Create() {
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &m_lb))) return false;
    return SUCCEEDED(
        StgCreateDocfileOnILockBytes(m_lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &m_stg));
}

bool VLImageStorage::Open(const std::string& image) {
    if (image.empty()) return false;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(image.size()));
    if (!h) return false;
    std::memcpy(GlobalLock(h), image.data(), image.size());
    GlobalUnlock(h);
    // TRUE hands the block to the lock bytes, so it is freed by hand only when this call fails.
    if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &m_lb))) {
        GlobalFree(h);
        return false;
    }
    return SUCCEEDED(
        StgOpenStorageOnILockBytes(m_lb, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &m_stg));
}

std::string VLImageStorage::Bytes() {
    if (!m_stg || !m_lb) return {};
    // Without the commit, changes still held by the storage could be absent from the bytes read
    // below.
    m_stg->Commit(0);
    STATSTG st{};
    if (FAILED(m_lb->Stat(&st, STATFLAG_NONAME))) return {};
    std::string out(size_t(st.cbSize.QuadPart), '\0');
    ULONG got = 0;
    ULARGE_INTEGER at{};
    if (FAILED(m_lb->ReadAt(at, out.data(), ULONG(out.size()), &got))) return {};
    out.resize(got);
    return out;
}

std::optional<std::string> VLReadStream(IStorage* stg, const char* name) {
    IStream* s = nullptr;
    if (!stg || FAILED(stg->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return {};
    std::string out;
    char buf[4096];
    ULONG got = 0;
    // The end of the stream reads as success with zero bytes, so the count has to end the loop.
    while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got > 0)
        out.append(buf, got);
    s->Release();
    return out;
}

bool VLWriteStream(IStorage* stg, const char* name, const std::string& bytes) {
    IStream* s = nullptr;
    if (!stg ||
        FAILED(stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        return false;
    ULONG put = 0;
    // Empty input needs no write: the stream just created already has length zero.
    bool ok = bytes.empty() ||
              (SUCCEEDED(s->Write(bytes.data(), ULONG(bytes.size()), &put)) && put == bytes.size());
    s->Release();
    return ok;
}

bool VLImageToStorage(const std::string& image, IStorage* dest) {
    VLImageStorage img;
    if (!dest || !img.Open(image)) return false;
    return SUCCEEDED(img.Get()->CopyTo(0, nullptr, nullptr, dest));
}

std::string VLStorageToImage(IStorage* src) {
    VLImageStorage img;
    if (!src || !img.Create() || FAILED(src->CopyTo(0, nullptr, nullptr, img.Get()))) return {};
    return img.Bytes();
}
