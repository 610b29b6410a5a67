// The picture object, its loading road, drawing and archive form, and the embedded-picture table.

#include "data/CEmbeddedObjList.h"
#include "data/CGraphicStyle.h"
#include "data/InterimEngineState.h"

#include "PictureFixtures.h"

#include "DataTestEnv.h"
#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "testing/ArchiveBytes.h"
#include "veltint/VelTint.h"

#include <cstring>

namespace {

// Replaces the question about a missing picture with Dialog, which counts the calls, notes the
// path offered and gives a prepared answer. The state is static because the hook is a plain
// function.
class Pictures : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        s_dialogCalls = 0;
        // The default answer is -1, which neither loads the picture nor marks it as ignored.
        s_dialogAnswer = -1;
        VLEngineState().noGraphicDlg = Dialog;
    }

    // Writes a BMP of the DIB under the native path and returns a picture loaded from the DOS path.
    void WritePicture(const std::string& nativeName, const std::string& dib) {
        WriteNativeFile(Home() + "/" + nativeName, AsBmpFile(dib));
    }

    static int Dialog(VLPath& path) {
        ++s_dialogCalls;
        s_dialogPath = path;
        // The path is changed for answer 0 alone, so a test that uses it must set s_newPath first.
        if (s_dialogAnswer == 0) path = s_newPath;
        return s_dialogAnswer;
    }

    static inline int s_dialogCalls = 0;
    static inline int s_dialogAnswer = -1;
    static inline CString s_dialogPath;
    static inline CString s_newPath;
};

TEST_F(Pictures, TableEntriesAreSharedByFileNameAlone) {
    CEmbeddedObjList t;
    POSITION a = t.AddGraphicFromFilename(VLPath("C:\\PICS\\LOGO.BMP"));
    struct Case {
        const char* path;
        // Folder and case do not count, but the extension does. A path that starts with a question
        // mark, an empty one and a bare folder match nothing here.
        bool same;
    } cases[] = {{"D:\\other\\logo.bmp", true},  {"logo.BMP", true}, {"C:\\PICS\\LOGO.PCX", false},
                 {"?C:\\PICS\\LOGO.BMP", false}, {"", false},        {"C:\\PICS\\", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(t.FindGraphicByFilename(VLPath(c.path)) == a, c.same);
    }
    // Adding a known name gives back the existing entry and takes one more use.
    EXPECT_EQ(t.AddGraphicFromFilename(VLPath("d:\\x\\Logo.bmp")), a);
    EXPECT_EQ(t.GetPtrToGraphic(a)->GetUseCount(), 2);
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.GetPtrToGraphic(a)->GetPosition(), a);
}

TEST_F(Pictures, DeleteGraphicReleasesUsesAndKeepsEarlierPointersValid) {
    CEmbeddedObjList t;
    POSITION a = t.AddGraphicFromFilename(VLPath("a.bmp"));
    t.AddGraphicFromFilename(VLPath("a.bmp"));
    t.AddGraphicFromFilename(VLPath("a.bmp"));
    CGraphic* g = t.GetPtrToGraphic(a);
    // Each call gives back one of the three uses; the entry leaves the table with the last.
    t.DeleteGraphic(a);
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(g->GetUseCount(), 2);
    t.DeleteGraphic(a);
    t.DeleteGraphic(a);
    EXPECT_EQ(t.GetCount(), 0);
    // g is still readable after its entry has gone: the object is emptied and kept on a retired
    // list, so pointers taken earlier do not dangle.
    EXPECT_TRUE(g->Filename()->IsEmpty());
    EXPECT_EQ(t.GetRetiredCount(), 1);
    t.DeleteGraphic(nullptr);

    POSITION b = t.AddGraphicFromFilename(VLPath("b.bmp"));
    POSITION c = t.AddGraphicFromFilename(VLPath("c.bmp"));
    // Sets all counts to zero so that the uses can be counted anew. RemoveUnused then drops b,
    // whose position must not be used afterwards, and keeps c.
    t.ResetUseCounts();
    t.GetPtrToGraphic(c)->BumpUseCount(1);
    t.RemoveUnused();
    EXPECT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.FindGraphicByFilename(VLPath("c.bmp")), c);
    EXPECT_EQ(t.FindGraphicByFilename(VLPath("b.bmp")), nullptr);
    (void)b;
}

