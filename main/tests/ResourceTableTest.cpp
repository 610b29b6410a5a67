// The menus and accelerator tables of velres, item by item, against the tables of the design, which are
// pasted here as they are written there and read by a small parser.

#include "testing/PlatformTestEnv.h"

#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <regex>
#include <string>
#include <vector>

namespace {

// One row of a flattened menu: a popup's name or an item's text, and its id (-1 popup, 0 separator).
struct Row {
    // 0 for the popups of the menu bar, 1 for their items, 2 for the items of a popup nested in
    // one of them.
    int depth;
    int id;
    // Empty for a separator and "*" for the recent files item, whose real text is not compared.
    std::string text;
    bool operator==(const Row&) const = default;
};
using Menu = std::vector<Row>;

// The tables are raw strings, so a tab stands in them as a backslash and a t, while a loaded menu
// has the real character. Each pass replaces one pair, and a tab can't form a new pair, so the
// loop ends.
std::string Unescape(std::string s) {
    for (size_t p; (p = s.find("\\t")) != std::string::npos;)
        s.replace(p, 2, "\t");
    return s;
}

// "[&File] 57600 "&New\tCtrl+N", -, 57616 (recent files); [&Edit] ..."
Menu ParseMenu(const std::string& text) {
    Menu m;
    // Group 1 is a popup name, group 2 an id with its text in group 3, and a match without groups
    // is a separator. The text "[&File] 57600 "&New", -, 57616 (recent files)" gives the rows (0,
    // -1, &File), (1, 57600, &New), (1, 0, empty) and (1, 57616, *). Text that fits no alternative
    // is skipped silently, so a caller has to check the number of rows. The re delimiter is needed
    // because the pattern itself contains a parenthesis followed by a quote.
    static const std::regex token(R"re(\[([^\]]+)\]|(\d+) (?:"([^"]*)"|\(recent files\))|, -(?=,))re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& t = *it;
        if (t[1].matched)
            m.push_back({0, -1, Unescape(t[1])});
        else if (t[2].matched)
            m.push_back({1, std::stoi(t[2]), t[3].matched ? Unescape(t[3]) : std::string("*")});
        else
            m.push_back({1, 0, ""});
    }
    return m;
}

// Writes a popup's own row first and its items right after it, one level deeper. This is the order
// ParseMenu produces, so the two lists can be compared row by row.
void Flatten(HMENU menu, int depth, Menu& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = {};
        GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            out.push_back({depth, -1, text});
            Flatten(sub, depth + 1, out);
        } else {
            // A separator has the id 0, and its text is dropped. Item 57616 gets the same "*" that
            // ParseMenu writes for "(recent files)".
            const int id = int(GetMenuItemID(menu, i));
            out.push_back({depth, id, id == 0 ? "" : id == 57616 ? "*" : text});
        }
    }
}

// The menu as velres has it; sub-popups below depth 1 are kept as they are.
Menu Loaded(HMODULE velres, int id) {
    // The rows hold copies of the texts, so the menu can be destroyed before they are returned. It
    // belongs to no window, which leaves that to this function. A menu that fails to load is
    // reported and gives an empty list.
    Menu m;
    HMENU menu = LoadMenu(velres, MAKEINTRESOURCE(id));
    EXPECT_NE(menu, nullptr) << "menu " << id;
    if (menu) Flatten(menu, 0, m);
    if (menu) DestroyMenu(menu);
    return m;
}

// Returns the first match at or after from. An id may stand in a menu twice, and from lets a
// caller pass over the earlier one. A miss is recorded as a failure and gives m.size().
size_t Find(const Menu& m, int id, size_t from = 0) {
    for (size_t i = from; i < m.size(); ++i)
        if (m[i].id == id) return i;
    ADD_FAILURE() << "no item " << id;
    return m.size();
}
// Looks at depth 0 only, so a nested popup with the same name is not taken for one of the menu
// bar.
size_t FindPopup(const Menu& m, const std::string& name) {
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].id == -1 && m[i].depth == 0 && m[i].text == name) return i;
    ADD_FAILURE() << "no popup " << name;
    return m.size();
}
// Takes out the popup with all rows below it, up to the next row of depth 0 or the end. For
// "Sor&t" with its four items, five rows go.
void RemovePopup(Menu& m, const std::string& name) {
    size_t i = FindPopup(m, name), j = i + 1;
    while (j < m.size() && m[j].depth > 0)
        ++j;
    m.erase(m.begin() + long(i), m.begin() + long(j));
}
void Retext(Menu& m, int id, const char* text, size_t from = 0) {
    m[Find(m, id, from)].text = text;
}

