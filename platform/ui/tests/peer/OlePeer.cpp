// One side of the data-transfer test between two processes. "put" offers an item (Embed Source and Object
// Descriptor) on the clipboard until a named file appears; "get" reads it; both print the same lines when
// the data crossed intact. "drag" offers the item by dragging from its window when the button goes down and
// prints the effect; "drop" takes drops in its window and prints what it was given.

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/GlobalMemory.h"
#include "storage/Storage.h"
#include "ui/COleDataSource.h"
#include "ui/CWnd.h"
#include "ui/WinClipboard.h"
#include "ui/WinUser.h"

namespace {

// The same class id as kSquares in SquareItems.h. It is written into the storage and into the
// descriptor, and the two must agree on it.
constexpr CLSID kClass = {0x5A0C1E22, 0x7B41, 0x4C9E, {0x90, 0x1D, 0x3E, 0x55, 0xA8, 0x6F, 0x21, 0x0B}};

// The caller owns the returned block. GHND makes it movable, so its bytes are reachable only
// between GlobalLock and GlobalUnlock.
HGLOBAL Block(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(s.size()));
    std::memcpy(GlobalLock(h), s.data(), s.size());
    GlobalUnlock(h);
    return h;
}

// Copies the block and then frees it, so pass only a handle the caller owns. A null handle gives
// an empty string.
std::string Take(HGLOBAL h) {
    if (!h) return {};
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return s;
}

