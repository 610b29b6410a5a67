#pragma once
// The DOS calendar converter loaded as the calendar program loads it, its entry points bound by name, and
// the independent reader and writer of the file format (data/calfile.py).

#include "converters/ImportFields.h"

#include "VelmainAppTestEnv.h"
#include "services/EngineStartup.h"

#include "modules/Modules.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct CalPlugin {
    HMODULE module = nullptr;
    ImportVersionProc ImportVersion = nullptr;
    ImportTypeProc ImportType = nullptr;
    ImportDescriptionProc ImportDescription = nullptr;
    ImportSetInstanceProc ImportSetInstance = nullptr;
    ImportOpenProc ImportOpen = nullptr;
    GetImportFieldsProc GetImportFields = nullptr;
    SetImportRecordProc SetImportRecord = nullptr;
    GetImportDateProc GetImportDate = nullptr;
    GetImportIntProc GetImportInt = nullptr;
    GetImportStringProc GetImportString = nullptr;
    GetImportExclusionsProc GetImportExclusions = nullptr;
    ImportCloseProc ImportClose = nullptr;
    ExportProc Export = nullptr;
    ExportEventProc ExportEvent = nullptr;
    ExportEndProc ExportEnd = nullptr;

    template <class F> void Bind(F& f, const char* name) { f = reinterpret_cast<F>(GetProcAddress(module, name)); }
    bool Load() {
        module = LoadLibrary("VLNV_CAL.DLL");
        if (!module) return false;
        Bind(ImportVersion, "ImportVersion");
        Bind(ImportType, "ImportType");
        Bind(ImportDescription, "ImportDescription");
        Bind(ImportSetInstance, "ImportSetInstance");
        Bind(ImportOpen, "ImportOpen");
        Bind(GetImportFields, "GetImportFields");
        Bind(SetImportRecord, "SetImportRecord");
        Bind(GetImportDate, "GetImportDate");
        Bind(GetImportInt, "GetImportInt");
        Bind(GetImportString, "GetImportString");
        Bind(GetImportExclusions, "GetImportExclusions");
        Bind(ImportClose, "ImportClose");
        Bind(Export, "Export");
        Bind(ExportEvent, "ExportEvent");
        Bind(ExportEnd, "ExportEnd");
        return ImportOpen && ExportEnd;
    }
};

// Field places in the converter's list.
enum CalField {
    F_NAME, F_START_DATE, F_TIME, F_END_TIME, F_FROM, F_TO, F_PRIORITY, F_DAY_OF_WEEK, F_FREQUENCY,
    F_POSITION, F_STYLE, F_PICTURE, F_PICTURE_STYLE, F_BANNER, F_EXCLUSIONS, F_COLOR, F_WEEKEND, F_HIDDEN
};

class CalTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        CreateEngineGdiObjects();
        ASSERT_TRUE(m_cal.Load()) << "VLNV_CAL.DLL not beside the test program";
        m_cal.ImportSetInstance(m_cal.module);
    }
    void TearDown() override {
        VLClearModalScripts();
        VelmainAppTestEnv::TearDown();
    }

    // A command's output with the input as its standard input; "ERROR ..." when it failed.
    std::string RunCommand(const std::string& command, const std::string& input = "") {
        const std::string in = Scratch("stdin.txt");
        WriteNativeFile(in, input);
        FILE* p = popen((command + " < '" + in + "'").c_str(), "r");
        std::string out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        return pclose(p) == 0 ? out : "ERROR " + out;
    }

    // Debian's Python, which the reference scripts need.
    static std::string Python() {
        const char* p = std::getenv("VL_PYTHON");
        return p && *p ? p : "python3";
    }
    static std::string CalPy() { return std::string(std::getenv("VL_TEST_DATA")) + "/calfile.py"; }
    // The bytes the reference writer makes of a JSON description.
    std::string Fixture(const std::string& json) {
        const std::string path = Scratch("fixture.cal");
        const std::string out = RunCommand(Python() + " '" + CalPy() + "' write '" + path + "'", json);
        EXPECT_EQ(out, "") << json;
        return ReadNativeFile(path);
    }
    // The reference reader's lines for the bytes: the header, one line per record, the end.
    std::vector<std::string> Dump(const std::string& bytes) {
        const std::string path = Scratch("dump.cal");
        WriteNativeFile(path, bytes);
        std::vector<std::string> lines;
        std::string text = RunCommand(Python() + " '" + CalPy() + "' dump '" + path + "'");
        size_t at = 0;
        for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(text.substr(at, nl - at));
        return lines;
    }

    // The reference reader's reading written again by the reference writer.
    std::string Rewrite(const std::string& bytes) {
        const std::string in = Scratch("in.cal"), out = Scratch("out.cal");
        WriteNativeFile(in, bytes);
        EXPECT_EQ(RunCommand(Python() + " '" + CalPy() + "' rewrite '" + in + "' '" + out + "'"), "");
        return ReadNativeFile(out);
    }

    // Opens the bytes for import; the file stays alive until the next call.
    int Open(const std::string& bytes, const char* name = "C:\\TEST.CAL") {
        m_bytes.assign(bytes.begin(), bytes.end());
        m_file = std::make_unique<CMemFile>(m_bytes.data(), UINT(m_bytes.size()));
        WORD flags = 0x55;
        const int n = m_cal.ImportOpen(name, m_file.get(), &flags, 1);
        EXPECT_EQ(flags, 0x55);
        return n;
    }
    std::string Text(int field) {
        CString s;
        m_cal.GetImportString(field, &s, 1024, 0);
        return std::string(s);
    }
    LONG Int(int field, int part = 0) {
        LONG v = -99;
        m_cal.GetImportInt(field, &v, part);
        return v;
    }

    // Runs a whole export; the bytes written, or "" when the export threw.
    template <class F> std::string ExportAll(DWORD first, DWORD last, F&& events, WORD n = 1, int* kept = nullptr,
                                             const char* title = "Events") {
        CMemFile file;
        if (m_cal.Export(&file, title, nullptr, first, last, n) != 1) return "";
        try {
            events(file);
        } catch (CException&) {
            return file.GetLength() ? "left bytes" : "";
        }
        const int k = m_cal.ExportEnd();
        if (kept) *kept = k;
        const DWORD size = file.GetLength();
        std::string out(size, '\0');
        file.SeekToBegin();
        file.Read(out.data(), size);
        return out;
    }

    CalPlugin m_cal;
    std::vector<BYTE> m_bytes;
    std::unique_ptr<CMemFile> m_file;
};
