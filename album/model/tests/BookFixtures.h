#pragma once
// Books made in tests: a document over a compound file of the test's own, objects with painted thumbnails,
// and a view that records the hints it is sent.

#include "AlbumTestEnv.h"

#include "model/FileKinds.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "ole/Automation.h"
#include "storage/Storage.h"
#include "ui/CView.h"

#include <string>
#include <vector>

// A 24-bit thumbnail whose pixels tell their place: red x, green y, blue the seed.
inline void PaintThumbnail(SDib& dib, int width, int height, int seed) {
    dib.Create(24, width, height);
    BYTE* bits = dib.GetBits();
    const DWORD stride = dib.GetStride(24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits + DWORD(height - 1 - y) * stride + DWORD(x) * 3;
            p[0] = BYTE(seed), p[1] = BYTE(y), p[2] = BYTE(x);
        }
}

inline SOleObject* NewObject(const char* path, const char* name = "", int seed = 0, int w = 16, int h = 12) {
    auto* o = new SOleObject;
    o->SetFilePath(path);
    o->SetName(name);
    PaintThumbnail(o->GetThumbnail(), w, h, seed);
    return o;
}

inline SCategory* NewCategory(const char* name) {
    auto* c = new SCategory;
    c->SetName(name);
    return c;
}

struct HintView : CView {
    struct Hint {
        LPARAM hint;
        CObject* object;
        SCategory* parent;
        int index;
    };
    std::vector<Hint> hints;
    void OnUpdate(CView*, LPARAM hint, CObject* object) override {
        auto* note = DYNAMIC_DOWNCAST(SRemovalNote, object);
        hints.push_back({hint, note ? note->m_pThing : object, note ? note->m_pParent : nullptr,
                         note ? note->m_index : -1});
    }
    void OnDraw(CDC*) override {}
};

class BookTest : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        g_settings.m_strPictures = "BMP|GIF|PCX|TIF|JPG||";
        g_settings.m_strVideo = "AVI||";
        g_settings.m_strAudio = "WAV|MID||";
        BuildKindLists();
    }
    void TearDown() override {
        CloseFile();
        AlbumTestEnv::TearDown();
    }
    // A new compound file as the document's root storage, with an empty book root in it.
    IStorage* NewFile(SOrrDoc& doc, const std::string& name = "book.tav") {
        m_path = Scratch(name);
        EXPECT_EQ(StgCreateDocfile(m_path.c_str(), 0x1012, 0, &m_root), S_OK);
        // The document holds its root storage and lets it go with itself.
        doc.m_lpRootStg = m_root;
        m_root->AddRef();
        IStorage* stg = nullptr;
        EXPECT_EQ(m_root->CreateStorage("Root Category", 0x1012, 0, 0, &stg), S_OK);
        doc.GetBookRoot().TakeStorage(stg);
        return m_root;
    }
    IStorage* OpenFile(SOrrDoc& doc, const std::string& path) {
        CloseFile();
        m_path = path;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x12, nullptr, 0, &m_root), S_OK);
        doc.m_lpRootStg = m_root;
        m_root->AddRef();
        return m_root;
    }
    void CloseFile() {
        if (m_root) m_root->Release();
        m_root = nullptr;
    }
    static SCODE OleError(const std::function<void()>& f) {
        try {
            f();
        } catch (COleException& e) {
            return e.m_sc;
        } catch (CException&) {
            return 1;
        }
        return 0;
    }

    IStorage* m_root = nullptr;
    std::string m_path;
};
