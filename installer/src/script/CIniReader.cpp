#include "installer/CIniReader.h"

#include "installer/CInstallProfile.h"
#include "installer/CItokenizer.h"
#include "script/CIniStates.h"

namespace {

// "[", "]", TAB, LF, VT, FF, CR, SPACE, "=", ";", "#" and the double quote; NUL is one by nature.
const CString kDelimiters("[]\t\n\v\f\r =;#\"");

class OpenFileCount {
public:
    explicit OpenFileCount(int& count) : m_count(count) { ++m_count; }
    ~OpenFileCount() { --m_count; }
    OpenFileCount(const OpenFileCount&) = delete;
    OpenFileCount& operator=(const OpenFileCount&) = delete;

private:
    int& m_count;
};

} // namespace

CIniReader::CIniReader() = default;
CIniReader::~CIniReader() = default;

void CIniReader::ClearWorkingData() {
    m_token = CItoken();
    m_sectionName.Empty();
    m_key.Empty();
    m_quotedText.Empty();
    m_includeFileName.Empty();
    m_commentReturn.reset();
    m_includeReturn.reset();
    m_openFiles = 0;
    m_filesRead = 0;
}

void CIniReader::ReadScript(CInstallProfile& profile) {
    ClearWorkingData();
    m_profile = &profile;
    struct Done {
        CIniReader& r;
        ~Done() {
            // A comment still open at the end, or an include directive cut short, leaves a saved
            // state that nothing will resume.
            r.m_commentReturn.reset();
            r.m_includeReturn.reset();
            r.m_profile = nullptr;
        }
    } done{*this};
    std::unique_ptr<CIniState> last(ReadScriptFile(profile.GetName(), new CStartState));
}

bool CIniReader::IsSaved(const CIniState* state) const {
    return state == m_commentReturn.get() || state == m_includeReturn.get();
}

void CIniReader::Advance(std::unique_ptr<CIniState>& current, CIniState* next) {
    if (next == current.get()) return;
    CIniState* left = current.release();
    current.reset(next);
    if (!IsSaved(left)) delete left;
}

CIniState* CIniReader::ReadScriptFile(const CString& fileName, CIniState* begin) {
    std::unique_ptr<CIniState> state(begin);
    if (m_openFiles >= kMaxOpenFiles) {
        // The directive counts as naming a file that is not there.
        AddError("Too many nested includes -> " + fileName);
        Advance(state, state->OnEndOfFile(*this));
        return state.release();
    }
    if (m_filesRead >= kMaxFilesRead) {
        AddError("Too many included files -> " + fileName);
        Advance(state, state->OnEndOfFile(*this));
        return state.release();
    }
    ++m_filesRead;
    OpenFileCount open(m_openFiles);
    CItokenizer tokenizer(fileName, kDelimiters);
    tokenizer.GetNextToken(&m_token);
    while (m_token.GetKind() != CItoken::kEndOfFile) {
        Advance(state, Dispatch(*state));
        tokenizer.GetNextToken(&m_token);
    }
    Advance(state, state->OnEndOfFile(*this));
    return state.release();
}

CIniState* CIniReader::Dispatch(CIniState& state) {
    if (m_token.GetKind() == CItoken::kWord) return state.OnWord(*this);
    switch (m_token.FirstChar()) {
    case '#':
        return state.OnPound(*this);
    case '[':
        return state.OnOpenBracket(*this);
    case ']':
        return state.OnCloseBracket(*this);
    case '\t':
        return state.OnTab(*this);
    case '\n':
        return state.OnLineFeed(*this);
    case '\v':
        return state.OnVerticalTab(*this);
    case '\f':
        return state.OnFormFeed(*this);
    case ' ':
        return state.OnSpace(*this);
    case '=':
        return state.OnEquals(*this);
    case ';':
        return state.OnSemicolon(*this);
    case '"':
        return state.OnQuote(*this);
    case '\r':
        return state.OnCarriageReturn(*this);
    default:
        AddError("Internal Error - Unknown Special Character - state machine needs fixing");
        return state.OnOtherDelimiter(*this);
    }
}

void CIniReader::AddError(const CString& message) {
    // A damaged script that includes itself can give errors by the hundred thousand: past the array's
    // own steps (at most 1,024 at a time, each a copy of the whole list) it grows by its own size.
    const int n = int(m_errors.GetSize());
    if (n >= 1024) m_errors.SetSize(n, n);
    m_errors.Add(message.GetLength() > kMaxMessage ? message.Left(kMaxMessage) : message);
}

void CIniReader::SyntaxError() {
    CString message;
    message.Format("Line %d-> ", m_token.GetLineNumber());
    // Only what fits the message is taken from the line, so a long line full of errors stays cheap.
    const CString& line = m_token.LineText();
    int room = kMaxMessage - message.GetLength();
    AddError(message + (line.GetLength() > room ? line.Left(room) : line));
}

void CIniReader::SaveCommentReturn(CIniState* state) {
    m_commentReturn.reset(state);
}
void CIniReader::SaveIncludeReturn(CIniState* state) {
    m_includeReturn.reset(state);
}
CIniState* CIniReader::ResumeCommentReturn() {
    return m_commentReturn.release();
}
CIniState* CIniReader::ResumeIncludeReturn() {
    return m_includeReturn.release();
}
