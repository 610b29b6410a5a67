// Fuzz target of the setup-script reader: the input is read as "nw_setup.ini" and everything the
// installer makes of a script is built from it.
#include "installer/ScriptLoader.h"
#include "installer/ScriptText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A folder of the fuzzer's own, made the current directory, so that relative includes stay inside it.
const std::string& Sandbox() {
    // Kept for the whole run: the exit handler that removes the folder still needs its name.
    static const std::string* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlscriptfuzz.XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        if (chdir(pattern.c_str()) != 0) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Sandbox(), ec);
        });
        // A few files for the inputs' include directives to find.
        for (const char* name : {"a.inc", "b.inc"}) {
            if (FILE* f = std::fopen(name, "wb")) {
                std::fputs(name[0] == 'a' ? "[inc]\nk=v\n#include \"b.inc\"\n" : "m\n\"q\"\n", f);
                std::fclose(f);
            }
        }
        return new std::string(pattern);
    }();
    return *dir;
}

void Exercise(CLoadedScript& loaded) {
    CStringArray names, values;
    names.Add(CString("@0@"));
    values.Add(CString("C:\\APP"));
    names.Add(CString("@1@"));
    values.Add(CString("@0@\\@1@"));
    // Each query walks the whole list: asked of every option, a script that includes itself into
    // thousands of options would take the square of that. The first ones reach every branch.
    int asked = 0;
    for (POSITION pos = loaded.options->GetHeadPosition(); pos && asked < 16; ++asked) {
        COption* option = loaded.options->GetNextOption(pos);
        loaded.options->SetDescendantsChecked(option->GetOption(), TRUE);
        loaded.options->AllDescendantsSelected(option->GetParentOption());
        loaded.options->GetSpaceWithDescendants(option->GetOption());
        loaded.registry->SelectByOption(option->GetOption());
        loaded.execute->SelectByOption(option->GetOption());
    }
    loaded.options->GetTotalSpace();
    loaded.registry->ExpandMacros(names, values);
    loaded.execute->ExpandMacros(names, values);
    COptionList options(*loaded.options);
    CRegistryList registry(*loaded.registry);
    CExecuteList execute(*loaded.execute);
    CInstallProfile copy(*loaded.script->GetProfile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader works in the sandbox; the fuzzer's own relative paths (the corpus it reads its inputs
    // from, the findings it writes) need the folder it started in, so each input goes back to it.
    static const std::filesystem::path start = std::filesystem::current_path();
    std::string dir = Sandbox();
    if (chdir(dir.c_str()) != 0) std::abort();
    struct Back {
        ~Back() {
            if (chdir(start.c_str()) != 0) std::abort();
        }
    } back;
    std::string path = dir + "/nw_setup.ini";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    CFileSpec log("C:\\WINDOWS\\a_nrvan1.log");
    CLoadedScript loaded;
    LoadScriptRecords(CFileSpec((dir + "/").c_str()), log, loaded);
    Exercise(loaded);
    return 0;
}
