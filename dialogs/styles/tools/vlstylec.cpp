// vlstylec: compiles the gallery's style sources into the binary records of resource type 31998.
//
//   vlstylec OUTDIR FILE...
//
// FILE is named NN-<anything>.style; its record is written to OUTDIR/style<31900 + NN>.bin. A source holds
// "name = ..." and sections of "part.field = value" lines: [all] for every layout type, then [layout N]
// for what one type does differently. Every field must be given in [all]. Lines starting with '#' are
// comments.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A record is 914 fixed bytes followed by its texts. The header is 530 bytes, of which the name
// field takes the first 30 and the rest stay zero.
constexpr int kLayouts = 11, kRecord = 914, kHeader = 530, kNameBytes = 30;

// Thrown for faults in a source. Compile adds the line number and main the file's path.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Carriage returns count as blanks, so sources with CRLF line ends read the same.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
// Empty items between separators are kept, but nothing is added after a trailing one: "Arial, 12,"
// gives two parts.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, sep))
        out.push_back(Trim(item));
    return out;
}
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Little-endian, with negative numbers in two's complement: -38 is 0xFFDA and is written as DA FF.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t((v >> (8 * i)) & 0xFF);
}

// Accepts digits alone, so a sign is refused and callers need no check for negative values.
int Number(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) throw Error("not a number: " + s);
    return std::stoi(s);
}
// RRGGBB as a COLORREF (0x00BBGGRR).
uint32_t Colour(const std::string& s) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw Error("not a colour: " + s);
    const uint32_t rgb = uint32_t(std::stoul(s, nullptr, 16));
    // Swaps the outer bytes: 283C50 becomes 0x00503C28, which Put32 writes as 28 3C 50 00.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
int Align(const std::string& s) {
    if (s == "left") return 1;
    if (s == "center") return 2;
    if (s == "right") return 3;
    throw Error("not an alignment: " + s);
}
int Yes(const std::string& s) {
    if (s == "yes") return 1;
    if (s == "no") return 0;
    throw Error("not yes or no: " + s);
}
// The position in the list is the number stored in the record, so the order is part of the format.
// TypeWidth's table runs in the same order.
int BorderType(const std::string& s) {
    static const char* const names[] = {"none",   "custom",  "dash",    "light",   "medium", "heavy",
                                        "shadow", "double1", "double2", "double3", "blank"};
    for (int i = 0; i < 11; ++i)
        if (s == names[i]) return i;
    throw Error("not a border type: " + s);
}
// Line width by border type, for example 3 for heavy (5) and 0 for blank (10). The argument
// indexes the table unchecked; callers pass results of BorderType.
int TypeWidth(int type) {
    static const int widths[] = {1, 2, 1, 1, 2, 3, 4, 4, 4, 4, 0};
    return widths[type];
}

// "Face, size, flags": the 50-byte 16-bit font.
void Font(std::vector<uint8_t>& b, size_t at, const std::string& value) {
    const std::vector<std::string> parts = Split(value, ',');
    // The face field has 32 bytes, from 18 to the font's end at 50. A limit of 31 characters
    // leaves one zero byte from the cleared record as terminator.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[0].size() > 31)
        throw Error("not a font: " + value);
    int weight = 400, italic = 0, underline = 0, strike = 0;
    if (parts.size() == 3)
        for (const std::string& w : Words(parts[2])) {
            // Weight words replace one another, so the last one counts; italic, underline and
            // strike add up.
            if (w == "bold") weight = 700;
            else if (w == "black") weight = 900;
            else if (w == "light") weight = 300;
            else if (w == "italic") italic = 1;
            else if (w == "underline") underline = 1;
            else if (w == "strike") strike = 1;
            else throw Error("not a font flag: " + w);
        }
    // A negative LOGFONT height means character height: size 38 is stored as -38. Bytes 13 to 17,
    // with character set and pitch, stay zero.
    Put16(b, at, -Number(parts[1]));
    Put16(b, at + 8, weight);
    b[at + 10] = uint8_t(italic);
    b[at + 11] = uint8_t(underline);
    b[at + 12] = uint8_t(strike);
    for (size_t i = 0; i < parts[0].size(); ++i)
        b[at + 18 + i] = uint8_t(parts[0][i]);
}

