#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NoteTestSupport.h"
#include "base/Arith.h"
#include "base/CFile.h"
#include "base/GlobalMemory.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "notes/CNoteApp.h"
#include "notes/NoteSettings.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/Controls.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

namespace {

std::string BytesOf(HGLOBAL h) {
    if (!h) return {};
    std::string out(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    return out;
}

std::string ClipboardBytes(UINT cf) {
    if (!OpenClipboard(nullptr)) return {};
    std::string out = BytesOf(GetClipboardData(cf));
    CloseClipboard();
    return out;
}

class NoteItems : public NoteTest {
protected:
    void SetUp() override {
        NoteTest::SetUp();
        VLSetDeterministicFont(TRUE);
        // The notes template serves the class, as the program's start-up connects it.
        tmpl = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CFrameWnd),
                                     RUNTIME_CLASS(CNoteView));
        app.AddDocTemplate(tmpl);
        VLRegisterItemServer(CLSID_NoteDocument, tmpl);
    }
    void TearDown() override {
        VLRegisterItemServer(CLSID_NoteDocument, nullptr);
        NoteTest::TearDown();
    }
    OpenNote& OpenServed(const char* text) {
        OpenNote& n = Open();
        tmpl->AddDocument(n.doc);
        n.view->SetText(text);
        return n;
    }
    static std::string Text(CEmbeddedItem* item) {
        return BytesOf(item->GetDataSource()->VLCopyData(CF_TEXT));
    }
    // The item drawn into a recording DC: the size it answers (HIMETRIC) and the calls.
    static CSize Draw(CEmbeddedItem* item, std::vector<VLRecordedCall>* calls = nullptr) {
        HDC rec = VLCreateRecordingDC(800, 600);
        CDC dc;
        dc.Attach(rec);
        CSize size(0, 0);
        EXPECT_TRUE(item->OnDraw(&dc, size));
        if (calls) *calls = VLRecordedCalls(rec);
        dc.Detach();
        DeleteDC(rec);
        return size;
    }
    static int LineHeight(CNoteView* view) {
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HGDIOBJ old = SelectObject(screen, reinterpret_cast<HFONT>(view->SendMessage(WM_GETFONT)));
        TEXTMETRIC tm{};
        GetTextMetrics(screen, &tm);
        SelectObject(screen, old);
        DeleteDC(screen);
        return tm.tmHeight + tm.tmExternalLeading;
    }
    CMultiDocTemplate* tmpl = nullptr;
};

