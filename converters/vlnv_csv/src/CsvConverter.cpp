// Comma-separated text: records end at a line end outside quotes, values are quoted with doubled quotes
// inside, and the delimiter is the program's setting.

#include "TextConverter.h"

namespace textconv {

namespace {
// Shared by SplitRecord and WriteLine; IndexRecords needs only quotes and line ends.
char g_delimiter = ',';

BOOL NeedsQuotes(const std::string& v) {
    return v.find_first_of(std::string(1, g_delimiter) + "\"\r\n") != std::string::npos;
}
} // namespace

int ConverterType() {
    return 5;
}

WORD ConverterOpenFlags() {
    return kOpenMayHaveHeader | kOpenMayHaveOem;
}

// Nothing is reset here, so a delimiter set earlier stays in force for the next file.
void ConverterOpened(ImportState&) {}

// Stores spans of offsets into s.data and leaves out blank lines. Each quote flips the state, so a
// doubled quote flips it twice and the record stays quoted.
void IndexRecords(ImportState& s) {
    const std::string& d = s.data;
    const size_t n = d.size();
    size_t begin = 0;
    BOOL quoted = FALSE;
    auto close = [&](size_t end) {
        if (!IsBlank(d, begin, end)) s.records.push_back({begin, end});
    };
    for (size_t i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            close(i);
            // CR LF counts as one line end; a lone CR or LF also ends a record.
            if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
            begin = i + 1;
        }
    }
    // Takes a last record that has no line end, or whose quote was never closed.
    if (begin < n) close(n);
}

// Gives at least one value, and empty ones are kept: a,,b yields three.
void SplitRecord(const ImportState& s, const Span& record, std::vector<std::string>& values) {
    values.assign(1, std::string());
    const std::string& d = s.data;
    BOOL quoted = FALSE;
    BOOL atStart = TRUE;
    for (size_t i = record.begin; i < record.end; ++i) {
        const char c = d[i];
        if (quoted) {
            if (c != '"')
                values.back() += c;
            else if (i + 1 < record.end && d[i + 1] == '"')
                values.back() += d[++i];
            else
                quoted = FALSE;
        } else if (c == g_delimiter) {
            values.emplace_back();
            atStart = TRUE;
            // Skips the reset of atStart below; otherwise a quote right after a delimiter would be
            // taken as text.
            continue;
        } else if (c == '"' && atStart) {
            // A quote opens quoting only as the first character of a value; later ones in an
            // unquoted value are kept as text.
            quoted = TRUE;
        } else {
            values.back() += c;
        }
        atStart = FALSE;
    }
}

// Doubles inner quotes, the form SplitRecord undoes: say "hi" is written as "say ""hi""".
void WriteLine(CFile& file, const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += g_delimiter;
        const std::string& v = values[i];
        if (!NeedsQuotes(v)) {
            line += v;
            continue;
        }
        line += '"';
        for (char c : v) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    file.Write(line.data(), UINT(line.size()));
}

} // namespace textconv

// Only the low byte counts: 9 selects a tab, while 0 or 256 falls back to the comma.
extern "C" __attribute__((visibility("default"))) int ImportSetDelimiter(LONG delimiter) {
    const char c = char(delimiter & 0xFF);
    // Neither a quote nor a line end can separate values.
    textconv::g_delimiter = c && c != '"' && c != '\r' && c != '\n' ? c : ',';
    return 1;
}
