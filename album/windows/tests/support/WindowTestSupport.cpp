/*
 * Builds a small album in memory and records what the album windows do with it. The owner link
 * creates a compound file on a memory block, hangs the document on it and fills the book; its
 * destructor takes these down in the opposite order. The test objects note draws, verbs and drags,
 * while the main window notes commands and answers pop-up menus by pressing keys. It installs
 * itself as the application's main window and as the menu script, and both are withdrawn when it
 * goes.
 */
#include "WindowTestSupport.h"

#include "gdi/CDC.h"
#include "storage/Storage.h"
#include "ui/CWinApp.h"
#include "ui/Menus.h"
#include "ui/UiTestHooks.h"

TestObject::TestObject(const char* path, const char* name, COLORREF color) : m_color(color) {
    SetFilePath(path);
    SetName(name);
}

void TestObject::Draw(CDC* pDC, int left, int top, int right, int bottom) {
    m_draws.emplace_back(left, top, right, bottom);
    // The arguments are edges, but the fill takes a width and height: left 10 and right 50 give
    // 40.
    pDC->FillSolidRect(left, top, right - left, bottom - top, m_color);
}

BOOL TestObject::DoVerb(LONG nVerb, CView*, LPMSG) {
    m_verbs.push_back(nVerb);
    return TRUE;
}

DWORD TestObject::DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) {
    m_drags.push_back({rect ? CRect(*rect) : CRect(), effects, startRect != nullptr});
    // Runs after the drag is recorded, so the callback can inspect it, and before the answer is
    // read, so it can still change m_dragAnswer.
    if (m_onDrag) m_onDrag();
    return m_dragAnswer;
}

TestOwnerLink::TestOwnerLink() : m_pDoc(std::make_unique<SOrrDoc>()) {
    // The unique_ptr owns the document, so it must not delete itself when closed.
    m_pDoc->m_bAutoDelete = FALSE;
    // A null handle asks for a new memory block, and TRUE frees it with the last release.
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &m_pBytes), S_OK);
    EXPECT_EQ(StgCreateDocfileOnILockBytes(m_pBytes, kStgCreate, 0, &m_pRoot), S_OK);
    m_pDoc->m_lpRootStg = m_pRoot;
    IStorage* stg = nullptr;
    EXPECT_EQ(m_pRoot->CreateStorage("Root Category", kStgCreate, 0, 0, &stg), S_OK);
    Root().TakeStorage(stg);

    struct Bin {
        const char* name;
        std::vector<TestObject*> objects;
    };
    auto add = [this](const char* category, std::vector<Bin> bins) {
        SCategory* c = NewCategory(category);
        // Position -1 appends, so indexes follow the order of the calls: "Trips" is category 0.
        Root().AddChild(c, -1);
        for (Bin& b : bins) {
            SCategory* bin = NewCategory(b.name);
            c->AddChild(bin, -1);
            for (TestObject* o : b.objects)
                bin->AddChild(o, -1);
        }
    };
    add("Trips", {{"Alps",
                   {new TestObject("C:\\A.BMP", "A", RGB(200, 0, 0)),
                    new TestObject("C:\\B.WAV", "B", RGB(0, 200, 0))}},
                  {"Coast", {new TestObject("C:\\C.AVI", "C", RGB(0, 0, 200))}}});
    add("Family", {{"Home", {new TestObject("C:\\D.BMP", "D", RGB(200, 200, 0))}}});
}

TestOwnerLink::~TestOwnerLink() {
    // The contents go while the root storage is still open. The document's pointer is cleared
    // before the document goes, since the reference is released here, storage before the bytes
    // beneath it.
    m_pDoc->DeleteContents();
    m_pDoc->m_lpRootStg = nullptr;
    m_pDoc.reset();
    if (m_pRoot) m_pRoot->Release();
    if (m_pBytes) m_pBytes->Release();
}

RecordingMainWnd::RecordingMainWnd() {
    // It stands for the main view, which handles every command the windows send: nothing is greyed.
    m_bAutoMenuEnable = FALSE;
    EXPECT_TRUE(Create(nullptr, "Pictavia", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // Must come before the next line, which needs an application to exist.
    if (!AfxGetApp()) m_pApp = std::make_unique<CWinApp>("Pictavia");
    m_pOldMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = this;
    VLSetMenuScript(&RecordingMainWnd::OnMenu, this);
}

RecordingMainWnd::~RecordingMainWnd() {
    VLSetMenuScript(nullptr);
    // Puts the old main window back only if nobody has replaced this one meanwhile.
    if (AfxGetApp()->m_pMainWnd == this) AfxGetApp()->m_pMainWnd = m_pOldMain;
    DestroyWindow();
}

std::string RecordingMainWnd::StatusText() const {
    return GetMessageText().str();
}

BOOL RecordingMainWnd::OnCommand(WPARAM wParam, LPARAM) {
    m_commands.push_back(UINT(LOWORD(wParam)));
    return TRUE;
}

void RecordingMainWnd::OnMenu(HWND hMenuWnd, HMENU hMenu, void* context) {
    auto* self = static_cast<RecordingMainWnd*>(context);
    Menu menu;
    RECT rc{};
    ::GetWindowRect(hMenuWnd, &rc);
    menu.at = CPoint(rc.left, rc.top);
    int pick = -1;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        UINT id = GetMenuItemID(hMenu, i);
        char text[256] = {};
        GetMenuString(hMenu, UINT(i), text, sizeof text, MF_BYPOSITION);
        menu.items.emplace_back(id, text);
        // Zero means no pick; without that test it would match a separator, whose ID is also 0.
        if (self->m_nMenuPick && id == self->m_nMenuPick) pick = i;
    }
    self->m_menus.push_back(menu);
    // Keys, as a menu tracked for either button takes them.
    if (pick < 0) {
        VLPressKeyForTest(hMenuWnd, VK_ESCAPE);
        return;
    }
    // Nothing is highlighted at first, so index 0 takes one Down and index 2 takes three.
    for (int i = 0; i <= pick; ++i)
        VLPressKeyForTest(hMenuWnd, VK_DOWN);
    VLPressKeyForTest(hMenuWnd, VK_RETURN);
}
