/*
 * Checks what the print dialog puts into its device mode and device names blocks, and how a chosen
 * printer, page range and copy count come back through CPrintDialog and CPrintInfo. Prompt scripts
 * stand in for a person by filling in a VLPrintAnswer, and one test works the controls of the real
 * dialog instead. A script must be installed before DoModal, which consults it. The blocks outlive
 * the dialog calls, and ReadNames and Copies lock them, copy values out and unlock them again.
 */
#include <gtest/gtest.h>

#include <string>

#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/Controls.h"
#include "ui/PrinterSettings.h"
#include "ui/UiTestHooks.h"

namespace {

// Holds copies of the strings, so the values stay usable after the block is unlocked or freed.
struct Names {
    std::string driver, device, output;
    WORD flags;
};

// DEVNAMES stores offsets from the start of the block, not pointers. Its header is four 16-bit
// words, so the first string, the driver's, is expected at offset 8. The caller keeps ownership of
// the handle.
Names ReadNames(HGLOBAL h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    const DEVNAMES* dn = reinterpret_cast<const DEVNAMES*>(p);
    Names n{p + dn->wDriverOffset, p + dn->wDeviceOffset, p + dn->wOutputOffset, dn->wDefault};
    EXPECT_EQ(dn->wDriverOffset, 8);
    GlobalUnlock(h);
    return n;
}

short Copies(HGLOBAL hDevMode) {
    const DEVMODE* dm = static_cast<const DEVMODE*>(GlobalLock(hDevMode));
    short c = dm->dmCopies;
    GlobalUnlock(hDevMode);
    return c;
}

// Sets the name only, and in particular no default flag, so the built-in printer stays the default
// beside these.
VLFakePrinter Fake(const char* name) {
    VLFakePrinter f;
    f.name = name;
    return f;
}

class PrintDialogTest : public PlatformTestEnv {};

TEST_F(PrintDialogTest, DefaultsAreTheDefaultPrintersBlocksAtOneCopy) {
    CPrintDialog dlg(FALSE);
    ASSERT_TRUE(dlg.GetDefaults());
    Names n = ReadNames(dlg.m_pd.hDevNames);
    EXPECT_EQ(n.driver, "Vellora PDF Writer");
    EXPECT_EQ(n.device, "Vellora PDF");
    EXPECT_EQ(n.output, "PDF:");
    EXPECT_EQ(n.flags, DN_DEFAULTPRN);
    EXPECT_EQ(std::string(dlg.GetDeviceName()), "Vellora PDF");
    EXPECT_EQ(std::string(dlg.GetPortName()), "PDF:");
    ASSERT_NE(dlg.GetDevMode(), nullptr);
    EXPECT_EQ(dlg.GetDevMode()->dmSize, sizeof(DEVMODE));
    EXPECT_EQ(dlg.GetCopies(), 1);
    // GetDefaults has to fill both blocks without asking anyone.
    EXPECT_EQ(VLPrintPromptCount(), 0);
    HDC dc = dlg.CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    // A quarter inch of unprintable margin at 600 dpi is 150 pixels.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
    DeleteDC(dc);
    GlobalFree(dlg.m_pd.hDevMode);
    GlobalFree(dlg.m_pd.hDevNames);

    // Without any printer there are no defaults.
    VLPdfPrinterSettings s;
    // No fake printers are set in this test, so hiding the built-in one empties the list.
    s.hidden = TRUE;
    VLSetPdfPrinterSettings(s);
    CPrintDialog none(FALSE);
    EXPECT_FALSE(none.GetDefaults());
}

TEST_F(PrintDialogTest, ApplicationDefaultsGoBackToOneCopyAndFollowAVanishedPrinter) {
    VLSetFakePrintersForTest({Fake("Laser"), Fake("Ink")});
    HGLOBAL mode = nullptr, names = nullptr;
    // Null handles ask for new blocks; later calls receive the same two variables and update what
    // they refer to.
    ASSERT_TRUE(VLUpdatePrinterDefaults(&mode, &names));
    EXPECT_EQ(ReadNames(names).device, "Vellora PDF");

    // A dialog chose Laser with 4 copies; the next hand-out starts at one copy again, same handles.
    CPrintDialog dlg(FALSE);
    // The dialog borrows the application's handles. It must change these blocks in place, or the
    // application would go on holding outdated ones.
    dlg.m_pd.hDevMode = mode, dlg.m_pd.hDevNames = names;
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) {
        a->printer = "Laser";
        a->copies = 4;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_pd.hDevMode, mode);
    EXPECT_EQ(Copies(mode), 4);
    // Refreshing keeps the chosen printer but drops the copy count from 4 to 1, since copies
    // belong to a single print run.
    ASSERT_TRUE(VLUpdatePrinterDefaults(&mode, &names));
    EXPECT_EQ(ReadNames(names).device, "Laser");
    EXPECT_EQ(Copies(mode), 1);

