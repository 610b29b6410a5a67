// The catalogue printed through the class library's print loop on the virtual PDF printer, as the main view
// drives the job; poppler reads the pages back.

#include "PrintTestSupport.h"

#include "model/SDataSource.h"

#include "ui/CFrameWnd.h"
#include "ui/CPreviewView.h"
#include "ui/MessageBox.h"
#include "ui/WinClipboard.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using Position = SPrintJob::Position;

// Fixture for the whole job. Two tests need a page break at a particular place: they lengthen a
// description until Layout reports that break, and only then make the real PDF with Print.
class PrintJob : public PrintTest {
protected:
    // The page starts a run would give, worked out on the printer's metrics-only DC.
    std::vector<Position> Layout(int dpi = 300) {
        // Only the resolution is replaced; the other printer settings are read first and written
        // back as they were.
        VLPdfPrinterSettings s = VLGetPdfPrinterSettings();
        s.dpi = dpi;
        VLSetPdfPrinterSettings(s);
        CDC dc;
        dc.Attach(CreateIC("WINSPOOL", "Vellora PDF", nullptr, nullptr));
        CPrintInfo info;
        std::vector<Position> starts;
        {
            // The job and its composer work on dc, so this inner scope ends them before the DC is
            // deleted.
            SPrintJob job(&dc, &info, m_doc.get());
            EXPECT_EQ(info.m_lpUserData, job.GetComposer());
            // The bound keeps a job that never reaches its end from hanging the test.
            for (UINT p = 1; p < 2000; ++p) {
                info.m_nCurPage = p;
                info.m_bContinuePrinting = TRUE;
                // PreparePage comes first and may refuse the page. The start of page p + 1 exists
                // only after PrintPage has run for page p, so the pages cannot be skipped through.
                job.PreparePage(&dc, &info);
                if (!info.m_bContinuePrinting) break;
                job.PrintPage(&dc, &info, &m_view.m_list);
            }
            // The table also holds the end position, so a finished run gives one entry more than
            // it has pages: a single sheet with two categories yields {0, 0, 0, 0} and {2, 0, 0,
            // 0}.
            for (UINT p = 1; const Position* start = job.GetPageStart(p); ++p)
                starts.push_back(*start);
        }
        DeleteDC(dc.Detach());
        return starts;
    }
    // Words too long for two to share a line: one line each.
    static std::string LongWords(int n, const char* last = nullptr) {
        // With n = 0 the text is empty. If last is given it replaces the final word, so
        // LongWords(3, "X") is two long words and then X.
        std::string text;
        for (int i = 0; i < n; ++i) {
            if (i) text += ' ';
            text += last && i == n - 1 ? std::string(last) : std::string(30, 'W');
        }
        return text;
    }
    // Lines of a text in their order, blanks squeezed.
    static std::vector<std::string> Squeezed(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // Reading word by word drops the padding pdftotext puts between columns, and form feeds
        // too, since they count as blanks. Lines without a word are left out.
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, out;
            while (words >> word)
                out += (out.empty() ? "" : " ") + word;
            if (!out.empty()) lines.push_back(out);
        }
        return lines;
    }
    // Left edge (points) of the first word that equals text, on a page, as pdftotext's boxes give it.
    static double WordX(const std::string& pdf, int page, const std::string& word) {
        int rc = -1;
        const std::string html = RunCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                                std::to_string(page) + " '" + pdf + "' -",
                                            &rc);
        // The closing bracket in front makes the whole word match, not just its end. The search
        // then goes back to the tag that opens it, where xMin stands.
        const std::string tail = ">" + word + "</word>";
        const auto at = html.find(tail);
        // A word that is not on the page gives -1, which no real position near the margins would
        // equal.
        if (at == std::string::npos) return -1;
        const auto open = html.rfind("<word", at);
        const auto x = html.find("xMin=\"", open);
        // Six characters, the length of the attribute name with its equals sign and quote, lead to
        // the number; atof stops at the closing quote.
        return std::atof(html.c_str() + x + 6);
    }
    // Covers the common cases at once: a bin with two objects, bins with one, objects without
    // description or keywords, and a category that is not chosen and so must not show up in the
    // output.
    void TwoCategories() {
        SCategory* trips = AddCategory("Trips", "Summer journeys");
        SCategory* alps = AddBin(trips, "Alps");
        AddObject(alps, "C:\\PICS\\LAKE.BMP", "Lake", "A lake at dawn", "water, morning");
        AddObject(alps, "C:\\PICS\\BELL.WAV", "Bell", "Church bell", "sound");
        AddObject(AddBin(trips, "Coast"), "C:\\PICS\\WAVES.AVI", "Waves");
        SCategory* family = AddCategory("Family", "At home");
        AddObject(AddBin(family, "Home"), "C:\\PICS\\HOUSE.BMP", "House");
        AddCategory("Unchosen", "", false);
    }
};

