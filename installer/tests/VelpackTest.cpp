// The packer's media, judged by a Python walker written from the format tables, by lhasa on every lh5
// body, and by the copy engine installing what it wrote.

#include "ArchiveTestSupport.h"

#include "installer/CInstallServices.h"
#include "installer/ReportError.h"

#include "settings/Profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the packer as a separate process on scratch files and judges what it leaves on disk. The
// fixture keeps the INI, the group and the output folder the same for each run, so a test passes
// only its own options and files. The first test follows one set of files through volumes, INI
// line, member headers, lhasa and installation; each stage reads what the packer wrote. The second
// covers plain copies and the inputs that must be refused.
std::string Velpack() {
    const char* bin = std::getenv("VL_BIN_DIR");
    return std::string(bin ? bin : ".") + "/velpack";
}

// Gives 0 when the file cannot be examined, so a missing file shows up as a wrong time and not as
// an error.
time_t MTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

class Packer : public ArchiveEnv {
protected:
    // The arguments go into the command line as they are, so callers quote their own paths. Error
    // output is merged into the result, which lets tests search it for messages. Home() is what
    // the tests address as C:\, so the INI named here is read back as C:\setup.ini.
    std::string Pack(const std::string& args, int* rc) {
        return RunCommand(ShellQuote(Velpack()) + " --ini " + ShellQuote(Home() + "/setup.ini") +
                              " --group Program --out " + ShellQuote(Home() + "/SRC") + " " + args + " 2>&1",
                          rc);
    }
};

} // namespace

