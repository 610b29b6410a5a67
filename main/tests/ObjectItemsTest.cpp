// The calendar's and the event lists' object items: their records against an outside encoder, loading of
// damaged records, sizing from the object's extent, class icons and icons from an iconic picture, and
// the calendar document's item services.

#include "ObjectTestSupport.h"
#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CClientItem.h"
#include "main/CRectItem.h"

#include "VLDate.h"
#include "base/CArchive.h"
#include "base/DosPath.h"
#include "base/GlobalMemory.h"
#include "gdi/CDC.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "ui/COleDataSource.h"
#include "ui/CView.h"
#include "ui/Icons.h"
#include "ui/WinClipboard.h"

#include <cstring>

namespace {

// The bytes a store of the object writes, after the record of the class it derives from.
template <class Item> std::string OwnRecord(Item& item) {
    // Runs one store into a memory file and returns its bytes. The archive lives in an inner scope
    // so that its destructor flushes the buffer before the length is taken.
    auto bytesOf = [](auto&& store) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            store(ar);
        }
        const auto n = UINT(file.GetLength());
        std::string s(n, '\0');
        file.SeekToBegin();
        file.Read(s.data(), n);
        return s;
    };
    // The qualified call bypasses the override and writes the base class's part alone. The full
    // record must begin with exactly those bytes, and what remains after cutting them off is the
    // derived class's own part.
    const std::string base = bytesOf([&](CArchive& ar) { item.COleClientItem::Serialize(ar); });
    const std::string all = bytesOf([&](CArchive& ar) { item.Serialize(ar); });
    EXPECT_EQ(all.compare(0, base.size(), base), 0);
    return all.substr(base.size());
}

// Loads an item from the base record of a picture item followed by the bytes given.
void LoadFrom(COleClientItem& item, const std::string& own) {
    // The base part comes from a real picture item, so only the bytes in own can make the load
    // fail. An exception thrown by Serialize passes through to the caller.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        COleClientItem picture;
        MakePicture(picture, 100, 100);
        picture.COleClientItem::Serialize(ar);
        ar.Write(own.data(), UINT(own.size()));
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    item.Serialize(ar);
}

// The loop variable is unsigned so that bytes from 0x80 up index the digit table correctly: 0xA0
// gives "a0", not a negative index.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s)
        out += digits[c >> 4], out += digits[c & 15];
    return out;
}

// Each value is cut to one byte, so negative numbers can be used for high bytes: -1 becomes 0xFF
// and -2 becomes 0xFE.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

// Draws the icon over a white 32 by 32 bitmap and samples one pixel, so transparent places read as
// white. The icon stays the caller's to destroy.
COLORREF IconPixel(HICON icon, int x = 16, int y = 16) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 32, 32};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIcon(mem, 0, 0, icon);
    const COLORREF c = GetPixel(mem, x, y) & 0xFFFFFF;
    // The bitmap has to leave the device context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteDC(screen);
    return c;
}

// Records the hints the document sends its views.
class CHintView : public CView {
public:
    void OnDraw(CDC*) override {}
    // Keeps the hint object's address only. The object may be gone once the document's call
    // returns, so a test may compare the pointer but not follow it.
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { hints.push_back({lHint, pHint}); }
    std::vector<std::pair<LPARAM, CObject*>> hints;
};

class ObjectItems : public VelmainTestEnv {};

} // namespace

