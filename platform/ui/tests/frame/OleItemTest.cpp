// Items in a container document: made by a server of this program, opened, saved back and drawn from
// their cached picture; pictures and links without a server; unknown data written back unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../peer/SquareItems.h"
#include "FrameTestSupport.h"
#include "base/CArchive.h"
#include "gdi/CDC.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "ole/Ipc.h"
#include "settings/Registry.h"
#include "storage/Storage.h"
#include "ui/CFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/COleServerDoc.h"
#include "ui/CView.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"
#include "ui/OleDialogs.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"
#include <chrono>
#include <thread>

namespace {

// Follows embedded items, links and static pictures through creation, editing, saving, reloading,
// the clipboard and the two dialogs that make them. For most tests the server lives in this
// process: the fixture registers a template for the kSquares class, and tests reach the opened
// document through CSquareDoc::last. The last test drops that registration and works with a
// separate program, pumping messages until its answers arrive. Outcomes are read from drawn
// pixels, item states and notifications, and from a Python listing of the saved file. Dialogs are
// driven by scripts that must be installed before DoModal.
constexpr CLSID kNobody = {0x11112222, 0x3333, 0x4444, {0x55, 0x55, 0x66, 0x66, 0x77, 0x77, 0x88, 0x88}};

class CContainerDoc : public COleDocument {
public:
    // Saves the document as a compound file, where each embedded item gets a storage of its own;
    // the listings below look for those storages.
    CContainerDoc() { m_bCompoundFile = TRUE; }
};

// Records what it is told.
class CWatchedItem : public COleClientItem {
public:
    explicit CWatchedItem(COleDocument* d = nullptr) : COleClientItem(d) {}
    void OnChange(OLE_NOTIFICATION code, DWORD param) override {
        // The base class handles the notification first, so a recorded code stands for a change
        // the item has already processed.
        COleClientItem::OnChange(code, param);
        codes.push_back(code);
    }
    // Grows over the whole life of the item. Tests clear it before a step whose first or exact
    // notifications they check.
    std::vector<UINT> codes;
};

// Draws the item over a white 200 x 100 raster and returns one pixel of it. A failed draw is
// reported but does not stop the function, so the colour returned may then be the white
// background.
COLORREF DrawnAt(COleClientItem& item, int x, int y) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 200, 100);
    HGDIOBJ old = SelectObject(mem, bm);
    CDC dc;
    dc.Attach(mem);
    dc.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    CRect r(0, 0, 200, 100);
    EXPECT_TRUE(item.Draw(&dc, &r));
    COLORREF c = dc.GetPixel(x, y);
    // Detached before the handles are released, so that the wrapper does not delete the DC a
    // second time.
    dc.Detach();
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteDC(screen);
    return c;
}

