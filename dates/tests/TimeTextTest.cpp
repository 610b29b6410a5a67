#include "DatesTestEnv.h"
#include "VLTimeFormat.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

namespace {

class TimeText : public DatesTestEnv {};

struct Drawn {
    std::string text;
    int right; // device right edge of the text
    int left;
};

std::vector<Drawn> Draw(CDC& dc, const char* text, const CRect& rect) {
    VLClearRecordedCalls(dc.m_hDC);
    VLTimeFormat().DrawTimeText(dc, text, rect);
    std::vector<Drawn> out;
    for (const VLRecordedCall& c : VLRecordedCalls(dc.m_hDC))
        if (c.name == "ExtTextOut" && !c.text.empty()) out.push_back({c.text, c.device.right, c.device.left});
    return out;
}

} // namespace

// Deterministic font of height 20: every character but the blank is 10 pixels wide, so "00:" and "00-"
// are 30 wide and "0000" 40.
TEST_F(TimeText, SeparatorsOfSeveralLinesShareOneColumn) {
    CDC dc;
    dc.Attach(VLCreateRecordingDC(300, 100));
    CFont font;
    font.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(&font);

    const auto range = Draw(dc, "9:30-10:45", CRect(10, 0, 200, 20));
    const auto single = Draw(dc, "10:05", CRect(10, 20, 200, 40));
    ASSERT_EQ(range.size(), 4u);
    EXPECT_EQ(range[0].text, "9:");
    EXPECT_EQ(range[1].text, "30-");
    EXPECT_EQ(range[2].text, "10:");
    EXPECT_EQ(range[3].text, "45");
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].text, "10:");
    // Both first separators end the "00:" column; the second time's starts one "00-" further on.
    EXPECT_EQ(range[0].right, 10 + 30);
    EXPECT_EQ(single[0].right, range[0].right);
    EXPECT_EQ(range[1].left, 40);
    EXPECT_EQ(range[2].right, 10 + 30 + 30 + 30);
    EXPECT_EQ(range[3].left, range[2].right);

    // Bare numbers: right-aligned in a "0000" column, the dash behind it.
    const auto bare = Draw(dc, "930-1045", CRect(10, 40, 200, 60));
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare[0].text, "930");
    EXPECT_EQ(bare[0].right, 50);
    EXPECT_EQ(bare[1].text, "-");
    EXPECT_EQ(bare[1].left, 50);
    EXPECT_EQ(bare[2].text, "1045");
    EXPECT_EQ(bare[2].right, 50 + 10 + 40);
    const auto alone = Draw(dc, "12", CRect(10, 60, 200, 80));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].right, 50);
    dc.SelectObject(CFont::FromHandle(HFONT(::GetStockObject(SYSTEM_FONT))));
    ::DeleteDC(dc.Detach());
}
