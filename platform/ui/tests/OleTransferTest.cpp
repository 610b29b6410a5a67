// Data sources on the clipboard (cached and delayed data, ownership), data objects, and the drop target's
// key rules and drag scrolling.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/COleDataSource.h"
#include "ui/ListControls.h"
#include "ui/WinClipboard.h"

namespace {

// The block is exactly as long as the string and gets no extra terminator, because Take later
// compares whole blocks. GHND makes the memory movable and zeroed; it has to be locked for the
// copy and unlocked before the handle is passed on.
HGLOBAL Block(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(s.size()));
    std::memcpy(GlobalLock(h), s.data(), s.size());
    GlobalUnlock(h);
    return h;
}

std::string Take(HGLOBAL h) {
    if (!h) return "<none>";
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return s;
}

// Counts render requests and reports its own deletion through the caller's flag, which must
// therefore outlive the source.
class CountingSource : public COleDataSource {
public:
    explicit CountingSource(bool* gone) : m_gone(gone) {}
    ~CountingSource() override { *m_gone = true; }
    // Late rendering succeeds for CF_TEXT only and hands a new block back through ph. Its 11 bytes
    // are ten characters plus the terminating zero.
    BOOL OnRenderGlobalData(LPFORMATETC fe, HGLOBAL* ph) override {
        ++renders;
        if (fe->cfFormat != CF_TEXT) return FALSE;
        *ph = Block(std::string("late\r\ntext", 11));
        return TRUE;
    }
    BOOL OnRenderFileData(LPFORMATETC fe, CFile* f) override {
        ++renders;
        f->Write("from a file", 11);
        return fe->cfFormat != CF_TEXT;
    }
    int renders = 0;

private:
    bool* m_gone;
};

class OleTransfer : public PlatformTestEnv {};

TEST_F(OleTransfer, ClipboardSourceRendersDelayedDataOnceWhenReadAndGoesWithTheNextOwner) {
    CLIPFORMAT cfDesc = VLObjectDescriptorFormat(), cfEmbed = VLEmbedSourceFormat();
    bool firstGone = false, secondGone = false;
    // Allocated with new because the clipboard deletes a source once ownership moves on.
    auto* first = new CountingSource(&firstGone);
    const std::string embed("\xD0\xCF\x11\xE0 not really", 15);
    first->CacheGlobalData(cfEmbed, Block(embed));
    // The text and the descriptor are only promised here, so the counter must still be 0 after
    // SetClipboard.
    first->DelayRenderData(CF_TEXT);
    first->DelayRenderFileData(cfDesc);
    first->SetClipboard();
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), first);
    EXPECT_EQ(first->renders, 0);

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.IsDataAvailable(cfDesc));
    EXPECT_FALSE(data.IsDataAvailable(CF_DIB));
    EXPECT_EQ(Take(data.GetGlobalData(cfEmbed)), embed);
    EXPECT_EQ(Take(data.GetGlobalData(CF_TEXT)), std::string("late\r\ntext", 11));
    EXPECT_EQ(Take(data.GetGlobalData(CF_TEXT)), std::string("late\r\ntext", 11));
    // Two availability checks and two reads of the text add up to one rendering: checking renders
    // nothing, and the second read reuses the first result.
    EXPECT_EQ(first->renders, 1);
    // A delayed file rendering arrives as a block too, and as a file.
    std::unique_ptr<CFile> f(data.GetFileData(cfDesc));
    ASSERT_TRUE(f);
    // The zero-filled buffer supplies the terminator, as the source writes only the 11 characters.
    char buf[32] = "";
    EXPECT_EQ(f->Read(buf, sizeof buf), 11u);
    EXPECT_EQ(std::string(buf), "from a file");
    // Other programs see the same bytes under the clipboard's MIME types.
    EXPECT_EQ(VLForeignClipboardForTest("application/x-norvane-cf-EMBED%20SOURCE"), embed);
    // Text for other programs loses the carriage return and the terminating zero: 11 bytes become
    // the 9 of "late\ntext".
    EXPECT_EQ(VLForeignClipboardForTest("text/plain"), "late\ntext");

    FORMATETC fe;
    std::vector<CLIPFORMAT> order;
    data.BeginEnumFormats();
    while (data.GetNextFormat(&fe))
        order.push_back(fe.cfFormat);
    // Formats come back in the order they were offered, whether cached or delayed.
    EXPECT_EQ(order, (std::vector<CLIPFORMAT>{cfEmbed, CF_TEXT, cfDesc}));

    // The next source replaces the first, which is deleted; another program's data replaces the second.
    auto* second = new CountingSource(&secondGone);
    second->CacheGlobalData(CF_TEXT, Block(std::string("b", 2)));
    second->SetClipboard();
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), second);
    VLSetForeignClipboardForTest("text/plain", "theirs");
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    EXPECT_TRUE(secondGone);
    // The object attached under the first source now reads the other program's text, with a
    // terminating zero added: 6 characters become 7 bytes.
    EXPECT_EQ(Take(data.GetGlobalData(CF_TEXT)), std::string("theirs\0", 7));
}