class OleItems : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        app = std::make_unique<CWinApp>("Test");
        tmpl = new CMultiDocTemplate(3, RUNTIME_CLASS(CSquareDoc), RUNTIME_CLASS(CFrameWnd),
                                     RUNTIME_CLASS(CSquareView));
        app->AddDocTemplate(tmpl);
        // From here on the class is served in this process, by documents made from this template.
        VLRegisterItemServer(kSquares, tmpl);
    }
    void TearDown() override {
        // The registration refers to the template, so it goes before the application the template
        // was added to. Tests that have already cleared it simply clear it again.
        VLRegisterItemServer(kSquares, nullptr);
        app.reset();
        FrameTest::TearDown();
    }
    // Runs the listing script on a saved file and returns its text. Naming a stream makes the
    // script print that stream's bytes after an equals sign. Errors are merged into the output, so
    // a failure message shows them.
    std::string Listing(const std::string& file, const std::string& stream = "") {
        int rc = 0;
        std::string out = RunCommand(PythonPath() + " '" + std::getenv("VL_TEST_DATA") + "/ole_items.py' '" +
                                         file + "' '" + stream + "' 2>&1",
                                     &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    std::unique_ptr<CWinApp> app;
    CMultiDocTemplate* tmpl = nullptr;
};

TEST_F(OleItems, OpenInServerSaveBackAndDrawFromTheCacheAfterTheServerQuits) {
    CContainerDoc doc;
    auto* item = new CWatchedItem(&doc);
    ASSERT_TRUE(item->CreateNewItem(kSquares));
    EXPECT_EQ(item->GetType(), OT_EMBEDDED);
    // A new item already has contents and a picture but is not open: creating it leaves no server
    // running on it.
    EXPECT_EQ(item->GetItemState(), UINT(COleClientItem::loadedState));
    CSize ext;
    ASSERT_TRUE(item->GetExtent(&ext));
    // The extent is in hundredths of a millimetre: 100 x 50 pixels at 96 per inch are 2646 x 1323.
    EXPECT_EQ(ext, CSize(2646, 1323));
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(255, 0, 0));

    // Open: the server's own window shows; the container sees the open state.
    ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, nullptr));
    EXPECT_TRUE(item->IsOpen());
    // The server runs in this process, so the test can change its document directly.
    CSquareDoc* server = CSquareDoc::last;
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->IsEmbedded());
    POSITION vp = server->GetFirstViewPosition();
    CView* view = server->GetNextView(vp);
    ASSERT_TRUE(view && view->GetParentFrame());
    EXPECT_TRUE(IsWindowVisible(view->GetParentFrame()->m_hWnd));

    // The server saves: new contents and picture arrive with OLE_SAVED.
    item->codes.clear();
    server->m_color = RGB(0, 0, 255);
    server->SetModifiedFlag();
    // Without a path an embedded document saves into its container's item, not to a file.
    ASSERT_TRUE(server->OnSaveDocument(nullptr));
    ASSERT_FALSE(item->codes.empty());
    EXPECT_EQ(item->codes.front(), OLE_SAVED);
    // New item data has to reach the container's file too, so the container now counts as changed.
    EXPECT_TRUE(doc.IsModified());

    // The server quits; the item is loaded again and draws its cached picture. OLE_CLOSED comes last, so
    // that its handler may delete the item.
    item->codes.clear();
    // A closing document normally deletes itself, so the server pointer is not used after this.
    server->OnCloseDocument();
    EXPECT_EQ(item->GetItemState(), UINT(COleClientItem::loadedState));
    EXPECT_EQ(item->codes, (std::vector<UINT>{OLE_CHANGED_STATE, OLE_CLOSED}));
    // With the server gone, the blue pixel below can only come from the picture kept in the item.
    VLRegisterItemServer(kSquares, nullptr);
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(0, 0, 255));

    // On disk the item is "Embedding 1" with the server's new "Contents".
    std::string file = Scratch("cal.vl3");
    ASSERT_TRUE(doc.OnSaveDocument(file.c_str()));
    std::string listing = Listing(file, "Embedding 1/Contents");
    EXPECT_NE(listing.find("Embedding 1 storage 5A0C1E22-7B41-4C9E-901D-3E55A86F210B"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("Embedding 1/Presentation"), std::string::npos) << listing;
    // Blue is the COLORREF 0x00FF0000, stored low byte first as 00 00 FF 00. The length 4 is given
    // because the string holds zeros. If the listing had no equals sign, npos + 1 would wrap to 0
    // and the whole text would be compared, which fails.
    EXPECT_EQ(listing.substr(listing.find('=') + 1), std::string("\x00\x00\xFF\x00", 4));

    CContainerDoc back;
    ASSERT_TRUE(back.OnOpenDocument(file.c_str()));
    ASSERT_EQ(back.GetItemCount(), 1);
    POSITION p = back.GetStartPosition();
    auto* again = dynamic_cast<COleClientItem*>(back.GetNextItem(p));
    ASSERT_TRUE(again);
    // The number belongs to the storage name "Embedding 1" and must survive the reload.
    EXPECT_EQ(again->m_dwItemNumber, 1u);
    EXPECT_EQ(DrawnAt(*again, 100, 50), RGB(0, 0, 255));
    // With no server the verbs do nothing and the item stays as it was.
    EXPECT_FALSE(again->DoVerb(OLEIVERB_PRIMARY, nullptr));
    EXPECT_EQ(again->GetItemState(), UINT(COleClientItem::loadedState));
}