TEST_F(ObjectItems, RecordsAreTheFieldTablesByteForByte) {
    CRectItem item;
    // Y values fall towards the bottom of the page, so this rectangle is 100 wide and 100 high
    // with its top at -10.
    item.m_rect.SetRect(10, -10, 110, -110);
    item.m_rectPrint.SetRect(-5, 7, 300, -400);
    item.m_sizeExtent = CSize(2540, 2540);
    // Every reserved byte gets a different value, so a swapped, shifted or dropped byte shows up
    // in the comparison.
    for (int i = 0; i < 8; ++i)
        item.m_reserved1[i] = BYTE(0xA0 + i), item.m_reserved2[i] = BYTE(0xB0 + i);
    item.m_dwLayoutMask = 0x4;
    item.m_dwFlags = 1;
    for (int t = 0; t < CRectItem::kLayoutTypes; ++t)
        item.m_nFormIndex[t] = DWORD(t % 2 ? 2 : 1);
    // SetDate takes day, month, year, while the record holds year, month, day. The first date is
    // given no fourth argument and is stored with -2 there; the second stores its 630 unchanged.
    auto* first = new VLDate;
    first->SetDate(24, 12, 2026);
    auto* second = new VLDate;
    second->SetDate(1, 1, 2027, 630);
    item.Dates().AddTail(first);
    item.Dates().AddTail(second);
    const std::string own = OwnRecord(item);

    const std::string script = Scratch("record.py");
    // The "<" in each format means little-endian without padding. The parts add up to 2 + 32 + 8 +
    // 16 + 8 + 44 + 4 bytes, then 6 for each of the two dates: 126 bytes, or 252 hex digits.
    WriteNativeFile(script, R"(import struct
r = struct.pack('<H', 0x5500)
r += struct.pack('<4i', 10, -10, 110, -110) + struct.pack('<4i', -5, 7, 300, -400)
r += struct.pack('<2i', 2540, 2540) + bytes(range(0xA0, 0xA8)) + bytes(range(0xB0, 0xB8))
r += struct.pack('<II', 4, 1) + struct.pack('<11I', *[2 if t % 2 else 1 for t in range(11)])
r += struct.pack('<I', 2) + struct.pack('<HBBh', 2026, 12, 24, -2) + struct.pack('<HBBh', 2027, 1, 1, 630)
print(r.hex())
)");
    std::string expected = RunCommand(PythonPath() + " " + script);
    // Python's print ends its output with a newline, which must go before the strings can be
    // equal.
    while (!expected.empty() && expected.back() == '\n')
        expected.pop_back();
    EXPECT_EQ(Hex(own), expected);

    // And back: every field, the reserved bytes unchanged, the dates in order.
    CRectItem back;
    // The bytes just checked against the encoder are loaded, so the store and the load are tested
    // against the same layout.
    LoadFrom(back, own);
    EXPECT_EQ(back.m_rect, item.m_rect);
    EXPECT_EQ(back.m_rectPrint, item.m_rectPrint);
    EXPECT_EQ(back.m_sizeExtent, item.m_sizeExtent);
    EXPECT_EQ(std::memcmp(back.m_reserved1, item.m_reserved1, 8), 0);
    EXPECT_EQ(std::memcmp(back.m_reserved2, item.m_reserved2, 8), 0);
    EXPECT_EQ(back.m_dwLayoutMask, 4u);
    EXPECT_EQ(back.m_dwFlags, 1u);
    EXPECT_EQ(back.m_nFormIndex[1], 2u);
    ASSERT_NE(back.m_pDates, nullptr);
    ASSERT_EQ(back.m_pDates->GetCount(), 2);
    // Compare returns 0 for equal dates. The tail must be the second date, which together with the
    // count shows that the order was kept.
    EXPECT_EQ(static_cast<VLDate*>(back.m_pDates->GetTail())->Compare(*second), 0);

    // A new object, and the event-list item's six bytes.
    CRectItem fresh;
    // A new object has a corner but no size yet. Its date list is null until Dates() is first
    // called, and its last form index, number 10, starts at 1.
    EXPECT_EQ(fresh.m_rect, CRect(10, -10, 10, -10));
    EXPECT_EQ(fresh.m_pDates, nullptr);
    EXPECT_EQ(fresh.m_nFormIndex[10], 1u);
    CClientItem note;
    note.m_nEventIndex = 7;
    note.m_nStoredPosition = 3;
    // Three little-endian 16-bit words: 0x5500 is written as 00 55, the event index 7 as 07 00 and
    // the stored position 3 as 03 00.
    EXPECT_EQ(Hex(OwnRecord(note)), "005507000300");
}

