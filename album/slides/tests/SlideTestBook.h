#pragma once
// What the slide tests share: the album's application (with its image server), an album in a compound file
// of the test, bins whose picture files exist on the test's C: drive unless named missing, and sounds that
// play for a set time on the manual clock.

#include "app/SOrrApp.h"

#include "BookFixtures.h"

#include "base/DosPath.h"

#include <memory>
#include <string>
#include <vector>

// A sound object: its primary verb starts it, and it plays for m_playMs of the clock.
class TestSound : public SOleObject {
public:
    BOOL DoVerb(LONG nVerb, CView*, LPMSG) override {
        m_verbs.push_back(nVerb);
        m_until = GetTickCount() + m_playMs;
        m_bStarted = TRUE;
        return TRUE;
    }
    BOOL IsRunning() override { return m_bStarted && GetTickCount() < m_until; }

    DWORD m_playMs = 0;
    std::vector<LONG> m_verbs;

private:
    BOOL m_bStarted = FALSE;
    DWORD m_until = 0;
};

class SlideTestBook : public BookTest {
protected:
    struct Bin {
        const char* name;
        std::vector<const char*> files; // in C:\PICS; kinds by extension, WAV a TestSound
    };

    void SetUp() override {
        BookTest::SetUp();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        doc = std::make_unique<SOrrDoc>();
        doc->m_bAutoDelete = FALSE;
        NewFile(*doc);
    }
    void TearDown() override {
        doc.reset();
        app.reset();
        BookTest::TearDown();
    }

    SCategory* AddCategory(const char* name, const std::vector<Bin>& bins,
                           const std::vector<const char*>& missing = {}) {
        SCategory* category = NewCategory(name);
        doc->GetBookRoot().AddChild(category, -1);
        for (const Bin& b : bins) {
            SCategory* bin = NewCategory(b.name);
            category->AddChild(bin, -1);
            for (const char* file : b.files) {
                const std::string path = std::string("C:\\PICS\\") + file;
                const std::string f = file;
                SOleObject* object = nullptr;
                if (f.size() > 4 && f.substr(f.size() - 4) == ".WAV") {
                    object = new TestSound;
                    object->SetFilePath(path.c_str());
                    object->SetName(file);
                } else {
                    object = NewObject(path.c_str(), file);
                }
                bin->AddChild(object, -1);
                bool gone = false;
                for (const char* m : missing)
                    gone = gone || f == m;
                if (!gone) WriteNativeFile(VLDosToNative(path.c_str()), "x");
            }
        }
        return category;
    }
    // The sound of a category's bin.
    TestSound* Sound(SCategory* category, int bin) {
        auto* b = static_cast<SCategory*>(category->GetChild(bin));
        for (int i = 0; i < b->GetChildCount(); ++i)
            if (auto* s = dynamic_cast<TestSound*>(b->GetChild(i))) return s;
        return nullptr;
    }

    std::unique_ptr<SOrrApp> app;
    std::unique_ptr<SOrrDoc> doc;
};