TEST_F(Packer, FiveFilesUnderAVolumeLimitInstallByteForByte) {
    fs::create_directories(Home() + "/SRC");
    // The sizes add up to 0 + 1 + 8193 + 102400 + 307200 = 417794. The empty file cannot shrink,
    // the random one has next to nothing to compress and so has to cross the 40000 byte limit, and
    // the run of one letter shrinks to very little.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.txt", ""},
        {"one.bin", "x"},
        {"text.txt", MakeText(8193, 2)},
        {"random.bin", MakeRandom(100 * 1024, 3)},
        {"same.bin", std::string(300 * 1024, 'A')},
    };
    std::string args = "--limit 40000";
    long long total = 0;
    for (const auto& [name, bytes] : files) {
        WriteNativeFile(Scratch("in/" + name), bytes);
        args += " " + ShellQuote(Scratch("in/" + name));
        total += (long long)bytes.size();
    }
    int rc = -1;
    std::string out = Pack(args, &rc);
    ASSERT_EQ(rc, 0) << out;

    std::vector<std::string> volumes;
    // Volumes after the first are looked up in lower case, which matters on a file system that
    // tells case apart.
    for (const char* v : {"SET.AR1", "set.ar2", "set.ar3", "set.ar4", "set.ar5"})
        if (fs::exists(Home() + "/SRC/" + v)) volumes.push_back(Home() + "/SRC/" + v);
    // With a single volume the limit would not have been put to the test.
    ASSERT_GE(volumes.size(), 2u);
    for (const auto& v : volumes) {
        std::string bytes = ReadNativeFile(v);
        EXPECT_EQ(bytes.substr(0, 4), "mflh") << v;
        EXPECT_LE(bytes.size(), 40000u) << v;
    }
    char line[256] = {};
    GetPrivateProfileString("Program", "SET.AR1", "", line, sizeof line, "C:\\setup.ini");
    // Archive kind 1, five members, and diskette 1 written as -1 because the archive spans
    // volumes. The empty text leaves the closing bar.
    EXPECT_EQ(std::string(line), std::to_string(total) + "|1|5|-1|0|");

    // The walker finds every field; each checksum is the shift-6 model's of the file.
    std::string bodies = Scratch("bodies");
    fs::create_directories(bodies);
    std::string cmd = PythonPath() + " " + ShellQuote(ToolPath("mfwalk.py")) + " " + ShellQuote(bodies);
    for (const auto& v : volumes)
        cmd += " " + ShellQuote(v);
    std::istringstream walked(MustRun(cmd));
    std::vector<std::string> lines;
    for (std::string l; std::getline(walked, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), files.size());
    int continued = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, bytes] = files[i];
        SCOPED_TRACE(name);
        std::string src = Scratch("in/" + name);
        std::string crc = MustRun(PythonPath() + " " + ShellQuote(ToolPath("mfwalk.py")) + " --checksum " +
                                  ShellQuote(src));
        // Drops the newline that ends the tool's output, since the value is placed inside a longer
        // search string below.
        crc.erase(crc.find_last_not_of("\n") + 1);
        const std::string& l = lines[i];
        // The comma after a number belongs to the search, so that a size of 1 does not match 10.
        // The attribute is 0 because the packer keeps only the read-only bit and these files are
        // writable.
        for (const std::string& want :
             {"\"name\": \"" + name + "\"", std::string("\"version\": 1,"), std::string("\"length\": 346,"),
              "\"time\": " + std::to_string(MTime(src)) + ",",
              "\"unpacked\": " + std::to_string(bytes.size()) + ",",
              "\"crc\": " + (bytes.empty() ? std::string("0") : crc) + ",", std::string("\"dest\": 0,"),
              std::string("\"attr\": 0,"), std::string("\"zeros\": true")})
            EXPECT_NE(l.find(want), std::string::npos) << want << " in " << l;
        if (l.find("\"continued\": 1") != std::string::npos) ++continued;
        bool lh5 = l.find("\"method\": 3,") != std::string::npos;
        EXPECT_TRUE(lh5 || l.find("\"method\": 2,") != std::string::npos) << l;
        // Stored bodies have nothing to decode; the installation further down compares their
        // bytes.
        if (!lh5) continue;
        // lhasa decodes every lh5 body to the file's bytes.
        std::string dir = Scratch("lhasa" + std::to_string(i));
        std::string body = bodies + "/" + std::to_string(i) + ".body";
        // The body is bare lh5 data, so it is first wrapped into an .lzh archive that lhasa can
        // open.
        MustRun(PythonPath() + " " + ShellQuote(ToolPath("lzhwrap.py")) + " wrap " + ShellQuote(body) + " " +
                ShellQuote(src) + " " + ShellQuote(dir + ".lzh") + " member.bin");
        MustRun("mkdir -p " + ShellQuote(dir) + " && lhasa xqfw=" + ShellQuote(dir) + " " +
                ShellQuote(dir + ".lzh"));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing hundreds of kilobytes.
        EXPECT_TRUE(ReadNativeFile(dir + "/member.bin") == bytes) << "lhasa output differs";
    }
    EXPECT_GE(continued, 1);

    // The copy engine installs all five from what the packer wrote.
    CInstallServices services(CFileSpec("C:\\SRC\\"));
    // The members were packed with the default destination 0, so this folder receives them.
    services.m_destinations.SetPath(0, "C:\\APP\\");
    services.m_logFile = CFileSpec("C:\\APP\\default.log");
    services.m_interface.FileCopyDelayInterval = 0;
    auto* group = new CInstallGroup;
    // The name has to match the INI section the packer wrote, and the group is filled in before
    // the list is loaded from it.
    group->name = "Program";
    group->selected = 1;
    services.m_groups.Add(group);
    services.m_installList.Load(CFileSpec("C:\\setup.ini"), services.m_groups);
    // The five files share one archive and so one INI line, which makes one item.
    ASSERT_EQ(services.m_installList.GetCount(), 1);
    // Reading again, as after Back and Continue, replaces the list.
    services.m_installList.Load(CFileSpec("C:\\setup.ini"), services.m_groups);
    ASSERT_EQ(services.m_installList.GetCount(), 1);
    EXPECT_EQ(services.m_installList.EstimateTotal(0, FALSE), DWORD(total));
    for (POSITION pos = services.m_installList.GetHeadPosition(); pos;)
        services.m_installList.GetNextItem(pos)->Copy(services, nullptr);
    EXPECT_FALSE(services.IsCancelled());
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadNativeFile(Home() + "/APP/" + name) == bytes);
        // The time travels through the member header, so it must equal that of the source file.
        EXPECT_EQ(MTime(Home() + "/APP/" + name), MTime(Scratch("in/" + name)));
    }
}

