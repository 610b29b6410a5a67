#pragma once
// A shortcut as a desktop-entry text file at its DOS path, and its freedesktop twin when the user opted in.

#include <string>

namespace vlshell {

struct LinkData {
    std::string description;
    std::string path; // the program, possibly followed by its arguments
    std::string arguments;
    std::string iconPath;
    int iconIndex = 0;
    std::string workingDir;
    unsigned hotkey = 0;
    int showCmd = 1;
};

// Desktop export for links, on top of the user's opt-in.
void SetLinkExport(bool on);

// The file's text (UTF-8, desktop-entry escapes).
std::string LinkFileText(const LinkData& link);
// Writes the file whole or not at all; false when the folder is missing or the write fails. With desktop
// export on, a link in a group of the Start Menu's programs also becomes a sanitised desktop entry.
bool SaveLinkFile(const std::string& dosPath, const LinkData& link);
// Removes the file (and its desktop twin); true when it is gone.
bool DeleteLinkFile(const std::string& dosPath);

} // namespace vlshell
