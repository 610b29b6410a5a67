// vellook_render: draws the committed sample calendar once with each gallery style applied to all its
// layouts, a Month and a Week page per style, to PNG for a person to look at.
//
//   vellook_render OUTDIR
//
// Run with VL_BIN_DIR set to the build's bin folder and QT_QPA_PLATFORM=offscreen.

#include "CalendarTestEnv.h"
#include "Render.h"

#include "data/DataTestHooks.h"
#include "data/EventLists.h"
#include "gdi/GdiTestHooks.h"
#include "vellook/LooksmithStyles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Start copies these from the build's bin folder into the program folder, before a document is
// loaded.
const char* kPlugins[] = {"VELMONTH.DLL", "VELWEEK.DLL"};

// Uses the test environment outside a test run: main calls Start and Stop in place of the
// framework, and TestBody is there because a test class can't be instantiated without it.
class Engine : public CalendarTestEnv {
public:
    // Returns false before SetUp has run, so after a failed Start there is nothing to take down
    // and main returns without Stop.
    bool Start() {
        const char* bin = std::getenv("VL_BIN_DIR");
        if (!bin) return false;
        SetUp();
        for (const char* f : kPlugins)
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
        VLSetDeterministicFont(FALSE);
        VLSetNoGraphicDlgAnswer([](VLPath&) { return 1; });
        return true;
    }
    void Stop() { TearDown(); }
    void TestBody() override {}
    VLCalDoc& Doc() { return *m_doc; }
};

// List numbers start at 1 and include kMaxEventLists; unused numbers are skipped.
void CloseLists() {
    for (WORD l = 1; l <= kMaxEventLists; ++l)
        if (GetEventList(l)) DestroyEventList(l);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellook_render OUTDIR\n");
        return 2;
    }
    const std::string out = std::filesystem::absolute(argv[1]).string();
    const char* src = std::getenv("VL_SOURCE_DIR");
    // Paths are made absolute before the engine starts, so they hold even if the working directory
    // changes later. Without VL_SOURCE_DIR the current folder counts as the source root.
    const std::string dir =
        std::filesystem::absolute(std::string(src ? src : ".") + "/layouts/tests/sample/").string();
    Engine engine;
    if (!engine.Start()) {
        std::fprintf(stderr, "vellook_render: VL_BIN_DIR is not set\n");
        return 1;
    }
    int rc = 0;
    for (WORD id = kFirstStyleId; id < kFirstStyleId + 20 && !rc; ++id) {
        std::string error;
        // The sample is loaded anew for each style, with the last pass's lists closed first, so no
        // style is drawn on top of the one before.
        CloseLists();
        if (!vlrender::LoadDocument(engine.Doc(), dir + vlrender::kSampleDocument, {dir + vlrender::kSampleList},
                                    error)) {
            std::fprintf(stderr, "vellook_render: %s\n", error.c_str());
            rc = 1;
            break;
        }
        if (!ApplyStyle(id, engine.Doc(), TRUE, 0)) {
            std::fprintf(stderr, "vellook_render: style %u did not apply\n", unsigned(id));
            rc = 1;
            break;
        }
        // Files are numbered from 1 in gallery order: the seventh style gives "7-month" and
        // "7-week".
        const std::string stem = out + "/" + std::to_string(id - kFirstStyleId + 1);
        for (WORD type : {WORD(2), WORD(4)}) {
            vlrender::Options o;
            o.type = type;
            for (const std::string& f : vlrender::RenderPng(engine.Doc(), o, stem + (type == 2 ? "-month" : "-week")))
                std::printf("%s %s\n", f.c_str(), LPCSTR(CStyleResource(id).Name()));
        }
    }
    // A failed load or style also ends up here, so lists and environment are released whatever the
    // exit code.
    CloseLists();
    engine.Stop();
    return rc;
}
