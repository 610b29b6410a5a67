#pragma once
// The bridge to the album program: started by automation for a window, it writes the chosen picture into
// the application's hand-over file and posts WM_PICTURE_RESULT to that window.

#include "base/CString.h"
#include "gdi/GdiTypes.h"
#include "ole/Automation.h"

class CWnd;

// wParam 1: a picture was chosen, 0: none; lParam 0.
constexpr UINT WM_PICTURE_RESULT = 11024;

// The record the album writes, little-endian, the fields back to back.
struct PictureResult {
    static constexpr size_t kPathSize = 256;
    static constexpr size_t kDescriptionSize = 256;
    static constexpr size_t kSize = 540;
    // What GetPicFilename reads: the path, the rectangle and the identifiers.
    static constexpr size_t kHeadSize = 284;

    char path[kPathSize] = {};
    RECT albumWindow{};
    LONG ids[3] = {};
    char description[kDescriptionSize] = {};

    // A record of fewer than kHeadSize bytes gives FALSE; a missing description reads empty.
    static BOOL FromBytes(const BYTE* p, size_t n, PictureResult& out);
    void ToBytes(BYTE (&out)[kSize]) const;
    // The path field up to its NUL, at most the whole field.
    CString Path() const;
};

// The album's document, driven by dispatch id.
class IOrrery : public COleDispatchDriver {
public:
    BOOL GetVisible();
    void SetVisible(BOOL visible);
    BOOL AddProjectBook(LPCSTR path);
    BOOL AddCategory(LPCSTR a, LPCSTR b);
    BOOL AddObjectBin();
    BOOL SaveProjectBook(LPCSTR path);
    short InitDocument(LONG window, LPCSTR caller, LPCSTR book, LPCSTR handOver, short mode, short a, short b,
                       BOOL c, short d, short e, short f, short g, short h, short i, LONG j, LONG k, LONG l);
    BOOL AddObject(LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d, BOOL e, LPCSTR f, BOOL g);
    BOOL DeleteDescriptions();
};

class VLOrrery {
public:
    static BOOL LaunchOrrery(CWnd* wnd) { return LaunchOrrery(wnd, 0); }
    // TRUE when the album accepted the request; mode 1 opens its film strip, 0 its binder.
    static BOOL LaunchOrrery(CWnd* wnd, int mode);
    // The chosen file's path from the hand-over file (which goes), or empty. Never throws.
    static CString GetPicFilename();
    static CString& GetTempFileNameA();
    // The application's album object; without an application one that holds nothing.
    static IOrrery& GetIOrrery();
};