// "type key=value ...": the 20-byte 16-bit border.
void Border(std::vector<uint8_t>& b, size_t at, const std::string& value) {
    const std::vector<std::string> words = Words(value);
    if (words.empty()) throw Error("empty border");
    const int type = BorderType(words[0]);
    // Each side starts as the border's own type; a later left, top, right or bottom replaces just
    // that side.
    int sides[4] = {type, type, type, type}; // left, top, right, bottom
    uint32_t colour = 0, fill = 0;
    int shade = 0, flags = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const size_t eq = w.find('=');
        // A word without '=' becomes the key with an empty value, so "color" on its own is refused
        // by Colour.
        const std::string key = w.substr(0, eq), v = eq == std::string::npos ? "" : w.substr(eq + 1);
        if (w == "round") flags |= 8;
        else if (w == "fit") flags |= 4;
        else if (key == "color") colour = Colour(v);
        else if (key == "fill") fill = Colour(v);
        else if (key == "shade") shade = Number(v);
        else if (key == "left") sides[0] = BorderType(v);
        else if (key == "top") sides[1] = BorderType(v);
        else if (key == "right") sides[2] = BorderType(v);
        else if (key == "bottom") sides[3] = BorderType(v);
        else throw Error("not a border setting: " + w);
    }
    // Shade 0 means none. Any other value up to 14 also sets flag bit 2, next to 4 for "fit" and 8
    // for "round".
    if (shade > 14) throw Error("not a shade: " + std::to_string(shade));
    if (shade) flags |= 2;
    int width = TypeWidth(type);
    // A custom border is as wide as its widest side, and a side that is itself custom counts as
    // medium. For "custom left=heavy" the sides give 3, 2, 2 and 2, so the width is 3.
    if (type == 1)
        for (int s : sides)
            width = std::max(width, TypeWidth(s == 1 ? 4 : s));
    // Offsets 4, 5 and 13 are not written and keep the zeros of the cleared record.
    Put32(b, at, colour);
    Put16(b, at + 6, width);
    b[at + 8] = uint8_t(type);
    for (int i = 0; i < 4; ++i)
        b[at + 9 + size_t(i)] = uint8_t(sides[i]);
    b[at + 14] = uint8_t(shade);
    b[at + 15] = uint8_t(flags);
    Put32(b, at + 16, fill);
}

using Fields = std::map<std::string, std::string>;

// In these three tables the position decides the offset in the record, so reordering names changes
// the binary format. Keys and Record both walk them, which keeps the accepted and the required
// settings the same.
const char* const kTexts[] = {"title", "subtitle", "footer"};
const char* const kStyles[] = {"smallcal", "date", "colhead", "dayhead", "rowhead", "ampm", "increment"};
const char* const kBorders[] = {"calendar", "cell", "colhead", "rowhead", "smallcal", "title", "subtitle", "footer"};

// Every key a layout record needs.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const char* t : kTexts)
        for (const char* f : {"font", "color", "align", "caps", "text"})
            keys.push_back(std::string(t) + "." + f);
    for (int i = 0; i < 7; ++i) {
        for (const char* f : {"font", "color", "caps"})
            keys.push_back(std::string(kStyles[i]) + "." + f);
        // The first style, smallcal, has no alignment; Record therefore stores the others' from
        // 725 on, one place lower than their index.
        if (i) keys.push_back(std::string(kStyles[i]) + ".align");
    }
    for (const char* p : kBorders)
        keys.push_back(std::string(p) + ".border");
    return keys;
}

std::string Text(const std::string& s) {
    // Read as unsigned, bytes from 0x80 up fail the upper bound; as signed characters they would
    // be negative.
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) throw Error("texts are plain ASCII");
    if (s.size() > 255) throw Error("text longer than 255 characters");
    return s;
}

// Builds one layout's record from the merged settings. The buffer starts zeroed, so gaps between
// the field groups read as zero.
std::vector<uint8_t> Record(const Fields& f) {
    std::vector<uint8_t> b(kRecord, 0);
    auto get = [&](const std::string& key) -> const std::string& {
        auto it = f.find(key);
        // Reached when neither [all] nor the layout's own section gave the setting.
        if (it == f.end()) throw Error("missing " + key);
        return it->second;
    };
    std::string texts;
    for (int i = 0; i < 3; ++i) {
        const std::string t = kTexts[i];
        const std::string text = Text(get(t + ".text"));
        // Texts are stored without terminators, so these lengths alone separate them. With
        // "&title" (6) and "Work Week" (9), the subtitle starts at 914 + 6 = 920 and the footer at
        // 929.
        Put16(b, size_t(2 * i), int(text.size()));
        texts += text;
        Font(b, 6 + 50 * size_t(i), get(t + ".font"));
        Put32(b, 156 + 4 * size_t(i), Colour(get(t + ".color")));
        b[168 + size_t(i)] = uint8_t(Align(get(t + ".align")));
        b[171 + size_t(i)] = uint8_t(Yes(get(t + ".caps")));
    }
    for (int i = 0; i < 7; ++i) {
        const std::string s = kStyles[i];
        // Seven fonts from 174 end at 524, while the colours start at 674; the 150 bytes between
        // stay zero.
        Font(b, 174 + 50 * size_t(i), get(s + ".font"));
        Put32(b, 674 + 4 * size_t(i), Colour(get(s + ".color")));
        b[714 + size_t(i)] = uint8_t(Yes(get(s + ".caps")));
        if (i) b[725 + size_t(i - 1)] = uint8_t(Align(get(s + ".align")));
    }
    // Eight borders of 20 bytes run from 734 to 894, leaving the last 20 bytes of the fixed part
    // zero.
    for (int i = 0; i < 8; ++i)
        Border(b, 734 + 20 * size_t(i), get(std::string(kBorders[i]) + ".border"));
    b.insert(b.end(), texts.begin(), texts.end());
    return b;
}

