/*
 * Builds a list of external commands from profile sections and runs the chosen ones in list order,
 * one at a time. AddSection turns a section into one command, SelectByOption marks the commands
 * that match, and RunSelected starts the marked ones. Macro expansion rewrites the stored strings
 * in place, so it must come before RunSelected to affect what is started. The list owns its
 * commands and deletes them.
 */
#include "installer/CExecuteList.h"

#include "installer/CInstallProfile.h"
#include "installer/ScriptText.h"

#include "base/DosPath.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Applied to PATH candidates only, so a file without execute permission does not hide a runnable
// one in a later directory.
bool IsRunnable(const std::string& path) {
    return IsFile(path) && access(path.c_str(), X_OK) == 0;
}

// The file the command names: as written, then as a DOS path through the drive table, then along
// PATH when it holds no '/'. An empty PATH entry is no directory: nothing starts from the current
// directory by accident.
std::string FindProgram(const CString& command) {
    std::string name = command.str();
    if (name.empty()) return {};
    if (IsFile(name)) return name;
    bool dosPath = name.find('\\') != std::string::npos || (name.size() >= 2 && name[1] == ':');
    if (dosPath) {
        std::string native = VLDosToNative(command);
        if (IsFile(native)) return native;
    }
    if (name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // With "/bin:/usr/bin" the entries start at 0 and 5, and start then becomes 14, past the
    // length of 13. An unset PATH gives one empty entry, which is skipped.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (IsRunnable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

CExecuteCommand::CExecuteCommand(const CExecuteCommand& other)
    : CObject(), m_marked(other.m_marked), m_synchronous(other.m_synchronous), m_step(other.m_step),
      m_hasOption(other.m_hasOption), m_option(other.m_option), m_command(other.m_command) {
    for (int i = 0; i < other.m_arguments.GetSize(); ++i)
        m_arguments.Add(other.m_arguments[i]);
}

// Key names match in any case, and unknown ones are passed over. Each arg key appends, so arg=x
// followed by arg=y yields the arguments x, y in that order; for the other keys the last one wins.
void CExecuteCommand::ReadSection(const CProfileSection& section) {
    for (POSITION pos = section.GetHeadPosition(); pos;) {
        const CProfileKey* key = section.GetNextKey(pos);
        CString name = key->GetName();
        const CString& value = key->GetFirstValue();
        if (name.CompareNoCase("Command") == 0) {
            m_command = value;
        } else if (name.CompareNoCase("arg") == 0) {
            m_arguments.Add(value);
        } else if (name.CompareNoCase("option") == 0) {
            m_option = value;
            m_hasOption = TRUE;
        } else if (name.CompareNoCase("synchronous") == 0) {
            m_synchronous = IsTrue(value);
        } else if (name.CompareNoCase("step") == 0) {
            m_step = value;
        }
    }
}

void CExecuteCommand::ExpandMacros(const CStringArray& names, const CStringArray& values) {
    m_command = ::ExpandMacros(m_command, names, values);
    for (int i = 0; i < m_arguments.GetSize(); ++i)
        m_arguments[i] = ::ExpandMacros(m_arguments[i], names, values);
}

// A command read without an option key never matches, while option 0 matches whatever is asked
// for.
BOOL CExecuteCommand::MatchesOption(const CString& option) const {
    return m_hasOption && (m_option == option || m_option == "0");
}

void CExecuteCommand::Run() {
    std::string program = FindProgram(m_command);
    if (program.empty()) return;
    // Linux refuses or rewrites an empty vector, so a command without arguments gets its own name.
    std::vector<std::string> args;
    for (int i = 0; i < m_arguments.GetSize(); ++i)
        args.push_back(m_arguments[i].str());
    if (args.empty()) args.push_back(m_command.str());
    // The pointers refer into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed start is reported by the return value and simply ends this command.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; the exit status is not passed
    // on.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

CExecuteList::CExecuteList(const CExecuteList& other) : CObList() {
    for (POSITION pos = other.GetHeadPosition(); pos;)
        Add(std::make_unique<CExecuteCommand>(*other.GetNextCommand(pos)));
}

void CExecuteList::Add(std::unique_ptr<CExecuteCommand> command) {
    AddTail(command.get());
    command.release();
}

CExecuteList::~CExecuteList() {
    RemoveAll();
}

void CExecuteList::RemoveAll() {
    while (!IsEmpty())
        delete static_cast<CExecuteCommand*>(RemoveHead());
}

void CExecuteList::AddSection(const CProfileSection& section) {
    auto command = std::make_unique<CExecuteCommand>();
    command->ReadSection(section);
    Add(std::move(command));
}

// Marks are only ever set here, so calls with different options add up.
void CExecuteList::SelectByOption(const CString& option) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        CExecuteCommand* command = GetNextCommand(pos);
        if (command->MatchesOption(option)) command->m_marked = TRUE;
    }
}

void CExecuteList::ExpandMacros(const CStringArray& names, const CStringArray& values) {
    for (POSITION pos = GetHeadPosition(); pos;)
        GetNextCommand(pos)->ExpandMacros(names, values);
}

// Run reports nothing back, so a command that cannot be found or started does not stop the ones
// after it.
void CExecuteList::RunSelected() {
    for (POSITION pos = GetHeadPosition(); pos;) {
        CExecuteCommand* command = GetNextCommand(pos);
        if (command->m_marked) command->Run();
    }
}
