#include "PaperSim.h"

#include <algorithm>

namespace papersim {

Rect Turn(const Rect& r, int width, int height, bool pairedDown) {
    Rect t = r;
    if (pairedDown)
        t.y = height - r.y - r.cy;
    else
        t.x = width - r.x - r.cx;
    return t;
}

namespace {

enum Kind { FullSheet, LooseLeaf, Stacked, Booklet };

Kind KindOf(int type) {
    switch (type) {
    case 5:
    case 12:
        return LooseLeaf;
    case 6:
    case 13:
        return Stacked;
    case 14:
        return Booklet;
    default:
        return FullSheet;
    }
}

void PrintPage(VLImposition& imp, int page, Face& face, std::string& error) {
    if (face.printed) {
        error = "page " + std::to_string(page) + " printed over page " + std::to_string(face.page);
        return;
    }
    face.printed = true;
    face.page = page;
    imp.GetGridRect(page, face.rows, face.columns, face.grid.x, face.grid.y, face.grid.cx, face.grid.cy);
    for (int r = 1; r <= imp.m_nFormsDown; ++r)
        for (int c = 1; c <= imp.m_nFormsAcross; ++c) {
            Mark m;
            m.row = r;
            m.column = c;
            if (!imp.GetSlotForm(1, r, c, page, m.form) ||
                !imp.GetSlotRect(r, c, page, m.r.x, m.r.y, m.r.cx, m.r.cy))
                error = "slot query failed on page " + std::to_string(page);
            face.marks.push_back(m);
        }
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// The forms of one face in reading order: rows first, or columns first for a down-first print.
std::vector<int> ReadFace(const Face& face, bool downFirst) {
    std::vector<Mark> marks = face.marks;
    std::sort(marks.begin(), marks.end(), [&](const Mark& a, const Mark& b) {
        return downFirst ? std::pair(a.r.x, a.r.y) < std::pair(b.r.x, b.r.y)
                         : std::pair(a.r.y, a.r.x) < std::pair(b.r.y, b.r.x);
    });
    std::vector<int> forms;
    for (auto& m : marks)
        forms.push_back(m.form);
    return forms;
}

// One cut-out piece: the forms of its cells on the face that looks up and on the face beneath.
struct Piece {
    std::vector<int> up, down;
};

} // namespace

Result Run(VLImposition& imp, const Printer& printer) {
    Result res;
    const int type = imp.m_nType;
    const int W = imp.m_nPageWidth, H = imp.m_nPageHeight;
    const bool pairedDown = imp.m_bPairedDown != 0;
    const bool doubleSided = type >= 10;
    const int pages = imp.m_nPages;
    std::vector<Sheet>& sheets = res.sheets;
    std::vector<Lie> output; // top first

    if (!doubleSided) {
        for (int p = 1; p <= pages; ++p) {
            sheets.emplace_back();
            PrintPage(imp, p, sheets.back().face[0], res.error);
            output.insert(output.begin(), Lie{int(sheets.size()) - 1, printer.outputFaceUp ? 0 : 1});
        }
    } else if (printer.duplex) {
        // Both faces in one go; the odd page looks down in the output tray.
        for (int p = 1; p <= pages; p += 2) {
            sheets.emplace_back();
            PrintPage(imp, p, sheets.back().face[0], res.error);
            if (p + 1 <= pages) PrintPage(imp, p + 1, sheets.back().face[1], res.error);
            output.insert(output.begin(), Lie{int(sheets.size()) - 1, 1});
        }
    } else {
        // Blank paper in the input tray; the stack goes back in after the first pass.
        std::vector<Lie> input;
        for (int k = 0; k < imp.m_nSheets; ++k) {
            sheets.emplace_back();
            input.push_back(Lie{k, 0});
        }
        int lastKind = 0;
        for (int p = 1; p <= pages; ++p) {
            int kind = 0;
            imp.GetSideKind(p, kind);
            if (lastKind != 0 && kind != lastKind) {
                // The printed faces must look away from the print head; turning the pile over reverses it.
                bool printedUp = sheets[output.front().sheet].face[output.front().up].printed;
                bool wantUp = !printer.inputFaceUp;
                input = output;
                output.clear();
                if (printedUp != wantUp) {
                    std::reverse(input.begin(), input.end());
                    for (auto& l : input)
                        l.up = 1 - l.up;
                }
            }
            lastKind = kind;
            if (input.empty()) {
                res.error = "no paper for page " + std::to_string(p);
                return res;
            }
            Lie l = input.front();
            input.erase(input.begin());
            int printed = printer.inputFaceUp ? l.up : 1 - l.up;
            PrintPage(imp, p, sheets[l.sheet].face[printed], res.error);
            output.insert(output.begin(), Lie{l.sheet, printer.outputFaceUp ? printed : 1 - printed});
        }
    }
    if (!res.error.empty()) return res;

    // Position the stack so that the first side looks up, as the user finds it by the titles of its forms A
    // (first slot) and C (last slot).
    std::vector<int> firstSide;
    for (int r = 1; r <= imp.m_nFormsDown; ++r)
        for (int c = 1; c <= imp.m_nFormsAcross; ++c) {
            int form = 0;
            imp.GetSlotForm(0, r, c, 1, form);
            firstSide.push_back(form);
        }
    int sheetA = -1, faceA = -1, matches = 0;
    for (int s = 0; s < int(sheets.size()); ++s)
        for (int f = 0; f < 2; ++f) {
            const Face& face = sheets[s].face[f];
            if (!face.printed) continue;
            std::vector<int> forms;
            for (auto& m : face.marks)
                forms.push_back(m.form);
            if (forms == firstSide) sheetA = s, faceA = f, ++matches;
        }
    if (matches != 1) {
        res.error = "the first side is not found on exactly one face";
        return res;
    }
    std::vector<Lie> pile = output;
    auto itA = std::find_if(pile.begin(), pile.end(), [&](const Lie& l) { return l.sheet == sheetA; });
    if (itA->up != faceA) {
        std::reverse(pile.begin(), pile.end());
        for (auto& l : pile)
            l.up = 1 - l.up;
    }
    if (pile.front().sheet != sheetA) {
        if (doubleSided) {
            res.error = "the sheet with form A is not on top of the positioned stack";
            return res;
        }
        std::reverse(pile.begin(), pile.end()); // single-sided pages taken in the order they came out
        res.reversed = true;
    }
    res.pile = pile;

    const Kind kind = KindOf(type);
    const bool downFirst = type == 4 || type == 11;
    if (kind == FullSheet) {
        for (auto& l : pile) {
            for (int pass = 0; pass < 2; ++pass) {
                const Face& face = sheets[l.sheet].face[pass == 0 ? l.up : 1 - l.up];
                if (face.printed)
                    for (int f : ReadFace(face, downFirst))
                        res.reading.push_back(f);
            }
        }
        return res;
    }

    // Cutting: the grid of the top face; a piece is one cell, or two cells along the fold for a booklet.
    const Face& top = sheets[pile.front().sheet].face[pile.front().up];
    int pieceCols = top.columns, pieceRows = top.rows, cellsAcross = 1, cellsDown = 1;
    if (kind == Booklet) {
        if (pairedDown)
            pieceRows /= 2, cellsDown = 2;
        else
            pieceCols /= 2, cellsAcross = 2;
    }
    const Rect& g = top.grid;
    auto cellOf = [&](const Rect& r, int& pr, int& pc, int& half) {
        for (pr = 0; pr < pieceRows; ++pr)
            for (pc = 0; pc < pieceCols; ++pc)
                for (half = 0; half < cellsAcross * cellsDown; ++half) {
                    int cx = pc * cellsAcross + (cellsAcross == 2 ? half : 0);
                    int cy = pr * cellsDown + (cellsDown == 2 ? half : 0);
                    Rect cell{g.x + cx * g.cx, g.y + cy * g.cy, g.cx, g.cy};
                    if (Inside(r, cell)) return true;
                }
        return false;
    };
    const int halves = cellsAcross * cellsDown;
    // pieces[sheet in pile order][piece row][piece column]
    std::vector<std::vector<std::vector<Piece>>> pieces(
        pile.size(), std::vector<std::vector<Piece>>(pieceRows, std::vector<Piece>(pieceCols)));
    for (size_t i = 0; i < pile.size(); ++i) {
        for (auto& row : pieces[i])
            for (auto& pc : row)
                pc.up.assign(halves, -1), pc.down.assign(halves, -1);
        for (int side = 0; side < 2; ++side) {
            const Face& face = sheets[pile[i].sheet].face[side == 0 ? pile[i].up : 1 - pile[i].up];
            if (!face.printed) continue;
            for (const Mark& m : face.marks) {
                Rect r = side == 0 ? m.r : Turn(m.r, W, H, pairedDown);
                int pr, pc, half;
                if (!cellOf(r, pr, pc, half)) {
                    res.error = "a cut runs through the slot of form " + std::to_string(m.form) +
                                " on page " + std::to_string(face.page);
                    return res;
                }
                int& slot = side == 0 ? pieces[i][pr][pc].up[half] : pieces[i][pr][pc].down[half];
                if (slot != -1) {
                    res.error = "two slots in one cell on page " + std::to_string(face.page);
                    return res;
                }
                slot = m.form;
            }
        }
    }
    auto readPiece = [&](const Piece& p) {
        res.reading.push_back(std::max(p.up[0], 0));
        if (doubleSided) res.reading.push_back(std::max(p.down[0], 0));
    };
    if (kind == LooseLeaf) {
        // Sheet by sheet: the forms of a row left on top of right, upper rows on top, new sets underneath.
        for (size_t i = 0; i < pile.size(); ++i)
            for (int pr = 0; pr < pieceRows; ++pr)
                for (int pc = 0; pc < pieceCols; ++pc)
                    readPiece(pieces[i][pr][pc]);
    } else if (kind == Stacked) {
        // The whole stack cut at once; the stacks of a row left on top of right, upper rows on top.
        for (int pr = 0; pr < pieceRows; ++pr)
            for (int pc = 0; pc < pieceCols; ++pc)
                for (size_t i = 0; i < pile.size(); ++i)
                    readPiece(pieces[i][pr][pc]);
    } else {
        // Lower stacks go on top of the upper ones and right stacks on top of the left ones. Paired across,
        // the stacks of each column are joined first; paired down, those of each row (the booklet's rows
        // and columns trade places). Top first.
        std::vector<Piece> stack;
        if (!pairedDown) {
            for (int pc = pieceCols - 1; pc >= 0; --pc)
                for (int pr = pieceRows - 1; pr >= 0; --pr)
                    for (size_t i = 0; i < pile.size(); ++i)
                        stack.push_back(pieces[i][pr][pc]);
        } else {
            for (int pr = pieceRows - 1; pr >= 0; --pr)
                for (int pc = pieceCols - 1; pc >= 0; --pc)
                    for (size_t i = 0; i < pile.size(); ++i)
                        stack.push_back(pieces[i][pr][pc]);
        }
        auto blank = [](const Piece& p) {
            return std::all_of(p.up.begin(), p.up.end(), [](int f) { return f <= 0; }) &&
                   std::all_of(p.down.begin(), p.down.end(), [](int f) { return f <= 0; });
        };
        while (!stack.empty() && blank(stack.back()))
            stack.pop_back(); // unwanted blank pages off the bottom
        // Folded with the faces that look up inside: the bottom folio is the outermost. The first half
        // is the leaf that turns first (left, or top when paired down); its underside is the cover side.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            res.reading.push_back(std::max(it->down[0], 0));
            res.reading.push_back(std::max(it->up[0], 0));
        }
        for (auto it = stack.begin(); it != stack.end(); ++it) {
            res.reading.push_back(std::max(it->up[1], 0));
            res.reading.push_back(std::max(it->down[1], 0));
        }
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            res.folios.push_back({std::max(it->up[0], 0), std::max(it->up[1], 0), std::max(it->down[0], 0),
                                  std::max(it->down[1], 0)});
    }
    return res;
}

} // namespace papersim
