// The texts and pictures of the paper prompts and the assembly instructions, against tables typed from the
// design (never worked out from the code under test).

#include <gtest/gtest.h>

#include <string>

#include "velsheets/PaperPrompts.h"

namespace {

using Pos = PaperPosition;

// Turns a position into the letter used in the table below. Left, Right and Towards are matched by
// name and whatever remains becomes 'A', so a value added to the enum would read as Away here
// until it gets its own letter.
char Letter(Pos p) {
    return p == Pos::Left ? 'L' : p == Pos::Right ? 'R' : p == Pos::Towards ? 'T' : 'A';
}

// The arguments stand in the same order as the five digits of the position table, so a row can be
// passed straight through. The path is double-sided in every case, and the output tray counts as
// face down unless a case gives the sixth argument.
PaperPath Path(int portrait, int pairedDown, int headOut, int faceUp, int rotatedRight, int outFaceUp = 0) {
    PaperPath p;
    p.doubleSided = 1;
    p.portrait = portrait;
    p.pairedDown = pairedDown;
    p.headOut = headOut;
    p.faceUp = faceUp;
    p.rotatedRight = rotatedRight;
    p.outFaceUp = outFaceUp;
    return p;
}

// The length is compared first because the sizes are unsigned: with a tail longer than the text,
// the subtraction would wrap to a huge offset and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty part is found in any text, so an expected part left empty would check nothing.
bool Has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Five yes/no values give 32 combinations and the table has a row for each. In portrait the last
// digit changes nothing, as "10010" and "10011" both give RT. In landscape it turns both letters
// to their opposites: "00000" gives TR and "00001" gives AL.
TEST(PaperPrompts, EveryPaperPathGivesTheTabledPositions) {
    // portrait, paired down, head out, input face up, rotated right -> insert (holes), flip (top).
    const struct {
        // One '0' or '1' for each of the five values, in the order Path takes them. The letters in
        // positions are those Letter returns, holes first and top of the calendar second.
        const char* values;
        const char* positions;
    } table[] = {
        {"11000", "AA"}, {"11001", "AA"}, {"11010", "AA"}, {"11011", "AA"}, //
        {"11100", "TT"}, {"11101", "TT"}, {"11110", "TT"}, {"11111", "TT"}, //
        {"10000", "LT"}, {"10001", "LT"}, {"10010", "RT"}, {"10011", "RT"}, //
        {"10100", "RA"}, {"10101", "RA"}, {"10110", "LA"}, {"10111", "LA"}, //
        {"01000", "LL"}, {"01001", "RR"}, {"01010", "RR"}, {"01011", "LL"}, //
        {"01100", "RR"}, {"01101", "LL"}, {"01110", "LL"}, {"01111", "RR"}, //
        {"00000", "TR"}, {"00001", "AL"}, {"00010", "TL"}, {"00011", "AR"}, //
        {"00100", "AL"}, {"00101", "TR"}, {"00110", "AR"}, {"00111", "TL"}, //
    };
    for (const auto& row : table) {
        const char* v = row.values;
        // Subtracting '0' turns each digit into 0 or 1. Row "10010" becomes portrait, paired
        // across, head in, face up and not rotated, for which the holes go to the Right and the
        // top goes Towards the printer.
        const PaperPath p = Path(v[0] - '0', v[1] - '0', v[2] - '0', v[3] - '0', v[4] - '0');
        // The row's digits are the failure message, since the letters alone would not tell which
        // of the 32 paths went wrong.
        EXPECT_EQ(Letter(InsertPaperPosition(p)), row.positions[0]) << v;
        EXPECT_EQ(Letter(FlipPaperPosition(p)), row.positions[1]) << v;
    }
}

// Checks that picture and words agree for one path. An input tray that prints face up takes the
// paper back side up and is refilled with the printed side DOWN; a face-down tray takes the front
// side up and is refilled with the printed side UP.
TEST(PaperPrompts, PicturesAndTextsFollowThePosition) {
    const struct {
        // The insert picture follows the hole position alone. The flip picture also varies with
        // orientation and printed side: FLPP rows are portrait and FLPL rows landscape, then UP or
        // DN matches the side named in the text, and the ending changes with where the top faces.
        PaperPath path;
        const char* insertPicture;
        const char* flipPicture;
        const char* insertUpperEnd;
        const char* flipLowerPart;
    } table[] = {
        // Portrait, paired down, head in, face-down input and output.
        {Path(1, 1, 0, 0, 0, 0), "INSDNU", "FLPPUPOU",
         "AWAY from the printer.\r\n\r\nFront side of the paper faces up",
         "facing UP, and the top of calendar facing AWAY"},
        // Portrait, paired across, head out, face-up input.
        {Path(1, 0, 1, 1, 0, 1), "INSLFU", "FLPPDNOU",
         "to the LEFT side of the paper tray.\r\n\r\nBack side of the paper faces up",
         "facing DOWN, and the top of calendar facing AWAY from the printer.\r\n"},
        // Landscape, paired across, head in, face-up input, rotated right.
        {Path(0, 0, 0, 1, 1), "INSDNU", "FLPLDNRU",
         "AWAY from the printer.\r\n\r\nBack side of the paper faces up",
         "facing DOWN, and the top of calendar facing to the RIGHT side of the paper tray.\r\n"},
        {Path(0, 1, 1, 1, 0), "INSLFU", "FLPLDNLU",
         "to the LEFT side of the paper tray.\r\n\r\nBack side of the paper faces up",
         "facing DOWN, and the top of calendar facing to the LEFT side"},
        {Path(0, 0, 1, 0, 1), "INSUPU", "FLPLUPRU",
         "TOWARDS the printer.\r\n\r\nFront side of the paper faces up",
         "facing UP, and the top of calendar facing to the RIGHT"},
        {Path(1, 1, 1, 0, 0), "INSUPU", "FLPPUPIU",
         "TOWARDS the printer.\r\n\r\nFront side of the paper faces up",
         "the top of calendar facing TOWARDS the printer.\r\n\r\nSelect OK when ready."},
        {Path(1, 0, 0, 1, 0), "INSRTU", "FLPPDNIU",
         "to the RIGHT side of the paper tray.\r\n\r\nBack side of the paper faces up", "facing TOWARDS"},
    };
    // Both prompts are composed from the same path, so a row also shows that the insert and the
    // flip directions belong to one printer set-up.
    for (const auto& row : table) {
        const PromptText in = ComposeInsertPaper(row.path);
        const PromptText flip = ComposeFlipPaper(row.path);
        // The rows have no names, so the expected picture serves as the message that identifies
        // the failing one.
        EXPECT_STREQ(in.picture, row.insertPicture) << row.insertPicture;
        EXPECT_STREQ(flip.picture, row.flipPicture) << row.flipPicture;
        // The insert text ends with the side that faces up, so its end can be compared. The flip
        // text goes on to "Select OK when ready.", so there the expected words are looked for
        // anywhere in it.
        EXPECT_TRUE(EndsWith(std::string(in.upper), row.insertUpperEnd)) << in.upper;
        EXPECT_TRUE(Has(std::string(flip.lower), row.flipLowerPart)) << flip.lower;
    }

    // The whole texts of the first case.
    const PaperPath p = Path(1, 1, 0, 0, 0, 0);
    // The table looks at the end of this text only; here the opening and the line breaks are
    // compared too.
    EXPECT_STREQ(ComposeInsertPaper(p).upper,
                 "Insert paper into the printer.  If you have special preprinted or prepunched paper:\r\n"
                 "\r\nPlace the paper in the paper tray with the holes facing AWAY from the printer.\r\n"
                 "\r\nFront side of the paper faces up");
    // The note repeats the tray settings to the user: input face, input head and output face. All
    // three are 0 in this path, which gives "Face down,head in" and "Face down".
    EXPECT_STREQ(ComposeInsertPaper(p).lower,
                 "NOTE: You have described your printer as follows:\r\n"
                 "\r\n\tInput tray:  Face down,head in\r\n"
                 "\r\n\tOutput tray: Face down\r\n"
                 "\r\nIf this is wrong, press Cancel and select the TRAYS tab sheet on the previous dialog.");
    // The same three settings with the value 1, so both wordings of each are covered: "Face
    // up,head out" for the input tray and "Face up" for the output tray.
    EXPECT_STREQ(ComposeInsertPaper(Path(1, 0, 1, 1, 0, 1)).lower,
                 "NOTE: You have described your printer as follows:\r\n"
                 "\r\n\tInput tray:  Face up,head out\r\n"
                 "\r\n\tOutput tray: Face up\r\n"
                 "\r\nIf this is wrong, press Cancel and select the TRAYS tab sheet on the previous dialog.");
    // The upper flip text tells the user to wait for the first half, so it holds none of the words
    // that depend on the paper path.
    EXPECT_STREQ(
        ComposeFlipPaper(p).upper,
        "The first half of your calendar has been sent to the printer.  When it finishes printing, follow "
        "the directions below to print the second half.");
    // The output tray is left face down here, while the table row for the same input path has it
    // face up. Both expect DOWN and AWAY, so the output tray does not alter these directions.
    EXPECT_STREQ(
        ComposeFlipPaper(Path(1, 0, 1, 1, 0)).lower,
        "Replace the paper in the printer tray with the printed side facing DOWN, and the top of calendar "
        "facing AWAY from the printer.\r\n\r\nSelect OK when ready.");
}

} // namespace

