/*
 * Writes file associations to HKCR and compares the argument list that VLAssociatedCommand builds
 * from them with the expected words. The file name has to end up inside a single word, whatever
 * characters it holds and however the command quotes its %1.
 */
#include "ole/Associations.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

class Associations : public PlatformTestEnv {
protected:
    static void Register(const std::string& ext, const std::string& type, const std::string& verb,
                         const std::string& command) {
        // The lookup has two steps: the extension names a type, and the type's shell key holds the
        // command for the verb.
        RegSetValue(HKEY_CLASSES_ROOT, ext.c_str(), REG_SZ, type.c_str(), DWORD(type.size()));
        const std::string key = type + "\\shell\\" + verb + "\\command";
        RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, command.c_str(), DWORD(command.size()));
    }
};

using Words = std::vector<std::string>;

} // namespace

TEST_F(Associations, TheFileIsOneArgumentWhateverItsNameHolds) {
    struct Case {
        const char* command;
        const char* file;
        Words expected;
    };
    // Spaces, quotes, a semicolon and an ampersand would split the name if the command were
    // treated as shell text.
    const char* odd = "C:\\My Docs\\a \"b\"; rm -rf c & d.vlk";
    // Without a %1 the file is appended as the last word. A "%1" inside the file's own name is not
    // replaced again, and an empty command gives no words.
    for (const Case& c : {
             Case{"\"C:\\My Apps\\VIEW.EXE\" \"%1\"", odd, {"C:\\My Apps\\VIEW.EXE", odd}},
             Case{"C:\\VIEW.EXE %1", odd, {"C:\\VIEW.EXE", odd}},
             Case{"C:\\VIEW.EXE /open %1 -x", "C:\\a.vlk", {"C:\\VIEW.EXE", "/open", "C:\\a.vlk", "-x"}},
             Case{"C:\\VIEW.EXE /p:%1", "C:\\a b.vlk", {"C:\\VIEW.EXE", "/p:C:\\a b.vlk"}},
             Case{"C:\\VIEW.EXE", odd, {"C:\\VIEW.EXE", odd}},
             Case{"C:\\VIEW.EXE -v", "C:\\%1.vlk", {"C:\\VIEW.EXE", "-v", "C:\\%1.vlk"}},
             Case{"C:\\VIEW.EXE \"%1\" \"%1\"", "C:\\%1.vlk", {"C:\\VIEW.EXE", "C:\\%1.vlk", "C:\\%1.vlk"}},
             Case{"", "C:\\a.vlk", {}},
         }) {
        Register(".vlk", "VL.Linked", "open", c.command);
        EXPECT_EQ(VLAssociatedCommand(c.file, "open"), c.expected) << c.command;
    }
    // Another verb, another extension, no extension: nothing registered.
    EXPECT_EQ(VLAssociatedCommand("C:\\a.vlk", "print"), Words{});
    EXPECT_EQ(VLAssociatedCommand("C:\\a.other", "open"), Words{});
    // The dot belongs to a folder here, so the file has no extension although .vlk is registered.
    EXPECT_EQ(VLAssociatedCommand("C:\\dir.vlk\\noext", "open"), Words{});
}
