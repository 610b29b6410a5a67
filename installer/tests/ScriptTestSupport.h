#pragma once
// Helpers of the setup-script tests: fixture scripts in the test root, a readable dump of the model,
// and a recorder bound to the installer's message box.

#include "base/CArray.h"
#include "installer/CInstallProfile.h"

#include <string>
#include <vector>

// The text with every LF turned into CR LF.
std::string ToCrLf(const std::string& text);

// Writes bytes to a file in the test's C:\ (the home folder, also the current directory) and returns
// its DOS path.
std::string WriteScriptFile(const std::string& name, const std::string& bytes);

// One line per section ("[name]") and key ("key=v1|v2", or "key" when it has no value).
std::string DumpProfile(const CInstallProfile& profile);
std::vector<std::string> ErrorList(const CStringArray& errors);

struct ParsedScript {
    std::string model;
    std::vector<std::string> errors;
};
// Writes the text as C:\nw_setup.ini and reads it.
ParsedScript ParseScriptText(const std::string& text);

// Collects the texts of the boxes shown while it lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
    const std::vector<std::string>& Texts() const;
};

// A section built in memory, for the readers that take one.
class SectionBuilder {
public:
    explicit SectionBuilder(const char* name) : m_section(name) {}
    SectionBuilder& Key(const char* name, std::initializer_list<const char*> values);
    SectionBuilder& Key(const char* name, const char* value) { return Key(name, {value}); }
    const CProfileSection& Get() const { return m_section; }

private:
    CProfileSection m_section;
};
