// Kept apart from the storage headers, whose integer unions the drive header declares too.
#include "base/CString.h"
#include "base/Drives.h"

CString VolumeLabelOfDrive(char letter) {
    const char root[4] = {letter, ':', '\\', 0};
    char label[256] = {};
    if (!GetVolumeInformation(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return CString("");
    label[255] = 0;
    return CString(label);
}
