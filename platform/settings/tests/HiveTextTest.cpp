// The hive text the registry writes reads back whole.

#include "settings/Registry.h"

#include "testing/PlatformTestEnv.h"

namespace {

class HiveText : public PlatformTestEnv {};

TEST_F(HiveText, TextReadThroughAnEscapeThatIsNoUtf8IsWrittenEscaped) {
    // Written raw, the bytes would make the line, and so the whole hive, unreadable to the next process.
    WriteNativeFile(Root() + "/registry/HKCU.reg",
                    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"Old\"=\"\\xED\\xA0 \xC3\xA9\"\n\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\A", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "New", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string text = ReadNativeFile(Root() + "/registry/HKCU.reg");
    EXPECT_NE(text.find("\"Old\"=\"\\xED\\xA0 \\xC3\\xA9\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"New\"=\"x\"\n"), std::string::npos) << text;
}

} // namespace