// Reads the whole source into one map for [all] and one per layout, then writes the header and
// eleven records in type order. A later line for the same key in the same section replaces the
// earlier one.
std::vector<uint8_t> Compile(std::istream& in) {
    std::string name;
    Fields all;
    std::array<Fields, kLayouts> own;
    Fields* section = nullptr;
    const std::vector<std::string> keys = Keys();
    std::string line;
    int n = 0;
    try {
        while (std::getline(in, line)) {
            ++n;
            const std::string t = Trim(line);
            if (t.empty() || t[0] == '#') continue;
            if (t.front() == '[') {
                if (t == "[all]") {
                    section = &all;
                } else if (t.rfind("[layout ", 0) == 0 && t.back() == ']') {
                    // The prefix has 8 characters and the bracket is dropped: "[layout 4]" has
                    // length 10, so one character, "4", remains.
                    const int type = Number(t.substr(8, t.size() - 9));
                    if (type >= kLayouts) throw Error("no layout type " + std::to_string(type));
                    section = &own[size_t(type)];
                } else {
                    throw Error("not a section: " + t);
                }
                continue;
            }
            // The first '=' splits the line, so a border value may hold more of them, as in
            // "cell.border = custom color=283C50".
            const size_t eq = t.find('=');
            if (eq == std::string::npos) throw Error("not a setting: " + t);
            const std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
            // No section is open yet. Once one is, "name" is no longer accepted, as it isn't among
            // the keys.
            if (!section) {
                if (key != "name") throw Error("only the name comes before the sections");
                name = Text(value);
                continue;
            }
            bool known = false;
            for (const std::string& k : keys)
                known = known || k == key;
            if (!known) throw Error("unknown setting " + key);
            (*section)[key] = value;
        }
        // At most 29 characters leave a terminating NUL in the 30-byte field. From here on the
        // line number in an error is that of the last line read, since fonts, colours and borders
        // are parsed after the file has been read.
        if (name.empty() || name.size() >= kNameBytes) throw Error("the name must have 1 to 29 characters");
        if (name[0] == '*') throw Error("a name starting with '*' ends the gallery");
        if (all.empty()) throw Error("no [all] section");
        std::vector<uint8_t> out(kHeader, 0);
        for (size_t i = 0; i < name.size(); ++i)
            out[i] = uint8_t(name[i]);
        for (int type = 0; type < kLayouts; ++type) {
            // Each layout starts from a fresh copy of [all], so one layout's own settings don't
            // reach the next.
            Fields f = all;
            for (const auto& [k, v] : own[size_t(type)])
                f[k] = v;
            const std::vector<uint8_t> r = Record(f);
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    } catch (const Error& e) {
        throw Error("line " + std::to_string(n) + ": " + e.what());
    }
}

} // namespace

// Stops at the first source that fails; records written for earlier ones stay.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vlstylec OUTDIR FILE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
        // the name.
        const std::string base = path.substr(path.find_last_of('/') + 1);
        try {
            if (base.size() < 3 || base[2] != '-') throw Error("the file name must start with NN-");
            // "07-poster.style" gives 7 and so the output style31907.bin.
            const int number = Number(base.substr(0, 2));
            if (number < 1 || number > 99) throw Error("the number must be 01-99");
            std::ifstream in(path);
            if (!in) throw Error("cannot open it");
            // Compiled before the output is opened, so a faulty source leaves an existing record
            // file untouched.
            const std::vector<uint8_t> bytes = Compile(in);
            const std::string out = std::string(argv[1]) + "/style" + std::to_string(31900 + number) + ".bin";
            std::ofstream o(out, std::ios::binary);
            o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!o) throw Error("cannot write " + out);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
