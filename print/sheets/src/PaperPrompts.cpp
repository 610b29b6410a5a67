/*
 * Works out which way paper goes back into the printer and writes the instructions for loading,
 * flipping and assembling it. A paper path is first reduced to one of four positions, and both the
 * picture name and the wording follow from that position. An assembly job is first reduced to a
 * case, and its text is then joined piece by piece from string-table ids and filled-in values. The
 * sentences exist only as the order of those ids, so moving an id changes the text the user reads.
 */
#include "velsheets/PaperPrompts.h"

#include <initializer_list>

#include "base/Arith.h"
#include "velsheets/SheetText.h"

namespace {

using Pos = PaperPosition;

// Joins string-table texts and filled-in values in the order given.
struct Text {
    CString s;
    // A bare number lands here and is read as a string id, not as a value to show. Numbers meant
    // for the reader must first become a CString, through Count or AssemblyLength.
    Text& operator<<(UINT id) {
        s += SheetString(id);
        return *this;
    }
    Text& operator<<(const CString& part) {
        s += part;
        return *this;
    }
    Text& Ids(std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            *this << id;
        return *this;
    }
    // Both ends are included, so Range(20350, 20353) adds four texts.
    Text& Range(UINT first, UINT last) {
        for (UINT id = first; id <= last; ++id)
            *this << id;
        return *this;
    }
};

// Landscape sheets turn with the rotation, so the side is mirrored by it.
Pos Side(bool same, int rotatedRight) {
    // The bool conversion lets any nonzero rotation count as right. With same true, rotation to
    // the right gives Right and rotation to the left gives Left.
    return same == bool(rotatedRight) ? Pos::Right : Pos::Left;
}

// The ids are matched by place, in the order left, right, towards, away. Callers pass them out of
// numeric order, such as 20206 before 20205.
UINT PositionText(Pos pos, UINT left, UINT right, UINT towards, UINT away) {
    switch (pos) {
    case Pos::Left:
        return left;
    case Pos::Right:
        return right;
    case Pos::Towards:
        return towards;
    case Pos::Away:
        break;
    }
    return away;
}

CString Count(int n) {
    // The string-table text serves as the format here, so it must take exactly one int.
    CString s;
    s.Format(SheetString(20303), n);
    return s;
}

CString Title(int cover, int blank, LPCSTR title) {
    // A cover wins over a blank page, and both win over a title; a null or empty title gets a
    // stock text.
    if (cover) return SheetString(20300);
    if (blank) return SheetString(20301);
    if (!title || !*title) return SheetString(20302);
    return CString(title);
}

// "x", "x and y", "x, y and z": every cut from the first, step apart.
CString CutPositions(int first, int step, int count, int metric) {
    CString s;
    // With first and step both 425 and a count of 3, the cuts fall at 425, 850 and 1275. Text
    // 20438 joins the first two and 20439 goes before the last; a count of 0 gives an empty
    // string.
    for (int k = 0; k < count; ++k) {
        if (k > 0) s += SheetString(k == count - 1 ? 20439 : 20438);
        s += AssemblyLength(first + k * step, metric);
    }
    return s;
}

} // namespace

PaperPosition InsertPaperPosition(const PaperPath& p) {
    // On portrait paper that is not paired down, head out with the face up gives Left, and turning
    // only the face gives Right. The results Towards and Away depend on the head direction and not
    // on the face.
    const bool h = p.headOut, same = p.headOut == p.faceUp;
    if (p.portrait) {
        if (p.pairedDown) return h ? Pos::Towards : Pos::Away;
        return same ? Pos::Left : Pos::Right;
    }
    if (p.pairedDown) return Side(same, p.rotatedRight);
    return h == bool(p.rotatedRight) ? Pos::Towards : Pos::Away;
}

PaperPosition FlipPaperPosition(const PaperPath& p) {
    // Unlike the insert rules, landscape paper takes a side whether or not it is paired down, but
    // the opposite one. With head out, face up and rotated right, paired down gives Right and
    // paired across gives Left.
    const bool h = p.headOut, same = p.headOut == p.faceUp;
    if (p.portrait) {
        if (p.pairedDown) return h ? Pos::Towards : Pos::Away;
        return h ? Pos::Away : Pos::Towards;
    }
    if (p.pairedDown) return Side(same, p.rotatedRight);
    return Side(!same, p.rotatedRight);
}

