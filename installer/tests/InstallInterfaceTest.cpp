/*
 * Checks how CInstallInterface turns parsed script sections into texts, numbers, flags and
 * billboards. SectionBuilder makes the sections in memory, and the ReadInterfaceSection and
 * ReadBillboardSection calls add to what the object already holds, so both the order of sections
 * and the order of keys inside them decide the result. Settings that no key mentions keep their
 * defaults.
 */
#include "ScriptTestSupport.h"

#include "installer/CInstallInterface.h"

#include <gtest/gtest.h>

namespace {

// Flattens the list to plain string pairs, so that one comparison covers the count, the order and
// both fields.
std::vector<std::pair<std::string, std::string>> Billboards(const CInstallInterface& ui) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < ui.GetBillboards()->GetCount(); ++i)
        out.emplace_back(ui.GetBillboards()->GetAt(i)->GetBitmap().str(),
                         ui.GetBillboards()->GetAt(i)->GetText().str());
    return out;
}

TEST(InstallInterface, DefaultsWithoutAnySection) {
    CInstallInterface ui;
    for (int i = 0; i < CInstallInterface::kTextCount; ++i)
        EXPECT_EQ(ui.GetText(CInstallInterface::Text(i)), "default") << i;
    EXPECT_EQ(ui.GetLogFilename(), "default.log");
    EXPECT_EQ(ui.FileCopyDelayInterval, 5);
    EXPECT_EQ(ui.InstallTitleHeight, 24);
    EXPECT_TRUE(ui.DisplaySplashFlag);
    EXPECT_EQ(ui.GetBillboards()->GetCount(), 0);
    // An index past the end gives a null pointer, here already index 0 of an empty list.
    EXPECT_EQ(ui.GetBillboards()->GetAt(0), nullptr);
}

TEST(InstallInterface, KeysConvertAsTheirKindSays) {
    CInstallInterface ui;
    // Key names match in any case, and the unknown NoSuchKey is passed over. Whether a written \n
    // or \t becomes a real control character depends on the key: WelcomeText and InstallName
    // convert it, PMGroup keeps the backslash and the letter.
    ui.ReadInterfaceSection(SectionBuilder("interface")
                                .Key("welcometitle", "Hello")
                                .Key("WELCOMETEXT", "line one\\nline two")
                                .Key("PMGroup", "Group\\nName")
                                .Key("InstallName", "Vellora\\t3")
                                .Key("LogFilename", "vellora.log")
                                .Key("FileCopyDelayInterval", "0")
                                .Key("InstallTitleHeight", "thirty")
                                .Key("DisplaySplashFlag", "no")
                                .Key("UnDoneText", {"first", "second"})
                                .Key("DoneText", {})
                                .Key("NoSuchKey", "ignored")
                                .Get());
    EXPECT_EQ(ui.GetWelcomeTitle(), "Hello");
    EXPECT_EQ(ui.GetWelcomeText(), "line one\nline two");
    EXPECT_EQ(ui.GetPMGroup(), "Group\\nName");
    EXPECT_EQ(ui.GetInstallName(), "Vellora\t3");
    EXPECT_EQ(ui.GetLogFilename(), "vellora.log");
    EXPECT_EQ(ui.FileCopyDelayInterval, 0);
    // A text that is no number gives 0 and does not leave the default of 24 in place.
    EXPECT_EQ(ui.InstallTitleHeight, 0);
    EXPECT_FALSE(ui.DisplaySplashFlag);
    // Of several values after one key, the first is taken.
    EXPECT_EQ(ui.GetUnDoneText(), "first");
    // A key written without a value means the empty text.
    EXPECT_EQ(ui.GetDoneText(), "");
    EXPECT_EQ(ui.GetAbortedText(), "default");
}

TEST(InstallInterface, LaterSectionsAndKeysWin) {
    CInstallInterface ui;
    ui.ReadInterfaceSection(SectionBuilder("interface").Key("DoneText", "one").Key("DoneTitle", "T").Get());
    // The second section replaces DoneText twice, ending at "three", but leaves DoneTitle from the
    // first section alone.
    ui.ReadInterfaceSection(
        SectionBuilder("Interface").Key("DoneText", "two").Key("donetext", "three").Get());
    EXPECT_EQ(ui.GetDoneText(), "three");
    EXPECT_EQ(ui.GetDoneTitle(), "T");
}

TEST(InstallInterface, BillboardsComeInBitmapTextPairs) {
    CInstallInterface ui;
    // A bitmap waits until a text completes the pair. B.BMP is replaced by C.BMP before a text
    // arrives, so it yields no billboard, and the last text finds no bitmap waiting and is
    // dropped.
    ui.ReadBillboardSection(SectionBuilder("Billboard")
                                .Key("bitmap", "A.BMP")
                                .Key("text", "one")
                                .Key("Bitmap", "B.BMP")
                                .Key("BITMAP", "C.BMP")
                                .Key("TEXT", "three\\nlines")
                                .Key("text", "no picture pending")
                                .Get());
    // Here the text comes too early and D.BMP stays without one, so this section adds nothing.
    ui.ReadBillboardSection(SectionBuilder("billboard").Key("text", "first").Key("bitmap", "D.BMP").Get());
    // The bitmap name keeps its \n as written, unlike the text; a text key without a value still
    // completes the pair.
    ui.ReadBillboardSection(SectionBuilder("Billboard").Key("bitmap", "E\\n.BMP").Key("text", {}).Get());
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Billboards(ui),
              (std::vector<P>{{"A.BMP", "one"}, {"C.BMP", "three\nlines"}, {"E\\n.BMP", ""}}));

    // Emptying the original must not reach the copy, whose billboards are read afterwards.
    CBillboardList copy(*ui.GetBillboards());
    ui.GetBillboards()->RemoveAll();
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetAt(1)->GetBitmap(), "C.BMP");
}

} // namespace