// Menus 5, 8 and 11 are built from this text, so a change here changes what is expected of them
// too. The m delimiter is needed because texts such as "M&ulti-Month()" contain a parenthesis
// followed by a quote, which would end a plain raw string.
const char* const kMenu10 =
    R"m([&File] 57600 "&New\tCtrl+N", 57601 "&Open...\tCtrl+O", 57602 "&Close\tCtrl+F4", -, 1518 "&Update Networked Files\tCtrl+R", -, 57603 "&Save\tCtrl+S", 57604 "Save &As...\tF12", -, 40047 "Propert&ies", 1523 "&Mail Calendar", -, 57607 "&Print...\tCtrl+P", 57608 "Print Pre&view...", 57605 "Pa&ge Setup...", -, 57616 (recent files), -, 57665 "E&xit"; [&Edit] 57635 "Cu&t\tCtrl+X", 57634 "&Copy\tCtrl+C", 57637 "&Paste\tCtrl+V", 57639 "Paste &Special", 57632 "Cl&ear\tDel", 1524 "Select &All", -, 57636 "&Find...\tCtrl+F", 57640 "Repeat &Last Find"; [&Go to] 735 "&Date...\tCtrl+F5", 736 "&Next month\tCtrl+Right", 737 "&Previous month\tCtrl+Left", 738 "Next &overflow\tF5", 739 "Ne&xt page\tShift+PgDn", 740 "Previous pa&ge\tShift+PgUp", -, 1525 "Insert &Object..."; [&View] 59392 "&Toolbar...", 59393 "&Status Bar", -, 1527 "P&resentation", 730 "&Draft", -, 1530 "&Best Fit", 1531 "Fit &Width\tShift+F3", 1532 "Fit &Height\tCtrl+F3", 1529 "&Actual Size\tF3", -, 1544 "Zoom &In", 1550 "Zoom &Out", 1533 "&Custom..."; [F&ormat] 743 "&Font...", -, 787 "B&order...", 744 "&Banner...", 745 "&Picture...", -, 747 "&Category...\tCtrl+T", -, 748 "&Year", 749 "M&ulti-Month()", 750 "&Month", 751 "Multi-Wee&k()", 752 "&Week", 753 "Week &Schedule", 754 "&Day", 755 "&Text()", 756 "Month &Viewer\tCtrl+M", 757 "Week V&iewer\tCtrl+W", 758 "Day Vi&ewer\tCtrl+D", -, 760 "&Looksmith...", 759 "&Layout...\tCtrl+L"; [Eve&nts] 761 "&Add Event...\tCtrl+A", 762 "&Modify Event...\tEnter", 763 "&Delete Event", 764 "Delete Events &Before...", 40054 "&Unlink occurrence"; [Sor&t] 769 "By &Date", 770 "By De&scription", 771 "By &Priority", 772 "By &Category"; [&Tools] 785 "P&references...", 1526 "&Pictavia", 1547 "Add a &Note"; [&Window] 57650 "&Cascade", 57651 "&Tile", 1551 "Half &Height", 1553 "Half &Width"; [&Help] 1554 "&Help Topics", -, 57664 "&About Vellora...".)m";

