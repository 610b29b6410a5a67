// Album objects and their OLE items: links made from real files, thumbnails from the rendering or from the
// image server, change notifications, and the item's own storage inside the object's.

#include "app/SOrrApp.h"
#include "app/SOrrInPlaceFrame.h"

#include "BookFixtures.h"

#include "model/SDataSource.h"
#include "model/SOrrCntrItem.h"
#include "model/SOrrSrvrItem.h"

#include "base/DosPath.h"
#include "base/FileMapping.h"
#include "gdi/CDC.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/GdiTestHooks.h"
#include "settings/Registry.h"
#include "storage/HResult.h"
#include "storage/StorageHooks.h"
#include "ui/CFrameWnd.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CommonDialogs.h"
#include "ui/FrameTestHooks.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the image server was asked, and how it answers LoadToMap: a packed bitmap of that many bits in the
// named mapping, or an exception.
struct MapServerState {
    // Each call is noted on entry, so one that then raises is listed as well.
    std::vector<std::string> calls;
    WORD bits = 24;
    bool raise = false;
    // Held from LoadToMap to ReleaseMap. A named mapping lives as long as a handle or view of it
    // is open, so closing this earlier would take the picture away before the caller opens it.
    HANDLE map = nullptr;
} g_map;

class MapServer : public VLDispatchServer {
public:
    // Serves two calls by number. For 7, args[1] is the mapping's name, args[2] points to the size
    // to fill in, and args[3] and args[4] are width and height. For 11, args[0] is the name. Other
    // numbers do nothing and still succeed.
    SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT, VARIANT* result) override {
        if (id == 7) {
            g_map.calls.push_back("LoadToMap " + args[1].bstrVal.str() + " " + std::to_string(args[3].iVal) +
                                  "x" + std::to_string(args[4].iVal));
            // Raised before any mapping exists, so there is nothing for the caller to release.
            if (g_map.raise) AfxThrowOleDispatchException(7, "The server failed.");
            const std::string packed = Packed(args[3].iVal, args[4].iVal, g_map.bits);
            g_map.map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          DWORD(packed.size()), args[1].bstrVal.str().c_str());
            void* view = MapViewOfFile(g_map.map, FILE_MAP_WRITE, 0, 0, 0);
            std::memcpy(view, packed.data(), packed.size());
            // The view can go as soon as the bytes are copied, because the open handle in g_map
            // keeps the mapping and its content.
            UnmapViewOfFile(view);
            *args[2].pdblVal = double(packed.size());
        } else if (id == 11) {
            g_map.calls.push_back("ReleaseMap " + args[0].bstrVal.str());
            if (g_map.map) CloseHandle(g_map.map);
            g_map.map = nullptr;
        }
        // The caller may want no result and pass null.
        if (result) {
            result->vt = VT_ERROR;
            result->scode = 0;
        }
        return 0;
    }
    // Every pixel the server's own colour: blue 200, green 100, red 50 (16 bits: 0x7FFF).
    static std::string Packed(int w, int h, WORD bits) {
        // Builds a packed bitmap: the header with the rows right behind it, and no colour table,
        // since 16 and 24 bits need none here.
        BITMAPINFOHEADER bih{};
        bih.biSize = sizeof bih;
        bih.biWidth = w;
        bih.biHeight = h;
        bih.biPlanes = 1;
        bih.biBitCount = bits;
        // Rows of a bitmap are padded to four bytes. A width of 5 at 24 bits is 120 bits, so (120
        // + 31) / 32 is 4 and the row takes 16 bytes instead of 15.
        const int stride = ((w * bits + 31) / 32) * 4;
        bih.biSizeImage = DWORD(stride * h);
        std::string rows(size_t(stride * h), '\0');
        // Row order does not matter because all pixels are equal. The padding at the end of a row
        // stays zero.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                char* p = &rows[size_t(y * stride + x * bits / 8)];
                // Pixels are stored blue first, then green and red.
                if (bits == 24) p[0] = char(200), p[1] = char(100), p[2] = char(50);
                // The low byte comes first, so FF 7F in memory reads as 0x7FFF.
                if (bits == 16) p[0] = char(0xFF), p[1] = char(0x7F);
            }
        return std::string(reinterpret_cast<const char*>(&bih), sizeof bih) + rows;
    }
};