TEST_F(PrintJob, AListThatFitsOnOnePagePrintsOneSheet) {
    TwoCategories();
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        const std::string pdf = Print(dpi);
        ASSERT_FALSE(pdf.empty());
        EXPECT_EQ(PdfPages(pdf), 1);
        EXPECT_EQ(m_pages, 1);
        EXPECT_EQ(m_view.m_printed, std::vector<UINT>{1});
        // The page after the last one was refused, and preview and page ranges end with page 1.
        EXPECT_EQ(m_maxPage, 1u);
        const std::vector<std::string> lines = Squeezed(PageText(pdf, 1));
        // Bins add no line of their own; only their number appears in the category header. A field
        // that is switched on prints its label even when its value is empty, as for WAVES.AVI and
        // HOUSE.BMP.
        const std::vector<std::string> expected = {
            "Album Catalogue - Holidays",
            "Trips; 2 object bins",
            "Summer journeys",
            "File name: C:\\PICS\\LAKE.BMP",
            "Name: Lake",
            "Description: A lake at dawn",
            "Keywords: water, morning",
            "File name: C:\\PICS\\BELL.WAV",
            "Name: Bell",
            "Description: Church bell",
            "Keywords: sound",
            "File name: C:\\PICS\\WAVES.AVI",
            "Name: Waves",
            "Description:",
            "Keywords:",
            "Family; 1 object bins",
            "At home",
            "File name: C:\\PICS\\HOUSE.BMP",
            "Name: House",
            "Description:",
            "Keywords:",
            "Page 1",
        };
        EXPECT_EQ(lines, expected);
        // A picture per object: the thumbnails of the pictures and sound, the video's built-in bitmap.
        EXPECT_EQ(PdfImages(pdf), 4);
    }
}

// With no category the page table says that page 2 starts at {0, 0, 0, 0}. As 0 >= 0, that page is
// refused, while page 1 is never tested for the end.
TEST_F(PrintJob, AnEmptyListPrintsTheTitleAndTheFooter) {
    AddCategory("Unchosen", "", false);
    const std::string pdf = Print();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(Squeezed(PageText(pdf)), (std::vector<std::string>{"Album Catalogue - Holidays", "Page 1"}));
}

TEST_F(PrintJob, AHeaderWithoutRoomStartsTheNextPageWithoutContinued) {
    SCategory* first = AddCategory("First");
    // Without a description only the header line can miss the room.
    AddCategory("Second");
    int n = 0;
    // Each further word adds a line to the first description and pushes the second header down.
    // The count that leaves no room for the header depends on the font metrics, so it is searched
    // for. If everything still fits, starts[1] is {2, 0, 0, 0} and the search goes on.
    for (; n < 80; ++n) {
        first->SetDescription(LongWords(n).c_str());
        const auto starts = Layout();
        if (starts.size() > 1 && starts[1] == (Position{1, 0, 0, 0})) break;
    }
    ASSERT_LT(n, 80) << "no description length puts the second header at a page end";
    const std::string pdf = Print();
    ASSERT_EQ(PdfPages(pdf), 2);
    const std::string page1 = PageText(pdf, 1), page2 = PageText(pdf, 2);
    EXPECT_EQ(Count(page1, "First; 0 object bins"), 1);
    EXPECT_EQ(Count(page1, "Second"), 0);
    // The title belongs to page 1 only, so page 2 opens with the category header. The start has
    // bin 0, hence no suffix.
    const std::vector<std::string> lines = Squeezed(page2);
    EXPECT_EQ(lines, (std::vector<std::string>{"Second; 0 object bins", "Page 2"}));
}

