#pragma once
// Drive letters over native folders, and the drive and directory calls of Win32 and the C run-time.
// C: is $HOME and Z: the file-system root (fixed disks); <root>/drives.ini adds or changes letters:
//   [D:]
//   Path=/media/cdrom     (native, absolute)
//   Type=5                (2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk)
//   Label=CALENDARS       (volume label)

#include "base/Types.h"

#include <string>

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

// The table is read on first use; a reset makes the next use read $HOME and drives.ini again.
void VLResetDriveTable();
// Test hooks: map a letter to a native folder (which need not exist yet), or take it away.
void VLSetDrive(char letter, const std::string& nativePath, UINT type = DRIVE_FIXED, LPCSTR label = "");
void VLRemoveDrive(char letter);
// Test hook: the free-space calls report at most this many bytes free on the letter; -1 lifts the cap.
void VLSetDriveFreeBytes(char letter, long long bytes);

UINT GetDriveType(LPCSTR lpRootPathName);
DWORD GetLogicalDrives();
DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer);
BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize);
// The 32-bit form clamps free and total space to just under 2 GB, as the system's signed products need.
BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);
BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);

// The virtual Windows directory and its System folder, in DOS form.
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);

struct _diskfree_t {
    unsigned total_clusters;
    unsigned avail_clusters;
    unsigned sectors_per_cluster;
    unsigned bytes_per_sector;
};
// The current drive, 1 for A:.
int _getdrive();
// drive 0 is the current drive, 1 is A:; 0 on success. The cluster counts are the drive's own (up to
// 2^32 - 1), not clamped to 2 GB as GetDiskFreeSpace's are.
unsigned _getdiskfree(unsigned drive, _diskfree_t* driveinfo);