// A server object may be made afresh for each request, so what must last between calls is kept in
// g_map and not in the server.
VLDispatchServer* MakeMapServer() {
    return new MapServer;
}

class AlbumItems : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        VLRegisterInProcServer("Rastrel.Document", MakeMapServer);
        g_map = MapServerState{};
        // Decides which files count as pictures: the PNG and JPEG files do, while the WAV and the
        // text do not. It has to be set before the lists are built from it.
        g_settings.m_strPictures = "BMP|PNG|JPG||";
        BuildKindLists();
        // Pictures, a sound and a text made by outside writers.
        int rc = -1;
        // Pillow and Python's wave module write the files, so the code under test meets files that
        // it did not produce itself. The PNG names carry their width and height, and all of them
        // are plain red.
        const std::string out =
            RunCommand(PythonPath() +
                           " -c \"import sys, wave; from PIL import Image; d = sys.argv[1]\n"
                           "for w, h in ((400, 100), (300, 200), (100, 60)):\n"
                           "    Image.new('RGB', (w, h), (255, 0, 0)).save(f'{d}/p{w}x{h}.png')\n"
                           "Image.new('RGB', (90, 120), (0, 160, 0)).save(d + '/green.jpg')\n"
                           "f = wave.open(d + '/beep.wav', 'wb'); f.setnchannels(1); f.setsampwidth(2)\n"
                           "f.setframerate(8000); f.writeframes(bytes(800)); f.close()\n"
                           "open(d + '/notes.txt', 'w').write('notes')\" " +
                           Scratch() + " 2>&1",
                       &rc);
        // Without the files every test would fail in confusing ways, so the fixture stops here and
        // shows the script's output, errors included.
        ASSERT_EQ(rc, 0) << out;
    }
    // The order matters: the view leaves the document, then the document goes, and the application
    // last, because the document may still need it while closing. A mapping that a test left
    // unreleased is closed as well.
    void TearDown() override {
        if (m_doc) m_doc->RemoveView(&m_view);
        m_doc.reset();
        VLSetPaletteDisplay(FALSE);
        if (g_map.map) CloseHandle(g_map.map);
        app.reset();
        BookTest::TearDown();
    }
    // A new book over a file of the test, watched by a view that records its hints.
    SOrrDoc& Book() {
        m_doc = std::make_unique<SOrrDoc>();
        // The unique_ptr owns the document. By default an MFC document deletes itself when its
        // last view is removed, which TearDown does, and it would then be deleted twice.
        m_doc->m_bAutoDelete = FALSE;
        m_doc->AddView(&m_view);
        NewFile(*m_doc);
        return *m_doc;
    }
    // An object in the book with a new item linked to the file.
    SOleObject* Linked(SOrrDoc& doc, const std::string& file) {
        // The object is in a bin and holds the item before CreateFromFile runs, because path,
        // extent and thumbnail are expected on the object when that call returns. A failed link is
        // reported, but the object is still returned.
        auto* obj = new SOleObject;
        EnsureBin(doc)->AddChild(obj, -1);
        auto* item = new SOrrCntrItem(&doc);
        obj->SetItem(item);
        EXPECT_TRUE(item->CreateFromFile(Scratch(file).c_str())) << file;
        return obj;
    }
    // Makes the bin on first use; later objects of the same book go into the same one.
    SCategory* EnsureBin(SOrrDoc& doc) {
        if (doc.GetBookRoot().GetChildCount() == 0) doc.GetBookRoot().AddChild(NewCategory("Bin"), -1);
        return static_cast<SCategory*>(doc.GetBookRoot().GetChild(0));
    }
    // The caller owns the returned storage and must release it. It is null when the creation
    // failed.
    static IStorage* CreateSubStorage(IStorage* parent, const char* name) {
        IStorage* stg = nullptr;
        EXPECT_EQ(parent->CreateStorage(name, 0x1012, 0, 0, &stg), S_OK);
        return stg;
    }
    // Runs a check with python3-olefile over the file; its output.
    std::string Olefile(const std::string& file, const std::string& body) {
        // A separate process reads the file from disk, so whatever the check should see has to be
        // committed down to the root first.
        const std::string script = Scratch("check.py");
        WriteNativeFile(script,
                        "import sys, olefile, hashlib\nole = olefile.OleFileIO(sys.argv[1])\n" + body);
        int rc = -1;
        const std::string out = RunCommand(PythonPath() + " " + script + " " + file + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // A negative height in a bitmap header means that the rows run from the top, hence the
    // absolute value.
    static CSize Size(SDib& dib) {
        return CSize(dib.GetHeader()->biWidth, std::abs(dib.GetHeader()->biHeight));
    }

    std::unique_ptr<SOrrApp> app;
    std::unique_ptr<SOrrDoc> m_doc;
    HintView m_view;
};

TEST_F(AlbumItems, ALinkGivesTheObjectItsPathExtentAndThumbnail) {
    SOrrDoc& doc = Book();
    // The extent is the picture's own size, and the thumbnail is fitted into 128 x 128 with its
    // proportions kept. 300 x 200 gives a height of 200 * 128 / 300 = 85.3, cut to 85. 100 x 60
    // already fits and is not enlarged.
    const struct {
        const char* file;
        CSize extent, thumb;
    } cases[] = {{"p400x100.png", {400, 100}, {128, 32}},
                 {"p300x200.png", {300, 200}, {128, 85}},
                 {"p100x60.png", {100, 60}, {100, 60}},
                 // No picture: the file's icon, and the extent of a new object.
                 {"beep.wav", {128, 128}, {32, 32}},
                 {"notes.txt", {128, 128}, {32, 32}}};
    for (const auto& c : cases) {
        SOleObject* obj = Linked(doc, c.file);
        EXPECT_EQ(obj->GetFileName().GetText(), Scratch(c.file).c_str()) << c.file;
        EXPECT_EQ(obj->GetExtent(), c.extent) << c.file;
        ASSERT_FALSE(obj->GetThumbnail().IsEmpty()) << c.file;
        EXPECT_EQ(Size(obj->GetThumbnail()), c.thumb) << c.file;
        EXPECT_EQ(obj->GetThumbnail().GetHeader()->biBitCount, 24) << c.file;
        EXPECT_TRUE(obj->IsModified()) << c.file;
        // Busy covers just the making of the item; a flag left on would keep the item from being
        // let go at a later close.
        EXPECT_FALSE(obj->GetItem()->IsBusy()) << c.file;
        EXPECT_EQ(obj->GetItemType(), OT_LINK) << c.file;
        EXPECT_EQ(obj->GetSourceFileName().GetText(), Scratch(c.file).c_str()) << c.file;
    }
    // The picture is the file's (red on the grey ground that it covers whole).
    SOleObject* red = Linked(doc, "p100x60.png");
    // The bytes are blue, green, red, so pure red reads 0, 0, 255.
    const BYTE* px = red->GetThumbnail().GetBits();
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 0, 255}));
}