TEST_F(PrintJob, ACategoryResumedAtBinThreeRepeatsItsHeaderContinued) {
    SCategory* c = AddCategory("Long");
    for (int b = 0; b < 8; ++b)
        AddObject(AddBin(c, ("Bin " + std::to_string(b)).c_str()),
                  ("C:\\B" + std::to_string(b) + ".BMP").c_str(), "Object");
    int n = 0;
    // Every added description line moves all eight bins down, so the break wanders towards the
    // earlier bins until it falls at bin 3. A break at step 2 or later would leave the file name
    // on page 1, and the counts below would not hold.
    for (; n < 60; ++n) {
        c->SetDescription(LongWords(n).c_str());
        const auto starts = Layout();
        // The break before bin 3's picture or its file name.
        if (starts.size() > 1 && starts[1][0] == 0 && starts[1][1] == 3 && starts[1][3] <= 1) break;
    }
    ASSERT_LT(n, 60) << "no description length starts page 2 at bin 3";
    const std::string pdf = Print();
    ASSERT_GE(PdfPages(pdf), 2);
    EXPECT_EQ(Count(PageText(pdf, 1), "Long; 8 object bins"), 1);
    // Page 1 starts at bin 0, so its header has no suffix.
    EXPECT_EQ(Count(PageText(pdf, 1), "(Continued)"), 0);
    const std::vector<std::string> lines = Squeezed(PageText(pdf, 2));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Long; 8 object bins (Continued)");
    // Bin 3's object is there, on the page it was moved to.
    EXPECT_EQ(Count(PageText(pdf, 2), "C:\\B3.BMP"), 1);
    // Counted over the whole document, the name shows that the object was moved and not printed on
    // both pages.
    EXPECT_EQ(Count(PageText(pdf), "C:\\B3.BMP"), 1);
}

TEST_F(PrintJob, WithoutThumbnailsNoPictureIsDrawnButPagesBreakAlike) {
    // Three categories of three bins with two objects each make the 18 pictures expected below.
    for (int c = 0; c < 3; ++c) {
        SCategory* category = AddCategory(("Category " + std::to_string(c)).c_str(), "Words about it");
        for (int b = 0; b < 3; ++b) {
            SCategory* bin = AddBin(category, "Bin");
            AddObject(bin, "C:\\P.BMP", "Picture", "Short");
            AddObject(bin, "C:\\S.WAV", "Sound", "Short");
        }
    }
    const auto with = Layout();
    const std::string withPdf = Print();
    // Both Layout and Print read this global setting, so everything from here on runs without
    // thumbnails.
    g_settings.m_nPrintThumbNail = 0;
    const auto without = Layout();
    // The starts are equal because DrawPicture tests the room for a picture even when it does not
    // draw it.
    EXPECT_EQ(with, without);
    // More than two entries mean at least two pages, so there is a real page break to compare.
    ASSERT_GT(with.size(), 2u);
    const std::string withoutPdf = Print();
    EXPECT_EQ(PdfPages(withPdf), PdfPages(withoutPdf));
    EXPECT_EQ(PdfImages(withPdf), 18);
    EXPECT_EQ(PdfImages(withoutPdf), 0);
    // The fields start at the indent: one inch further left than beside a picture.
    EXPECT_NEAR(WordX(withPdf, 1, "C:\\P.BMP") - WordX(withoutPdf, 1, "C:\\P.BMP"), 72.0, 0.5);
}