// What a link names, and what it renders as CF_TEXT; the rendering never reads outside the text.
TEST_F(NoteItems, LinkNamesRenderTheirRangeAsText) {
    OpenNote& n = OpenServed("Hello world");
    struct Case {
        const char* name;
        int first, end;
        std::string text;
    } cases[] = {
        {"6 11", 6, 11, std::string("world", 6)},
        {"5 2", 5, 2, std::string(1, '\0')},
        {"3 99", 3, 99, std::string("lo world", 9)},
        {"-4 3", -4, 3, std::string(1, '\0')},
        {"  6\t 11", 6, 11, std::string("world", 6)},
        {"abc", 0, -1, std::string("Hello world", 12)},
        {"6", 0, -1, std::string("Hello world", 12)},
        {"99999999999 1", 0, -1, std::string("Hello world", 12)},
        {"1 -2147483649", 0, -1, std::string("Hello world", 12)},
        {"0 2147483647", 0, 2147483647, std::string("Hello world", 12)},
        {"-2147483648 4", -2147483648, 4, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        CPadLinkItem item(n.doc, c.name);
        item.m_bAutoDelete = FALSE;
        EXPECT_EQ(item.GetItemName(), c.name);
        EXPECT_EQ(item.m_nFirst, c.first) << c.name;
        EXPECT_EQ(item.m_nEnd, c.end) << c.name;
        EXPECT_EQ(Text(&item), c.text) << c.name;
        // Drawing any range stays inside the text too.
        Draw(&item);
    }
    EXPECT_EQ(Text(n.doc->GetEmbeddedItem()), std::string("Hello world", 12));
    // A write that fails (a full disk) is a rendering that failed.
    CFile file;
    ASSERT_TRUE(file.Open("C:\\TEXT.BIN", CFile::modeCreate | CFile::modeWrite));
    FORMATETC fe;
    fe.cfFormat = CF_TEXT;
    VLFailWritesAfter(4);
    EXPECT_FALSE(n.doc->GetEmbeddedItem()->OnRenderFileData(&fe, &file));
    VLFailWritesAfter(-1);
    EXPECT_TRUE(n.doc->GetEmbeddedItem()->OnRenderFileData(&fe, &file));
    file.Close();
    CPadLinkItem ranged(n.doc, 6, 11);
    ranged.m_bAutoDelete = FALSE;
    EXPECT_EQ(ranged.GetItemName(), "6 11");
}

// The document finds a link's item by its name, and showing it selects the range and scrolls to it.
TEST_F(NoteItems, LinkLookupReturnsOneItemAndShowSelectsItsRange) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    OpenNote& n = OpenServed(text.c_str());
    n.view->SetSel(0, 0);
    n.view->SendMessage(EM_SCROLLCARET);
    const int at = int(text.find("line 50"));
    const std::string name = std::to_string(at) + " " + std::to_string(at + 7);
    COleServerItem* item = n.doc->OnGetLinkedItem(name.c_str());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CPadLinkItem)));
    EXPECT_EQ(n.doc->OnGetLinkedItem(name.c_str()), item);
    EXPECT_NE(n.doc->OnGetLinkedItem("6 11"), item);
    item->OnShow();
    int start = 0, end = 0;
    n.view->GetSel(start, end);
    EXPECT_EQ(start, at);
    EXPECT_EQ(end, at + 7);
    EXPECT_GT(n.view->SendMessage(EM_GETFIRSTVISIBLELINE), 30);
}

// The picture measures the note's lines in its font plus the margins; the size is HIMETRIC at 96 dpi.
TEST_F(NoteItems, TheDrawingMeasuresTheTextLinesAndFillsTheBackground) {
    OpenNote& n = OpenServed("");
    g_noteSettings.bkgColor = RGB(255, 255, 0);
    CEmbeddedItem* item = n.doc->GetEmbeddedItem();
    std::vector<VLRecordedCall> calls;
    const CSize empty = Draw(item, &calls);
    n.view->SetText("one\r\ntwo\r\nthree");
    const CSize three = Draw(item, &calls);
    const int line = LineHeight(n.view);
    ASSERT_GT(line, 10);
    EXPECT_EQ(three.cx, empty.cx);
    // The extent is in HIMETRIC; two lines more is twice the line height in pixels.
    const int emptyPx = MulDiv(empty.cy, 96, 2540), threePx = MulDiv(three.cy, 96, 2540);
    EXPECT_EQ(three.cy, MulDiv(threePx, 2540, 96));
    EXPECT_EQ(threePx - emptyPx, 2 * line);
    // The margins: the formatting rectangle's inset above and below the text, within the client.
    CRect client, format;
    n.view->GetClientRect(&client);
    n.view->SendMessage(EM_GETRECT, 0, LPARAM(reinterpret_cast<uintptr_t>(&format)));
    const int dy = format.top - (client.top + 1);
    EXPECT_EQ(emptyPx, line + 2 * dy + 1) << "one line, the margins and the horizontal scroll bar's pixel";
    EXPECT_EQ(MulDiv(empty.cx, 96, 2540), client.Width() - 2 + 1);
    CSize extent(0, 0);
    EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, extent));
    EXPECT_EQ(extent, three);

    // The measuring pass (under an empty clip), the fill in the note's colour, then the drawing pass.
    std::vector<std::string> seen;
    for (const VLRecordedCall& c : calls) {
        if (c.name == "TextOut") seen.push_back(c.text);
        if (c.name == "Rectangle" && c.args.size() == 4 && c.args[3] == 32568)
            seen.push_back(c.brush.lbColor == RGB(255, 255, 0) && c.pen.lopnStyle == PS_NULL ? "fill"
                                                                                             : "other");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "fill", "one", "two", "three"}));
}

