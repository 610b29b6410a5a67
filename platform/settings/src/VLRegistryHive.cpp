/*
 * Reads and writes the registry text format and applies changes to it under the file's lock. Parse
 * splits the text into lines: ReadKeyLine finds or makes the current key from a bracketed line,
 * and ReadValueLine with PutValue fills that key from the value lines. Serialize walks the tree
 * back into the same syntax. Refresh calls Load when the file's stamp differs, and Modify locks,
 * refreshes, runs the callback and replaces the file. Load swaps in a new root, so pointers to
 * keys and values do not outlive a reload.
 */
#include "VLRegistryHive.h"

#include "VLNameText.h"
#include "VLSettingsState.h"

#include "base/CodePage.h"
#include "base/StateDirs.h"
#include "settings/Registry.h"

#include <cstdio>

using vlsettings::FoldName;

namespace {

constexpr std::string_view kSignature = "REGEDIT4";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Returns -1 for a character that is no hex digit, so callers test the sign before they use the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at s[i] == '"'; i ends past the closing quote.
bool ReadQuoted(std::string_view s, size_t& i, std::string& out) {
    out.clear();
    ++i;
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) return false;
        char e = s[i++];
        switch (e) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Both digits must be present: with s of length 10, i may be at most 8.
            if (i + 2 > s.size()) return false;
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// Reads bytes of one or two hex digits separated by commas, so "1, 0,fe" gives 01 00 FE. An empty
// list is a valid value of no bytes, but a trailing comma fails because a digit must follow it.
bool ReadHexList(std::string_view s, std::string& out) {
    out.clear();
    s = Trim(s);
    if (s.empty()) return true;
    size_t i = 0;
    for (;;) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        int v = 0, digits = 0;
        while (i < s.size() && digits < 2 && HexDigit(s[i]) >= 0)
            v = v * 16 + HexDigit(s[i++]), ++digits;
        if (digits == 0) return false;
        out += char(v);
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i == s.size()) return true;
        if (s[i++] != ',') return false;
    }
}

// The part of a value line after '='.
bool ReadData(std::string_view s, VLRegValue& v) {
    if (!s.empty() && s[0] == '"') {
        size_t i = 0;
        if (!ReadQuoted(s, i, v.data) || !Trim(s.substr(i)).empty()) return false;
        v.type = REG_SZ;
        return true;
    }
    if (s.substr(0, 6) == "dword:") {
        std::string_view d = Trim(s.substr(6));
        // Eight digits at most keep n within 32 bits.
        if (d.empty() || d.size() > 8) return false;
        DWORD n = 0;
        for (char c : d) {
            if (HexDigit(c) < 0) return false;
            n = n * 16 + DWORD(HexDigit(c));
        }
        v.type = REG_DWORD;
        v.data.clear();
        // The value is stored low byte first, whatever the host's byte order: dword:fffffffd
        // becomes FD FF FF FF.
        for (int k = 0; k < 4; ++k)
            v.data += char((n >> (8 * k)) & 0xFF);
        return true;
    }
    if (s.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        return ReadHexList(s.substr(4), v.data);
    }
    if (s.substr(0, 4) == "hex(") {
        size_t close = s.find("):", 4);
        // The type has close - 4 digits, so these bounds demand one to eight of them, which fit a
        // DWORD.
        if (close == std::string_view::npos || close == 4 || close > 12) return false;
        DWORD t = 0;
        for (char c : s.substr(4, close - 4)) {
            if (HexDigit(c) < 0) return false;
            t = t * 16 + DWORD(HexDigit(c));
        }
        v.type = t;
        return ReadHexList(s.substr(close + 2), v.data);
    }
    return false;
}

// The line must not be empty, since its first character is read without a check; Parse skips blank
// lines before it calls this. '@' names the key's default value, held under the empty name.
bool ReadValueLine(std::string_view line, VLRegValue& v) {
    size_t i = 0;
    if (line[0] == '@') {
        v.name.clear();
        i = 1;
    } else if (!ReadQuoted(line, i, v.name)) {
        return false;
    }
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '=') return false;
    return ReadData(Trim(line.substr(i + 1)), v);
}