TEST_F(AlbumItems, OnAPaletteDisplayTheImageServerDrawsPicturesWhenItCan) {
    SOrrDoc& doc = Book();
    // Switched on after the book is made and before the link, since the choice between server and
    // rendering is made while the thumbnail is built. TearDown switches it off again.
    VLSetPaletteDisplay(TRUE);
    SOleObject* obj = Linked(doc, "p300x200.png");
    // The server is asked for the thumbnail's size, not the picture's, and the mapping is released
    // once it has been read.
    EXPECT_EQ(g_map.calls,
              (std::vector<std::string>{"LoadToMap transfer.dib 128x85", "ReleaseMap transfer.dib"}));
    const BYTE* px = obj->GetThumbnail().GetBits();
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{200, 100, 50})) << "the server's picture";

    // A 16-bit answer and a failing server leave the rendering; a sound never asks.
    const struct {
        WORD bits;
        bool raise;
        const char* file;
        std::vector<std::string> calls;
    } fallbacks[] = {
        {16, false, "p300x200.png", {"LoadToMap transfer.dib 128x85", "ReleaseMap transfer.dib"}},
        {24, true, "p300x200.png", {"LoadToMap transfer.dib 128x85"}},
        {24, false, "beep.wav", {}}};
    // The 16-bit bitmap is fetched and released but not used. The failing call made no mapping, so
    // no release follows it. In each case the link must still end with a 24-bit thumbnail.
    for (const auto& f : fallbacks) {
        g_map.calls.clear();
        g_map.bits = f.bits;
        g_map.raise = f.raise;
        SOleObject* o = Linked(doc, f.file);
        EXPECT_EQ(g_map.calls, f.calls) << f.bits << f.raise << f.file;
        ASSERT_FALSE(o->GetThumbnail().IsEmpty());
        EXPECT_EQ(o->GetThumbnail().GetHeader()->biBitCount, 24);
        // The pictures' names start with p; the sound shows an icon, whose first pixel is not
        // checked.
        if (f.file[0] == 'p') {
            const BYTE* p = o->GetThumbnail().GetBits();
            EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{0, 0, 255})) << "the rendering";
        }
    }
}