// Menu 1 names its items by the calendar menu's texts unless it gives its own.
const char* const kMenu1 =
    R"m([&File] 57600 "&New\tCtrl+N", 57601 "&Open...\tCtrl+O", 57602 "&Close\tCtrl+F4", -, 1518 "&Update Networked Files\tCtrl+R", -, 57603 "&Save\tCtrl+S", 57604 "Save &As...", 1523 "Send &Mail", -, 57607 "&Print...\tCtrl+P", 57608 "Print Pre&view...", 57605 "Pa&ge Setup...", -, 57616 (recent files), -, 57665 "E&xit"; [&View] 59392 "&Toolbar...", 59393 "&Status Bar", -, 1527 "P&resentation", 730 "&Draft", -, 1530 "&Best Fit", 1531 "Fit &Width\tShift+F3", 1552 "Fit &Height", 1529 "&Actual Size\tF3", -, 1544 "Zoom &In", 1550 "Zoom &Out", 1533 "&Custom..."; [&Help] 1554 "&Help Topics", -, 57664 "&About Vellora...".)m";

// Menu 10 with other texts under the same ids: F5 is shown at the Go to popup and no longer at
// Next overflow, and months become periods.
Menu Menu5() {
    Menu m = ParseMenu(kMenu10);
    m[FindPopup(m, "&Go to")].text = "&Go to\tF5";
    Retext(m, 736, "&Next period\tCtrl+Right");
    Retext(m, 737, "&Previous period\tCtrl+Left");
    Retext(m, 738, "Next &overflow");
    return m;
}

// Serves menu 6 as well, which the test expects to be equal.
Menu Menu11() {
    Menu m = ParseMenu(kMenu10);
    // Replaces the whole row, since the mail command has another id here and not just another
    // text.
    m[Find(m, 1523)] = {1, 40046, "&Mail Event List"};
    m[FindPopup(m, "&Go to")].text = "&Go to\tF5";
    Retext(m, 738, "Next &overflow\tCtrl+O");
    // These items keep their commands but show no shortcut. In accelerator table 11, F3 repeats
    // the last find, and the other keys are absent.
    Retext(m, 1531, "Fit &Width");
    Retext(m, 1532, "Fit &Height");
    Retext(m, 1529, "&Actual Size");
    Retext(m, 747, "&Category...");
    m.erase(m.begin() + long(Find(m, 40054)));
    return m;
}

// Every insertion or removal shifts the rows behind it, so each step looks its position up again
// instead of keeping an index from before.
Menu Menu8() {
    Menu m = ParseMenu(kMenu10);
    size_t save = Find(m, 57603);
    // The Save command turns into a popup with one item below it. From here on, no row has the id
    // 57603.
    m[save] = {1, -1, "&Save\tCtrl+S"};
    m.insert(m.begin() + long(save) + 1, {2, 1520, "All"});
    size_t as = Find(m, 57604);
    m[as] = {1, -1, "Save &As..."};
    // The nested item keeps the id 57604 that its parent row gave up, and the depth 2 places it
    // under "Save &As...".
    m.insert(m.begin() + long(as) + 1, {2, 57604, "Calendar"});
    m.insert(m.begin() + long(FindPopup(m, "&Edit")) + 1, {1, 57643, "&Undo\tCtrl+Z"});
    m.insert(m.begin() + long(Find(m, 730)), {1, 729, "&Normal"});
    m[Find(m, 1550)] = {1, 1556, "Zoom &Out"};
    // Puts a second 1526 into the menu, ahead of the one under Tools, until that one is removed
    // below.
    m.insert(m.begin() + long(Find(m, 1533)) + 1, {1, 1526, "&Pictavia"});
    for (int id : {756, 757, 758})
        m.erase(m.begin() + long(Find(m, id)));
    RemovePopup(m, "Eve&nts");
    RemovePopup(m, "Sor&t");
    // The search starts at the Tools popup; from the beginning it would find and erase the item
    // just added after 1533.
    m.erase(m.begin() + long(Find(m, 1526, FindPopup(m, "&Tools"))));
    // A mail window sends its message from the File menu.
    m.insert(m.begin() + long(Find(m, 1523)) + 1, {1, 57611, "Sen&d Mail..."});
    return m;
}

// One line for each row, indented by two blanks per level, so a failed comparison shows readable
// menus instead of raw structures.
std::string Show(const Menu& m) {
    std::string s;
    for (const Row& r : m)
        s += std::string(size_t(r.depth) * 2, ' ') + std::to_string(r.id) + " " + r.text + "\n";
    return s;
}