TEST_F(OleTransfer, FlushRendersEverythingAndLetsTheSourceGo) {
    bool gone = false;
    auto* src = new CountingSource(&gone);
    src->DelayRenderData(CF_TEXT);
    src->SetClipboard();
    // The promised text has to be rendered before the source is deleted, or the read below would
    // find nothing.
    COleDataSource::FlushClipboard();
    EXPECT_TRUE(gone);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    COleDataObject data;
    data.AttachClipboard();
    EXPECT_EQ(Take(data.GetGlobalData(CF_TEXT)), std::string("late\r\ntext", 11));
}

TEST_F(OleTransfer, KeysChooseTheDropEffect) {
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Without keys a move is preferred, but a copy is taken if only that is allowed. Keys demand
    // one effect: Ctrl+Shift without link allowed gives none, not a substitute. The mouse button
    // bit changes nothing.
    struct Case {
        DWORD keys, allowed, effect;
    } cases[] = {
        {0, all, DROPEFFECT_MOVE},
        {MK_CONTROL_STATE, all, DROPEFFECT_COPY},
        {MK_SHIFT_STATE, all, DROPEFFECT_MOVE},
        {MK_CONTROL_STATE | MK_SHIFT_STATE, all, DROPEFFECT_LINK},
        {MK_CONTROL_STATE | MK_SHIFT_STATE | MK_LBUTTON_STATE, all, DROPEFFECT_LINK},
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_CONTROL_STATE | MK_SHIFT_STATE, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {MK_CONTROL_STATE, DROPEFFECT_MOVE, DROPEFFECT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COleDropTarget::VLEffectOfKeys(c.keys, c.allowed), c.effect) << c.keys << " " << c.allowed;
}

// Global because a plain window procedure has no object to record into; the test clears it before
// use.
std::vector<WPARAM> g_scrolls;

LRESULT CALLBACK ScrollProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VSCROLL) g_scrolls.push_back(wp);
    return DefWindowProc(h, msg, wp, lp);
}

TEST_F(OleTransfer, DragScrollsWhileThePointerIsInTheInsetBorder) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ScrollProc;
    wc.lpszClassName = "VLDragScroll";
    RegisterClass(&wc);
    CWnd wnd;
    wnd.Attach(CreateWindowEx(0, "VLDragScroll", "s", WS_POPUP | WS_VSCROLL, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr));
    RECT rc;
    GetClientRect(wnd.m_hWnd, &rc);
    COleDropTarget target;
    g_scrolls.clear();
    EXPECT_EQ(target.OnDragScroll(&wnd, 0, CPoint(50, 100)), DROPEFFECT_NONE);
    // Three pixels above the bottom edge lies in the border, so the result joins the scroll flag
    // with the effect the keys choose, here Ctrl for copy.
    EXPECT_EQ(target.OnDragScroll(&wnd, MK_CONTROL_STATE, CPoint(50, rc.bottom - 3)),
              DROPEFFECT_SCROLL | DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(&wnd, 0, CPoint(50, 2)), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
    EXPECT_EQ(target.OnDragScroll(&wnd, 0, CPoint(50, rc.bottom + 5)), DROPEFFECT_NONE);
    // Four calls leave two messages: neither the middle of the window nor the point 5 pixels below
    // the client area scrolls.
    EXPECT_EQ(g_scrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_LINEUP}));
    // Detaching first leaves wnd without a handle when it goes out of scope, and the test destroys
    // the window itself.
    HWND h = wnd.Detach();
    DestroyWindow(h);
}

} // namespace
