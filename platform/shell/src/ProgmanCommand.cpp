/*
 * Turns bracketed command strings such as [DeleteGroup(Games)] into ProgmanCommand records, and
 * converts single items to and from their comma-separated field form. ParseProgmanCommands cuts
 * out each verb and its argument text, ParseOne picks the operation, and the field helpers check
 * and store the values. AddItem and ParseProgmanItem both go through ItemFromFields, so a change
 * to the field order must be made there and in FormatProgmanItem together. No state is kept
 * between calls.
 */
#include "ProgmanCommand.h"

#include "base/CodePage.h"

#include <cstring>

namespace vlshell {

namespace {

constexpr size_t kMaxCommandText = 4096;
constexpr size_t kMaxName = 100;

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

bool HasControl(std::string_view s) {
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative, count as
    // below 0x20 and make accented letters fail.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Fields split at the commas outside double quotes, each trimmed; false when a quote is left open.
bool SplitFields(std::string_view args, std::vector<std::string_view>& fields) {
    fields.clear();
    bool quoted = false;
    size_t start = 0;
    // Runs one step past the end so that the last field is pushed too. Empty text therefore gives
    // one empty field, and "a,,b" gives three.
    for (size_t i = 0; i <= args.size(); ++i) {
        if (i == args.size() || (!quoted && args[i] == ',')) {
            fields.push_back(Trim(args.substr(start, i - start)));
            start = i + 1;
        } else if (args[i] == '"') {
            quoted = !quoted;
        }
    }
    return !quoted;
}

// A name field: "text" or text, with no quote inside.
bool NameField(std::string_view f, std::string& out) {
    // The size test keeps a lone quote from serving as both the opening and the closing one; it
    // then fails the quote search below.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    if (f.find('"') != std::string_view::npos || !IsPlainName(f)) return false;
    out.assign(f);
    return true;
}

bool IntField(std::string_view f, int lo, int hi, int& out) {
    bool negative = !f.empty() && f.front() == '-';
    if (negative) f.remove_prefix(1);
    // Refuses an empty field and a lone "-". Six digits at most keep v far from overflow before
    // the range check; leading zeros count, so "0000001" fails.
    if (f.empty() || f.size() > 6) return false;
    long v = 0;
    for (char c : f) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool ItemFromFields(const std::vector<std::string_view>& f, ProgmanItem& item) {
    // The order is command, title, icon path, icon index, x, y, working folder, hotkey, minimize
    // flag. Only the title is unquoted and checked as a name; the command keeps its quotes. On
    // failure item may be partly filled.
    if (f.size() != 9 || f[0].empty()) return false;
    item.command.assign(f[0]);
    if (!NameField(f[1], item.title)) return false;
    item.iconPath.assign(f[2]);
    item.workingDir.assign(f[6]);
    int minimize = 0;
    if (!IntField(f[3], -32768, 32767, item.iconIndex) || !IntField(f[4], -32768, 32767, item.x) ||
        !IntField(f[5], -32768, 32767, item.y) || !IntField(f[8], 0, 1, minimize))
        return false;
    item.hotkey = -1;
    if (!f[7].empty() && !IntField(f[7], 0, 0xFFFF, item.hotkey)) return false;
    item.minimize = minimize != 0;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return VLCompareNoCase(a, b) == 0;
}

bool ParseOne(std::string_view verb, std::string_view args, ProgmanCommand& cmd) {
    std::vector<std::string_view> f;
    if (!SplitFields(args, f)) return false;
    if (EqualNoCase(verb, "CreateGroup")) {
        cmd.op = ProgmanOp::CreateGroup;
        if (f.size() < 1 || f.size() > 2 || !NameField(f[0], cmd.name)) return false;
        if (f.size() == 2 && !f[1].empty() && !NameField(f[1], cmd.groupFile)) return false;
        return true;
    }
    if (EqualNoCase(verb, "AddItem")) {
        cmd.op = ProgmanOp::AddItem;
        if (!ItemFromFields(f, cmd.item)) return false;
        cmd.name = cmd.item.title;
        return true;
    }
    if (EqualNoCase(verb, "DeleteGroup"))
        cmd.op = ProgmanOp::DeleteGroup;
    else if (EqualNoCase(verb, "ReplaceItem"))
        cmd.op = ProgmanOp::ReplaceItem;
    else if (EqualNoCase(verb, "DeleteItem"))
        cmd.op = ProgmanOp::DeleteItem;
    else
        return false;
    // These three verbs take exactly one name. "()" still splits into one empty field, which
    // NameField refuses.
    return f.size() == 1 && NameField(f[0], cmd.name);
}

} // namespace

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxName || HasControl(name)) return false;
    if (name.find_first_of("\\/:*?\"<>|") != std::string_view::npos) return false;
    if (IsBlank(name.front()) || IsBlank(name.back())) return false;
    // Refuses "." and "..", which would lead to the folder itself or its parent once the name is
    // used in a path.
    return name.find_first_not_of(". ") != std::string_view::npos;
}

bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>& out) {
    out.clear();
    if (text.size() > kMaxCommandText || HasControl(text)) return false;
    std::vector<ProgmanCommand> cmds;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    // Blank text is a failure, not an empty list of commands.
    if (i == text.size()) return false;
    while (i < text.size()) {
        if (text[i] != '[') return false;
        ++i;
        skipBlanks();
        size_t verbStart = i;
        while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
            ++i;
        std::string_view verb = text.substr(verbStart, i - verbStart);
        skipBlanks();
        if (i == text.size() || text[i] != '(') return false;
        size_t argsStart = ++i;
        // The command ends at the first ']' outside quotes; its arguments at the last ')' before it.
        bool quoted = false;
        while (i < text.size() && (quoted || text[i] != ']')) {
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        if (i == text.size()) return false;
        // For [DeleteItem("a]b")] the quoted ']' is passed over, inner becomes "a]b") with its
        // quotes, and dropping the last ')' leaves the one quoted field.
        std::string_view inner = Trim(text.substr(argsStart, i - argsStart));
        if (inner.empty() || inner.back() != ')') return false;
        ProgmanCommand cmd{};
        if (!ParseOne(verb, inner.substr(0, inner.size() - 1), cmd)) return false;
        cmds.push_back(std::move(cmd));
        ++i;
        skipBlanks();
    }
    out = std::move(cmds);
    return true;
}

std::string FormatProgmanItem(const ProgmanItem& item) {
    // The title is quoted because a plain name may hold commas. A command that came from the
    // parser has commas only inside its own quotes, so it goes out as it is.
    std::string s = item.command + ",\"" + item.title + "\"," + item.iconPath + "," +
                    std::to_string(item.iconIndex) + "," + std::to_string(item.x) + "," +
                    std::to_string(item.y) + "," + item.workingDir + ",";
    if (item.hotkey >= 0) s += std::to_string(item.hotkey);
    s += item.minimize ? ",1" : ",0";
    return s;
}

bool ParseProgmanItem(std::string_view fields, ProgmanItem& item) {
    std::vector<std::string_view> f;
    return !HasControl(fields) && SplitFields(fields, f) && ItemFromFields(f, item);
}

} // namespace vlshell
