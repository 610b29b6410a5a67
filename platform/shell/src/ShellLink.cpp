/*
 * Provides the shell link object and the few COM calls needed to create it. A caller gets a
 * CShellLink from CoCreateInstance, fills it through IShellLink, then asks for IPersistFile and
 * calls Save, which hands a copy of the collected LinkData to SaveLinkFile. Both interfaces belong
 * to one object with one reference count. CoInitialize and CoUninitialize merely keep a counter,
 * which CoCreateInstance does not look at.
 */
#include "shell/ShellLink.h"

#include "LinkFile.h"
#include "ShellState.h"

#include "base/CodePage.h"

#include <cstring>

namespace {

int g_comStarts = 0;

void CopyOut(const std::string& s, LPSTR dst, int cch) {
    if (!dst || cch <= 0) return;
    // cch includes the terminator: with 4, at most 3 bytes are copied and a longer string is cut
    // without an error.
    size_t n = std::min(s.size(), size_t(cch - 1));
    std::memcpy(dst, s.data(), n);
    dst[n] = 0;
}

class CShellLink final : public IShellLink, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // IUnknown is answered with the IShellLink pointer whichever interface is asked, because
        // COM compares IUnknown pointers to tell whether two interfaces are the same object.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLink))
            *ppv = static_cast<IShellLink*>(this);
        else if (IsEqualIID(riid, IID_IPersistFile))
            *ppv = static_cast<IPersistFile*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ++m_refs;
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied because the member is gone after delete.
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetDescription(LPCSTR s) override { return Set(m_link.description, s); }
    HRESULT GetDescription(LPSTR s, int cch) override {
        CopyOut(m_link.description, s, cch);
        return S_OK;
    }
    HRESULT SetPath(LPCSTR s) override { return Set(m_link.path, s); }
    HRESULT GetPath(LPSTR s, int cch, void*, DWORD) override {
        CopyOut(m_link.path, s, cch);
        return S_OK;
    }
    HRESULT SetArguments(LPCSTR s) override { return Set(m_link.arguments, s); }
    HRESULT SetIconLocation(LPCSTR s, int index) override {
        m_link.iconIndex = index;
        return Set(m_link.iconPath, s);
    }
    HRESULT SetWorkingDirectory(LPCSTR s) override { return Set(m_link.workingDir, s); }
    HRESULT SetHotkey(WORD key) override {
        m_link.hotkey = key;
        return S_OK;
    }
    HRESULT SetShowCmd(int cmd) override {
        m_link.showCmd = cmd;
        return S_OK;
    }

    HRESULT Save(LPCOLESTR name, BOOL remember) override {
        if (!name || !*name) return E_INVALIDARG;
        // Works on a copy, so the name filled in below does not stick: a second Save under another
        // name gets that name instead.
        vlshell::LinkData link = m_link;
        if (link.description.empty()) {
            // A desktop entry needs a name: the file's own.
            link.description = vlshell::LeafOf(name, true);
        }
        if (!vlshell::SaveLinkFile(name, link)) return STG_E_CANTSAVE;
        if (remember) m_file = name;
        return S_OK;
    }
    HRESULT Save(LPCWSTR name, BOOL remember) override {
        if (!name) return E_INVALIDARG;
        // The converted string lives until the call returns. An empty name is refused there with
        // the same code.
        return Save(VLUtf16ToAnsi(name).c_str(), remember);
    }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }

private:
    // A null string is refused and leaves the field as it was.
    static HRESULT Set(std::string& field, LPCSTR s) {
        if (!s) return E_INVALIDARG;
        field = s;
        return S_OK;
    }
    // Starts at 1 for the creator; CoCreateInstance gives that reference up.
    ULONG m_refs = 1;
    vlshell::LinkData m_link;
    std::string m_file;
};

} // namespace

void VLExportLinksToDesktop(bool on) {
    vlshell::SetLinkExport(on);
}

BOOL VLDeleteLink(LPCSTR dosPath) {
    return dosPath && *dosPath && vlshell::DeleteLinkFile(dosPath);
}

HRESULT CoInitialize(void*) {
    // The first call gives S_OK and nested ones S_FALSE, which also counts as success.
    return g_comStarts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (g_comStarts > 0) --g_comStarts;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    if (!IsEqualCLSID(rclsid, CLSID_ShellLink)) return REGDB_E_CLASSNOTREG;
    auto* link = new CShellLink;
    // On success the count goes to 2 and Release brings it back to 1, the caller's reference. For
    // an unsupported interface it drops from 1 to 0, which deletes the object, and *ppv stays
    // null.
    HRESULT hr = static_cast<IShellLink*>(link)->QueryInterface(riid, ppv);
    static_cast<IShellLink*>(link)->Release();
    return hr;
}
