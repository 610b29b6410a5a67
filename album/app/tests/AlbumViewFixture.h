#pragma once
// The album's main view in a frame of the document template, with stand-ins of the interface windows,
// a small book of two categories and a command state recorder.

#include "app/InterfaceWndFactory.h"
#include "app/SOrrApp.h"
#include "app/SOrrFrame.h"
#include "app/SOrrView.h"
#include "standin/StandinWindows.h"

#include "BookFixtures.h"

#include "base/DosPath.h"
#include "ui/CCmdUI.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/WindowShowState.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The binder's answers to the size queries when a test fixes them; the stand-in's whole tiles otherwise.
inline CSize g_fit(0, 0), g_least(0, 0);

class FixedBinder : public StandinBinderWnd {
public:
    void GetMinimumSize(CSize* out) override {
        if (g_least.cx)
            *out = g_least;
        else
            StandinBinderWnd::GetMinimumSize(out);
    }
    void GetFittingSize(CSize* out, int cx, int cy) override {
        if (g_fit.cx)
            *out = CSize(std::min<int>(g_fit.cx, cx), std::min<int>(g_fit.cy, cy));
        else
            StandinBinderWnd::GetFittingSize(out, cx, cy);
    }
};

inline SBinderWnd* NewFixedBinder() {
    return new FixedBinder;
}

inline SBinderWnd* NoBinder() {
    return nullptr;
}

// An object that records the verbs it is asked to run.
class VerbObject : public SOleObject {
public:
    std::vector<LONG> verbs;
    BOOL DoVerb(LONG nVerb, CView*, LPMSG) override {
        verbs.push_back(nVerb);
        return TRUE;
    }
};

inline VerbObject* NewVerbObject(const char* path, const char* name) {
    auto* o = new VerbObject;
    o->SetFilePath(path);
    o->SetName(name);
    PaintThumbnail(o->GetThumbnail(), 16, 12, 1);
    return o;
}

// A command's state as its update handler leaves it (a command with a handler that the update handler
// leaves alone is enabled, as in a menu); -1 where nothing was said.
class RecordingCmdUI : public CCmdUI {
public:
    int enabled = -1, checked = -1;
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        enabled = bOn ? 1 : 0;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }
};

class AlbumView : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        g_fit = g_least = CSize(0, 0);
        g_settings.m_nTileBookCX = g_settings.m_nTileBookCY = 64;
        g_settings.m_nTileFilmStripCX = g_settings.m_nTileFilmStripCY = 64;
        g_settings.m_windowPlacement.showCmd = SW_SHOWNORMAL;
        m_oldFactory = SetInterfaceWndFactory({NewFixedBinder, NewStandinFilmstrip});
        m_oldPrintJobs = SetPrintJobFactory(NewStandinPrintJob);
        Start();
    }
    void Start() {
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        auto* docTemplate = new CSingleDocTemplate(128, m_pDocClass, RUNTIME_CLASS(SOrrFrame),
                                                   RUNTIME_CLASS(SOrrView));
        app->AddDocTemplate(docTemplate);
        doc = dynamic_cast<SOrrDoc*>(docTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        frame = dynamic_cast<SOrrFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<SOrrView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        app.reset();
        SetInterfaceWndFactory(m_oldFactory);
        SetPrintJobFactory(m_oldPrintJobs);
        BookTest::TearDown();
    }

    StandinBinderWnd* Binder() const { return dynamic_cast<StandinBinderWnd*>(view->GetInterfaceWnd()); }
    StandinFilmstripWnd* Strip() const { return dynamic_cast<StandinFilmstripWnd*>(view->GetInterfaceWnd()); }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id); }

    // Travel: a bin with a picture and a sound, a bin with a video and a sound, a bin with another file;
    // Family: a bin with a picture.
    void FillBook(bool secondCategory = true) {
        travel = NewCategory("Travel");
        doc->GetBookRoot().AddChild(travel, -1);
        pictureBin = NewCategory("Harbour");
        travel->AddChild(pictureBin, -1);
        sound = NewVerbObject("C:\\PICS\\GULLS.WAV", "Gulls");
        picture = NewVerbObject("C:\\PICS\\HARBOUR.BMP", "Harbour");
        pictureBin->AddChild(sound, -1);
        pictureBin->AddChild(picture, -1);
        movieBin = NewCategory("Ferry");
        travel->AddChild(movieBin, -1);
        video = NewVerbObject("C:\\PICS\\FERRY.AVI", "Ferry film");
        movieSound = NewVerbObject("C:\\PICS\\HORN.WAV", "Horn");
        movieBin->AddChild(movieSound, -1);
        movieBin->AddChild(video, -1);
        otherBin = NewCategory("Notes");
        travel->AddChild(otherBin, -1);
        other = NewVerbObject("C:\\PICS\\NOTES.TXT", "Notes");
        otherBin->AddChild(other, -1);
        if (!secondCategory) return;
        family = NewCategory("Family");
        doc->GetBookRoot().AddChild(family, -1);
        auto* bin = NewCategory("Garden");
        family->AddChild(bin, -1);
        bin->AddChild(NewVerbObject("C:\\PICS\\GARDEN.BMP", "Garden"), -1);
    }
    CRect BinderInView() const {
        CRect r;
        Binder()->GetWindowRect(&r);
        CPoint tl = r.TopLeft();
        view->ScreenToClient(&tl);
        return CRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height());
    }

    std::unique_ptr<SOrrApp> app;
    SOrrDoc* doc = nullptr;
    SOrrFrame* frame = nullptr;
    SOrrView* view = nullptr;
    SCategory *travel = nullptr, *family = nullptr, *pictureBin = nullptr, *movieBin = nullptr,
              *otherBin = nullptr;
    VerbObject *picture = nullptr, *sound = nullptr, *video = nullptr, *movieSound = nullptr,
               *other = nullptr;
    SInterfaceWndFactory m_oldFactory{};
    SPrintJobFactory m_oldPrintJobs = nullptr;
    // A test may have the template make a document of its own class.
    CRuntimeClass* m_pDocClass = RUNTIME_CLASS(SOrrDoc);
};
