/*
 * Checks the INI file functions against files whose exact bytes the tests control: what a read
 * makes of untidy text, which lines a write may touch, and what counts come back when the buffer
 * is too small. Seed and Ini put a file in place and read it back without the profile functions,
 * while Get and Names look at the same file through them, so that both views can be compared. A
 * bare file name means the Windows folder of the test's root, and the calls that take no file name
 * work on WIN.INI there. The last test forks two processes that write to one file.
 */
#include "settings/Profile.h"
#include "settings/SettingsHooks.h"

#include "testing/PlatformTestEnv.h"

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // Fixes the row used when a call fills in the [intl] section of WIN.INI, so that the
        // expected sLanguage=enu doesn't depend on the machine.
        VLSetLocaleOverride("C");
    }
    std::string WinDir() const { return Root() + "/Windows"; }
    std::string Ini(const char* name) const { return ReadNativeFile(WinDir() + "/" + name); }
    void Seed(const char* name, const std::string& bytes) const {
        WriteNativeFile(WinDir() + "/" + name, bytes);
    }

    // The string is built from the returned count, so a wrong count shows up as a wrong value. The
    // default text "<default>" tells a missing key from one whose value is empty.
    static std::string Get(const char* sec, const char* key, const char* file,
                           const char* def = "<default>") {
        char buf[256];
        DWORD n = GetPrivateProfileString(sec, key, def, buf, sizeof buf, file);
        return std::string(buf, n);
    }
    // A double-NUL list as the names it holds.
    static std::vector<std::string> Names(const char* buf) {
        std::vector<std::string> names;
        // Each step jumps over a name and its NUL; the empty name at the end of the list stops the
        // loop. An empty list starts with that NUL and gives no names.
        for (const char* p = buf; *p; p += strlen(p) + 1)
            names.emplace_back(p);
        return names;
    }
};

// Each line stands for one reading rule: blanks around names and values, matching and mixed
// quotes, a comment, a repeated key, a line without an equals sign, a repeated section, and
// numbers with signs, zeros, quotes or trailing letters.
const char kReadFixture[] = "; settings for the tests\r\n"
                            "[General]\r\n"
                            "Path = C:\\VELLORA\\  \r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single='x'\r\n"
                            "Mixed=\"abc'\r\n"
                            "Empty=\r\n"
                            "  Indented\t=\tyes\r\n"
                            ";Commented=1\r\n"
                            "Dir\\Key=back\r\n"
                            "path=duplicate\r\n"
                            "no equals sign here\r\n"
                            "[general]\r\n"
                            "Path=shadowed\r\n"
                            "Other=only in the second\r\n"
                            "[Ints]\r\n"
                            "a=  -12abc\r\n"
                            "b=abc\r\n"
                            "c=\r\n"
                            "d=007\r\n"
                            "e=+5\r\n"
                            "f=\"42\"\r\n";

