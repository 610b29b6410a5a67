/*
 * Keeps the table that maps drive letters to native folders and answers the Win32 and runtime
 * drive calls from it. Loaded builds the table on first use from built-in defaults and then
 * drives.ini; the VL functions change that same table in memory and leave the ini file alone.
 * FindDrive goes from letter to folder, MountOf from native path to letter. Calls that take a root
 * argument check it through RootDrive, and the free space figures come through Statvfs, which sets
 * the last error itself when it fails.
 */
#include "base/Drives.h"

#include "base/CodePage.h"
#include "base/StateDirs.h"

#include "DriveTable.h"
#include "PathText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace vl_files_detail {

namespace {

using Table = std::array<std::optional<Drive>, 26>;

// The outer optional tells a table not yet loaded from a loaded one without drives; emptying it is
// what makes Loaded start again.
std::optional<Table>& TheTable() {
    static std::optional<Table> table;
    return table;
}

// The result indexes the table, so callers must turn away -1 before using it.
int IndexOf(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

Drive MakeDrive(const std::string& path, UINT type, std::string label) {
    Drive d;
    d.native = NormalizeNative(path);
    char buf[PATH_MAX];
    // realpath fails when the folder does not exist; real then equals native, and the drive is
    // still mapped. The links are resolved once, here, so a link changed later goes unnoticed
    // until the drive is made again.
    d.real = ::realpath(d.native.c_str(), buf) ? std::string(buf) : d.native;
    d.type = type;
    d.label = std::move(label);
    return d;
}

std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Sections name a letter ([D:] or [D]); Path, Type and Label change what the letter had.
void ReadDrivesIni(Table& t) {
    // If the file cannot be opened, the loop reads nothing and the defaults stand.
    std::ifstream in(VLRootDir() + "/drives.ini");
    std::string line;
    int cur = -1;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            std::string name =
                Trim(line.substr(1, line.find(']') == std::string::npos ? 0 : line.find(']') - 1));
            // Cleared before the name is checked, so the keys under a bad section are skipped and
            // do not land on the previous drive. A line without ']' yields an empty name and ends
            // up the same way.
            cur = -1;
            if ((name.size() == 1 || (name.size() == 2 && name[1] == ':')) && IndexOf(name[0]) >= 0) {
                cur = IndexOf(name[0]);
                // A letter that is already mapped keeps its values, so a [C:] section with only a
                // Label renames the default drive and leaves its folder alone.
                if (!t[cur]) t[cur] = Drive{};
            }
            continue;
        }
        size_t eq = line.find('=');
        if (cur < 0 || eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        Drive& d = *t[cur];
        if (VLCompareNoCase(key, "Path") == 0) {
            // A relative path is ignored. The type and label read so far are handed on, so the
            // keys of a section may come in any order.
            if (!value.empty() && value[0] == '/') d = MakeDrive(value, d.type, d.label);
        } else if (VLCompareNoCase(key, "Type") == 0) {
            char* end = nullptr;
            long v = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a number from 2 to 6: "3x" fails on the leftover text and an
            // empty value on the range, and the old type stays.
            if (end && *end == 0 && v >= 2 && v <= 6) d.type = UINT(v);
        } else if (VLCompareNoCase(key, "Label") == 0) {
            d.label = PathUtf8ToAnsi(value);
        }
    }
    // A section without a usable path maps nothing.
    for (auto& d : t)
        if (d && d->native.empty()) d.reset();
}

// C is the home folder, or the root when HOME is unset or not absolute, and Z is the root. The ini
// file is read last so that it can override both.
Table& Loaded() {
    auto& t = TheTable();
    if (!t) {
        t.emplace();
        const char* home = std::getenv("HOME");
        (*t)['C' - 'A'] = MakeDrive(home && *home == '/' ? home : "/", DRIVE_FIXED, "");
        (*t)['Z' - 'A'] = MakeDrive("/", DRIVE_FIXED, "");
        ReadDrivesIni(*t);
    }
    return *t;
}

// The mount must end at a component boundary: "/home/u" holds "/home/u/x" with rest "x", but not
// "/home/user". The root is handled apart because it already ends in the slash that the boundary
// test looks for.
bool Holds(const std::string& mount, const std::string& path, std::string* rest) {
    if (mount == "/") {
        *rest = path.substr(1);
        return true;
    }
    if (path.compare(0, mount.size(), mount) != 0) return false;
    if (path.size() == mount.size()) {
        rest->clear();
        return true;
    }
    if (path[mount.size()] != '/') return false;
    *rest = path.substr(mount.size() + 1);
    return true;
}

} // namespace