TEST_F(OleItems, HideAndShowVerbsAndCloseWithoutSaving) {
    CContainerDoc doc;
    auto* item = new CWatchedItem(&doc);
    ASSERT_TRUE(item->CreateNewItem(kSquares));
    // A copy of the item's stored bytes, to prove later that closing without saving left them
    // alone.
    std::string before = item->VLImage();
    ASSERT_TRUE(item->DoVerb(OLEIVERB_SHOW, nullptr));
    CSquareDoc* server = CSquareDoc::last;
    POSITION vp = server->GetFirstViewPosition();
    // Kept as a window handle and not as a frame pointer, so that it can still be tested after the
    // frame is destroyed.
    HWND frame = server->GetNextView(vp)->GetParentFrame()->m_hWnd;
    EXPECT_TRUE(item->DoVerb(OLEIVERB_HIDE, nullptr));
    EXPECT_FALSE(IsWindowVisible(frame));
    // Hiding only takes the window away; the item stays open in its server, and the primary verb
    // shows the same window again.
    EXPECT_TRUE(item->IsOpen());
    EXPECT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, nullptr));
    EXPECT_TRUE(IsWindowVisible(frame));
    // Changed in the server only and never saved, so this green must not reach the item.
    server->m_color = RGB(0, 255, 0);
    item->Close(OLECLOSE_NOSAVE);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(item->GetItemState(), UINT(COleClientItem::loadedState));
    EXPECT_EQ(item->VLImage(), before);
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(255, 0, 0));
}

// An item storage of a class nobody here serves, with a nested storage.
std::string ForeignImage() {
    ILockBytes* lb = nullptr;
    IStorage* stg = nullptr;
    // TRUE ties the memory block to the lock bytes object: the last Release frees it, so the bytes
    // have to be copied out before that.
    CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
    StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
    // The class on the root storage is what a container would look up to find a server; this one
    // is registered nowhere in these tests.
    WriteClassStg(stg, kNobody);
    // Creates one stream, writes the bytes and releases it, so no stream is left open when the
    // image is read.
    auto put = [](IStorage* s, const char* name, const std::string& bytes) {
        IStream* st = nullptr;
        s->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &st);
        ULONG n = 0;
        st->Write(bytes.data(), ULONG(bytes.size()), &n);
        st->Release();
    };
    std::string big;
    // 9000 bytes lie above the 4096-byte limit for small streams, so this one goes into ordinary
    // sectors while the short ones share the mini stream. The pattern repeats every 251 bytes,
    // which does not divide a sector, so swapped sectors would show.
    for (int i = 0; i < 9000; ++i)
        big.push_back(char(i * 7 % 251));
    put(stg, "Native", big);
    // A name that begins with a control character must survive as well. The length is explicit
    // because the first byte is zero.
    put(stg, "\001Odd", std::string("\x00\x01\x02", 3));
    IStorage* deep = nullptr;
    stg->CreateStorage("Deep", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &deep);
    put(deep, "x", "inner");
    deep->Commit(0);
    deep->Release();
    // The nested storage is committed and released first, then the root, so that the lock bytes
    // hold the complete file before its size is taken.
    stg->Commit(0);
    STATSTG st{};
    // STATFLAG_NONAME leaves the name out, which would otherwise be a string to free here.
    lb->Stat(&st, STATFLAG_NONAME);
    std::string image(size_t(st.cbSize.QuadPart), '\0');
    ULONG got = 0;
    lb->ReadAt(ULARGE_INTEGER{}, image.data(), ULONG(image.size()), &got);
    stg->Release();
    lb->Release();
    return image;
}

TEST_F(OleItems, UnknownEmbeddedDataIsWrittenBackUnchanged) {
    std::string first = Scratch("first.vl3"), second = Scratch("second.vl3");
    {
        CContainerDoc doc;
        COleDataSource src;
        // The lambda is called on the spot and hands over a global block holding the image, the
        // form in which an embedded object is transferred.
        src.CacheGlobalData(VLEmbedSourceFormat(), [] {
            std::string img = ForeignImage();
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(img.size()));
            std::memcpy(GlobalLock(h), img.data(), img.size());
            GlobalUnlock(h);
            return h;
        }());
        COleDataObject data;
        // Reads straight from the source without the clipboard, so the source has to live as long
        // as the data object is used.
        data.Attach(&src);
        auto* item = new COleClientItem(&doc);
        ASSERT_TRUE(item->CreateFromData(&data));
        EXPECT_EQ(item->GetType(), OT_EMBEDDED);
        // Unknown data can be embedded, but no server means it cannot be opened.
        EXPECT_FALSE(item->DoVerb(OLEIVERB_OPEN, nullptr));
        ASSERT_TRUE(doc.OnSaveDocument(first.c_str()));
    }
    {
        // A new document that knows the item only from the file. It saves without touching the
        // item, so any difference between the two files would come from loading or storing.
        CContainerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(first.c_str()));
        ASSERT_EQ(doc.GetItemCount(), 1);
        ASSERT_TRUE(doc.OnSaveDocument(second.c_str()));
    }
    std::string a = Listing(first), b = Listing(second);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("Embedding 1 storage 11112222-3333-4444-5555-666677778888"), std::string::npos) << a;
    // The space after the size makes the match exact: a size such as 90001 would not pass.
    EXPECT_NE(a.find("Embedding 1/Native 9000 "), std::string::npos) << a;
    EXPECT_NE(a.find("Embedding 1/Deep/x 5 "), std::string::npos) << a;
    // The hex escape ends at the letter O, which is no hex digit.
    EXPECT_NE(a.find("Embedding 1/\x01Odd 3 "), std::string::npos) << a;
}

