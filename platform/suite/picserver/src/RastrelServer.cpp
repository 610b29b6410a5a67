/*
 * Implements the "Rastrel.Document" automation object, which decodes picture files for display,
 * slides, shared memory and saving. The constructor binds each dispatch number to a lambda, which
 * reads its arguments by position and reports through Answer. OpenFile and the Visible property
 * meet in ShowOpened, the slide calls share the attached window handle, and LoadToMap keeps
 * mapping handles that ReleaseMap or the destructor closes.
 */
#include "picserver/RastrelServer.h"

#include "PictureWindow.h"

#include "base/FileMapping.h"
#include "gdi/PictureFile.h"
#include "ole/Automation.h"
#include "settings/Registry.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The type is compared without regard to case; the filter is a description and a pattern split by
// bars, closed by two bars.
const struct {
    const char* type;
    const char* filter;
} kExportFilters[] = {
    {"bmp", "Windows Bitmap (*.bmp)|*.bmp||"},
    {"png", "Portable Network Graphics (*.png)|*.png||"},
    {"jpg", "JPEG Picture (*.jpg)|*.jpg||"},
    {"tif", "TIFF Picture (*.tif)|*.tif||"},
};

// The status travels as the method's return value, so a failure here is an ordinary result and not
// a dispatch error.
void Answer(VARIANT* r, SCODE sc) {
    r->vt = VT_ERROR;
    r->scode = sc;
}

// Owns its mappings and both windows: the destructor closes the handles, and the PictureWindow
// members then destroy their windows.
class RastrelDocument : public VLDispatchMap {
public:
    RastrelDocument() {
        static const BYTE save[] = VTS_BSTR VTS_BSTR, open[] = VTS_BSTR VTS_BSTR VTS_I2, mode[] = VTS_I2,
                          slide[] = VTS_BSTR VTS_BSTR VTS_I2 VTS_I2,
                          load[] = VTS_BSTR VTS_BSTR VTS_PR8 VTS_I2 VTS_I2, attach[] = VTS_I4 VTS_I2,
                          release[] = VTS_BSTR;
        // A true BOOL in a VARIANT is -1, not 1.
        AddProperty(
            kRastrelVisible, VT_BOOL, [this](VARIANT* r) { r->boolVal = m_visible ? -1 : 0; },
            [this](const VARIANT& v) {
                m_visible = v.boolVal != 0;
                ShowOpened();
            });
        AddMethod(kRastrelSaveFileAs, save, [this](VARIANT* a, VARIANT* r) {
            // The copy is made from the file at the opened path, not from the decoded DIB, so that
            // file must still be readable when saving.
            Answer(r, !m_opened.IsEmpty() && VLConvertPictureFile(m_opened, a[1].bstrVal) ? S_OK : E_FAIL);
        });
        AddMethod(kRastrelOpenFile, open, [this](VARIANT* a, VARIANT* r) {
            // Decoding into a local leaves the opened picture untouched on failure.
            std::vector<BYTE> dib;
            bool ok = VLDecodePictureFile(a[0].bstrVal, dib);
            if (ok) {
                m_opened = a[0].bstrVal;
                m_openedDib = std::move(dib);
                ShowOpened();
            }
            Answer(r, ok ? S_OK : E_FAIL);
        });
        AddMethod(kRastrelSetSlideMode, mode, [this](VARIANT* a, VARIANT* r) {
            m_slideMode = a[0].iVal;
            if (m_slideMode == 0) m_slideView.Destroy();
            Answer(r, S_OK);
        });
        AddMethod(kRastrelShowSlideFile, slide, [this](VARIANT* a, VARIANT* r) {
            std::vector<BYTE> dib;
            bool ok = VLDecodePictureFile(a[0].bstrVal, dib);
            // The answer reports only the decoding: with no valid window attached, ShowInside does
            // nothing and the result is still S_OK.
            if (ok) m_slideView.ShowInside(VLHandleFromDword<HWND>(m_slideWindow), dib);
            Answer(r, ok ? S_OK : E_FAIL);
        });
        AddMethod(kRastrelLoadToMap, load, [this](VARIANT* a, VARIANT* r) {
            *a[2].pdblVal = 0;
            Answer(r, LoadToMap(a[0].bstrVal, a[1].bstrVal, a[2].pdblVal, a[3].iVal, a[4].iVal));
        });
        AddMethod(kRastrelAttachSlideWindow, attach, [this](VARIANT* a, VARIANT* r) {
            m_slideWindow = DWORD(a[0].lVal);
            Answer(r, S_OK);
        });
        AddMethod(kRastrelPutExportFilter, save, [](VARIANT* a, VARIANT* r) {
            const CString& type = a[0].bstrVal;
            // "Windows BMP" gives "BMP" and matches bmp; a text shorter than three letters gives
            // an empty tail, which matches no row.
            const char* tail = type.GetLength() >= 3 ? type.c_str() + type.GetLength() - 3 : "";
            for (const auto& f : kExportFilters) {
                if (strcasecmp(tail, f.type) != 0) continue;
                LONG rc = RegSetValue(HKEY_CURRENT_USER, a[1].bstrVal, REG_SZ, f.filter,
                                      DWORD(std::strlen(f.filter)));
                Answer(r, rc == ERROR_SUCCESS ? S_OK : E_FAIL);
                return;
            }
            Answer(r, E_FAIL);
        });
        AddMethod(kRastrelReleaseMap, release, [this](VARIANT* a, VARIANT* r) {
            auto it = m_maps.find(a[0].bstrVal.c_str());
            if (it == m_maps.end()) return Answer(r, E_FAIL);
            // The handle is closed before its entry goes, since erasing the entry alone would not
            // close it.
            CloseHandle(it->second);
            m_maps.erase(it);
            Answer(r, S_OK);
        });
    }

