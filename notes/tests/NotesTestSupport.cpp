/*
 * Backs the notes tests with a look at the INI file on disk, parsed by a separate Python script
 * instead of the profile code under test.
 */
#include "NotesTestSupport.h"

#include <filesystem>
#include <sstream>

bool NotesTest::IniExists() const {
    return std::filesystem::exists(IniPath());
}

IniKeys NotesTest::ReadIni() const {
    IniKeys keys;
    if (!IniExists()) return keys;
    int rc = 0;
    std::string out = RunCommand(PythonPath() + " " + std::string(getenv("VL_SOURCE_DIR")) +
                                     "/notes/tests/read_ini.py '" + IniPath() + "'",
                                 &rc);
    EXPECT_EQ(rc, 0) << out;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Only the first two tabs split, so "S\tK\tx\ty" stores "x\ty" under {S, K}.
        size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        keys[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
    }
    return keys;
}