TEST_F(AlbumItems, NotificationsFromTheItem) {
    SOrrDoc& doc = Book();
    HintView& view = m_view;
    SOleObject* obj = Linked(doc, "p100x60.png");
    SOrrCntrItem* item = obj->GetItem();
    ASSERT_EQ(item->GetBitmap(), nullptr) << "the rendering goes once the thumbnail is made";

    // Saved: a new thumbnail from the rendering, and the views hear of the object.
    item->RenderToBitmap();
    // Emptied by hand, so that a filled thumbnail afterwards can only come from the notification.
    obj->GetThumbnail().Free();
    // Linking has already sent hints; with these dropped, the count of one below belongs to
    // OnChange.
    view.hints.clear();
    item->OnChange(OLE_SAVED, 0);
    EXPECT_FALSE(obj->GetThumbnail().IsEmpty());
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0].hint, 4);
    EXPECT_EQ(view.hints[0].object, obj);

    // Closed while busy keeps the item; closed otherwise lets it go.
    const int items = doc.GetItemCount();
    // The item is no longer busy, so the close takes it from the object and from the document's
    // count. The item pointer must not be used after this line.
    item->OnChange(OLE_CLOSED, 0);
    EXPECT_EQ(obj->GetItem(), nullptr);
    EXPECT_EQ(doc.GetItemCount(), items - 1);
    // A server that closes while the item is being made: the item stays.
    struct ClosesWhileMade : SOrrCntrItem {
        using SOrrCntrItem::SOrrCntrItem;
        // Turns each change of state into a close. CreateFromFile causes such a change while the
        // item is still busy, which is how the close arrives in the middle of the making.
        void OnChange(OLE_NOTIFICATION code, DWORD param) override {
            SOrrCntrItem::OnChange(code == OLE_CHANGED_STATE ? OLE_CLOSED : code, param);
        }
    };
    auto* other = new SOleObject;
    EnsureBin(doc)->AddChild(other, -1);
    auto* busy = new ClosesWhileMade(&doc);
    other->SetItem(busy);
    // The item has to survive its own close here: if it were let go, the rest of CreateFromFile
    // would run on a deleted object.
    ASSERT_TRUE(busy->CreateFromFile(Scratch("p100x60.png").c_str()));
    EXPECT_EQ(other->GetItem(), busy);
    EXPECT_FALSE(other->GetThumbnail().IsEmpty());
}

