// Host tool: packs the \patterns{} of a TeX pattern file into the hyphenator's node and op tables.
// usage: vl_hyphpack <patterns.tex> <out.cpp>
//
// Letter codes are 1-26 for a-z and 27 for a word end. Identical sub-tries share one family of nodes,
// identical op lists share their entries, and every family gets a base of its own, so a slot whose
// character matches can only be reached from the family it belongs to.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kEnd = 27;
constexpr int kSpan = 28; // codes 0-27

struct Node {
    std::map<int, int> children;             // letter code -> node
    std::vector<std::pair<int, int>> values; // (distance, value)
    int op = 0;
    int family = 0;
};

std::vector<Node> nodes(1);
int patternCount = 0;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "vl_hyphpack: %s\n", what.c_str());
    std::exit(1);
}

void AddPattern(const std::string& pat) {
    std::vector<int> letters;
    std::vector<int> vals(1, 0); // vals[i]: value before letter i (after letter i - 1)
    for (char ch : pat) {
        if (ch >= '0' && ch <= '9') {
            vals.back() = ch - '0';
        } else if (ch == '.') {
            letters.push_back(kEnd);
            vals.push_back(0);
        } else if (ch >= 'a' && ch <= 'z') {
            letters.push_back(ch - 'a' + 1);
            vals.push_back(0);
        } else {
            Fail("unexpected character in pattern " + pat);
        }
    }
    const int k = int(letters.size());
    if (k == 0) Fail("empty pattern");
    // A value outside a word end would land outside the word.
    if ((letters.front() == kEnd && vals.front() != 0) || (letters.back() == kEnd && vals.back() != 0))
        Fail("value beyond a word end in " + pat);
    int cur = 0;
    for (int c : letters) {
        auto it = nodes[cur].children.find(c);
        if (it == nodes[cur].children.end()) {
            nodes.push_back(Node{});
            const int made = int(nodes.size()) - 1;
            nodes[cur].children[c] = made;
            cur = made;
        } else {
            cur = it->second;
        }
    }
    if (!nodes[cur].values.empty()) Fail("duplicate pattern " + pat);
    for (int i = 0; i <= k; ++i)
        if (vals[i] != 0) {
            if (k - i > 9) Fail("pattern too long: " + pat);
            nodes[cur].values.emplace_back(k - i, vals[i]);
        }
    if (nodes[cur].values.empty()) Fail("pattern without values: " + pat);
    ++patternCount;
}

// Op entries (distance, value, next); entry 0 ends every list.
std::vector<std::tuple<int, int, int>> ops(1, {0, 0, 0});
std::map<std::tuple<int, int, int>, int> opIndex;

int MakeOps(const std::vector<std::pair<int, int>>& values) {
    int next = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        const std::tuple<int, int, int> key{it->first, it->second, next};
        auto found = opIndex.find(key);
        if (found == opIndex.end()) {
            ops.push_back(key);
            found = opIndex.emplace(key, int(ops.size()) - 1).first;
        }
        next = found->second;
    }
    if (ops.size() > 255) Fail("more than 254 op entries");
    return next;
}

// A family is the set of a node's children: (code, op, child family) each.
using FamilyKey = std::vector<std::tuple<int, int, int>>;
std::map<FamilyKey, int> familyIndex;
std::vector<FamilyKey> families;

int Canonical(int n) {
    Node& node = nodes[n];
    node.op = MakeOps(node.values);
    FamilyKey key;
    for (auto [c, child] : node.children) {
        const int fam = Canonical(child);
        key.emplace_back(c, nodes[child].op, fam);
    }
    auto found = familyIndex.find(key);
    if (found == familyIndex.end()) {
        families.push_back(key);
        found = familyIndex.emplace(key, int(families.size()) - 1).first;
    }
    node.family = found->second;
    return node.family;
}

