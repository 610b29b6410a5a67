#pragma once
// What the paper-handling prompts and the assembly instructions say and show, worked out from the job and
// the paper path the user described. The dialogs only put these on the screen.

#include "base/CString.h"
#include "press/PrintTypes.h"

// The eight paper values of the engine's paper callbacks, each 0 or 1, in their order.
struct PaperPath {
    int doubleSided = 0;
    int bothSides = 0; // the printer prints both sides
    int headOut = 0;   // input feed direction
    int faceUp = 0;    // input
    int outFaceUp = 0; // output
    int rotatedRight = 0;
    int portrait = 0;
    int pairedDown = 0;
};

enum class PaperPosition { Left, Right, Towards, Away };

// Where the punch holes go for the insert prompt.
PaperPosition InsertPaperPosition(const PaperPath& p);
// Where the calendar's top goes for the flip prompt.
PaperPosition FlipPaperPosition(const PaperPath& p);

struct PromptText {
    CString picture; // bitmap name
    CString upper;   // edit 1042
    CString lower;   // edit 1041
};
PromptText ComposeInsertPaper(const PaperPath& p);
PromptText ComposeFlipPaper(const PaperPath& p);

// The 22 ints of the assembly callback, in their order; lengths in hundredths of an inch.
struct AssemblyValues {
    int coverA = 0, coverB = 0, coverC = 0;
    int blankA = 0, blankB = 0, blankC = 0;
    int acrossFirst = 0;
    int doubleSided = 0;
    int bothSides = 0;
    int headOut = 0, faceUp = 0, outFaceUp = 0, rotatedRight = 0, portrait = 0;
    int pairedDown = 0;
    int metric = 0;
    int pieceWidth = 0, pieceHeight = 0;
    int firstCutX = 0, firstCutY = 0;
    int rows = 0, columns = 0; // of pieces
};
static_assert(sizeof(AssemblyValues) == 22 * sizeof(int));

struct AssemblyJob {
    PRINT_TYPE type = PRINT_TYPE_NONE;
    PRINT_SORT sort = PRINT_SORT_NONE;
    LPCSTR titleA = nullptr, titleB = nullptr, titleC = nullptr;
    AssemblyValues v;
};

enum class AssemblyCase { None, Oversized, LooseLeaf, LooseLeafStacked, Foldbook };
AssemblyCase AssemblyCaseOf(const AssemblyJob& job);

// Hundredths of an inch as "8.50 inches", or converted and written as "21.59 cm".
CString AssemblyLength(int hundredths, int metric);

struct AssemblyText {
    AssemblyCase kind = AssemblyCase::None;
    CString heading; // static 1039
    CString text;    // edit 1041
};
AssemblyText ComposeAssembly(const AssemblyJob& job);

// The Foldbook's cuts across the sheet: how many and how far apart, from the first cut on.
struct FoldbookCuts {
    int vertical = 0, verticalStep = 0;
    int horizontal = 0, horizontalStep = 0;
};
FoldbookCuts FoldbookCutsOf(const AssemblyValues& v);
