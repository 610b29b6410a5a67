/*
 * Plays the album's side of the bridge inside the test process, so requests and answers can be
 * checked without the real program. AlbumTestEnv publishes its StandInAlbum through Current(),
 * registers the server under the album's ProgID and creates the driver's object. A request then
 * reaches StandInAlbumServer::Invoke, which records it and behaves as the published album's mode
 * says. Tests set the mode before a launch and read the calls and arguments after it.
 */
#pragma once
// A stand-in album under the album's ProgID: it records the InitDocument arguments and, as told, writes
// a picture result into the hand-over file and posts WM_PICTURE_RESULT, does nothing, or fails the call.
// The application it runs under keeps an album driver and a hand-over file as the calendar program does.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "VelmainAppTestEnv.h"
#include "base/CFile.h"
#include "base/Handle.h"
#include "base/Win32File.h"
#include "ole/Automation.h"
#include "ui/WinUser.h"
#include "veltools/VLOrrery.h"

struct StandInAlbum {
    enum Mode { kAnswer, kSilent, kFail } mode = kAnswer;
    std::string chosen = "C:\\PICS\\SUN.BMP";
    WPARAM wParam = 1;
    std::vector<VARIANT> initArgs;
    int calls = 0;

    // Points at the running fixture's album without owning it; null between tests, when Invoke
    // refuses calls.
    static StandInAlbum*& Current() {
        static StandInAlbum* current = nullptr;
        return current;
    }
};

class StandInAlbumServer : public VLDispatchServer {
public:
    SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT nArgs, VARIANT* result) override {
        StandInAlbum* album = StandInAlbum::Current();
        // 6 is the dispatch id that IOrrery::InitDocument sends; the other wrappers' ids are
        // refused.
        if (!album || id != 6) return DISP_E_MEMBERNOTFOUND;
        ++album->calls;
        // Recorded before the failure below, so a failed call is still counted. The arguments are
        // in the order InitDocument declares them, window first.
        album->initArgs.assign(args, args + nArgs);
        if (album->mode == StandInAlbum::kFail) return SCODE(0x80004005);
        result->vt = VT_I2;
        result->iVal = 1;
        if (album->mode == StandInAlbum::kSilent || nArgs < 4) return 0;
        PictureResult record;
        // A name of the full field size is copied without a NUL, which PictureResult::Path allows
        // for.
        std::memcpy(record.path, album->chosen.c_str(), std::min(album->chosen.size(), sizeof record.path));
        BYTE bytes[PictureResult::kSize];
        record.ToBytes(bytes);
        CFile f(args[3].bstrVal, CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes, sizeof bytes);
        // Closed before the message is posted, so the receiver finds a complete file.
        f.Close();
        ::PostMessage(VLHandleFromDword<HWND>(DWORD(args[0].lVal)), WM_PICTURE_RESULT, album->wParam, 0);
        return 0;
    }
};

class AlbumTestApp : public CVelmainApp {
public:
    COleDispatchDriver* GetAlbumDriver() override { return m_bHasDriver ? &m_Album : nullptr; }
    CString GetHandOverFileName() const override { return m_strHandOver; }
    void SetHandOverFileName(const CString& name) override { m_strHandOver = name; }

    COleDispatchDriver m_Album;
    CString m_strHandOver;
    BOOL m_bHasDriver = TRUE;
};

class AlbumTestEnv : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        StandInAlbum::Current() = &m_album;
        VLRegisterInProcServer("Pictavia.Document",
                               []() -> VLDispatchServer* { return new StandInAlbumServer; });
        char dir[260] = {}, name[260] = {};
        GetTempPath(sizeof dir, dir);
        GetTempFileName(dir, "VL3", 0, name);
        App().SetHandOverFileName(name);
        // Needs the registration above; tests that want the album made on demand release this
        // object first.
        AlbumApp().m_Album.CreateDispatch("Pictavia.Document");
    }
    void TearDown() override {
        // Unpublished first, since m_album ends with the fixture.
        StandInAlbum::Current() = nullptr;
        VelmainAppTestEnv::TearDown();
    }
    // AlbumApp's cast depends on this type.
    std::unique_ptr<CVelmainApp> MakeApp() override { return std::make_unique<AlbumTestApp>(); }
    AlbumTestApp& AlbumApp() { return static_cast<AlbumTestApp&>(App()); }

    StandInAlbum m_album;
};
