#include "picserver/RastrelServer.h"

#include "base/FileMapping.h"
#include "gdi/PictureFile.h"
#include "ole/Automation.h"

#include <cstring>
#include <vector>

namespace {

class RastrelDocument : public VLDispatchServer {
public:
    ~RastrelDocument() override {
        for (HANDLE h : m_maps)
            CloseHandle(h);
    }

    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override {
        if (id != kRastrelLoadToMap || !(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (nArgs != 5) return DISP_E_BADPARAMCOUNT;
        if (args[0].vt != VT_BSTR || args[1].vt != VT_BSTR || args[2].vt != (VT_R8 | VT_BYREF) ||
            !args[2].pdblVal)
            return DISP_E_TYPEMISMATCH;
        *args[2].pdblVal = 0;
        result->vt = VT_ERROR;
        result->scode = LoadToMap(args[0].bstrVal, args[1].bstrVal, args[2].pdblVal);
        return S_OK;
    }

private:
    SCODE LoadToMap(const CString& path, const CString& mapName, double* size) {
        std::vector<BYTE> dib;
        if (!VLDecodePictureFile(path, dib)) return E_FAIL;
        HANDLE map =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(dib.size()), mapName);
        if (!map) return E_FAIL;
        if (GetLastError() == DWORD(ERROR_ALREADY_EXISTS)) {
            // Someone else's mapping: never write into it.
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
        m_maps.push_back(map);
        *size = double(dib.size());
        return S_OK;
    }

    std::vector<HANDLE> m_maps;
};

VLDispatchServer* CreateRastrelDocument() {
    return new RastrelDocument;
}

} // namespace

void VLRegisterPictureServer() {
    VLRegisterInProcServer("Rastrel.Document", CreateRastrelDocument);
}
