// The sample document and the test renderer: the committed files are what the generator writes, and every
// layout type of the sample draws to PNG and prints to a PDF that poppler reads with the expected pages.

#include "CalendarTestEnv.h"
#include "Render.h"

#include "data/DataTestHooks.h"
#include "data/EventLists.h"

#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* kPlugins[] = {"VELYEAR.DLL",      "VELMULTIMONTH.DLL", "VELMONTH.DLL",
                          "VELMULTIWEEK.DLL", "VELWEEK.DLL",       "VELTEXT.DLL",
                          "VELWKHOURS.DLL",   "VELDAYVIEW.DLL"};

class SampleRender : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        const char* bin = std::getenv("VL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        for (const char* f : kPlugins)
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
        VLSetDeterministicFont(FALSE);
        // A picture the files do not carry would be asked for: that is a fault here.
        VLSetNoGraphicDlgAnswer([](VLPath& path) {
            ADD_FAILURE() << "picture asked for: " << static_cast<LPCSTR>(path);
            return 1;
        });
    }
    void TearDown() override {
        VLSetNoGraphicDlgAnswer(nullptr);
        for (WORD l = 1; l <= kMaxEventLists; ++l)
            if (GetEventList(l)) DestroyEventList(l);
        CalendarTestEnv::TearDown();
    }
    static std::string SampleDir() { return std::string(std::getenv("VL_SOURCE_DIR")) + "/layouts/tests/sample/"; }
    void LoadSample() {
        std::string error;
        ASSERT_TRUE(vlrender::LoadDocument(*m_doc, SampleDir() + vlrender::kSampleDocument,
                                           {SampleDir() + vlrender::kSampleList}, error))
            << error;
    }
    // pdfinfo's page count, -1 when it cannot read the file.
    static int PdfPages(const std::string& pdf) {
        int rc = -1;
        const std::string out = RunCommand("pdfinfo " + pdf + " 2>&1", &rc);
        const size_t at = out.find("Pages:");
        return rc == 0 && at != std::string::npos ? std::atoi(out.c_str() + at + 6) : -1;
    }
};

TEST_F(SampleRender, TheCommittedSampleIsWhatTheGeneratorWrites) {
    WriteNativeFile(Home() + "/pictures/.keep", "");
    const WORD list = vlrender::MakeSample(*m_doc, Home() + "/pictures");
    ASSERT_NE(list, 0);
    // Regenerate with: vlcalrender --make-sample layouts/tests/sample
    EXPECT_TRUE(vlrender::DocumentBytes(*m_doc) == ReadNativeFile(SampleDir() + vlrender::kSampleDocument));
    EXPECT_TRUE(vlrender::ListBytes(list) == ReadNativeFile(SampleDir() + vlrender::kSampleList));
}

