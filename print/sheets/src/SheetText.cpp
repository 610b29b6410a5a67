/*
 * Turns string ids into text, from the string resource first and from a compiled-in English table
 * when that gives nothing. SheetString is the full route: it tries LoadString and then
 * SheetBuiltInString, which searches kTexts. The list of ids behind SheetStringIds is derived from
 * the same table at compile time, so the two cannot drift apart. The shared data is constant and
 * needs no setup before the first call.
 */
#include "velsheets/SheetText.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

struct Builtin {
    UINT id;
    LPCSTR text;
};

// Ascending by id.
constexpr Builtin kTexts[] = {
    {20000, "Normal"},
    {20001, "Oversized"},
    {20002, "Multi-up"},
    {20003, "Foldbook"},
    {20004, "Windows Metafile (*.wmf)|*.wmf|All Files (*.*)|*.*||"},
    {20110, "Please insert an End Date at or after the Start Date."},
    {20500, "No"},
    {20501, "Yes"},
    {20502, "Normal"},
    {20503, "Oversize"},
    {20504, "Multi-up"},
    {20505, "Foldbook"},
    {20506, "Full Sheet"},
    {20507, "Loose-leaf"},
    {20508, "Loose-leaf stacked"},
    {20512, "Horizontal"},
    {20513, "Vertical"},
    {20514, "Horizontal"},
    {20515, "Vertical"},
    {20516, "Center"},
    {20517, "Side"},
    {20518, "Face up"},
    {20519, "Face down"},
    {20520, "Head in"},
    {20521, "Head out"},
    {20522, "Rotate right"},
    {20523, "Rotate left"},
    {20601, "PrintPrinterName"},
    {20603, "PrintDoubleSided"},
    {20604, "No"},
    {20605, "PrintPrintToFile"},
    {20606, "No"},
    {20607, "PrintNumOfCopies"},
    {20608, "1"},
    {20609, "PrintPrintMode"},
    {20610, "Normal"},
    {20615, "AdvBlackAndWhite"},
    {20616, "No"},
    {20617, "AdvBlankPages"},
    {20618, "No"},
    {20619, "AdvCoverPage"},
    {20620, "No"},
    {20621, "AdvCoverPageFile"},
    {20623, "AdvFacingPictures"},
    {20624, "Yes"},
    {20625, "AdvOverflow"},
    {20626, "Yes"},
    {20627, "AdvPictures"},
    {20628, "Yes"},
    {20629, "AdvStartPage"},
    {20630, "0"},
    {20631, "AdvEndPage"},
    {20632, "0"},
    {20633, "TrayInFeedGuide"},
    {20634, "Center"},
    {20635, "TrayInLoadPaper"},
    {20636, "Face up"},
    {20637, "TrayInFeedDirection"},
    {20638, "Head in"},
    {20639, "TrayOutLoadPaper"},
    {20640, "Face up"},
    {20641, "TrayLandscapeRotation"},
    {20642, "Rotate right"},
    {20643, "NormalDoubleSided"},
    {20644, "No"},
    {20645, "OverCutLines"},
    {20646, "No"},
    {20647, "OverCutMarks"},
    {20648, "No"},
    {20649, "OverPagePrintOrder"},
    {20650, "Horizontal"},
    {20651, "MultiCutLines"},
    {20652, "No"},
    {20653, "MultiCutMarks"},
    {20654, "No"},
    {20655, "MultiDoubleSided"},
    {20656, "No"},
    {20657, "MultiSorting"},
    {20658, "None"},
    {20659, "MultiFormPrintOrder"},
    {20660, "Horizontal"},
    {20661, "BookCutLines"},
    {20662, "No"},
    {20663, "BookFoldLines"},
    {20664, "No"},
    {20665, "BookCutMarks"},
    {20666, "No"},
    {20667, "BookFoldMarks"},
    {20668, "No"},
};

// Built by the compiler in the order of kTexts, so a new entry there appears here by itself.
constexpr auto kIds = [] {
    std::array<UINT, std::size(kTexts)> ids{};
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = kTexts[i].id;
    return ids;
}();

} // namespace

LPCSTR SheetBuiltInString(UINT id) {
    // A binary search, which works only while kTexts stays ascending by id; an entry out of order
    // could make itself or others impossible to find.
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                               [](const Builtin& b, UINT v) { return b.id < v; });
    // The search gives the first id not below the one asked for, so equality must be checked:
    // 20509 lands on 20512 and yields null. Past the last entry it gives the end, which must not
    // be read.
    return it != std::end(kTexts) && it->id == id ? it->text : nullptr;
}

// The resource wins, so a translated string replaces the built-in English one. An id known to
// neither gives a default CString, not an error.
CString SheetString(UINT id) {
    CString s;
    if (s.LoadString(id)) return s;
    LPCSTR builtin = SheetBuiltInString(id);
    return builtin ? CString(builtin) : CString();
}

// The array is static and belongs to this module, so the caller must not free it. A null count is
// allowed when the length is not wanted.
const UINT* SheetStringIds(int* count) {
    if (count) *count = int(kIds.size());
    return kIds.data();
}