TEST_F(ProfileTest, ReadingRules) {
    Seed("TEST.INI", kReadFixture);
    struct Case {
        const char* sec;
        const char* key;
        const char* value;
    } cases[] = {
        {"General", "path", "C:\\VELLORA\\"},
        {"GENERAL", "Quoted", "  spaced  "},
        {"general", "Single", "x"},
        {"General", "Mixed", "\"abc'"},
        {"General", "Empty", ""},
        {"General", "indented", "yes"},
        {"General", ";Commented", "<default>"},
        {"General", "Dir\\Key", "back"},
        {"General", "Other", "<default>"},
        {"General", "no equals sign here", "<default>"},
        {"Missing", "Path", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.sec, c.key, "TEST.INI"), c.value) << c.sec << "/" << c.key;
    // Trailing blanks and tabs are cut from the default text as well.
    EXPECT_EQ(Get("General", "Nope", "TEST.INI", "dflt  \t"), "dflt");
    EXPECT_EQ(Get("General", "Path", "NOFILE.INI"), "<default>");

    // Digits are read up to the first other character, so -12abc gives -12, returned as an
    // unsigned number. Text without leading digits gives 0, and so does a plus sign. The default
    // 77 is used for an empty value as well as for an absent key.
    struct IntCase {
        const char* key;
        UINT value;
    } ints[] = {{"a", UINT(-12)}, {"b", 0}, {"c", 77}, {"d", 7}, {"e", 0}, {"f", 42}, {"absent", 77}};
    for (const IntCase& c : ints)
        EXPECT_EQ(GetPrivateProfileInt("ints", c.key, 77, "test.ini"), c.value) << c.key;

    char buf[256];
    // The seven names have 41 characters and a NUL each, which makes 48; the extra NUL that ends
    // the list is not counted. The comment, the duplicate and the line without an equals sign are
    // left out.
    ASSERT_EQ(GetPrivateProfileString("General", nullptr, "", buf, sizeof buf, "TEST.INI"), 48u);
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"Path", "Quoted", "Single", "Mixed", "Empty", "Indented",
                                                    "Dir\\Key"}));
    ASSERT_GT(GetPrivateProfileSectionNames(buf, sizeof buf, "TEST.INI"), 0u);
    // The repeated section is listed once, under its first spelling.
    EXPECT_EQ(Names(buf), (std::vector<std::string>{"General", "Ints"}));
    ASSERT_GT(GetPrivateProfileSection("Ints", buf, sizeof buf, "TEST.INI"), 0u);
    // A section read as a whole keeps the text after the equals sign as it stands, with its blanks
    // and quotes.
    EXPECT_EQ(Names(buf),
              (std::vector<std::string>{"a=  -12abc", "b=abc", "c=", "d=007", "e=+5", "f=\"42\""}));
}

TEST_F(ProfileTest, TruncatedValuesAndListsReturnTheDocumentedCounts) {
    // Thirty keys of nine characters: a key list of 300 bytes.
    std::string text = "[Keys]\r\n";
    for (int i = 1; i <= 30; ++i)
        text += "Key" + std::string(4, '0') + (i < 10 ? "0" : "") + std::to_string(i) + "=v\r\n";
    text += "[Empty]\r\n";
    Seed("LIST.INI", text);

    std::vector<char> buf(512, 'X');
    // A list that is cut returns size - 2, since two NULs must still fit. The 26th name starts at
    // 25 * 10 = 250 and keeps the four characters up to 253; bytes 254 and 255 hold the NULs, and
    // the X at 256 shows that nothing was written past the given size.
    EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf.data(), 256, "LIST.INI"), 254u);
    EXPECT_EQ(std::string(buf.data() + 250, 4), "Key0"); // the 26th name is cut inside
    EXPECT_EQ(buf[254], '\0');
    EXPECT_EQ(buf[255], '\0');
    EXPECT_EQ(buf[256], 'X');
    EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf.data(), 512, "LIST.INI"), 300u);
    EXPECT_EQ(Names(buf.data()).size(), 30u);
    // The NUL of the last name, followed by the one that ends the list.
    EXPECT_EQ(buf[299], '\0');
    EXPECT_EQ(buf[300], '\0');

    // The installer's enumerator grows its buffer while the answer is at least size - 2.
    DWORD size = 256, got = 0;
    for (;; size *= 2) {
        std::vector<char> grow(size);
        got = GetPrivateProfileString("Keys", nullptr, "", grow.data(), size, "LIST.INI");
        // At 256 the answer is 254, which is not below 254, so the size doubles; at 512 the answer
        // 300 is below 510 and the loop ends.
        if (got < size - 2) break;
    }
    EXPECT_EQ(size, 512u);
    EXPECT_EQ(got, 300u);

    // A list of exactly size - 1 bytes fits; one more byte does not.
    EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf.data(), 301, "LIST.INI"), 300u);
    EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf.data(), 300, "LIST.INI"), 298u);
    EXPECT_EQ(buf[298], '\0');
    EXPECT_EQ(buf[299], '\0');
    EXPECT_EQ(GetPrivateProfileString("Empty", nullptr, "", buf.data(), 8, "LIST.INI"), 0u);
    // Even an empty list gets both NULs, so a caller that walks it stops at once.
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '\0');
    // Ten bytes leave room for eight: Keys, its NUL and Emp, then the two ending NULs. With a
    // single byte there is no room for the pair, and the count is 0.
    EXPECT_EQ(GetPrivateProfileSectionNames(buf.data(), 10, "LIST.INI"), 8u);
    EXPECT_EQ(std::string(buf.data(), 10), std::string("Keys\0Emp\0\0", 10));
    EXPECT_EQ(GetPrivateProfileSectionNames(buf.data(), 1, "LIST.INI"), 0u);

    // A value that does not fit returns size - 1.
    EXPECT_EQ(GetPrivateProfileString("Keys", "Key000001", "", buf.data(), 2, "LIST.INI"), 1u);
    // The cut text and the "abc" that fits exactly both return 3, so the count alone can't tell a
    // caller whether anything was lost.
    EXPECT_EQ(GetPrivateProfileString("Keys", "Nope", "abcdef", buf.data(), 4, "LIST.INI"), 3u);
    EXPECT_STREQ(buf.data(), "abc");
    EXPECT_EQ(GetPrivateProfileString("Keys", "Nope", "abc", buf.data(), 4, "LIST.INI"), 3u);
    EXPECT_EQ(GetPrivateProfileString("Keys", "Nope", "abc", buf.data(), 0, "LIST.INI"), 0u);
}

