#include "installer/CFileSpec.h"

#include <gtest/gtest.h>

TEST(CFileSpec, SplitsIntoDriveDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char *drive, *dir, *name, *ext, *nameExt;
    };
    const Case cases[] = {
        {"C:\\", "C", "\\", "", "", ""},
        {"C:\\APP\\SETUP.EXE", "C", "\\APP", "SETUP", "EXE", "SETUP.EXE"},
        {"C:\\APP\\SUB\\", "C", "\\APP\\SUB", "", "", ""},
        {"\\APP\\A.B.C", "", "\\APP", "A.B", "C", "A.B.C"},
        {"README", "", "", "README", "", "README"},
        {"D:FILE.TXT", "D", "", "FILE", "TXT", "FILE.TXT"},
        {"dir/sub/file.tar.gz", "", "dir/sub/", "file.tar", "gz", "file.tar.gz"},
        {"..", "", "", ".", "", "."},
        {".profile", "", "", "", "profile", ".profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CString drive, dir, name, ext;
        CFileSpec spec(c.path);
        spec.Split(&drive, &dir, &name, &ext);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
        EXPECT_EQ(spec.GetNameExt(), c.nameExt);
        spec.Split(nullptr, nullptr, &name, nullptr);
        EXPECT_EQ(name, c.name);
    }
}
