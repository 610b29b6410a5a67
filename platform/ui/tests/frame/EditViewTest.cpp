#include <gtest/gtest.h>

#include <string>

#include "FrameTestSupport.h"
#include "base/CArchive.h"
#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CEditView.h"

namespace {

class EditView : public FrameTest {};

std::string Store(CEditView& v, bool raw) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        raw ? v.SerializeRaw(ar) : v.Serialize(ar);
    }
    DWORD n = DWORD(mem.GetLength());
    BYTE* data = mem.Detach();
    std::string bytes(reinterpret_cast<char*>(data), n);
    free(data);
    return bytes;
}

TEST_F(EditView, SerializeIsALengthAndTheTextRawIsTheTextAlone) {
    CEditView v;
    v.SetText("hi\r\nthere");
    EXPECT_EQ(Store(v, false), std::string("\x09\x00\x00\x00hi\r\nthere", 13));
    EXPECT_EQ(Store(v, true), "hi\r\nthere");
    for (bool raw : {false, true}) {
        std::string bytes = Store(v, raw);
        CMemFile in(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CArchive ar(&in, CArchive::load);
        CEditView back;
        raw ? back.SerializeRaw(ar) : back.Serialize(ar);
        EXPECT_EQ(back.GetText(), "hi\r\nthere") << raw;
    }
    // A length beyond the data is a short file.
    std::string cut("\x20\x00\x00\x00hi", 6);
    CMemFile in(reinterpret_cast<BYTE*>(cut.data()), UINT(cut.size()));
    CArchive ar(&in, CArchive::load);
    CEditView back;
    EXPECT_THROW(back.Serialize(ar), CArchiveException);
}

TEST_F(EditView, FindSelectsMatchesForwardAndBack) {
    CEditView v;
    v.SetText("one two One one");
    struct Step {
        const char* what;
        BOOL next, matchCase, found;
        int start, end;
    };
    const Step steps[] = {
        {"one", TRUE, TRUE, TRUE, 0, 3},    {"one", TRUE, TRUE, TRUE, 12, 15},
        {"one", TRUE, TRUE, FALSE, 12, 15}, {"one", FALSE, FALSE, TRUE, 8, 11},
        {"ONE", FALSE, FALSE, TRUE, 0, 3},  {"two", TRUE, TRUE, TRUE, 4, 7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.what << " " << s.start);
        EXPECT_EQ(v.FindText(s.what, s.next, s.matchCase), s.found);
        int a = -1, b = -1;
        v.GetSel(a, b);
        EXPECT_EQ(a, s.start);
        EXPECT_EQ(b, s.end);
    }
    v.ReplaceSel("2");
    EXPECT_EQ(v.GetText(), "one 2 One one");
}

TEST_F(EditView, PrintInsideRectReturnsTheNextIndex) {
    VLSetDeterministicFont(TRUE);
    HDC rec = VLCreateRecordingDC(1000, 1000);
    CDC dc;
    dc.Attach(rec);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    CEditView v;
    v.SetText("aaa\r\nbbb\r\nccc\r\nddd");
    struct Case {
        int lines;
        UINT start, expected;
    };
    // Two lines fit: the third begins at 10; from there the rest fits.
    for (Case c : {Case{2, 0, 10}, Case{2, 10, 18}, Case{4, 0, 18}, Case{0, 0, 0}}) {
        RECT r{0, 0, 1000, c.lines * line + line / 2};
        EXPECT_EQ(v.PrintInsideRect(&dc, r, c.start, 0xFFFFFFFF), c.expected) << c.lines << " " << c.start;
    }
    // Words wrap at the width.
    v.SetText("aa bb cc");
    int fits = dc.GetTextExtent("aa bb", 5).cx;
    RECT r{0, 0, fits, line};
    EXPECT_EQ(v.PrintInsideRect(&dc, r, 0, 0xFFFFFFFF), 6u);
    int drawn = 0;
    for (const VLRecordedCall& call : VLRecordedCalls(rec))
        if (call.text == "aa bb") ++drawn;
    EXPECT_EQ(drawn, 1);
    dc.Detach();
    DeleteDC(rec);
}

} // namespace
