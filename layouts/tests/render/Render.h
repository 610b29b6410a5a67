#pragma once
// The test renderer: a sample document written through the engine's own classes, and a document's
// calendar drawn to PNG on a raster page and to PDF through the print engine's per-form copies.

#include "VLDate.h"
#include "base/Types.h"

#include <set>
#include <string>
#include <vector>

class CDC;
class VLCalDoc;

namespace vlrender {

// The files of the sample: the document and the one event list it is shown with.
constexpr const char* kSampleDocument = "SAMPLE.VCD";
constexpr const char* kSampleList = "SAMPLE.VE3";
// The tag the calendar program writes in front of both archives.
constexpr WORD kFileTag = 3503;

std::string ReadFile(const std::string& nativePath);
BOOL WriteFile(const std::string& nativePath, const std::string& bytes);

// Builds the sample into the current document and a new open event list, with its pictures made as
// files under scratchDir (native). Returns the list index.
WORD MakeSample(VLCalDoc& doc, const std::string& scratchDir);
// The two archives of the document and of a list, each after the file tag.
std::string DocumentBytes(VLCalDoc& doc);
std::string ListBytes(WORD list);
// Reads a document and opens event lists from their files; FALSE with a message on failure.
BOOL LoadDocument(VLCalDoc& doc, const std::string& docPath, const std::vector<std::string>& listPaths,
                  std::string& error);

struct Options {
    WORD type = 2;
    VLDate date{14, 2, 2026};
    BOOL blackAndWhite = FALSE;
    // Changes to the type's layout before it is drawn; -1 leaves the document's setting.
    int facingPages = -1;
    int overflowSize = -1;
    int timeIncrement = -1;
};

// Draws every form of the calendar of that type on a 96-dpi raster page at actual size, one PNG per
// form (pngStem + ".png", or pngStem + "_<form>.png" when there are several). Returns the files.
std::vector<std::string> RenderPng(VLCalDoc& doc, const Options& options, const std::string& pngStem);

// The print engine's map of the paper on a printer DC: a hundredth of an inch per logical unit.
void MapPaper(CDC* dc);

// What one printed page was.
struct PrintedPage {
    BOOL overflow = FALSE; // a form of the overflow listing
    short form = 0;
};
// What the parent page printed with a listing left overflowing, and what the listing holds (event ids).
struct OverflowCheck {
    std::multiset<DWORD> leftOnParent;
    std::multiset<DWORD> listed;
};
// Prints every form, then the overflow listing's forms, to a PDF through the virtual printer. Returns the
// pages printed (empty when the printer could not be had).
std::vector<PrintedPage> RenderPdf(VLCalDoc& doc, const Options& options, const std::string& pdfPath,
                                   OverflowCheck* check = nullptr);

} // namespace vlrender
