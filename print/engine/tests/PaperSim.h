#pragma once
// A small model of paper, independent of the imposition's formulas: sheets with two faces, a printer with
// input and output trays, the stack turned over between two passes, cutting at the grid, stacking and
// folding as the assembly instructions tell the user. It asks the imposition only what a printer would
// be sent: for every printed page, the forms and rectangles of its slots.

#include "press/VLImposition.h"

#include <string>
#include <vector>

namespace papersim {

struct Rect {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const Rect&) const = default;
};

struct Mark {
    int form = 0;
    int row = 0, column = 0; // the slot as the face's own reading sees it
    Rect r;                  // in the face's own coordinates, hundredths of an inch
};

struct Face {
    bool printed = false;
    int page = 0;
    Rect grid; // the cut grid: origin and cell size
    int rows = 0, columns = 0;
    std::vector<Mark> marks;
};

struct Sheet {
    Face face[2];
};

// One sheet in a pile: which of its faces looks up.
struct Lie {
    int sheet = 0;
    int up = 0;
};

struct Printer {
    bool duplex = false;
    bool inputFaceUp = false;  // prints the face that looks up in the input tray
    bool outputFaceUp = false; // delivers the printed face looking up
};

// What the user is left with. error is empty when nothing physically impossible happened.
struct Result {
    std::vector<Sheet> sheets;
    std::vector<Lie> pile;                // top first, after positioning the stack with form A face up
    bool reversed = false;                // the user had to take the sheets from the bottom of the pile
    std::vector<int> reading;             // forms in the order a reader meets them (0: blank)
    std::vector<std::vector<int>> folios; // a booklet's folios, outermost first, blanks removed
    std::string error;
};

// Turning a sheet over its binding edge: left-right when paired across, top-bottom when paired down.
Rect Turn(const Rect& r, int width, int height, bool pairedDown);

// Prints every page of one copy on a model printer and assembles the output. The imposition must be
// computed and begun at 100 pixels per inch without offsets, so that pixels are hundredths of an inch.
Result Run(VLImposition& imp, const Printer& printer);

} // namespace papersim
