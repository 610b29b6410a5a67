#pragma once
// cp1252 <-> UTF-8 for file names, kept private to the file calls.

#include <string>
#include <string_view>

namespace vl_files_detail {

std::string PathAnsiToUtf8(std::string_view ansi);
// Characters outside cp1252 and bytes that are not UTF-8 become '?'; *pLossy tells whether that happened.
std::string PathUtf8ToAnsi(std::string_view utf8, bool* pLossy = nullptr);

} // namespace vl_files_detail
