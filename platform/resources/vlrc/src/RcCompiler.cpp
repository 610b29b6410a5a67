/*
 * Turns the token list of a resource script into binary resource records by recursive descent.
 * Compile runs one statement after another over a shared cursor, m_pos; each statement parses its
 * own syntax, lays out its bytes with a VLByteWriter and hands them to Add, which refuses a second
 * resource of the same type and name. Strings are the exception: they are gathered from all string
 * tables and packed into blocks only after the last statement. Errors leave as RcError with a
 * place in the script, so a failed run returns no records.
 */
#include "RcCompiler.h"

#include "resformat/Cp1252.h"
#include "resformat/VersionBlock.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace {

constexpr DWORD WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_POPUP = 0x80000000;
constexpr DWORD WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_CAPTION = 0x00C00000;
constexpr DWORD WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_SETFONT = 0x40;
// The two defaults differ only in the discardable bit. Statement picks one by resource type, and
// the script's own memory words then edit it in MemoryFlags.
constexpr WORD kDefaultFlags = VLRES_MOVEABLE | VLRES_PURE | VLRES_DISCARDABLE;
constexpr WORD kDataFlags = VLRES_MOVEABLE | VLRES_PURE;
// Bounds the recursion of MenuItems and VersionBlock, so a deeply nested script ends in an error
// and not in an exhausted stack. Depth counts from 0 and the test is "greater than", so depth 32
// still passes and 33 fails.
constexpr int kMaxNesting = 32;

// Widens each char on its own without decoding, so it is right only for 7-bit text. It is used
// here on identifier tokens; quoted strings already come as UTF-16.
std::u16string Ascii16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Control statements: the class atom, the default style and whether the statement has a text.
struct ControlKind {
    // Must be upper-case: DialogControl compares it exactly, with a keyword that Dialog has
    // upper-cased.
    const char* keyword;
    WORD atom;
    // Added to the WS_CHILD | WS_VISIBLE every control starts with. A PUSHBUTTON therefore begins
    // as 0x50000000 | 0x00010000 = 0x50010000, before the script's own style is applied.
    DWORD style;
    // When false, the statement goes straight to its id and the control is written with an empty
    // title.
    bool hasText;
};

