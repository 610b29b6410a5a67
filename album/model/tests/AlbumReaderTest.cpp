// The reader of older albums: bound by name, unloaded again when an entry is missing.

#include "AlbumTestEnv.h"

#include "model/SAlbumReader.h"

#include "resources/ModuleTable.h"

namespace {

// Looks for the folder anywhere in the path, so callers pass it with slashes on both sides to
// match a whole folder name.
bool ReaderLive(const char* folder) {
    for (const VLModuleInfo& m : VLLiveModules())
        if (m.live && m.nativePath.find(folder) != std::string::npos) return true;
    return false;
}

} // namespace

// Each test picks its reader folder before it constructs an SAlbumReader, because the module and
// any message are expected right after construction.
class AlbumReader : public AlbumTestEnv {
protected:
    void UseReaders(const char* kind) {
        // The resource library was found in the program folder already; the reader lives in a folder of its
        // own.
        char folder[1024];
        std::snprintf(folder, sizeof folder, "%s/%s", VL_ALBUM_READERS, kind);
        VLSetProgramFolder(folder);
    }
};

TEST_F(AlbumReader, AMissingEntryNamesTheLibraryAndUnloadsIt) {
    UseReaders("partial");
    {
        // The inner block destroys the reader first, so the single message and the unloaded module
        // are checked after its whole life.
        SAlbumReader reader;
        // One missing entry leaves no module and no entry pointers, rather than a partly bound
        // reader.
        EXPECT_EQ(SAlbumReader::Module(), nullptr);
        EXPECT_EQ(reader.m_OpenAlbum, nullptr);
        EXPECT_EQ(reader.m_GetPicture, nullptr);
    }
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    const std::string text = VLMessageBoxes()[0].text;
    EXPECT_EQ(text, Str(1103) + "ALB_RM32.DLL");
    EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_OK));
    // Checked by name here and by path below, so a copy that is still loaded shows up either way.
    EXPECT_EQ(GetModuleHandle("ALB_RM32.DLL"), nullptr);
    EXPECT_FALSE(ReaderLive("/partial/"));
}

TEST_F(AlbumReader, AMissingLibraryIsReportedTheSameWay) {
    // There is no library to unload here, yet the message must be the same as for a missing entry.
    UseReaders("none");
    SAlbumReader reader;
    EXPECT_EQ(SAlbumReader::Module(), nullptr);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(1103) + "ALB_RM32.DLL");
}

TEST_F(AlbumReader, ACompleteLibraryPassesCallsThrough) {
    UseReaders("complete");
    SAlbumReader reader;
    ASSERT_NE(SAlbumReader::Module(), nullptr);
    EXPECT_TRUE(VLMessageBoxes().empty());
    EXPECT_TRUE(ReaderLive("/complete/"));

    // Starts at -1, so the 15 must have come from the library.
    LONG entries = -1;
    EXPECT_EQ(reader.OpenAlbum("C:\\OLD\\PETS.ALB", &entries), 0);
    EXPECT_EQ(entries, 15);
    // A result other than 0 must reach the caller unchanged.
    EXPECT_EQ(reader.OpenAlbum("X", &entries), 5);
    char name[260] = {};
    EXPECT_EQ(reader.GetCategory(name, 260), 0);
    EXPECT_STREQ(name, "size 260");
    char path[260], description[260], second[260], label[256], disc[256];
    LONG drive = 0;
    // The buffers are passed with different sizes where possible, and the library writes the size
    // it got into the text, so swapped arguments would show up as a wrong number.
    EXPECT_EQ(reader.GetPicture(path, 260, description, 259, second, 258, label, 256, disc, 255, &drive, 2),
              1002);
    EXPECT_STREQ(path, "path 260");
    EXPECT_STREQ(description, "description 259");
    EXPECT_STREQ(second, "second 258");
    EXPECT_STREQ(label, "label 256");
    EXPECT_STREQ(disc, "disc 255");
    EXPECT_EQ(drive, 5);
    EXPECT_EQ(reader.GetPicture(path, 260, description, 260, second, 260, label, 256, disc, 256, &drive, 3),
              1);
    reader.CloseAlbum();

    SAlbumReader::Unload();
    EXPECT_EQ(SAlbumReader::Module(), nullptr);
    EXPECT_FALSE(ReaderLive("/complete/"));
    // A second Unload must do nothing and raise no message.
    SAlbumReader::Unload();
    EXPECT_EQ(SAlbumReader::Module(), nullptr);
    EXPECT_TRUE(VLMessageBoxes().empty());
}