TEST_F(AlbumItems, AnItemLivesInOneSubStorageOfItsObject) {
    SOrrDoc& doc = Book();
    SOleObject* obj = Linked(doc, "p100x60.png");
    SOrrCntrItem* item = obj->GetItem();
    // The name is taken once and used both for the storage in the root and for the path that is
    // looked up in the finished file.
    const CString name = item->GetStorageName();
    EXPECT_EQ(name, CString("Embedding ") + CString(std::to_string(item->m_dwItemNumber).c_str()));
    IStorage* objectStg = CreateSubStorage(m_root, "OleObject 9");
    // The document's default place for item storages holds one of that name, which goes.
    CreateSubStorage(m_root, name.c_str())->Release();
    // Writing first moves the item's place into the object's storage; the save then puts its
    // content there.
    item->WriteToStorage(objectStg, FALSE);
    item->SaveToStorage(objectStg);
    // Commits go from the inside out. Committing the object's storage hands its changes to the
    // root, and the root's commit brings them to the file that the Python check reads. The listing
    // then shows the item under OleObject 9 and no longer beside it.
    objectStg->Commit(STGC_DEFAULT);
    objectStg->Release();
    m_root->Commit(STGC_DEFAULT);
    EXPECT_EQ(
        Olefile(
            m_path,
            "print(sorted('/'.join(e) for e in ole.listdir(storages=True, streams=False) if e[0] != 'Root "
            "Category'))\n"
            "print(ole.openstream('OleObject 9/" +
                std::string(name.c_str()) + "/Link').read().decode())\n"),
        "['OleObject 9', 'OleObject 9/" + std::string(name.c_str()) + "']\n" + Scratch("p100x60.png") + "\n");
    EXPECT_FALSE(item->NeedsSaving());
}

TEST_F(AlbumItems, ObjectOperationsThatUseTheItem) {
    SOrrDoc& doc = Book();
    HintView& view = m_view;
    SOleObject* obj = Linked(doc, "p100x60.png");

    // Relinked to another file: path, extent and thumbnail follow, and the views hear of it.
    view.hints.clear();
    ASSERT_TRUE(obj->RelinkToFile(Scratch("p400x100.png").c_str()));
    EXPECT_EQ(obj->GetFileName().GetText(), Scratch("p400x100.png").c_str());
    EXPECT_EQ(obj->GetExtent(), CSize(400, 100));
    EXPECT_EQ(Size(obj->GetThumbnail()), CSize(128, 32));
    // Relinking may send more than one hint; what counts is that the last one names this object.
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints.back().hint, 4);
    EXPECT_EQ(view.hints.back().object, obj);

    // A copy and a move each take a clone of the item, which then needs writing.
    SCategory* bin = NewCategory("Copies");
    doc.GetBookRoot().AddChild(bin, -1);
    // The copy gets an item of its own with the same link path, owned by the copy. It has not been
    // stored anywhere yet, so it and its object both need saving.
    obj->CopyInto(bin);
    auto* copy = static_cast<SOleObject*>(bin->GetChild(0));
    ASSERT_NE(copy->GetItem(), nullptr);
    EXPECT_NE(copy->GetItem(), obj->GetItem());
    EXPECT_EQ(copy->GetItem()->GetLinkPath(), obj->GetItem()->GetLinkPath());
    EXPECT_EQ(copy->GetItem()->GetOwner(), copy);
    EXPECT_TRUE(copy->GetItem()->NeedsSaving());
    EXPECT_TRUE(copy->IsModified());
    SOrrCntrItem* before = obj->GetItem();
    // Counted after the copy, so it includes both items. A move leaves the number unchanged
    // because the clone replaces the old item, while the two checks after it count down from this
    // value.
    const int items = doc.GetItemCount();
    SCategory* other = NewCategory("Other");
    doc.GetBookRoot().AddChild(other, -1);
    obj->MoveStorage(other->GetStorage());
    EXPECT_NE(obj->GetItem(), before);
    EXPECT_EQ(doc.GetItemCount(), items);
    EXPECT_EQ(obj->GetItem()->GetLinkPath(), CString(Scratch("p400x100.png").c_str()));

    // When no window shows it any more, a file-only object lets its temporary link go.
    obj->AddDisplayCount(1);
    // This takes the display count back to where it was before the line above, and reaching zero
    // is what lets the link go.
    obj->ReleaseDisplayCount(1);
    EXPECT_EQ(obj->GetItem(), nullptr);
    EXPECT_EQ(doc.GetItemCount(), items - 1);
    EXPECT_EQ(obj->GetFileName().GetText(), Scratch("p400x100.png").c_str()) << "the path stays";
    // Removing the copy from the book deletes its item with it.
    bin->RemoveChild(bin->IndexOfChild(copy));
    // Two fewer than counted above: one for the link let go with the last window, one for the copy
    // removed here.
    EXPECT_EQ(doc.GetItemCount(), items - 2);

    // The class: the item's, else the one registered for the extension.
    const CLSID png = {0x1A2B3C4D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Without an item the class is found through the registry: .png names Test.Png, and the CLSID
    // key below that holds the text form of this value.
    RegSetValue(HKEY_CLASSES_ROOT, ".png", REG_SZ, "Test.Png", 8);
    const char* text = "{1A2B3C4D-1111-2222-0102-030405060708}";
    RegSetValue(HKEY_CLASSES_ROOT, "Test.Png\\CLSID", REG_SZ, text, DWORD(std::strlen(text)));
    CLSID got{};
    EXPECT_TRUE(obj->GetClassID(&got));
    EXPECT_TRUE(got == png);
    // Nothing is registered for this extension and the object has no item, so no class can be
    // given.
    obj->SetFilePath(SResString("C:\\A.XYZ"));
    EXPECT_FALSE(obj->GetClassID(&got));
    SOleObject* linked = Linked(doc, "p100x60.png");
    // The .png registration is still there, yet the answer is CLSID_NULL, so the item is asked
    // before the registry.
    EXPECT_TRUE(linked->GetClassID(&got));
    EXPECT_TRUE(got == CLSID_NULL) << "a link's own class";
    // A missing file is refused by the return value, with no exception for the caller to catch.
    EXPECT_FALSE(linked->RelinkToFile(Scratch("gone.png").c_str()));
}

