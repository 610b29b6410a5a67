#pragma once
// The shell's link object and its file interface. A link is saved as a desktop-entry text file at the DOS
// path given; under <Windows>\Start Menu\Programs\<group> it also becomes a freedesktop entry and a menu of
// the group when the user opted in to desktop export.

#include "storage/Guid.h"
#include "storage/HResult.h"
#include "storage/Interfaces.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

inline constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellLink = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IShellLink : public IUnknown {
public:
    virtual HRESULT SetDescription(LPCSTR pszName) = 0;
    virtual HRESULT GetDescription(LPSTR pszName, int cch) = 0;
    virtual HRESULT SetPath(LPCSTR pszFile) = 0;
    virtual HRESULT GetPath(LPSTR pszFile, int cch, void* pfd, DWORD fFlags) = 0;
    virtual HRESULT SetArguments(LPCSTR pszArgs) = 0;
    virtual HRESULT SetIconLocation(LPCSTR pszIconPath, int iIcon) = 0;
    virtual HRESULT SetWorkingDirectory(LPCSTR pszDir) = 0;
    virtual HRESULT SetHotkey(WORD wHotkey) = 0;
    virtual HRESULT SetShowCmd(int iShowCmd) = 0;
};
using IShellLinkA = IShellLink;

class IPersistFile : public IUnknown {
public:
    // The name in the ANSI code page, or in wide characters as the shell's callers convert it.
    virtual HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    virtual HRESULT Save(LPCWSTR pszFileName, BOOL fRemember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR pszFileName) = 0;
};

// The object library: counted starts and ends; only the shell link is creatable through it here.
HRESULT CoInitialize(void* pvReserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);

// A program that makes shortcuts at the user's own request (an installer) turns desktop export on for the
// links it saves, whatever the user's opt-in says; file types stay opt-in.
void VLExportLinksToDesktop(bool on);
// Deletes a saved link and, for a link of a group, its desktop entry; the group's menu goes with the last
// entry. TRUE when the link file is gone.
BOOL VLDeleteLink(LPCSTR dosPath);
