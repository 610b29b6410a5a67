/*
 * Reads a resource script and the files it includes into one flat token list, doing a C
 * preprocessor's work on the way. ReadFile strips comments, joins continued lines and passes each
 * logical line either to Directive or to Tokenize and Expand. An #include calls ReadFile again
 * from inside Directive, so tokens are appended in reading order. The macro table is shared by the
 * script and its includes and is not reset by Read, so Define has to be called before Read to have
 * an effect. The stack of open conditionals, in contrast, belongs to a single file. Faults are
 * thrown as RcError with a file and line.
 */
#include "RcSource.h"

#include "resformat/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// The script itself is depth 0, so 32 levels of includes below it pass and the next one throws.
// This also ends a file that keeps including itself.
constexpr int kMaxIncludeDepth = 32;
// Counts the macros being expanded inside one another, not the macros on a line.
constexpr int kMaxExpansionDepth = 64;

bool FileExists(const std::string& path) {
    struct stat st {};
    // A directory with the wanted name does not count, so Resolve goes on to its next candidate.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // "x/y/a.rc" gives "x/y" and "a.rc" gives ".". "/a.rc" gives an empty string, which still
    // works because Resolve puts a slash after it.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// C and C++ headers contribute their #define lines only; everything else in them is skipped.
bool IsHeader(const std::string& path) {
    // Searches the whole path, so "inc.d/list" yields ".d/list"; that matches no extension and the
    // file is read as a script.
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx" || ext == ".c" || ext == ".cpp";
}

bool IsIdentStart(char c) {
    // The cast matters for bytes from 0x80 up: a negative char passed to the ctype functions is
    // undefined behaviour.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One UTF-8 character from s at i; false for a malformed sequence.
bool DecodeUtf8(const std::string& s, size_t& i, char32_t& out) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // character. For C3 A9 extra is 1, and (0x03 << 6) | 0x29 gives U+00E9.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) return false;
    char32_t v = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) return false;
        v = (v << 6) | (d & 0x3F);
    }
    // The smallest value that needs each length. C0 80 would decode to 0, which is below 0x80, so
    // such overlong forms are refused, as are surrogates and values past U+10FFFF.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (v < minimum[extra] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
    // The index moves only on success; after a failure it still stands on the bad sequence.
    i += size_t(extra) + 1;
    out = v;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the character through its cp1252 byte and back, so a character without such a byte throws
// here, at the script line, even when the string is a wide one.
void PushChar(std::u16string& out, char32_t c, const RcLocation& where) {
    BYTE b;
    if (!VLUnicodeToCp1252(c, b)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "character U+%04X has no Windows-1252 form", unsigned(c));
        throw RcError(where, buf);
    }
    out.push_back(VLCp1252ToUnicode(b));
}

