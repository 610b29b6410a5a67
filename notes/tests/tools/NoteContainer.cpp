// nwnotes_container: a container of notes on a display, as the calendar program holds them, for a script
// to drive or a person to try. Its notes are items of the notes class served by the nwnotes program and
// drawn as the pictures it sends back.
//   Usage: nwnotes_container <log file> <folder>
//   N  a new note, created by class id and shown (-1)
//   U  the server's File Update on the last note shown; W  closes that note's window
//   C  closes every note's server, saving into the items; S  saves the board as <folder>/board.vl3
//   H  reads board.vl3 into a second board, hides (-3) its first note, closes it saving, and writes that
//      item's storage to <folder>/hidden.stg
//   F  a note from the stream <folder>/contents.bin (a "Contents" made elsewhere), shown (-1)
//   Escape ends.
// Each new picture a note sends is kept with its item's storage as <folder>/changed-<n>.stg.
// The log has one line an event: "ready", "verb <n> <ok> <window>", "change <n> <code>", "saved",
// "hidden <ok> <window>", "kept <n> <image unchanged>".

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Arith.h"
#include "base/GlobalMemory.h"
#include "base/Handle.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "notes/CNoteApp.h"
#include "storage/Storage.h"
#include "ui/CFrameWnd.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

namespace {

FILE* g_log = nullptr;
std::string g_folder;

void Log(const std::string& line) {
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

void WriteFile(const std::string& path, const std::string& bytes);

class CBoard : public COleDocument {
public:
    CBoard() { m_bCompoundFile = TRUE; }
};

CView* g_view = nullptr;

class CNoteItem : public COleClientItem {
public:
    CNoteItem(COleDocument* doc, int n) : COleClientItem(doc), m_n(n) {}
    void OnChange(OLE_NOTIFICATION code, DWORD param) override {
        COleClientItem::OnChange(code, param);
        if (code == OLE_CHANGED) WriteFile(g_folder + "/changed-" + std::to_string(m_n) + ".stg", VLImage());
        if (code != OLE_CHANGED_STATE) Log("change " + std::to_string(m_n) + " " + std::to_string(code));
        if (g_view && g_view->m_hWnd) g_view->Invalidate();
    }
    int m_n;
};

class CBoardView : public CView {
public:
    void OnDraw(CDC* pDC) override {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, RGB(255, 255, 255));
        int x = 20;
        auto* board = static_cast<COleDocument*>(GetDocument());
        POSITION pos = board->GetStartPosition();
        while (pos) {
            auto* item = dynamic_cast<COleClientItem*>(board->GetNextItem(pos));
            if (!item) continue;
            CSize ext(6350, 1588);
            item->GetExtent(&ext);
            CRect r(x, 20, x + MulDiv(ext.cx, 96, 2540), 20 + MulDiv(ext.cy, 96, 2540));
            item->Draw(pDC, &r);
            CBrush frame(item->IsOpen() ? RGB(0, 0, 255) : RGB(0, 0, 0));
            CRect around = r;
            around.InflateRect(2, 2);
            pDC->FrameRect(&around, &frame);
            x = r.right + 20;
        }
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// An item's storage with the notes class and a "Contents" stream of the given bytes.
std::string ImageWithContents(const std::string& contents) {
    ILockBytes* lb = nullptr;
    IStorage* stg = nullptr;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
    StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
    WriteClassStg(stg, CLSID_NoteDocument);
    IStream* st = nullptr;
    stg->CreateStream("Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &st);
    ULONG n = 0;
    st->Write(contents.data(), ULONG(contents.size()), &n);
    st->Release();
    stg->Commit(0);
    STATSTG stat{};
    lb->Stat(&stat, STATFLAG_NONAME);
    std::string image(size_t(stat.cbSize.QuadPart), '\0');
    ULONG got = 0;
    lb->ReadAt(ULARGE_INTEGER{}, image.data(), ULONG(image.size()), &got);
    stg->Release();
    lb->Release();
    return image;
}

HGLOBAL GlobalOf(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

std::string WindowText(HWND h) {
    return std::to_string(VLHandleToDword(h));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    g_log = std::fopen(argv[1], "w");
    g_folder = argv[2];
    if (!g_log) return 2;
    CWinApp app("NoteContainer");
    if (!AfxOleInit()) return 3;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Note Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       CRect(20, 420, 1000, 740)))
        return 1;
    CBoard board;
    board.m_bAutoDelete = FALSE;
    auto* view = new CBoardView;
    board.AddView(view);
    CRect client;
    frame->GetClientRect(&client);
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, frame, 0xE900)) return 1;
    frame->SetActiveView(view);
    view->SetFocus();
    g_view = view;
    Log("ready");

    std::vector<CNoteItem*> items;
    CNoteItem* last = nullptr;
    auto show = [&](CNoteItem* item) {
        const BOOL ok = item->DoVerb(OLEIVERB_SHOW, view);
        Log("verb " + std::to_string(item->m_n) + " " + std::to_string(ok) + " " +
            WindowText(item->VLServerWindow()));
        if (ok) last = item;
        view->Invalidate();
    };
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message != WM_KEYDOWN) {
            TranslateMessage(&m);
            DispatchMessage(&m);
            continue;
        }
        const WPARAM key = m.wParam;
        if (key == VK_ESCAPE) break;
        if (key == 'N') {
            auto* item = new CNoteItem(&board, int(items.size()) + 1);
            items.push_back(item);
            if (!item->CreateNewItem(CLSID_NoteDocument, OLERENDER_DRAW, 0)) {
                Log("create failed");
                continue;
            }
            show(item);
        } else if (key == 'U' && last) {
            PostMessage(last->VLServerWindow(), WM_COMMAND, ID_FILE_UPDATE, 0);
        } else if (key == 'W' && last) {
            PostMessage(last->VLServerWindow(), WM_CLOSE, 0, 0);
        } else if (key == 'C') {
            for (CNoteItem* item : items)
                item->Close(OLECLOSE_SAVEIFDIRTY);
            Log("closed");
        } else if (key == 'S') {
            Log(board.OnSaveDocument((g_folder + "/board.vl3").c_str()) ? "saved" : "save failed");
        } else if (key == 'H') {
            CBoard again;
            again.m_bAutoDelete = FALSE;
            if (!again.OnOpenDocument((g_folder + "/board.vl3").c_str())) {
                Log("open failed");
                continue;
            }
            POSITION pos = again.GetStartPosition();
            auto* item = pos ? dynamic_cast<COleClientItem*>(again.GetNextItem(pos)) : nullptr;
            if (!item) continue;
            const BOOL ok = item->DoVerb(OLEIVERB_HIDE, view);
            const HWND shown = item->VLServerWindow();
            Log("hidden " + std::to_string(ok) + " " + WindowText(shown) + " " +
                std::to_string(shown && IsWindowVisible(shown)));
            item->Close(OLECLOSE_SAVEIFDIRTY);
            WriteFile(g_folder + "/hidden.stg", item->VLImage());
            Log("hidden written");
        } else if (key == 'F') {
            const std::string image = ImageWithContents(ReadFile(g_folder + "/contents.bin"));
            COleDataSource src;
            src.CacheGlobalData(VLEmbedSourceFormat(), GlobalOf(image));
            COleDataObject data;
            data.Attach(&src);
            auto* item = new CNoteItem(&board, int(items.size()) + 1);
            items.push_back(item);
            if (!item->CreateFromData(&data)) {
                Log("create failed");
                continue;
            }
            show(item);
            Log("kept " + std::to_string(item->m_n) + " " + std::to_string(item->VLImage() == image));
        }
    }
    for (CNoteItem* item : items)
        item->Close(OLECLOSE_NOSAVE);
    g_view = nullptr;
    frame->DestroyWindow();
    return 0;
}