TEST_F(ObjectItems, DamagedRecordsStopLoadingBeforeAnythingIsMadeForThem) {
    CRectItem good;
    const std::string own = OwnRecord(good); // no dates: the count is the last four bytes
    // Everything up to the date count, so that each case can append a count and date bytes of its
    // own.
    const std::string head = own.substr(0, own.size() - 4);
    // In dates, -1 stands for a list that was never made and 0 for an empty one. A date takes six
    // bytes: EA 07 is the year 2026, then month 3, day 15, and FE FF for -2. Two dates would need
    // twelve bytes, so a count of 2 followed by six must fail.
    struct Case {
        const char* what;
        std::string bytes;
        bool fails;
        int dates;
    } cases[] = {
        {"another version", Bytes({0x01, 0x55}) + own.substr(2), true, -1},
        {"a count far beyond the bytes left", head + Bytes({-1, -1, -1, -1}) + std::string(10, '\0'), true,
         -1},
        {"two dates with one date's bytes", head + Bytes({2, 0, 0, 0}) + std::string(6, '\0'), true, -1},
        {"no dates", own, false, 0},
        {"one date", head + Bytes({1, 0, 0, 0, 0xEA, 0x07, 3, 15, -2, -1}), false, 1},
    };
    for (const Case& c : cases) {
        CRectItem item;
        // No archive exception sets -1, so this value still being there after the load means that
        // nothing was thrown.
        int cause = -1;
        try {
            LoadFrom(item, c.bytes);
        } catch (CArchiveException& e) {
            cause = e.m_cause;
        }
        EXPECT_EQ(cause, c.fails ? int(CArchiveException::generic) : -1) << c.what;
        // A rejected record must leave the list pointer null, while a valid record with a count of
        // zero does create a list.
        EXPECT_EQ(item.m_pDates ? int(item.m_pDates->GetCount()) : -1, c.dates) << c.what;
    }

    CClientItem note;
    int cause = -1;
    try {
        // The first word reads as 0x5600 instead of 0x5500, so the event-list item must refuse the
        // record although its length is right.
        LoadFrom(note, Bytes({0x00, 0x56, 1, 0, 1, 0}));
    } catch (CArchiveException& e) {
        cause = e.m_cause;
    }
    EXPECT_EQ(cause, int(CArchiveException::generic));
}

TEST_F(ObjectItems, TheRectangleFollowsTheObjectsExtent) {
    CRectItem item;
    // Extents are in hundredths of a millimetre and the rectangle in hundredths of an inch: 2540
    // is one inch, or 100 units, so the right edge is 10 + 100 = 110 and the bottom -10 - 100 =
    // -110.
    MakePicture(item, 2540, 2540);
    EXPECT_TRUE(item.UpdateExtent());
    EXPECT_EQ(item.m_rect, CRect(10, -10, 110, -110));
    EXPECT_FALSE(item.UpdateExtent()) << "unchanged";

    // The stored extent half the object's: the server's change notice doubles the rectangle.
    item.m_sizeExtent = CSize(1270, 1270);
    // The rectangle is scaled by new extent over stored extent, here 2540 / 1270 = 2. Its width of
    // 100 becomes 200 while the top left corner stays, and the stored extent catches up.
    item.OnChange(OLE_CHANGED, DVASPECT_CONTENT);
    EXPECT_EQ(item.m_rect, CRect(10, -10, 210, -210));
    EXPECT_EQ(item.m_sizeExtent, CSize(2540, 2540));

    // A new object asked for its position sizes itself first.
    CRectItem other;
    MakePicture(other, 5080, 1270);
    CRect pos;
    // No UpdateExtent call comes before this one. 5080 by 1270 gives 200 by 50 units, hence the
    // corner at (210, -60).
    other.OnGetItemPosition(pos);
    EXPECT_EQ(other.m_rect, CRect(10, -10, 210, -60));

    // An object that reports no extent leaves everything as it was.
    CRectItem empty;
    EXPECT_FALSE(empty.UpdateExtent());
    EXPECT_EQ(empty.m_rect, CRect(10, -10, 10, -10));
}