// A quoted string starting at text[i] == '"'; "" stands for one quote, as in resource scripts.
std::u16string ReadString(const std::string& text, size_t& i, bool wide, const RcLocation& where) {
    std::u16string out;
    ++i;
    for (;;) {
        if (i >= text.size()) throw RcError(where, "unterminated string");
        char c = text[i];
        if (c == '"') {
            // Has to be tested before the quote is taken as the end: "a""b" is one string holding
            // a"b, not two strings.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out.push_back(u'"');
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            // Steps over the backslash and the letter first, so the hex case starts at its first
            // digit and the octal case at its second.
            i += 2;
            switch (e) {
            case 'n':
                out.push_back(u'\n');
                break;
            case 't':
                out.push_back(u'\t');
                break;
            case 'r':
                out.push_back(u'\r');
                break;
            case 'a':
                out.push_back(u'\a');
                break;
            case 'b':
                out.push_back(u'\b');
                break;
            case 'f':
                out.push_back(u'\f');
                break;
            case 'v':
                out.push_back(u'\v');
                break;
            case '\\':
                out.push_back(u'\\');
                break;
            case '"':
                out.push_back(u'"');
                break;
            case '\'':
                out.push_back(u'\'');
                break;
            case 'x':
            case 'X': {
                // Narrow strings name a cp1252 byte, wide ones a character.
                unsigned v = 0;
                // The limit decides where the escape ends: narrow "\x41BC" is the letter A
                // followed by the text BC, while a wide string takes all four digits as one
                // character.
                int n = 0, limit = wide ? 4 : 2;
                while (n < limit && i < text.size() && HexDigit(text[i]) >= 0)
                    v = v * 16 + unsigned(HexDigit(text[i++])), ++n;
                if (n == 0) throw RcError(where, "\\x without hex digits");
                if (wide)
                    PushChar(out, char32_t(v), where);
                else
                    out.push_back(VLCp1252ToUnicode(BYTE(v)));
                break;
            }
            default:
                // Up to three octal digits, the first already in e. "\101" runs 1, then 8, then
                // 65, the letter A.
                if (e >= '0' && e <= '7') {
                    unsigned v = unsigned(e - '0');
                    int n = 1;
                    while (n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7')
                        v = v * 8 + unsigned(text[i++] - '0'), ++n;
                    if (wide)
                        PushChar(out, char32_t(v), where);
                    else
                        out.push_back(VLCp1252ToUnicode(BYTE(v)));
                } else {
                    // Unknown escapes are errors rather than plain text, so a quoted path such as
                    // "res\main.ico" needs its backslash doubled.
                    throw RcError(where, std::string("unknown escape \\") + e);
                }
            }
            continue;
        }
        char32_t cp;
        if (!DecodeUtf8(text, i, cp)) throw RcError(where, "malformed UTF-8 in a string");
        PushChar(out, cp, where);
    }
}

// Comments out, strings and character literals kept; the state of a block comment carries over lines.
std::string StripComments(const std::string& line, bool& inBlock) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (inBlock) {
            size_t end = line.find("*/", i);
            // The comment goes on past this line; inBlock stays set and the caller passes it in
            // again with the next line.
            if (end == std::string::npos) return out;
            inBlock = false;
            out.push_back(' ');
            i = end + 2;
            continue;
        }
        char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            inBlock = true;
            i += 2;
            continue;
        }
        // Literals are copied whole so that comment marks inside them, as in "a//b", are kept.
        if (c == '"' || c == '\'') {
            char q = c;
            out.push_back(line[i++]);
            while (i < line.size()) {
                // An escaped character is copied together with its backslash, so \" does not end
                // the literal.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    out.push_back(line[i++]);
                    out.push_back(line[i++]);
                    continue;
                }
                if (line[i] == q) {
                    // Follows the same rule as ReadString: a doubled quote stays inside the
                    // string. It applies to double quotes only.
                    if (q == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                        out.push_back(line[i++]);
                        out.push_back(line[i++]);
                        continue;
                    }
                    break;
                }
                out.push_back(line[i++]);
            }
            if (i < line.size()) out.push_back(line[i++]);
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// The condition grammar of #if: C's operators on 64-bit integers.
class CondParser {
public:
    CondParser(const std::vector<RcToken>& t, const RcLocation& where) : m_t(t), m_where(where) {}
    int64_t Parse() {
        int64_t v = Or();
        // A complete expression has to use up the tokens; in "1 2" the 2 is left over and throws.
        if (m_i != m_t.size()) throw RcError(m_where, "unexpected '" + m_t[m_i].text + "' in #if");
        return v;
    }

private:
    bool Take(const char* p) {
        if (m_i < m_t.size() && m_t[m_i].Is(p)) {
            ++m_i;
            return true;
        }
        return false;
    }
    int64_t Or() {
        int64_t v = And();
        // The right side is parsed even when v already decides the result. Skipping it would leave
        // its tokens unread, and Parse would then reject them. And does the same.
        while (Take("||"))
            v = (And() != 0) | (v != 0);
        return v;
    }
    int64_t And() {
        int64_t v = Eq();
        while (Take("&&"))
            v = (Eq() != 0) & (v != 0);
        return v;
    }
    int64_t Eq() {
        int64_t v = Rel();
        for (;;) {
            if (Take("=="))
                v = v == Rel();
            else if (Take("!="))
                v = v != Rel();
            else
                return v;
        }
    }
    // Comparisons yield 0 or 1 and group from the left, so 3 > 2 > 1 becomes 1 > 1, which is 0.
    int64_t Rel() {
        int64_t v = BitOr();
        for (;;) {
            if (Take("<="))
                v = v <= BitOr();
            else if (Take(">="))
                v = v >= BitOr();
            else if (Take("<"))
                v = v < BitOr();
            else if (Take(">"))
                v = v > BitOr();
            else
                return v;
        }
    }
    int64_t BitOr() {
        int64_t v = BitAnd();
        while (Take("|"))
            v |= BitAnd();
        return v;
    }
    int64_t BitAnd() {
        int64_t v = Add();
        while (Take("&"))
            v &= Add();
        return v;
    }
    // The loop groups from the left: 7 - 2 - 1 is 4. Values are signed, so 2 - 3 is -1 and
    // compares below 0.
    int64_t Add() {
        int64_t v = Unary();
        for (;;) {
            if (Take("+"))
                v += Unary();
            else if (Take("-"))
                v -= Unary();
            else
                return v;
        }
    }
    int64_t Unary() {
        if (Take("!")) return !Unary();
        if (Take("~")) return ~Unary();
        if (Take("-")) return -Unary();
        if (Take("+")) return Unary();
        // Parentheses start again at the loosest level, so a full condition may stand inside them.
        if (Take("(")) {
            int64_t v = Or();
            if (!Take(")")) throw RcError(m_where, "missing ')' in #if");
            return v;
        }
        if (m_i >= m_t.size()) throw RcError(m_where, "incomplete #if");
        const RcToken& t = m_t[m_i++];
        if (t.kind == RcToken::Number) return t.value;
        // A name that is still a name after expansion is neither a macro nor a built-in symbol,
        // and counts as 0, as in C.
        if (t.kind == RcToken::Ident) return 0;
        throw RcError(m_where, "unexpected '" + t.text + "' in #if");
    }