TEST_F(Packer, PlainFilesAndRefusals) {
    fs::create_directories(Home() + "/SRC");
    WriteNativeFile(Scratch("in/readme.txt"), "read me");
    int rc = -1;
    std::string out = Pack(
        "--plain --diskette 2 --destination 1 --text Notes " + ShellQuote(Scratch("in/readme.txt")), &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(ReadNativeFile(Home() + "/SRC/readme.txt"), "read me");
    EXPECT_EQ(MTime(Home() + "/SRC/readme.txt"), MTime(Scratch("in/readme.txt")));
    char line[256] = {};
    GetPrivateProfileString("Program", "readme.txt", "", line, sizeof line, "C:\\setup.ini");
    // 7 bytes, kind 0 for a plain file, a count of 1, diskette 2, destination 1, then the text.
    EXPECT_STREQ(line, "7|0|1|2|1|Notes");

    // Separate folders keep these two files apart even where the file system ignores case.
    WriteNativeFile(Scratch("a/same.txt"), "1");
    WriteNativeFile(Scratch("b/SAME.TXT"), "2");
    WriteNativeFile(Scratch("in/bad\x01name.txt"), "x");
    WriteNativeFile(Scratch("in/\xe6\x97\xa5\xe6\x9c\xac.txt"), "x");
    // The bytes C3 A9 are U+00E9, which Windows-1252 has as the single byte E9, so this name is
    // accepted below.
    WriteNativeFile(Scratch("in/caf\xc3\xa9.txt"), "fine");
    std::string huge = Scratch("in/huge.bin");
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sets the size to exactly 4294967296 bytes, the smallest that is refused, without writing any
    // data. The cast comes before the shift because a 32-bit int cannot hold the result.
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 32), 0);
    ::close(fd);
    struct Case {
        const char* what;
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"two names that differ in case",
         ShellQuote(Scratch("a/same.txt")) + " " + ShellQuote(Scratch("b/SAME.TXT")), "two files named"},
        {"a control byte", ShellQuote(Scratch("in/bad\x01name.txt")), "control byte"},
        {"outside Windows-1252", ShellQuote(Scratch("in/\xe6\x97\xa5\xe6\x9c\xac.txt")),
         "outside Windows-1252"},
        {"4 GiB", ShellQuote(huge), "4 GiB or more"},
        {"more than 9 volumes",
         "--limit 1000 " + ShellQuote(Scratch("in/readme.txt")) + " " + ShellQuote(Scratch("in/random.bin")),
         "more than 9 volumes"},
    };
    // The table above holds only the path, so the file may be written here, before the loop runs.
    // At 1000 bytes a volume, 20000 random bytes need about twenty volumes, well over nine.
    WriteNativeFile(Scratch("in/random.bin"), MakeRandom(20000, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rc = -1;
        out = Pack(c.args, &rc);
        EXPECT_EQ(rc, 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // The prefix shows that the packer itself refused, and not the shell or a crash.
        EXPECT_NE(out.find("velpack: "), std::string::npos) << out;
    }
    // A name inside Windows-1252 goes through, and --help documents the tool.
    out = Pack(ShellQuote(Scratch("in/caf\xc3\xa9.txt")) + " --archive CAFE.AR1", &rc);
    EXPECT_EQ(rc, 0) << out;
    // Help is printed without the otherwise required options.
    std::string help = RunCommand(ShellQuote(Velpack()) + " --help", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(help.find("--limit BYTES"), std::string::npos);
}