TEST_F(ProfileTest, WritesChangeOnlyTheLinesTheyMust) {
    // The line ends are mixed and the last line has none, to show what a write keeps.
    Seed("EDIT.INI", "[A]\r\nx=1\r\nnot a setting\r\n\r\n[B]\ny = 2\nz=3");
    EXPECT_TRUE(WritePrivateProfileString("a", "X", "9", "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("A", "new", "n", "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("b", "Y", "two", "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("b", "w", "4", "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", "EDIT.INI"));
    // A changed line keeps the spelling of its key and its own line end (y=two still ends in a
    // bare LF), but loses the blanks around the equals sign. A new key goes after the section's
    // last line with text, ahead of the blank line. The unfinished z=3 gets a line end before w=4
    // is added, and a new section is set off by a blank line.
    EXPECT_EQ(Ini("EDIT.INI"),
              "[A]\r\nx=9\r\nnot a setting\r\nnew=n\r\n\r\n[B]\ny=two\nz=3\r\nw=4\r\n\r\n[C]\r\nk=v\r\n");
    // A NULL value removes the key, a NULL key the section.
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, "EDIT.INI"));
    EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "EDIT.INI"));
    EXPECT_EQ(Ini("EDIT.INI"), "[A]\r\nnot a setting\r\nnew=n\r\n\r\n[C]\r\nk=v\r\n");
    EXPECT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, "EDIT.INI"));
    // Removing what isn't there succeeds, and must not create the file.
    EXPECT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, "NONE.INI"));
    EXPECT_FALSE(std::filesystem::exists(WinDir() + "/NONE.INI"));
    // A section set as a whole keeps its place; NULL removes it.
    EXPECT_TRUE(WritePrivateProfileSection("a", "p=1\0q=2\0", "EDIT.INI"));
    EXPECT_EQ(Ini("EDIT.INI"), "[A]\r\np=1\r\nq=2\r\n\r\n[C]\r\nk=v\r\n");
    EXPECT_TRUE(WritePrivateProfileSection("C", nullptr, "EDIT.INI"));
    EXPECT_EQ(Ini("EDIT.INI"), "[A]\r\np=1\r\nq=2\r\n\r\n");
}