TEST_F(PrintJob, APictureComesFirstAndTheSoundIndentedAfterIt) {
    SCategory* bin = AddBin(AddCategory("Mixed"), "Pair");
    // The sound is added first, so the order in the output comes from the slots and not from the
    // bin.
    AddObject(bin, "C:\\BELL.WAV", "Bell");
    AddObject(bin, "C:\\LAKE.BMP", "Lake");
    const std::string pdf = Print();
    const std::string text = PageText(pdf);
    ASSERT_NE(text.find("C:\\LAKE.BMP"), std::string::npos);
    EXPECT_LT(text.find("C:\\LAKE.BMP"), text.find("C:\\BELL.WAV"));
    // Two indent units of a quarter inch each: 36 points.
    EXPECT_NEAR(WordX(pdf, 1, "C:\\BELL.WAV") - WordX(pdf, 1, "C:\\LAKE.BMP"), 36.0, 0.5);
}

TEST_F(PrintJob, EveryObjectOfABinPrintsOnceInSlotOrder) {
    // In the order added the kinds are video, other, picture, picture, sound, other. The objects
    // are mixed on purpose so that no group already stands in its final place.
    SCategory* bin = AddBin(AddCategory("All kinds"), "Bin");
    AddObject(bin, "C:\\CLIP.AVI");
    AddObject(bin, "C:\\NOTE.DOC");
    AddObject(bin, "C:\\ONE.BMP");
    AddObject(bin, "C:\\TWO.BMP");
    AddObject(bin, "C:\\SONG.WAV");
    AddObject(bin, "C:\\MORE.DOC");
    const std::string text = PageText(Print());
    // The first picture, then the first sound, video and other object, then the rest in the bin's order.
    const char* order[] = {"C:\\ONE.BMP",  "C:\\SONG.WAV", "C:\\CLIP.AVI",
                           "C:\\NOTE.DOC", "C:\\TWO.BMP",  "C:\\MORE.DOC"};
    // The title comes before the first file name, so even the first position is greater than 0.
    size_t previous = 0;
    for (const char* name : order) {
        EXPECT_EQ(Count(text, name), 1) << name;
        const size_t at = text.find(name);
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
}

TEST_F(PrintJob, APrinterThatCannotStretchPicturesGetsTheMessageAndNoPages) {
    TwoCategories();
    // Must be set before Print, because PreparePage asks the composer for this ability before any
    // page is drawn.
    VLSetPrinterStretchDib(FALSE);
    VLClearMessageBoxes();
    Print();
    EXPECT_EQ(m_pages, 0);
    EXPECT_TRUE(m_view.m_printed.empty());
    // A single message, since refusing page 1 ends the print loop and PreparePage is not called
    // again.
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(32773));
    EXPECT_EQ(VLMessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

TEST_F(PrintJob, AnObjectThatCannotBeReadIsReportedOnceAndTheRestPrints) {
    SCategory* bin = AddBin(AddCategory("Some broken"), "Bin");
    // Readable objects stand on both sides of the broken one, to show that the loop carries on
    // after the failure.
    AddObject(bin, "C:\\GOOD.BMP");
    // No thumbnail in memory and none stored: reading its picture fails.
    auto* broken = new SOleObject;
    broken->SetFilePath("C:\\BROKEN.BMP");
    bin->AddChild(broken, -1);
    AddObject(bin, "C:\\ALSO.BMP");
    VLClearMessageBoxes();
    const std::string pdf = Print();
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "GetObjectInfo failed");
    EXPECT_EQ(VLMessageBoxes()[0].type & MB_TYPEMASK, UINT(MB_OK));
    const std::string text = PageText(pdf);
    EXPECT_EQ(Count(text, "C:\\GOOD.BMP"), 1);
    EXPECT_EQ(Count(text, "C:\\ALSO.BMP"), 1);
    // The exception leaves ReadObject before PrintObjectBlock is called, so not even the file name
    // gets onto the page.
    EXPECT_EQ(Count(text, "BROKEN"), 0);
}

TEST_F(PrintJob, ACatalogueOfMoreThan256PagesPrintsWithConsecutiveFooters) {
    SCategory* bin = AddBin(AddCategory("Many"), "Bin");
    // Descriptions of 28 lines make 270 objects fill more than 256 sheets, so a page number no
    // longer fits in one byte and the page table has to grow far beyond its first entry.
    const std::string description = LongWords(28);
    for (int i = 0; i < 270; ++i)
        AddObject(bin, ("C:\\P" + std::to_string(i) + ".BMP").c_str(), "", description.c_str());
    const std::string pdf = Print();
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 256);
    EXPECT_EQ(pages, m_pages);
    std::vector<UINT> expected(static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p)
        expected[size_t(p)] = UINT(p + 1);
    // Each page was printed exactly once and in rising order.
    EXPECT_EQ(m_view.m_printed, expected);
    const std::string text = PageText(pdf);
    std::istringstream in(text);
    int page = 0;
    // pdftotext ends each page with a form feed, so splitting there gives one piece per sheet.
    for (std::string sheet; std::getline(in, sheet, '\f');) {
        // A piece without text, such as one after the last form feed, is not a page and must not
        // be counted.
        if (Squeezed(sheet).empty()) continue;
        ++page;
        EXPECT_EQ(Squeezed(sheet).back(), "Page " + std::to_string(page));
    }
    EXPECT_EQ(page, pages);
    // The first, a middle and the last object stand for the rest; one lost or repeated at a page
    // break would show in such a count.
    for (int i : {0, 137, 269})
        EXPECT_EQ(Count(text, "C:\\P" + std::to_string(i) + ".BMP"), 1);
}