struct Slot {
    int base = 0;
    int ch = 0;
    int op = 0;
    bool used = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: vl_hyphpack <patterns.tex> <out.cpp>");
    std::ifstream in(argv[1]);
    if (!in) Fail(std::string("cannot read ") + argv[1]);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const auto pct = line.find('%');
        if (pct != std::string::npos) line.erase(pct);
        text += line + "\n";
    }
    const auto open = text.find("\\patterns{");
    if (open == std::string::npos) Fail("no \\patterns{");
    const auto close = text.find('}', open);
    if (close == std::string::npos) Fail("unterminated \\patterns{");
    std::istringstream words(text.substr(open + 10, close - open - 10));
    for (std::string w; words >> w;)
        AddPattern(w);

    Canonical(0);

    // Place every family once; the root's family sits at base 0, so root child c is slot c.
    std::vector<Slot> slots(kSpan);
    std::vector<int> baseOf(families.size(), -1);
    const int emptyFamily = familyIndex.at(FamilyKey{});
    const int rootFamily = nodes[0].family;
    auto place = [&](int fam, int base) {
        baseOf[fam] = base;
        if (int(slots.size()) < base + kSpan) slots.resize(base + kSpan);
        for (auto [c, op, child] : families[fam]) {
            slots[base + c].used = true;
            slots[base + c].ch = c;
            slots[base + c].op = op;
            (void)child;
        }
    };
    place(rootFamily, 0);
    std::vector<bool> baseTaken(1, true);
    int firstFree = 1;
    for (int fam = 0; fam < int(families.size()); ++fam) {
        if (fam == rootFamily || fam == emptyFamily) continue;
        for (int b = firstFree;; ++b) {
            if (int(baseTaken.size()) <= b) baseTaken.resize(b + 1, false);
            if (baseTaken[b]) continue;
            bool fits = true;
            for (auto [c, op, child] : families[fam])
                if (b + c < int(slots.size()) && slots[b + c].used) {
                    fits = false;
                    break;
                }
            if (!fits) continue;
            baseTaken[b] = true;
            place(fam, b);
            while (firstFree < int(slots.size()) && slots[firstFree].used)
                ++firstFree;
            break;
        }
    }
    // Leaves point at a run of empty slots past everything else.
    const int leafBase = int(slots.size());
    slots.resize(leafBase + kSpan);
    baseOf[emptyFamily] = leafBase;
    for (int b = 0; b < int(baseOf.size()); ++b)
        if (baseOf[b] < 0) Fail("unplaced family");

    // Each slot's base is the base of the family under the node it stands for.
    std::vector<int> slotBase(slots.size(), 0);
    for (int fam = 0; fam < int(families.size()); ++fam) {
        if (fam == emptyFamily) continue;
        for (auto [c, op, child] : families[fam])
            slotBase[baseOf[fam] + c] = baseOf[child];
    }
    if (slots.size() > 65535) Fail("too many nodes for 16-bit bases");

    std::ofstream out(argv[2]);
    if (!out) Fail(std::string("cannot write ") + argv[2]);
    std::string source = argv[1];
    source = source.substr(source.find_last_of('/') + 1);
    out << "// Generated by vl_hyphpack from " << source << "; do not edit.\n"
        << "#include \"drawing/HyphenTables.h\"\n\n"
        << "const int kHyphenPatternCount = " << patternCount << ";\n"
        << "const int kHyphenNodeCount = " << slots.size() << ";\n"
        << "const int kHyphenOpCount = " << ops.size() << ";\n\n"
        << "const HYPHNODE kHyphenNodes[] = {\n";
    for (size_t i = 0; i < slots.size(); ++i)
        out << "    {" << slotBase[i] << ", " << slots[i].ch << ", " << slots[i].op << "},\n";
    out << "};\n\nconst HYPHOP kHyphenOps[] = {\n";
    for (auto [d, v, n] : ops)
        out << "    {" << d << ", " << v << ", " << n << "},\n";
    out << "};\n";
    return out ? 0 : 1;
}
