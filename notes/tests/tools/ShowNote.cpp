// nwnotes_note: a note in a test frame on a display, for a person to try or a script to drive.
//   F5 word wrap, F6 red text, F7 aqua background, F8 bold; Escape ends.
// Once the note shows, its view's screen rectangle is printed ("view <x> <y> <cx> <cy>"), then "shown"; at
// the end the text and the settings the commands left.

#include <cstdio>

#include "../CTestNoteFrame.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CWinApp.h"

int main() {
    CWinApp app("NWNOTES");
    ReadNoteSettings();
    auto* frame = new CTestNoteFrame;
    if (!frame->Create(nullptr, "Note", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 560, 400))) return 1;
    auto* doc = new CNoteDoc;
    doc->m_bAutoDelete = FALSE;
    auto* view = new CNoteView;
    doc->AddView(view);
    CRect client;
    frame->GetClientRect(&client);
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, frame, 0xE900)) return 1;
    frame->SetActiveView(view);
    view->SetFocus();
    CRect r;
    view->GetWindowRect(&r);
    std::printf("view %d %d %d %d\nshown\n", int(r.left), int(r.top), r.Width(), r.Height());
    std::fflush(stdout);

    const UINT commands[4] = {ID_WORD_WRAP, 12, 34, ID_FORMAT_BOLD};
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        if (m.message == WM_KEYDOWN && m.wParam >= VK_F1 + 4 && m.wParam <= VK_F1 + 7) {
            view->SendMessage(WM_COMMAND, commands[m.wParam - (VK_F1 + 4)]);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    std::printf("text %s\nwrap %d\ntextcolor %06x\nbkgcolor %06x\nweight %d\n", LPCSTR(view->GetText()),
                int(view->IsWordWrap()), unsigned(g_noteSettings.textColor),
                unsigned(g_noteSettings.bkgColor), int(g_noteSettings.displayFont.lfWeight));
    frame->DestroyWindow();
    delete doc;
    return 0;
}
