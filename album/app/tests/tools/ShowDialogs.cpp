// pictavia_dialogs: one of the album's small dialogs on a display, over a small book, for a person to try or
// a script to drive.
//   pictavia_dialogs category|sheet|names|merge|print|choice|disc|missing|progress|fixed|button
// Once the dialog shows, its screen rectangle and each control's id, rectangle and text are printed
// ("window ...", "control <id> <x> <y> <cx> <cy> <text>"; a list box's entries as "entry <i> <x> <y> <cx>
// <cy>"), then "shown"; at the end the result ("end <code>") and what the dialog changed.

#include "app/AlbumDialogs.h"
#include "app/SCategoryNameDialog.h"
#include "app/SOrrApp.h"
#include "app/SOrrView.h"
#include "app/SProgressDialog.h"

#include "windows/SBitmapCtrl.h"

#include "model/FileKinds.h"
#include "model/MissingFileDialogs.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "modules/Modules.h"
#include "resources/Resources.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Prints position and size in screen coordinates, with the text last because it may contain
// blanks. Text beyond 255 characters is cut off.
void PrintRect(const char* what, int id, HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    char text[256] = {};
    GetWindowText(h, text, sizeof text);
    std::printf("%s %d %d %d %d %d %s\n", what, id, int(r.left), int(r.top), int(r.right - r.left),
                int(r.bottom - r.top), text);
}

// Walks the direct children only, so controls nested inside another control are not listed.
void PrintWindow(HWND dlg) {
    RECT w;
    GetWindowRect(dlg, &w);
    std::printf("window %d %d %d %d\n", int(w.left), int(w.top), int(w.right - w.left),
                int(w.bottom - w.top));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        PrintRect("control", GetDlgCtrlID(c), c);
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) != "ListBox") continue;
        POINT origin{0, 0};
        // A list box reports entry rectangles relative to its own client area. Adding the screen
        // position of client point 0, 0 turns them into screen coordinates: with the origin at
        // 120, 90 an entry at 0, 16 is printed as 120, 106.
        ClientToScreen(c, &origin);
        const int n = int(SendMessage(c, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            RECT r{};
            SendMessage(c, LB_GETITEMRECT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(&r)));
            std::printf("entry %d %d %d %d %d\n", i, int(origin.x + r.left), int(origin.y + r.top),
                        int(r.right - r.left), int(r.bottom - r.top));
        }
    }
    std::printf("shown\n");
    // Standard output into a pipe is buffered in full, so without the flush a script waiting for
    // "shown" would wait while the dialog waits for input.
    std::fflush(stdout);
}

// A dialog that tells where it and its controls are once it shows.
template <class Dialog> class Shown : public Dialog {
public:
    using Dialog::Dialog;
    // The base class runs first, so that what it sets up is in place before anything is measured.
    // Its result is passed on unchanged, as it decides whether the system sets the initial focus.
    BOOL OnInitDialog() override {
        const BOOL r = Dialog::OnInitDialog();
        PrintWindow(this->m_hWnd);
        return r;
    }
};

// The program's main window, counting the input that reaches it.
class Frame : public CWnd {
public:
    // Input that arrives here got past the progress dialog; the counts are printed once that
    // dialog has gone. A typed character can count twice in keys, once as WM_KEYDOWN and once as
    // WM_CHAR.
    int keys = 0, clicks = 0, closes = 0;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN || msg == WM_CHAR) ++keys;
        if (msg == WM_LBUTTONDOWN) ++clicks;
        // Counted and then swallowed: passed on, a WM_CLOSE would destroy the window while the
        // progress run still uses it.
        if (msg == WM_CLOSE || msg == WM_SYSCOMMAND) {
            ++closes;
            return 0;
        }
        return CWnd::WindowProc(msg, wp, lp);
    }
};

