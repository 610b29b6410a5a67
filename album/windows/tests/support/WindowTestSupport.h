#pragma once
// What the window tests share: an album document with a small book, reached through an owner link as the
// main view would hand it over; objects that record how they are drawn; and a main window that records the
// commands, pop-up menus and status texts the album windows send it.

#include "BookFixtures.h"

#include "model/SOwnerLink.h"

#include "ui/CFrameWnd.h"
#include "ui/CWinApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// An object whose picture is a solid colour; each call of Draw is kept with its rectangle.
class TestObject : public SOleObject {
public:
    TestObject(const char* path, const char* name, COLORREF color);
    void Draw(CDC* pDC, int left, int top, int right, int bottom) override;
    // Verbs are recorded, not run.
    BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) override;
    // A drag is recorded and answers m_dragAnswer, after m_onDrag has run as the drop would.
    DWORD DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) override;

    COLORREF m_color;
    std::vector<CRect> m_draws;
    std::vector<LONG> m_verbs;
    struct Drag {
        CRect rect;
        DWORD effects;
        bool startRect;
    };
    std::vector<Drag> m_drags;
    DWORD m_dragAnswer = 0;
    std::function<void()> m_onDrag;
};

// The book: categories "Trips" (bins "Alps" with A.BMP and B.WAV, "Coast" with C.AVI) and "Family" (bin
// "Home" with D.BMP), in a compound file in memory.
class TestOwnerLink : public SOwnerLink {
public:
    TestOwnerLink();
    ~TestOwnerLink();
    SOrrDoc* GetOwnerDocument() override { return m_bHasDocument ? m_pDoc.get() : nullptr; }

    SOrrDoc& Doc() { return *m_pDoc; }
    SRootCategory& Root() { return m_pDoc->GetBookRoot(); }
    SCategory* Category(int i) { return static_cast<SCategory*>(Root().GetChild(i)); }
    SCategory* Bin(int category, int bin) {
        return static_cast<SCategory*>(Category(category)->GetChild(bin));
    }
    TestObject* Object(int category, int bin, int i) {
        return static_cast<TestObject*>(Bin(category, bin)->GetChild(i));
    }

    // While FALSE the link answers that there is no document.
    BOOL m_bHasDocument = TRUE;

private:
    std::unique_ptr<SOrrDoc> m_pDoc;
    ILockBytes* m_pBytes = nullptr;
    IStorage* m_pRoot = nullptr;
};

// The thread's main window while it lives. Commands are recorded and not carried out; a pop-up menu is
// recorded with its items and closed, or answered with m_nMenuPick when that is one of its items.
class RecordingMainWnd : public CFrameWnd {
public:
    struct Menu {
        CPoint at; // where the menu window shows, screen coordinates
        std::vector<std::pair<UINT, std::string>> items;
    };
    RecordingMainWnd();
    ~RecordingMainWnd() override;
    std::string StatusText() const;

    std::vector<UINT> m_commands;
    std::vector<Menu> m_menus;
    UINT m_nMenuPick = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The test owns it: no deleting itself when its window goes.
    void PostNcDestroy() override {}

private:
    static void OnMenu(HWND hMenuWnd, HMENU hMenu, void* context);
    CWnd* m_pOldMain = nullptr;
    std::unique_ptr<CWinApp> m_pApp; // when the test has no application of its own
};

// Album tests with the kind lists set.
class WindowTest : public BookTest {};
