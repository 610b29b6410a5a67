#pragma once
// The drawing tests' calendar set-up for a benchmark: the engine started in a test root, with one layout
// plug-in copied from VL_BIN_DIR into its program folder.

#include "CalendarTestEnv.h"
#include "gdi/CDC.h"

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
    // A further plug-in beside the first.
    void AddPlugin(const char* plugin) {
        WriteNativeFile(m_prog + "/" + plugin, ReadNativeFile(std::string(std::getenv("VL_BIN_DIR")) + "/" + plugin));
    }
    void Stop() { TearDown(); }
    void TestBody() override {}
    using CalendarTestEnv::Layout;
    using CalendarTestEnv::Root;
    TestCalDoc* Doc() { return m_doc; }
};

// A white-page bitmap in a memory DC compatible with the screen, which the benchmarks draw on. Open and
// Close stand apart from construction so that the DC goes before the fonts and the engine do.
struct BenchPageSurface {
    HDC mem = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    CDC dc;

    void Open(int width, int height) {
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        mem = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, width, height);
        DeleteDC(screen);
        old = SelectObject(mem, bm);
        dc.Attach(mem);
    }
    void Close() {
        dc.Detach();
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
    }
};
