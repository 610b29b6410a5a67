#pragma once
// The setup script: its path, the model read from it and the reader's error list.

#include "installer/CIniReader.h"
#include "installer/CInstallProfile.h"

#include <memory>

class CSetupScript {
public:
    explicit CSetupScript(LPCSTR scriptPath);
    CSetupScript(const CSetupScript&) = delete;
    CSetupScript& operator=(const CSetupScript&) = delete;

    // Empties the error list and reads the file; a missing file reads as an empty script.
    void Parse();
    // Null when the profile could not be made.
    CInstallProfile* GetProfile() const { return m_profile.get(); }
    const CStringArray& GetErrors() const { return m_reader.GetErrors(); }

private:
    std::unique_ptr<CInstallProfile> m_profile;
    CIniReader m_reader;
};
