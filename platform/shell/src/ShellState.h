#pragma once
// State shared by the parts of the shell library: the user's opt-ins and where the desktop lives.

#include <string>
#include <vector>

namespace vlshell {

bool DesktopExportOn();
bool MailHandOffOn();
// The user's XDG data and config homes, or the sandbox's stand-ins.
std::string XdgDataHome();
std::string XdgConfigHome();
// Runs a desktop tool without waiting, or notes it in the sandbox.
void RunDesktopTool(const std::vector<std::string>& argv);

// The DOS form of <Windows>\Start Menu\Programs.
std::string ProgramsDirDos();

} // namespace vlshell
