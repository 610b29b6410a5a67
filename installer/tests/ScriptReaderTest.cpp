/*
 * Writes small setup scripts to disk, reads them through CSetupScript, and compares a text dump of
 * the resulting sections, keys and values, plus the list of messages, with exact expectations.
 * Most tests are tables of Case rows that go through Check; those about nesting limits, repeated
 * reads and missing files drive a script object or ParseScriptText directly. Include files must be
 * on disk before the script that names them is parsed. Model and messages are compared together,
 * because a syntax error both adds messages and drops part of the model.
 */
#include "ScriptTestSupport.h"

#include "installer/CIniReader.h"
#include "installer/CSetupScript.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Errors = std::vector<std::string>;

// The model is in the form DumpProfile writes, where "k" is a key with no value and "k=" a key
// with one empty value. The errors are compared whole and in order, so a quoted script line in a
// message keeps its line feed when it has one.
struct Case {
    const char* name;
    std::string script;
    std::string model;
    Errors errors;
};

// Home() of the base class is the folder that scripts see as C:\, so files written there can be
// named either by DOS path or relative to the current directory.
class ScriptReader : public PlatformTestEnv {
protected:
    // Each script is read saved with LF and with CR LF; both must give the same model and messages.
    void Check(const Case& c) {
        SCOPED_TRACE(c.name);
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(crlf ? "CR LF" : "LF");
            // Both passes write the same nw_setup.ini, the second over the first. Only the script
            // itself is converted; include files written by a test keep their LF ends in both
            // passes.
            ParsedScript p = ParseScriptText(crlf ? ToCrLf(c.script) : c.script);
            EXPECT_EQ(p.model, c.model);
            EXPECT_EQ(p.errors, c.errors);
        }
    }
};