#include "velsheets/SheetText.h"

namespace {

// A string id of the table or a filled-in text, in the order the instructions join them.
struct Piece {
    // Neither constructor is explicit, so that a braced list can mix string ids with plain texts
    // in the order they appear in the instructions.
    Piece(int id) : text(SheetBuiltInString(UINT(id))) {}
    Piece(const char* s) : text(s) {}
    // Borrowed, not copied: the characters must live until Joined has run. Null is allowed and
    // stands for an id without a text.
    const char* text;
};

// Builds the expected instructions from the same string table the composer's ids refer to. This
// proves which lines are chosen and in what order, but not their wording, so some tests also
// compare literal text.
std::string Joined(std::initializer_list<Piece> pieces) {
    std::string s;
    // Appending a null pointer to a std::string is undefined, so an id without a text adds a
    // visible marker, which then shows up in the failed comparison.
    for (const Piece& p : pieces)
        s += p.text ? p.text : "<missing id>";
    return s;
}

// A job on which the tests change only what they are about. Lengths are in hundredths of an inch,
// so 850 by 1100 reads as 8.50 by 11.00 inches. The three titles differ so that a swapped title
// shows in the text.
AssemblyJob Job(PRINT_TYPE type, PRINT_SORT sort, int columns, int rows) {
    AssemblyJob j;
    j.type = type;
    j.sort = sort;
    j.titleA = "January";
    j.titleB = "November";
    j.titleC = "December";
    j.v.pieceWidth = 850;
    j.v.pieceHeight = 1100;
    j.v.firstCutX = 805;
    j.v.firstCutY = 1050;
    j.v.columns = columns;
    j.v.rows = rows;
    return j;
}

// Values are hundredths of an inch, shown with two decimals. For centimetres 805 becomes 8.05 x
// 2.54 = 20.447, rounded to 20.45, and 5 becomes 0.127, rounded to 0.13. Cutting off the digits
// instead would fail both rows.
TEST(AssemblyInstructions, LengthsInInchesAndCentimetres) {
    const struct {
        int value;
        const char* inches;
        const char* cm;
    } table[] = {{850, "8.50 inches", "21.59 cm"},
                 {1100, "11.00 inches", "27.94 cm"},
                 {805, "8.05 inches", "20.45 cm"},
                 {5, "0.05 inches", "0.13 cm"},
                 {0, "0.00 inches", "0.00 cm"}};
    for (const auto& row : table) {
        // The second argument is the metric switch: 0 gives inches and 1 gives centimetres from
        // the same stored value.
        EXPECT_STREQ(AssemblyLength(row.value, 0), row.inches);
        EXPECT_STREQ(AssemblyLength(row.value, 1), row.cm);
    }
}

// The sheets of one calendar can come out row by row or column by column, and the joining
// directions must match. With a single row or a single column just one joining direction remains.
TEST(AssemblyInstructions, OversizedLinesFollowTheOrderAndShape) {
    auto text = [](int columns, int rows, int across) {
        AssemblyJob j = Job(PRINT_TYPE_OVERSIZED, PRINT_SORT_NONE, columns, rows);
        j.v.acrossFirst = across;
        return std::string(ComposeAssembly(j).text);
    };
    // The opening and the closing lines are common to all shapes; the caller gives the lines in
    // between and the two counts, which are text because they are printed as such.
    auto expected = [](std::initializer_list<Piece> lines, const char* columns, const char* rows) {
        std::string s = Joined({20320, 20321, 20322, 20323, 20324, 20325, 20326, "8.50 inches", 20327,
                                "11.00 inches", 20328, 20329});
        s += Joined(lines);
        return s + Joined({20335, columns, 20336, rows, 20337, 20338, 20339});
    };
    // For 3 by 2 the order picks the pair of lines: 20331 and 20332 when the sheets run across
    // first, 20333 and 20334 when they run down first.
    EXPECT_EQ(text(3, 2, 1), expected({20330, 20331, 20332}, "3", "2"));
    EXPECT_EQ(text(3, 2, 0), expected({20330, 20333, 20334}, "3", "2"));
    // One column has nothing to join sideways, so 20333 stands alone and the order makes no
    // difference.
    EXPECT_EQ(text(1, 3, 1), expected({20330, 20333}, "1", "3"));
    EXPECT_EQ(text(1, 3, 0), expected({20330, 20333}, "1", "3"));
    // One row leaves 20331 alone even though this job runs down first: the shape outweighs the
    // order.
    EXPECT_EQ(text(4, 1, 0), expected({20330, 20331}, "4", "1"));
    // Written out in words because the comparisons above take both sides from the string table.
    // The two spaces before the 3 are part of the text.
    EXPECT_TRUE(Has(text(3, 2, 1), "You should end up with  3 sheet(s) on each row and 2 row(s) of sheets"));
    EXPECT_TRUE(Has(text(3, 2, 1), "The stack should be 8.50 inches wide by 11.00 inches high.\r\n"));
}

// Covers how the first and last pieces are named, where they sit on the page and which lines drop
// out for a page with one row or one column. The piece count is columns times rows, 2 x 2 = 4 in
// the first job.
TEST(AssemblyInstructions, LooseLeafPositionsCountsAndTitles) {
    AssemblyJob grid = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 2, 2);
    // The first piece is marked both as a cover and as blank, and the cover wins: the text says
    // "cover page" and not "blank calendar". The last piece is only blank.
    grid.v.coverA = grid.v.blankA = 1;
    grid.v.blankC = 1;
    EXPECT_EQ(std::string(ComposeAssembly(grid).text), Joined({20350,
                                                               20351,
                                                               20352,
                                                               20353,
                                                               "cover page",
                                                               " at the top left\r\n",
                                                               "blank calendar",
                                                               " at the bottom right\r\n",
                                                               20360,
                                                               20361,
                                                               "4",
                                                               20362,
                                                               20363,
                                                               "8.50 inches",
                                                               20364,
                                                               "11.00 inches",
                                                               20365,
                                                               20366,
                                                               20367,
                                                               20368,
                                                               20369,
                                                               20370,
                                                               20371,
                                                               "cover page",
                                                               20372,
                                                               20373,
                                                               20374}));
    AssemblyJob row = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 3, 1);
    row.titleA = "";
    EXPECT_EQ(std::string(ComposeAssembly(row).text), Joined({20350,
                                                              20351,
                                                              20352,
                                                              20353,
                                                              "untitled calendar",
                                                              " to the left\r\n",
                                                              "December",
                                                              " to the right\r\n",
                                                              20360,
                                                              20361,
                                                              "3",
                                                              20362,
                                                              20363,
                                                              "8.50 inches",
                                                              20364,
                                                              "11.00 inches",
                                                              20365,
                                                              20366,
                                                              20367,
                                                              20368,
                                                              20370,
                                                              20371,
                                                              "untitled calendar",
                                                              20372,
                                                              20373,
                                                              20374}));
    AssemblyJob column = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 1, 2);
    column.v.metric = 1;
    EXPECT_EQ(std::string(ComposeAssembly(column).text), Joined({20380,      20381,
                                                                 20382,      20383,
                                                                 "January",  " at the top\r\n",
                                                                 "December", " at the bottom\r\n",
                                                                 20390,      20391,
                                                                 "2",        20392,
                                                                 20393,      "21.59 cm",
                                                                 20394,      "27.94 cm",
                                                                 20395,      20396,
                                                                 20397,      20398,
                                                                 20399,      20401,
                                                                 20402,      "January",
                                                                 20403,      20404,
                                                                 20405}));
}

