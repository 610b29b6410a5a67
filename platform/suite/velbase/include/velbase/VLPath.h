#pragma once
// A DOS path held as its text: drive, directory, stem and extension in one string. '/' counts as '\', and
// "\\server\share" is a drive. Every setter rebuilds the whole text with MakePath.

#include "base/CString.h"

class CListBox;

class VLPath : public CString {
public:
    VLPath() = default;
    VLPath(const CString& s) : CString(s) {}
    VLPath(const char* psz) : CString(psz) {}
    VLPath(LPCSTR dir, LPCSTR name, LPCSTR ext) : CString(MakePath(dir, name, ext)) {}
    VLPath(const VLPath&) = default;
    VLPath& operator=(const VLPath&) = default;
    VLPath& operator=(const CString& s) {
        CString::operator=(s);
        return *this;
    }
    VLPath& operator=(const char* psz) {
        CString::operator=(psz);
        return *this;
    }
    ~VLPath() = default;

    CString GetDrive() const { return ExtractDrive(*this); }
    CString GetDirectory() const { return ExtractDirectory(*this); }
    CString GetDirectoryWithDrive() const { return ExtractDirectoryWithDrive(*this); }
    CString GetFileName() const { return ExtractFileName(*this); }
    CString GetFileStem() const { return ExtractFileStem(*this); }
    CString GetFileExt() const { return ExtractFileExt(*this); }
    CString GetPathNoExtention() const { return ExtractPathNoExtention(*this); }
    BOOL FindFile() const { return FindFile(*this); }

    void SetDrive(LPCSTR drive) { *this = MakePath(CString(drive) + GetDirectory(), GetFileName(), ""); }
    void SetDirectory(LPCSTR dir) { *this = MakePath(GetDrive() + dir, GetFileName(), ""); }
    void SetDirectoryWithDrive(LPCSTR dir) { *this = MakePath(dir, GetFileName(), ""); }
    void SetFileName(LPCSTR name) { *this = MakePath(GetDirectoryWithDrive(), name, ""); }
    void SetFileStem(LPCSTR stem) { *this = MakePath(GetDirectoryWithDrive(), stem, GetFileExt()); }
    void SetFileExt(LPCSTR ext) { *this = MakePath(GetDirectoryWithDrive(), GetFileStem(), ext); }

    BOOL IsValidDrive() const { return IsValidDrive(*this); }
    BOOL IsValidPath() const { return IsValidPath(*this); }
    BOOL IsValidFilename() const { return IsValidFilename(*this); }

    // For C:\P\x.PCX: drive "C:", directory "\P\", with drive "C:\P\", name "x.PCX", stem "x", extension
    // ".PCX" (empty when the name has no dot, whatever dots the folders have), no extension "C:\P\x".
    static CString ExtractDrive(LPCSTR path);
    static CString ExtractDirectory(LPCSTR path);
    static CString ExtractDirectoryWithDrive(LPCSTR path);
    static CString ExtractFileName(LPCSTR path);
    static CString ExtractFileStem(LPCSTR path);
    static CString ExtractFileExt(LPCSTR path);
    static CString ExtractPathNoExtention(LPCSTR path);

    // dir, one separator (none after an empty dir or a bare "C:"), name, then ext with exactly one dot
    // ("BMP" and ".BMP" alike; nothing for an empty ext).
    static CString MakePath(LPCSTR dir, LPCSTR name, LPCSTR ext);
    // Appends '\' unless a separator ends the text; empty text stays empty.
    static CString& AddSlash(CString& path);

    // Something exists at the path (wildcards allowed).
    static BOOL FindFile(LPCSTR path);
    // The path's drive is in the drive table; a path without a drive is on the current drive.
    static BOOL IsValidDrive(LPCSTR path);
    // The path's directory (with its drive) exists.
    static BOOL IsValidPath(LPCSTR path);
    // A name that a file may have: not empty, without \ / : * ? " < > | or control characters.
    static BOOL IsValidFilename(LPCSTR name);

    // The path's pattern listed into the list box through LB_DIR (files); the list box's answer. Defined
    // with the controls (velbasectl).
    int LB_Dir(CListBox& listBox) const;
    static int LB_Dir(CListBox& listBox, LPCSTR path);
};