    // Only a reference, so the token vector has to live as long as the parser; EvalCondition keeps
    // it in a local.
    const std::vector<RcToken>& m_t;
    RcLocation m_where;
    size_t m_i = 0;
};

} // namespace

RcSource::RcSource(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {
    // The customary macro by which headers hide C declarations from a resource compiler. It is an
    // ordinary table entry, so Define or #undef can change it.
    m_macros["RC_INVOKED"] = Macro{false, "1"};
}

void RcSource::Define(const std::string& name, const std::string& value) {
    // An empty value becomes 1, as with a compiler's -D option, whereas a bare #define in a script
    // keeps an empty body. An earlier definition of the same name is replaced.
    m_macros[name] = Macro{false, value.empty() ? "1" : value};
}

void RcSource::AddDependency(const std::string& path) {
    // Keeps the order of first use without duplicates. Paths are compared as text, so two
    // spellings of one file give two entries.
    if (std::find(m_files.begin(), m_files.end(), path) == m_files.end()) m_files.push_back(path);
}

// An absolute name is tried only as it stands. Others are looked for beside the file that names
// them, then in the include directories in their given order; the first hit wins. From
// "a/main.rc", "sub\x.h" is first tried as "a/sub/x.h".
std::string RcSource::Resolve(const std::string& nameIn, const RcLocation& from) const {
    std::string name = nameIn;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] == '/') {
        if (FileExists(name)) return name;
        throw RcError(from, "cannot find '" + nameIn + "'");
    }
    std::string beside = DirOf(from.file) + "/" + name;
    if (FileExists(beside)) return beside;
    for (const auto& dir : m_includeDirs) {
        std::string p = dir + "/" + name;
        if (FileExists(p)) return p;
    }
    throw RcError(from, "cannot find '" + nameIn + "'");
}

std::vector<RcToken> RcSource::Read(const std::string& path) {
    // Only the tokens start afresh; macros and the dependency list carry over from an earlier
    // call.
    m_tokens.clear();
    if (!FileExists(path)) throw RcError(RcLocation{path, 0}, "cannot open the script");
    ReadFile(path, RcLocation{path, 0}, 0);
    // A member is not moved on return by itself, so std::move is spelled out to avoid copying the
    // list.
    return std::move(m_tokens);
}

