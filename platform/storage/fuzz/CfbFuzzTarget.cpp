// Fuzz target of the compound-file reader: opens an image from memory, reads every element, and when
// that works rewrites the image and reads it back. A damaged image may only give STG_E_INVALIDHEADER or
// STG_E_DOCFILECORRUPT; anything else, a crash, a hang or a difference after the rewrite is a finding.

#include "storage/Storage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class MemLockBytes final : public ILockBytes {
public:
    explicit MemLockBytes(std::string b) : bytes(std::move(b)) {}
    std::string bytes;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT ReadAt(ULARGE_INTEGER off, void* pv, ULONG cb, ULONG* got) override {
        size_t n = off.QuadPart >= bytes.size() ? 0 : std::min<size_t>(cb, bytes.size() - off.QuadPart);
        if (n) std::memcpy(pv, bytes.data() + off.QuadPart, n);
        *got = ULONG(n);
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER off, const void* pv, ULONG cb, ULONG* done) override {
        if (bytes.size() < off.QuadPart + cb) bytes.resize(size_t(off.QuadPart + cb));
        std::memcpy(bytes.data() + off.QuadPart, pv, cb);
        *done = cb;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER cb) override {
        bytes.resize(size_t(cb.QuadPart));
        return S_OK;
    }
    HRESULT Stat(STATSTG* st, DWORD) override {
        std::memset(st, 0, sizeof *st);
        st->cbSize.QuadPart = bytes.size();
        return S_OK;
    }
    ULONG refs = 1;
};

// Reads the whole tree into a digest of names, kinds and bytes; returns the first failure.
HRESULT Walk(IStorage* stg, std::string& digest, int depth) {
    IEnumSTATSTG* e = nullptr;
    HRESULT hr = stg->EnumElements(0, nullptr, 0, &e);
    if (FAILED(hr)) return hr;
    STATSTG st;
    ULONG got = 0;
    while (SUCCEEDED(hr) && e->Next(1, &st, &got) == S_OK) {
        digest += std::to_string(depth) + (st.type == STGTY_STREAM ? " s " : " d ") + st.pwcsName + "\n";
        if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            hr = stg->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
            if (SUCCEEDED(hr)) {
                char buf[4096];
                ULONG n = 0;
                while (SUCCEEDED(hr = s->Read(buf, sizeof buf, &n)) && n)
                    digest.append(buf, n);
                s->Release();
            }
        } else {
            IStorage* sub = nullptr;
            hr = stg->OpenStorage(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub);
            if (SUCCEEDED(hr)) {
                hr = Walk(sub, digest, depth + 1);
                sub->Release();
            }
        }
        // A name the file may hold but a caller cannot give ('/', or outside cp1252) is not reachable by
        // name.
        if (hr == STG_E_INVALIDNAME || hr == STG_E_FILENOTFOUND) {
            digest += "unreachable\n";
            hr = S_OK;
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return hr;
}

HRESULT OpenAndWalk(MemLockBytes& image, DWORD mode, std::string& digest, IStorage** keep) {
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorageOnILockBytes(&image, nullptr, mode, nullptr, 0, &root);
    if (FAILED(hr)) return hr;
    hr = Walk(root, digest, 0);
    if (keep && SUCCEEDED(hr))
        *keep = root;
    else
        root->Release();
    return hr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemLockBytes image(std::string(reinterpret_cast<const char*>(data), size));
    std::string before;
    IStorage* root = nullptr;
    HRESULT hr = OpenAndWalk(image, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, before, &root);
    if (FAILED(hr)) {
        if (hr != STG_E_INVALIDHEADER && hr != STG_E_DOCFILECORRUPT) std::abort();
        return 0;
    }
    // What reads whole must write whole, and read back the same.
    IStream* s = nullptr;
    if (FAILED(root->CreateStream("\001Fuzz", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)))
        std::abort();
    s->Release();
    if (FAILED(root->DestroyElement("\001Fuzz")) || FAILED(root->Commit(STGC_DEFAULT))) std::abort();
    root->Release();
    std::string after;
    if (FAILED(OpenAndWalk(image, STGM_READ | STGM_SHARE_EXCLUSIVE, after, nullptr)) || after != before)
        std::abort();
    return 0;
}