// Every type draws its forms and prints them; the overflow listing follows the pages that overflowed.
TEST_F(SampleRender, EveryTypeDrawsToPngAndPrintsItsFormsAndListing) {
    LoadSample();
    struct Case {
        WORD type;
        size_t pngs, calendarPages, listingPages;
    };
    const Case cases[] = {{0, 4, 4, 0}, {1, 3, 3, 1}, {2, 1, 1, 1}, {3, 1, 1, 1},
                          {4, 1, 1, 0}, {7, 1, 1, 0}, {8, 1, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        vlrender::Options o;
        o.type = k.type;
        const std::string stem = Scratch("type" + std::to_string(k.type));
        const auto pngs = vlrender::RenderPng(*m_doc, o, stem);
        EXPECT_EQ(pngs.size(), k.pngs);
        for (const std::string& png : pngs)
            EXPECT_GT(ReadNativeFile(png).size(), 5000u) << png; // more than a blank page compresses to
        const std::string pdf = stem + ".pdf";
        const auto pages = vlrender::RenderPdf(*m_doc, o, pdf);
        size_t listing = 0;
        for (const auto& p : pages)
            listing += p.overflow;
        EXPECT_EQ(pages.size() - listing, k.calendarPages);
        EXPECT_EQ(listing, k.listingPages);
        EXPECT_EQ(PdfPages(pdf), int(pages.size()));
    }
}

// The timed types of the sample, with and without facing pages and the untimed row: the forms draw and
// print, the week's timed events and the facing page's "To Do" reach the PDF.
TEST_F(SampleRender, TimedTypesDrawAndPrintTheirForms) {
    LoadSample();
    struct Case {
        WORD type;
        int facing, untimed;
        size_t forms;
        const char* text;
    };
    const Case cases[] = {{5, 0, -1, 1, "Lunch"}, {5, 1, 0, 2, "To Do"}, {9, 0, -1, 1, "Dentist"},
                          {6, 0, -1, 1, "Lunch"}, {6, 1, 2, 2, "To Do"}, {10, 0, 0, 1, "Team"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " facing " << k.facing);
        vlrender::Options o;
        o.type = k.type;
        o.date = VLDate(3, 2, 2026);
        o.facingPages = k.facing;
        o.overflowSize = k.untimed;
        const std::string stem = Scratch("timed" + std::to_string(k.type) + "_" + std::to_string(k.facing));
        const auto pngs = vlrender::RenderPng(*m_doc, o, stem);
        EXPECT_EQ(pngs.size(), k.forms);
        for (const std::string& png : pngs)
            EXPECT_GT(ReadNativeFile(png).size(), 5000u) << png;
        const std::string pdf = stem + ".pdf";
        const auto pages = vlrender::RenderPdf(*m_doc, o, pdf);
        EXPECT_EQ(pages.size(), k.forms);
        EXPECT_EQ(PdfPages(pdf), int(k.forms));
        int rc = -1;
        const std::string text = RunCommand("pdftotext " + pdf + " -", &rc);
        EXPECT_NE(text.find(k.text), std::string::npos) << text;
    }
}

// Printed in black and white, the shaded 13 February keeps its pattern but loses its blue.
TEST_F(SampleRender, BlackAndWhitePrintDrawsTheShadedDayWithoutColour) {
    LoadSample();
    for (BOOL bw : {FALSE, TRUE}) {
        SCOPED_TRACE(bw);
        vlrender::Options o;
        o.blackAndWhite = bw;
        const std::string pdf = Scratch(bw ? "bw.pdf" : "colour.pdf");
        ASSERT_FALSE(vlrender::RenderPdf(*m_doc, o, pdf).empty());
        // The middle of the 13th's cell, at 100 dpi.
        const std::string stem = Scratch(bw ? "bw" : "colour");
        int rc = -1;
        RunCommand("pdftoppm -f 1 -l 1 -r 100 -x 600 -y 650 -W 80 -H 70 -singlefile " + pdf + " " + stem, &rc);
        ASSERT_EQ(rc, 0);
        const std::string ppm = ReadNativeFile(stem + ".ppm");
        const size_t header = ppm.find("255\n");
        ASSERT_NE(header, std::string::npos);
        int blue = 0, dark = 0;
        for (size_t i = header + 4; i + 2 < ppm.size(); i += 3) {
            const int r = BYTE(ppm[i]), g = BYTE(ppm[i + 1]), b = BYTE(ppm[i + 2]);
            blue += b - r > 15;
            dark += r + g + b < 3 * 235;
        }
        EXPECT_EQ(blue > 0, !bw);
        EXPECT_GT(dark, 0); // the shade is there either way
    }
}

// The sample's Month has banners under crowded days: what the printed page leaves overflowing is what the
// listing printed after it holds, no more and no less.
TEST_F(SampleRender, PrintedMonthListsExactlyWhatItsPrintedPageLeftOverflowing) {
    LoadSample();
    vlrender::Options o;
    vlrender::OverflowCheck check;
    const auto pages = vlrender::RenderPdf(*m_doc, o, Scratch("month.pdf"), &check);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[1].overflow);
    EXPECT_FALSE(check.leftOnParent.empty());
    EXPECT_EQ(check.listed, check.leftOnParent);
}

// The day's timed events list earliest first, as the document's calendar shows start times; poppler reads
// the printed listing back.
TEST_F(SampleRender, APrintedListingOrdersADaysEventsByTime) {
    LoadSample();
    vlrender::Options o;
    o.type = 7;
    const std::string pdf = Scratch("text.pdf");
    ASSERT_FALSE(vlrender::RenderPdf(*m_doc, o, pdf).empty());
    int rc = -1;
    const std::string text = RunCommand("pdftotext -raw " + pdf + " -", &rc);
    ASSERT_EQ(rc, 0);
    std::vector<int> order;
    for (size_t at = text.find("Interview "); at != std::string::npos; at = text.find("Interview ", at + 1))
        order.push_back(std::atoi(text.c_str() + at + 10));
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(order, expected);
}

} // namespace