TEST_F(AlbumItems, DrawingsForTheEye) {
    SOrrDoc& doc = Book();
    // Thumbnails of a PNG, a JPEG, a WAV and a TXT side by side on white.
    CDC screen;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap strip;
    // Four cells of 136 pixels: 128 for the thumbnail box and a margin of 4 on each side, which is
    // why x starts at 4 and moves on by 136.
    strip.CreateCompatibleBitmap(&screen, 4 * 136, 136);
    CBitmap* old = mem.SelectObject(&strip);
    mem.FillSolidRect(0, 0, 4 * 136, 136, RGB(255, 255, 255));
    int x = 4;
    for (const char* f : {"p300x200.png", "green.jpg", "beep.wav", "notes.txt"}) {
        SOleObject* obj = Linked(doc, f);
        obj->Draw(&mem, x, 4, x + 128, 132);
        x += 136;
    }
    // GDI wants a bitmap out of the device context before its bits are read, so the old one goes
    // back in before saving.
    mem.SelectObject(old);
    // Set this variable to a folder to keep the picture for viewing; otherwise it goes to the
    // test's scratch folder.
    const char* look = std::getenv("VL_LOOK_DIR");
    const std::string png = (look ? std::string(look) : Scratch()) + "/album-item-thumbnails.png";
    ASSERT_TRUE(VLSaveBitmapAsPng(HBITMAP(strip), png.c_str()));
    // Pillow reads it: the PNG's red, the JPEG's green, and grey grounds behind the two icons.
    int rc = -1;
    // The pixels are the centres of the first two boxes: 4 + 64 = 68, and 140 + 64 = 204. The
    // comparison includes the size, 4 * 136 = 544.
    const std::string out = RunCommand(PythonPath() +
                                           " -c \"import sys; from PIL import Image; "
                                           "i = Image.open(sys.argv[1]).convert('RGB'); "
                                           "print(i.size, i.getpixel((68, 68)), i.getpixel((204, 68)))\" " +
                                           png,
                                       &rc);
    EXPECT_EQ(out, "(544, 136) (255, 0, 0) (0, 160, 0)\n");
}

