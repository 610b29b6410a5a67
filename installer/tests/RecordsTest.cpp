// The destinations, groups and targets read from an installer INI and written to a log, with Python's
// configparser as the judge of what was written.

#include "installer/CInstallRecords.h"
#include "installer/CXException.h"

#include "base/DosPath.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

class Records : public PlatformTestEnv {
protected:
    CFileSpec Ini(const std::string& name, const std::string& text) {
        WriteNativeFile(Home() + "/" + name, text);
        return CFileSpec(("C:\\" + name).c_str());
    }
    // The folder given here is what destination -5 resolves to.
    CFileSpec Source() { return CFileSpec("C:\\SRC\\"); }
};

// Turns a throw into a number that can be compared. -99 means that nothing was thrown, so it has
// to differ from the real causes, or a table that is wrongly accepted would pass. Exceptions of
// another type are not caught here and fail the test.
LONG CauseOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CInstallProfileException& e) {
        return e.m_cause;
    }
    return -99;
}

} // namespace

TEST_F(Records, DestinationsResolveUnderTheirParents) {
    CDestinationTable table(Source());
    table.Read(Ini("setup.ini", "[destinations]\r\n1=DATA|0\r\n0=\\APP\r\n2=LOGS|1\r\n"));
    table.SetDefaultRoots();
    EXPECT_EQ(table.GetPath(0), "C:\\APP\\");
    EXPECT_EQ(table.GetPath(1), "C:\\APP\\DATA\\");
    EXPECT_EQ(table.GetPath(2), "C:\\APP\\DATA\\LOGS\\");
    // A line without the parent field is a root.
    EXPECT_EQ(table.Find(0)->m_parent, -1);
    // The built-ins, by their 16-bit keys.
    EXPECT_EQ(table.GetPath(-5), "C:\\SRC\\");
    // 0xFFFE is 65534, which is -2 as a signed 16-bit number. The pointers are compared, so both
    // spellings must reach one and the same record.
    EXPECT_EQ(table.Find(0xFFFE), table.Find(-2));
    EXPECT_EQ(CFileSpec(table.GetPath(-2)), CFileSpec(CFileSpec::kWindowsDirectory));
    EXPECT_EQ(CFileSpec(table.GetPath(-4)), CFileSpec(CFileSpec::kTempDirectory));
}

TEST_F(Records, DestinationFailures) {
    struct Case {
        const char* what;
        std::string ini;
        LONG cause;
    };
    // The first file does have a section, just not the one needed, so the cause is about missing
    // keys and not about an empty file. In the loop case 1 names 2 and 2 names 1, so following
    // parents never meets a root and has to end in an error.
    const Case cases[] = {
        {"no [destinations] keys", "[groups]\r\nA=A|||1|1|1\r\n", CInstallProfileException::noDestinations},
        {"an unknown parent", "[destinations]\r\n0=\\APP\r\n1=DATA|7\r\n",
         CInstallProfileException::unresolvedDestination},
        {"a parent chain that loops", "[destinations]\r\n1=A|2\r\n2=B|1\r\n",
         CInstallProfileException::unresolvedDestination},
        {"a child that climbs out", "[destinations]\r\n0=\\APP\r\n1=..\\OUT|0\r\n",
         CInstallProfileException::unresolvedDestination},
        {"a child with a leading backslash", "[destinations]\r\n0=\\APP\r\n1=\\X|0\r\n",
         CInstallProfileException::unresolvedDestination},
        {"a child with a drive", "[destinations]\r\n0=\\APP\r\n1=C:\\X|0\r\n",
         CInstallProfileException::unresolvedDestination},
        {"a child with a dot part", "[destinations]\r\n0=\\APP\r\n1=A/./B|0\r\n",
         CInstallProfileException::unresolvedDestination},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDestinationTable table(Source());
        CFileSpec ini = Ini("bad.ini", c.ini);
        // Both steps run inside the lambda, because the test fixes only the cause and leaves open
        // whether Read or SetDefaultRoots reports it.
        EXPECT_EQ(CauseOf([&] {
                      table.Read(ini);
                      table.SetDefaultRoots();
                  }),
                  c.cause);
    }
    // A child below its parent is fine.
    CDestinationTable table(Source());
    // A child may span several levels. Going by the cases above, it is refused for "..", "."
    // parts, a drive or a leading backslash, not for its depth.
    table.Read(Ini("good.ini", "[destinations]\r\n0=\\APP\r\n1=A\\B|0\r\n"));
    table.SetDefaultRoots();
    EXPECT_EQ(table.GetPath(1), "C:\\APP\\A\\B\\");
}

