// lh5 bodies made by jlha (see data/jlha/make_jlha_fixtures.sh) decode byte for byte through Extract.

#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

class JlhaStreams : public ArchiveEnv {};

TEST_F(JlhaStreams, DecodeByteForByteThroughExtract) {
    for (const char* name : {"text40k", "text200k", "runs", "records"}) {
        SCOPED_TRACE(name);
        std::string base = Scratch(name);
        // Strips the .lzh container, leaving the bare packed body in the .lh5 file; the printed
        // description is used to confirm the method.
        std::string info = MustRun(PythonPath() + " " + ShellQuote(ToolPath("lzhwrap.py")) + " unwrap " +
                                   ShellQuote(DataPath(std::string("jlha/") + name + ".lzh")) + " " +
                                   ShellQuote(base + ".lh5"));
        EXPECT_NE(info.find("\"method\": \"-lh5-\""), std::string::npos) << info;
        // The script produces the plain bytes for this name, which serve as the expected result.
        MustRun(PythonPath() + " " + ShellQuote(DataPath("jlha/inputs.py")) + " " + name + " " +
                ShellQuote(base + ".dat"));
        // The member is built around the existing packed body, so the decoder meets a stream that
        // jlha encoded.
        std::string path =
            Archive("{\"name\": \"MEMBER.DAT\", \"method\": 3, \"data_file\": " + J(base + ".dat") +
                        ", \"body_file\": " + J(base + ".lh5") + "}",
                    "", std::string(name) + ".ar1");
        CMultiFileArchive archive;
        archive.OpenArchive(path.c_str());
        ASSERT_EQ(ExtractAll(archive), std::vector<std::string>{"MEMBER.DAT"});
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files.
        EXPECT_TRUE(ReadNativeFile(OutDir() + "/MEMBER.DAT") == ReadNativeFile(base + ".dat"));
    }
}
