/*
 * Gives the storage tests short ways to fill and read storages and to hold a file from another
 * process. Pattern makes repeatable bytes, PutStream and GetStream move them through a stream, and
 * Ref releases the interfaces on every return path. Holder talks to its child over two pipes: the
 * child's status line ends the wait in Start, and closing the child's input tells it to let go.
 */
#pragma once
// Helpers for the storage tests: owning references, stream bytes and a second process that holds a
// file open.

#include "storage/Storage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

template <typename T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* q) : p(q) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    void reset() {
        if (p) p->Release();
        p = nullptr;
    }
    // Releases the old reference before the call that fills the pointer, so a Ref can be reused,
    // but its old object is gone even if that call fails.
    T** operator&() {
        reset();
        return &p;
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

inline std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // The same size and seed give the same bytes, so tests rebuild the expected data instead of
    // keeping it. Unsigned overflow wraps by definition.
    unsigned x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

inline HRESULT PutStream(IStorage* stg, const char* name, const std::string& bytes) {
    Ref<IStream> s;
    // An existing stream of this name is replaced, not extended.
    HRESULT hr = stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    if (FAILED(hr)) return hr;
    ULONG done = 0;
    hr = s->Write(bytes.data(), ULONG(bytes.size()), &done);
    return FAILED(hr) ? hr : done == bytes.size() ? S_OK : E_FAIL;
}

// The stream's bytes; *phr gets the open's status.
inline std::string GetStream(IStorage* stg, const char* name, HRESULT* phr = nullptr) {
    Ref<IStream> s;
    HRESULT hr = stg->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (phr) *phr = hr;
    std::string out;
    if (FAILED(hr)) return out;
    char buf[65536];
    ULONG got = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got)
        out.append(buf, got);
    return out;
}

inline std::vector<std::string> ElementNames(IStorage* stg) {
    std::vector<std::string> names;
    Ref<IEnumSTATSTG> e;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return names;
    STATSTG st;
    ULONG got = 0;
    while (e->Next(1, &st, &got) == S_OK && got == 1) {
        names.push_back((st.type == STGTY_STORAGE ? "+" : "") + std::string(st.pwcsName));
        // The enumerator allocates the name and the caller has to free it.
        CoTaskMemFree(st.pwcsName);
    }
    return names;
}

// vl_stg_hold in a second process: it opens the file with a mode and holds it until Stop().
class Holder {
public:
    ~Holder() { Stop(); }
    // The status the other process's open answered.
    HRESULT Start(const std::string& path, DWORD mode, bool commit = false) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return E_FAIL;
        std::string prog = std::string(std::getenv("VL_BIN_DIR")) + "/vl_stg_hold";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", unsigned(mode));
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The child must not keep the write end of its own input, or it would never see the
            // end of input and Stop would wait forever.
            close(in[1]);
            close(out[0]);
            // Without commit the first null already ends the argument list.
            execl(prog.c_str(), prog.c_str(), hex, path.c_str(), commit ? "commit" : nullptr, nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        char line[32] = {};
        // Blocks until the status arrives. If the child dies first, the read returns 0, because
        // the parent has closed its own write end.
        ssize_t n = read(out[0], line, sizeof line - 1);
        close(out[0]);
        if (n <= 0) return E_FAIL;
        return HRESULT(std::strtoul(line, nullptr, 16));
    }
    void Stop() {
        // Close before waiting: the child exits only at the end of its input. The -1 values make a
        // second Stop harmless.
        if (m_stdin >= 0) close(m_stdin);
        m_stdin = -1;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
};