TEST_F(Records, GroupsAndTargets) {
    CFileSpec ini =
        Ini("setup.ini", "[groups]\r\nProgram=Program|The program|Needed|1|1|0\r\nHelp=Help|Help files\r\n"
                         "[targets]\r\nAPP.EXE=2|-1|1|My App|/x|app.ico|C:\\APP\\APP.EXE\r\nb.exe=\r\n");
    CInstallGroupMap groups;
    groups.Read(ini);
    ASSERT_NE(groups.Find("Program"), nullptr);
    EXPECT_EQ(groups.Find("Program")->firstText, "The program");
    // Two of the three defaults are 1, yet nothing is selected: reading only stores the defaults,
    // and SelectByMode applies them.
    EXPECT_EQ(groups.Find("Program")->selected, 0);
    // Missing numbers read as 0.
    EXPECT_EQ(groups.Find("Help")->defaults[2], 0);
    groups.SelectByMode(1);
    EXPECT_EQ(groups.Find("Program")->selected, 1);
    EXPECT_EQ(groups.Find("Help")->selected, 0);
    // Mode 4 selects Help although its numbers are missing and read as 0, so this mode does not
    // depend on the defaults. Mode 0 below clears Program in spite of its defaults.
    groups.SelectByMode(4);
    EXPECT_EQ(groups.Find("Help")->selected, 1);
    groups.SelectByMode(0);
    EXPECT_EQ(groups.Find("Program")->selected, 0);
    // Reading again replaces, it does not add.
    groups.Read(ini);
    EXPECT_EQ(groups.GetCount(), 2);

    CTargetMap targets;
    targets.Read(ini);
    // The file spells the key APP.EXE. It is stored in lower case and found in any spelling, so
    // the second lookup must return the same pointer.
    CTarget* app = targets.Find("app.exe");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(targets.Find("App.Exe"), app);
    EXPECT_EQ(app->m_key, "app.exe");
    EXPECT_EQ(app->m_iconIndex, 2);
    EXPECT_EQ(app->m_hotkey, -1);
    EXPECT_EQ(app->m_runMinimized, 1);
    EXPECT_EQ(app->m_title, "My App");
    EXPECT_EQ(app->m_arguments, "/x");
    EXPECT_EQ(app->m_iconFile, "app.ico");
    EXPECT_EQ(app->m_programPath.GetPath(), "C:\\APP\\APP.EXE");
    // A key with an empty value still makes a target, with its numbers at 0.
    ASSERT_NE(targets.Find("B.EXE"), nullptr);
    EXPECT_EQ(targets.Find("B.EXE")->m_hotkey, 0);
}

TEST_F(Records, TheLogReadsBackAndConfigparserAgrees) {
    CFileSpec ini = Ini("setup.ini", "[destinations]\r\n0=\\APP\r\n1=DATA|0\r\n"
                                     "[groups]\r\nProgram=Program|The program|Needed|1|1|0\r\n"
                                     "[targets]\r\napp.exe=2|-1|0|My App||app.ico|C:\\APP\\APP.EXE\r\n");
    CDestinationTable destinations(Source());
    destinations.Read(ini);
    destinations.SetDefaultRoots();
    CInstallGroupMap groups;
    groups.Read(ini);
    CTargetMap targets;
    targets.Read(ini);

    // A log in a folder of its own, named by its full path.
    CFileSpec log("C:\\APP\\default.log");
    CFileSpec("C:\\APP\\").CreateDirectory(TRUE);
    // Three tables go into one file in turn, so each Write has to leave the sections of the others
    // in place. The reads below would otherwise miss one.
    destinations.Write(log);
    groups.Write(log);
    targets.Write(log);

    std::string text = ReadNativeFile(Home() + "/APP/default.log");
    // Keys below zero are the built-in folders. They belong to the running setup and are not
    // logged.
    EXPECT_EQ(text.find("-2="), std::string::npos);
    EXPECT_EQ(text.find("-5="), std::string::npos);

    // SetDefaultRoots is not called on this table, so a log, unlike a setup INI in these tests,
    // must give usable paths after Read alone.
    CDestinationTable again(Source());
    again.Read(log);
    EXPECT_EQ(again.GetPath(0), "C:\\APP\\");
    EXPECT_EQ(again.GetPath(1), "C:\\APP\\DATA\\");
    EXPECT_EQ(again.Find(1)->m_parent, 0);
    CInstallGroupMap groups2;
    groups2.Read(log);
    EXPECT_EQ(groups2.Find("Program")->secondText, "Needed");
    EXPECT_EQ(groups2.Find("Program")->defaults[1], 1);
    CTargetMap targets2;
    targets2.Read(log);
    EXPECT_EQ(targets2.Find("APP.EXE")->m_programPath.GetPath(), "C:\\APP\\APP.EXE");

    int rc = -1;
    // optionxform=str keeps the case of the keys, which configparser would otherwise lower, and
    // interpolation=None keeps "%" an ordinary character. The parser is strict by default and
    // raises on a repeated section or key, so an exit code of 0 also shows that none was written
    // twice. A file it cannot open is skipped silently; the searches below then fail on the empty
    // output.
    std::string out = RunCommand(PythonPath() +
                                     " -c '"
                                     "import configparser,sys\n"
                                     "c=configparser.ConfigParser(interpolation=None)\n"
                                     "c.optionxform=str\n"
                                     "c.read(sys.argv[1],encoding=\"cp1252\")\n"
                                     "for s in c.sections():\n"
                                     "  for k,v in c.items(s): print(s+\"/\"+k+\"=\"+v)\n"
                                     "' '" +
                                     Home() + "/APP/default.log'",
                                 &rc);
    ASSERT_EQ(rc, 0) << out;
    // A root that named no parent is logged with an explicit -1, and the third field holds its
    // resolved path.
    EXPECT_NE(out.find("destinations/0=\\APP|-1|C:\\APP\\\n"), std::string::npos) << out;
    EXPECT_NE(out.find("destinations/1=DATA|0|C:\\APP\\DATA\\\n"), std::string::npos) << out;
    EXPECT_NE(out.find("groups/Program=Program|The program|Needed|1|1|0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("targets/app.exe=2|-1|0|My App||app.ico|C:\\APP\\APP.EXE\n"), std::string::npos)
        << out;
}
