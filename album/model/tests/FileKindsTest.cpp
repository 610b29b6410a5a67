// Kind lists from the Extensions settings, the filters made of the associated extensions, and the filter
// and default extension of every file kind of the dialogs.

#include "AlbumTestEnv.h"

#include "model/FileKinds.h"
#include "model/SSettings.h"

#include "settings/Registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// Checks how the extension settings and the file associations combine into kind lists, dialog
// filters and default extensions. A test first sets up settings and associations, then calls
// BuildKindLists, which fills the global lists that the filter and kind functions are asked about;
// a change made after that call would not be seen. Associations come from the test's registry
// through Associate or, in the last test, from desktop files in the scratch folder. Expected
// filters are put together from the resource library's own strings.
class FileKinds : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        g_settings.m_strPictures = "BMP|GIF|PCX|TIF|JPG|WMF|CGM|WPG|DRW|PCD||";
        g_settings.m_strVideo = "AVI||";
        g_settings.m_strAudio = "WAV|MID|RMI||";
    }
    // Writes the two registry entries that make an association: the extension names a type, and
    // the type has an open command. For .bmp these are the type Test.bmp and its
    // shell\open\command key.
    static void Associate(const char* ext) {
        std::string type = std::string("Test") + ext;
        RegSetValue(HKEY_CLASSES_ROOT, ext, REG_SZ, type.c_str(), DWORD(type.size()));
        const char* command = "C:\\VIEWER.EXE %1";
        RegSetValue(HKEY_CLASSES_ROOT, (type + "\\shell\\open\\command").c_str(), REG_SZ, command,
                    DWORD(std::strlen(command)));
    }
    // Folders are listed along with files, so a stray directory counts as a change too.
    std::set<std::string> FilesUnderRoot() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Root()))
            out.insert(e.path().string());
        return out;
    }
    std::string Supported() const { return Str(1056); }
    std::string Display(UINT id) const { return Str(id) + " " + Supported(); }
};

} // namespace

// An extension keeps its kind without an association, but only associated ones enter a filter. The
// ten picture, one video and three sound extensions of the settings make up the 14 of the combined
// list.
TEST_F(FileKinds, TheDefaultListsWithTwoAssociatedPictureTypes) {
    Associate(".bmp");
    Associate(".WMF");
    BuildKindLists();
    ASSERT_EQ(g_pictureKinds.size(), 10u);
    EXPECT_EQ(g_pictureKinds[0].extension, "BMP");
    EXPECT_EQ(g_pictureKinds[9].extension, "PCD");
    EXPECT_EQ(g_allKinds.size(), 14u);
    EXPECT_EQ(g_allKinds[10].extension, "AVI") << "pictures, then video, then sound";
    EXPECT_EQ(g_allKinds[11].extension, "WAV");
    EXPECT_EQ(std::string(GetFilterForKind(5, nullptr)), Display(1033) + "(*.BMP,*.WMF)|*.BMP;*.WMF||");
    EXPECT_EQ(KindOfExtension(".GIF"), 1) << "not associated, still a picture";
    // No video or sound type is known: those filters offer every file, and the combined one leaves them out.
    EXPECT_EQ(std::string(GetFilterForKind(6, nullptr)), "All Files (*.*)|*.*||");
    EXPECT_EQ(std::string(GetFilterForKind(7, nullptr)), "All Files (*.*)|*.*||");
    // The combined filter opens with one entry for all associated extensions together, then has
    // one for each kind that has any, and ends with all files.
    EXPECT_EQ(std::string(GetFilterForKind(4, nullptr)),
              Supported() + "(*.BMP,*.WMF)|*.BMP;*.WMF|" + Display(1033) +
                  "(*.BMP,*.WMF)|*.BMP;*.WMF|All Files (*.*)|*.*||");
    // These numbers are the kinds KindOfExtension returns: 1 picture, 2 sound, 3 video, 4 anything
    // else. The dialogs' filter numbers are a separate series, in which 5 is pictures, 6 video and
    // 7 sound.
    EXPECT_TRUE(HasAssociatedKind(1));
    EXPECT_FALSE(HasAssociatedKind(2));
    EXPECT_FALSE(HasAssociatedKind(3));
}

TEST_F(FileKinds, TheAllSupportedFilterWhole) {
    for (const char* ext : {".JPG", ".avi", ".wav", ".mid"})
        Associate(ext);
    // BMP stays in the settings without an association, so it must be absent from every filter
    // below. The order within a filter is that of the settings.
    g_settings.m_strPictures = "JPG|BMP||";
    BuildKindLists();
    EXPECT_EQ(std::string(GetFilterForKind(4, "ignored")),
              Supported() + "(*.JPG,*.AVI,*.WAV,*.MID)|*.JPG;*.AVI;*.WAV;*.MID|" + Display(1033) +
                  "(*.JPG)|*.JPG|" + Display(1035) + "(*.AVI)|*.AVI|" + Display(1034) +
                  "(*.WAV,*.MID)|*.WAV;*.MID|All Files (*.*)|*.*||");
    EXPECT_EQ(std::string(GetFilterForKind(6, nullptr)), Display(1035) + "(*.AVI)|*.AVI||");
    EXPECT_EQ(std::string(GetFilterForKind(7, nullptr)), Display(1034) + "(*.WAV,*.MID)|*.WAV;*.MID||");
    EXPECT_EQ(std::string(GetFilterForKind(8, nullptr)), "All Files (*.*)|*.*||");
    EXPECT_EQ(std::string(GetFilterForKind(9, "")), Display(1033) + "(*.JPG)|*.JPG||")
        << "no export type: the pictures";
    EXPECT_TRUE(HasAssociatedKind(2));
    EXPECT_TRUE(HasAssociatedKind(3));
}

