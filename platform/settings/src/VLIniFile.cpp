/*
 * Splits INI text into lines, answers questions about them and edits them in place. Load fills
 * m_lines and Bytes joins them again; nothing else is stored, so each lookup classifies the lines
 * anew and an index is good only until the next insertion or removal. The editing methods find a
 * section header first, then work on the lines up to SectionEnd. Their results tell a caller
 * whether the text needs to be written back.
 */
#include "VLIniFile.h"

#include "base/CodePage.h"

namespace {

// Used for lines that are added; lines already in the file keep the ending they were read with.
constexpr const char* kNewLine = "\r\n";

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

// Compares section and key names without regard to case or outer blanks, so " Fonts" equals
// "fonts".
bool Same(std::string_view a, std::string_view b) {
    return VLCompareNoCase(Trim(a), Trim(b)) == 0;
}

} // namespace

// Cuts at each '\n' and keeps the ending apart from the text: "a=1\r\nb" becomes "a=1" with "\r\n"
// and "b" with no ending. Only the last line can lack an ending, and Bytes gives back exactly what
// was loaded.
void VLIniFile::Load(std::string_view bytes) {
    m_lines.clear();
    while (!bytes.empty()) {
        size_t nl = bytes.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(bytes);
            bytes = {};
        } else {
            size_t end = nl > 0 && bytes[nl - 1] == '\r' ? nl - 1 : nl;
            line.text = std::string(bytes.substr(0, end));
            line.eol = std::string(bytes.substr(end, nl + 1 - end));
            bytes.remove_prefix(nl + 1);
        }
        m_lines.push_back(std::move(line));
    }
}

std::string VLIniFile::Bytes() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// Looks at the first character that is not blank, so indented headers and comments count too. The
// outputs are set only for the kinds they belong to and otherwise keep their old content, so
// callers must test the kind before using name.
VLIniFile::Kind VLIniFile::Classify(std::string_view text, std::string* name, std::string* value) {
    std::string_view t = Trim(text);
    if (t.empty()) return Kind::blank;
    if (t.front() == ';') return Kind::comment;
    if (t.front() == '[') {
        // Text after the bracket is ignored, and a header without one still counts: "[Fonts" names
        // Fonts.
        size_t close = t.find(']');
        if (name)
            *name = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
        return Kind::section;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return Kind::other;
    if (name) *name = std::string(Trim(t.substr(0, eq)));
    if (value) {
        std::string_view v = Trim(t.substr(eq + 1));
        // Trimming comes before the quotes are removed, so blanks inside them survive: the value
        // in k = " x " is x with a blank on each side. A lone quote mark is left alone.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        *value = std::string(v);
    }
    return Kind::entry;
}

int VLIniFile::FindSection(std::string_view section) const {
    std::string name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (Classify(m_lines[i].text, &name) == Kind::section && Same(name, section)) return int(i);
    return -1;
}

int VLIniFile::SectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && Classify(m_lines[i].text) != Kind::section)
        ++i;
    return int(i);
}

// The header must be a valid index from FindSection; callers deal with -1 themselves.
int VLIniFile::FindKey(int header, std::string_view key) const {
    std::string name;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (Classify(m_lines[size_t(i)].text, &name) == Kind::entry && Same(name, key)) return i;
    return -1;
}

// When the section or key is missing, value is left untouched.
bool VLIniFile::GetValue(std::string_view section, std::string_view key, std::string& value) const {
    int header = FindSection(section);
    int at = header < 0 ? -1 : FindKey(header, key);
    if (at < 0) return false;
    std::string name;
    Classify(m_lines[size_t(at)].text, &name, &value);
    return true;
}

// Lists names in file order; a repeated name appears once, in its first spelling.
std::vector<std::string> VLIniFile::SectionNames() const {
    std::vector<std::string> names;
    std::string name;
    for (const Line& line : m_lines) {
        if (Classify(line.text, &name) != Kind::section) continue;
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || Same(n, name);
        if (!seen) names.push_back(name);
    }
    return names;
}

std::vector<std::string> VLIniFile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    int header = FindSection(section);
    if (header < 0) return names;
    std::string name;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (Classify(m_lines[size_t(i)].text, &name) != Kind::entry) continue;
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || Same(n, name);
        if (!seen) names.push_back(name);
    }
    return names;
}

