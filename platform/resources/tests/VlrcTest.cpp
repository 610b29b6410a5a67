// The resource compiler against its fixture, outside readers (windres, Python's cp1252 codec) and bad
// scripts.

#include "data/fixture.h"

#include "resformat/ByteIO.h"
#include "resformat/ElfSection.h"
#include "resformat/ResFile.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// An unset variable gives an empty string rather than a null pointer, so the test then fails on a
// path that does not exist.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string VlrcPath() {
    return Env("VL_BIN_DIR") + "/vlrc";
}
std::string Data(const std::string& name) {
    return Env("VL_TEST_DATA") + "/" + name;
}

class Vlrc : public PlatformTestEnv {
protected:
    // Compiles a script; the exit code and what vlrc said go to rc and *messages.
    std::string Compile(const std::string& script, int* rc, std::string* messages = nullptr) {
        // Both names are fixed inside the scratch directory, so a second compilation in the same
        // test overwrites the first one's output and log.
        std::string out = Scratch("out.res");
        std::string log = Scratch("vlrc.log");
        // The command goes through a shell: the quotes keep paths with spaces whole, and the
        // redirection sends the error output to the log.
        RunCommand(VlrcPath() + " -o '" + out + "' '" + script + "' 2>'" + log + "'", rc);
        if (messages) *messages = ReadNativeFile(log);
        return out;
    }
};

TEST_F(Vlrc, FixtureListingEqualsTheCheckedInOne) {
    // Starts at -1 so that a command that did not set it cannot pass for success.
    int rc = -1;
    std::string res = Compile(Data("fixture.rc"), &rc);
    ASSERT_EQ(rc, 0);
    std::string listing = RunCommand(VlrcPath() + " --dump '" + res + "'", &rc);
    EXPECT_EQ(rc, 0);
    // The listing is compared as a whole, so a change to the fixture script or to the dump format
    // needs fixture.dump renewed with it.
    EXPECT_EQ(listing, ReadNativeFile(Data("fixture.dump")));

    // The blob this test program carries in its .vlrsrc section is the same compilation, byte for byte.
    std::vector<BYTE> section;
    // Links the two halves of the tests: what the lookup tests read from the running program is
    // what the compiler makes of fixture.rc.
    ASSERT_TRUE(VLReadElfSection("/proc/self/exe", ".vlrsrc", section));
    std::string bytes = ReadNativeFile(res);
    EXPECT_EQ(std::string(section.begin(), section.end()), bytes);
}

TEST_F(Vlrc, WindresDecompilesTheBlobToTheSameIdsAndTexts) {
    const std::string windres = "/usr/bin/x86_64-w64-mingw32-windres";
    // The tool is optional on a build machine, so its absence skips the test instead of failing
    // it.
    if (::access(windres.c_str(), X_OK) != 0) GTEST_SKIP() << "binutils-mingw-w64-x86-64 is not installed";
    int rc = -1;
    std::string res = Compile(Data("fixture.rc"), &rc);
    ASSERT_EQ(rc, 0);
    std::string cmd = windres;
    cmd += " -J res -O rc -i '";
    cmd += res;
    // Error output is joined to the text so that a failure message shows what windres said.
    cmd += "' 2>&1";
    std::string rcText = RunCommand(cmd, &rc);
    ASSERT_EQ(rc, 0) << rcText;
    // These are windres's own spellings: \351 is octal for 0xE9, é, and \374 for 0xFC, ü. In the
    // accelerators 79 is the letter O, matching the menu's Ctrl+O, and 17 is the control code of
    // Ctrl+Q. Each text is searched for on its own, so their order in the output does not matter.
    for (const char* expected : {"26062 DIALOG",
                                 "CAPTION L\"R\\351glages\"",
                                 "FONT 8, \"MS Sans Serif\"",
                                 "DEFPUSHBUTTON \"OK\", 1, 129, 7, 50, 14, 0x50010001",
                                 "CONTROL \"\", 1004, \"msctls_updown32\", 0x500000a0, 90, 45, 10, 12",
                                 "ICON 131, 65535, 150, 64",
                                 "100, L\"Caf\\351\"",
                                 "101, \"Say \"\"cheese\"\"\\tand\\\\or\\nsmile\"",
                                 "31, \"Sixteen plus fifteen\"",
                                 "MENUITEM \"&Open...\\tCtrl+O\", 57601",
                                 "MENUITEM SEPARATOR",
                                 "POPUP \"&Help\", HELP",
                                 "MENUITEM L\"&About\\x2026\", 57664, CHECKED, GRAYED",
                                 "79, 57601, VIRTKEY, CONTROL",
                                 "17, 57665, ASCII",
                                 "\"a\", 1234, ALT",
                                 "FILEVERSION 3, 0, 3, 0",
                                 "VALUE \"FileDescription\", L\"Fixture f\\374r Tests\"",
                                 "VALUE \"Translation\", 0x409, 1252",
                                 "\"ORDERHZU\" 2 /* RT_BITMAP */",
                                 "\"GALLERY\" \"STYLES\"",
                                 "131 14 /* RT_GROUP_ICON */",
                                 "132 12 /* RT_GROUP_CURSOR */",
                                 "0x3, 0x5,\t/* Hotspot x: 3, y: 5.  */"})
        EXPECT_NE(rcText.find(expected), std::string::npos) << expected;
}