TEST_F(ProfileTest, WriteProfileStringWithNullKeyRemovesTheSection) {
    EXPECT_TRUE(WriteProfileString("Velmain", "Workspace1", "C:\\CAL\\A.VL3"));
    EXPECT_TRUE(WriteProfileString("Velmain", "Workspace2", "C:\\CAL\\B.VL3"));
    EXPECT_TRUE(WriteProfileString("Other", "Kept", "yes"));
    char buf[64];
    // The 12 characters of C:\CAL\B.VL3, found although section and key are written in another
    // case.
    EXPECT_EQ(GetProfileString("velmain", "workspace2", "", buf, sizeof buf), 12u);
    EXPECT_TRUE(WriteProfileString("VELMAIN", nullptr, nullptr));
    EXPECT_EQ(GetProfileString("Velmain", nullptr, "", buf, sizeof buf), 0u);
    // The default -1 comes back as an unsigned number, so the comparison needs the cast.
    EXPECT_EQ(GetProfileInt("Velmain", "Workspace1", -1), UINT(-1));
    EXPECT_EQ(Ini("WIN.INI").find("Velmain"), std::string::npos);
    EXPECT_EQ(GetProfileString("Other", "Kept", "", buf, sizeof buf), 3u);
    // Writing to WIN.INI has also given it the [intl] section, and removing another section leaves
    // that one in place.
    EXPECT_NE(Ini("WIN.INI").find("[intl]\r\nsLanguage=enu\r\n"), std::string::npos);
}

TEST_F(ProfileTest, PythonConfigparserReadsOurFiles) {
    struct Entry {
        const char* sec;
        const char* key;
        const char* value;
    } entries[] = {
        {"General", "GraphicsPath", "C:\\VELLORA\\PICTURES"},
        {"General", "AutoSave", "1"},
        {"General", "Default duration", "60"},
        {"Recent File List", "File1", "C:\\CAL\\Caf\xE9 1995.VL3"},
        {"Recent File List", "File2", "Z:\\tmp\\x.vl3"},
        {"Date", "Separator", "."},
        {"General", "ColumnWidthTestString", "NNNNNN"},
    };
    for (const Entry& e : entries)
        ASSERT_TRUE(WritePrivateProfileString(e.sec, e.key, e.value, "UPBEAM.INI"));
    // This second write must replace the line: the strict parser below stops with an error on a
    // repeated key.
    ASSERT_TRUE(WritePrivateProfileString("General", "AutoSave", "0", "UPBEAM.INI"));
    std::string script = Scratch("dump.py");
    // The newline='' argument keeps Python from translating line ends, so a bare LF can be found,
    // and optionxform = str keeps the case of the keys. The output is written as cp1252 bytes, so
    // that the \xE9 in File1 comes back as the same single byte.
    WriteNativeFile(script,
                    "import configparser, sys\n"
                    "p = configparser.RawConfigParser(strict=True)\n"
                    "p.optionxform = str\n"
                    "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
                    "    text = f.read()\n"
                    "assert '\\n' not in text.replace('\\r\\n', ''), 'bare LF'\n"
                    "p.read_string(text)\n"
                    "for s in p.sections():\n"
                    "    for k, v in p.items(s):\n"
                    "        sys.stdout.buffer.write(('%s|%s|%s\\n' % (s, k, v)).encode('cp1252'))\n");
    int rc = -1;
    std::string out = RunCommand(PythonPath() + " " + script + " " + WinDir() + "/UPBEAM.INI", &rc);
    ASSERT_EQ(rc, 0) << out;
    // Built from the profile functions' own answers, in file order, so the two readers must agree
    // on names, values and order. ColumnWidthTestString was written last but belongs to the first
    // section.
    std::string expected;
    for (const char* sec : {"General", "Recent File List", "Date"}) {
        char keys[512];
        GetPrivateProfileString(sec, nullptr, "", keys, sizeof keys, "UPBEAM.INI");
        for (const std::string& key : Names(keys))
            expected += std::string(sec) + "|" + key + "|" + Get(sec, key.c_str(), "UPBEAM.INI") + "\n";
    }
    EXPECT_EQ(out, expected);
    EXPECT_NE(out.find("AutoSave|0"), std::string::npos);
}

