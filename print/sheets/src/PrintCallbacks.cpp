// The engine's callbacks: the paper prompts, the assembly instructions and the progress in the main
// frame's status bar. None of them uses the context.

#include "ui/CFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CWinApp.h"
#include "ui/StdCommands.h"
#include "velsheets/PaperDialogs.h"
#include "velsheets/PrintHooks.h"
#include "velsheets/SheetText.h"

namespace {

constexpr UINT IDS_CREATING_FORM = 20011;

// The flags are plain ints in the engine's order, so two swapped arguments would still compile.
// Keep this list in step with both callers. Only inputFaceUp and outputFaceUp change name on the
// way, to faceUp and outFaceUp.
PaperPath PathOf(int doubleSided, int bothSides, int headOut, int inputFaceUp, int outputFaceUp,
                 int rotatedRight, int portrait, int pairedDown) {
    PaperPath p;
    p.doubleSided = doubleSided;
    p.bothSides = bothSides;
    p.headOut = headOut;
    p.faceUp = inputFaceUp;
    p.outFaceUp = outputFaceUp;
    p.rotatedRight = rotatedRight;
    p.portrait = portrait;
    p.pairedDown = pairedDown;
    return p;
}

// Only a two-pass job needs the user at the printer.
template <class Dlg> int Prompt(const PaperPath& p) {
    // With doubleSided 1 and bothSides 0 the dialog follows; with 0 and 0, or 1 and 1, the result
    // is 1 at once and no window opens.
    if (!p.doubleSided || p.bothSides) return 1;
    Dlg dlg;
    // The flags go in before DoModal, which does not return until the dialog is closed. A result
    // other than IDOK gives 0.
    dlg.m_Paper = p;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

// The message loop does not run while the forms are built: the bar is painted at once.
void ShowProgress(LPCSTR text) {
    // The cast gives null when there is no main window and also when that window is not a frame.
    // Progress is then skipped quietly, and the step still reports 1.
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->m_hWnd) return;
    frame->SetMessageText(text);
    if (CControlBar* bar = frame->GetControlBar(AFX_IDW_STATUS_BAR))
        if (bar->m_hWnd) bar->UpdateWindow();
}

} // namespace

extern "C" {

int InsertPaperProc(int doubleSided, int bothSides, int headOut, int inputFaceUp, int outputFaceUp,
                    int rotatedRight, int portrait, int pairedDown) {
    return Prompt<CInsertPaperDlg>(PathOf(doubleSided, bothSides, headOut, inputFaceUp, outputFaceUp,
                                          rotatedRight, portrait, pairedDown));
}

int FlipPaperProc(int doubleSided, int bothSides, int headOut, int inputFaceUp, int outputFaceUp,
                  int rotatedRight, int portrait, int pairedDown) {
    return Prompt<CFlipPaperDlg>(PathOf(doubleSided, bothSides, headOut, inputFaceUp, outputFaceUp,
                                        rotatedRight, portrait, pairedDown));
}

int AssemblePaperProc(CPrintInfo*, int nType, int nSort, const char* a, const char* b, const char* c,
                      int aCover, int bCover, int cCover, int aBlank, int bBlank, int cBlank,
                      int sheetsAcrossFirst, int doubleSided, int duplex, int headOut, int inputFaceUp,
                      int outputFaceUp, int rotatedRight, int portrait, int pairedDown, int metric,
                      int pieceWidth, int pieceHeight, int firstCutX, int firstCutY, int pieceRows,
                      int pieceColumns) {
    // One row of two pieces counts as several; a single 1 by 1 piece does not.
    const bool several = pieceRows > 1 || pieceColumns > 1;
    // Three kinds of job get instructions. Oversized pages and loose-leaf or stacked multi-up need
    // more than one piece; a double-sided booklet gets them whatever its piece count. The rest
    // return 1 without a dialog.
    const bool needed = (nType == PRINT_TYPE_OVERSIZED && !doubleSided && several) ||
                        (nType == PRINT_TYPE_MULTIUP &&
                         (nSort == PRINT_SORT_LOOSELEAF || nSort == PRINT_SORT_STACKED) && several) ||
                        (nType == PRINT_TYPE_BOOKLET && doubleSided);
    if (!needed) return 1;
    CAssemblePaperDlg dlg;
    // A reference to the dialog's own job, so what is filled in below is in place when DoModal
    // runs.
    AssemblyJob& job = dlg.m_Job;
    job.type = PRINT_TYPE(nType);
    job.sort = PRINT_SORT(nSort);
    job.titleA = a;
    job.titleB = b;
    job.titleC = c;
    // Filled by position, in the order of the parameters from aCover to pieceColumns. The values
    // are ints, so a new one must go into the same place in both lists.
    job.v = AssemblyValues{
        aCover,      bCover, cCover,     aBlank,      bBlank,       cBlank,       sheetsAcrossFirst,
        doubleSided, duplex, headOut,    inputFaceUp, outputFaceUp, rotatedRight, portrait,
        pairedDown,  metric, pieceWidth, pieceHeight, firstCutX,    firstCutY,    pieceRows,
        pieceColumns};
    return dlg.DoModal() == IDOK ? 1 : 0;
}

int ProgressBeginProc(void*) {
    return 1;
}

// The text for IDS_CREATING_FORM must take two ints, the form first and the calendars second,
// because Format cannot check them against the string.
int ProgressStepProc(void*, int nForm, int nCalendars) {
    CString text;
    text.Format(SheetString(IDS_CREATING_FORM), nForm, nCalendars);
    ShowProgress(text);
    return 1;
}

int ProgressEndProc(void*) {
    ShowProgress("");
    return 1;
}
}