TEST_F(OleItems, PicturesAndFileLinksNeedNoServer) {
    CContainerDoc doc;
    // A metafile picture of a green box becomes a static item.
    CMetaFileDC mdc;
    mdc.Create();
    // Anisotropic mapping lets the 10 x 10 window stretch to whatever rectangle the item is drawn
    // in, so the box fills it completely.
    mdc.SetMapMode(MM_ANISOTROPIC);
    mdc.SetWindowExt(10, 10);
    mdc.FillSolidRect(0, 0, 10, 10, RGB(0, 160, 0));
    // Closing the metafile DC yields the finished metafile. The 1000 x 500 is the suggested size
    // in hundredths of a millimetre, and becomes the item's extent.
    METAFILEPICT mfp{MM_ANISOTROPIC, 1000, 500, mdc.Close()};
    HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof mfp);
    std::memcpy(GlobalLock(pict), &mfp, sizeof mfp);
    GlobalUnlock(pict);
    COleDataSource src;
    src.CacheGlobalData(CF_METAFILEPICT, pict);
    COleDataObject data;
    data.Attach(&src);
    auto* pic = new COleClientItem(&doc);
    ASSERT_TRUE(pic->CreateFromData(&data));
    EXPECT_EQ(pic->GetType(), OT_STATIC);
    CSize ext;
    ASSERT_TRUE(pic->GetExtent(&ext));
    EXPECT_EQ(ext, CSize(1000, 500));
    EXPECT_EQ(DrawnAt(*pic, 150, 80), RGB(0, 160, 0));
    // A static item accepts the verb, but there is nothing to open, so its state does not change.
    EXPECT_TRUE(pic->DoVerb(OLEIVERB_OPEN, nullptr));
    EXPECT_EQ(pic->GetItemState(), UINT(COleClientItem::loadedState));

    // A 2 x 1 BMP file: a link drawn from the file's pixels, left blue, right red.
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0, 0,   2, 0, 0,
                                 0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,   8, 0,  0, 0, 0,   0, 0, 0,
                                 0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 0, 255, 0, 0};
    std::ofstream(Native("two.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    auto* link = new COleClientItem(&doc);
    ASSERT_TRUE(link->CreateFromFile(Dos("two.bmp").c_str()));
    // Creating from a bitmap file gives a link to the path, not an embedded copy.
    EXPECT_EQ(link->GetType(), OT_LINK);
    EXPECT_EQ(link->GetLinkPath(), Dos("two.bmp").c_str());
    ASSERT_TRUE(link->GetExtent(&ext));
    // 2 pixels at 96 per inch are 52.9 and 1 pixel is 26.5 hundredths of a millimetre, rounded to
    // 53 and 26.
    EXPECT_EQ(ext, CSize(53, 26));
    // The two pixels are stretched over 200 columns, so 50 and 150 lie in the middle of each half.
    EXPECT_EQ(DrawnAt(*link, 50, 50), RGB(0, 0, 255));
    EXPECT_EQ(DrawnAt(*link, 150, 50), RGB(255, 0, 0));
    // The item stays in the document although the creation failed; this is the blank one that the
    // save below leaves out.
    EXPECT_FALSE((new COleClientItem(&doc))->CreateFromFile(Dos("missing.bmp").c_str()));

    // Both come back from the file as they were; the blank item is not written.
    std::string file = Scratch("pics.vl3");
    ASSERT_TRUE(doc.OnSaveDocument(file.c_str()));
    CContainerDoc back;
    ASSERT_TRUE(back.OnOpenDocument(file.c_str()));
    // Three items were made, but only the two with data come back, in the order they were added.
    ASSERT_EQ(back.GetItemCount(), 2);
    POSITION p = back.GetStartPosition();
    auto* a = static_cast<COleClientItem*>(back.GetNextItem(p));
    auto* b = static_cast<COleClientItem*>(back.GetNextItem(p));
    EXPECT_EQ(a->GetType(), OT_STATIC);
    EXPECT_EQ(b->GetType(), OT_LINK);
    EXPECT_EQ(DrawnAt(*b, 150, 50), RGB(255, 0, 0));
}

TEST_F(OleItems, ClipboardCarriesEmbedSourceDescriptorAndPicture) {
    CContainerDoc doc;
    auto* item = new COleClientItem(&doc);
    ASSERT_TRUE(item->CreateNewItem(kSquares));
    item->CopyToClipboard();
    ASSERT_TRUE(COleClientItem::CanPaste());
    // Copying offers the object itself and no link to it.
    EXPECT_FALSE(COleClientItem::CanPasteLink());
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(VLObjectDescriptorFormat()));
    EXPECT_TRUE(data.IsDataAvailable(CF_METAFILEPICT));
    HGLOBAL od = data.GetGlobalData(VLObjectDescriptorFormat());
    ASSERT_TRUE(od);
    auto* d = static_cast<const OBJECTDESCRIPTOR*>(GlobalLock(od));
    EXPECT_EQ(d->clsid, kSquares);
    EXPECT_EQ(d->sizel.cx, 2646);
    // The size in the descriptor has to cover the whole block, not just the fixed structure.
    EXPECT_EQ(d->cbSize, DWORD(GlobalSize(od)));
    GlobalUnlock(od);
    // The caller owns the handle that GetGlobalData returned, so it is freed here once it is
    // unlocked.
    GlobalFree(od);

    // Pasted into another document it is the same item, drawn the same.
    CContainerDoc other;
    auto* pasted = new COleClientItem(&other);
    ASSERT_TRUE(pasted->CreateFromClipboard());
    EXPECT_EQ(pasted->GetType(), OT_EMBEDDED);
    // Compares the stored bytes, not just the drawing, so the paste must carry the item's data
    // unchanged.
    EXPECT_EQ(pasted->VLImage(), item->VLImage());
    EXPECT_EQ(DrawnAt(*pasted, 100, 50), RGB(255, 0, 0));
    // A static paste takes only the picture.
    auto* still = new COleClientItem(&other);
    ASSERT_TRUE(still->CreateStaticFromClipboard());
    EXPECT_EQ(still->GetType(), OT_STATIC);
    EXPECT_EQ(DrawnAt(*still, 100, 50), RGB(255, 0, 0));
}