// The pointer leads into the table itself, so it must not be kept across VLResetDriveTable,
// VLSetDrive or VLRemoveDrive.
const Drive* FindDrive(char letter) {
    int i = IndexOf(letter);
    if (i < 0) return nullptr;
    auto& d = Loaded()[size_t(i)];
    return d ? &*d : nullptr;
}

// With C on "/home/u" and Z on "/", "/home/u/x" gives C and "x", while "/etc" gives Z and "etc".
// rest is left untouched when the result is 0.
char MountOf(const std::string& native, std::string* rest) {
    char best = 0;
    size_t bestLen = 0;
    std::string r;
    auto& t = Loaded();
    for (int i = 0; i < 26; ++i) {
        if (!t[size_t(i)]) continue;
        // Both forms are tried because getcwd reports a path with its links resolved, which would
        // not match a mount that was named through a link.
        for (const std::string* m : {&t[size_t(i)]->native, &t[size_t(i)]->real}) {
            // The strict comparison lets the earlier letter win a tie: when HOME is "/", C is
            // chosen over Z.
            if ((best == 0 || m->size() > bestLen) && Holds(*m, native, &r)) {
                best = char('A' + i);
                bestLen = m->size();
                *rest = r;
            }
        }
    }
    return best;
}

} // namespace vl_files_detail

using namespace vl_files_detail;

// The next lookup reads HOME and drives.ini afresh; drives set or removed by call are forgotten.
void VLResetDriveTable() {
    TheTable().reset();
}

void VLSetDrive(char letter, const std::string& nativePath, UINT type, LPCSTR label) {
    int i = IndexOf(letter);
    if (i < 0) return;
    // The whole entry is replaced, so a free space cap set earlier goes back to none and has to be
    // set again.
    Loaded()[size_t(i)] = MakeDrive(nativePath, type, label ? label : "");
}

void VLRemoveDrive(char letter) {
    int i = IndexOf(letter);
    if (i >= 0) Loaded()[size_t(i)].reset();
}

// A negative count lifts the cap. An unmapped letter is ignored, so the drive has to be set first.
void VLSetDriveFreeBytes(char letter, long long bytes) {
    int i = IndexOf(letter);
    if (i >= 0 && Loaded()[size_t(i)]) Loaded()[size_t(i)]->freeBytes = bytes;
}