// A host for the bitmap button that ends the run when the button is clicked.
class ButtonHost : public CWnd {
public:
    bool clicked = false;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // 100 is the id main gives the button. The flag only records the click; main's message
        // loop looks at it after each dispatched message and stops there.
        if (LOWORD(wParam) == 100) clicked = true;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// The cast relies on the root holding nothing but categories, which is how main fills it.
void PrintBook(SOrrDoc& doc) {
    for (int i = 0; i < doc.GetBookRoot().GetChildCount(); ++i) {
        auto* category = static_cast<SCategory*>(doc.GetBookRoot().GetChild(i));
        std::printf("category %s (%s) bins %d\n", LPCSTR(category->GetName().GetText()),
                    LPCSTR(category->GetDescription().GetText()), category->GetChildCount());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "category";
    HMODULE kesres = LoadLibrary("KESRES.DLL");
    if (!kesres) return 3;
    // Has to come before any dialog is created, since templates and strings are looked up in this
    // module by number.
    AfxSetResourceHandle(kesres);
    SOrrApp app;
    app.SetRegistryKey("Norvane");
    g_settings.Load(&app, FALSE);
    BuildKindLists();

    // A book: the category Travel with the bins Coast and Harbour, one picture in each.
    SOrrDoc doc;
    // The document lives on the stack, so the framework must not delete it when its last view
    // goes.
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    SOrrView view;
    doc.AddView(&view);
    SCategory* travel = SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Travel"), SResString("Trips"));
    SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Family"), SResString(""));
    SOrrView::NewCategory(&doc.GetBookRoot(), SResString("Garden"), SResString(""));
    // Set to the first picture made, the one in Coast, whatever its own name says. The disc and
    // missing dialogs get it along with the path of that same file.
    SOleObject* beach = nullptr;
    for (const char* name : {"Coast", "Harbour"}) {
        auto* bin = new SCategory;
        bin->SetName(SResString(name));
        travel->AddChild(bin, -1);
        auto* object = new SOleObject;
        object->SetFilePath(SResString((std::string("E:\\PICS\\") + name + ".BMP").c_str()));
        object->SetName(SResString(name));
        object->SetOnRemovable(TRUE);
        bin->AddChild(object, -1);
        if (!beach) beach = object;
    }

    INT_PTR end = -1;
    if (what == "category") {
        Shown<SCategoryNameDialog> dlg(&view);
        end = dlg.DoModal();
        std::printf("end %d\n", int(end));
        PrintBook(doc);
    } else if (what == "sheet") {
        Shown<SPropertySheet> sheet(1032, nullptr);
        sheet.m_dwHelpContext = 164;
        // Both pages use the same template, 1033. The sheet is given their addresses, so they have
        // to live until DoModal has returned; afterwards first.m_name shows what was done to the
        // name on the first page.
        SObjectPage first(1033), second(1033);
        first.m_name = SResString("Coast");
        first.m_fileName = SResString("E:\\PICS\\COAST.BMP");
        second.m_name = SResString("Harbour");
        second.m_fileName = SResString("E:\\PICS\\HARBOUR.BMP");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        end = sheet.DoModal();
        std::printf("end %d\nname %s\n", int(end), LPCSTR(first.m_name.GetText()));
    } else if (what == "names") {
        Shown<SNameDescDialog> dlg;
        dlg.m_name = SResString("Travel");
        dlg.m_description = SResString("Trips");
        end = dlg.DoModal();
        std::printf("end %d\nname %s\ndescription %s\n", int(end), LPCSTR(dlg.m_name.GetText()),
                    LPCSTR(dlg.m_description.GetText()));
    } else if (what == "merge" || what == "print") {
        // Held by the common base, so that showing the dialog and printing its list is written
        // once for both. Each branch keeps a pointer of the derived type just long enough to set
        // the members the base lacks.
        std::unique_ptr<SThingListDialog> dlg;
        if (what == "merge") {
            auto* merge = new Shown<SMergeListDialog>;
            merge->m_text = SResString("Merge into Travel");
            dlg.reset(merge);
            // Starts at 1 to leave out the root's first child, so two of the three categories are
            // offered for the merge.
            for (int i = 1; i < doc.GetBookRoot().GetChildCount(); ++i)
                dlg->m_thingList.AddTail(doc.GetBookRoot().GetChild(i));
        } else {
            auto* print = new Shown<SPrintListDialog>;
            print->m_bName = 1;
            dlg.reset(print);
            for (const char* name : {"Beach", "Harbour", "Lighthouse", "Dunes", "Pier"}) {
                auto* bin = new SCategory;
                bin->SetName(SResString(name));
                // Each bin goes into the book as well as the dialog's list. Travel then has seven
                // bins, two of them called Harbour.
                travel->AddChild(bin, -1);
                dlg->m_thingList.AddTail(bin);
            }
        }
        end = dlg->DoModal();
        std::printf("end %d\nchosen", int(end));
        // The list is both input and output: it is filled before DoModal, and what is printed here
        // is whatever the dialog left in it. GetNext returns the current entry and moves p on, to
        // null after the last.
        for (POSITION p = dlg->m_thingList.GetHeadPosition(); p;)
            std::printf(" %s",
                        LPCSTR(static_cast<SThing*>(dlg->m_thingList.GetNext(p))->GetName().GetText()));
        std::printf("\n");
        // The cast gives null for the merge dialog, so the line with the fields appears for print
        // only.
        if (auto* print = dynamic_cast<SPrintListDialog*>(dlg.get()))
            std::printf("fields %d %d %d %d %d\n", print->m_bName, print->m_bDescription, print->m_bKeywords,
                        print->m_bFileName, print->m_bThumbnail);
    } else if (what == "choice") {
        Shown<SChoiceDialog> dlg;
        end = dlg.DoModal();
        std::printf("end %d\n", int(end));
    } else if (what == "disc") {
        Shown<SInsertDiscDialog> dlg("E:\\PICS\\COAST.BMP", "Holiday Photos", "PHOTOS1", beach, FALSE);
        end = dlg.DoModal();
        std::printf("end %d\n", int(end));
        PrintBook(doc);
    } else if (what == "missing") {
        Shown<SFileMissingDialog> dlg("E:\\PICS\\COAST.BMP", beach, FALSE);
        end = dlg.DoModal();
        std::printf("end %d\n", int(end));
        PrintBook(doc);
    } else if (what == "progress" || what == "fixed") {
        Frame frame;
        frame.CreateEx(0, nullptr, "Pictavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                       nullptr);
        // Set before the progress dialog is created and reset below before the frame is destroyed,
        // so the application never points at a window that is gone.
        app.m_pMainWnd = &frame;
        const bool cancellable = what == "progress";
        SProgressDialog dlg;
        if (!dlg.Create(SResString("Adding Files"), SResString("Adding the pictures to the album"), 0,
                        cancellable ? 3000 : 40, 1, cancellable, !cancellable))
            return 4;
        // Printed while the dialog is up and again once it is destroyed, so a script can compare
        // whether the frame takes input in each state.
        std::printf("frame enabled %d\n", frame.IsWindowEnabled());
        PrintWindow(dlg.m_hWnd);
        int steps = 0;
        // The same number as the total given to Create. With the pauses below, the cancellable run
        // lasts at least 3000 x 20 ms, a minute, and the fixed one 40 x 100 ms, four seconds.
        const int last = cancellable ? 3000 : 40;
        while (steps < last) {
            std::this_thread::sleep_for(std::chrono::milliseconds(cancellable ? 20 : 100));
            dlg.Step();
            ++steps;
            MSG msg;
            // A run that cannot be cancelled still repaints.
            if (!cancellable)
                while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                    ::DispatchMessage(&msg);
            // Asked after the step is counted, so a run cancelled during its third step reports 3.
            if (dlg.CheckCancel()) break;
        }
        std::printf("steps %d\ncancelled %d\n", steps, dlg.m_bCancelled);
        dlg.DestroyWindow();
        std::printf("frame got keys %d clicks %d closes %d\nframe enabled %d\n", frame.keys, frame.clicks,
                    frame.closes, frame.IsWindowEnabled());
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
    } else if (what == "button") {
        ButtonHost host;
        host.CreateEx(0, nullptr, "Bitmap Button", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 120,
                      nullptr, nullptr);
        SBitmapCtrl button;
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 60, 50), &host, 100);
        button.LoadBitmaps(MAKEINTRESOURCE(136));
        PrintWindow(host.m_hWnd);
        MSG msg;
        // GetMessage gives 0 for WM_QUIT and -1 for an error, so the comparison with 0 ends the
        // loop on both.
        while (!host.clicked && ::GetMessage(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        std::printf("end clicked\n");
        button.DestroyWindow();
        host.DestroyWindow();
    } else {
        std::fprintf(stderr, "pictavia_dialogs: which dialog?\n");
        return 2;
    }
    std::fflush(stdout);
    // The document holds a pointer to the view, and view, declared later, is destroyed first.
    // Detaching it here keeps the document from being left with a dead view.
    doc.RemoveView(&view);
    return 0;
}