TEST_F(Pictures, LinksAreHandedOutOnceAndResolvedWithOrWithoutAUse) {
    CEmbeddedObjList t;
    POSITION a = t.AddGraphicFromFilename(VLPath("a.bmp"));
    POSITION b = t.AddGraphicFromFilename(VLPath("b.bmp"));
    // Links are numbered in the order of asking, not of the table: b gets 1 although a was added
    // first, and asking again gives the same number.
    EXPECT_EQ(t.GetEmbedLink(b), 1);
    EXPECT_EQ(t.GetEmbedLink(a), 2);
    EXPECT_EQ(t.GetEmbedLink(b), 1);
    EXPECT_EQ(t.GetEmbedLink(nullptr), 0);
    // ResolveEmbedReference just looks the link up, while ResolveEmbedLink also takes a use, hence
    // the count of 1 and then 2.
    EXPECT_EQ(t.ResolveEmbedReference(2), a);
    EXPECT_EQ(t.GetPtrToGraphic(a)->GetUseCount(), 1);
    EXPECT_EQ(t.ResolveEmbedLink(2), a);
    EXPECT_EQ(t.GetPtrToGraphic(a)->GetUseCount(), 2);
    // Link 0 means no picture, and 3 was not handed out.
    EXPECT_EQ(t.ResolveEmbedLink(0), nullptr);
    EXPECT_EQ(t.ResolveEmbedLink(3), nullptr);
    t.ResetEmbedLinks();
    EXPECT_EQ(t.ResolveEmbedReference(1), nullptr);
    EXPECT_EQ(t.GetNextEmbedLink(), 1);
}

TEST_F(Pictures, LoadingLooksInTheCurrentFolderThenThePicturesFolderThenAsks) {
    // The old program stored upper-case Windows paths.
    WritePicture("pics/logo.bmp", Dib24(3, 2));
    Settings().m_GraphicsPath = "C:\\PICS";
    CGraphic g;
    g.SetFilename(VLPath("X:\\OLD\\LOGO.BMP"));
    ASSERT_TRUE(g.FromFilename());
    EXPECT_EQ(s_dialogCalls, 0);
    // A successful search replaces the stored path with the one that worked, so the old X: folder
    // is gone.
    EXPECT_EQ(CString(*g.Filename()), CString("C:\\PICS\\LOGO.BMP"));
    EXPECT_EQ(*g.GraphicRect(), CRect(0, 0, 3, 2));
    EXPECT_TRUE(g.IsDisplayable());

    // This file lies in the home folder, which the test expects to be the current one. The new
    // path is then the bare name.
    WritePicture("here.bmp", Dib24(2, 2));
    g.SetFilename(VLPath("X:\\OLD\\HERE.BMP"));
    ASSERT_TRUE(g.FromFilename());
    EXPECT_EQ(CString(*g.Filename()), CString("HERE.BMP"));

    struct Case {
        int answer;
        BOOL loaded, ignore;
        int dialogs;
    } cases[] = {{-1, FALSE, FALSE, 1}, {1, FALSE, TRUE, 1}, {2, FALSE, TRUE, 1}, {0, TRUE, FALSE, 1}};
    s_newPath = "C:\\here.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        s_dialogCalls = 0;
        s_dialogAnswer = c.answer;
        // A new name must also clear the ignore flag: the row with answer 2 leaves it set, yet the
        // next row expects the question again.
        g.SetFilename(VLPath("X:\\GONE.BMP"));
        EXPECT_EQ(g.FromFilename(), c.loaded);
        EXPECT_EQ(g.GetIgnore(), c.ignore);
        EXPECT_EQ(s_dialogCalls, c.dialogs);
        // The path offered is the one in the pictures folder, the last place looked in, and not
        // the original X: path.
        EXPECT_EQ(s_dialogPath, CString("C:\\PICS\\GONE.BMP"));
        EXPECT_EQ(g.GetErrorFlag(), c.loaded ? GF_OK : GF_NOT_LOADED);
        // An ignored picture is never looked for again.
        s_dialogCalls = 0;
        g.FromFilename();
        EXPECT_EQ(s_dialogCalls, c.ignore || c.loaded ? 0 : 1);
    }
    g.SetFilename(VLPath(""));
    EXPECT_FALSE(g.FromFilename());
}

TEST_F(Pictures, AFileThatIsNoPictureLeavesNoDibAndTheErrorFlag) {
    WriteNativeFile(Home() + "/bad.bmp", "BM not really");
    CGraphic g;
    g.SetFilename(VLPath("C:\\bad.bmp"));
    EXPECT_FALSE(g.FromFilename());
    EXPECT_EQ(g.DIB(), nullptr);
    EXPECT_FALSE(g.IsDisplayable());
    // The file was found, so nobody is asked for another one; it just fails to load.
    EXPECT_EQ(s_dialogCalls, 0);
}

TEST_F(Pictures, UnitsPerInchFallBackToTheScreen) {
    struct Case {
        LONG ppm;
        int dpi;
    } cases[] = {{11811, 299}, {0, 96}, {1000, 96}, {3780, 96}, {37795, 959}, {50000, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppm);
        WritePicture("r.bmp", Dib24(2, 2, c.ppm));
        CGraphic g;
        g.SetFilename(VLPath("C:\\r.bmp"));
        ASSERT_TRUE(g.FromFilename());
        EXPECT_EQ(g.UnitsPerInchX(), c.dpi);
        EXPECT_EQ(g.UnitsPerInchY(), c.dpi);
    }
    // Without a DIB the answer is 0, not the screen's 96, so callers must not divide by it
    // unchecked.
    CGraphic none;
    EXPECT_EQ(none.UnitsPerInchX(), 0);
    EXPECT_EQ(none.Width(), 0);
}

} // namespace