TEST_F(PrintJob, ADescriptionTallerThanAPageIsCutAndTheJobEnds) {
    SCategory* bin = AddBin(AddCategory("Tall"), "Bin");
    // The description is tried after the picture, the file name and the name, does not fit, and is
    // stored as the start {0, 0, 0, 3}. On the next page it is the first item and is therefore
    // forced, which cuts it at the limit and lets the job go on.
    AddObject(bin, "C:\\TALL.BMP", "Tall one", LongWords(120, "LASTWORD").c_str(), "after");
    AddObject(bin, "C:\\NEXT.BMP", "Next one");
    const std::string pdf = Print();
    const int pages = PdfPages(pdf);
    EXPECT_EQ(pages, m_pages);
    // A job that tried the description again without forcing it would never get past it; the small
    // bound shows that it moves on.
    ASSERT_LE(pages, 4);
    const std::string text = PageText(pdf);
    // What follows the cut field still prints once: first the keywords of the same object, then
    // the next object.
    EXPECT_EQ(Count(text, "C:\\NEXT.BMP"), 1);
    EXPECT_EQ(Count(text, "Keywords: after"), 1);
    // The cut description: nothing of it below the bottom limit but the footer.
    int rc = -1;
    // If VL_LOOK_DIR is set the page images are kept there; otherwise they go to a scratch path.
    const char* look = std::getenv("VL_LOOK_DIR");
    const std::string png = look ? std::string(look) + "/tall" : Scratch("tall");
    RunCommand("pdftoppm -r 30 -gray -png '" + pdf + "' '" + png + "'", &rc);
    ASSERT_EQ(rc, 0);
    // At 30 dpi the page is 255 x 330; the limit lies 9.75 inches below the printable corner, 0.25 inch down.
    const std::string ink = RunCommand(
        PythonPath() +
            " -c \"import glob; from PIL import Image\n"
            "for f in sorted(glob.glob('" +
            png +
            "-*.png')):\n"
            "  im = Image.open(f).convert('L'); w, h = im.size\n"
            "  above = sum(1 for y in range(270, 300) for x in range(w) if im.getpixel((x, y)) < 128)\n"
            "  below = sum(1 for y in range(304, h) for x in range(w) if im.getpixel((x, y)) < 128)\n"
            "  print(above > 0, below)\"",
        &rc);
    ASSERT_EQ(rc, 0);
    // The page holding the description is full to the limit; no page has ink below its footer.
    EXPECT_NE(ink.find("True 0"), std::string::npos) << ink;
    // Each line of the script's output is a truth value, a space and a number of dark pixels. The
    // part after the first space is that number, and it has to be 0 for every page.
    std::istringstream lines(ink);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.substr(line.find(' ') + 1), "0") << ink;
}

