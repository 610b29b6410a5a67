#include "velsetup/DirectoryCheck.h"

#include <string>
#include <vector>

BOOL IsCreatableDirectory(const CFileSpec& path) {
    std::string text = path.GetPath().str();
    if (text.find("\\\\") != std::string::npos) return FALSE;
    CFileSpec folder(path);
    CString dir = folder.GetPath();
    EnsureTrailingBackslash(dir);
    folder = CFileSpec(dir);
    if (folder.DirectoryPresent()) return TRUE;

    // Each level built on the ones above it; the first missing one is where creating starts.
    CString drive, levels;
    folder.GetDrive(drive);
    folder.GetDirectory(levels);
    std::vector<CFileSpec> missing;
    // A path without a drive has no levels to walk from.
    if (drive.IsEmpty()) return FALSE;
    CFileSpec level;
    level.SetDrive(drive[0]);
    level.SetToRoot();
    const std::string all = levels.str();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\\', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) {
            level.AppendDirectory(all.substr(start, end - start).c_str());
            if (!missing.empty() || !level.DirectoryPresent()) missing.push_back(level);
        }
        start = end + 1;
    }
    if (missing.empty()) return TRUE;
    const BOOL made = missing.back().CreateDirectory(TRUE);
    // Whatever was made goes again, deepest first.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (it->DirectoryPresent()) it->RemoveDirectory();
    return made;
}