// The registry as an installer leaves it: two Insertable classes and one that is not.
void RegisterClasses() {
    // Writes the default value of a key under the classes root; the dialogs read class names from
    // there.
    auto set = [](const char* key, const char* value) {
        RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value, DWORD(std::strlen(value)));
    };
    set("CLSID\\{5A0C1E22-7B41-4C9E-901D-3E55A86F210B}", "Squares Drawing");
    set("CLSID\\{5A0C1E22-7B41-4C9E-901D-3E55A86F210B}\\Insertable", "");
    set("CLSID\\{11112222-3333-4444-5555-666677778888}", "Hidden Helper");
    set("CLSID\\{0A0B0C0D-0000-4000-8000-000000000001}", "Another Note");
    set("CLSID\\{0A0B0C0D-0000-4000-8000-000000000001}\\Insertable", "");
}

// Returns the entries of a list box in display order. LB_GETTEXT takes no buffer size, so entries
// have to be shorter than 256 characters.
std::vector<std::string> ListLines(HWND list) {
    std::vector<std::string> out;
    int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
        out.push_back(buf);
    }
    return out;
}

// Selects a line as a user would. LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by
// hand; without it the dialog would not react to the new selection.
void Pick(HWND dlg, int listId, int index) {
    HWND list = GetDlgItem(dlg, listId);
    SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), LPARAM(reinterpret_cast<intptr_t>(list)));
}

// Shared between a test and its dialog script: the test sets the line to pick, the script fills in
// what the dialog showed. linkEnabled starts as true, so a check for false also proves that the
// script ran.
struct Seen {
    std::vector<std::string> lines;
    bool linkEnabled = true;
    std::string result, source;
    int pick = 0;
    bool fromFile = false;
    std::string file;
};