bool SameAscii(std::string_view a, std::string_view b) {
    return VLCompareNoCase(a, b) == 0;
}

// Takes the text between the brackets, checks that it starts with the hive's own root name, and
// then descends one level per backslash, making the keys that are missing. The root name alone
// gives the root itself. An empty level, as in a doubled or trailing backslash, gives NULL, though
// the levels made before it stay in the tree.
VLRegKey* ReadKeyLine(std::string_view inner, std::string_view rootName, VLRegKey& root) {
    size_t slash = inner.find('\\');
    if (!SameAscii(inner.substr(0, slash), rootName)) return nullptr;
    VLRegKey* key = &root;
    while (slash != std::string_view::npos) {
        inner.remove_prefix(slash + 1);
        slash = inner.find('\\');
        std::string_view name = inner.substr(0, slash);
        if (name.empty()) return nullptr;
        VLRegKey* next = key->Child(name);
        key = next ? next : key->AddChild(name);
    }
    return key;
}

// Keeps names unique within a key: a later line with the same folded name overwrites the type and
// data, while the value keeps its place and its first spelling.
void PutValue(VLRegKey& key, VLRegValue&& v) {
    if (VLRegValue* old = key.Value(v.name)) {
        old->type = v.type;
        old->data = std::move(v.data);
    } else {
        key.values.push_back(std::move(v));
    }
}

void Quote(std::string& out, std::string_view s) {
    // A \x escape may have read bytes that are no UTF-8; written raw they would make the line, and so
    // the whole hive, unreadable. Such text keeps its high bytes escaped.
    const bool utf8 = vlsettings::IsValidUtf8(s);
    out += '"';
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if ((unsigned char)c < 0x20 || c == 0x7F || (!utf8 && (unsigned char)c >= 0x80)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", unsigned((unsigned char)c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void WriteHex(std::string& out, std::string_view bytes) {
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", unsigned((unsigned char)bytes[i]));
        if (i) out += ',';
        out += buf;
    }
}

void WriteValue(std::string& out, const VLRegValue& v) {
    if (v.name.empty()) {
        out += '@';
    } else {
        Quote(out, v.name);
    }
    out += '=';
    char buf[24];
    if (v.type == REG_SZ) {
        Quote(out, v.data);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD n = 0;
        // Goes from the high byte down, the reverse of ReadData: FD FF FF FF gives dword:fffffffd.
        for (int k = 3; k >= 0; --k)
            n = (n << 8) | (unsigned char)v.data[size_t(k)];
        std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(n));
        out += buf;
    } else {
        if (v.type == REG_BINARY) {
            out += "hex:";
        } else {
            std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
            out += buf;
        }
        WriteHex(out, v.data);
    }
    out += '\n';
}

// Writes a key, its values and then its subkeys, depth first in the order of their folded names. A
// subkey without values still gets its line, or it would be lost on the next load; the root needs
// one only when it has values of its own.
void WriteKey(std::string& out, const VLRegKey& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const VLRegValue& v : key.values)
            WriteValue(out, v);
        out += '\n';
    }
    for (const auto& [fold, child] : key.subkeys)
        WriteKey(out, *child, path + "\\" + child->name, false);
}

} // namespace

VLRegKey* VLRegKey::Child(std::string_view n) const {
    auto it = subkeys.find(FoldName(n));
    return it == subkeys.end() ? nullptr : it->second.get();
}

// Puts a new empty key under the folded name. An existing child of that name would be replaced
// with its whole subtree, so call Child first, as ReadKeyLine does. The returned pointer stays
// good while other children are added, because the map owns each key through its own pointer.
VLRegKey* VLRegKey::AddChild(std::string_view n) {
    auto key = std::make_unique<VLRegKey>();
    key->name = std::string(n);
    VLRegKey* p = key.get();
    subkeys[FoldName(n)] = std::move(key);
    return p;
}

// The result points into the values vector, so adding or removing a value can invalidate it.
VLRegValue* VLRegKey::Value(std::string_view n) {
    std::u32string fold = FoldName(n);
    for (VLRegValue& v : values)
        if (FoldName(v.name) == fold) return &v;
    return nullptr;
}