// "Ctrl+A 761; Ctrl+B 61448; ..." as (flags, key, command).
struct Key {
    // Always contains FVIRTKEY, with FCONTROL, FSHIFT and FALT added as needed.
    int flags;
    int key;
    int cmd;
    // Needed for sorting: both sides are put into the same order before they are compared.
    bool operator<(const Key& o) const {
        return std::tie(flags, key, cmd) < std::tie(o.flags, o.key, o.cmd);
    }
    bool operator==(const Key&) const = default;
};

// An entry with "and" gives two keys: "Ctrl+O 57601 and 738" becomes (FVIRTKEY | FCONTROL, 0x4F)
// once with 57601 and once with 738. The count of the result can therefore exceed the number of
// entries in the text.
std::vector<Key> ParseKeys(const std::string& text) {
    std::vector<Key> keys;
    static const std::regex entry(R"(([^;]+?) (\d+)(?: and (\d+))?(?:;|$))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        // The name of every entry after the first starts with the blank that follows the
        // semicolon, and a prefix is recognised only at the very start.
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        int flags = FVIRTKEY;
        // Strips the prefix and sets its flag when the name starts with it. The result tells the
        // loop below whether to try again.
        auto take = [&](const char* prefix, int f) {
            if (name.rfind(prefix, 0) == 0) {
                name.erase(0, std::strlen(prefix));
                flags |= f;
                return true;
            }
            return false;
        };
        // Runs until no prefix is left, so their order doesn't matter: "Alt+Shift+W" loses Alt+ in
        // the first round and Shift+ in the second, which leaves "W".
        while (take("Ctrl+", FCONTROL) || take("Shift+", FSHIFT) || take("Alt+", FALT)) {
        }
        int key = 0;
        // A capital letter is its own virtual key code. Function keys count up from 0x6F, so F1 is
        // 0x70 and F12 is 0x7B; the digit after the F tells them from a name that merely starts
        // with that letter.
        if (name.size() == 1)
            key = name[0];
        else if (name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
            key = 0x6F + std::stoi(name.substr(1));
        else {
            static const std::pair<const char*, int> named[] = {
                {"Del", 0x2E},   {"Esc", 0x1B},   {"Enter", 0x0D},     {"Left", 0x25}, {"Right", 0x27},
                {"PgDn", 0x22},  {"PgUp", 0x21},  {"Num+", 0x6B},      {"Num-", 0x6D}, {"Backspace", 0x08},
                {"Insert", 0x2D}};
            for (auto [n, k] : named)
                if (name == n) key = k;
        }
        // A key still 0 means that the name is in none of the three forms. It is reported by name,
        // and the entry is added all the same.
        EXPECT_NE(key, 0) << name;
        keys.push_back({flags, key, std::stoi((*it)[2])});
        if ((*it)[3].matched) keys.push_back({flags, key, std::stoi((*it)[3])});
    }
    return keys;
}

// The pieces are joined into one string, so each has to end with a semicolon and a blank. Without
// the semicolon, two entries would run together into one unknown key name.
const char* const kKeys10 =
    "Ctrl+A 761; Ctrl+B 61448; Ctrl+C 57634; Ctrl+D 758; Ctrl+F 57636; Ctrl+I 61449; Alt+Shift+W 40078; Ctrl+L 759; "
    "Ctrl+M 756; Alt+Shift+Q 40079; Ctrl+N 57600; Ctrl+O 57601; Ctrl+P 57607; Alt+Shift+Z 40080; Ctrl+R 1518; "
    "Ctrl+S 57603; Alt+Shift+N 40077; Ctrl+T 747; Ctrl+U 61450; Ctrl+V 57637; Ctrl+Num+ 61452; Del 57632; Esc 1507; "
    "F1 57669; F11 57600; F12 57604; Ctrl+F12 57601; Shift+F12 57603; Ctrl+Shift+F12 57607; Ctrl+F2 61452; "
    "Ctrl+Shift+F2 61451; F3 1529; Ctrl+F3 1532; Shift+F3 1531; F5 738; Ctrl+F5 735; Shift+F5 57636; F6 57680; "
    "Shift+F6 57681; Ctrl+Left 737; Shift+PgDn 739; Shift+PgUp 740; Enter 762; Ctrl+Right 736; Ctrl+Num- 61451; "
    "Ctrl+W 757; Ctrl+X 57635; Ctrl+Z 57643";
const char* const kKeys11 =
    "Ctrl+A 761; Ctrl+C 57634; Ctrl+F 57636; Ctrl+L 759; Ctrl+N 57600; Ctrl+O 57601 and 738; Ctrl+R 1518; "
    "Ctrl+S 57603; Ctrl+V 57637; Del 57632; Esc 1507; F1 57669; F11 57600; F12 57604; Ctrl+F12 57601; "
    "Shift+F12 57603; F3 57640; Ctrl+F5 735; F6 57680; Shift+F6 57681; Enter 762; Ctrl+X 57635; Ctrl+Z 57643";
// Table 1 with the standard command ids (undo, cut, copy, paste; help and the panes as the program's own).
const char* const kKeys1 = "Ctrl+C 57634; Ctrl+N 57600; Ctrl+O 57601; Ctrl+P 57607; Ctrl+S 57603; Ctrl+V 57637; "
                           "Ctrl+X 57635; Ctrl+Z 57643; Alt+Backspace 57643; Shift+Del 57635; Ctrl+Insert 57634; "
                           "Shift+Insert 57637; F1 57669; F6 57680; Shift+F6 57681";

std::vector<Key> LoadedKeys(HMODULE velres, int id) {
    HACCEL table = LoadAccelerators(velres, MAKEINTRESOURCE(id));
    EXPECT_NE(table, nullptr) << "accelerators " << id;
    std::vector<Key> keys;
    if (!table) return keys;
    // The first call, without a buffer, only returns the number of entries; the second one fills
    // the vector.
    std::vector<ACCEL> raw(size_t(CopyAcceleratorTable(table, nullptr, 0)));
    CopyAcceleratorTable(table, raw.data(), int(raw.size()));
    // Masks the flags down to the four that ParseKeys can produce, so that another bit, such as
    // FNOINVERT, makes no difference.
    for (const ACCEL& a : raw)
        keys.push_back({a.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), a.key, a.cmd});
    return keys;
}