    // Laser is gone: the default printer takes its place.
    VLSetFakePrintersForTest({Fake("Ink")});
    ASSERT_TRUE(VLUpdatePrinterDefaults(&mode, &names));
    EXPECT_EQ(ReadNames(names).device, "Vellora PDF");
    // Freed once only, as dlg refers to the same two blocks.
    GlobalFree(mode);
    GlobalFree(names);
}

TEST_F(PrintDialogTest, ChosenRangeAndCopiesAreKept) {
    // Copies travel by one of two routes. With PD_USEDEVMODECOPIES the 3 goes into dmCopies and
    // nCopies stays 1; without it the 5 goes into nCopies and dmCopies stays 1. GetCopies must
    // give the chosen number either way. In the last row the range 0 to 90 of a 12-page document
    // becomes 1 to 12.
    struct Case {
        DWORD flags;
        VLPrintAnswer answer;
        UINT maxPage;
        UINT from, to;
        int copies;
        short devModeCopies;
        WORD nCopies;
    } cases[] = {
        // Past 65,535 nothing wraps.
        {PD_USEDEVMODECOPIES, {IDOK, "", PD_PAGENUMS, 65536, 70000, 3}, 72000, 65536, 70000, 3, 3, 1},
        {PD_USEDEVMODECOPIES, {IDOK, "", PD_ALLPAGES, 0, 0, 2}, 72000, 1, 72000, 2, 2, 1},
        {0, {IDOK, "", PD_ALLPAGES, 0, 0, 5}, 12, 1, 12, 5, 1, 5},
        // A range outside the document is kept inside it.
        {0, {IDOK, "", PD_PAGENUMS, 0, 90, 1}, 12, 1, 12, 1, 1, 1},
    };
    for (const Case& c : cases) {
        CPrintInfo info;
        // Only the copies bit is replaced; the other flags CPrintInfo has set must survive.
        info.m_pPD->m_pd.Flags = (info.m_pPD->m_pd.Flags & ~PD_USEDEVMODECOPIES) | c.flags;
        info.SetMaxPage(c.maxPage);
        // Static so that the captureless lambda can reach it. The assignment is separate because a
        // static initializer would run in the first pass only.
        static VLPrintAnswer answer;
        answer = c.answer;
        VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { *a = answer; });
        ASSERT_EQ(info.m_pPD->DoModal(), IDOK);
        // Expected in every pass, so this is the count for one dialog and not a running total.
        EXPECT_EQ(VLPrintPromptCount(), 1);
        EXPECT_EQ(info.GetMaxPage(), c.maxPage);
        EXPECT_EQ(info.GetFromPage(), c.from);
        EXPECT_EQ(info.GetToPage(), c.to);
        EXPECT_EQ(info.m_pPD->GetCopies(), c.copies);
        EXPECT_EQ(Copies(info.m_pPD->m_pd.hDevMode), c.devModeCopies);
        EXPECT_EQ(info.m_pPD->m_pd.nCopies, c.nCopies);
        // The dialog returned a DC for the chosen printer, which CPrintInfo deletes.
        ASSERT_NE(info.m_pPD->m_pd.hDC, nullptr);
        EXPECT_EQ(GetDeviceCaps(info.m_pPD->m_pd.hDC, LOGPIXELSX), 600);
        // Deleting the DC is left to CPrintInfo, but the two blocks are freed by the test.
        GlobalFree(info.m_pPD->m_pd.hDevMode);
        GlobalFree(info.m_pPD->m_pd.hDevNames);
    }
}

