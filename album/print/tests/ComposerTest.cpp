// The page composer on the virtual printer and on a recording DC: its page figures, the line cutting, the
// page-full test and the picture fitting.

#include "PrintTestSupport.h"

#include <tuple>

namespace {

class Composer : public PrintTest {};

TEST_F(Composer, PageFiguresFollowThePrintersResolution) {
    struct Case {
        int dpi, lineWidth, bottomLimit, indentUnit, box;
        int heights[5];
    } cases[] = {
        {300, 2550 - 2 * 75, 3300 - 75 - 300, 75, 225, {80, 60, 40, 40, 40}},
        {600, 5100 - 2 * 150, 6600 - 150 - 600, 150, 450, {160, 120, 80, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        CDC dc;
        dc.Attach(PrinterDC(c.dpi));
        CPrintInfo info;
        SPageComposer composer(&dc, &info);
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
        EXPECT_EQ(composer.GetLineWidth(), c.lineWidth);
        EXPECT_EQ(composer.GetBottomLimit(), c.bottomLimit);
        EXPECT_EQ(composer.GetIndentUnit(), c.indentUnit);
        CSize area, dpi;
        composer.GetPrintableArea(area, dpi);
        EXPECT_EQ(area, CSize(c.lineWidth, (c.dpi == 300 ? 3300 - 75 : 6600 - 150) - c.dpi));
        EXPECT_EQ(dpi, CSize(c.dpi, c.dpi));
        EXPECT_EQ(int(dpi.cx * 0.75), c.box);
        EXPECT_NE(composer.CanStretchDIBs(), 0);
        POINT cursor{1, 1};
        composer.ResetCursor(cursor);
        EXPECT_EQ(cursor.x, c.dpi / 4);
        EXPECT_EQ(cursor.y, c.dpi / 4);
        const char* faces[5] = {"Arial Rounded MT Bold", "Arial", "Arial", "Arial", "Arial Rounded MT Bold"};
        const int weights[5] = {700, 700, 400, 700, 700};
        for (int style = 0; style < 5; ++style) {
            SCOPED_TRACE(style);
            composer.SelectStyle(style);
            EXPECT_EQ(composer.GetFontHeight(), c.heights[style]);
            EXPECT_STREQ(composer.GetFace(), faces[style]);
            TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            // A character height: the cell less its internal leading.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.heights[style]);
            EXPECT_EQ(tm.tmWeight, weights[style]);
            // The face wins over the fixed pitch asked for: the substitutes are proportional.
            EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
            EXPECT_EQ(composer.GetLineHeight(), tm.tmHeight + tm.tmExternalLeading);
            composer.RestoreStyle();
        }
        // The line height stays that of the style selected last.
        EXPECT_GT(composer.GetLineHeight(), c.heights[4]);
        DeleteDC(dc.Detach());
    }
    // Without stretching the composer says so.
    VLSetPrinterStretchDib(FALSE);
    CDC dc;
    dc.Attach(PrinterDC(300));
    CPrintInfo info;
    EXPECT_EQ(SPageComposer(&dc, &info).CanStretchDIBs(), 0);
    DeleteDC(dc.Detach());
}

TEST_F(Composer, PicturesKeepTheirProportionsInTheBox) {
    struct Case {
        int srcW, srcH, boxW, boxH, w, h;
    } cases[] = {
        {100, 50, 225, 225, 225, 112},  {50, 100, 225, 225, 112, 225},  {10, 10, 225, 225, 225, 225},
        {400, 300, 225, 100, 133, 100}, {225, 225, 225, 225, 225, 225}, {0, 0, 225, 225, 0, 0},
        {100, 50, 0, 0, 0, 0},          {0, 50, 225, 225, 0, 0},
    };
    for (const Case& c : cases) {
        int w = c.boxW, h = c.boxH;
        SPageComposer::FitPicture(c.srcW, c.srcH, w, h);
        EXPECT_EQ(std::tie(w, h), std::tie(c.w, c.h)) << c.srcW << " x " << c.srcH << " in " << c.boxW;
    }
}

// The box font: E = 20 gives characters 10 pixels wide and the blank 5.
class BoxFontComposer : public Composer {
protected:
    void SetUp() override {
        Composer::SetUp();
        VLSetDeterministicFont(TRUE);
        m_dc.Attach(VLCreateRecordingDC(800, 1000));
        m_font.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        m_old = m_dc.SelectObject(&m_font);
        m_composer = std::make_unique<SPageComposer>(&m_dc, &m_info);
    }
    void TearDown() override {
        m_composer.reset();
        m_dc.SelectObject(m_old);
        DeleteDC(m_dc.Detach());
        Composer::TearDown();
    }
    std::vector<std::string> Lines(const char* text, int width, int startX = 0) {
        std::vector<std::string> lines;
        CString rest = text, line;
        while (m_composer->TakeLine(line, rest, width, startX))
            lines.push_back(line.str());
        EXPECT_TRUE(rest.IsEmpty()) << rest.str();
        return lines;
    }
    std::vector<std::string> TextsDrawn() {
        std::vector<std::string> texts;
        for (const VLRecordedCall& call : VLRecordedCalls(m_dc.GetSafeHdc()))
            if (call.name == "TextOut" || call.name == "ExtTextOut") texts.push_back(call.text);
        return texts;
    }
    CDC m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    CPrintInfo m_info;
    std::unique_ptr<SPageComposer> m_composer;
};

TEST_F(BoxFontComposer, LinesAreCutBeforeTheLastSpaceOrAtTheCrossingCharacter) {
    using L = std::vector<std::string>;
    // Continuation lines open with the space the cut left.
    EXPECT_EQ(Lines("aaa bbb ccc", 75), (L{"aaa bbb", " ccc"}));
    // A word wider than the line keeps the character that crossed the limit.
    EXPECT_EQ(Lines("abcdefghij", 45), (L{"abcde", "fghij"}));
    // Reaching the width exactly is no crossing.
    EXPECT_EQ(Lines("aaaa bbbb", 40), (L{"aaaa", " bbbb"}));
    // The start x counts as taken width.
    EXPECT_EQ(Lines("aaa bbb", 74, 30), (L{"aaa", " bbb"}));
    // A long word after a cut: the opening space is no place to cut, nothing is lost.
    EXPECT_EQ(Lines("aaa bbbbbbbbbb", 44), (L{"aaa", " bbbb", "bbbbb", "b"}));
    EXPECT_EQ(Lines("", 75), L{});
    // From beyond the width nothing fits.
    CString rest = "abc", line;
    EXPECT_FALSE(m_composer->TakeLine(line, rest, 40, 40));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(BoxFontComposer, AParagraphThatDoesNotFitLeavesOnlyTheFooter) {
    // 1000 pixels high at 96 dpi: the bottom limit is 1000 - 24 - 96.
    const int limit = m_composer->GetBottomLimit();
    ASSERT_EQ(limit, 880);
    POINT cursor{0, limit - 10};
    EXPECT_FALSE(m_composer->DrawParagraph(cursor, "no room here", 2, FALSE));
    EXPECT_EQ(TextsDrawn(), std::vector<std::string>{"Page 1"});
    EXPECT_EQ(cursor.x, m_composer->GetLeftMargin());
    EXPECT_EQ(cursor.y, m_composer->GetTopMargin());

    // An empty paragraph draws nothing and fits, even below the limit.
    VLClearRecordedCalls(m_dc.GetSafeHdc());
    cursor = POINT{0, limit + 50};
    EXPECT_TRUE(m_composer->DrawParagraph(cursor, "", 2, FALSE));
    EXPECT_TRUE(TextsDrawn().empty());
    EXPECT_EQ(cursor.y, limit + 50);

    // A paragraph that fits: one TextOut per line, each a line height lower.
    cursor = POINT{0, 0};
    EXPECT_TRUE(m_composer->DrawParagraph(cursor, "aaa bbb ccc", 2, FALSE));
    EXPECT_EQ(TextsDrawn(), (std::vector<std::string>{"aaa bbb ccc"}));
}

TEST_F(BoxFontComposer, ALabelledFieldHangsItsLinesWhereTheLabelEnded) {
    POINT cursor{0, 0};
    // Style 2 and 3 are 40 pixels: characters of 20, the blank 10 (bold adds one).
    ASSERT_TRUE(m_composer->DrawLabelled(cursor, "File: ", 3, std::string(50, 'x').c_str(), 2));
    std::vector<int> xs, ys;
    for (const VLRecordedCall& call : VLRecordedCalls(m_dc.GetSafeHdc()))
        if (call.name == "TextOut" || call.name == "ExtTextOut") {
            xs.push_back(call.args[0]);
            ys.push_back(call.args[1]);
        }
    ASSERT_GE(xs.size(), 3u);
    EXPECT_EQ(xs[0], 0);
    const int hang = 5 * 21 + 11; // "File: " in bold
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_EQ(xs[i], hang) << i;
        EXPECT_EQ(ys[i], ys[1] + int(i - 1) * m_composer->GetLineHeight());
    }
    // A field without room: only the footer.
    VLClearRecordedCalls(m_dc.GetSafeHdc());
    cursor = POINT{0, m_composer->GetBottomLimit() - m_composer->GetLineHeight()};
    EXPECT_FALSE(m_composer->DrawLabelled(cursor, "File: ", 3, "x", 2));
    EXPECT_EQ(TextsDrawn(), std::vector<std::string>{"Page 1"});
}

TEST_F(BoxFontComposer, APictureIsTestedForRoomEvenWhenNotDrawn) {
    SDib dib;
    PaintThumbnail(dib, 100, 50, 7);
    const int limit = m_composer->GetBottomLimit();
    POINT cursor{10, limit - 112};
    EXPECT_TRUE(m_composer->DrawPicture(cursor, dib, TRUE, 225, 225));
    EXPECT_EQ(cursor.x, 10 + 225);
    cursor = POINT{10, limit - 111};
    VLClearRecordedCalls(m_dc.GetSafeHdc());
    EXPECT_FALSE(m_composer->DrawPicture(cursor, dib, FALSE, 225, 225));
    EXPECT_EQ(TextsDrawn(), std::vector<std::string>{"Page 1"});
    cursor = POINT{10, 0};
    EXPECT_TRUE(m_composer->DrawPicture(cursor, dib, FALSE, 225, 225));
    EXPECT_EQ(cursor.x, 10);
    // A picture without pixels fits as nothing and draws nothing.
    SDib empty;
    PaintThumbnail(empty, 0, 0, 0);
    VLClearRecordedCalls(m_dc.GetSafeHdc());
    cursor = POINT{10, limit};
    EXPECT_TRUE(m_composer->DrawPicture(cursor, empty, TRUE, 225, 225));
    EXPECT_EQ(cursor.x, 10);
    EXPECT_TRUE(VLRecordedCalls(m_dc.GetSafeHdc()).empty());
}

} // namespace
