#pragma once
// What the desktop associates with an extension, from the freedesktop files themselves (shared MIME
// globs, mimeapps.list, desktop entries): no program is started to ask.

#include <string>

namespace vlshell {

// The program of the desktop entry that opens files of the extension (".png"), or empty.
std::string DesktopProgramFor(const std::string& extension);

} // namespace vlshell