// The path must hold at least count names; a count of 0 returns this key.
VLRegKey* VLRegKey::Walk(const std::vector<std::string>& path, size_t count) const {
    const VLRegKey* key = this;
    for (size_t i = 0; i < count && key; ++i)
        key = key->Child(path[i]);
    return const_cast<VLRegKey*>(key);
}

// Goes on after a bad line, so that readers still get the rest of a damaged file while the result
// tells Modify not to write it. Empty text parses as a valid empty hive, which covers both a
// missing file and the empty one that taking the lock creates.
bool VLRegistryHive::Parse(std::string_view text, std::string_view rootName, VLRegKey& root) {
    root.values.clear();
    root.subkeys.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool ok = true;
    bool first = true;
    VLRegKey* current = nullptr;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty()) continue;
        if (!vlsettings::IsValidUtf8(line)) {
            ok = false;
            continue;
        }
        if (first) {
            first = false;
            if (line == kSignature) continue;
            // Without the signature the text counts as damaged, but this line is still read as a
            // key or value.
            ok = false;
        }
        if (line.front() == '[' && line.back() == ']') {
            // A bad key line leaves current NULL, so the values below it are refused instead of
            // landing in the previous key.
            current = ReadKeyLine(line.substr(1, line.size() - 2), rootName, root);
            if (!current) ok = false;
            continue;
        }
        VLRegValue v;
        if ((line.front() != '"' && line.front() != '@') || !ReadValueLine(line, v) || !current) {
            ok = false;
            continue;
        }
        PutValue(*current, std::move(v));
    }
    return ok;
}

std::string VLRegistryHive::Serialize(const VLRegKey& root, std::string_view rootName) {
    std::string out(kSignature);
    out += "\n\n";
    WriteKey(out, root, std::string(rootName), true);
    return out;
}

VLRegistryHive::VLRegistryHive(std::string rootName, std::string path)
    : m_rootName(std::move(rootName)), m_path(std::move(path)) {}

void VLRegistryHive::Load() {
    std::string bytes;
    VLFileStamp stamp;
    auto root = std::make_unique<VLRegKey>();
    if (!VLReadWholeFile(m_path, bytes, stamp)) {
        m_state = State::unreadable;
    } else {
        // The tree is kept even when the state is corrupt, and holds whatever did parse.
        m_state = Parse(bytes, m_rootName, *root) ? State::ok : State::corrupt;
    }
    m_root = std::move(root);
    m_stamp = stamp;
    m_loaded = true;
}

void VLRegistryHive::Refresh() {
    if (!m_loaded || !(VLStampOf(m_path) == m_stamp)) Load();
}

// The callback must leave the tree alone unless it returns ERROR_SUCCESS and sets changed: on the
// other paths nothing is written or reloaded, and its edits would stay in memory without being in
// the file.
LONG VLRegistryHive::Modify(const std::function<LONG(VLRegKey& root, bool& changed)>& change) {
    if (vlsettings::ReadOnly()) return ERROR_ACCESS_DENIED;
    VLStoreLock lock;
    // The directory has to exist before the lock is taken, because Acquire creates a missing file
    // in it.
    VLMakeDirs(m_path.substr(0, m_path.find_last_of('/')));
    if (!lock.Acquire(m_path)) return ERROR_REGISTRY_IO_FAILED;
    // Refreshing under the lock makes the change apply to the latest version, so another process's
    // save is not overwritten with older data.
    Refresh();
    if (m_state == State::corrupt) return ERROR_REGISTRY_CORRUPT;
    if (m_state == State::unreadable) return ERROR_REGISTRY_IO_FAILED;
    bool changed = false;
    LONG rc = change(*m_root, changed);
    if (rc != ERROR_SUCCESS || !changed) return rc;
    // Storing the new version's stamp keeps the next Refresh from reading back what was just
    // written.
    if (!VLReplaceFile(m_path, Serialize(*m_root, m_rootName), &m_stamp)) {
        Load(); // drop the change that did not reach the file
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}