TEST_F(ProfileTest, FileNamesResolveWithoutCase) {
    Seed("NWNOTES.INI", "[Settings]\r\nWordWrap=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("Settings", "WordWrap", 0, "nwnotes.ini"), 1u);
    // The write lands in the existing NWNOTES.INI; no second file is made under the other
    // spelling. A file that is new, like Fresh.ini below, takes the spelling it was given.
    EXPECT_TRUE(WritePrivateProfileString("Settings", "TabStops", "32", "NwNotes.Ini"));
    EXPECT_EQ(Ini("NWNOTES.INI"), "[Settings]\r\nWordWrap=1\r\nTabStops=32\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "Fresh.ini"));
    EXPECT_TRUE(std::filesystem::exists(WinDir() + "/Fresh.ini"));
    // A DOS path: C: is the home folder, each folder matched without case.
    std::filesystem::create_directories(Root() + "/home/Vellora/Data");
    EXPECT_TRUE(WritePrivateProfileString("Registry", "HKEY_CURRENT_USER\\Software\\Norvane", "x",
                                          "C:\\VELLORA\\data\\Setup.log"));
    EXPECT_EQ(ReadNativeFile(Root() + "/home/Vellora/Data/Setup.log"),
              "[Registry]\r\nHKEY_CURRENT_USER\\Software\\Norvane=x\r\n");
    // Forward slashes work as well as backslashes, and the backslashes in the key are plain text.
    EXPECT_EQ(Get("registry", "hkey_current_user\\software\\norvane", "c:/vellora/DATA/setup.LOG"), "x");
    // A folder that does not exist is not made.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "C:\\NoSuchDir\\x.ini"));
    EXPECT_FALSE(std::filesystem::exists(Root() + "/home/NoSuchDir"));
}

TEST_F(ProfileTest, TextThatWouldAddLinesIsRefused) {
    Seed("SAFE.INI", "[S]\r\nk=v\r\n");
    // Refused are a line break in a section, key or value, an equals sign in a key, a key that
    // starts like a section or a comment, a closing bracket in a section name, and a null section.
    struct Case {
        const char* sec;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "v\r\n[Evil]\r\nx=1"},
        {"S", "a=b", "v"},
        {"S", "[Evil]", "v"},
        {"S", ";k", "v"},
        {"S]x", "k", "v"},
        {"S\nT", "k", "v"},
        {"S", "k\n", "v"},
        {nullptr, "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.sec, c.key, c.value, "SAFE.INI")) << c.key;
    // The rules hold for each entry of a list: here the second one starts like a section, and in
    // the next call a line break sits inside an entry. One bad entry refuses the whole list, and
    // the file stays as it was.
    EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\0[Evil]\0", "SAFE.INI"));
    EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\r\nb=2\0", "SAFE.INI"));
    EXPECT_EQ(Ini("SAFE.INI"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ProfileTest, TwoProcessesWritingOneFileLoseNothing) {
    // The pipe serves as a starting gate: both children wait in read until the parent closes the
    // write end, so that their writes overlap.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t kids[2];
    for (int c = 0; c < 2; ++c) {
        kids[c] = fork();
        ASSERT_GE(kids[c], 0);
        if (kids[c] == 0) {
            // The child's own copy of the write end would keep the pipe open, and its read would
            // never return.
            close(gate[1]);
            char go;
            // Closing the gate makes read return 0, which is the signal to start; only a negative
            // result is an error. The children leave through _exit so that they don't run the rest
            // of the test program.
            if (read(gate[0], &go, 1) < 0) _exit(3);
            for (int i = 0; i < 100; ++i) {
                std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
                if (!WritePrivateProfileString(i % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), "RACE.INI"))
                    _exit(1);
            }
            _exit(0);
        }
    }
    // Closed only after both forks, so neither child gets a head start.
    close(gate[0]);
    close(gate[1]);
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<char> buf(8192);
    size_t total = 0;
    for (const char* sec : {"Even", "Odd"}) {
        GetPrivateProfileString(sec, nullptr, "", buf.data(), DWORD(buf.size()), "RACE.INI");
        // Each value equals its key, so a line mixed up between the two writers would show.
        for (const std::string& key : Names(buf.data()))
            EXPECT_EQ(Get(sec, key.c_str(), "RACE.INI"), key);
        total += Names(buf.data()).size();
    }
    // Two processes with 100 keys each, half of them in either section. A write based on an
    // outdated copy of the file would drop the other's keys and lower the total.
    EXPECT_EQ(total, 200u);
}

} // namespace
