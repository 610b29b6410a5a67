#pragma once
// The program manager's command strings: parsed strictly, because they come from another program.

#include <string>
#include <string_view>
#include <vector>

namespace vlshell {

struct ProgmanItem {
    std::string command;
    std::string title;
    std::string iconPath;
    int iconIndex = 0;
    int x = -1;
    int y = -1;
    std::string workingDir;
    int hotkey = -1; // -1: no hotkey (an empty field)
    bool minimize = false;
};

enum class ProgmanOp { CreateGroup, DeleteGroup, ReplaceItem, DeleteItem, AddItem };

struct ProgmanCommand {
    ProgmanOp op;
    std::string name; // the group (group commands) or the item's title
    std::string groupFile;
    ProgmanItem item;
};

// One or more bracketed commands; false, with nothing in out, when any of them is malformed: an unknown
// command, unbalanced quotes, the wrong number of fields, a number out of range, a control character, or a
// group or title that is not a plain file name.
bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>& out);

// A group or title that names one entry inside its folder: not empty, no separator, drive, wildcard or
// control character, not only dots and blanks, at most 100 bytes.
bool IsPlainName(std::string_view name);

// An item as the AddItem fields that give it again, and back.
std::string FormatProgmanItem(const ProgmanItem& item);
bool ParseProgmanItem(std::string_view fields, ProgmanItem& item);

} // namespace vlshell