// The location passed in is that of the #include that asked for the file, so a file that cannot be
// opened is reported where it was named.
void RcSource::ReadFile(const std::string& path, const RcLocation& from, int depth) {
    if (depth > kMaxIncludeDepth) throw RcError(from, "#include nested too deep");
    std::ifstream f(path, std::ios::binary);
    if (!f) throw RcError(from, "cannot open '" + path + "'");
    AddDependency(path);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string all = ss.str();
    // Left in place, the byte order mark would stand before the first character and keep a leading
    // # from being recognised.
    if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);

    bool header = IsHeader(path);
    // Local to this call, so an #if has to be closed in the file that opened it, and an included
    // file cannot close one of its includer's.
    std::vector<Cond> conds;
    bool inBlock = false;
    std::istringstream lines(all);
    std::string raw;
    int lineNo = 0;
    std::string pending;
    int pendingLine = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // Has to come before the test for a trailing backslash, which a carriage return would
        // otherwise hide in files with CRLF line ends.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string text = StripComments(raw, inBlock);
        if (pending.empty()) pendingLine = lineNo;
        if (!text.empty() && text.back() == '\\') {
            text.pop_back();
            pending += text;
            continue;
        }
        pending += text;
        std::string logical = Trim(pending);
        pending.clear();
        RcLocation where{path, pendingLine};
        bool active = conds.empty() || conds.back().active;
        // Directives are passed on even in a skipped region, because nested #if and #endif lines
        // there still have to be paired.
        if (!logical.empty() && logical[0] == '#') {
            Directive(Trim(logical.substr(1)), where, conds, depth, path);
            continue;
        }
        // Dropped before Tokenize sees them, since C code or skipped text may hold characters that
        // it would reject.
        if (!active || header || logical.empty()) continue;
        std::vector<RcToken> raw_tokens = Tokenize(logical, where);
        std::set<std::string> busy;
        Expand(raw_tokens, m_tokens, busy, where);
    }
    if (!conds.empty()) throw RcError(RcLocation{path, lineNo}, "#if without #endif");
}

