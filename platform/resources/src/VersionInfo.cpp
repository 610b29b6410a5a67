/*
 * Reads the version block of a module file and answers queries into it. The caller asks for the
 * size, passes a buffer of that size to be filled, then queries the buffer by backslash-separated
 * path. Binary values are returned as pointers into the block, while text is converted from UTF-16
 * and written to spare room behind it, which is why the reported size exceeds the block's own.
 */
#include "resources/VersionInfo.h"

#include "resources/Resources.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "resformat/Cp1252.h"
#include "resformat/ElfSection.h"
#include "resformat/VersionBlock.h"

#include <cstring>

namespace {

// The buffer is the block, a mark, then room for the cp1252 copies of its text values.
constexpr BYTE kMark[4] = {'V', 'L', 'A', '1'};

size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}
// Half the block is enough for the copies, as one cp1252 byte replaces two UTF-16 bytes; the extra
// byte is for a terminator. A block of 100 bytes gives 100 + 4 + 50 + 1 = 155, rounded up to 156.
size_t TotalSize(size_t block) {
    return Align4(Align4(block) + sizeof kMark + block / 2 + 1);
}

size_t ReadBlock(LPCSTR filename, std::vector<BYTE>& block) {
    if (!filename || !*filename) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string native = VLDosToNative(filename);
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // A file that cannot be read and one without a version block end in the same error.
    size_t n = VLReadFileVersionBlock(native, block);
    if (!n) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return n;
}

bool KeyEquals(const std::u16string& key, const std::string& ansi) {
    return VLCompareNoCase(VLUtf16ToAnsi(key), ansi) == 0;
}

} // namespace

DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle) *lpdwHandle = 0;
    std::vector<BYTE> block;
    size_t n = ReadBlock(lptstrFilename, block);
    return n ? DWORD(TotalSize(n)) : 0;
}

BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> block;
    size_t n = ReadBlock(lptstrFilename, block);
    if (!n) return FALSE;
    auto* out = static_cast<BYTE*>(lpData);
    // Six bytes hold the three words that open a version block: length, value length and type.
    if (dwLen < 6) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    size_t copy = vlmin<size_t>(n, dwLen);
    std::memcpy(out, block.data(), copy);
    if (copy < n) {
        // A short buffer holds a cut block; its length says so, and the walk below stays inside it.
        out[0] = BYTE(copy);
        out[1] = BYTE(copy >> 8);
        return TRUE;
    }
    if (dwLen >= TotalSize(n)) {
        // Clearing comes before the mark, since it runs over the place where the mark goes.
        std::memset(out + n, 0, TotalSize(n) - n);
        std::memcpy(out + Align4(n), kMark, sizeof kMark);
    }
    return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
    if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
    auto* base = static_cast<const BYTE*>(pBlock);
    size_t length = size_t(base[0] | (base[1] << 8));
    VLVersionNode root;
    if (!VLParseVersionBlock(std::span<const BYTE>(base, length), root)) return FALSE;

    std::vector<std::string> path;
    for (const char* p = lpSubBlock; *p;) {
        // Leading and doubled backslashes are skipped, so "\" leaves an empty path and selects the
        // root, whose value is the fixed record.
        if (*p == '\\') {
            ++p;
            continue;
        }
        const char* e = std::strchr(p, '\\');
        size_t n = e ? size_t(e - p) : std::strlen(p);
        path.emplace_back(p, n);
        p += n;
    }
    const VLVersionNode* node = &root;
    for (const auto& part : path) {
        const VLVersionNode* next = nullptr;
        for (const auto& c : node->children)
            if (KeyEquals(c.key, part)) {
                next = &c;
                break;
            }
        if (!next) return FALSE;
        node = next;
    }
    // Nodes that merely group children have no value to return.
    if (node->valueBytes == 0) return FALSE;
    if (node->type == 0) {
        *lplpBuffer = const_cast<BYTE*>(base + node->valueOffset);
        if (puLen) *puLen = UINT(node->valueBytes);
        return TRUE;
    }
    // Text values are handed out in cp1252, written after the block when the buffer has the room.
    if (std::memcmp(base + Align4(length), kMark, sizeof kMark) != 0) return FALSE;
    std::u16string text;
    for (size_t i = 0; i + 1 < node->valueBytes; i += 2) {
        char16_t c = char16_t(base[node->valueOffset + i] | (base[node->valueOffset + i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    std::string ansi = VLUtf16ToAnsi(text);
    // The copy's place follows from the value's offset: a value at offset 200 goes 100 bytes
    // behind the mark. Different values therefore do not overlap, and asking again rewrites the
    // same bytes, so pointers returned earlier stay good. The buffer is written to although it
    // arrives as const.
    auto* out = const_cast<BYTE*>(base + Align4(length) + sizeof kMark + node->valueOffset / 2);
    std::memcpy(out, ansi.data(), ansi.size());
    out[ansi.size()] = 0;
    *lplpBuffer = out;
    // Counted in characters with the terminator, whereas binary values are counted in bytes.
    if (puLen) *puLen = UINT(ansi.size() + 1);
    return TRUE;
}
