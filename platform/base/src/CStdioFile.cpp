/*
 * Adds text translation and line reading to a plain file by means of a read-ahead buffer. The
 * unread bytes are those from m_pos up to m_end, and the descriptor stands at the end of them,
 * ahead of the position the caller sees. GetByte takes bytes from the buffer, turns "\r\n" into
 * '\n' in text mode and calls ReadMore when it runs dry. Writes, seeks, length changes and Flush
 * first call DropReadAhead, which moves the descriptor back over the unread bytes.
 */
#include "base/CStdioFile.h"

#include "FileCore.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr char kCtrlZ = 0x1A;
}

CStdioFile::CStdioFile() : m_buf(new char[kBufferSize]) {}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_buf(new char[kBufferSize]) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CStdioFile::~CStdioFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_pos = m_end = 0;
    // Text is the default: just typeBinary turns translation off. Both mode bits are stripped
    // before the base class sees the flags.
    m_bText = (nOpenFlags & typeBinary) == 0;
    return CFile::Open(lpszFileName, nOpenFlags & ~UINT(typeText | typeBinary), pError);
}

void CStdioFile::DropReadAhead() {
    // With m_pos 10 and m_end 100 the descriptor goes back 90 bytes, to the byte the caller would
    // read next.
    if (m_end > m_pos && m_hFile != hFileNull) ::lseek(int(m_hFile), -off_t(m_end - m_pos), SEEK_CUR);
    m_pos = m_end = 0;
}

bool CStdioFile::ReadMore() {
    // Unread bytes move to the front to make room behind them, so a buffer index taken before this
    // call is stale afterwards.
    if (m_pos > 0) {
        std::memmove(m_buf.get(), m_buf.get() + m_pos, m_end - m_pos);
        m_end -= m_pos;
        m_pos = 0;
    }
    if (m_end == kBufferSize) return true;
    for (;;) {
        ssize_t n = ::read(int(m_hFile), m_buf.get() + m_end, kBufferSize - m_end);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CFileException::ThrowErrno(errno, m_strFileName);
        m_end += size_t(n);
        return n > 0;
    }
}

int CStdioFile::GetByte() {
    if (m_pos == m_end && !ReadMore()) return -1;
    char c = m_buf[m_pos];
    if (!m_bText) {
        ++m_pos;
        return BYTE(c);
    }
    // Ctrl-Z stays unread, so every later read meets it again.
    if (c == kCtrlZ) return -1;
    if (c == '\r') {
        // The '\r' may be the last buffered byte, so its successor has to be fetched before
        // deciding. At end of file nothing arrives and the '\r' is returned as it is.
        if (m_pos + 1 == m_end) ReadMore();
        if (m_pos + 1 < m_end && m_buf[m_pos + 1] == '\n') {
            m_pos += 2;
            return '\n';
        }
    }
    ++m_pos;
    return BYTE(c);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (!m_bCanRead && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    if (!m_bText) {
        // Binary reads take what is buffered, then go straight to the descriptor.
        size_t n = std::min<size_t>(nCount, m_end - m_pos);
        std::memcpy(out, m_buf.get() + m_pos, n);
        m_pos += n;
        done = UINT(n);
        return done + (done < nCount ? CFile::Read(out + done, nCount - done) : 0);
    }
    while (done < nCount) {
        int c = GetByte();
        if (c < 0) break;
        out[done++] = char(c);
    }
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_bCanWrite && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    DropReadAhead();
    const char* p = static_cast<const char*>(lpBuf);
    bool ok = true;
    if (!m_bText) {
        ok = vl_files_detail::WriteAll(int(m_hFile), p, nCount);
    } else {
        std::string text;
        text.reserve(nCount + nCount / 16);
        for (UINT i = 0; i < nCount; ++i) {
            if (p[i] == '\n') text += '\r';
            text += p[i];
        }
        ok = vl_files_detail::WriteAll(int(m_hFile), text.data(), text.size());
    }
    if (!ok) CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::WriteString(LPCSTR lpsz) {
    if (lpsz) Write(lpsz, UINT(std::strlen(lpsz)));
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
    if (!m_bCanRead && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    int c = 0;
    // One place is kept for the terminator. With nMax 4 at most three characters are stored, and
    // the rest of the line waits for the next call.
    while (n + 1 < nMax && (c = GetByte()) >= 0) {
        lpsz[n++] = char(c);
        if (c == '\n') break;
    }
    lpsz[n] = 0;
    // Null means that the input had ended. With nMax 1 no read is tried, so the result is an empty
    // string instead.
    return n == 0 && nMax > 1 ? nullptr : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
    if (!m_bCanRead && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    std::string line;
    int c = 0;
    // Tells an empty line, which returns TRUE with an empty string, from the end of the input.
    bool any = false;
    while ((c = GetByte()) >= 0) {
        any = true;
        if (c == '\n') break;
        line += char(c);
    }
    rString = CString(std::string_view(line));
    return any;
}

DWORD CStdioFile::GetPosition() const {
    off_t pos = ::lseek(int(m_hFile), 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
    // With the descriptor at 4096 and 4000 bytes unread, the caller's position is 96.
    return DWORD(pos - off_t(m_end - m_pos));
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom) {
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

void CStdioFile::SetLength(DWORD dwNewLen) {
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

DWORD CStdioFile::GetLength() const {
    return CFile::GetLength();
}

void CStdioFile::Abort() {
    m_pos = m_end = 0;
    CFile::Abort();
}

void CStdioFile::Flush() {
    DropReadAhead();
}

void CStdioFile::Close() {
    m_pos = m_end = 0;
    CFile::Close();
}