TEST_F(PrintDialogTest, CopiesChosenReachThePrinter) {
    CPrintDialog dlg(FALSE);
    // Only copies is overwritten; printer, range and result keep the values the script was handed.
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { a->copies = 3; });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    HDC dc = dlg.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    DOCINFO di{sizeof(DOCINFO), "copies", "C:\\copies.pdf", nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    // The job record is made by StartDoc and survives the abort, so the copy count can be checked
    // without printing a page.
    AbortDoc(dc);
    DeleteDC(dc);
    ASSERT_EQ(VLPrintJobsForTest().size(), 1u);
    EXPECT_EQ(VLPrintJobsForTest()[0].copies, 3);
    GlobalFree(dlg.m_pd.hDevMode);
    GlobalFree(dlg.m_pd.hDevNames);
}

TEST_F(PrintDialogTest, CancelAndAnotherPrinter) {
    VLSetFakePrintersForTest({Fake("Laser")});
    CPrintDialog dlg(FALSE);
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { a->result = IDCANCEL; });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A cancelled dialog must not leave a DC behind, as no caller would know to delete it.
    EXPECT_EQ(dlg.m_pd.hDC, nullptr);
    VLSetPrintPromptScript([](const PRINTDLG& pd, VLPrintAnswer* a, void*) {
        // The answer arrives filled in with the current printer, so a script that changes nothing
        // accepts the default.
        EXPECT_EQ(a->printer, "Vellora PDF");
        EXPECT_TRUE(pd.Flags & PD_RETURNDC);
        a->printer = "Laser";
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::string(dlg.GetDeviceName()), "Laser");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dlg.GetDevMode()->dmDeviceName)), "Laser");
    // The built-in printer would report 600, so 300 shows that the DC belongs to the chosen
    // printer.
    EXPECT_EQ(GetDeviceCaps(dlg.m_pd.hDC, LOGPIXELSX), 300);
    DeleteDC(dlg.m_pd.hDC);
    // A printer name that is not in the list ends the dialog like a cancel, even though the script
    // left the result at OK.
    VLSetPrintPromptScript([](const PRINTDLG&, VLPrintAnswer* a, void*) { a->printer = "Nowhere"; });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The dialog a person sees, answered through its controls.
void TwoCopiesPages2To3(HWND dlg, void*) {
    SendDlgItemMessage(dlg, 1058, BM_CLICK, 0, 0);
    SetDlgItemText(dlg, 1152, "2");
    SetDlgItemText(dlg, 1153, "3");
    SetDlgItemText(dlg, 1154, "2");
    // Posted rather than sent, so the button is handled by the dialog's own message loop after
    // this function has returned.
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(dlg, IDOK)));
}

TEST_F(PrintDialogTest, TheDialogItself) {
    // No prompt script is set here, so the real dialog opens and is found by its caption.
    VLSetModalScriptByCaption("Print", &TwoCopiesPages2To3);
    CPrintInfo info;
    info.SetMaxPage(5);
    // With PD_NOPAGENUMS set the dialog would not offer a page range, and the script could not
    // choose pages 2 to 3.
    info.m_pPD->m_pd.Flags &= ~PD_NOPAGENUMS;
    ASSERT_EQ(info.m_pPD->DoModal(), IDOK);
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 3u);
    EXPECT_EQ(info.m_pPD->GetCopies(), 2);
    GlobalFree(info.m_pPD->m_pd.hDevMode);
    GlobalFree(info.m_pPD->m_pd.hDevNames);
}

} // namespace