TEST_F(ObjectItems, ClassIconsComeFromTheRegistryOrTheProgramsObjectIcon) {
    ASSERT_TRUE(Start());
    // The folder name contains a space, so the registry patterns also test paths that have to be
    // read as a whole, quoted or not.
    const std::string icons = Scratch("Icon Folder/ICONS.DLL");
    WriteNativeFile(icons, ReadNativeFile(VL_TEST_ICONS));
    const std::string dosIcons = std::string(VLNativeToDos(icons));
    const std::string text = Scratch("notes.txt");
    WriteNativeFile(text, "not an icon");
    const std::string dosText = std::string(VLNativeToDos(text));

    // GetModuleHandle finds only modules already loaded, which is why the program must have been
    // started first.
    HMODULE velres = GetModuleHandle("VELRES.DLL");
    ASSERT_NE(velres, nullptr);
    HICON own = LoadIcon(velres, MAKEINTRESOURCE(6002));
    ASSERT_NE(own, nullptr);
    const COLORREF objectIcon = IconPixel(own);
    const COLORREF grey = RGB(128, 128, 128), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);

    CRectItem item;
    MakePicture(item, 100, 100);
    CLSID clsid;
    item.GetClassID(&clsid);
    const CString key = CString("CLSID\\") + VLStringFromCLSID(clsid);
    // In the patterns %s becomes the icon library's path and %t that of the text file. A null
    // pattern leaves that key out. For "%t,0" the text file yields no icon, so the quoted server
    // path is tried and gives the same grey icon as a path without an index.
    struct Case {
        const char* what;
        const char* defaultIcon;
        const char* localServer;
        COLORREF expected;
    } cases[] = {
        {"a quoted program path and index 3", "\"%s\",3", nullptr, red},
        {"a two-digit index", "%s,12", nullptr, blue},
        {"a negative index names the resource id", "%s,-113", nullptr, blue},
        {"no index", "%s", nullptr, grey},
        {"no icon there: the local server's", "%t,0", "\"%s\" ", grey},
        {"an index past the last", "%s,40", nullptr, objectIcon},
        {"no class key", nullptr, nullptr, objectIcon},
    };
    // Each loop runs until its mark is no longer found, so a path put in must not contain the mark
    // itself.
    auto fill = [&](const char* pattern) {
        std::string s = pattern;
        for (size_t at; (at = s.find("%s")) != std::string::npos;)
            s.replace(at, 2, dosIcons);
        for (size_t at; (at = s.find("%t")) != std::string::npos;)
            s.replace(at, 2, dosText);
        return s;
    };
    for (const Case& c : cases) {
        HKEY k = nullptr;
        // RegDeleteKey refuses a key that still has subkeys, so the two children go first. The
        // results are ignored because the keys may not exist.
        RegDeleteKey(HKEY_CLASSES_ROOT, key + "\\DefaultIcon");
        RegDeleteKey(HKEY_CLASSES_ROOT, key + "\\LocalServer32");
        RegDeleteKey(HKEY_CLASSES_ROOT, key);
        // The class key is created only when it gets a value, so the last case really runs without
        // one.
        if (c.defaultIcon || c.localServer) {
            ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, key, &k), ERROR_SUCCESS);
            if (c.defaultIcon) {
                const std::string v = fill(c.defaultIcon);
                // RegSetValue writes the unnamed value of the subkey and creates the subkey if
                // needed.
                RegSetValue(k, "DefaultIcon", REG_SZ, v.c_str(), DWORD(v.size()));
            }
            if (c.localServer) {
                const std::string v = fill(c.localServer);
                RegSetValue(k, "LocalServer32", REG_SZ, v.c_str(), DWORD(v.size()));
            }
            RegCloseKey(k);
        }
        HICON icon = item.GetClassIcon();
        ASSERT_NE(icon, nullptr) << c.what;
        EXPECT_EQ(IconPixel(icon), c.expected) << c.what;
        DestroyIcon(icon);
    }
}

TEST_F(ObjectItems, IconsFromTheIconicPictureTakeTwoWellFormedBitmaps) {
    const std::string mask = StretchRecord(Dib(1, char(0xFF), 0)); // the lower half clear
    const std::string image = StretchRecord(Dib(8, 0, RGB(0, 0, 200)));
    // A colour count of 0x40000000 at four bytes each makes 2^32, which wraps to 0 in 32 bits. A
    // size check must reject it before multiplying, or in wider arithmetic.
    const std::string runsPast = StretchRecord(Dib(1, 0, 0, 0x40000000));
    const std::string image24 = StretchRecord(Dib(24, 0, RGB(0, 0, 200)));
    // The two altered headers change single bytes: byte 0 is the low byte of the header size, and
    // byte 14 the low byte of the bit count, which becomes 7.
    struct Case {
        const char* what;
        std::vector<std::string> records;
        bool icon;
        COLORREF shown = RGB(0, 0, 200);
    } cases[] = {
        {"a mask and an image", {mask, image}, true},
        {"an image above 8 bits is made monochrome", {mask, image24}, true, RGB(0, 0, 0)},
        {"only the first two bitmaps count", {mask, image, image24}, true},
        {"one bitmap", {mask}, false},
        {"an image whose colour count runs past its record", {mask, runsPast}, false},
        {"a mask whose colour count runs past its record", {runsPast, image}, false},
        {"a header larger than its record",
         {mask, StretchRecord(Dib(8, 0, 0).replace(0, 1, 1, char(0x7F)))},
         false},
        {"a bit count no bitmap has", {mask, StretchRecord(Dib(8, 0, 0).replace(14, 1, 1, char(7)))}, false},
    };
    for (const Case& c : cases) {
        CClientItem item;
        HGLOBAL picture = MetaPicture(c.records);
        ASSERT_TRUE(item.SetIconicMetafile(picture)) << c.what;
        HICON icon = item.GetIconFromMetafile();
        EXPECT_EQ(icon != nullptr, c.icon) << c.what;
        if (icon) {
            int cx = 0, cy = 0;
            EXPECT_TRUE(VLGetIconSize(icon, &cx, &cy));
            EXPECT_EQ(cx, 32);
            EXPECT_EQ(cy, 32);
            // Both samples lie in column 16. Row 8 is in the half where the image shows and row 24
            // in the half where the white background stays.
            EXPECT_EQ(IconPixel(icon, 16, 8), c.shown) << "the image where the mask is clear";
            EXPECT_EQ(IconPixel(icon, 16, 24), RGB(255, 255, 255)) << "the background where it is set";
            DestroyIcon(icon);
        }
    }
}

