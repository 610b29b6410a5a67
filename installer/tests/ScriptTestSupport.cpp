/*
 * Turns script text into files, parses them, and flattens the resulting profile and errors into
 * plain strings that tests can compare. It also records message boxes through a hook and builds
 * sections in memory.
 */
#include "ScriptTestSupport.h"

#include "installer/CSetupScript.h"
#include "installer/InstallMessageBox.h"

#include <cstdlib>
#include <fstream>

namespace {
// Shared by the whole file because the hook is a plain function with no context argument, so use
// one recorder at a time.
std::vector<std::string> g_boxes;

// Answers OK at once, so nothing waits for a user.
int RecordBox(LPCSTR text, UINT) {
    g_boxes.emplace_back(text);
    return kInstallAnswerOk;
}
} // namespace

std::string ToCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string WriteScriptFile(const std::string& name, const std::string& bytes) {
    const char* home = std::getenv("HOME");
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(std::string(home) + "/" + name, std::ios::binary) << bytes;
    return "C:\\" + name;
}

std::string DumpProfile(const CInstallProfile& profile) {
    std::string out;
    for (POSITION s = profile.GetHeadPosition(); s;) {
        const CProfileSection* section = profile.GetNextSection(s);
        out += "[" + section->GetName().str() + "]\n";
        for (POSITION k = section->GetHeadPosition(); k;) {
            const CProfileKey* key = section->GetNextKey(k);
            out += key->GetName().str();
            // Written just before a value, so a key without values prints bare.
            const char* sep = "=";
            for (POSITION v = key->GetHeadPosition(); v;) {
                out += sep + key->GetNext(v).str();
                sep = "|";
            }
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> ErrorList(const CStringArray& errors) {
    std::vector<std::string> out;
    for (int i = 0; i < errors.GetSize(); ++i)
        out.push_back(errors[i].str());
    return out;
}

ParsedScript ParseScriptText(const std::string& text) {
    CSetupScript script(WriteScriptFile("nw_setup.ini", text).c_str());
    script.Parse();
    return {DumpProfile(*script.GetProfile()), ErrorList(script.GetErrors())};
}

MessageBoxRecorder::MessageBoxRecorder() {
    // Texts() refers to this shared list, so a new recorder empties what an earlier one returned.
    g_boxes.clear();
    SetInstallMessageBox(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetInstallMessageBox(nullptr);
}

const std::vector<std::string>& MessageBoxRecorder::Texts() const {
    return g_boxes;
}

SectionBuilder& SectionBuilder::Key(const char* name, std::initializer_list<const char*> values) {
    auto key = std::make_unique<CProfileKey>(name);
    for (const char* v : values)
        key->AddValue(v);
    // The values must be added first, as the move gives the key away.
    m_section.AddKey(std::move(key));
    return *this;
}