PromptText ComposeInsertPaper(const PaperPath& p) {
    const Pos pos = InsertPaperPosition(p);
    PromptText t;
    t.picture = pos == Pos::Left      ? "INSLFU"
                : pos == Pos::Right   ? "INSRTU"
                : pos == Pos::Towards ? "INSUPU"
                                      : "INSDNU";
    t.upper = Text()
                  .Ids({20201, 20202, PositionText(pos, 20206, 20205, 20203, 20204),
                        UINT(p.faceUp ? 20207 : 20208)})
                  .s;
    t.lower = Text()
                  .Ids({20209, 20210, UINT(p.faceUp ? 20211 : 20212), UINT(p.headOut ? 20213 : 20214), 20215,
                        UINT(p.outFaceUp ? 20216 : 20217), 20218})
                  .s;
    return t;
}

PromptText ComposeFlipPaper(const PaperPath& p) {
    const Pos pos = FlipPaperPosition(p);
    PromptText t;
    const bool side = pos == Pos::Left || pos == Pos::Right;
    // The bitmap name is built from three parts: Left with the face up gives FLPLDNLU, Towards
    // with the face down gives FLPPUPIU. Each combination used needs a bitmap of that name.
    t.picture = CString(side ? "FLPL" : "FLPP") + (p.faceUp ? "DN" : "UP") +
                (pos == Pos::Left      ? "LU"
                 : pos == Pos::Right   ? "RU"
                 : pos == Pos::Towards ? "IU"
                                       : "OU");
    t.upper = SheetString(20219);
    t.lower = Text()
                  .Ids({20220, UINT(p.faceUp ? 20221 : 20222), 20223,
                        PositionText(pos, 20227, 20226, 20224, 20225), 20228})
                  .s;
    return t;
}

AssemblyCase AssemblyCaseOf(const AssemblyJob& job) {
    const AssemblyValues& v = job.v;
    // A single piece needs no cutting or joining, so the oversized and loose-leaf cases ask for
    // more than one. The stacked case accepts a single form too.
    const bool several = v.rows > 1 || v.columns > 1;
    if (job.type == PRINT_TYPE_OVERSIZED && !v.doubleSided && several) return AssemblyCase::Oversized;
    if (job.type == PRINT_TYPE_MULTIUP && job.sort == PRINT_SORT_LOOSELEAF && several)
        return AssemblyCase::LooseLeaf;
    if (job.type == PRINT_TYPE_MULTIUP && job.sort == PRINT_SORT_STACKED)
        return AssemblyCase::LooseLeafStacked;
    if (job.type == PRINT_TYPE_BOOKLET && v.doubleSided) return AssemblyCase::Foldbook;
    return AssemblyCase::None;
}

CString AssemblyLength(int hundredths, int metric) {
    // Half a hundredth of a centimetre rounds away from zero.
    const int v = metric ? MulDiv(hundredths, 254, 100) : hundredths;
    CString s;
    s.Format(SheetString(metric ? 20304 : 20305), v / 100, v % 100);
    return s;
}

FoldbookCuts FoldbookCutsOf(const AssemblyValues& v) {
    FoldbookCuts c;
    // Each stack holds the two forms of a fold, so cuts fall only between pairs along the pairing.
    if (v.pairedDown) {
        // One cut fewer than there are pieces, and none for a single piece. Four columns and two
        // rows paired down need 3 vertical cuts and no horizontal one; paired across they need 1
        // of each, the vertical step being two forms wide.
        c.vertical = v.columns > 1 ? v.columns - 1 : 0;
        c.verticalStep = v.pieceWidth;
        const int h = v.rows / 2;
        c.horizontal = h > 1 ? h - 1 : 0;
        c.horizontalStep = 2 * v.pieceHeight;
    } else {
        const int h = v.columns / 2;
        c.vertical = h > 1 ? h - 1 : 0;
        c.verticalStep = 2 * v.pieceWidth;
        c.horizontal = v.rows > 1 ? v.rows - 1 : 0;
        c.horizontalStep = v.pieceHeight;
    }
    return c;
}

