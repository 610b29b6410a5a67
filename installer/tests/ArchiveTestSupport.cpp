/*
 * Builds archives for the tests and reads them back. A JSON spec goes through a scratch file to
 * the Python writer, which prints the paths of the volumes it made; ExtractAll then alternates
 * ReadNextEntry and Extract until no entry is left. When an entry runs on, OnVolumeEnd puts the
 * next volume in place in the middle of that loop.
 */
#include "ArchiveTestSupport.h"

#include "installer/ArchiveFormat.h"

#include <filesystem>
#include <sstream>

BOOL SpanningArchive::OnVolumeEnd() {
    Close();
    if (!m_currentEntry || m_currentEntry->GetContinued() == 0) return TRUE;
    CString next = NextVolumeName(m_path);
    OpenForRead((m_sourceDir + "/" + next.str()).c_str());
    // The new volume starts with its own archive header, which must be consumed before the entry's
    // data goes on.
    ReadArchiveHeader();
    ++volumesOpened;
    return FALSE;
}

std::vector<std::string> ArchiveEnv::WriteArchive(const std::string& spec) {
    // Numbers the spec files, so several archives in one test do not share a spec.
    static int n = 0;
    std::string specPath = Scratch("spec" + std::to_string(++n) + ".json");
    WriteNativeFile(specPath, spec);
    std::string out =
        MustRun(PythonPath() + " " + ShellQuote(ToolPath("mfarc.py")) + " " + ShellQuote(specPath));
    std::vector<std::string> paths;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) paths.push_back(line);
    return paths;
}

std::string ArchiveEnv::Archive(const std::string& entries, const std::string& extra,
                                const std::string& name) {
    std::string path = Scratch(name);
    WriteArchive("{\"out\": " + J(path) + ", \"entries\": [" + entries + "]" +
                 (extra.empty() ? "" : ", " + extra) + "}");
    return path;
}

std::vector<std::string> ArchiveEnv::ExtractAll(CMultiFileArchive& archive) {
    std::filesystem::create_directories(OutDir());
    std::vector<std::string> names;
    CMultiFileEntry entry(archive);
    while (archive.ReadNextEntry(entry, FALSE)) {
        std::string name = entry.GetTargetName().str();
        entry.SetOutputPath((OutDir() + "/" + name).c_str());
        archive.Extract(entry);
        names.push_back(name);
    }
    return names;
}