// A small item storage: the class id and a "Contents" stream with every byte value.
std::string ItemImage() {
    ILockBytes* lb = nullptr;
    IStorage* stg = nullptr;
    // The null handle lets the byte array allocate its own memory, and TRUE frees that memory with
    // the last release. The image must therefore be copied out before lb is released.
    CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
    StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
    WriteClassStg(stg, kClass);
    IStream* s = nullptr;
    stg->CreateStream("Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    std::string bytes;
    // 600 bytes run through 0 to 255 twice and end with 0 to 87, so zeros and high bytes cross as
    // well.
    for (int i = 0; i < 600; ++i)
        bytes.push_back(char(i % 256));
    ULONG n = 0;
    s->Write(bytes.data(), ULONG(bytes.size()), &n);
    s->Release();
    // Commit comes before Stat and ReadAt so that the size and the bytes read back are those of
    // the finished storage.
    stg->Commit(0);
    STATSTG st{};
    lb->Stat(&st, STATFLAG_NONAME);
    std::string image(size_t(st.cbSize.QuadPart), '\0');
    lb->ReadAt(ULARGE_INTEGER{}, image.data(), ULONG(image.size()), &n);
    stg->Release();
    lb->Release();
    return image;
}

// The header is followed by two zero-terminated strings, found by offsets from the start of the
// block. With a header of N bytes the 15-letter type name lies at N, the source at N + 16, and the
// total is N + 25.
std::string Descriptor() {
    const std::string type = "Squares Drawing", source = "peer.vl3";
    OBJECTDESCRIPTOR od{};
    od.clsid = kClass;
    od.dwDrawAspect = DVASPECT_CONTENT;
    // Hundredths of a millimetre: 100 pixels at 96 dpi are 100 * 2540 / 96 = 2645.8, the extent
    // CSquareItem reports.
    od.sizel = SIZE{2646, 1323};
    od.pointl = POINT{10, 20};
    od.dwFullUserTypeName = sizeof od;
    od.dwSrcOfCopy = DWORD(sizeof od + type.size() + 1);
    od.cbSize = DWORD(od.dwSrcOfCopy + source.size() + 1);
    return std::string(reinterpret_cast<const char*>(&od), sizeof od) + type + '\0' + source + '\0';
}

void Offer(COleDataSource* src) {
    src->CacheGlobalData(VLEmbedSourceFormat(), Block(ItemImage()));
    src->CacheGlobalData(VLObjectDescriptorFormat(), Block(Descriptor()));
}

// The mask keeps the result the same where unsigned long has 64 bits, since wrapping does not
// touch the low 32. An empty string gives 5381, printed as 00001505.
unsigned long Sum(const std::string& s) {
    unsigned long h = 5381;
    for (unsigned char c : s)
        h = h * 33 + c;
    return h & 0xFFFFFFFFul;
}

void Describe(COleDataObject& d) {
    for (CLIPFORMAT f : {VLEmbedSourceFormat(), VLObjectDescriptorFormat()}) {
        std::string b = Take(d.GetGlobalData(f));
        std::printf("%s %zu %08lx\n", f == VLEmbedSourceFormat() ? "embed" : "descriptor", b.size(), Sum(b));
    }
    // Output to a pipe is held in a buffer, so without the flush a waiting reader would see
    // nothing until exit.
    std::fflush(stdout);
}

bool Exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Set once a drag has ended or a drop has arrived. It stops Run and decides the exit code of
// "drag" and "drop".
bool g_done = false;

LRESULT CALLBACK DragProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN) {
        COleDataSource src;
        Offer(&src);
        // Returns only when the drag is over. A cancelled drag also sets g_done, so the program
        // ends in that case too.
        DROPEFFECT e = src.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
        std::printf("drag effect %lu\n", static_cast<unsigned long>(e));
        std::fflush(stdout);
        g_done = true;
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class Target : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override {
        return OnDragOver(w, d, k, p);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* d, DWORD k, CPoint) override {
        // Judged by the embedded item alone; a drag without that format is refused.
        if (!d->IsDataAvailable(VLEmbedSourceFormat())) return DROPEFFECT_NONE;
        return VLEffectOfKeys(k, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    }
    BOOL OnDrop(CWnd*, COleDataObject* d, DROPEFFECT e, CPoint) override {
        std::printf("drop effect %lu\n", static_cast<unsigned long>(e));
        Describe(*d);
        g_done = true;
        return TRUE;
    }
};

// The 50 ms timer wakes GetMessage 20 times a second, so the stop file is polled even when nothing
// else arrives. Every message counts as a tick: 30 seconds are 600 messages, and a busy queue ends
// the wait sooner.
void Run(HWND wnd, const char* stop, int seconds) {
    SetTimer(wnd, 1, 50, nullptr);
    MSG m;
    for (int ticks = 0; ticks < seconds * 20 && !g_done && GetMessage(&m, nullptr, 0, 0); ++ticks) {
        if (stop && Exists(stop)) break;
        DispatchMessage(&m);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    WNDCLASS wc{};
    wc.lpfnWndProc = &DragProc;
    wc.lpszClassName = "VLOlePeer";
    RegisterClass(&wc);
    if (mode == "put" || mode == "get") {
        HWND wnd =
            CreateWindowEx(0, "Static", "peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        if (mode == "get") {
            COleDataObject d;
            d.AttachClipboard();
            Describe(d);
            return 0;
        }
        // As in MFC, a data source given to SetClipboard is left to the clipboard, so it is made
        // with new and not deleted here.
        auto* src = new COleDataSource;
        Offer(src);
        src->SetClipboard();
        // Reads its own offer back through the clipboard, which gives the lines that "get" must
        // reproduce.
        COleDataObject d;
        d.AttachClipboard();
        Describe(d);
        std::printf("ready\n");
        std::fflush(stdout);
        Run(wnd, argc > 2 ? argv[2] : nullptr, 30);
        return 0;
    }
    if ((mode == "drag" || mode == "drop") && argc >= 4) {
        int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
        HWND wnd = CreateWindowEx(0, mode == "drag" ? "VLOlePeer" : "Static", mode.c_str(),
                                  WS_POPUP | WS_BORDER, x, y, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(wnd, SW_SHOW);
        CWnd w;
        w.Attach(wnd);
        Target target;
        if (mode == "drop" && !target.Register(&w)) return 3;
        UpdateWindow(wnd);
        std::printf("ready\n");
        std::fflush(stdout);
        Run(wnd, nullptr, 40);
        if (mode == "drag" && g_done) {
            // The target reads the data after the drop, from this program's event loop.
            g_done = false;
            Run(wnd, nullptr, 3);
            g_done = true;
        }
        // Lets go of the handle first, because the destructor of an attached CWnd destroys its
        // window.
        w.Detach();
        // 4 means that the wait ended without a drag or drop; 3 is a failed registration and 2 a
        // wrong command line.
        return g_done ? 0 : 4;
    }
    return 2;
}