AssemblyText ComposeAssembly(const AssemblyJob& job) {
    AssemblyText out;
    out.kind = AssemblyCaseOf(job);
    // The caller tests kind before using the texts, as heading and text are not filled in for
    // None.
    if (out.kind == AssemblyCase::None) return out;
    out.heading = SheetString(20310);

    const AssemblyValues& v = job.v;
    const CString a = Title(v.coverA, v.blankA, job.titleA);
    const CString b = Title(v.coverB, v.blankB, job.titleB);
    const CString c = Title(v.coverC, v.blankC, job.titleC);
    const CString width = AssemblyLength(v.pieceWidth, v.metric);
    const CString height = AssemblyLength(v.pieceHeight, v.metric);
    // The loose-leaf layouts: one column, one row, or a grid.
    const int layout = v.columns == 1 ? 0 : v.rows == 1 ? 1 : 2;
    Text t;

    switch (out.kind) {
    case AssemblyCase::Oversized:
        t.Range(20320, 20326) << width << 20327 << height << 20328 << 20329 << 20330;
        // The Oversized case has more than one piece, so a single column here means several rows.
        // A full grid takes two texts, chosen by the print order.
        if (v.columns == 1)
            t << 20333;
        else if (v.rows == 1)
            t << 20331;
        else
            t.Ids(v.acrossFirst ? std::initializer_list<UINT>{20331, 20332}
                                : std::initializer_list<UINT>{20333, 20334});
        t << 20335 << Count(v.columns) << 20336 << Count(v.rows) << 20337 << 20338 << 20339;
        break;
    case AssemblyCase::LooseLeaf: {
        // Each layout owns a pair of ids: 20354 and 20355 for one column, 20356 and 20357 for one
        // row, 20358 and 20359 for a grid. Renumbering has to keep the pairs together.
        t.Range(20350, 20353) << a << UINT(20354 + 2 * layout) << c << UINT(20355 + 2 * layout);
        t << 20360 << 20361 << Count(v.rows * v.columns) << 20362 << 20363 << width << 20364 << height
          << 20365 << 20366 << 20367;
        // One column gets only 20369, one row only 20368, and a grid gets both.
        if (layout != 0) t << 20368;
        if (layout != 1) t << 20369;
        t << 20370 << 20371 << a << 20372 << 20373 << 20374;
        break;
    }
    case AssemblyCase::LooseLeafStacked: {
        t.Range(20380, 20383) << a << UINT(20384 + 2 * layout) << c << UINT(20385 + 2 * layout);
        t << 20390 << 20391 << Count(v.rows * v.columns) << 20392 << 20393 << width << 20394 << height;
        t.Range(20395, 20399);
        if (layout != 0) t << 20400;
        if (layout != 1) t << 20401;
        t << 20402 << a << 20403 << 20404 << 20405;
        break;
    }
    case AssemblyCase::Foldbook: {
        const FoldbookCuts cuts = FoldbookCutsOf(v);
        // What counts is the direction across the pairing: 4 columns and 1 row paired across are
        // not a grid, although they make two stacks.
        const bool grid = v.pairedDown ? v.columns > 1 : v.rows > 1;
        const UINT posA = grid ? 20428 : v.pairedDown ? 20424 : 20426;
        t.Range(20420, 20423) << a << posA << c << UINT(posA + 1);
        // A sheet that holds a single stack needs no cuts, so the cutting texts are left out here
        // and again further down.
        if (cuts.vertical || cuts.horizontal) t << 20430 << 20431;
        if (cuts.vertical)
            t << 20432 << Count(cuts.vertical) << 20433
              << CutPositions(v.firstCutX, cuts.verticalStep, cuts.vertical, v.metric) << 20434;
        if (cuts.horizontal)
            t << 20435 << Count(cuts.horizontal) << 20436
              << CutPositions(v.firstCutY, cuts.horizontalStep, cuts.horizontal, v.metric) << 20437;
        // A stack is two forms side by side along the pairing.
        const int stackW = v.pairedDown ? v.pieceWidth : 2 * v.pieceWidth;
        // Forms of 425 x 550 paired across make stacks of 850 x 550; paired down they make 425 x
        // 1100.
        const int stackH = v.pairedDown ? 2 * v.pieceHeight : v.pieceHeight;
        t << 20440 << Count(v.rows * v.columns / 2) << 20441 << AssemblyLength(stackW, v.metric) << 20442
          << AssemblyLength(stackH, v.metric) << 20443;
        if (cuts.vertical || cuts.horizontal) t << 20444 << 20445;
        if (cuts.horizontal) t << 20446;
        if (cuts.vertical) t << 20447;
        t << 20448 << b << 20449 << c << 20450 << 20451 << 20452 << 20453 << b << 20454 << c;
        t.Range(20455, 20457);
        break;
    }
    case AssemblyCase::None:
        break;
    }
    out.text = t.s;
    return out;
}