TEST_F(OleItems, InsertObjectListsTheInsertableClassesAndMakesTheChosenOne) {
    RegisterClasses();
    Seen seen;
    // The script runs while DoModal is active. It captures nothing and gets its data through the
    // pointer given last, so that object must outlive the dialogs.
    VLSetModalScript(
        VL_IDD_INSERTOBJECT,
        [](HWND dlg, void* c) {
            auto* s = static_cast<Seen*>(c);
            s->lines = ListLines(GetDlgItem(dlg, VL_IO_TYPES));
            Pick(dlg, VL_IO_TYPES, s->pick);
            char buf[256] = "";
            GetDlgItemText(dlg, VL_IO_RESULT, buf, sizeof buf);
            s->result = buf;
            VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        },
        &seen);
    // Can be set after the script is installed, because the script reads it only when the dialog
    // runs.
    seen.pick = 1;
    COleInsertDialog dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Hidden Helper is absent because it has no Insertable key.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Another Note", "Squares Drawing"}));
    // The sentence names the picked class, so the dialog followed the selection change.
    EXPECT_EQ(seen.result, "Inserts a new Squares Drawing object into your document.");
    EXPECT_EQ(dlg.GetSelectionType(), UINT(COleInsertDialog::createNewItem));
    EXPECT_EQ(dlg.GetClassID(), kSquares);
    CContainerDoc doc;
    auto* item = new COleClientItem(&doc);
    // The dialog only records the choice; the item is made here, after it has closed.
    ASSERT_TRUE(dlg.CreateItem(item));
    EXPECT_EQ(item->GetUserTypeName(), "Squares Drawing");

    // A class that is listed but has no server fails as the container expects.
    seen.pick = 0;
    COleInsertDialog other;
    ASSERT_EQ(other.DoModal(), IDOK);
    EXPECT_FALSE(other.CreateItem(new COleClientItem(&doc)));

    // From a file with Link checked: a link to the file.
    std::ofstream(Native("notes.txt")) << "hello";
    // Replaces the earlier script for this dialog. It needs no data, so its pointer argument is
    // left out.
    VLSetModalScript(VL_IDD_INSERTOBJECT, [](HWND dlg, void*) {
        VLClickButtonForTest(GetDlgItem(dlg, VL_IO_CREATEFROMFILE));
        SetDlgItemText(dlg, VL_IO_FILE, "C:\\notes.txt");
        VLClickButtonForTest(GetDlgItem(dlg, VL_IO_LINK));
        VLClickButtonForTest(GetDlgItem(dlg, IDOK));
    });
    COleInsertDialog fromFile;
    ASSERT_EQ(fromFile.DoModal(), IDOK);
    EXPECT_EQ(fromFile.GetSelectionType(), UINT(COleInsertDialog::linkToFile));
    auto* link = new COleClientItem(&doc);
    ASSERT_TRUE(fromFile.CreateItem(link));
    EXPECT_EQ(link->GetType(), OT_LINK);
    // A link has no class name to show, so it reports the name of its file.
    EXPECT_EQ(link->GetUserTypeName(), "notes.txt");
    // Removes the scripts, so that dialogs opened later do not run them.
    VLClearModalScripts();
}