void RcSource::Directive(const std::string& text, const RcLocation& where, std::vector<Cond>& conds,
                         int depth, const std::string& file) {
    size_t n = 0;
    while (n < text.size() && IsIdentChar(text[n]))
        ++n;
    std::string word = text.substr(0, n);
    std::string rest = Trim(text.substr(n));
    bool active = conds.empty() || conds.back().active;

    if (word == "if" || word == "ifdef" || word == "ifndef") {
        bool value = false;
        // In a skipped region the condition is not evaluated, so a faulty one there cannot throw.
        // The entry is still pushed below, so that its #endif removes the right one.
        if (active) {
            if (word == "if") {
                value = EvalCondition(rest, where);
            } else {
                size_t k = 0;
                while (k < rest.size() && IsIdentChar(rest[k]))
                    ++k;
                bool defined = m_macros.count(rest.substr(0, k)) != 0;
                value = word == "ifdef" ? defined : !defined;
            }
        }
        conds.push_back(Cond{active, active && value, active && value, false});
        return;
    }
    if (word == "elif") {
        if (conds.empty() || conds.back().seenElse) throw RcError(where, "#elif without #if");
        Cond& c = conds.back();
        // The condition is evaluated only if the outer region is live and no earlier branch was
        // chosen. After #if 0, the first of two #elif 1 lines is active and the second is not.
        c.active = c.parentActive && !c.taken && EvalCondition(rest, where);
        c.taken = c.taken || c.active;
        return;
    }
    if (word == "else") {
        if (conds.empty() || conds.back().seenElse) throw RcError(where, "#else without #if");
        Cond& c = conds.back();
        c.active = c.parentActive && !c.taken;
        // Set whatever the outcome; together with seenElse it closes the chain, and a later #elif
        // or #else throws.
        c.taken = true;
        c.seenElse = true;
        return;
    }
    if (word == "endif") {
        if (conds.empty()) throw RcError(where, "#endif without #if");
        conds.pop_back();
        return;
    }
    // The conditionals above have to be handled before this point. What follows, including unknown
    // directives, counts only in live regions.
    if (!active) return;
    if (word == "define") {
        size_t k = 0;
        while (k < rest.size() && IsIdentChar(rest[k]))
            ++k;
        if (k == 0 || !IsIdentStart(rest[0])) throw RcError(where, "#define without a name");
        std::string name = rest.substr(0, k);
        // Only a parenthesis directly after the name makes parameters: A(x) takes arguments, while
        // A (1) is a plain macro with the body (1). The former are recorded without their
        // parameters and throw only when used, so headers that define them can still be read.
        bool fn = k < rest.size() && rest[k] == '(';
        if (fn) {
            size_t close = rest.find(')', k);
            if (close == std::string::npos) throw RcError(where, "unterminated macro parameters");
            k = close + 1;
        }
        m_macros[name] = Macro{fn, Trim(rest.substr(k))};
        return;
    }
    if (word == "undef") {
        size_t k = 0;
        while (k < rest.size() && IsIdentChar(rest[k]))
            ++k;
        m_macros.erase(rest.substr(0, k));
        return;
    }
    if (word == "include") {
        // The name is taken from the raw text: macros are not expanded in it and backslashes are
        // not escapes. Both forms are then resolved in the same way.
        if (rest.size() < 2 || !((rest[0] == '"' && rest.find('"', 1) != std::string::npos) ||
                                 (rest[0] == '<' && rest.find('>', 1) != std::string::npos)))
            throw RcError(where, "#include needs a file name");
        char close = rest[0] == '"' ? '"' : '>';
        std::string name = rest.substr(1, rest.find(close, 1) - 1);
        ReadFile(Resolve(name, RcLocation{file, where.line}), where, depth + 1);
        return;
    }
    if (word == "pragma") return;
    if (word == "error") throw RcError(where, "#error " + rest);
    throw RcError(where, "unknown directive #" + word);
}

bool RcSource::EvalCondition(const std::string& text, const RcLocation& where) const {
    std::vector<RcToken> raw = Tokenize(text, where);
    // defined NAME and defined(NAME) are answered before macros expand.
    std::vector<RcToken> resolved;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Expansion would replace the name being asked about: with X defined as 5, "defined X"
        // would turn into "defined 5".
        if (raw[i].kind == RcToken::Ident && raw[i].text == "defined") {
            size_t j = i + 1;
            bool paren = j < raw.size() && raw[j].Is("(");
            if (paren) ++j;
            if (j >= raw.size() || raw[j].kind != RcToken::Ident)
                throw RcError(where, "defined needs a name");
            RcToken t;
            t.kind = RcToken::Number;
            // Looks at the macro table alone, so a built-in symbol does not count as defined.
            t.value = m_macros.count(raw[j].text) ? 1 : 0;
            t.text = std::to_string(t.value);
            t.where = where;
            resolved.push_back(t);
            if (paren) {
                ++j;
                if (j >= raw.size() || !raw[j].Is(")")) throw RcError(where, "missing ')' after defined");
            }
            i = j;
            continue;
        }
        resolved.push_back(raw[i]);
    }
    std::vector<RcToken> expanded;
    std::set<std::string> busy;
    Expand(resolved, expanded, busy, where);
    // Also reached when the condition is just a macro with an empty body, since expanding it
    // leaves no tokens.
    if (expanded.empty()) throw RcError(where, "#if without a condition");
    return CondParser(expanded, where).Parse() != 0;
}