// Every character cp1252 has, written as UTF-8 by Python, comes out as the UTF-16 that Python's codec gives.
TEST_F(Vlrc, EveryCp1252CharacterMatchesPythonsCodec) {
    std::string script = Scratch("all.rc");
    std::string expectedHex = Scratch("expected.hex");
    // Leaves out the quote and the backslash, which have a meaning inside a script string, and the
    // five codes that cp1252 does not define. Of the 224 values from 0x20 to 0xFF, 217 remain.
    // They become string 1 of a script, and their UTF-16LE bytes are stored as hex for the
    // comparison.
    std::string py =
        "b = bytes(x for x in range(0x20, 0x100) if x not in (0x22, 0x5C, 0x81, 0x8D, 0x8F, 0x90, 0x9D))\n"
        "t = b.decode('cp1252')\n"
        "open('" +
        script +
        "', 'w', encoding='utf-8').write('STRINGTABLE\\nBEGIN\\n 1 \"' + t + '\"\\nEND\\n')\n"
        "open('" +
        expectedHex + "', 'w').write(t.encode('utf-16-le').hex())\n";
    WriteNativeFile(Scratch("gen.py"), py);
    int rc = -1;
    RunCommand(PythonPath() + " '" + Scratch("gen.py") + "'", &rc);
    ASSERT_EQ(rc, 0);
    std::string res = Compile(script, &rc);
    ASSERT_EQ(rc, 0);
    std::string bytes = ReadNativeFile(res);
    std::vector<VLResEntry> entries;
    ASSERT_TRUE(
        VLParseResBlob(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), entries));
    // A single string fills a single block, so one entry is expected.
    ASSERT_EQ(entries.size(), 1u);
    VLByteReader r(entries[0].data);
    EXPECT_EQ(r.Word(), 0); // string 0 is empty
    // The length counts UTF-16 units, hence twice as many bytes: 217 characters take 434.
    WORD n = r.Word();
    auto text = r.Bytes(size_t(n) * 2);
    std::string hex;
    char buf[3];
    for (BYTE b : text) {
        // Lower-case digits, as Python's hex() writes them; the buffer holds two digits and the
        // terminator.
        std::snprintf(buf, sizeof buf, "%02x", b);
        hex += buf;
    }
    EXPECT_EQ(hex, ReadNativeFile(expectedHex));
}

TEST_F(Vlrc, BadScriptsFailWithFileAndLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"omega.rc", "STRINGTABLE\nBEGIN\n  1 \"fine\"\n  2 \"\xCE\xA9mega\"\nEND\n",
         "omega.rc:4: character U+03A9 has no Windows-1252 form"},
        {"broken.rc", "STRINGTABLE\nBEGIN\n  1 \"caf\xC3\"\nEND\n", "broken.rc:3: malformed UTF-8"},
        {"twice.rc", "STRINGTABLE\nBEGIN\n  1 \"a\"\n\n  1 \"b\"\nEND\n",
         "twice.rc:5: string 1 already defined at"},
        {"undefined.rc",
         "IDD_NOWHERE DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"x\", IDC_NOWHERE, 1, 1, 1, 1\nEND\n",
         "undefined.rc:3: undefined symbol IDC_NOWHERE"},
        {"missing.rc", "\n1 BITMAP \"nowhere.bmp\"\n", "missing.rc:2: cannot find 'nowhere.bmp'"},
        {"extended.rc", "1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n",
         "extended.rc:1: DIALOGEX resources are not supported"},
        {"header.rc", "#include \"bad.h\"\n", "bad.h:2: #endif without #if"},
    };
    // Has to exist before the loop reaches header.rc, which includes it from the same directory.
    WriteNativeFile(Scratch("bad.h"), "#define X 1\n#endif\n");
    for (const auto& c : cases) {
        std::string script = Scratch(c.name);
        WriteNativeFile(script, c.text);
        int rc = -1;
        std::string messages;
        std::string out = Compile(script, &rc, &messages);
        EXPECT_EQ(rc, 1) << c.name;
        // A search within the output rather than equality, so a path in front of the file name or
        // further text behind the message is allowed.
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.name << ": " << messages;
        // A failed compilation must not leave a result file that a later build step could take for
        // a good one.
        EXPECT_NE(::access(out.c_str(), F_OK), 0) << c.name << " left an output";
    }
}

} // namespace