TEST_F(PrintJob, AnEmptyThumbnailPrintsNoPicture) {
    SCategory* bin = AddBin(AddCategory("Blank"), "Bin");
    // The last two arguments make the thumbnail 0 x 0. Such a picture counts as fitting and draws
    // nothing, so the text fields still follow.
    AddObject(bin, "C:\\EMPTY.BMP", "Empty", "", "", 0, 0);
    const std::string pdf = Print();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(PdfImages(pdf), 0);
    EXPECT_EQ(Count(PageText(pdf), "C:\\EMPTY.BMP"), 1);
}

// Print preview goes forward and back; every page is drawn from where the table says it starts.
TEST_F(PrintJob, PreviewShowsAPageAgainAsItWasFirstShown) {
    SCategory* c = AddCategory("Preview", "Pages to go back to");
    // Sixteen bins, each with a picture and a sound, give enough pages to go forward to page 3 and
    // back again.
    for (int b = 0; b < 16; ++b) {
        SCategory* bin = AddBin(c, "Bin");
        AddObject(bin, "C:\\A.BMP", "Picture", LongWords(4).c_str(), "k");
        AddObject(bin, "C:\\B.WAV", "Sound", LongWords(6).c_str(), "k");
    }
    // The box font draws the same pixels on every machine; with it the catalogue still has 4 pages.
    VLSetDeterministicFont(TRUE);
    // Five entries mean four pages, as the last entry is the end position.
    ASSERT_GE(Layout().size(), 5u);
    struct Frame : CFrameWnd {
        // The usual CFrameWnd version deletes the object, which must not happen to a frame that
        // lives on the stack.
        void PostNcDestroy() override {}
    } frame;
    ASSERT_TRUE(frame.Create(nullptr, "Pictavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    frame.MoveWindow(0, 0, 700, 860);
    auto* info = new CPrintInfo;
    info->m_bPreview = TRUE;
    info->m_pPD->m_pd.hDC = PrinterDC(300);
    auto* preview = new CPreviewView(&m_view, info);
    ASSERT_TRUE(preview->Create(&frame));
    RECT rc{};
    preview->GetClientRect(&rc);
    ASSERT_GT(rc.right, 400);
    ASSERT_GT(rc.bottom, 600);
    int shots = 0;
    // Draws the preview into a bitmap in memory and returns the bytes of its PNG file, so two
    // views are alike exactly when the strings are equal.
    auto render = [&] {
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
        HGDIOBJ old = SelectObject(mem, bmp);
        preview->DrawPreview(mem);
        // The bitmap has to leave the DC before it is used further: GDI does not delete a bitmap
        // that is still selected.
        SelectObject(mem, old);
        const std::string path = Scratch("shot" + std::to_string(++shots) + ".png");
        EXPECT_TRUE(VLSaveBitmapAsPng(bmp, path.c_str()));
        DeleteObject(bmp);
        DeleteDC(mem);
        DeleteDC(screen);
        return ReadNativeFile(path);
    };
    std::vector<std::string> shown;
    shown.push_back(render());
    for (int i = 0; i < 2; ++i) {
        preview->OnNextPage();
        shown.push_back(render());
    }
    ASSERT_EQ(preview->GetCurrentPage(), 3u);
    // Drawing the preview prints the page shown, so three views give pages 1 to 3, and the page
    // table now knows where each of them starts.
    EXPECT_EQ(m_view.m_printed, (std::vector<UINT>{1, 2, 3}));
    preview->OnPrevPage();
    ASSERT_EQ(preview->GetCurrentPage(), 2u);
    const std::string again = render();
    // Going back reads the start of page 2 from the table again. The composer last worked on page
    // 3, so this also shows that nothing of that page, such as its indent, carries over.
    // EXPECT_TRUE keeps the PNG bytes out of a failure message.
    EXPECT_TRUE(again == shown[1]);
    // And forward again: page 3 as it was.
    preview->OnNextPage();
    ASSERT_EQ(preview->GetCurrentPage(), 3u);
    const std::string third = render();
    EXPECT_TRUE(third == shown[2]);
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/preview_third.png", third);
    // Without this, a preview that never changed its picture would pass the comparisons above.
    EXPECT_FALSE(shown[1] == shown[2]);
    EXPECT_FALSE(shown[0] == shown[1]);
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        for (size_t i = 0; i < shown.size(); ++i)
            WriteNativeFile(std::string(dir) + "/preview_" + std::to_string(i + 1) + ".png", shown[i]);
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/preview_again.png", again);
    preview->OnPreviewClose();
    // Closing the preview must also end the print job that the view holds.
    EXPECT_EQ(m_view.m_pJob, nullptr);
    frame.DestroyWindow();
}

// Three pages as a person would look at them (VL_LOOK_DIR keeps the pictures).
TEST_F(PrintJob, AThreePageCatalogueTurnsIntoPictures) {
    TwoCategories();
    SCategory* more = AddCategory("More", "Bins with several objects each");
    // Three objects in each of five bins spread this category over several pages.
    for (int b = 0; b < 5; ++b) {
        SCategory* bin = AddBin(more, ("Bin " + std::to_string(b)).c_str());
        AddObject(bin, ("C:\\M" + std::to_string(b) + ".BMP").c_str(), "Mountain",
                  "Snow and rock above the valley", "alps", 64, 48);
        AddObject(bin, ("C:\\S" + std::to_string(b) + ".WAV").c_str(), "Wind", "The wind at the top",
                  "sound");
        AddObject(bin, ("C:\\V" + std::to_string(b) + ".AVI").c_str(), "Climb", "", "video");
    }
    const std::string pdf = Print(300);
    ASSERT_EQ(PdfPages(pdf), 3);
    const char* look = std::getenv("VL_LOOK_DIR");
    const std::string prefix = (look ? std::string(look) : Scratch("look")) + "/catalogue";
    // pdftoppm does not create directories, so the target must exist before it runs.
    std::filesystem::create_directories(std::filesystem::path(prefix).parent_path());
    int rc = -1;
    RunCommand("pdftoppm -r 60 -png '" + pdf + "' '" + prefix + "'", &rc);
    ASSERT_EQ(rc, 0);
    // With fewer than ten pages pdftoppm numbers its files with a single digit, from -1 to -3.
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(std::filesystem::exists(prefix + "-" + std::to_string(p) + ".png")) << p;
    // The long category breaks inside its bins, so at least one of the later pages opens at a bin
    // above 0. Which one depends on the layout, so the two counts are added.
    EXPECT_GE(Count(PageText(pdf, 2), "(Continued)") + Count(PageText(pdf, 3), "(Continued)"), 1);
}

TEST_F(PrintJob, TheDataSourceOffersOnlyWhatWasCachedIntoIt) {
    SDataSource source;
    // No run-time class of its own.
    EXPECT_EQ(source.GetRuntimeClass(), RUNTIME_CLASS(COleDataSource));
    EXPECT_TRUE(source.VLFormats().empty());
    // Registered formats lie between 0xC000 and 0xFFFF, so the cast to the 16-bit CLIPFORMAT loses
    // nothing.
    const CLIPFORMAT cf = CLIPFORMAT(RegisterClipboardFormat("Orrery Pictavia Single-Object"));
    source.DelayRenderData(cf);
    source.DelayRenderFileData(CF_TEXT);
    // Delayed rendering only promises a format. Nothing supplies the data here, so there is no
    // copy to get.
    EXPECT_EQ(source.VLCopyData(cf), nullptr);
    EXPECT_EQ(source.VLCopyData(CF_TEXT), nullptr);
    // Four bytes hold the three letters and the terminating zero that the comparison below relies
    // on.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abc", 4);
    GlobalUnlock(h);
    // The data source takes over the handle, so the test does not free h.
    source.CacheGlobalData(CF_DIB, h);
    HGLOBAL copy = source.VLCopyData(CF_DIB);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(copy)), "abc");
    GlobalUnlock(copy);
    // The copy belongs to the caller, unlike the cached handle, and is freed here.
    GlobalFree(copy);
}

} // namespace
