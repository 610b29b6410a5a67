// A drop-target window on a display, for a drag made with the real mouse: a source pane on the left starts
// a drag of a text when the button goes down; the album drop-target window on the right says what reaches
// it on standard output and on its face. The picture of the window is saved once the drag is over.
//
//   pictavia_drop_probe picture.png

#include "windows/AlbumWindows.h"
#include "windows/SDropTargetWnd.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/COleDataSource.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* g_picture = nullptr;
bool g_done = false;
HWND g_frame = nullptr;

const char* EffectName(DROPEFFECT e) {
    switch (e) {
    case DROPEFFECT_NONE:
        return "none";
    case DROPEFFECT_COPY:
        return "copy";
    case DROPEFFECT_MOVE:
        return "move";
    case DROPEFFECT_LINK:
        return "link";
    default:
        return "other";
    }
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Enters answer copy, which must not show; moves answer copy with Ctrl held and move otherwise.
class Probe : public SDropTargetWnd {
public:
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override {
        ++m_enters;
        Say("enter");
        Show("entered");
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint) override {
        DROPEFFECT e = !data->IsDataAvailable(CF_TEXT) ? DROPEFFECT_NONE
                       : (keys & MK_CONTROL_STATE)     ? DROPEFFECT_COPY
                                                       : DROPEFFECT_MOVE;
        if (e != m_last) Say(std::string("over ") + EffectName(e));
        m_last = e;
        Show(std::string("over: ") + EffectName(e));
        return e;
    }
    void OnDragLeave() override {
        ++m_leaves;
        m_last = DROPEFFECT(-1);
        Say("leave");
        Show("left");
    }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) override {
        std::string text;
        if (HGLOBAL h = data->GetGlobalData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
            GlobalFree(h);
        }
        Say(std::string("drop ") + EffectName(effect) + " " + text);
        Show(std::string("dropped: ") + text);
        return TRUE;
    }

private:
    void Show(const std::string& s) {
        m_state = s;
        Invalidate();
    }
    void OnPaint() {
        PAINTSTRUCT ps;
        CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, kAlbumFaceColor);
        CFont font;
        CreateAlbumFont(font);
        CFont* old = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        std::string lines = "drop here\n" + m_state + "\nenters " + std::to_string(m_enters) + ", leaves " +
                            std::to_string(m_leaves);
        dc->DrawText(lines.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        dc->SelectObject(old);
        ::EndPaint(m_hWnd, &ps);
    }
    DECLARE_MESSAGE_MAP()

    std::string m_state = "waiting";
    int m_enters = 0, m_leaves = 0;
    DROPEFFECT m_last = DROPEFFECT(-1);
};

BEGIN_MESSAGE_MAP(Probe, SDropTargetWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

LRESULT CALLBACK SourceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN) {
        COleDataSource src;
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 12); // CF_TEXT ends in its NUL
        std::memcpy(GlobalLock(text), "Harbour.bmp", 12);
        GlobalUnlock(text);
        src.CacheGlobalData(CF_TEXT, text);
        DROPEFFECT e = src.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        Say(std::string("drag effect ") + EffectName(e));
        g_done = true;
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        CDC::FromHandle(dc)->FillSolidRect(&rc, RGB(0xFF, 0xFF, 0xE0));
        DrawText(dc, "drag from here", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

} // namespace

int main(int argc, char** argv) {
    g_picture = argc > 1 ? argv[1] : nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = &SourceProc;
    wc.lpszClassName = "VLDragSource";
    RegisterClass(&wc);
    g_frame = CreateWindowEx(0, "Static", "probe", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                             nullptr, nullptr, nullptr);
    CreateWindowEx(0, "VLDragSource", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 200, g_frame, nullptr, nullptr,
                   nullptr);
    CWnd frame;
    frame.Attach(g_frame);
    Probe probe;
    if (!probe.Create(nullptr, "", WS_VISIBLE, CRect(200, 20, 380, 180), &frame, 1)) return 3;
    UpdateWindow(g_frame);
    Say("ready");
    SetTimer(g_frame, 1, 50, nullptr);
    MSG m;
    for (int ticks = 0; ticks < 40 * 20 && !g_done && GetMessage(&m, nullptr, 0, 0); ++ticks)
        DispatchMessage(&m);
    // A few more ticks, so that the screen shows the last state before it is taken.
    for (int ticks = 0; ticks < 10 && GetMessage(&m, nullptr, 0, 0); ++ticks)
        DispatchMessage(&m);
    if (g_picture) VLGrabWindowFromScreen(g_frame, g_picture);
    probe.DestroyWindow();
    frame.Detach();
    return g_done ? 0 : 4;
}
