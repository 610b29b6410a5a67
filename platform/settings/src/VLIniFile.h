#pragma once
// An INI file as lines, read and changed by the Windows profile rules. Every line keeps its own
// bytes and line end, so a change touches only the lines it must.

#include <string>
#include <string_view>
#include <vector>

class VLIniFile {
public:
    enum class Kind { blank, comment, section, entry, other };
    struct Line {
        std::string text;
        std::string eol;
    };

    VLIniFile() = default;
    explicit VLIniFile(std::string_view bytes) { Load(bytes); }
    void Load(std::string_view bytes);
    std::string Bytes() const;
    bool IsEmpty() const { return m_lines.empty(); }

    // Sorts a line: a section's name, or an entry's key and its value as read (blanks and one pair
    // of matching quotes removed).
    static Kind Classify(std::string_view text, std::string* name = nullptr, std::string* value = nullptr);

    // Reading: names without case, the first section and the first key of a name win.
    bool HasSection(std::string_view section) const { return FindSection(section) >= 0; }
    bool GetValue(std::string_view section, std::string_view key, std::string& value) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The section's entries as "key=value" lines, trimmed.
    std::vector<std::string> SectionEntries(std::string_view section) const;

    // Writing; each answers whether the file changed.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);
    // Replaces the body of the first section of that name (or appends a new section).
    bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    int FindSection(std::string_view section) const;
    // Index of the line after the section's body: the next section line or the end.
    int SectionEnd(int header) const;
    int FindKey(int header, std::string_view key) const;
    void Insert(int at, std::string text);
    void AppendSection(std::string_view section, const std::vector<std::string>& lines);

    std::vector<Line> m_lines;
};
