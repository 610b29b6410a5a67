#pragma once
// The setup-script reader: a state machine over the tokens of the script and the files it includes,
// filling a CInstallProfile. It records what it cannot read in its error list and shows nothing.

#include "base/CArray.h"
#include "installer/CItoken.h"

#include <memory>

class CInstallProfile;
class CIniState;

class CIniReader {
public:
    // The script and the files it includes, open at one time at the most.
    static constexpr int kMaxOpenFiles = 16;
    // Files read by one script read, the script included: two directives that include their own file
    // would otherwise double the reads at every level.
    static constexpr int kMaxFilesRead = 256;
    // Each message is cut to the installer's text buffer.
    static constexpr int kMaxMessage = 511;

    CIniReader();
    CIniReader(const CIniReader&) = delete;
    CIniReader& operator=(const CIniReader&) = delete;
    ~CIniReader();

    void ResetErrors() { m_errors.RemoveAll(); }
    // Reads the file that the profile names into it; each read starts from empty working data.
    void ReadScript(CInstallProfile& profile);
    // Reads one file to its end, beginning in begin (owned from here on); returns the state it ends in.
    CIniState* ReadScriptFile(const CString& fileName, CIniState* begin);

    const CStringArray& GetErrors() const { return m_errors; }

    // The working data that the states share.
    const CItoken& Token() const { return m_token; }
    CInstallProfile& Profile() { return *m_profile; }
    CString m_sectionName;
    CString m_key;
    CString m_quotedText;
    CString m_includeFileName;

    void AddError(const CString& message);
    void SyntaxError();
    // A saved state belongs to its slot until it is resumed; saving over a state that was never resumed
    // destroys that one.
    void SaveCommentReturn(CIniState* state);
    void SaveIncludeReturn(CIniState* state);
    CIniState* ResumeCommentReturn();
    CIniState* ResumeIncludeReturn();

private:
    CIniState* Dispatch(CIniState& state);
    void Advance(std::unique_ptr<CIniState>& current, CIniState* next);
    bool IsSaved(const CIniState* state) const;
    void ClearWorkingData();

    CItoken m_token;
    CInstallProfile* m_profile = nullptr;
    std::unique_ptr<CIniState> m_commentReturn;
    std::unique_ptr<CIniState> m_includeReturn;
    int m_openFiles = 0;
    int m_filesRead = 0;
    CStringArray m_errors;
};
