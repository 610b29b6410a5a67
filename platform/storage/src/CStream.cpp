/*
 * Implements a stream as a position on a tree node whose body holds the bytes. Clones share the
 * node, and with it content and size, but each has its own position. Writes change the body in
 * memory and mark the transaction level dirty; carrying them further is up to the storages'
 * Commit. The body is reached through the node on each call and never cached, because SetSize may
 * install a new one.
 */
#include "CStream.h"

#include "CStorage.h"
#include "StgError.h"

#include <cstring>
#include <vector>

namespace {

// Version 3 files keep stream sizes in 32 bits.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFFull;

} // namespace

CStream::CStream(CStorage* parent, std::shared_ptr<Scope> scope, std::shared_ptr<Node> node,
                 const StgModeInfo& mode, DWORD grfMode, ULONGLONG pos)
    : m_pParent(parent), m_scope(std::move(scope)), m_node(std::move(node)), m_mode(mode), m_grfMode(grfMode),
      m_pos(pos) {
    // Keeps the parent storage, and through it the open file, alive as long as the stream. The
    // open count makes CStorage refuse to open or replace the element meanwhile.
    m_pParent->AddRef();
    ++m_node->openCount;
}

CStream::~CStream() {
    --m_node->openCount;
    m_pParent->Release();
}

HRESULT CStream::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream)) return E_NOINTERFACE;
    *ppvObject = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

ULONG CStream::AddRef() {
    return ++m_cRef;
}

ULONG CStream::Release() {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
}

// Fails once the element was destroyed or replaced, or its level reverted, even though the shared
// pointers keep the memory valid.
void CStream::CheckAlive() const {
    if (m_node->removed || m_scope->Orphaned()) ThrowStg(STG_E_REVERTED);
}

HRESULT CStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (pcbRead) *pcbRead = 0;
    return StgGuard([&]() -> HRESULT {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        CheckAlive();
        if (!m_mode.Reads()) return STG_E_ACCESSDENIED;
        size_t n = m_node->body->ReadAt(m_pos, pv, cb);
        m_pos += n;
        if (pcbRead) *pcbRead = ULONG(n);
        return S_OK;
    });
}

HRESULT CStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    return StgGuard([&]() -> HRESULT {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        CheckAlive();
        if (!m_mode.Writes()) return STG_E_ACCESSDENIED;
        // An empty write does not extend the stream, even with the position past the end.
        if (cb == 0) return S_OK;
        ULONGLONG end = m_pos + cb;
        if (end > kMaxStreamSize) return STG_E_MEDIUMFULL;
        std::vector<BYTE>& bytes = PrivateBody(*m_node).Bytes();
        // Bytes between the old end and the position become zero: with size 4, position 10 and cb
        // 3, the vector grows to 13 and bytes 4 to 9 are 0.
        if (bytes.size() < end) bytes.resize(size_t(end));
        std::memcpy(bytes.data() + m_pos, pv, cb);
        m_pos = end;
        m_scope->dirty = true;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    });
}

// A position beyond the end is allowed and leaves the size alone until something is written there.
HRESULT CStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        ULONGLONG base = 0;
        switch (dwOrigin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = m_pos;
            break;
        case STREAM_SEEK_END:
            base = m_node->body->Size();
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        LONGLONG move = dlibMove.QuadPart;
        // Computes the magnitude without negating the lowest LONGLONG, which would overflow. From
        // base 10, a move of -4 has magnitude 4 and passes, while -11 is refused.
        if (move < 0 && ULONGLONG(-(move + 1)) + 1 > base) return STG_E_INVALIDFUNCTION;
        // The unsigned sum wraps around for a negative move, so 10 and -4 give 6.
        m_pos = base + ULONGLONG(move);
        if (plibNewPosition) plibNewPosition->QuadPart = m_pos;
        return S_OK;
    });
}

// The position is not adjusted, so after shrinking it may lie past the end. Growth is filled with
// zeros.
HRESULT CStream::SetSize(ULARGE_INTEGER libNewSize) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        if (!m_mode.Writes()) return STG_E_ACCESSDENIED;
        ULONGLONG size = libNewSize.QuadPart;
        if (size > kMaxStreamSize) return STG_E_MEDIUMFULL;
        if (size == m_node->body->Size()) return S_OK;
        // Truncating to nothing installs an empty body and needs none of the old content.
        if (size == 0)
            m_node->body = std::make_shared<MemoryBody>();
        else
            PrivateBody(*m_node).Bytes().resize(size_t(size));
        m_scope->dirty = true;
        return S_OK;
    });
}

HRESULT CStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) {
    ULONGLONG read = 0, written = 0;
    // The counters live outside the guard so that both are reported even when the copy fails
    // partway.
    HRESULT hr = StgGuard([&]() -> HRESULT {
        if (!pstm) return STG_E_INVALIDPOINTER;
        CheckAlive();
        if (!m_mode.Reads()) return STG_E_ACCESSDENIED;
        std::vector<BYTE> buf(1 << 16);
        // Ends at cb bytes or at the end of the stream, whichever comes first, so an oversized cb
        // copies the rest. 100000 bytes can go as 65536 and 34464.
        while (read < cb.QuadPart) {
            size_t want = size_t(std::min<ULONGLONG>(buf.size(), cb.QuadPart - read));
            size_t n = m_node->body->ReadAt(m_pos, buf.data(), want);
            if (n == 0) break;
            // The source position advances before the write, so after a failed or short write it
            // already lies behind the whole block read.
            m_pos += n;
            read += n;
            ULONG done = 0;
            HRESULT w = pstm->Write(buf.data(), ULONG(n), &done);
            written += done;
            if (FAILED(w)) return w;
            if (done < n) break;
        }
        return S_OK;
    });
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return hr;
}

// Nothing is buffered in the stream, since Write has already changed the level. The flags are
// ignored.
HRESULT CStream::Commit(DWORD) {
    return StgGuard([&]() -> HRESULT {
        CheckAlive();
        return S_OK;
    });
}

HRESULT CStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
    return StgGuard([&]() -> HRESULT {
        if (!pstatstg) return STG_E_INVALIDPOINTER;
        if (grfStatFlag > STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        CheckAlive();
        STATSTG st;
        std::memset(&st, 0, sizeof st);
        st.type = STGTY_STREAM;
        st.cbSize.QuadPart = m_node->body->Size();
        st.grfMode = m_grfMode;
        if (grfStatFlag == STATFLAG_DEFAULT) st.pwcsName = StgNameToCaller(m_node->name);
        *pstatstg = st;
        return S_OK;
    });
}

// The clone starts at the current position and raises the open count again, so the element stays
// in use until both handles are released.
HRESULT CStream::Clone(IStream** ppstm) {
    return StgGuard([&]() -> HRESULT {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        CheckAlive();
        *ppstm = new CStream(m_pParent, m_scope, m_node, m_mode, m_grfMode, m_pos);
        return S_OK;
    });
}
