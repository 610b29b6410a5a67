#pragma once
// A test folder with archives written by the Python writer, and the reader classes the tests drive.

#include "TestSupport.h"

#include "installer/CMultiFileArchive.h"
#include "installer/CMultiFileEntry.h"
#include "testing/PlatformTestEnv.h"

// Follows the copy engine's next-volume steps: close, stop unless the entry runs on, open the next name.
class SpanningArchive : public CMultiFileArchive {
public:
    explicit SpanningArchive(std::string sourceDir) : m_sourceDir(std::move(sourceDir)) {}
    BOOL OnVolumeEnd() override;
    int volumesOpened = 0;

private:
    std::string m_sourceDir;
};

class ArchiveEnv : public PlatformTestEnv {
protected:
    // Runs the archive writer on a spec (JSON text); returns the volume paths.
    std::vector<std::string> WriteArchive(const std::string& spec);
    // An archive of the given entries (JSON objects) at scratch/name.
    std::string Archive(const std::string& entries, const std::string& extra = "",
                        const std::string& name = "SET.AR1");
    // Extracts every entry into scratch/out under its target name; returns the names.
    std::vector<std::string> ExtractAll(CMultiFileArchive& archive);
    std::string OutDir() { return Scratch("out"); }
};
