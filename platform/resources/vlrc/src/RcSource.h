#pragma once
// Reads a resource script: comments, #include, #define and conditionals, then tokens with their file and
// line.

#include "base/Types.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct RcLocation {
    std::string file;
    int line = 0;
};

class RcError : public std::runtime_error {
public:
    RcError(const RcLocation& where, const std::string& message)
        : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + message), m_where(where) {
    }
    const RcLocation& Where() const { return m_where; }

private:
    RcLocation m_where;
};

struct RcToken {
    enum Kind { Ident, Number, String, Punct };
    Kind kind = Punct;
    std::string text;    // identifiers and punctuation as written
    DWORD value = 0;     // numbers
    bool isLong = false; // a number with an L suffix
    bool wide = false;   // L"..."
    std::u16string str;  // strings, every character one that cp1252 has
    RcLocation where;

    bool Is(const char* punct) const { return kind == Punct && text == punct; }
};

class RcSource {
public:
    explicit RcSource(std::vector<std::string> includeDirs);

    // -D NAME[=value]
    void Define(const std::string& name, const std::string& value);
    // The script and all it includes, as one token stream with macros expanded.
    std::vector<RcToken> Read(const std::string& path);
    // Every file read so far, the script first.
    const std::vector<std::string>& Files() const { return m_files; }
    // Finds a file named in the script: beside the naming file, then along the include folders.
    std::string Resolve(const std::string& name, const RcLocation& from) const;
    void AddDependency(const std::string& path);

private:
    struct Macro {
        bool functionLike = false;
        std::string body;
    };
    struct Cond {
        bool parentActive;
        bool active;
        bool taken;
        bool seenElse;
    };

    void ReadFile(const std::string& path, const RcLocation& from, int depth);
    void Directive(const std::string& text, const RcLocation& where, std::vector<Cond>& conds, int depth,
                   const std::string& file);
    std::vector<RcToken> Tokenize(const std::string& text, const RcLocation& where) const;
    void Expand(const std::vector<RcToken>& in, std::vector<RcToken>& out, std::set<std::string>& busy,
                const RcLocation& where) const;
    bool EvalCondition(const std::string& text, const RcLocation& where) const;

    std::vector<std::string> m_includeDirs;
    std::map<std::string, Macro> m_macros;
    std::vector<std::string> m_files;
    std::vector<RcToken> m_tokens;
};

// The names a script may use without defining them: window, dialog and control styles, keys, version flags.
const std::map<std::string, DWORD>& RcBuiltinSymbols();