TEST_F(ObjectItems, TheCalendarDocumentPlacesAndRemovesItsObjects) {
    ASSERT_TRUE(Start());
    auto* doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
    ASSERT_NE(doc, nullptr);
    CRectItem* items[3];
    // All three items ask for the same rectangle. Each one placed later ends ten units further
    // right and down, so none hides another completely.
    for (CRectItem*& item : items) {
        item = doc->CreateItem();
        item->m_rect.SetRect(100, -100, 200, -200);
        doc->PlaceItem(item);
    }
    EXPECT_EQ(items[0]->m_rect, CRect(100, -100, 200, -200));
    EXPECT_EQ(items[1]->m_rect, CRect(110, -110, 210, -210));
    EXPECT_EQ(items[2]->m_rect, CRect(120, -120, 220, -220));

    CHintView watcher;
    // The view is a local object, so it has to be removed from the document before the test
    // returns.
    doc->AddView(&watcher);
    // Cleared first, so that the flag found set afterwards can only come from the deletion.
    doc->SetModifiedFlag(FALSE);
    doc->DeleteItem(items[1]);
    doc->RemoveView(&watcher);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetItemCount(), 2);
    ASSERT_EQ(watcher.hints.size(), 1u);
    // Deleting sends one update, with hint 1 and the removed item as its object. Only the address
    // is compared, because the item no longer exists.
    EXPECT_EQ(watcher.hints[0].first, 1);
    EXPECT_EQ(watcher.hints[0].second, static_cast<CObject*>(items[1]));
    doc->SetModifiedFlag(FALSE);
}

TEST_F(ObjectItems, TheClipboardCarriesTheItemsRecordBeforeTheStandardFormats) {
    ASSERT_TRUE(Start());
    auto* doc = dynamic_cast<CCalFileDoc*>(App().m_pCurrentCalDoc);
    ASSERT_NE(doc, nullptr);
    CRectItem* item = doc->CreateItem();
    MakePicture(*item, 2540, 1270);
    item->m_rect.SetRect(40, -40, 140, -90);
    item->m_dwLayoutMask = 0x801;
    auto* date = new VLDate;
    date->SetDate(2, 2, 2026);
    item->Dates().AddTail(date);
    // Declared before the data object attached to it, so the source is destroyed last.
    std::unique_ptr<COleDataSource> source(item->OnGetClipboardData(FALSE, nullptr, nullptr));
    ASSERT_NE(source, nullptr);
    COleDataObject data;
    data.Attach(source.get());
    ASSERT_NE(CCalFileDoc::s_cfVelloraFile, 0);
    HGLOBAL record = data.GetGlobalData(CCalFileDoc::s_cfVelloraFile);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(data.IsDataAvailable(CF_METAFILEPICT)) << "the picture follows";

    // The block holds the whole item: read back into a new one, it is the same object.
    const std::string bytes(static_cast<const char*>(GlobalLock(record)), GlobalSize(record));
    GlobalUnlock(record);
    GlobalFree(record);
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CRectItem back;
    CArchive ar(&file, CArchive::load);
    // Loading a document's file also gives the archive its document before any item is read.
    ar.m_pDocument = doc;
    back.Serialize(ar);
    EXPECT_EQ(back.m_rect, item->m_rect);
    EXPECT_EQ(back.m_dwLayoutMask, 0x801u);
    ASSERT_NE(back.m_pDates, nullptr);
    EXPECT_EQ(back.m_pDates->GetCount(), 1);
    CSize extent;
    // The extent was never set on the new item, so it has to come from the picture inside the
    // record.
    EXPECT_TRUE(back.GetExtent(&extent));
    EXPECT_EQ(extent, CSize(2540, 1270));
    item->Delete();
}