const ControlKind kControls[] = {
    {"LTEXT", 0x82, 0x0 | WS_GROUP, true},
    {"RTEXT", 0x82, 0x2 | WS_GROUP, true},
    {"CTEXT", 0x82, 0x1 | WS_GROUP, true},
    {"PUSHBUTTON", 0x80, 0x0 | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", 0x80, 0x1 | WS_TABSTOP, true},
    {"CHECKBOX", 0x80, 0x2 | WS_TABSTOP, true},
    {"AUTOCHECKBOX", 0x80, 0x3 | WS_TABSTOP, true},
    {"RADIOBUTTON", 0x80, 0x4, true},
    {"STATE3", 0x80, 0x5 | WS_TABSTOP, true},
    {"AUTO3STATE", 0x80, 0x6 | WS_TABSTOP, true},
    {"GROUPBOX", 0x80, 0x7, true},
    {"AUTORADIOBUTTON", 0x80, 0x9, true},
    {"EDITTEXT", 0x81, 0x0 | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", 0x83, 0x1 | WS_BORDER, false},
    {"SCROLLBAR", 0x84, 0x0, false},
    {"COMBOBOX", 0x85, 0x1 | WS_TABSTOP, false},
};

// Maps a predefined window class name, in any case, to the atom that dialog templates use for it.
WORD ClassAtom(const std::u16string& name) {
    // The order is the encoding: index 0 is atom 0x80 and index 5 is 0x85, so "combobox" gives
    // 0x85. It has to agree with the atoms in kControls.
    static const char16_t* const names[] = {u"BUTTON",  u"EDIT",      u"STATIC",
                                            u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};
    std::u16string up = VLUpperName(name);
    for (int i = 0; i < 6; ++i)
        if (up == names[i]) return WORD(0x80 + i);
    // Zero means the class is not predefined, and the caller then keeps the name as text.
    return 0;
}

} // namespace

// ---- tokens ----

const RcToken* RcCompiler::Peek(size_t ahead) const {
    // Gives null past the end and does not throw. The helpers that take a token accept that null,
    // so most callers can test the result without a separate check for the end.
    size_t at = m_pos + ahead;
    return at < m_tokens->size() ? &(*m_tokens)[at] : nullptr;
}

const RcLocation& RcCompiler::Here() const {
    // A static, because the function returns a reference and an empty script has no token to refer
    // to. At the end of a script the last token's place is used, so the message still points into
    // the file.
    static const RcLocation none;
    if (m_tokens->empty()) return none;
    return m_pos < m_tokens->size() ? (*m_tokens)[m_pos].where : m_tokens->back().where;
}

void RcCompiler::Fail(const std::string& message) const {
    // Reports the token at the cursor, which is the one after anything already consumed. Code that
    // must blame an earlier token saves its place first and throws RcError itself.
    throw RcError(Here(), message);
}

const RcToken& RcCompiler::Next(const char* expected) {
    // The message names what was wanted, since at the end of the script there is no token to show.
    // The returned reference points into the caller's token list and stays valid as the cursor
    // moves on.
    if (m_pos >= m_tokens->size()) Fail(std::string("unexpected end of script, expected ") + expected);
    return (*m_tokens)[m_pos++];
}

bool RcCompiler::IsWord(const RcToken* t, const char* word) const {
    // Keywords match in any case, and only as identifiers: a quoted "END" is a string and does not
    // close a block.
    return t && t->kind == RcToken::Ident && ::strcasecmp(t->text.c_str(), word) == 0;
}

bool RcCompiler::TakeWord(const char* word) {
    // The cursor moves only on a match, so callers can try one word after another in an if chain.
    if (!IsWord(Peek(), word)) return false;
    ++m_pos;
    return true;
}

bool RcCompiler::TakePunct(const char* p) {
    const RcToken* t = Peek();
    if (!t || !t->Is(p)) return false;
    ++m_pos;
    return true;
}

void RcCompiler::ExpectPunct(const char* p) {
    if (!TakePunct(p)) Fail(std::string("expected '") + p + "'");
}

void RcCompiler::ExpectBegin() {
    if (!TakeWord("BEGIN") && !TakePunct("{")) Fail("expected BEGIN");
}

bool RcCompiler::TakeEnd() {
    // Checked here so that each loop of the form "while not TakeEnd" stops with an error when a
    // block is left open. It also means the body of such a loop can rely on Peek being non-null.
    if (!Peek()) Fail("expected END");
    return TakeWord("END") || TakePunct("}");
}

// ---- values ----

bool RcCompiler::AtExpression() const {
    const RcToken* t = Peek();
    return t && (t->kind == RcToken::Number || t->Is("(") || t->Is("-") || t->Is("~") || t->Is("+"));
}

DWORD RcCompiler::Expression() {
    // One function per precedence level, loosest first: |, then &, then + and -, then the unary
    // signs and brackets. So 1 | 2 & 3 + 1 is 1 | (2 & 4) = 1.
    return Or();
}

DWORD RcCompiler::Or() {
    DWORD v = And();
    while (TakePunct("|"))
        v |= And();
    return v;
}

DWORD RcCompiler::And() {
    DWORD v = Add();
    while (TakePunct("&"))
        v &= Add();
    return v;
}

DWORD RcCompiler::Add() {
    DWORD v = Unary();
    // Works from left to right on unsigned 32-bit values, so results wrap and never overflow: 10 -
    // 3 - 2 is 5, and 0 - 1 is 0xFFFFFFFF.
    for (;;) {
        if (TakePunct("+"))
            v += Unary();
        else if (TakePunct("-"))
            v -= Unary();
        else
            return v;
    }
}

DWORD RcCompiler::Unary() {
    if (TakePunct("-")) return DWORD(0) - Unary();
    if (TakePunct("~")) return ~Unary();
    if (TakePunct("+")) return Unary();
    if (TakePunct("(")) {
        DWORD v = Or();
        ExpectPunct(")");
        return v;
    }
    // Only number tokens have a value here. An identifier that gets this far was not replaced by
    // its value, hence the "undefined symbol" message.
    const RcToken& t = Next("a number");
    if (t.kind == RcToken::Number) return t.value;
    if (t.kind == RcToken::Ident) throw RcError(t.where, "undefined symbol " + t.text);
    throw RcError(t.where, "expected a number");
}

// Styles: the named bits are added to the defaults; NOT names bits to take away.
DWORD RcCompiler::Style(DWORD defaults) {
    // Set and cleared bits are collected apart and applied together at the end, so NOT wins
    // wherever it stands. With defaults 0x50000000, "NOT WS_VISIBLE | WS_BORDER" gives (0x50000000
    // | 0x00800000) & ~0x10000000 = 0x40800000.
    DWORD set = 0, clear = 0;
    // Each part is read below the level of |, because this loop has to see every | itself to
    // notice a NOT after it. Calling Expression here would swallow the bars and then stumble over
    // the word NOT.
    do {
        if (TakeWord("NOT"))
            clear |= Add();
        else
            set |= And();
    } while (TakePunct("|"));
    return (defaults | set) & ~clear;
}

WORD RcCompiler::Ordinal(DWORD v, const char* what) const {
    // -1 is the usual id of static controls.
    if (v > 0xFFFF && v < 0xFFFF0000u) Fail(std::string(what) + " out of range");
    // Keeps the low 16 bits, so -1 (0xFFFFFFFF) becomes 0xFFFF, while 0x10000 has already been
    // refused.
    return WORD(v);
}

SHORT RcCompiler::Coordinate() {
    DWORD v = Expression();
    // Expressions are unsigned, so a negative coordinate arrives wrapped. The cast brings the sign
    // back before the range check: -5 is 0xFFFFFFFB and becomes -5 again.
    LONG s = LONG(v);
    if (s < -32768 || s > 32767) Fail("coordinate out of range");
    return SHORT(s);
}

std::u16string RcCompiler::String(const char* what) {
    const RcToken& t = Next(what);
    if (t.kind != RcToken::String) throw RcError(t.where, std::string("expected ") + what);
    return t.str;
}

VLResId RcCompiler::NameOrOrdinal(const char* what) {
    const RcToken* t = Peek();
    // An identifier is taken as a name without evaluating it, in the case the script used. Only
    // what is neither identifier nor string is read as an expression.
    if (t && t->kind == RcToken::Ident) {
        ++m_pos;
        return VLResId::Name(Ascii16(t->text));
    }
    if (t && t->kind == RcToken::String) {
        ++m_pos;
        if (t->str.empty()) throw RcError(t->where, std::string("empty ") + what);
        return VLResId::Name(t->str);
    }
    // Saved before the expression is read, as the cursor will have moved past the number when the
    // range is checked. Zero is refused along with values above 0xFFFF.
    RcLocation where = Here();
    DWORD v = Expression();
    if (v == 0 || v > 0xFFFF) throw RcError(where, std::string(what) + " out of range");
    return VLResId::Ordinal(WORD(v));
}

WORD RcCompiler::MemoryFlags(WORD flags) {
    // The words are applied in script order, and some change several bits. FIXED also clears the
    // discardable bit, and DISCARDABLE also sets the moveable and pure ones, so "FIXED
    // DISCARDABLE" ends moveable while "DISCARDABLE FIXED" does not. The first token that is no
    // memory word ends the loop and is left for the caller.
    for (;;) {
        if (TakeWord("MOVEABLE"))
            flags |= VLRES_MOVEABLE;
        else if (TakeWord("FIXED"))
            flags &= WORD(~(VLRES_MOVEABLE | VLRES_DISCARDABLE));
        else if (TakeWord("PURE"))
            flags |= VLRES_PURE;
        else if (TakeWord("IMPURE"))
            flags &= WORD(~(VLRES_PURE | VLRES_DISCARDABLE));
        else if (TakeWord("PRELOAD"))
            flags |= VLRES_PRELOAD;
        else if (TakeWord("LOADONCALL"))
            flags &= WORD(~VLRES_PRELOAD);
        else if (TakeWord("DISCARDABLE"))
            flags |= VLRES_DISCARDABLE | VLRES_MOVEABLE | VLRES_PURE;
        else
            return flags;
    }
}

std::vector<BYTE> RcCompiler::ReadResourceFile(const RcToken& name) {
    // The name is resolved with the place of its token, so the source can take into account where
    // in the script it was written.
    std::string path = m_source.Resolve(VLUtf16ToUtf8(name.str), name.where);
    std::ifstream f(path, std::ios::binary);
    if (!f) throw RcError(name.where, "cannot open '" + path + "'");
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    // Recorded only once the file could be opened; a missing file has thrown by then.
    m_source.AddDependency(path);
    return std::vector<BYTE>(s.begin(), s.end());
}

// ---- statements ----

std::vector<VLResRecord> RcCompiler::Compile(const std::vector<RcToken>& tokens) {
    // Keeps a pointer and no copy, so the caller's token list has to outlive the call.
    m_tokens = &tokens;
    m_pos = 0;
    while (m_pos < tokens.size())
        Statement();

    // Strings go in blocks of sixteen: block n + 1 holds ids 16n to 16n + 15.
    std::map<WORD, std::vector<BYTE>> blocks;
    // Visits every string, but writes a whole block at the first string that falls in it; the
    // block's other strings are then skipped by the count test. Id 100 belongs to block 100 / 16 +
    // 1 = 7, which holds ids 96 to 111.
    for (auto& [id, text] : m_strings) {
        WORD b = WORD(id / 16 + 1);
        if (blocks.count(b)) continue;
        VLByteWriter w;
        for (int i = 0; i < 16; ++i) {
            auto it = m_strings.find(WORD((b - 1) * 16 + i));
            if (it == m_strings.end()) {
                // An id without a string still takes its place as a zero length, because a string
                // is found by counting entries from the start of its block.
                w.Word(0);
                continue;
            }
            const std::u16string& s = it->second.first;
            if (s.size() > 0xFFFF) throw RcError(it->second.second, "string too long");
            // Length in UTF-16 units, then the units themselves with no terminator. The length is
            // one word, hence the limit above.
            w.Word(WORD(s.size()));
            for (char16_t c : s)
                w.Word(WORD(c));
        }
        blocks[b] = std::move(w.Bytes());
        Add(VLResId::Ordinal(VLRT_STRING), VLResId::Ordinal(b), m_stringBlockFlags[b], std::move(blocks[b]),
            text.second);
        // The emptied entry stays in the map on purpose: its key marks the block as done.
        blocks[b].clear();
    }

    std::vector<VLResRecord> out;
    for (auto& [key, entry] : m_entries)
        out.push_back(std::move(entry.record));
    return out;
}

void RcCompiler::Add(const VLResId& type, const VLResId& name, WORD flags, std::vector<BYTE> data,
                     const RcLocation& where) {
    // Type and name together identify a resource, so a menu and a dialog may share a number. On a
    // clash the error stands at the new definition and names the place of the first.
    auto key = std::make_pair(type, name);
    auto it = m_entries.find(key);
    if (it != m_entries.end())
        throw RcError(where, "resource " + VLResTypeLabel(type) + " " + VLResIdLabel(name) +
                                 " already defined at " + it->second.where.file + ":" +
                                 std::to_string(it->second.where.line));
    VLResRecord r;
    r.type = type;
    r.name = name;
    r.memoryFlags = flags;
    r.data = std::move(data);
    m_entries.emplace(key, Entry{std::move(r), where});
}

void RcCompiler::Statement() {
    // The one statement that does not begin with a resource name, so it has to be recognised
    // before a name is read.
    if (IsWord(Peek(), "STRINGTABLE")) return StringTable();
    RcLocation where = Here();
    VLResId name = NameOrOrdinal("resource name");
    const RcToken* kind = Peek();
    if (!kind) Fail("expected a resource type");
    if (IsWord(kind, "DIALOG")) {
        ++m_pos;
        // MemoryFlags is an argument, so it runs before the body of Dialog and consumes the memory
        // words that stand between the type and the coordinates. The branches below work the same
        // way.
        return Dialog(name, MemoryFlags(kDefaultFlags), where);
    }
    if (IsWord(kind, "MENU")) {
        ++m_pos;
        return Menu(name, MemoryFlags(kDefaultFlags), where);
    }
    if (IsWord(kind, "ACCELERATORS")) {
        ++m_pos;
        return Accelerators(name, MemoryFlags(kDataFlags), where);
    }
    if (IsWord(kind, "BITMAP")) {
        ++m_pos;
        return Bitmap(name, MemoryFlags(kDataFlags), where);
    }
    if (IsWord(kind, "ICON") || IsWord(kind, "CURSOR")) {
        bool cursor = IsWord(kind, "CURSOR");
        ++m_pos;
        return IconOrCursor(name, MemoryFlags(kDefaultFlags), where, cursor);
    }
    if (IsWord(kind, "RCDATA")) {
        ++m_pos;
        return Data(VLResId::Ordinal(VLRT_RCDATA), name, MemoryFlags(kDataFlags), where);
    }
    if (IsWord(kind, "VERSIONINFO")) {
        ++m_pos;
        return VersionInfo(name, MemoryFlags(kDataFlags), where);
    }
    // Has to come before the fallback, which would otherwise take DIALOGEX and the rest as custom
    // type names and store their bodies as raw data.
    for (const char* unsupported :
         {"DIALOGEX", "MENUEX", "FONT", "MESSAGETABLE", "HTML", "TOOLBAR", "DLGINIT"})
        if (IsWord(kind, unsupported)) Fail(std::string(unsupported) + " resources are not supported");
    // Anything else is a type of the script's own, by number or by name.
    VLResId type = NameOrOrdinal("resource type");
    Data(type, name, MemoryFlags(kDataFlags), where);
}

void RcCompiler::StringTable() {
    ++m_pos;
    WORD flags = MemoryFlags(kDefaultFlags);
    ExpectBegin();
    while (!TakeEnd()) {
        RcLocation where = Here();
        // Any 16-bit id is accepted, including 0, unlike resource ordinals. The highest, 65535,
        // falls in block 4096.
        DWORD v = Expression();
        if (v > 0xFFFF) throw RcError(where, "string id out of range");
        WORD id = WORD(v);
        TakePunct(",");
        std::u16string text = String("a string");
        auto it = m_strings.find(id);
        if (it != m_strings.end())
            throw RcError(where, "string " + std::to_string(id) + " already defined at " +
                                     it->second.second.file + ":" + std::to_string(it->second.second.line));
        m_strings.emplace(id, std::make_pair(std::move(text), where));
        // emplace leaves an existing entry alone, so when several string tables feed one block,
        // the flags of the first to reach it apply to the whole block.
        m_stringBlockFlags.emplace(WORD(id / 16 + 1), flags);
    }
}

void RcCompiler::WriteSzOrOrd(VLByteWriter& w, const SzOrOrd& v) {
    // The word 0xFFFF announces an ordinal in the next word. Without it a reader would take the
    // number for the first character of a string.
    if (v.ordinal) {
        w.Word(0xFFFF);
        w.Word(v.value);
    } else {
        w.String16(v.text);
    }
}

void RcCompiler::Dialog(const VLResId& name, WORD flags, const RcLocation& where) {
    SHORT x = Coordinate();
    ExpectPunct(",");
    SHORT y = Coordinate();
    ExpectPunct(",");
    SHORT cx = Coordinate();
    ExpectPunct(",");
    SHORT cy = Coordinate();

    // These defaults hold only when the script has no STYLE clause. STYLE starts again from 0, so
    // it replaces them and does not add to them.
    DWORD style = WS_POPUP | WS_BORDER | WS_SYSMENU, exstyle = 0;
    SzOrOrd menu, cls;
    std::u16string caption, face;
    bool hasCaption = false, hasFont = false;
    WORD points = 0;
    // The clauses may come in any order, and a repeated one overrides the earlier. The first token
    // that is no clause ends the loop and must be the BEGIN.
    for (;;) {
        if (TakeWord("STYLE"))
            style = Style(0);
        else if (TakeWord("EXSTYLE"))
            exstyle = Expression();
        else if (TakeWord("CAPTION"))
            caption = String("a caption"), hasCaption = true;
        else if (TakeWord("FONT")) {
            points = Ordinal(Expression(), "font size");
            ExpectPunct(",");
            face = String("a font name");
            hasFont = true;
        } else if (TakeWord("MENU")) {
            VLResId m = NameOrOrdinal("menu name");
            menu = m.IsOrdinal() ? SzOrOrd{true, m.ordinal, {}} : SzOrOrd{false, 0, m.name};
        } else if (TakeWord("CLASS")) {
            const RcToken* t = Peek();
            if (t && t->kind == RcToken::String)
                cls = SzOrOrd{false, 0, String("a class name")};
            else
                cls = SzOrOrd{true, Ordinal(Expression(), "class"), {}};
        } else
            break;
    }
    // Applied after all clauses, so that CAPTION and FONT set their bits even if a STYLE clause
    // follows them.
    if (hasCaption) style |= WS_CAPTION;
    if (hasFont) style |= DS_SETFONT;
    if (!(style & DS_SETFONT) && hasFont) Fail("FONT needs DS_SETFONT");

    // Controls go to a buffer of their own, because the header that precedes them contains their
    // count, which is known only at END.
    VLByteWriter items;
    WORD count = 0;
    ExpectBegin();
    while (!TakeEnd()) {
        const RcToken& kw = Next("a control");
        if (kw.kind != RcToken::Ident) throw RcError(kw.where, "expected a control statement");
        // Tested before the count grows, as it is stored in one word and would wrap to 0.
        if (count == 0xFFFF) throw RcError(kw.where, "too many controls");
        // Each control starts on a four-byte boundary. The padding goes before a control and not
        // after it, so nothing trails the last one.
        items.Align4();
        std::string up = kw.text;
        for (char& c : up)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        DialogControl(items, up);
        ++count;
    }

    VLByteWriter w;
    w.Dword(style);
    w.Dword(exstyle);
    w.Word(count);
    w.Word(WORD(x));
    w.Word(WORD(y));
    w.Word(WORD(cx));
    w.Word(WORD(cy));
    // A missing menu or class is still written, as a single zero word, because these fields have
    // no offsets and are found by reading in order.
    if (menu.ordinal || !menu.text.empty())
        WriteSzOrOrd(w, menu);
    else
        w.Word(0);
    if (cls.ordinal || !cls.text.empty())
        WriteSzOrOrd(w, cls);
    else
        w.Word(0);
    w.String16(caption);
    // Follows the style bit and not the FONT clause: the bit tells a reader that these fields are
    // present. A STYLE with DS_SETFONT but no FONT therefore writes size 0 and an empty face name.
    if (style & DS_SETFONT) {
        w.Word(points);
        w.String16(face);
    }
    if (count) {
        // Aligning here makes the offsets in the items buffer, which were aligned from its own
        // start, come out aligned in the whole resource too. Without controls there is no padding.
        w.Align4();
        w.Append(items.Bytes());
    }
    Add(VLResId::Ordinal(VLRT_DIALOG), name, flags, std::move(w.Bytes()), where);
}

void RcCompiler::DialogControl(VLByteWriter& w, const std::string& keyword) {
    // A control's text is a quoted string, a bare name, which is upper-cased, or a number written
    // as an ordinal. An ICON control uses the last two to name its icon resource.
    auto text = [&]() -> SzOrOrd {
        const RcToken* t = Peek();
        if (t && t->kind == RcToken::String) return SzOrOrd{false, 0, String("a text")};
        if (t && t->kind == RcToken::Ident) {
            ++m_pos;
            return SzOrOrd{false, 0, VLUpperName(Ascii16(t->text))};
        }
        return SzOrOrd{true, Ordinal(Expression(), "text ordinal"), {}};
    };

    SzOrOrd title;
    SzOrOrd cls;
    DWORD style = WS_CHILD | WS_VISIBLE, exstyle = 0;
    SHORT x, y, cx = 0, cy = 0;
    WORD id;
    // The three forms differ in the order of their fields: CONTROL names its class and style
    // before the position, ICON may leave out its size, and the rest take class and base style
    // from kControls.
    if (keyword == "CONTROL") {
        title = text();
        ExpectPunct(",");
        id = Ordinal(Expression(), "control id");
        ExpectPunct(",");
        const RcToken& c = Next("a class");
        if (c.kind == RcToken::String)
            cls = SzOrOrd{false, 0, c.str};
        else if (c.kind == RcToken::Ident)
            cls = SzOrOrd{false, 0, Ascii16(c.text)};
        else if (c.kind == RcToken::Number)
            cls = SzOrOrd{true, Ordinal(c.value, "class"), {}};
        else
            throw RcError(c.where, "expected a class");
        // A predefined class given by name is stored as its atom, so CONTROL with "Button" and a
        // PUSHBUTTON statement yield the same class field. Other names stay text.
        if (!cls.ordinal) {
            WORD atom = ClassAtom(cls.text);
            if (atom) cls = SzOrOrd{true, atom, {}};
        }
        ExpectPunct(",");
        style = Style(style);
        ExpectPunct(",");
        x = Coordinate();
        ExpectPunct(",");
        y = Coordinate();
        ExpectPunct(",");
        cx = Coordinate();
        ExpectPunct(",");
        cy = Coordinate();
        if (TakePunct(",")) exstyle = Expression();
    } else if (keyword == "ICON") {
        title = text();
        ExpectPunct(",");
        id = Ordinal(Expression(), "control id");
        ExpectPunct(",");
        x = Coordinate();
        ExpectPunct(",");
        y = Coordinate();
        cls = SzOrOrd{true, 0x82, {}};
        style |= 0x3; // SS_ICON
        // The size is optional, but width and height come together; without them both stay 0. A
        // style can follow only after a size.
        if (TakePunct(",")) {
            cx = Coordinate();
            ExpectPunct(",");
            cy = Coordinate();
            if (TakePunct(",")) {
                style = Style(style);
                if (TakePunct(",")) exstyle = Expression();
            }
        }
    } else {
        const ControlKind* kind = nullptr;
        for (const auto& k : kControls)
            if (keyword == k.keyword) kind = &k;
        if (!kind) Fail("unknown control statement " + keyword);
        if (kind->hasText) {
            title = text();
            ExpectPunct(",");
        }
        id = Ordinal(Expression(), "control id");
        ExpectPunct(",");
        x = Coordinate();
        ExpectPunct(",");
        y = Coordinate();
        ExpectPunct(",");
        cx = Coordinate();
        ExpectPunct(",");
        cy = Coordinate();
        cls = SzOrOrd{true, kind->atom, {}};
        style |= kind->style;
        if (TakePunct(",")) {
            // Passing the style built so far as the defaults lets the script add bits or remove
            // inherited ones: "NOT WS_TABSTOP" on a PUSHBUTTON turns 0x50010000 into 0x50000000.
            style = Style(style);
            if (TakePunct(",")) exstyle = Expression();
        }
    }
    w.Dword(style);
    w.Dword(exstyle);
    w.Word(WORD(x));
    w.Word(WORD(y));
    w.Word(WORD(cx));
    w.Word(WORD(cy));
    w.Word(id);
    WriteSzOrOrd(w, cls);
    WriteSzOrOrd(w, title);
    // Length of the creation data that may follow a control; none is ever written.
    w.Word(0);
}

std::vector<RcCompiler::MenuItem> RcCompiler::MenuItems(int depth) {
    if (depth > kMaxNesting) Fail("menus nested too deep");
    static const std::pair<const char*, WORD> options[] = {{"GRAYED", 0x1},     {"INACTIVE", 0x2},
                                                           {"CHECKED", 0x8},    {"MENUBARBREAK", 0x20},
                                                           {"MENUBREAK", 0x40}, {"HELP", 0x4000}};
    auto takeOptions = [&](MenuItem& item) {
        for (;;) {
            // Commas between options are optional, but one that is followed by no option is an
            // error. "GRAYED, CHECKED" gives 0x1 | 0x8 = 0x9.
            bool comma = TakePunct(",");
            bool found = false;
            for (const auto& [word, bit] : options)
                if (TakeWord(word)) {
                    item.flags |= bit;
                    found = true;
                    break;
                }
            if (found) continue;
            if (comma) Fail("expected a menu option");
            return;
        }
    };
    std::vector<MenuItem> items;
    ExpectBegin();
    while (!TakeEnd()) {
        MenuItem item;
        if (TakeWord("MENUITEM")) {
            if (!TakeWord("SEPARATOR")) {
                item.text = String("a menu text");
                ExpectPunct(",");
                item.id = Ordinal(Expression(), "menu id");
                takeOptions(item);
            }
        } else if (TakeWord("POPUP")) {
            item.popup = true;
            item.text = String("a menu text");
            takeOptions(item);
            RcLocation where = Here();
            item.children = MenuItems(depth + 1);
            // An empty level can't be expressed in the binary form, since the end of a level is
            // marked on its last item. Menu refuses an empty top level for the same reason.
            if (item.children.empty()) throw RcError(where, "empty POPUP");
        } else {
            Fail("expected MENUITEM or POPUP");
        }
        items.push_back(std::move(item));
    }
    return items;
}

void RcCompiler::WriteMenuItems(VLByteWriter& w, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        // Bit 0x80 marks the last item of each level and is the only sign that the level ends, as
        // no count is stored.
        WORD flags = WORD(m.flags | (i + 1 == items.size() ? 0x80 : 0));
        if (m.popup) {
            // A popup has bit 0x10 and no id word; its children follow its text at once. A popup
            // that closes its level has 0x10 | 0x80 = 0x90 besides its own options.
            w.Word(WORD(flags | 0x10));
            w.String16(m.text);
            WriteMenuItems(w, m.children);
        } else {
            w.Word(flags);
            w.Word(m.id);
            w.String16(m.text);
        }
    }
}

