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

// The last component of a DOS or native path, without its extension when asked.
std::string LeafOf(const std::string& path, bool dropExtension = false);
// A name the desktop's file names can hold: lower-case ASCII letters and digits, the rest as filler.
std::string DesktopName(const std::string& name, char filler);
// cp1252 text as UTF-8 XML content or attribute text.
std::string XmlText(const std::string& ansi);
// Writes a native file whole or not at all: a temporary file beside it, then a rename.
bool WriteWholeFile(const std::string& native, const std::string& text);

} // namespace vlshell