TEST_F(OleItems, PasteSpecialOffersOnlyWhatTheDataHas) {
    RegisterClasses();
    CContainerDoc doc;
    // The title has to be set before copying, as it is what the dialog shows as the source.
    doc.SetTitle("Plan.vl3");
    auto* item = new COleClientItem(&doc);
    ASSERT_TRUE(item->CreateNewItem(kSquares));
    // Puts the object and its picture on the clipboard, the two formats the dialog should offer.
    item->CopyToClipboard();

    Seen seen;
    VLSetModalScript(
        VL_IDD_PASTESPECIAL,
        [](HWND dlg, void* c) {
            auto* s = static_cast<Seen*>(c);
            s->lines = ListLines(GetDlgItem(dlg, VL_PS_FORMATS));
            s->linkEnabled = IsWindowEnabled(GetDlgItem(dlg, VL_PS_PASTELINK));
            char buf[256] = "";
            GetDlgItemText(dlg, VL_PS_SOURCE, buf, sizeof buf);
            s->source = buf;
            Pick(dlg, VL_PS_FORMATS, s->pick);
            VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        },
        &seen);
    seen.pick = 1;
    COlePasteSpecialDialog dlg;
    // The dialog offers only formats it has been told about, so they are added before DoModal.
    dlg.AddStandardFormats();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Squares Drawing Object", "Picture (Metafile)"}));
    EXPECT_FALSE(seen.linkEnabled);
    EXPECT_EQ(seen.source, "Source: Plan.vl3");
    EXPECT_EQ(dlg.GetSelectionType(), UINT(COlePasteSpecialDialog::pasteStatic));
    auto* pic = new COleClientItem(&doc);
    ASSERT_TRUE(dlg.CreateItem(pic));
    EXPECT_EQ(pic->GetType(), OT_STATIC);
    EXPECT_EQ(DrawnAt(*pic, 100, 50), RGB(255, 0, 0));

    // The clipboard is unchanged; picking the object's line instead gives an embedded item.
    seen.pick = 0;
    COlePasteSpecialDialog again;
    again.AddStandardFormats();
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.GetSelectionType(), UINT(COlePasteSpecialDialog::pasteNormal));
    auto* copy = new COleClientItem(&doc);
    ASSERT_TRUE(again.CreateItem(copy));
    EXPECT_EQ(copy->GetType(), OT_EMBEDDED);

    // Cancel makes nothing.
    VLSetModalScript(VL_IDD_PASTESPECIAL,
                     [](HWND dlg, void*) { VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL)); });
    COlePasteSpecialDialog cancelled;
    cancelled.AddStandardFormats();
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // The choice was cancelled, so creating must fail although the clipboard still holds data.
    EXPECT_FALSE(cancelled.CreateItem(new COleClientItem(&doc)));
    VLClearModalScripts();
}

TEST_F(OleItems, DisplayAsIconInBothDialogsMakesAnItemDrawnAsItsIcon) {
    RegisterClasses();
    // The two enabled flags start as the opposite of what the test expects, so they pass only if
    // the script really wrote them.
    struct Icon {
        bool ticked = false, enabledForPicture = true, enabledForObject = false;
        std::string result;
    } seen;
    // Insert Object: ticked by the caller's flag, untouched by the user.
    VLSetModalScript(
        VL_IDD_INSERTOBJECT,
        [](HWND dlg, void* c) {
            auto* s = static_cast<Icon*>(c);
            s->ticked = IsDlgButtonChecked(dlg, VL_IO_ASICON) == BST_CHECKED;
            Pick(dlg, VL_IO_TYPES, 1);
            char buf[256] = "";
            GetDlgItemText(dlg, VL_IO_RESULT, buf, sizeof buf);
            s->result = buf;
            VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        },
        &seen);
    COleInsertDialog plain;
    ASSERT_EQ(plain.DoModal(), IDOK);
    EXPECT_FALSE(seen.ticked);
    EXPECT_EQ(plain.GetDrawAspect(), DVASPECT_CONTENT);
    // The caller's flag alone ticks the box; the script only reads it.
    COleInsertDialog asIcon(IOF_SELECTCREATENEW | IOF_CHECKDISPLAYASICON);
    ASSERT_EQ(asIcon.DoModal(), IDOK);
    EXPECT_TRUE(seen.ticked);
    EXPECT_EQ(seen.result, "Inserts a new Squares Drawing object into your document. It will be displayed as an icon.");
    EXPECT_EQ(asIcon.GetDrawAspect(), DVASPECT_ICON);
    CContainerDoc doc;
    auto* item = new COleClientItem(&doc);
    ASSERT_TRUE(asIcon.CreateItem(item));
    // The aspect chosen in the dialog must be carried over to the item it makes.
    EXPECT_EQ(item->GetDrawAspect(), DVASPECT_ICON);

    // Paste Special: a picture cannot be shown as an icon; the object can, when the user ticks it.
    item->CopyToClipboard();
    VLSetModalScript(
        VL_IDD_PASTESPECIAL,
        [](HWND dlg, void* c) {
            auto* s = static_cast<Icon*>(c);
            // The picture is selected first to read the disabled box, then the object. The order
            // matters, because the box can be ticked only while the object is selected.
            Pick(dlg, VL_PS_FORMATS, 1);
            s->enabledForPicture = IsWindowEnabled(GetDlgItem(dlg, VL_PS_ASICON));
            Pick(dlg, VL_PS_FORMATS, 0);
            s->enabledForObject = IsWindowEnabled(GetDlgItem(dlg, VL_PS_ASICON));
            VLClickButtonForTest(GetDlgItem(dlg, VL_PS_ASICON));
            VLClickButtonForTest(GetDlgItem(dlg, IDOK));
        },
        &seen);
    COlePasteSpecialDialog paste;
    paste.AddStandardFormats();
    ASSERT_EQ(paste.DoModal(), IDOK);
    EXPECT_FALSE(seen.enabledForPicture);
    EXPECT_TRUE(seen.enabledForObject);
    EXPECT_EQ(paste.GetSelectionType(), UINT(COlePasteSpecialDialog::pasteNormal));
    // Showing as an icon changes only the aspect; the paste is still an ordinary embedded one.
    EXPECT_EQ(paste.GetDrawAspect(), DVASPECT_ICON);
    auto* copy = new COleClientItem(&doc);
    ASSERT_TRUE(paste.CreateItem(copy));
    EXPECT_EQ(copy->GetDrawAspect(), DVASPECT_ICON);
    VLClearModalScripts();
}