// The presentation a container gets is a WMF that an outside reader draws: the text on the note's colour.
TEST_F(NoteItems, ThePresentationIsAMetafileOfTheTextOnItsColour) {
    VLSetDeterministicFont(FALSE);
    OpenNote& n = OpenServed("Call Bob\r\nat noon");
    g_noteSettings.bkgColor = RGB(255, 255, 0);
    CEmbeddedItem* item = n.doc->GetEmbeddedItem();
    const std::string pres = item->VLPresentation();
    ASSERT_GT(pres.size(), 16u);
    const std::string wmf = Path("note.wmf"), svg = Path("note.svg");
    WriteNativeFile(wmf, pres.substr(16));
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0);
    const std::string text = ReadNativeFile(svg);
    EXPECT_NE(text.find(">Call Bob<"), std::string::npos) << text;
    EXPECT_NE(text.find(">at noon<"), std::string::npos);
    EXPECT_TRUE(text.find("fill:yellow") != std::string::npos || text.find("#ffff00") != std::string::npos)
        << text;
    // Played back as a container plays it, into the rectangle of its extent: text on the note's colour.
    HMETAFILE mf = SetMetaFileBitsEx(UINT(pres.size() - 16), reinterpret_cast<const BYTE*>(pres.data() + 16));
    ASSERT_NE(mf, nullptr);
    CSize size(0, 0);
    item->OnGetExtent(DVASPECT_CONTENT, size);
    const int cx = MulDiv(size.cx, 96, 2540), cy = MulDiv(size.cy, 96, 2540);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bm;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bm.Attach(CreateCompatibleBitmap(screen, cx, cy));
    DeleteDC(screen);
    CBitmap* old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(cx, cy);
    dc.SetViewportExt(cx, cy);
    EXPECT_TRUE(dc.PlayMetaFile(mf));
    DeleteMetaFile(mf);
    dc.SetMapMode(MM_TEXT);
    int yellow = 0, dark = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            yellow += c == RGB(255, 255, 0);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    EXPECT_GT(yellow, cx * cy / 2);
    EXPECT_GT(dark, 20);
    if (const char* keep = std::getenv("VL_KEEP_PICTURES"))
        VLSaveDCAsPng(dc.m_hDC, (std::string(keep) + "/note.png").c_str());
    dc.SelectObject(old);
}