TEST_F(FileKinds, KindsOfExtensionsAndOfDialogs) {
    BuildKindLists();
    // Case and a leading dot make no difference, but the whole extension has to agree: BM and
    // .BMPX are not pictures although each shares its start with BMP.
    const struct {
        const char* ext;
        int kind;
    } rows[] = {{".bmp", 1}, {"BMP", 1}, {"pcd", 1}, {".MID", 2}, {".wav", 2}, {".AVI", 3},
                {".TXT", 4}, {"DOC", 4}, {"", 4},    {".", 4},    {"BM", 4},   {".BMPX", 4}};
    for (const auto& r : rows)
        EXPECT_EQ(KindOfExtension(r.ext), r.kind) << r.ext;
    // Nothing has been associated in this test, yet kind 4 answers yes, while numbers outside 1 to
    // 4 answer no.
    EXPECT_TRUE(HasAssociatedKind(4));
    EXPECT_FALSE(HasAssociatedKind(0));
    EXPECT_FALSE(HasAssociatedKind(5));
    // Numbers without a filter of their own fall back to the album's, even one as far off as 77,
    // and the export type passed along changes nothing.
    for (UINT kind : {0u, 1u, 3u, 10u, 77u}) {
        EXPECT_EQ(std::string(GetFilterForKind(kind, "bmp")), "Pictavia Album (*.TAV)|*.tav||") << kind;
        EXPECT_EQ(std::string(DefaultExtensionForKind(kind)), "tav") << kind;
    }
    EXPECT_EQ(std::string(GetFilterForKind(2, nullptr)), "Pictavia Album (*.ALB)|*.ALB||");
    EXPECT_EQ(std::string(DefaultExtensionForKind(2)), "alb");
    for (UINT kind = 4; kind <= 9; ++kind)
        EXPECT_EQ(std::string(DefaultExtensionForKind(kind)), "") << kind;
}

// A token is asked about by its extension alone: nothing is made, and a token that cannot be an extension
// is never a file name's, so it is left out.
TEST_F(FileKinds, TokensMakeNoFileAndNoPathOfTheirOwn) {
    Associate(".bmp");
    // Of the six tokens only bmp remains, stored in capitals. The others contain a path separator,
    // a dot, a colon or a blank.
    g_settings.m_strPictures = "..\\..\\x|bmp|a.b|C:X|../y|A B||";
    g_settings.m_strVideo = "";
    g_settings.m_strAudio = "|||";
    // Taken after Associate, so that whatever the registry writes for it is already in the set and
    // only the effect of BuildKindLists is compared.
    const std::set<std::string> before = FilesUnderRoot();
    BuildKindLists();
    EXPECT_EQ(FilesUnderRoot(), before);
    ASSERT_EQ(g_pictureKinds.size(), 1u);
    EXPECT_EQ(g_pictureKinds[0].extension, "BMP");
    EXPECT_TRUE(g_videoKinds.empty());
    EXPECT_TRUE(g_soundKinds.empty());
    EXPECT_EQ(KindOfExtension("..\\..\\x"), 4);
    EXPECT_EQ(std::string(GetFilterForKind(4, nullptr)),
              Supported() + "(*.BMP)|*.BMP|" + Display(1033) + "(*.BMP)|*.BMP|All Files (*.*)|*.*||");
}

TEST_F(FileKinds, TheDesktopsOwnAssociationsCount) {
    // The environment points the XDG_DATA_DIRS variable at this folder, so the desktop's lookup
    // finds the files written here.
    const std::string data = Root() + "/xdg/XDG_DATA_DIRS";
    // Makes three types known by their file patterns. The desktop entry below offers a program for
    // image/png alone, which leaves GIF and WAV known but not associated.
    WriteNativeFile(data + "/mime/globs2", "50:image/png:*.png\n50:image/gif:*.gif\n50:audio/x-wav:*.wav\n");
    WriteNativeFile(data + "/applications/viewer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %F\nMimeType=image/png;\n");
    g_settings.m_strPictures = "PNG|GIF||";
    BuildKindLists();
    ASSERT_EQ(g_pictureKinds.size(), 2u);
    EXPECT_TRUE(g_pictureKinds[0].associated);
    EXPECT_FALSE(g_pictureKinds[1].associated);
    EXPECT_TRUE(HasAssociatedKind(1));
    EXPECT_FALSE(HasAssociatedKind(2)) << "a known type without a program";
    EXPECT_EQ(std::string(GetFilterForKind(5, nullptr)), Display(1033) + "(*.PNG)|*.PNG||");
}