// Appends to out, replacing macros recursively. The busy set holds the names being expanded; a
// name met inside its own expansion is passed through as a plain identifier, which stops endless
// recursion. Bodies are inserted without parentheses: with W as 4+1, 10-W becomes 10-4+1.
void RcSource::Expand(const std::vector<RcToken>& in, std::vector<RcToken>& out, std::set<std::string>& busy,
                      const RcLocation& where) const {
    if (busy.size() > size_t(kMaxExpansionDepth)) throw RcError(where, "macros nested too deep");
    for (const auto& t : in) {
        if (t.kind == RcToken::Ident && !busy.count(t.text)) {
            auto m = m_macros.find(t.text);
            if (m != m_macros.end()) {
                if (m->second.functionLike)
                    throw RcError(t.where, "macro " + t.text + " takes arguments, which scripts cannot use");
                busy.insert(t.text);
                // The body is split into tokens at each use and given the place of use. A body
                // that is not valid here therefore matters only once a script or condition uses
                // it, and the error points there.
                Expand(Tokenize(m->second.body, t.where), out, busy, t.where);
                // Released again so that a second use of the macro on the same line expands too.
                busy.erase(t.text);
                continue;
            }
            // Looked up after the macros, so a #define of the same name takes precedence.
            auto b = RcBuiltinSymbols().find(t.text);
            if (b != RcBuiltinSymbols().end()) {
                // Copied from the identifier, so the number keeps the symbol's name as its text
                // along with its location.
                RcToken n = t;
                n.kind = RcToken::Number;
                n.value = b->second;
                n.isLong = true;
                out.push_back(n);
                continue;
            }
        }
        out.push_back(t);
    }
}

std::vector<RcToken> RcSource::Tokenize(const std::string& text, const RcLocation& where) const {
    std::vector<RcToken> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        RcToken t;
        t.where = where;
        // Has to be tested before identifiers, or the L would become a name followed by a narrow
        // string. The step forward puts i on the quote, where ReadString expects it.
        if ((c == 'L' || c == 'l') && i + 1 < text.size() && text[i + 1] == '"') {
            ++i;
            t.kind = RcToken::String;
            t.wide = true;
            t.str = ReadString(text, i, true, where);
        } else if (c == '"') {
            t.kind = RcToken::String;
            t.str = ReadString(text, i, false, where);
        } else if (IsIdentStart(c)) {
            size_t s = i;
            while (i < text.size() && IsIdentChar(text[i]))
                ++i;
            t.kind = RcToken::Ident;
            t.text = text.substr(s, i - s);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t s = i;
            uint64_t v = 0;
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                if (i >= text.size() || HexDigit(text[i]) < 0) throw RcError(where, "bad hexadecimal number");
                while (i < text.size() && HexDigit(text[i]) >= 0) {
                    v = v * 16 + uint64_t(HexDigit(text[i++]));
                    // Checked after each digit, so v is below 2^32 before the next multiplication
                    // and the 64-bit value cannot overflow. The decimal and octal loop does
                    // likewise.
                    if (v > 0xFFFFFFFFull) throw RcError(where, "number too large");
                }
            } else {
                // A leading zero means octal: 010 is 8 and 08 throws, while a single 0 is still 0.
                int base = c == '0' ? 8 : 10;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                    int d = text[i++] - '0';
                    if (d >= base) throw RcError(where, "bad octal number");
                    v = v * uint64_t(base) + uint64_t(d);
                    if (v > 0xFFFFFFFFull) throw RcError(where, "number too large");
                }
            }
            while (i < text.size() &&
                   (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) {
                if (text[i] == 'L' || text[i] == 'l') t.isLong = true;
                ++i;
            }
            // Rejects input such as 12ab as one bad number instead of splitting it into 12 and the
            // name ab.
            if (i < text.size() && IsIdentChar(text[i]))
                throw RcError(where, "bad number '" + text.substr(s, i - s + 1) + "'");
            t.kind = RcToken::Number;
            t.value = DWORD(v);
            t.text = text.substr(s, i - s);
        } else {
            static const char* const two[] = {"==", "!=", "<=", ">=", "&&", "||"};
            t.kind = RcToken::Punct;
            // Pairs are tried before single characters, so <= is not cut into two tokens. A lone =
            // is in neither list and throws.
            for (const char* p : two)
                if (text.compare(i, 2, p) == 0) t.text = p;
            if (t.text.empty()) {
                if (std::string(",|+-()~&!{}<>").find(c) == std::string::npos) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "unexpected character 0x%02X",
                                  unsigned(static_cast<unsigned char>(c)));
                    throw RcError(where, buf);
                }
                t.text = std::string(1, c);
            }
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}
