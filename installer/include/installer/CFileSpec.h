#pragma once
// One Windows path that can be taken apart into drive, directory, name and extension, rebuilt, and asked
// about the file system. A directory ends in "\" (C:\APP\). Paths are DOS paths; the layer maps them.

#include "base/CString.h"
#include "base/Handle.h"

#include <ctime>

class CFileSpec {
public:
    // Where a path made from a location kind points; every kind gives a directory ending in "\".
    enum Location {
        kCurrentDirectory = 0,
        kWindowsDirectory = 1,
        kSystemDirectory = 2,
        kProgramDirectory = 3,
        kTempDirectory = 4,
    };

    CFileSpec() = default;
    // A copy takes the path only, never an open search.
    CFileSpec(const CFileSpec& other) : m_path(other.m_path) {}
    explicit CFileSpec(LPCSTR path) : m_path(path) {}
    explicit CFileSpec(Location kind);
    CFileSpec& operator=(const CFileSpec& other) {
        if (this != &other) m_path = other.m_path;
        return *this;
    }
    ~CFileSpec();

    // Absolute form of the path.
    void GetFullPath(CString& out) const;
    CString GetFullPath() const;

    // Any output may be null. The directory keeps a root "\" but loses the trailing "\" of a longer one.
    void Split(CString* drive, CString* dir, CString* name, CString* ext) const;
    void GetDrive(CString& out) const;
    void GetDirectory(CString& out) const;
    // Drive, colon and directory; empty when the path has no drive.
    void GetDriveDir(CString& out) const;
    // Name, plus a dot and the extension when there is one.
    void GetNameExt(CString& out) const;
    CString GetNameExt() const;

    void SetDrive(char letter);
    // The directory is made to begin and end with "\".
    void SetDirectory(LPCSTR dir);
    // The text, which may carry a drive, replaces drive and directory.
    void SetDriveDir(LPCSTR path);
    void SetName(LPCSTR name);
    void SetExtension(LPCSTR ext);
    // Replaces name and extension by the text, which may carry its own extension.
    void SetNameExt(LPCSTR nameExt);
    void AppendDirectory(LPCSTR sub);
    // Drops the directory's last component; removed (when given) receives it without backslashes.
    void UpDirectory(CString* removed = nullptr);

    void Clear() { m_path.Empty(); }
    void SetToRoot();
    void SetToCurrentDirectory();
    void SetToWindowsDirectory();
    void SetToSystemDirectory();
    void SetToTempDirectory();
    void SetToProgramDirectory();
    void SetToProgramFile();

    BOOL Exists() const;
    BOOL DirectoryPresent() const;
    // The first entry matching the path whose attributes share a bit with the mask takes the place of
    // name and extension (a directory then ends in "\"). The search stays open while this object lives.
    BOOL FindFirst(DWORD attributeMask);
    DWORD GetSize() const;
    // Seconds since 1970, 0 when unavailable.
    time_t GetModifiedTime() const;
    BOOL Delete() const;
    BOOL Rename(LPCSTR newPath) const;
    // The only operation that changes the process's current directory.
    BOOL ChangeTo() const;
    BOOL RemoveDirectory() const;
    BOOL CreateDirectory(BOOL recursive) const;
    // Throws the class library's file exception when the directory cannot be made.
    void CreateDirectoryOrThrow(BOOL recursive) const;
    BOOL GetDiskFreeSpace(DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                          DWORD* totalClusters) const;
    // Tries random eight-character names (the extension kept) until one is free; FALSE when every try
    // was taken. With checkExists 0 the first name is taken as it is.
    BOOL MakeUniqueName(BOOL checkExists, int attempts);

    // Equal when the absolute forms agree, ignoring case.
    bool operator==(const CFileSpec& other) const;
    bool operator!=(const CFileSpec& other) const { return !(*this == other); }

    const CString& GetPath() const { return m_path; }
    operator LPCSTR() const { return m_path; }

private:
    // Drive and directory as a path the file calls take, also without a drive.
    CString DirectoryText() const;
    void CloseSearch();

    CString m_path;
    DWORD m_searchMask = 0;
    HANDLE m_search = nullptr;
};

// Composes a path: "D:", the directory with a "\" after it unless it ends in one, the name, and a dot and
// the extension unless the extension is empty or begins with a dot. Only the drive's first character counts.
CString MakePath(LPCSTR drive, LPCSTR dir, LPCSTR name, LPCSTR ext);

// A random name of at most twenty hex digits from the run-time's generator, which is never seeded.
CString MakeRandomName(int length);

void StripLeadingChar(CString& s, char c);
// Only when the text is longer than one character.
void StripLeadingBackslash(CString& s);
void StripTrailingChar(CString& s, char c);
// Only when the text is at least two characters long, so "\" stays.
void StripTrailingBackslash(CString& s);
// An empty text becomes "\".
void EnsureLeadingBackslash(CString& s);
void EnsureTrailingBackslash(CString& s);
void TruncateString(CString& s, int n);
