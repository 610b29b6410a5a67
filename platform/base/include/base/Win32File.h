#pragma once
// The Win32 file calls: file handles, attributes, copying and moving, directories, temporary files and
// full path names. Every name is a DOS path (see DosPath.h).

#include "base/Handle.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr LONG ERROR_NEGATIVE_SEEK = 131;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
// Only synchronous calls are offered: an OVERLAPPED argument must be NULL.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Share modes hold across processes (ShareLock.h). FILE_FLAG_DELETE_ON_CLOSE deletes the file when its
// handle closes or the process ends; FILE_ATTRIBUTE_READONLY on a new file leaves out the write bits; the
// other attributes and flags are hints.
HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL CloseHandle(HANDLE hObject);

// A read-only file (no owner write bit) cannot be deleted, as on Win32.
BOOL DeleteFile(LPCSTR lpFileName);
// Fails when the new name exists; a file moves across file systems by copying.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Keeps the modification time and the read-only attribute.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Read-only is the owner write bit of a file; hidden is a name that begins with '.'; every regular file
// has the archive bit. Only read-only can be changed: "normal" gives the owner write bit back.
DWORD GetFileAttributes(LPCSTR lpFileName);
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);
// The working directory in DOS form; lengths follow the Win32 rule (without the NUL when it fits, else the
// size needed with it).
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectory(LPCSTR lpPathName);
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

// The per-user temporary folder ($TMPDIR/norvane-<uid>/, mode 0700) in DOS form, with a trailing '\'.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// uUnique 0: creates "<dir>\<first 3 prefix chars><hex>.TMP" with O_EXCL (mode 0600), trying the next
// number while the name is taken, and returns the number used; otherwise only forms the name. 0 on failure.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

inline HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    return CreateFile(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes, dwCreationDisposition,
                      dwFlagsAndAttributes, hTemplateFile);
}
inline DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    return GetTempPath(nBufferLength, lpBuffer);
}
inline UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    return GetTempFileName(lpPathName, lpPrefixString, uUnique, lpTempFileName);
}

// The POSIX descriptor behind a file handle, -1 for anything else.
int VLFileHandleDescriptor(HANDLE hFile);
// Test hook: after nBytes more bytes written through any file of the layer, writes fail as on a full disk;
// -1 turns failures off.
void VLFailWritesAfter(LONGLONG nBytes);
// Test hook: after nBytes more bytes written through any file of the layer, the process ends at once with
// exitCode, as a crash in the middle of a save would; -1 turns it off.
void VLDieWritesAfter(LONGLONG nBytes, int exitCode);