// A Foldbook sheet is a pair of pieces that gets folded, so cuts fall between pairs in the paired
// direction and between single pieces in the other. Titles, cut counts, cut places, stack count
// and unfolded size all follow from the grid and the pairing.
TEST(AssemblyInstructions, FoldbookCutsStacksAndFolds) {
    // Pieces are 5.50 by 4.25 inches. Paired across, the unfolded sheet is 2 x 5.50 = 11.00 wide
    // and 4.25 high; paired down it is 5.50 wide and 2 x 4.25 = 8.50 high.
    auto book = [](int columns, int rows, int pairedDown) {
        AssemblyJob j = Job(PRINT_TYPE_BOOKLET, PRINT_SORT_NONE, columns, rows);
        j.v.doubleSided = 1;
        j.v.pairedDown = pairedDown;
        j.v.pieceWidth = 550;
        j.v.pieceHeight = 425;
        j.v.firstCutX = 1150;
        j.v.firstCutY = 475;
        return std::string(ComposeAssembly(j).text);
    };
    // The closing lines shared by all Foldbook jobs. They name the second and third titles twice,
    // so both must be set in the job.
    auto tail = [](std::initializer_list<Piece> middle) {
        return Joined(middle) + Joined({20448, "November", 20449, "December", 20450, 20451, 20452, 20453,
                                        "November", 20454, "December", 20455, 20456, 20457});
    };
    const std::string head = Joined({20420, 20421, 20422, 20423, "January"});
    // One sheet folded once: nothing to cut, nothing to stack.
    EXPECT_EQ(book(2, 1, 0), head + tail({" to the left\r\n", "December", " to the right\r\n", 20440, "1",
                                          20441, "11.00 inches", 20442, "4.25 inches", 20443}));
    EXPECT_EQ(book(4, 2, 0), head + tail({" at the top left\r\n",
                                          "December",
                                          " at the bottom right\r\n",
                                          20430,
                                          20431,
                                          20432,
                                          "1",
                                          20433,
                                          "11.50 inches",
                                          20434,
                                          20435,
                                          "1",
                                          20436,
                                          "4.75 inches",
                                          20437,
                                          20440,
                                          "4",
                                          20441,
                                          "11.00 inches",
                                          20442,
                                          "4.25 inches",
                                          20443,
                                          20444,
                                          20445,
                                          20446,
                                          20447}));
    // Paired down, four rows are two pairs, so one horizontal cut at 4.75 inches leaves two
    // stacks. The vertical cut lines drop out with the single column, and 20447, present for four
    // stacks, is absent for two.
    EXPECT_EQ(book(1, 4, 1), head + tail({" at the top\r\n",
                                          "December",
                                          " at the bottom\r\n",
                                          20430,
                                          20431,
                                          20435,
                                          "1",
                                          20436,
                                          "4.75 inches",
                                          20437,
                                          20440,
                                          "2",
                                          20441,
                                          "5.50 inches",
                                          20442,
                                          "8.50 inches",
                                          20443,
                                          20444,
                                          20445,
                                          20446}));
    // Six columns are three pairs, so two cuts. The second lies one unfolded width after the
    // first: 11.50 + 11.00 = 22.50.
    EXPECT_TRUE(Has(book(6, 1, 0),
                    "Make 2 vertical cut(s) from top to bottom, at 11.50 inches and 22.50 inches "
                    "from the left side of the page.\r\n"));
    // Three cuts test the list wording: a comma after the first place and "and" before the last
    // one.
    EXPECT_TRUE(Has(book(8, 1, 0),
                    "Make 3 vertical cut(s) from top to bottom, at 11.50 inches, 22.50 inches and "
                    "33.50 inches from the left side"));
    // With one row there is nothing to part from top to bottom, so the word must not appear at
    // all.
    EXPECT_FALSE(Has(book(8, 1, 0), "horizontal"));
}