// Runs the loop (windows and the transport) until the condition holds or ten seconds pass.
bool PumpUntil(const std::function<bool()>& done) {
    // The condition is tested before each pass, so one that already holds returns without waiting.
    // 1000 passes of 10 milliseconds make the ten seconds.
    for (int i = 0; i < 1000 && !done(); ++i) {
        // Both queues are needed: one brings the server program's calls, the other the window
        // messages.
        VLIpcPump();
        VLPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more after the loop, so the condition must be free of side effects and must stay
    // true once it holds.
    return done();
}

TEST_F(OleItems, AServerProgramOpensTheItemSavesItBackAndQuits) {
    ASSERT_TRUE(VLIpcListening());
    // Takes away the server in this process, so the class can only be reached through the program
    // registered below.
    VLRegisterItemServer(kSquares, nullptr);
    const char* server = VL_ITEM_SERVER;
    RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{5A0C1E22-7B41-4C9E-901D-3E55A86F210B}\\LocalServer32", REG_SZ,
                server, DWORD(std::strlen(server)));
    CContainerDoc doc;
    auto* item = new CWatchedItem(&doc);
    // The server program gives the new item its first contents and picture.
    ASSERT_TRUE(item->CreateNewItem(kSquares));
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(255, 0, 0));

    // Open: the server's window is another program's (its slot in the handle).
    ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, nullptr));
    EXPECT_TRUE(item->IsOpen());
    HWND frame = item->VLServerWindow();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(IsWindow(frame));
    // Both values are shifted by 20 bits to compare only the slot part, which must differ between
    // two programs.
    EXPECT_NE(VLHandleToDword(frame) >> 20, VLIpcSlot() >> 20);

    // The server saves: "Contents" and the picture come back with OLE_SAVED.
    item->codes.clear();
    // Posted, not called, because the window belongs to another program; the result arrives only
    // while the loop below is pumping.
    ASSERT_TRUE(PostMessage(frame, WM_COMMAND, 40013, 0));
    ASSERT_TRUE(PumpUntil([&] { return !item->codes.empty(); }));
    EXPECT_EQ(item->codes.front(), OLE_SAVED);
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(0, 0, 255));

    // The user closes the server's window: OLE_CLOSED, and the program ends with its last item.
    ASSERT_TRUE(PostMessage(frame, WM_COMMAND, ID_FILE_CLOSE, 0));
    // The close also takes effect in the other program first, so the item's return to the loaded
    // state has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return item->GetItemState() == UINT(COleClientItem::loadedState); }));
    // Searched for anywhere in the list, because the codes from the save were not cleared.
    EXPECT_NE(std::find(item->codes.begin(), item->codes.end(), OLE_CLOSED), item->codes.end());
    // The window goes away in its own time, possibly after the item is loaded again, so it gets a
    // wait of its own.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));
    EXPECT_EQ(DrawnAt(*item, 100, 50), RGB(0, 0, 255));

    std::string file = Scratch("far.vl3");
    ASSERT_TRUE(doc.OnSaveDocument(file.c_str()));
    std::string listing = Listing(file, "Embedding 1/Contents");
    // The same four bytes for blue as with the server in this process: the item is stored alike
    // whichever way it was edited.
    EXPECT_EQ(listing.substr(listing.find('=') + 1), std::string("\x00\x00\xFF\x00", 4));
}

} // namespace
