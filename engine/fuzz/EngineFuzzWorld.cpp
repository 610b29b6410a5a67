/*
 * Runs the engine inside a fuzzing process: one start for the whole process, then a load, an
 * optional store and a reset for each input. StartEngineForFuzzing has to come first, because the
 * path helper goes through g_world, which it sets. The category and picture tables outlive an
 * input, so ResetEngineWorld empties them and sets up the default again.
 */
#include "EngineFuzzWorld.h"

#include "AppLinks.h"
#include "DataTestEnv.h"

#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/DataTestHooks.h"
#include "ui/UiTestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// The tests' own start-up, kept for the whole run instead of one test.
class World : public DataTestEnv {
public:
    void TestBody() override {}
    void Start() {
        SetUp();
        // A fatal assertion in SetUp only returns from it, so the outcome has to be tested here.
        if (HasFatalFailure() || !m_app) {
            std::fprintf(stderr, "the engine did not start\n");
            std::abort();
        }
        // No category file nor a previous generation's: a reset table is the one default.
        Settings().m_bSuppressStyleFileMessage = TRUE;
        Settings().m_nLastYear = 2010;
        std::remove(FuzzNativePath("prog/VLSTYLE3.VLY").c_str());
        ResetEngineWorld();
    }
    std::string HomeFolder() const { return Home(); }
};

World* g_world = nullptr;

int AnswerBox(UINT) { return 1; }
// Ignore: the reading goes on without the picture.
int AnswerMissingPicture(VLPath&) { return 1; }
int AnswerAnyBox(const char*, const char*, UINT, void*) { return 1; }

} // namespace

void StartEngineForFuzzing(int* argc, char*** argv) {
    if (g_world) return;
    static std::vector<std::string> paths;
    // argv keeps pointers into these strings, so the vector must not reallocate as it grows;
    // static storage keeps them valid after the return.
    paths.reserve(argc ? size_t(*argc) : 0);
    for (int i = 1; argc && argv && i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] == '-' || arg[0] == '/') continue;
        paths.push_back(std::filesystem::absolute(arg).string());
        (*argv)[i] = paths.back().data();
    }
    // The engine's strings come from velres beside the fuzzer, as the tests find it.
    if (!std::getenv("VL_BIN_DIR")) {
        const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
        setenv("VL_BIN_DIR", dir.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    g_world = new World;
    g_world->Start();
    VLSetEngineMsgBoxAnswer(AnswerBox);
    VLSetNoGraphicDlgAnswer(AnswerMissingPicture);
    VLSetMessageBoxAnswerer(AnswerAnyBox);
    // The root goes with the process.
    std::atexit([] {
        std::error_code ec;
        if (g_world) std::filesystem::remove_all(std::filesystem::path(g_world->HomeFolder()).parent_path(), ec);
    });
}

std::string FuzzNativePath(const char* name) { return g_world->HomeFolder() + "/" + name; }

std::unique_ptr<VLCalDoc> NewFuzzDocument() {
    return std::unique_ptr<VLCalDoc>(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
}

void LoadFromBytes(const uint8_t* data, size_t size, const std::function<void(CArchive&)>& fn) {
    // An empty input still gets a one-byte buffer, while the file's length stays 0.
    std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
    if (size) std::copy(data, data + size, exact.get());
    CMemFile f(exact.get(), UINT(size));
    try {
        CArchive ar(&f, CArchive::load);
        try {
            fn(ar);
            ar.Close();
        } catch (...) {
            // Abort closes the archive without throwing again; the rethrow then lets the outer
            // handler swallow a CException, and anything else leaves the function.
            ar.Abort();
            throw;
        }
    } catch (CException&) {
    }
}

// Unlike LoadFromBytes it catches nothing, so an exception while writing reaches the fuzzer as a
// crash.
void StoreToMemory(const std::function<void(CArchive&)>& fn) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    fn(ar);
    ar.Close();
}

void ResetEngineWorld() {
    CStyleArray& table = AppCategories();
    while (!table.IsEmpty())
        delete static_cast<CEventStyle*>(table.RemoveHead());
    // The styles have just been deleted, so the table's normal style is cleared before InitStyles
    // runs.
    table.SetNormalStyle(nullptr);
    CEmbeddedObjList& pictures = AppEmbeddedPictures();
    while (!pictures.IsEmpty())
        delete pictures.RemoveHead();
    pictures.ResetEmbedLinks();
    InitStyles();
    VLClearMessageBoxes();
}
