// vlcalrender: draws a calendar document to PNG and prints it to PDF, or writes the sample document.
//
//   vlcalrender [--doc FILE --list FILE ...] [--type T] [--date YYYY-MM-DD] [--png STEM] [--pdf FILE] [--bw]
//               [--facing 0|1] [--untimed SIZE] [--increment N]
//   vlcalrender --make-sample DIR
//
// Without --doc the sample committed beside this tool is drawn. Run with VL_BIN_DIR set to the build's bin
// folder (velres and the layout plug-ins come from there) and QT_QPA_PLATFORM=offscreen.

#include "CalendarTestEnv.h"
#include "Render.h"

#include "data/DataTestHooks.h"
#include "data/EventLists.h"
#include "gdi/GdiTestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* kPlugins[] = {"VELYEAR.DLL",      "VELMULTIMONTH.DLL", "VELMONTH.DLL",
                          "VELMULTIWEEK.DLL", "VELWEEK.DLL",       "VELTEXT.DLL",
                          "VELWKHOURS.DLL",   "VELDAYVIEW.DLL"};

// The engine as the calendar program starts it, with the layout plug-ins of the build in its folder.
class Engine : public CalendarTestEnv {
public:
    bool Start() {
        const char* bin = std::getenv("VL_BIN_DIR");
        if (!bin) {
            std::fprintf(stderr, "vlcalrender: VL_BIN_DIR is not set\n");
            return false;
        }
        SetUp();
        for (const char* f : kPlugins)
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
        VLSetDeterministicFont(FALSE);
        // A missing picture file is reported, never asked about.
        VLSetNoGraphicDlgAnswer([](VLPath& path) {
            std::fprintf(stderr, "vlcalrender: picture not found: %s\n", static_cast<LPCSTR>(path));
            return 1;
        });
        return true;
    }
    void Stop() { TearDown(); }
    void TestBody() override {}
    VLCalDoc& Doc() { return *m_doc; }
    // Under C:, where the engine finds picture files by their DOS paths.
    std::string ScratchDir() {
        WriteNativeFile(Home() + "/pictures/.keep", "");
        return Home() + "/pictures";
    }
};

int Usage() {
    std::fprintf(stderr, "usage: vlcalrender [--doc FILE --list FILE ...] [--type T] [--date YYYY-MM-DD] "
                         "[--png STEM] [--pdf FILE] [--bw]\n"
                         "                   [--facing 0|1] [--untimed SIZE] [--increment N]\n"
                         "       vlcalrender --make-sample DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string doc, png, pdf, sampleDir;
    std::vector<std::string> lists;
    vlrender::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--bw") {
            o.blackAndWhite = TRUE;
            continue;
        }
        if (!(v = value())) return Usage();
        if (a == "--doc") {
            doc = v;
        } else if (a == "--list") {
            lists.push_back(v);
        } else if (a == "--type") {
            o.type = WORD(std::atoi(v));
        } else if (a == "--date") {
            int y = 0, m = 0, d = 0;
            if (std::sscanf(v, "%d-%d-%d", &y, &m, &d) != 3) return Usage();
            o.date = VLDate(BYTE(d), BYTE(m), WORD(y));
        } else if (a == "--facing") {
            o.facingPages = std::atoi(v);
        } else if (a == "--untimed") {
            o.overflowSize = std::atoi(v);
        } else if (a == "--increment") {
            o.timeIncrement = std::atoi(v);
        } else if (a == "--png") {
            png = v;
        } else if (a == "--pdf") {
            pdf = v;
        } else if (a == "--make-sample") {
            sampleDir = v;
        } else {
            return Usage();
        }
    }
    if (o.type > 10 || !o.date.IsValidDate()) return Usage();
    if (doc.empty() && sampleDir.empty()) {
        const char* src = std::getenv("VL_SOURCE_DIR");
        const std::string dir = std::string(src ? src : ".") + "/layouts/tests/sample/";
        doc = dir + vlrender::kSampleDocument;
        if (lists.empty()) lists.push_back(dir + vlrender::kSampleList);
    }

    // The engine's set-up moves the working folder: paths are taken as given now.
    auto absolute = [](std::string& p) {
        if (!p.empty()) p = std::filesystem::absolute(p).string();
    };
    absolute(doc), absolute(png), absolute(pdf), absolute(sampleDir);
    for (std::string& l : lists)
        absolute(l);

    Engine engine;
    if (!engine.Start()) return 1;
    int rc = 0;
    if (!sampleDir.empty()) {
        const WORD list = vlrender::MakeSample(engine.Doc(), engine.ScratchDir());
        vlrender::WriteFile(sampleDir + "/" + vlrender::kSampleDocument,
                                         vlrender::DocumentBytes(engine.Doc()));
        vlrender::WriteFile(sampleDir + "/" + vlrender::kSampleList, vlrender::ListBytes(list));
    } else {
        std::string error;
        if (!vlrender::LoadDocument(engine.Doc(), doc, lists, error)) {
            std::fprintf(stderr, "vlcalrender: %s\n", error.c_str());
            rc = 1;
        }
        if (!rc && !png.empty())
            for (const std::string& f : vlrender::RenderPng(engine.Doc(), o, png))
                std::printf("%s\n", f.c_str());
        if (!rc && !pdf.empty()) {
            const auto pages = vlrender::RenderPdf(engine.Doc(), o, pdf);
            int listing = 0;
            for (const auto& p : pages)
                listing += p.overflow;
            std::printf("%s: %zu pages (%d of the overflow listing)\n", pdf.c_str(), pages.size(), listing);
            if (pages.empty()) rc = 1;
        }
    }
    while (NumberOfEventLists()) {
        WORD first = 0;
        for (WORD l = 1; l <= kMaxEventLists && !first; ++l)
            if (GetEventList(l)) first = l;
        if (!first) break;
        DestroyEventList(first);
    }
    engine.Stop();
    return rc;
}