// Repeated keys are all listed, unlike in KeyNames, and quotes around values stay.
std::vector<std::string> VLIniFile::SectionEntries(std::string_view section) const {
    std::vector<std::string> lines;
    int header = FindSection(section);
    if (header < 0) return lines;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (Classify(m_lines[size_t(i)].text) == Kind::entry)
            lines.emplace_back(Trim(m_lines[size_t(i)].text));
    return lines;
}

// Index at may run from 0 to the number of lines; the latter appends.
void VLIniFile::Insert(int at, std::string text) {
    // The line before a new one must end before it does.
    if (at > 0 && m_lines[size_t(at - 1)].eol.empty()) m_lines[size_t(at - 1)].eol = kNewLine;
    m_lines.insert(m_lines.begin() + at, Line{std::move(text), kNewLine});
}

void VLIniFile::AppendSection(std::string_view section, const std::vector<std::string>& lines) {
    int at = int(m_lines.size());
    // Parts the new section from earlier text with one blank line, unless there is one already.
    // Adding b with k=1 to "[a]" gives "[a]\r\n\r\n[b]\r\nk=1\r\n".
    if (at > 0 && Classify(m_lines[size_t(at - 1)].text) != Kind::blank) Insert(at++, "");
    Insert(at++, "[" + std::string(Trim(section)) + "]");
    for (const std::string& line : lines)
        Insert(at++, line);
}

bool VLIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(Trim(key)) + "=" + std::string(value);
    int header = FindSection(section);
    if (header < 0) {
        AppendSection(section, {line});
        return true;
    }
    int at = FindKey(header, key);
    if (at >= 0) {
        // The key keeps its line and its spelling.
        std::string name;
        Classify(m_lines[size_t(at)].text, &name);
        std::string replaced = name + "=" + std::string(value);
        // The comparison is on the whole line, so setting 1 over "Key = 1" still counts as a
        // change and leaves "Key=1".
        if (m_lines[size_t(at)].text == replaced) return false;
        m_lines[size_t(at)].text = std::move(replaced);
        return true;
    }
    // A new key goes after the last line that is not blank, which keeps the gap before the next
    // section. With the header at 0, "a=1" at 1 and a blank line at 2, last is 1 and the key is
    // inserted at 2.
    int last = header;
    for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (Classify(m_lines[size_t(i)].text) != Kind::blank) last = i;
    Insert(last + 1, std::move(line));
    return true;
}

bool VLIniFile::RemoveKey(std::string_view section, std::string_view key) {
    int header = FindSection(section);
    if (header < 0) return false;
    bool changed = false;
    // Removes repeated keys as well; otherwise the next one of that name would become the value
    // that is read.
    for (int at; (at = FindKey(header, key)) >= 0; changed = true)
        m_lines.erase(m_lines.begin() + at);
    return changed;
}

bool VLIniFile::RemoveSection(std::string_view section) {
    bool changed = false;
    // Removes each section of that name with its comments and trailing blank lines. The search
    // starts over after every removal because the indexes have moved.
    for (int header; (header = FindSection(section)) >= 0; changed = true)
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
    return changed;
}

bool VLIniFile::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
    int header = FindSection(section);
    if (header < 0) {
        AppendSection(section, lines);
        return true;
    }
    int end = SectionEnd(header);
    // Blank lines that part this section from the next one stay.
    while (end > header + 1 && Classify(m_lines[size_t(end - 1)].text) == Kind::blank)
        --end;
    std::vector<Line> body;
    for (const std::string& line : lines)
        body.push_back(Line{line, kNewLine});
    // Compares the line count and texts but not the line endings, so a body that differs only in
    // its endings is left as it is.
    bool same = end - header - 1 == int(body.size());
    for (size_t i = 0; same && i < body.size(); ++i)
        same = m_lines[size_t(header) + 1 + i].text == body[i].text;
    if (same) return false;
    m_lines.erase(m_lines.begin() + header + 1, m_lines.begin() + end);
    // A header that was the last line of the file may have no ending, and the new body would run
    // into it.
    if (m_lines[size_t(header)].eol.empty()) m_lines[size_t(header)].eol = kNewLine;
    m_lines.insert(m_lines.begin() + header + 1, body.begin(), body.end());
    return true;
}
