#include "PathText.h"

#include "base/CodePage.h"

namespace vl_files_detail {

std::string PathAnsiToUtf8(std::string_view ansi) { return VLAnsiToUtf8(ansi); }

std::string PathUtf8ToAnsi(std::string_view s, bool* pLossy) {
    std::string out = VLUtf8ToAnsi(s);
    // Nothing was lost exactly when the name comes back unchanged.
    if (pLossy) *pLossy = VLAnsiToUtf8(out) != s;
    return out;
}

} // namespace vl_files_detail