void RcCompiler::Menu(const VLResId& name, WORD flags, const RcLocation& where) {
    RcLocation body = Here();
    std::vector<MenuItem> items = MenuItems(0);
    if (items.empty()) throw RcError(body, "empty MENU");
    VLByteWriter w;
    // The two zero words are the menu header: its version and the number of extra header bytes.
    w.Word(0);
    w.Word(0);
    WriteMenuItems(w, items);
    Add(VLResId::Ordinal(VLRT_MENU), name, flags, std::move(w.Bytes()), where);
}

void RcCompiler::Accelerators(const VLResId& name, WORD flags, const RcLocation& where) {
    struct Accel {
        WORD flags, key, id;
    };
    std::vector<Accel> table;
    ExpectBegin();
    while (!TakeEnd()) {
        const RcToken* ev = Peek();
        // Kept for the errors below, which are found only after the options have been read.
        RcLocation at = Here();
        std::u16string text;
        bool isText = ev && ev->kind == RcToken::String;
        DWORD key = 0;
        if (isText)
            text = String("a key");
        else
            key = Expression();
        ExpectPunct(",");
        WORD id = Ordinal(Expression(), "command id");
        WORD f = 0;
        bool virtkey = false, ascii = false;
        while (TakePunct(",")) {
            if (TakeWord("VIRTKEY"))
                virtkey = true, f |= 0x01;
            else if (TakeWord("ASCII"))
                ascii = true;
            else if (TakeWord("NOINVERT"))
                f |= 0x02;
            else if (TakeWord("SHIFT"))
                f |= 0x04;
            else if (TakeWord("CONTROL"))
                f |= 0x08;
            else if (TakeWord("ALT"))
                f |= 0x10;
            else
                Fail("expected an accelerator option");
        }
        if (virtkey && ascii) throw RcError(at, "an accelerator is either VIRTKEY or ASCII");
        // Waits until here because the meaning of the character depends on VIRTKEY, which comes
        // after it in the line.
        if (isText) {
            // "^C" is the control character; a virtual key named by a letter is that letter upper-case.
            BYTE b0 = 0, b1 = 0;
            bool caret = text.size() == 2 && text[0] == u'^';
            if (!(text.size() == 1 || caret))
                throw RcError(at, "an accelerator key is one character or ^ and a letter");
            VLUnicodeToCp1252(text[0], b0);
            if (caret) {
                VLUnicodeToCp1252(text[1], b1);
                b1 = BYTE(std::toupper(b1));
                if (virtkey || b1 < 'A' || b1 > 'Z')
                    throw RcError(at, "^ goes with a letter of an ASCII accelerator");
                // Control characters lie 0x40 below their capital letters: "^C" is 0x43 - 0x40 =
                // 3.
                key = DWORD(b1 - 0x40);
            } else {
                // With VIRTKEY "a" becomes 0x41, the code of the A key; without it the key stays
                // 0x61, the character itself.
                key = virtkey && b0 < 0x80 ? DWORD(std::toupper(b0)) : b0;
            }
        }
        table.push_back(Accel{f, Ordinal(key, "key"), id});
    }
    VLByteWriter w;
    for (size_t i = 0; i < table.size(); ++i) {
        // The last entry carries 0x80, as the table stores no count. Each entry is four words, the
        // fourth being padding.
        w.Word(WORD(table[i].flags | (i + 1 == table.size() ? 0x80 : 0)));
        w.Word(table[i].key);
        w.Word(table[i].id);
        w.Word(0);
    }
    Add(VLResId::Ordinal(VLRT_ACCELERATOR), name, flags, std::move(w.Bytes()), where);
}

