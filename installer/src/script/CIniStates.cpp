/*
 * Carries out the moves of a script parser built from state objects. Each operation acts on the
 * reader's current token, may extend the profile or the text pieces kept in the reader, and
 * returns the state for the next token. Comments and includes park a state in one of the reader's
 * two return slots and pick it up again later. Keys join the latest section and values the latest
 * key, so the order of the calls into the profile decides where an entry lands.
 */
#include "script/CIniStates.h"

#include "installer/CInstallProfile.h"

#include <memory>

namespace {

template <class T> CIniState* Make() {
    return new T;
}

// Saves self (or a fresh state of the kind a line end would lead to) and hands over to a new state.
// The new state is made first, so that a failed allocation leaves the slots as they were.
template <class Next> CIniState* SaveSelfForInclude(CIniReader& r, CIniState* self) {
    auto next = std::make_unique<Next>();
    // The slot and the reader now refer to the same object; the reader finds it in the slot when
    // moving on and therefore does not delete it.
    r.SaveIncludeReturn(self);
    return next.release();
}

template <class Next> CIniState* SaveSelfForComment(CIniReader& r, CIniState* self) {
    auto next = std::make_unique<Next>();
    r.SaveCommentReturn(self);
    return next.release();
}

// For a comment behind finished text on the same line. The comment swallows the line end, so the
// state saved is the one that line end would have led to: "[Files] ; note" goes on in
// CSectionKeyState, just as "[Files]" alone does.
template <class Return> CIniState* CommentReturningTo(CIniReader& r) {
    auto comment = std::make_unique<CCommentState>();
    auto back = std::make_unique<Return>();
    r.SaveCommentReturn(back.release());
    return comment.release();
}

void AddValue(CIniReader& r, const CString& text) {
    r.Profile().AddValueToLastKey(text);
}

void AddKey(CIniReader& r, const CString& name) {
    r.Profile().AddKeyToLastSection(std::make_unique<CProfileKey>(name));
}

} // namespace

// The start state takes only a header, an include or a comment, so after an error the remaining
// words each give another error until a '[' turns up.
CIniState* CIniState::OnSyntaxError(CIniReader& r) {
    r.SyntaxError();
    return Make<CStartState>();
}

CIniState* CIniState::Append(CIniReader& r) {
    r.m_quotedText += r.Token().GetText();
    return this;
}

CIniState* CStartState::OnPound(CIniReader& r) {
    return SaveSelfForInclude<CIncludeState>(r, this);
}
CIniState* CStartState::OnOpenBracket(CIniReader&) {
    return Make<CSectionState>();
}
CIniState* CStartState::OnSemicolon(CIniReader& r) {
    return SaveSelfForComment<CCommentState>(r, this);
}

CIniState* CIncludeState::OnWord(CIniReader& r) {
    if (r.Token().GetText().CompareNoCase("include") != 0) return OnSyntaxError(r);
    r.m_includeFileName.Empty();
    return Make<CIncludeKeywordState>();
}

CIniState* CIncludeKeywordState::OnQuote(CIniReader&) {
    return Make<CIncludeFileNameState>();
}

// A space inside the quotes is a token of its own, so "my file.inc" is put together from three
// tokens.
CIniState* CIncludeFileNameState::OnSpace(CIniReader& r) {
    r.m_includeFileName += r.Token().GetText();
    return this;
}

CIniState* CIncludeFileNameState::OnWord(CIniReader& r) {
    r.m_includeFileName += r.Token().GetText();
    return this;
}

// The included file is read right here, beginning in the state saved at the '#', so its lines
// continue the section or list around the directive. The state it ends in is returned and takes
// over the rest of the including file. Resuming empties the slot first, which leaves it free for
// includes inside that file.
CIniState* CIncludeFileNameState::OnQuote(CIniReader& r) {
    CIniState* begin = r.ResumeIncludeReturn();
    if (!begin) begin = Make<CStartState>();
    // A copy, because a nested include directive clears and refills m_includeFileName during the
    // read.
    CString name = r.m_includeFileName;
    return r.ReadScriptFile(name, begin);
}

CIniState* CCommentState::OnLineFeed(CIniReader& r) {
    CIniState* back = r.ResumeCommentReturn();
    return back ? back : Make<CStartState>();
}

// Words are joined without the blanks between them: [Disk One] names the section DiskOne.
CIniState* CSectionState::OnWord(CIniReader& r) {
    r.m_sectionName += r.Token().GetText();
    return this;
}

CIniState* CSectionState::OnCloseBracket(CIniReader& r) {
    // Made before the profile is touched, so a failed allocation adds no section.
    auto next = std::make_unique<CSectionFoundState>();
    r.Profile().AddSection(std::make_unique<CProfileSection>(r.m_sectionName));
    // OnWord appends, so the name has to be empty before the next header.
    r.m_sectionName.Empty();
    return next.release();
}

CIniState* CSectionFoundState::OnLineFeed(CIniReader&) {
    return Make<CSectionKeyState>();
}
CIniState* CSectionFoundState::OnSemicolon(CIniReader& r) {
    return CommentReturningTo<CSectionKeyState>(r);
}

CIniState* CSectionKeyState::OnWord(CIniReader& r) {
    r.m_key = r.Token().GetText();
    return Make<CSectionKeyFoundState>();
}

