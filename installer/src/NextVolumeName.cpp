/*
 * Derives the name of the volume that follows by raising the last character of the lower-cased
 * file name by one, so "C:\DATA.001" gives "data.002"; an empty name stays empty.
 */
#include "installer/ArchiveFormat.h"
#include "installer/CFileSpec.h"

CString NextVolumeName(LPCSTR volumePath) {
    CString name = CFileSpec(volumePath).GetNameExt();
    if (name.IsEmpty()) return name;
    name.MakeLower();
    name.SetAt(name.GetLength() - 1, char(name[name.GetLength() - 1] + 1));
    return name;
}