class VelresTables : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // Has to come before LoadLibrary, which is given a bare file name and must find it in the
        // folder of the built programs.
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr);
    }
    // Also runs when SetUp failed to load the library, hence the check. The folder is reset before
    // the base class cleans up.
    void TearDown() override {
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    HMODULE m_velres = nullptr;
};

} // namespace

TEST_F(VelresTables, MenusItemByItem) {
    const Menu m10 = ParseMenu(kMenu10);
    // Guards the parser: since it skips what it can't read, a slip in the pasted text would
    // otherwise show only as missing rows.
    ASSERT_GT(m10.size(), 90u);
    const struct {
        int id;
        Menu expected;
    } cases[] = {{10, m10}, {5, Menu5()}, {11, Menu11()}, {6, Menu11()}, {1, ParseMenu(kMenu1)}, {8, Menu8()}};
    // Both sides go through Show, so ids, texts, depths and order are all compared in one string.
    for (const auto& c : cases)
        EXPECT_EQ(Show(Loaded(m_velres, c.id)), Show(c.expected)) << "menu " << c.id;

    const Menu toolbars = {{0, -1, "&Toolbars"}, {1, 106, "&Main"},     {1, 107, "&Edit"},
                           {1, 108, "&View"},    {1, 109, "&Navigate"}, {1, 110, "&Launch"},
                           {1, 40048, "&Workbook"}};
    EXPECT_EQ(Show(Loaded(m_velres, 2)), Show(toolbars));
    // The object menu's verb placeholder is filled in by the class library.
    const Menu ole = Loaded(m_velres, 18);
    EXPECT_EQ(ole[Find(ole, 57872)].text, "<<OLE VERB GO HERE>>");
    // The first row is the popup itself, so this checks the name of the menu and not one of its
    // items.
    EXPECT_EQ(Loaded(m_velres, 1572).front().text, "OLE");
    EXPECT_EQ(Loaded(m_velres, 6004).front().text, "EventList");
    EXPECT_FALSE(Loaded(m_velres, 6001).empty());
}