TEST_F(AlbumItems, TheServerItemShowsTheFirstItem) {
    SOrrDoc& doc = Book();
    Linked(doc, "p100x60.png");
    SOrrSrvrItem server(&doc);
    CSize size(0, 0);
    EXPECT_TRUE(server.OnGetExtent(DVASPECT_CONTENT, size));
    // This size is also passed to OnDraw below and becomes the window extent that is checked at
    // the end.
    EXPECT_EQ(size, CSize(3000, 3000));
    // The device context keeps a list of the calls made on it, so the test can check positions
    // without reading pixels.
    HDC rec = VLCreateRecordingDC(300, 300);
    CDC* dc = CDC::FromHandle(rec);
    // The container's viewport: 300 pixels for the item's extent.
    SetMapMode(rec, MM_ANISOTROPIC);
    SetViewportExtEx(rec, 300, 300, nullptr);
    EXPECT_TRUE(server.OnDraw(dc, size));
    // Points into the recording and is used before DeleteDC. If there were several StretchDIBits
    // calls, the last would be checked.
    const VLRecordedCall* drawn = nullptr;
    for (const auto& c : VLRecordedCalls(rec))
        if (c.name == "StretchDIBits") drawn = &c;
    ASSERT_NE(drawn, nullptr);
    // (10, 10) - (1010, 1010) of 3000 x 3000 on a 300-pixel viewport.
    ASSERT_GE(drawn->args.size(), 4u);
    // 3000 units map to 300 pixels, so 10 becomes 1 and a side of 1000 becomes 100. The four
    // numbers are left, top, width and height.
    EXPECT_EQ(std::vector<int>(drawn->args.begin(), drawn->args.begin() + 4),
              (std::vector<int>{1, 1, 100, 100}));
    EXPECT_EQ(GetMapMode(rec), MM_ANISOTROPIC) << "the server item's mapping stays for the container";
    SIZE ext{};
    GetWindowExtEx(rec, &ext);
    EXPECT_EQ(ext.cx, 3000);
    EXPECT_EQ(ext.cy, 3000);
    DeleteDC(rec);
}

TEST_F(AlbumItems, TheInPlaceFrameBuildsItsToolbarInTheContainersFrame) {
    // Both frames are made with new and never deleted here, because a CFrameWnd deletes itself
    // when its window is destroyed.
    auto* container = new CFrameWnd;
    ASSERT_TRUE(container->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW));
    auto* frame = new SOrrInPlaceFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Album", WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(frame->GetDropTarget().m_pWnd, frame);
    // The container is passed as both the frame and the document window. The bar object is reached
    // through the in-place frame, but its window must be a child of the container.
    ASSERT_TRUE(frame->OnCreateControlBars(container, container));
    CToolBar& bar = frame->GetToolBar();
    EXPECT_EQ(::GetParent(bar.m_hWnd), container->m_hWnd);
    const UINT want[] = {ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE,
                         ID_SEPARATOR, ID_APP_ABOUT, ID_CONTEXT_HELP};
    std::vector<UINT> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(bar.GetItemID(i));
    EXPECT_EQ(ids, std::vector<UINT>(std::begin(want), std::end(want)));
    // Asking past the last entry gives 0, which shows that the bar ends after the six compared
    // above.
    EXPECT_EQ(bar.GetItemID(6), UINT(0)) << "six entries";
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_FLYBY);
    container->ShowWindow(SW_SHOW);
    container->MoveWindow(0, 0, 240, 120);
    // Without the variable no picture is written; the test does not check the look itself.
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(container->m_hWnd, (std::string(look) + "/album-inplace-toolbar.png").c_str());
    // The in-place frame goes first, while the container that holds its toolbar window still
    // exists.
    frame->DestroyWindow();
    container->DestroyWindow();
}

} // namespace