    ~RastrelDocument() override {
        for (auto& [name, h] : m_maps)
            CloseHandle(h);
    }

    // One handle for the whole process, written by whichever document last showed its opened
    // picture; slide windows are not recorded here.
    static HWND& LastShown() {
        static HWND h = nullptr;
        return h;
    }

private:
    // The opened picture in the server's own window while the client wants the server visible.
    void ShowOpened() {
        if (!m_visible) {
            m_view.Hide();
            return;
        }
        // Visible may be set before a picture is opened; the next successful OpenFile then shows
        // the window.
        if (m_openedDib.empty()) return;
        std::string name = m_opened.c_str();
        // The colon counts as a separator too, so both "C:\pics\a.png" and "C:a.png" give the
        // title "a.png".
        size_t cut = name.find_last_of("\\/:");
        m_view.ShowTopLevel(m_openedDib, cut == std::string::npos ? name : name.substr(cut + 1));
        LastShown() = m_view.Handle();
    }

    SCODE LoadToMap(const CString& path, const CString& mapName, double* size, short width, short height) {
        std::vector<BYTE> dib;
        if (!VLDecodePictureFile(path, dib, width, height)) return E_FAIL;
        HANDLE map =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(dib.size()), mapName);
        if (!map) return E_FAIL;
        // An existing name still yields a valid handle, so only the last error tells the cases
        // apart, and it must be read before another call can change it.
        if (GetLastError() == DWORD(ERROR_ALREADY_EXISTS)) {
            // Someone else's mapping, or ours not yet released: never write into it.
            CloseHandle(map);
            return E_FAIL;
        }
        void* view = MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, DWORD(dib.size()));
        if (!view) {
            CloseHandle(map);
            return E_FAIL;
        }
        std::memcpy(view, dib.data(), dib.size());
        UnmapViewOfFile(view);
        // The handle stays open because the mapping must outlive this call for the client to open
        // it by name.
        m_maps[mapName.c_str()] = map;
        *size = double(dib.size());
        return S_OK;
    }

    std::map<std::string, HANDLE> m_maps;
    bool m_visible = false;
    CString m_opened;
    std::vector<BYTE> m_openedDib;
    short m_slideMode = 0;
    // Kept as the 32-bit number the client passed and turned back into a handle for each slide.
    DWORD m_slideWindow = 0;
    PictureWindow m_view, m_slideView;
};

VLDispatchServer* CreateRastrelDocument() {
    return new RastrelDocument;
}

} // namespace

// A window that is merely hidden is still returned; one that was destroyed gives null.
HWND VLPictureServerWindowForTest() {
    return RastrelDocument::LastShown() && IsWindow(RastrelDocument::LastShown())
               ? RastrelDocument::LastShown()
               : nullptr;
}

void VLRegisterPictureServer() {
    VLRegisterInProcServer("Rastrel.Document", CreateRastrelDocument);
}
