/*
 * Gives each position in the script grammar a class with one virtual operation per kind of token.
 * The base class passes over blanks and line ends and treats words and structural characters as
 * syntax errors, so a derived class names only the tokens that mean something at its position. Two
 * intermediate bases replace these defaults for ignored and for quoted text. The states hold no
 * data of their own; half-read names and text live in the reader, so a fresh object of the same
 * class can stand in for an earlier one.
 */
#pragma once
// The states of the setup-script grammar. An operation does the state's work for one token and
// returns the state that takes the next one: itself, a new state, or a saved one. The reader owns
// the current state and destroys one that is left behind unless a return slot holds it.

#include "installer/CIniReader.h"

class CIniState : public CObject {
public:
    CIniState() = default;
    ~CIniState() override = default;

    virtual CIniState* OnPound(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnOpenBracket(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnCloseBracket(CIniReader& r) { return OnSyntaxError(r); }
    // Skipping blanks makes "key = value" and "key=value" read alike.
    virtual CIniState* OnTab(CIniReader&) { return this; }
    virtual CIniState* OnLineFeed(CIniReader&) { return this; }
    virtual CIniState* OnVerticalTab(CIniReader&) { return this; }
    virtual CIniState* OnFormFeed(CIniReader&) { return this; }
    virtual CIniState* OnSpace(CIniReader&) { return this; }
    virtual CIniState* OnEquals(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnSemicolon(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnQuote(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnOtherDelimiter(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnWord(CIniReader& r) { return OnSyntaxError(r); }
    virtual CIniState* OnSyntaxError(CIniReader& r);
    // The last line of a file may lack its line end; treating the end as one still stores a list
    // value that is waiting.
    virtual CIniState* OnEndOfFile(CIniReader& r) { return OnLineFeed(r); }
    // In a CR LF pair the CR already does the work of the line end. The LF then reaches the
    // following state, which must ignore it, as the states entered at a line end do by inheriting
    // the default.
    virtual CIniState* OnCarriageReturn(CIniReader& r) { return OnLineFeed(r); }
    virtual CIniState* Append(CIniReader& r);
};

// Drops everything up to the line end.
class CIgnoreState : public CIniState {
public:
    CIniState* OnPound(CIniReader&) override { return this; }
    CIniState* OnOpenBracket(CIniReader&) override { return this; }
    CIniState* OnCloseBracket(CIniReader&) override { return this; }
    CIniState* OnEquals(CIniReader&) override { return this; }
    CIniState* OnSemicolon(CIniReader&) override { return this; }
    CIniState* OnQuote(CIniReader&) override { return this; }
    CIniState* OnOtherDelimiter(CIniReader&) override { return this; }
    CIniState* OnWord(CIniReader&) override { return this; }
    // Without this override the default would count the end of the file as a line end and close a
    // comment there; instead the comment stays open.
    CIniState* OnEndOfFile(CIniReader&) override { return this; }
};

// Collects every token but the line ends; a NUL or the end of the file is an error.
class CQuotedState : public CIniState {
public:
    CIniState* OnPound(CIniReader& r) override { return Append(r); }
    CIniState* OnOpenBracket(CIniReader& r) override { return Append(r); }
    CIniState* OnCloseBracket(CIniReader& r) override { return Append(r); }
    CIniState* OnTab(CIniReader& r) override { return Append(r); }
    CIniState* OnVerticalTab(CIniReader& r) override { return Append(r); }
    CIniState* OnFormFeed(CIniReader& r) override { return Append(r); }
    CIniState* OnSpace(CIniReader& r) override { return Append(r); }
    CIniState* OnEquals(CIniReader& r) override { return Append(r); }
    CIniState* OnSemicolon(CIniReader& r) override { return Append(r); }
    // Derived classes override this one to end the text at the closing quote.
    CIniState* OnQuote(CIniReader& r) override { return Append(r); }
    CIniState* OnWord(CIniReader& r) override { return Append(r); }
    // The inherited version would pass over the end in silence, since a line end means nothing
    // inside quotes.
    CIniState* OnEndOfFile(CIniReader& r) override { return OnSyntaxError(r); }
};

// In force before the first header and after an error: there is no section to add to, so keys and
// values are refused.
class CStartState : public CIniState {
public:
    CIniState* OnPound(CIniReader& r) override;
    CIniState* OnOpenBracket(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};

// Follows a '#'. The word include must come next, in any case, with blanks allowed before it.
class CIncludeState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
};

class CIncludeKeywordState : public CIniState {
public:
    CIniState* OnQuote(CIniReader& r) override;
};

class CIncludeFileNameState : public CIniState {
public:
    CIniState* OnSpace(CIniReader& r) override;
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnQuote(CIniReader& r) override;
};

class CCommentState : public CIgnoreState {
public:
    CIniState* OnLineFeed(CIniReader& r) override;
};

class CSectionState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnCloseBracket(CIniReader& r) override;
};

// Only a comment may share the line with a header; in "[A] k=v" the k is a syntax error.
class CSectionFoundState : public CIniState {
public:
    CIniState* OnLineFeed(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};

class CSectionKeyState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnPound(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
    // A header right after a header: the first section stays empty.
    CIniState* OnOpenBracket(CIniReader& r) override;
};

// Holds a key name that still lacks its '='; a second word, as in "a b=c", is an error.
class CSectionKeyFoundState : public CIniState {
public:
    CIniState* OnEquals(CIniReader& r) override;
};

// The next token picks the form of the entry: a word or a quote starts a single value, a line end
// or a comment starts a list.
class CSectionEqualState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnQuote(CIniReader& r) override;
    CIniState* OnLineFeed(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};

// The value is complete, so another word or quote before the line end is an error.
class CSingleValueState : public CIniState {
public:
    CIniState* OnLineFeed(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};

class CQuotedSingleValueState : public CQuotedState {
public:
    CIniState* OnQuote(CIniReader& r) override;
};

// Here a word can only be a new key, because the key before it already has its one value; in a
// list the same word could be another value.
class CPostSingleValueState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnOpenBracket(CIniReader& r) override;
    CIniState* OnPound(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};

class CValueListState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnQuote(CIniReader& r) override;
    CIniState* OnPound(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
    // A header where the list would begin: the key stays without values.
    CIniState* OnOpenBracket(CIniReader& r) override;
};

// A line end or a comment turns the waiting word into a value, an '=' turns it into a key.
class CListValueState : public CIniState {
public:
    CIniState* OnLineFeed(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
    CIniState* OnEquals(CIniReader& r) override;
};

class CQuotedListValueState : public CQuotedState {
public:
    CIniState* OnQuote(CIniReader& r) override;
};

// Reached after each list value. It accepts the same tokens as CValueListState, so the list runs
// on until a new key, a header or an error ends it.
class CPostListValueState : public CIniState {
public:
    CIniState* OnWord(CIniReader& r) override;
    CIniState* OnQuote(CIniReader& r) override;
    CIniState* OnOpenBracket(CIniReader& r) override;
    CIniState* OnPound(CIniReader& r) override;
    CIniState* OnSemicolon(CIniReader& r) override;
};
