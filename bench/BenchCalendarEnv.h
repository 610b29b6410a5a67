#pragma once
// The drawing tests' calendar set-up for a benchmark: the engine started in a test root, with one layout
// plug-in copied from VL_BIN_DIR into its program folder.

#include "CalendarTestEnv.h"

#include <cstdlib>
#include <string>

class BenchCalendarEnv : public CalendarTestEnv {
public:
    void Start(const char* plugin) {
        SetUp();
        const char* bin = std::getenv("VL_BIN_DIR");
        if (!bin) std::abort();
        WriteNativeFile(m_prog + "/" + plugin, ReadNativeFile(std::string(bin) + "/" + plugin));
    }
    void Stop() { TearDown(); }
    void TestBody() override {}
    using CalendarTestEnv::Layout;
    using CalendarTestEnv::Root;
    TestCalDoc* Doc() { return m_doc; }
};
