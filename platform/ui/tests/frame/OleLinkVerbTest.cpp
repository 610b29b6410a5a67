// A file link's verbs start the program its file type registers, with the file as one argument.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "FrameTestSupport.h"
#include "base/DosPath.h"
#include "ole/Associations.h"
#include "ole/Automation.h"
#include "settings/Registry.h"
#include "ui/COleClientItem.h"
#include "ui/COleDocument.h"

namespace {

class CLinkDoc : public COleDocument {};

class LinkVerbs : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        echoed = Native("echoed.args");
        setenv("VL_ARGECHO_OUT", echoed.c_str(), 1);
        const std::string type = "VL.EchoDoc";
        RegSetValue(HKEY_CLASSES_ROOT, ".vlk", REG_SZ, type.c_str(), DWORD(type.size()));
        const std::string command = "\"" + std::string(LPCSTR(VLNativeToDos(VL_ARGECHO))) + "\" \"%1\"";
        RegSetValue(HKEY_CLASSES_ROOT, "VL.EchoDoc\\shell\\open\\command", REG_SZ, command.c_str(),
                    DWORD(command.size()));
    }
    void TearDown() override {
        unsetenv("VL_ARGECHO_OUT");
        FrameTest::TearDown();
    }
    // The arguments the program wrote, once it has run; none after a few seconds.
    std::vector<std::string> Echoed() {
        for (int i = 0; i < 200 && access(echoed.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(echoed, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> args;
        std::string one;
        while (std::getline(all, one, '\0'))
            args.push_back(one);
        unlink(echoed.c_str());
        return args;
    }
    COleClientItem* LinkTo(const std::string& leaf) {
        std::ofstream(Native(leaf)) << "linked\n";
        auto* item = new COleClientItem(&doc);
        EXPECT_TRUE(item->CreateLinkFromFile(Dos(leaf).c_str())) << leaf;
        return item;
    }
    CLinkDoc doc;
    std::string echoed;
};

} // namespace

TEST_F(LinkVerbs, OpeningALinkStartsItsTypesProgramWithThePathAsOneArgument) {
    // A DOS path cannot hold a double quote; everything else a shell would act on is here.
    const std::string odd = "two words 'quoted'; touch pwned & $(touch pwned) `touch pwned` %1 x.vlk";
    COleClientItem* item = LinkTo(odd);
    for (LONG verb : {OLEIVERB_PRIMARY, OLEIVERB_SHOW, OLEIVERB_OPEN}) {
        ASSERT_TRUE(item->DoVerb(verb, nullptr)) << verb;
        EXPECT_EQ(Echoed(), std::vector<std::string>{Dos(odd)}) << verb;
    }
    EXPECT_NE(access(Native("pwned").c_str(), F_OK), 0);
    // Hiding a link has nothing to do; a numbered verb is not one a file has.
    EXPECT_TRUE(item->DoVerb(OLEIVERB_HIDE, nullptr));
    EXPECT_FALSE(item->DoVerb(1, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NE(access(echoed.c_str(), F_OK), 0);
}

TEST_F(LinkVerbs, AFileThatIsGoneOrHasNoProgramIsAFailureAndTheDesktopOpensTheRest) {
    COleClientItem* gone = LinkTo("gone.vlk");
    unlink(Native("gone.vlk").c_str());
    EXPECT_FALSE(gone->DoVerb(OLEIVERB_PRIMARY, nullptr));
    EXPECT_THROW(gone->Activate(OLEIVERB_OPEN, nullptr), COleException);

    // A type nobody registered goes to the desktop's opener (recorded in tests), with the native path.
    COleClientItem* other = LinkTo("plain notes.xyz");
    EXPECT_TRUE(other->DoVerb(OLEIVERB_PRIMARY, nullptr));
    EXPECT_EQ(VLRecordedDesktopOpens(), std::vector<std::string>{Native("plain notes.xyz")});

    // A registered program that is not there is a failure, not a success.
    const std::string missing = "\"C:\\NO\\SUCH.EXE\" \"%1\"";
    RegSetValue(HKEY_CLASSES_ROOT, "VL.EchoDoc\\shell\\open\\command", REG_SZ, missing.c_str(),
                DWORD(missing.size()));
    EXPECT_FALSE(LinkTo("a.vlk")->DoVerb(OLEIVERB_PRIMARY, nullptr));
}