void RcCompiler::Bitmap(const VLResId& name, WORD flags, const RcLocation& where) {
    const RcToken& file = Next("a file name");
    if (file.kind != RcToken::String) throw RcError(file.where, "expected a file name");
    std::vector<BYTE> bytes = ReadResourceFile(file);
    // The resource is the packed DIB: the file without its 14-byte file header.
    try {
        VLByteReader r(bytes);
        if (r.Byte() != 'B' || r.Byte() != 'M') throw VLFormatError("not a bitmap file");
        // Two signature bytes and these twelve make up the file header, so the reader now stands
        // at the size field of the bitmap header.
        r.Skip(12);
        DWORD header = r.Dword();
        if (header != 12 && header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
            throw VLFormatError("unknown bitmap header");
        // Goes back to the start of the bitmap header and steps over all of it, relying on the
        // reader to throw if the file ends sooner. The copy from offset 14 below depends on that
        // check.
        r.Seek(14);
        r.Skip(header);
    } catch (const VLFormatError& e) {
        throw RcError(file.where, VLUtf16ToUtf8(file.str) + ": " + e.what());
    }
    Add(VLResId::Ordinal(VLRT_BITMAP), name, flags, std::vector<BYTE>(bytes.begin() + 14, bytes.end()),
        where);
}

void RcCompiler::IconOrCursor(const VLResId& name, WORD flags, const RcLocation& where, bool cursor) {
    const RcToken& file = Next("a file name");
    if (file.kind != RcToken::String) throw RcError(file.where, "expected a file name");
    std::vector<BYTE> bytes = ReadResourceFile(file);
    VLByteWriter group;
    try {
        VLByteReader r(bytes);
        if (r.Word() != 0) throw VLFormatError("not an icon or cursor file");
        WORD type = r.Word();
        // The file's type word has to agree with the statement: 1 for icons, 2 for cursors.
        if (type != (cursor ? 2 : 1)) throw VLFormatError(cursor ? "not a cursor file" : "not an icon file");
        WORD count = r.Word();
        if (count == 0) throw VLFormatError("no images");
        group.Word(0);
        group.Word(type);
        group.Word(count);
        // One file becomes several resources: each image is added under an id of its own, and the
        // group, stored under the script's name, lists those ids.
        for (WORD i = 0; i < count; ++i) {
            // The directory has a 6-byte header and 16-byte entries, so the third entry starts at
            // 6 + 2 * 16 = 38.
            r.Seek(6 + size_t(i) * 16);
            BYTE width = r.Byte(), height = r.Byte(), colours = r.Byte();
            r.Byte();
            WORD planes = r.Word(), bits = r.Word(); // a cursor file keeps its hot spot here
            DWORD size = r.Dword(), offset = r.Dword();
            // A second reader fetches the image, so that the first keeps its place in the
            // directory.
            VLByteReader img(bytes);
            img.Seek(offset);
            auto image = img.Bytes(size);
            // Planes and bit count come from the image's own header when the entry leaves them out.
            WORD dibPlanes = 1, dibBits = 0;
            // Only an image that starts with a 40-byte bitmap header is looked into, with planes
            // at offset 12 and bit count at 14, low byte first. Others, such as PNG images, keep 1
            // and 0.
            if (image.size() >= 16 && image[0] == 40 && image[1] == 0 && image[2] == 0 && image[3] == 0) {
                dibPlanes = WORD(image[12] | (image[13] << 8));
                dibBits = WORD(image[14] | (image[15] << 8));
            }
            WORD id;
            VLByteWriter data;
            if (cursor) {
                // Icons and cursors count separately and across all groups of the script, so
                // images of two files do not collide.
                id = m_nextCursor++;
                // A cursor resource starts with its hot spot, two words before the image. This is
                // why the size in the group entry below is size + 4.
                data.Word(planes);
                data.Word(bits);
                data.Append(image);
                group.Word(width);
                // The height is doubled because a cursor's bitmap stacks the colour image on its
                // mask: a 32-line cursor is listed as 64.
                group.Word(WORD(height * 2));
                group.Word(dibPlanes);
                group.Word(dibBits);
                group.Dword(size + 4);
                group.Word(id);
            } else {
                id = m_nextIcon++;
                data.Append(image);
                group.Byte(width);
                group.Byte(height);
                group.Byte(colours);
                group.Byte(0);
                group.Word(planes ? planes : dibPlanes);
                group.Word(bits ? bits : dibBits);
                group.Dword(size);
                // The group entry ends in a 2-byte id where the file has a 4-byte offset, so it is
                // 14 bytes long and not 16.
                group.Word(id);
            }
            // The memory words of the script apply to the group only; the images always get these
            // flags.
            Add(VLResId::Ordinal(cursor ? VLRT_CURSOR : VLRT_ICON), VLResId::Ordinal(id),
                VLRES_MOVEABLE | VLRES_DISCARDABLE, std::move(data.Bytes()), where);
        }
    } catch (const VLFormatError& e) {
        throw RcError(file.where, VLUtf16ToUtf8(file.str) + ": " + e.what());
    }
    Add(VLResId::Ordinal(cursor ? VLRT_GROUP_CURSOR : VLRT_GROUP_ICON), name, flags, std::move(group.Bytes()),
        where);
}

void RcCompiler::Data(const VLResId& type, const VLResId& name, WORD flags, const RcLocation& where) {
    const RcToken* t = Peek();
    // A string straight after the type is a file name, and the file's bytes become the resource
    // unchanged. Inline data must open with BEGIN, so its strings can't be mistaken for a file.
    if (t && t->kind == RcToken::String) {
        const RcToken& file = Next("a file name");
        return Add(type, name, flags, ReadResourceFile(file), where);
    }
    VLByteWriter w;
    ExpectBegin();
    while (!TakeEnd()) {
        const RcToken* item = Peek();
        if (item->kind == RcToken::String) {
            ++m_pos;
            // Wide strings are stored as 16-bit units and others in the ANSI code page. Neither
            // gets a terminator, so a script that needs one has to write it.
            if (item->wide) {
                for (char16_t c : item->str)
                    w.Word(WORD(c));
            } else {
                for (char c : VLUtf16ToAnsi(item->str))
                    w.Byte(BYTE(c));
            }
        } else {
            // Read from the token before Expression consumes it. A plain 1 takes two bytes and 1L
            // takes four.
            bool isLong = item->kind == RcToken::Number && item->isLong;
            DWORD v = Expression();
            if (isLong)
                w.Dword(v);
            else
                w.Word(WORD(v));
        }
        TakePunct(",");
    }
    Add(type, name, flags, std::move(w.Bytes()), where);
}

RcCompiler::VersionNode RcCompiler::VersionBlock(const std::u16string& key, int depth) {
    if (depth > kMaxNesting) Fail("blocks nested too deep");
    VersionNode node;
    node.key = key;
    node.block = true;
    ExpectBegin();
    while (!TakeEnd()) {
        if (TakeWord("BLOCK")) {
            std::u16string k = String("a block name");
            node.children.push_back(VersionBlock(k, depth + 1));
        } else if (TakeWord("VALUE")) {
            VersionNode v;
            v.key = String("a value name");
            // Looks past the comma before it is taken, to see whether the value is text or
            // numbers. The first item decides for the whole value: further items must be of the
            // same kind.
            const RcToken* first = Peek(1);
            if (TakePunct(",") && first && first->kind == RcToken::String) {
                v.text = true;
                v.textValue = String("a value");
                while (TakePunct(","))
                    v.textValue += String("a value");
            } else {
                VLByteWriter w;
                do {
                    bool isLong = Peek() && Peek()->kind == RcToken::Number && Peek()->isLong;
                    DWORD n = Expression();
                    if (isLong)
                        w.Dword(n);
                    else
                        w.Word(WORD(n));
                } while (TakePunct(","));
                v.binaryValue = std::move(w.Bytes());
            }
            node.children.push_back(std::move(v));
        } else {
            Fail("expected BLOCK or VALUE");
        }
    }
    return node;
}

void RcCompiler::WriteVersionNode(VLByteWriter& w, const VersionNode& n) {
    // Padding comes before the start is noted, so it counts towards the parent's length and not
    // this node's.
    w.Align4();
    size_t start = w.Size();
    // Placeholder for the node's length, which is known only once its children are written and is
    // patched in at the end. For key "CompanyName" with text "Ab" the node has 6 header bytes, 24
    // of key, 2 of padding and 6 of text, so its length is 38 and its value length 3.
    w.Word(0);
    // Text lengths count characters with the terminator, binary ones bytes.
    size_t valueLength = n.block ? 0 : n.text ? n.textValue.size() + 1 : n.binaryValue.size();
    if (valueLength > 0xFFFF) throw VLFormatError("version value too long");
    w.Word(WORD(valueLength));
    w.Word(n.block || n.text ? 1 : 0);
    w.String16(n.key);
    w.Align4();
    if (n.text)
        w.String16(n.textValue);
    else if (!n.block)
        w.Append(n.binaryValue);
    for (const auto& c : n.children)
        WriteVersionNode(w, c);
    // Lengths are single words, so a larger node can't be expressed. The error has no place in the
    // script; VersionInfo catches it and adds one.
    if (w.Size() - start > 0xFFFF) throw VLFormatError("version block too large");
    w.PatchWord(start, WORD(w.Size() - start));
}

void RcCompiler::VersionInfo(const VLResId& name, WORD flags, const RcLocation& where) {
    // The fixed part of the version resource: 13 double words, 52 bytes. The last two, the file
    // date, have no clause here and stay 0.
    DWORD fixed[13] = {VS_FFI_SIGNATURE, 0x00010000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto version = [&](DWORD& ms, DWORD& ls) {
        WORD part[4] = {0, 0, 0, 0};
        int n = 0;
        do {
            // Tested before storing, so a fifth part never reaches the array. Parts left out stay
            // 0: "1,2,3,4" gives 0x00010002 and 0x00030004, and "1,2" gives 0x00010002 and 0.
            if (n == 4) Fail("a version has four parts");
            part[n++] = Ordinal(Expression(), "version part");
        } while (TakePunct(","));
        ms = DWORD(part[0]) << 16 | part[1];
        ls = DWORD(part[2]) << 16 | part[3];
    };
    for (;;) {
        if (TakeWord("FILEVERSION"))
            version(fixed[2], fixed[3]);
        else if (TakeWord("PRODUCTVERSION"))
            version(fixed[4], fixed[5]);
        else if (TakeWord("FILEFLAGSMASK"))
            fixed[6] = Expression();
        else if (TakeWord("FILEFLAGS"))
            fixed[7] = Expression();
        else if (TakeWord("FILEOS"))
            fixed[8] = Expression();
        else if (TakeWord("FILETYPE"))
            fixed[9] = Expression();
        else if (TakeWord("FILESUBTYPE"))
            fixed[10] = Expression();
        else
            break;
    }
    VersionNode root = VersionBlock(u"VS_VERSION_INFO", 0);
    VLByteWriter w;
    try {
        // The root is written by hand, because WriteVersionNode gives blocks no value, while the
        // root has both children and a binary value: the fixed part, with length 52 and type 0.
        // Its header and key take 6 + 32 bytes and 2 of padding, so the fixed part starts at 40
        // and the children at 92.
        w.Word(0);
        w.Word(52);
        w.Word(0);
        w.String16(u"VS_VERSION_INFO");
        w.Align4();
        for (DWORD v : fixed)
            w.Dword(v);
        for (const auto& c : root.children)
            WriteVersionNode(w, c);
    } catch (const VLFormatError& e) {
        throw RcError(where, e.what());
    }
    if (w.Size() > 0xFFFF) throw RcError(where, "version data too large");
    // Fills in the total length that was left as 0, after the check that it fits in a word.
    w.PatchWord(0, WORD(w.Size()));
    Add(VLResId::Ordinal(VLRT_VERSION), name, flags, std::move(w.Bytes()), where);
}
