// The paper prompts and the assembly instructions run modally with scripted clicks and keys; the
// diagrams drawn on a recording DC and kept as pictures for a person.

#include "SheetTestEnv.h"

#include <cstdlib>

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/FrameTestHooks.h"
#include "velsheets/PaperDialogs.h"

namespace {

// The whole text of a control (the sheet's helper reads the first 511 bytes).
std::string FullText(HWND h) {
    // The extra character makes room for the terminator GetWindowText writes; the second resize
    // cuts the string back to the characters actually copied.
    std::string s(size_t(GetWindowTextLength(h)) + 1, '\0');
    s.resize(size_t(GetWindowText(h, s.data(), int(s.size()))));
    return s;
}

// Escape as the user presses it; the dialog's own loop takes it once the script returns.
void Escape(HWND dlg) {
    VLPressKeyForTest(dlg, VK_ESCAPE);
}

// Does nothing unless VL_PNG_DIR names a folder, so ordinary runs write no files.
void Keep(HWND h, const std::string& name) {
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(h, (std::string(dir) + "/" + name).c_str());
}

// Gives 0 x 0 when no bitmap is loaded, so a size check fails plainly instead of reading an empty
// structure.
SIZE BitmapSize(CBitmap& bm) {
    BITMAP info{};
    if (!bm.GetSafeHandle() || !GetObject(HGDIOBJ(bm.GetSafeHandle()), sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// A double-sided job that leaves bothSides at its default; the test sets that flag itself where
// the printer is to do both sides.
PaperPath TwoPass(int portrait, int pairedDown, int headOut, int faceUp, int rotatedRight) {
    PaperPath p;
    p.doubleSided = 1;
    p.portrait = portrait;
    p.pairedDown = pairedDown;
    p.headOut = headOut;
    p.faceUp = faceUp;
    p.rotatedRight = rotatedRight;
    return p;
}

class PaperDialogs : public SheetTest {
protected:
    // The script is kept in the fixture because the hook receives only its address, which must
    // stay valid until DoModal returns. Register the script before DoModal, since that call blocks
    // until the dialog closes.
    template <class Dlg> INT_PTR RunDlg(Dlg& dlg, UINT id, Script script) {
        m_script = std::move(script);
        VLSetModalScript(id, &RunScript, &m_script);
        return dlg.DoModal();
    }
};

// Expected texts come from the same Compose functions for each paper path, so this checks that the
// dialogs show them, not how they are worded. The insert prompt is left with OK and the flip
// prompt with Escape, which covers both answers.
TEST_F(PaperDialogs, PromptsShowTheirTextsAndPicturesAndAnswerAsTheUserDid) {
    const struct {
        PaperPath path;
        const char* name;
    } paths[] = {{TwoPass(1, 1, 0, 0, 0), "portrait_down"}, {TwoPass(0, 0, 0, 1, 1), "landscape_across"}};
    for (const auto& row : paths) {
        CInsertPaperDlg insert;
        insert.m_Paper = row.path;
        const PromptText want = ComposeInsertPaper(row.path);
        // The list of help calls may already hold entries, so the test compares its growth by one
        // rather than its size.
        size_t helpBefore = VLWinHelpCalls().size();
        EXPECT_EQ(RunDlg(insert, IDD_INSERT_PAPER,
                         [&](HWND h) {
                             EXPECT_EQ(TextOf(h), "Insert Paper");
                             EXPECT_EQ(TextOf(GetDlgItem(h, 1042)), std::string(want.upper));
                             // The lower text may run past what TextOf reads, hence FullText for
                             // this control.
                             EXPECT_EQ(FullText(GetDlgItem(h, 1041)), std::string(want.lower));
                             Keep(h, std::string("insert_") + row.name + ".png");
                             Click(GetDlgItem(h, 57669));
                             EXPECT_TRUE(IsWindow(h)); // Help leaves the prompt up
                             Click(GetDlgItem(h, IDOK));
                         }),
                  IDOK);
        EXPECT_EQ(VLWinHelpCalls().size(), helpBefore + 1);
        // The chosen picture alone, at its own size.
        EXPECT_EQ(BitmapSize(insert.m_Picture.m_bitmap).cx, 71);
        EXPECT_EQ(BitmapSize(insert.m_Picture.m_bitmap).cy, 54);
        // No second bitmap may be loaded next to the chosen one.
        EXPECT_EQ(insert.m_Picture.m_bitmapSel.GetSafeHandle(), nullptr);

        CFlipPaperDlg flip;
        flip.m_Paper = row.path;
        const PromptText flipWant = ComposeFlipPaper(row.path);
        EXPECT_EQ(RunDlg(flip, IDD_FLIP_PAPER,
                         [&](HWND h) {
                             EXPECT_EQ(TextOf(h), "First side printing complete");
                             EXPECT_EQ(TextOf(GetDlgItem(h, 1042)), std::string(flipWant.upper));
                             EXPECT_EQ(FullText(GetDlgItem(h, 1041)), std::string(flipWant.lower));
                             Keep(h, std::string("flip_") + row.name + ".png");
                             Escape(h);
                         }),
                  IDCANCEL);
        // The flip picture has a size of its own, 64 x 80, where the insert picture is 71 x 54.
        EXPECT_EQ(BitmapSize(flip.m_Picture.m_bitmap).cx, 64);
        EXPECT_EQ(BitmapSize(flip.m_Picture.m_bitmap).cy, 80);
    }

    // Cancel answers cancel; a printer that prints both sides gets no texts.
    CInsertPaperDlg both;
    both.m_Paper = TwoPass(1, 0, 1, 1, 0);
    // With the printer turning the sheets itself there is nothing to instruct: both texts stay
    // empty and no picture is loaded, yet the dialog still opens and can be cancelled.
    both.m_Paper.bothSides = 1;
    EXPECT_EQ(RunDlg(both, IDD_INSERT_PAPER,
                     [&](HWND h) {
                         EXPECT_EQ(TextOf(GetDlgItem(h, 1042)), "");
                         EXPECT_EQ(TextOf(GetDlgItem(h, 1041)), "");
                         Click(GetDlgItem(h, IDCANCEL));
                     }),
              IDCANCEL);
    EXPECT_EQ(both.m_Picture.m_bitmap.GetSafeHandle(), nullptr);
}

// Builds a job with fixed titles and measurements, so that cases differ only in type, sort, grid
// and sides. Pieces are numbered across first unless a test changes that afterwards.
AssemblyJob Case(PRINT_TYPE type, PRINT_SORT sort, int columns, int rows, int doubleSided,
                 int pairedDown = 0) {
    AssemblyJob j;
    j.type = type;
    j.sort = sort;
    j.titleA = "January";
    j.titleB = "November";
    j.titleC = "December";
    j.v.doubleSided = doubleSided;
    j.v.pairedDown = pairedDown;
    j.v.acrossFirst = 1;
    j.v.pieceWidth = 550;
    j.v.pieceHeight = 425;
    j.v.firstCutX = 1150;
    j.v.firstCutY = 475;
    j.v.columns = columns;
    j.v.rows = rows;
    return j;
}

// The diagram test picks cases by position, 0 for the oversized sheet and 3 for the booklet, and
// its picture has room for four rows; keep the order, and adjust both places when adding a case.
const struct {
    AssemblyJob job;
    const char* name;
} kCases[] = {
    {Case(PRINT_TYPE_OVERSIZED, PRINT_SORT_NONE, 3, 2, 0), "oversized"},
    {Case(PRINT_TYPE_MULTIUP, PRINT_SORT_LOOSELEAF, 2, 2, 0), "looseleaf"},
    {Case(PRINT_TYPE_MULTIUP, PRINT_SORT_STACKED, 2, 2, 0), "stacked"},
    {Case(PRINT_TYPE_BOOKLET, PRINT_SORT_NONE, 4, 2, 1), "foldbook"},
};

// The dialog has no Cancel button, but Escape must still end it with IDCANCEL, so callers can tell
// it from OK.
TEST_F(PaperDialogs, AssemblyInstructionsHaveNoCancelAndEscapeCancels) {
    for (const auto& row : kCases) {
        CAssemblePaperDlg dlg;
        dlg.m_Job = row.job;
        const AssemblyText want = ComposeAssembly(row.job);
        EXPECT_EQ(RunDlg(dlg, IDD_ASSEMBLE_PAPER,
                         [&](HWND h) {
                             EXPECT_EQ(TextOf(h), "Calendar assembly instructions");
                             EXPECT_EQ(GetDlgItem(h, IDCANCEL), nullptr);
                             EXPECT_EQ(TextOf(GetDlgItem(h, 1039)), std::string(want.heading));
                             EXPECT_EQ(FullText(GetDlgItem(h, 1041)), std::string(want.text));
                             // The instructions can be longer than the control, so it must have a
                             // scroll bar.
                             EXPECT_TRUE(GetWindowLong(GetDlgItem(h, 1041), GWL_STYLE) & WS_VSCROLL);
                             Keep(h, std::string("assembly_") + row.name + ".png");
                             Click(GetDlgItem(h, 57669));
                             EXPECT_TRUE(IsWindow(h));
                             Escape(h);
                         }),
                  IDCANCEL);
    }
    CAssemblePaperDlg none;
    // A normal print needs no assembly: heading and text are empty, and OK still closes the
    // dialog.
    none.m_Job = Case(PRINT_TYPE_NORMAL, PRINT_SORT_NONE, 1, 1, 0);
    EXPECT_EQ(RunDlg(none, IDD_ASSEMBLE_PAPER,
                     [&](HWND h) {
                         EXPECT_EQ(TextOf(GetDlgItem(h, 1039)), "");
                         EXPECT_EQ(TextOf(GetDlgItem(h, 1041)), "");
                         Click(GetDlgItem(h, IDOK));
                     }),
              IDOK);
}

// A negative penStyle accepts any pen; otherwise only calls made with that pen style count, which
// picks the dotted cut lines out of the rest.
int CountCalls(HDC dc, const std::string& name, int penStyle = -1) {
    int n = 0;
    for (const VLRecordedCall& c : VLRecordedCalls(dc))
        if (c.name == name && (penStyle < 0 || int(c.pen.lopnStyle) == penStyle)) ++n;
    return n;
}

// Keeps the order of drawing, so the expected lists below check where each label goes as well as
// which labels appear.
std::vector<std::string> Texts(HDC dc) {
    std::vector<std::string> out;
    for (const VLRecordedCall& c : VLRecordedCalls(dc))
        if (!c.text.empty()) out.push_back(c.text);
    return out;
}

// Draws onto a recording DC and checks the calls instead of pixels. The recording accumulates, so
// it is cleared after each diagram; otherwise the next check would see the earlier labels too.
TEST_F(PaperDialogs, DiagramsShowTheSheetThePiecesAndTheResult) {
    const RECT rc{0, 0, 105, 98};
    HDC dc = VLCreateRecordingDC(105, 98);
    // The Foldbook sheet: 4 x 2 forms, A and C in its corners, one dotted cut each way between the stacks.
    DrawAssemblyDiagram(dc, rc, 0, kCases[3].job);
    // One rectangle for the sheet and one for each of the 4 x 2 = 8 forms.
    EXPECT_EQ(CountCalls(dc, "Rectangle"), 1 + 8);
    EXPECT_EQ(CountCalls(dc, "LineTo", PS_DOT), 2);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"A", "C"}));
    VLClearRecordedCalls(dc);
    // Its 4 stacks, numbered from the one that ends on top: the lower right.
    DrawAssemblyDiagram(dc, rc, 1, kCases[3].job);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"4", "3", "2", "1"}));
    VLClearRecordedCalls(dc);
    // The oversized sheets down first are numbered down the columns.
    AssemblyJob down = kCases[0].job;
    // The labels are still drawn row by row, so with 3 columns of 2 the top row reads 1, 3, 5 and
    // the bottom row 2, 4, 6.
    down.v.acrossFirst = 0;
    DrawAssemblyDiagram(dc, rc, 0, down);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"1", "3", "5", "2", "4", "6"}));
    VLClearRecordedCalls(dc);
    DrawAssemblyDiagram(dc, rc, 0, kCases[0].job);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    VLClearRecordedCalls(dc);
    // A job without instructions draws nothing.
    for (int area = 0; area < 3; ++area)
        DrawAssemblyDiagram(dc, rc, area, Case(PRINT_TYPE_MULTIUP, PRINT_SORT_FULLSHEET, 2, 2, 0));
    EXPECT_TRUE(VLRecordedCalls(dc).empty());
    DeleteDC(dc);
    // Once the DC is gone no GDI object may be left, which shows that the drawing code deletes its
    // pens, brushes and fonts. It has to stay ahead of the picture block below, which creates
    // objects of its own.
    EXPECT_EQ(VLGdiLiveObjectCount(), 0);

    // Every case's three diagrams, side by side, for a person to look at.
    if (const char* dir = std::getenv("VL_PNG_DIR")) {
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory DC holds a monochrome bitmap and a
        // bitmap compatible with it would have no colour.
        HBITMAP bm = CreateCompatibleBitmap(screen, 3 * 110, 4 * 100);
        DeleteDC(screen);
        HGDIOBJ old = SelectObject(mem, bm);
        RECT all{0, 0, 3 * 110, 4 * 100};
        HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
        FillRect(mem, &all, grey);
        DeleteObject(grey);
        for (int i = 0; i < 4; ++i)
            for (int area = 0; area < 3; ++area) {
                // Cells lie 110 x 100 apart but measure 105 x 98, which leaves grey gaps between
                // them: case 1, area 2 covers 220 to 325 across and 100 to 198 down.
                RECT cell{area * 110, i * 100, area * 110 + 105, i * 100 + 98};
                FillRect(mem, &cell, HBRUSH(GetStockObject(WHITE_BRUSH)));
                DrawAssemblyDiagram(mem, cell, area, kCases[i].job);
            }
        // The bitmap must be out of the DC before it is saved and deleted, as GDI doesn't delete a
        // bitmap that is still selected.
        SelectObject(mem, old);
        VLSaveBitmapAsPng(bm, (std::string(dir) + "/assembly_diagrams.png").c_str());
        DeleteObject(bm);
        DeleteDC(mem);
    }
}

} // namespace