namespace {

// The drive a root argument names: "C:\", "C:" or NULL for the current drive.
const Drive* RootDrive(LPCSTR root, char* pLetter = nullptr) {
    // The tests below run from left to right and stop at the first mismatch, so a short string is
    // not read past its NUL.
    char letter = root ? root[0] : CurrentDosDir()[0];
    if (root && (root[0] == 0 || root[1] != ':' ||
                 (root[2] != 0 && !((root[2] == '\\' || root[2] == '/') && root[3] == 0))))
        return nullptr;
    if (pLetter) *pLetter = char(letter & ~0x20);
    return FindDrive(letter);
}

// Copies text into a caller's buffer with the Win32 length rule: the length without the NUL when it
// fits, else the size needed with the NUL.
UINT PutText(const std::string& s, LPSTR buf, UINT size) {
    // For a text of 10 characters, a buffer of 10 is too small and gives 11; a buffer of 11 is
    // filled and gives 10. Nothing is written when it does not fit.
    if (!buf || size <= s.size()) return UINT(s.size() + 1);
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return UINT(s.size());
}

bool Statvfs(const std::string& native, struct statvfs* st, const Drive* d) {
    if (::statvfs(native.c_str(), st) == 0) {
        // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is zero.
        unsigned long long unit = st->f_frsize ? st->f_frsize : st->f_bsize;
        if (d && d->freeBytes >= 0 && unit) {
            // The cap is rounded down to whole blocks: 10000 bytes in units of 4096 allow 2. It
            // can only lower the free counts, and the total stays as it is.
            auto cap = decltype(st->f_bavail)((unsigned long long)d->freeBytes / unit);
            st->f_bavail = std::min(st->f_bavail, cap);
            st->f_bfree = std::min(st->f_bfree, cap);
        }
        return true;
    }
    bool removable = d && (d->type == DRIVE_REMOVABLE || d->type == DRIVE_CDROM);
    // errno is passed by value before PathErrno makes its own stat call, which could overwrite it.
    SetLastError(DWORD(removable ? ERROR_NOT_READY : PathErrno(errno, native)));
    return false;
}

} // namespace

UINT GetDriveType(LPCSTR lpRootPathName) {
    const Drive* d = RootDrive(lpRootPathName);
    return d ? d->type : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives() {
    DWORD mask = 0;
    // Bit 0 is A, so a table with only C and Z gives 0x2000004.
    for (int i = 0; i < 26; ++i)
        if (FindDrive(char('A' + i))) mask |= DWORD(1) << i;
    return mask;
}

// C and Z make two entries of four characters with their NULs: the call needs room for 9 and
// returns 8 on success, or 9 when the buffer is missing or too small.
DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string all;
    for (int i = 0; i < 26; ++i) {
        if (!FindDrive(char('A' + i))) continue;
        all += char('A' + i);
        all += ":\\";
        all += '\0';
    }
    // The list ends with a second NUL; the count leaves that one out.
    if (!lpBuffer || nBufferLength < all.size() + 1) return DWORD(all.size() + 1);
    std::memcpy(lpBuffer, all.data(), all.size());
    lpBuffer[all.size()] = 0;
    return DWORD(all.size());
}

BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer,
                          DWORD nFileSystemNameSize) {
    char letter = 0;
    const Drive* d = RootDrive(lpRootPathName, &letter);
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat st {};
    if (::stat(d->native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        bool removable = d->type == DRIVE_REMOVABLE || d->type == DRIVE_CDROM;
        SetLastError(DWORD(removable ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND));
        return FALSE;
    }
    std::string fs = d->type == DRIVE_CDROM ? "CDFS" : "FAT";
    // Both buffers are checked before anything is stored, so a failed call leaves all the outputs
    // as they were.
    if ((lpVolumeNameBuffer && nVolumeNameSize <= d->label.size()) ||
        (lpFileSystemNameBuffer && nFileSystemNameSize <= fs.size())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (lpVolumeNameBuffer) std::memcpy(lpVolumeNameBuffer, d->label.c_str(), d->label.size() + 1);
    if (lpFileSystemNameBuffer) std::memcpy(lpFileSystemNameBuffer, fs.c_str(), fs.size() + 1);
    if (lpVolumeSerialNumber) {
        // A stable number per letter and folder.
        DWORD h = 2166136261u;
        // The letter goes in first, in upper case from RootDrive, so "c:\" and "C:\" agree while
        // two letters on one folder differ.
        for (char c : std::string(1, letter) + d->native)
            h = (h ^ BYTE(c)) * 16777619u;
        *lpVolumeSerialNumber = h;
    }
    if (lpMaximumComponentLength) *lpMaximumComponentLength = 255;
    if (lpFileSystemFlags) *lpFileSystemFlags = FILE_CASE_PRESERVED_NAMES;
    return TRUE;
}

BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
    const Drive* d = RootDrive(lpRootPathName);
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct statvfs st {};
    if (!Statvfs(d->native, &st, d)) return FALSE;
    unsigned long long cluster = st.f_frsize ? st.f_frsize : st.f_bsize;
    if (cluster == 0) cluster = 512;
    // A cluster of 4096 is reported as 8 sectors of 512. One that is not a multiple of 512 becomes
    // a single sector of its own size, so the product stays exact.
    DWORD bytesPerSector = cluster % 512 == 0 ? 512 : DWORD(cluster);
    DWORD sectorsPerCluster = DWORD(cluster / bytesPerSector);
    // Products of clusters and cluster size stay below 2^31 (65535 clusters of 32 KB at most).
    unsigned long long maxClusters = 2147450880ull / cluster;
    // For clusters of 4096 the limit is 524280; a larger volume reports that count.
    auto clamp = [&](unsigned long long n) { return DWORD(n > maxClusters ? maxClusters : n); };
    if (lpSectorsPerCluster) *lpSectorsPerCluster = sectorsPerCluster;
    if (lpBytesPerSector) *lpBytesPerSector = bytesPerSector;
    if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = clamp(st.f_bavail);
    if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = clamp(st.f_blocks);
    return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    std::string native;
    LONG err = 0;
    // Any folder will do here, not only a root, and the figures are those of the file system that
    // holds it, which may be mounted below the drive's folder.
    if (!ResolvePath(lpDirectoryName ? lpDirectoryName : CurrentDosDir().c_str(), &native, &err)) {
        SetLastError(DWORD(err));
        return FALSE;
    }
    std::string rest;
    // When no mount holds the path, MountOf gives 0 and FindDrive NULL, which Statvfs takes as a
    // drive without a cap.
    const Drive* d = FindDrive(MountOf(native, &rest));
    struct statvfs st {};
    if (!Statvfs(native, &st, d)) return FALSE;
    unsigned long long unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = st.f_bavail * unit;
    if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = st.f_blocks * unit;
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = st.f_bfree * unit;
    return TRUE;
}

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    // If no drive holds the folder the text is empty, and a buffer with room for the NUL then
    // gives 0, the Win32 sign of failure.
    return PutText(NativeToDosString(VLWindowsDirNative()), lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) {
    return PutText(NativeToDosString(VLWindowsDirNative() + "/System"), lpBuffer, uSize);
}

int _getdrive() {
    // The runtime counts from A as 1, so C is 3.
    return CurrentDosDir()[0] - 'A' + 1;
}

unsigned _getdiskfree(unsigned drive, _diskfree_t* df) {
    // 0 means the current drive and 1 to 26 mean A to Z; a higher number would build a root that
    // is not a letter.
    if (!df || drive > 26) return EINVAL;
    char root[4] = {char(drive ? 'A' + drive - 1 : CurrentDosDir()[0]), ':', '\\', 0};
    const Drive* d = RootDrive(root);
    if (!d) return EINVAL;
    struct statvfs st {};
    if (!Statvfs(d->native, &st, d)) return EINVAL;
    // The runtime's counts are those of the NT call: whole clusters, not the 2 GB form of GetDiskFreeSpace.
    unsigned long long cluster = st.f_frsize ? st.f_frsize : st.f_bsize;
    if (cluster == 0) cluster = 512;
    unsigned bytesPerSector = cluster % 512 == 0 ? 512 : unsigned(cluster);
    auto clamp = [](unsigned long long n) { return unsigned(n > 0xFFFFFFFFull ? 0xFFFFFFFFull : n); };
    df->total_clusters = clamp(st.f_blocks);
    df->avail_clusters = clamp(st.f_bavail);
    df->sectors_per_cluster = unsigned(cluster / bytesPerSector);
    df->bytes_per_sector = bytesPerSector;
    return 0;
}
