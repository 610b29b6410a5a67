/*
 * Parses a text album into memory and serves it through four exported C functions. They share one
 * process-wide Album: OpenAlbum replaces it, GetCategory moves its cursor forward, GetPicture
 * reads entries of the category under the cursor, and CloseAlbum empties it. A caller must
 * therefore open an album and step to a category before asking for pictures.
 */
#include "albreader/AlbRm32.h"

#include "base/DosPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    // In the order of the PICTURE record: primary path, description, second path, volume label,
    // disc name.
    std::string fields[5];
    LONG driveType = 0;
};

struct Category {
    std::string name;
    std::vector<Entry> entries;
};

struct Album {
    bool open = false;
    std::vector<Category> categories;
    // Index of the category last handed out. -1 stands before the first one, so GetPicture answers
    // 1 until GetCategory has succeeded.
    int current = -1;
};

Album& A() {
    static Album a;
    return a;
}

// Limits by field index, each one less than a 260 or 256 byte buffer to leave room for the
// terminating NUL.
constexpr size_t kRoom[5] = {259, 259, 259, 255, 255};

bool Clean(const std::string& s, size_t room) {
    if (s.size() > room) return false;
    // Without the BYTE cast a signed char such as 0xE9 would be negative and accented letters
    // would count as control characters.
    for (char c : s)
        if (BYTE(c) < 0x20) return false;
    return true;
}

// Stops at the first bad line and may leave earlier categories in out, so OpenAlbum passes a local
// vector and keeps it only on success.
bool Parse(std::istream& in, std::vector<Category>& out) {
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            if (line != "VLALBUM 1") return false;
            first = false;
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("CATEGORY ", 0) == 0) {
            std::string name = line.substr(9);
            if (name.empty() || !Clean(name, 259)) return false;
            out.push_back({name, {}});
        } else if (line.rfind("PICTURE ", 0) == 0) {
            if (out.empty()) return false;
            std::vector<std::string> f;
            size_t start = 8;
            for (;;) {
                size_t bar = line.find('|', start);
                // Empty fields are kept: "a|b||||3" splits into "a", "b", "", "", "" and "3",
                // exactly six.
                f.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            if (f.size() != 6 || f[0].empty()) return false;
            Entry e;
            for (int i = 0; i < 5; ++i) {
                if (!Clean(f[i], kRoom[i])) return false;
                e.fields[i] = f[i];
            }
            if (f[5].size() != 1 || f[5][0] < '0' || f[5][0] > '6') return false;
            e.driveType = f[5][0] - '0';
            out.back().entries.push_back(e);
        } else {
            return false;
        }
    }
    // Still true when no line was read, so an empty file is malformed, while the header alone is
    // an album without categories.
    return !first;
}

// Copies at most size - 1 bytes and terminates them: "Holidays 1994" into 5 bytes becomes "Holi".
// A null buffer or a size below 1 skips the field.
void Put(char* buf, LONG size, const std::string& s) {
    if (!buf || size <= 0) return;
    size_t n = std::min(s.size(), size_t(size) - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) LONG OpenAlbum(const char* path, LONG* entries) {
    Album& a = A();
    // Reset before anything can fail, so a failed open leaves no album behind, not even the former
    // one.
    a = Album{};
    if (entries) *entries = 0;
    std::string native = path ? VLDosToNative(path) : std::string();
    std::ifstream in(native, std::ios::binary);
    if (native.empty() || !in) return 1;
    std::vector<Category> cats;
    if (!Parse(in, cats)) return 2;
    LONG count = 0;
    for (const Category& c : cats)
        count += LONG(c.entries.size());
    a.categories = std::move(cats);
    a.open = true;
    if (entries) *entries = count;
    return 0;
}

__attribute__((visibility("default"))) void CloseAlbum() {
    A() = Album{};
}

__attribute__((visibility("default"))) LONG GetCategory(char* name, LONG size) {
    Album& a = A();
    // At the end the cursor stays put, so GetPicture goes on serving the last category.
    if (!a.open || a.current + 1 >= int(a.categories.size())) return 1;
    ++a.current;
    Put(name, size, a.categories[size_t(a.current)].name);
    return 0;
}

__attribute__((visibility("default"))) LONG GetPicture(char* path, LONG pathSize, char* description,
                                                       LONG descriptionSize, char* secondPath,
                                                       LONG secondPathSize, char* volumeLabel, LONG labelSize,
                                                       char* discName, LONG discNameSize, LONG* driveType,
                                                       LONG index) {
    Album& a = A();
    if (!a.open || a.current < 0) return 1;
    const Category& c = a.categories[size_t(a.current)];
    if (index < 0 || size_t(index) >= c.entries.size()) return 1;
    const Entry& e = c.entries[size_t(index)];
    Put(path, pathSize, e.fields[0]);
    Put(description, descriptionSize, e.fields[1]);
    Put(secondPath, secondPathSize, e.fields[2]);
    Put(volumeLabel, labelSize, e.fields[3]);
    Put(discName, discNameSize, e.fields[4]);
    if (driveType) *driveType = e.driveType;
    return 0;
}
}