// Each job lacks something the instructions need: a normal print, a full-sheet sort, a single
// loose leaf, an oversized print on both sides and a booklet not set to double-sided.
TEST(AssemblyInstructions, JobsWithoutAssemblyStayEmpty) {
    AssemblyJob normal = Job(PRINT_TYPE_NORMAL, PRINT_SORT_NONE, 2, 2);
    AssemblyJob fullSheet = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_FULLSHEET, 2, 2);
    AssemblyJob oneLeaf = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 1, 1);
    AssemblyJob twoSidedOversize = Job(PRINT_TYPE_OVERSIZED, PRINT_SORT_NONE, 2, 2);
    twoSidedOversize.v.doubleSided = 1;
    AssemblyJob oneSidedBook = Job(PRINT_TYPE_BOOKLET, PRINT_SORT_NONE, 2, 1);
    for (const AssemblyJob& j : {normal, fullSheet, oneLeaf, twoSidedOversize, oneSidedBook}) {
        const AssemblyText t = ComposeAssembly(j);
        EXPECT_EQ(t.kind, AssemblyCase::None);
        // EXPECT_STREQ tells an empty string from a null pointer, so this also fixes that heading
        // and text can be read without a null check when there is no assembly.
        EXPECT_STREQ(t.heading, "");
        EXPECT_STREQ(t.text, "");
    }
    // A single piece per page, which gives loose-leaf no instructions, still gives some when
    // stacked. The sort must therefore be looked at together with the page grid.
    AssemblyJob stackedSingle = Job(PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 1, 1);
    EXPECT_EQ(ComposeAssembly(stackedSingle).kind, AssemblyCase::LooseLeafStacked);
    EXPECT_STREQ(ComposeAssembly(stackedSingle).heading,
                 "When your printer finishes printing, follow the directions below.");
}

} // namespace