CIniState* CSectionKeyState::OnPound(CIniReader& r) {
    return SaveSelfForInclude<CIncludeState>(r, this);
}
CIniState* CSectionKeyState::OnSemicolon(CIniReader& r) {
    return SaveSelfForComment<CCommentState>(r, this);
}
CIniState* CSectionKeyState::OnOpenBracket(CIniReader&) {
    return Make<CSectionState>();
}

// The key enters the profile only now; a word without its '=' leaves no entry behind.
CIniState* CSectionKeyFoundState::OnEquals(CIniReader& r) {
    auto next = std::make_unique<CSectionEqualState>();
    AddKey(r, r.m_key);
    return next.release();
}

// One bare word is the whole value: in a=b c, b is stored and c is then a syntax error, so a value
// with blanks needs quotes.
CIniState* CSectionEqualState::OnWord(CIniReader& r) {
    auto next = std::make_unique<CSingleValueState>();
    AddValue(r, r.Token().GetText());
    return next.release();
}

CIniState* CSectionEqualState::OnQuote(CIniReader& r) {
    auto next = std::make_unique<CQuotedSingleValueState>();
    r.m_quotedText.Empty();
    return next.release();
}

// Nothing after the '=' means that the values follow as a list on the lines below.
CIniState* CSectionEqualState::OnLineFeed(CIniReader&) {
    return Make<CValueListState>();
}
CIniState* CSectionEqualState::OnSemicolon(CIniReader& r) {
    return CommentReturningTo<CValueListState>(r);
}

CIniState* CSingleValueState::OnLineFeed(CIniReader&) {
    return Make<CPostSingleValueState>();
}
CIniState* CSingleValueState::OnSemicolon(CIniReader& r) {
    return CommentReturningTo<CPostSingleValueState>(r);
}

// The quoted text is stored as one value, even when it is empty.
CIniState* CQuotedSingleValueState::OnQuote(CIniReader& r) {
    auto next = std::make_unique<CSingleValueState>();
    AddValue(r, r.m_quotedText);
    r.m_quotedText.Empty();
    return next.release();
}

CIniState* CPostSingleValueState::OnWord(CIniReader& r) {
    r.m_key = r.Token().GetText();
    return Make<CSectionKeyFoundState>();
}

CIniState* CPostSingleValueState::OnOpenBracket(CIniReader&) {
    return Make<CSectionState>();
}
CIniState* CPostSingleValueState::OnPound(CIniReader& r) {
    return SaveSelfForInclude<CIncludeState>(r, this);
}
CIniState* CPostSingleValueState::OnSemicolon(CIniReader& r) {
    return SaveSelfForComment<CCommentState>(r, this);
}

// A word in a list may be a value or the next key, so it waits in m_key until the following token
// decides. After "Files=", the lines "a.txt" and "Dir=x" give Files the value a.txt and then open
// the key Dir.
CIniState* CValueListState::OnWord(CIniReader& r) {
    r.m_key = r.Token().GetText();
    return Make<CListValueState>();
}

CIniState* CValueListState::OnQuote(CIniReader&) {
    return Make<CQuotedListValueState>();
}
CIniState* CValueListState::OnPound(CIniReader& r) {
    return SaveSelfForInclude<CIncludeState>(r, this);
}
CIniState* CValueListState::OnSemicolon(CIniReader& r) {
    return SaveSelfForComment<CCommentState>(r, this);
}
CIniState* CValueListState::OnOpenBracket(CIniReader&) {
    return Make<CSectionState>();
}

CIniState* CListValueState::OnLineFeed(CIniReader& r) {
    auto next = std::make_unique<CPostListValueState>();
    AddValue(r, r.m_key);
    return next.release();
}

// Both states exist before the value is added, so a failed allocation changes neither the profile
// nor the slot.
CIniState* CListValueState::OnSemicolon(CIniReader& r) {
    auto comment = std::make_unique<CCommentState>();
    auto back = std::make_unique<CPostListValueState>();
    AddValue(r, r.m_key);
    r.SaveCommentReturn(back.release());
    return comment.release();
}

// The waiting word was a key after all: the list ends and the new key takes the values from here.
CIniState* CListValueState::OnEquals(CIniReader& r) {
    auto next = std::make_unique<CSectionEqualState>();
    AddKey(r, r.m_key);
    return next.release();
}

// The closing quote alone completes the value, so several quoted values may share a line.
CIniState* CQuotedListValueState::OnQuote(CIniReader& r) {
    auto next = std::make_unique<CPostListValueState>();
    AddValue(r, r.m_quotedText);
    r.m_quotedText.Empty();
    return next.release();
}

CIniState* CPostListValueState::OnWord(CIniReader& r) {
    r.m_key = r.Token().GetText();
    return Make<CListValueState>();
}

CIniState* CPostListValueState::OnQuote(CIniReader&) {
    return Make<CQuotedListValueState>();
}
CIniState* CPostListValueState::OnOpenBracket(CIniReader&) {
    return Make<CSectionState>();
}
// Saving this state lets an included file carry the list on with further values.
CIniState* CPostListValueState::OnPound(CIniReader& r) {
    return SaveSelfForInclude<CIncludeState>(r, this);
}
CIniState* CPostListValueState::OnSemicolon(CIniReader& r) {
    return SaveSelfForComment<CCommentState>(r, this);
}
