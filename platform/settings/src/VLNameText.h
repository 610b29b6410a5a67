#pragma once
// Text at the settings files' edges: the registry files are UTF-8, the callers' text is cp1252, and
// names compare without case through the layer's cp1252 case table.

#include <string>
#include <string_view>

namespace vlsettings {

std::string Cp1252ToUtf8(std::string_view ansi);
// A character outside cp1252 becomes '?'.
std::string Utf8ToCp1252(std::string_view utf8);
bool IsValidUtf8(std::string_view utf8);
// The no-case form of a UTF-8 name: cp1252 letters upper-cased, every other character kept.
std::u32string FoldName(std::string_view utf8);

} // namespace vlsettings