TEST_F(VelresTables, AcceleratorsKeyByKey) {
    std::vector<Key> t10 = ParseKeys(kKeys10), t11 = ParseKeys(kKeys11), t5;
    // The counts catch entries lost in parsing. Table 11 has 23 entries in the text but 24 keys,
    // because Ctrl+O carries two commands.
    ASSERT_EQ(t10.size(), 48u);
    ASSERT_EQ(t11.size(), 24u);
    // Table 5 is table 10 without the four hidden keys, Shift+F5 and Ctrl+Num-.
    for (const Key& k : t10) {
        const bool hidden = k.cmd >= 40077 && k.cmd <= 40080;
        // The flags must match exactly: 0x74 is F5, and plain F5 and Ctrl+F5 stay in the table.
        // With the four hidden keys and Ctrl+Num- also gone, 42 of the 48 keys remain.
        const bool shiftF5 = k.flags == (FVIRTKEY | FSHIFT) && k.key == 0x74;
        const bool numMinus = k.flags == (FVIRTKEY | FCONTROL) && k.key == 0x6D;
        if (!hidden && !shiftF5 && !numMinus) t5.push_back(k);
    }
    const struct {
        int id;
        std::vector<Key> expected;
    } cases[] = {{10, t10}, {5, t5}, {11, t11}, {6, t11}, {1, ParseKeys(kKeys1)}};
    // Taken by value because the expected keys are sorted in place while the table of cases is
    // const.
    for (auto c : cases) {
        std::vector<Key> loaded = LoadedKeys(m_velres, c.id);
        // The order within a table is not part of the check, so both sides are sorted; a missing,
        // extra or doubled key still makes them differ.
        std::sort(loaded.begin(), loaded.end());
        std::sort(c.expected.begin(), c.expected.end());
        EXPECT_EQ(loaded, c.expected) << "accelerator table " << c.id;
    }
}

TEST_F(VelresTables, StringsOfTheProgram) {
    for (UINT id : {14u, 29u, 32u, 33u, 34u, 57344u, 1601u, 61465u, 61466u, 61467u, 61458u, 61459u, 10u, 5u, 11u,
                    6u, 8u, 1589u, 1588u, 130u, 135u, 140u}) {
        char text[512] = {};
        // LoadString returns the number of characters copied and 0 for a string that doesn't
        // exist, so this asks for a string that exists and is not empty.
        EXPECT_GT(LoadString(m_velres, id, text, sizeof text), 0) << "string " << id;
    }
    char text[64] = {};
    // These two ids must have no string at all.
    EXPECT_EQ(LoadString(m_velres, 61, text, sizeof text), 0);
    EXPECT_EQ(LoadString(m_velres, 24820, text, sizeof text), 0);
    LoadString(m_velres, 57344, text, sizeof text);
    EXPECT_STREQ(text, "Velmain 3.0");
    LoadString(m_velres, 32, text, sizeof text);
    EXPECT_STREQ(text, "Norvane");

    // Every command of a menu has its status prompt and tip.
    for (int id : {1, 5, 6, 8, 10, 11}) {
        HMENU menu = LoadMenu(m_velres, MAKEINTRESOURCE(id));
        Menu rows;
        Flatten(menu, 0, rows);
        DestroyMenu(menu);
        for (const Row& r : rows) {
            // Leaves out popups (-1) and separators (0), which have no command and so no prompt.
            if (r.id > 0) {
                // The buffer is small and may cut a long prompt, but the count is above 0 all the
                // same, which is all that is checked.
                EXPECT_GT(LoadString(m_velres, UINT(r.id), text, sizeof text), 0) << "prompt " << r.id;
            }
        }
    }
}