// Copy puts the whole note as the embedded item, and a selection as a link item whose every format is on
// the clipboard before the item goes; Cut then removes the text and leaves the item on the clipboard.
TEST_F(NoteItems, CopyAndCutPutItemsOnTheClipboard) {
    OpenNote& n = OpenServed("Hello world");
    n.view->SetSel(0, 11);
    n.view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_TRUE(IsClipboardFormatAvailable(VLEmbedSourceFormat()));
    EXPECT_FALSE(IsClipboardFormatAvailable(VLLinkSourceFormat())) << "an untitled note has no file to link";
    EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("Hello world", 12));
    const std::string od = ClipboardBytes(VLObjectDescriptorFormat());
    ASSERT_GE(od.size(), sizeof(OBJECTDESCRIPTOR));
    OBJECTDESCRIPTOR desc;
    std::memcpy(&desc, od.data(), sizeof desc);
    EXPECT_TRUE(desc.clsid == CLSID_NoteDocument);
    {
        // The clipboard's picture, written as a file, is read by an outside reader.
        ASSERT_TRUE(OpenClipboard(nullptr));
        const std::string block = BytesOf(GetClipboardData(CF_METAFILEPICT));
        std::string bits;
        if (block.size() >= sizeof(METAFILEPICT)) {
            METAFILEPICT mfp;
            std::memcpy(&mfp, block.data(), sizeof mfp);
            bits.resize(GetMetaFileBitsEx(mfp.hMF, 0, nullptr));
            GetMetaFileBitsEx(mfp.hMF, UINT(bits.size()), bits.data());
        }
        CloseClipboard();
        const std::string wmf = Path("copy.wmf"), svg = Path("copy.svg");
        WriteNativeFile(wmf, bits);
        ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' 2>/dev/null").c_str()), 0);
        const std::string text = ReadNativeFile(svg);
        EXPECT_NE(text.find(">Hello world<"), std::string::npos) << text;
        EXPECT_NE(text.find("fill:yellow"), std::string::npos) << text;
    }
    {
        // Pasted into a container, the note draws its picture inside its rectangle only.
        COleDocument board;
        auto* pasted = new COleClientItem(&board);
        ASSERT_TRUE(pasted->CreateFromClipboard());
        CLSID clsid = CLSID_NULL;
        pasted->GetClassID(&clsid);
        EXPECT_TRUE(clsid == CLSID_NoteDocument);
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        CDC dc;
        dc.Attach(CreateCompatibleDC(screen));
        HBITMAP bm = CreateCompatibleBitmap(screen, 300, 120);
        DeleteDC(screen);
        HGDIOBJ old = SelectObject(dc.m_hDC, bm);
        dc.FillSolidRect(0, 0, 300, 120, RGB(255, 255, 255));
        CRect r(10, 10, 210, 40);
        EXPECT_TRUE(pasted->Draw(&dc, &r));
        EXPECT_EQ(dc.GetPixel(200, 35), RGB(255, 255, 0));
        EXPECT_EQ(dc.GetPixel(100, 60), RGB(255, 255, 255)) << "nothing below the rectangle";
        SelectObject(dc.m_hDC, old);
        DeleteObject(bm);
    }

    n.doc->SetPathName("C:\\N\\A.TXT", FALSE);
    n.view->SetSel(6, 11);
    n.view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    for (UINT cf : {UINT(VLEmbedSourceFormat()), UINT(VLObjectDescriptorFormat()), UINT(CF_METAFILEPICT),
                    UINT(CF_TEXT), UINT(VLLinkSourceFormat())})
        EXPECT_TRUE(IsClipboardFormatAvailable(cf)) << cf;
    // Read after the item is gone; a fresh allocation over its memory would show here (and under ASan).
    std::vector<std::string> noise(64, std::string(200, 'x'));
    EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("world", 6));
    EXPECT_EQ(n.doc->GetItemCount(), 1) << "only the embedded item stays";
    EXPECT_EQ(n.view->GetText(), "Hello world");

    n.view->SetSel(0, 6);
    n.view->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    EXPECT_EQ(n.view->GetText(), "world");
    EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("Hello ", 7));
    EXPECT_TRUE(IsClipboardFormatAvailable(VLEmbedSourceFormat()));
}

// A container's new note runs hidden (-3) with a view of its own, so the picture it sends back is drawn.
TEST_F(NoteItems, AHiddenNoteHasNoWindowButDrawsItsPicture) {
    COleDocument board;
    auto* item = new COleClientItem(&board);
    ASSERT_TRUE(item->CreateNewItem(CLSID_NoteDocument, OLERENDER_DRAW, 0));
    CSize before(0, 0);
    item->GetExtent(&before);
    EXPECT_EQ(before.cy, 0) << "made without a view, the new note has no picture yet";
    ASSERT_TRUE(item->DoVerb(OLEIVERB_HIDE, nullptr));
    const HWND frame = item->VLServerWindow();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(IsWindowVisible(frame));
    item->Close(OLECLOSE_SAVEIFDIRTY);
    CSize after(0, 0);
    ASSERT_TRUE(item->GetExtent(&after));
    EXPECT_GT(after.cy, 0);
    EXPECT_GT(after.cx, 0);
}

} // namespace