// A value on the line of its = is a single value, while an = that ends its line opens a list of
// members, shown joined by "|". Words in a header are joined without the white space between them,
// so "[ Install   Options ]" gives "InstallOptions". An empty quoted value and a missing one
// differ: k="" dumps as "k=", but k= at the end of the file dumps as "k".
TEST_F(ScriptReader, ValuesQuotesAndLists) {
    const Case cases[] = {
        {"word, quoted text with punctuation, three-member list",
         "[Main]\n"
         "One = word\n"
         "Two = \"a b ; c # d [e] =f\"\n"
         "Three =\n"
         "  first\n"
         "  second\n"
         "  third\n",
         "[Main]\nOne=word\nTwo=a b ; c # d [e] =f\nThree=first|second|third\n",
         {}},
        {"header of two words, case kept",
         "[ Install   Options ]\nKeY=VaLuE\n",
         "[InstallOptions]\nKeY=VaLuE\n",
         {}},
        {"key, then = and value on the next line",
         "[s]\nkey\n= value\nnext=1\n",
         "[s]\nkey=value\nnext=1\n",
         {}},
        {"quoted value over two lines loses the line end, keeps the leading spaces",
         "[s]\nk=\"first\n   second\"\n",
         "[s]\nk=first   second\n",
         {}},
        {"two quoted members on one line, a word after a quoted member",
         "[s]\nk=\n\"a\" \"b\" c\n\"d\"\n",
         "[s]\nk=a|b|c|d\n",
         {}},
        {"a quoted member followed by a header", "[s]\nk=\n\"a\"[t]\nx=1\n", "[s]\nk=a\n[t]\nx=1\n", {}},
        {"a list ends at the next key", "[s]\nk=\na\nb\nnext = 2\n", "[s]\nk=a|b\nnext=2\n", {}},
        {"a list ends at a header after a member", "[s]\nk=\na\n[t]\n", "[s]\nk=a\n[t]\n", {}},
        {"a list ends at the end of the file", "[s]\nk=\na\nb", "[s]\nk=a|b\n", {}},
        {"an empty quoted value", "[s]\nk=\"\"\n", "[s]\nk=\n", {}},
        {"empty section name", "[]\nk=v\n", "[]\nk=v\n", {}},
        {"sections and keys written twice stay twice",
         "[a]\nk=1\nk=2\n[a]\nk=3\n",
         "[a]\nk=1\nk=2\n[a]\nk=3\n",
         {}},
        {"backslashes are ordinary", "[s]\nk=C:\\APP\\@1@\\n\n", "[s]\nk=C:\\APP\\@1@\\n\n", {}},
        {"white space of every kind between items", "\t[\ts\v]\f\nk\t=\vv \t\n", "[s]\nk=v\n", {}},
        {"the end of the file after =", "[s]\nk=", "[s]\nk\n", {}},
        {"the end of the file after a header", "[s]", "[s]\n", {}},
        {"a half-read header and key are dropped", "[s]\nk=v\n[half", "[s]\nk=v\n", {}},
        {"a key without = at the end is dropped", "[s]\nk=v\nlonely", "[s]\nk=v\n", {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(ScriptReader, Comments) {
    // The same script as the first row below, without its comments.
    const std::string plain = "[s]\nk=v\nlist=\na\n\"b\"\nq=\"x\"\n";
    const Case cases[] = {
        {"on lines of their own and after every item",
         "; top\n[s] ; after the header\n; own line\nk=v ; after a value\nlist= ; after =\na ; after a word "
         "member\n"
         "\"b\" ; after a quoted member\n; between\nq=\"x\";after a quoted value\n",
         "[s]\nk=v\nlist=a|b\nq=x\n",
         {}},
        {"comment text may hold anything", "[s];[x] = \"open #include\n", "[s]\n", {}},
        {"a comment left open at the end", "[s]\nk=v\n; no line end", "[s]\nk=v\n", {}},
    };
    for (const Case& c : cases)
        Check(c);
    // Ties the commented row to the plain script: comments must change nothing in the model. It
    // relies on that row staying first in the table.
    EXPECT_EQ(ParseScriptText(plain).model, cases[0].model);
}

TEST_F(ScriptReader, SyntaxErrorsDropTheRestOfTheSection) {
    // What came before the error is not always kept. A single value stays, as in "k=first second",
    // but in the list row the word member "a" is lost along with "b", leaving k without values. In
    // "x y  z" the word x passes as the start of a key, so just y and z give messages. Rows with a
    // NUL pass an explicit length (17 and 12), since building a std::string from the bare literal
    // would stop at the first NUL. The quoted line is cut at the NUL too, so it shows "k=v" with
    // no line feed.
    const Case cases[] = {
        {"a value of two words: each further token up to the header gives a message",
         "[s]\nk=first second\nlost=1\n[t]\nx=2\n",
         "[s]\nk=first\n[t]\nx=2\n",
         {"Line 2-> k=first second\n", "Line 3-> lost=1\n", "Line 3-> lost=1\n", "Line 3-> lost=1\n"}},
        {"the message names the line and holds it whole",
         "; 1\n; 2\n[s]\n; 4\nk=v\n\n  x y  z\n",
         "[s]\nk=v\n",
         {"Line 7->   x y  z\n", "Line 7->   x y  z\n"}},
        {"a second word member on the line of a word member",
         "[s]\nk=\na b\nc\n",
         "[s]\nk\n",
         {"Line 3-> a b\n", "Line 4-> c\n"}},
        {"text before the first header", "stray\n[s]\nk=v\n", "[s]\nk=v\n", {"Line 1-> stray\n"}},
        {"a quote left open at the end adds one message and no value",
         "[s]\nk=v\nopen=\"never closed\nat all\n",
         "[s]\nk=v\nopen\n",
         {"Line 4-> at all\n"}},
        {"a key cannot follow its header on the same line",
         "[s] k=v\n[t]\n",
         "[s]\n[t]\n",
         {"Line 1-> [s] k=v\n", "Line 1-> [s] k=v\n", "Line 1-> [s] k=v\n"}},
        {"a NUL is an error outside comments",
         std::string("[s]\nk=v\0w\n;\0\nn=1\n", 17),
         "[s]\nk=v\n",
         {"Internal Error - Unknown Special Character - state machine needs fixing", "Line 2-> k=v",
          "Line 2-> k=v", "Internal Error - Unknown Special Character - state machine needs fixing",
          "Line 4-> n=1\n", "Line 4-> n=1\n", "Line 4-> n=1\n"}},
        {"a NUL in a comment only gives the internal message",
         std::string("[s]\n;\0x\nn=1\n", 12),
         "[s]\nn=1\n",
         {"Internal Error - Unknown Special Character - state machine needs fixing"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// A header may directly follow another header or a list that has no member yet, and the section or
// key before it stays in the model, empty. This depends on the line end: "k=" followed by [t] on
// the next line is valid, while "k= [t]" is not.
TEST_F(ScriptReader, HeadersRightAfterAHeaderOrAnOpenList) {
    const Case cases[] = {
        {"an empty section before the next header",
         "[first]\n[second]\nk=v\n",
         "[first]\n[second]\nk=v\n",
         {}},
        {"an empty section before a commented header",
         "[first]\n;x\n[second]\nk=v\n",
         "[first]\n[second]\nk=v\n",
         {}},
        {"a key whose = ends the line before a header", "[s]\nk=\n[t]\nx=1\n", "[s]\nk\n[t]\nx=1\n", {}},
        {"a key whose = ends the line before the next key", "[s]\nk=\nnext=1\n", "[s]\nk\nnext=1\n", {}},
        {"after = on its own line a header is still an error",
         "[s]\nk= [t]\nx=1\n",
         "[s]\nk\n",
         {"Line 2-> k= [t]\n", "Line 2-> k= [t]\n", "Line 2-> k= [t]\n", "Line 3-> x=1\n", "Line 3-> x=1\n",
          "Line 3-> x=1\n"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// An included file is read in place, in whatever state the reader is in: its lines can be keys,
// list members or whole sections, and the script goes on from where they leave it. A section
// opened by an include therefore stays open after it, as the [frominclude] row shows.
TEST_F(ScriptReader, Includes) {
    WriteScriptFile("keys.inc", "a=1\nb = \"two words\"\n");
    WriteScriptFile("members.inc", "m2\n\"m 3\"\n");
    WriteScriptFile("with space.inc", "[inc]\nz=26\n");
    WriteScriptFile("section.inc", "[from include]\n");
    const Case cases[] = {
        {"among the keys of a section, in capitals",
         "[s]\n#INCLUDE \"keys.inc\"\nc=3\n",
         "[s]\na=1\nb=two words\nc=3\n",
         {}},
        {"a name with spaces, at the top level",
         "# include \"with space.inc\"\n[s]\n",
         "[inc]\nz=26\n[s]\n",
         {}},
        {"inside a value list",
         "[s]\nlist=\nm1\n#include \"members.inc\"\nm4\n",
         "[s]\nlist=m1|m2|m 3|m4\n",
         {}},
        {"after a single value", "[s]\nk=v\n#include \"keys.inc\"\n", "[s]\nk=v\na=1\nb=two words\n", {}},
        {"a file that does not exist changes nothing", "[s]\n#include \"none.inc\"\nk=v\n", "[s]\nk=v\n", {}},
        {"by its DOS path", "[s]\n#include \"C:\\keys.inc\"\n", "[s]\na=1\nb=two words\n", {}},
        {"the directive's line and the included lines keep their own numbers",
         "[s]\n#include \"section.inc\"\nbad value\n",
         "[s]\n[frominclude]\n",
         {"Line 3-> bad value\n"}},
        {"a bad directive is an error and resumes nothing",
         "[s]\n#inclde \"keys.inc\"\nk=v\n[t]\n",
         "[s]\n[t]\n",
         {"Line 2-> #inclde \"keys.inc\"\n", "Line 2-> #inclde \"keys.inc\"\n",
          "Line 2-> #inclde \"keys.inc\"\n", "Line 2-> #inclde \"keys.inc\"\n", "Line 3-> k=v\n",
          "Line 3-> k=v\n", "Line 3-> k=v\n"}},
        {"a directive cut short by the end of the script", "[s]\nk=v\n#include \"keys", "[s]\nk=v\n", {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(ScriptReader, RelativeIncludeNamesResolveFromTheCurrentDirectory) {
    // Two files of the same name with different values, so the dump tells which folder the include
    // came from.
    PlatformTestEnv::WriteNativeFile(Home() + "/sub/part.inc", "k=sub\n");
    PlatformTestEnv::WriteNativeFile(Home() + "/part.inc", "k=home\n");
    // The script lies in sub, yet its relative include is found from the current directory.
    PlatformTestEnv::WriteNativeFile(Home() + "/sub/nw_setup.ini", "[s]\n#include \"part.inc\"\n");
    CSetupScript script("C:\\sub\\nw_setup.ini");
    script.Parse();
    EXPECT_EQ(DumpProfile(*script.GetProfile()), "[s]\nk=home\n");
    // An ASSERT, because the second read would prove nothing if the directory had not changed. The
    // script keeps its full DOS path, so chdir affects just the lookup of the include.
    ASSERT_EQ(chdir((Home() + "/sub").c_str()), 0);
    // Emptied by hand so that the dump below holds the second read alone.
    script.GetProfile()->RemoveAll();
    script.Parse();
    EXPECT_EQ(DumpProfile(*script.GetProfile()), "[s]\nk=sub\n");
}

// Nesting is limited by the number of files open together, and the script counts as one of them.
// Passing the limit costs one message and skips that include; the files already open are still
// read to their ends.
TEST_F(ScriptReader, AtMostSixteenFilesAreOpenAtOnce) {
    // level1.inc includes level2.inc and so on; level n adds the key Ln.
    for (int n = 1; n <= 20; ++n) {
        std::string text = "L" + std::to_string(n) + "=x\n";
        // The last level includes nothing, so the chain is finite and would end by itself at 20 if
        // there were no limit.
        if (n < 20) text += "#include \"level" + std::to_string(n + 1) + ".inc\"\n";
        WriteScriptFile("level" + std::to_string(n) + ".inc", text);
    }
    ParsedScript p = ParseScriptText("[s]\n#include \"level1.inc\"\nafter=1\n");
    std::string want = "[s]\n";
    // The script and level1 to level15 make sixteen open files, so level16 is refused and levels
    // 17 to 20 are never reached. "after" comes last because the script resumes once the nested
    // files are done.
    for (int n = 1; n <= 15; ++n)
        want += "L" + std::to_string(n) + "=x\n";
    want += "after=1\n";
    EXPECT_EQ(p.model, want);
    EXPECT_EQ(p.errors, (Errors{"Too many nested includes -> level16.inc"}));

    // A file that includes itself opens again, since reading locks nobody out, until the limit.
    WriteScriptFile("self.inc", "k=1\n#include \"self.inc\"\n");
    ParsedScript self = ParseScriptText("[s]\n#include \"self.inc\"\n");
    std::string keys = "[s]\n";
    // The script takes one of the sixteen places again, which leaves fifteen reads of self.inc.
    for (int n = 1; n <= 15; ++n)
        keys += "k=1\n";
    EXPECT_EQ(self.model, keys);
    EXPECT_EQ(self.errors, (Errors{"Too many nested includes -> self.inc"}));
}

TEST_F(ScriptReader, IncludeCyclesStopAtSixteenOpenFiles) {
    // One cycle of files. script names the file to start from and must match one entry of files,
    // or path stays empty. section is the dump that one full round of the cycle adds, and message
    // is the single error expected.
    struct Cycle {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string script;
        std::string section;
        std::string message;
    };
    // Here the starting script is part of the cycle, so all sixteen open files add a section,
    // unlike the fifteen of the test above. In the pair, a.ini takes the odd places and b.ini the
    // even ones; the sixteenth file is b.ini, so the refused include names a.ini.
    const Cycle cycles[] = {
        {"a script that includes itself", {{"self.ini", "[s]\nk=v\n#include \"self.ini\"\n"}}, "self.ini",
         "[s]\nk=v\n", "Too many nested includes -> self.ini"},
        {"a includes b, b includes a",
         {{"a.ini", "[a]\nk=v\n#include \"b.ini\"\n"}, {"b.ini", "[b]\nk=v\n#include \"a.ini\"\n"}},
         "a.ini", "[a]\nk=v\n[b]\nk=v\n", "Too many nested includes -> a.ini"},
    };
    for (const auto& c : cycles) {
        SCOPED_TRACE(c.what);
        std::string path;
        for (const auto& [name, text] : c.files) {
            std::string p = WriteScriptFile(name, text);
            if (name == c.script) path = p;
        }
        CSetupScript script(path.c_str());
        script.Parse();
        std::string want;
        // Sixteen sections: eight rounds of a pair, or sixteen of one.
        for (size_t n = 0; n < 16 / c.files.size(); ++n)
            want += c.section;
        EXPECT_EQ(DumpProfile(*script.GetProfile()), want);
        // Just one message: the refused include is the last line of its file, and each outer file
        // also ends after its own include.
        EXPECT_EQ(ErrorList(script.GetErrors()), (Errors{c.message}));
    }
}

// The limit on open files is not enough here. With two includes in each file, sixteen levels would
// allow 1 + 2 + 4 and so on up to 32768 reads, 65535 in all, so a second limit counts the reads of
// one parse.
TEST_F(ScriptReader, AFileThatIncludesItselfTwiceStopsAfter256Reads) {
    // Each read would start two more; the count of reads stops the doubling.
    std::string path = WriteScriptFile("twice.ini", "[s]\nk=v\n#include \"twice.ini\"\n#include \"twice.ini\"\n");
    CSetupScript script(path.c_str());
    script.Parse();
    std::string want;
    // The order of the reads does not matter to the dump, since each adds the same section before
    // it reaches its includes.
    for (int n = 0; n < 256; ++n)
        want += "[s]\nk=v\n";
    EXPECT_EQ(DumpProfile(*script.GetProfile()), want);
    Errors errors = ErrorList(script.GetErrors());
    // Each of the 256 reads holds two include lines, and each line can fail at most once. The
    // exact number is left open because an include may be refused for depth or for count.
    EXPECT_LE(errors.size(), 2u * 256u);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Too many included files -> twice.ini"), errors.end());
}

// One script object is parsed several times. The file to read is named by its profile, so SetName
// points the next Parse at another file, and RemoveAll clears the model between reads.
TEST_F(ScriptReader, EveryReadStartsFromEmptyWorkingData) {
    // The first read ends inside a header; a reader that kept the name would prefix the next header.
    CSetupScript script(WriteScriptFile("a.ini", "[s]\nk=v\n[half").c_str());
    script.Parse();
    CInstallProfile& profile = *script.GetProfile();
    profile.SetName(WriteScriptFile("b.ini", "[whole]\n").c_str());
    profile.RemoveAll();
    script.Parse();
    // A kept name would show here as "[halfwhole]".
    EXPECT_EQ(DumpProfile(profile), "[whole]\n");

    // The error list is emptied for every parse as well.
    profile.SetName(WriteScriptFile("c.ini", "bad\n").c_str());
    profile.RemoveAll();
    script.Parse();
    script.Parse();
    // The same faulty file was parsed twice in a row, so a list that carried over would hold the
    // message twice.
    EXPECT_EQ(ErrorList(script.GetErrors()), (Errors{"Line 1-> bad\n"}));
}

// Without the cut, 20000 messages would each hold a copy of the 40000-byte line, about 800 MB in
// total.
TEST_F(ScriptReader, LongLinesOfErrorsStayCheap) {
    // A line of 40000 bytes full of stray words: every word is a message, each cut to the text buffer.
    std::string line;
    for (int i = 0; i < 20000; ++i)
        line += "w ";
    ParsedScript p = ParseScriptText("[s]\nk=v " + line + "\n[t]\nx=1\n");
    EXPECT_EQ(p.model, "[s]\nk=v\n[t]\nx=1\n");
    // An ASSERT because the checks below index the first message.
    ASSERT_EQ(p.errors.size(), 20000u);
    EXPECT_EQ(p.errors[0].size(), size_t(CIniReader::kMaxMessage));
    EXPECT_EQ(p.errors[0].substr(0, 14), "Line 2-> k=v w");
}

// A script that is not there gives neither a section nor a message, so the result looks like that
// of an empty file. The profile still keeps the name it was given.
TEST_F(ScriptReader, MissingScriptReadsAsEmpty) {
    CSetupScript script("C:\\no\\nw_setup.ini");
    script.Parse();
    EXPECT_TRUE(script.GetProfile()->IsEmpty());
    EXPECT_EQ(script.GetErrors().GetSize(), 0);
    EXPECT_EQ(script.GetProfile()->GetName(), "C:\\no\\nw_setup.ini");
}

} // namespace
