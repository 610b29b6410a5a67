#pragma once
// A find query parsed into words joined by AND and OR, each word perhaps under NOT. The parse goes
// strictly left to right: no precedence and no parentheses, so "a OR b AND c" is (a OR b) AND c.

#include "model/SResString.h"

class SQueryNode {
public:
    virtual ~SQueryNode() = default;
    virtual BOOL Evaluate(const char* text) = 0;
};

// True when the text holds the word anywhere, without regard to case; NOT inverts.
class SWordNode : public SQueryNode {
public:
    SWordNode(const char* word, BOOL bNot) : m_word(word), m_bNot(bNot) {}
    BOOL Evaluate(const char* text) override;

    SResString m_word;
    BOOL m_bNot;
};

// Both children are always evaluated; a missing child counts as FALSE. Owns its children.
class SBinaryNode : public SQueryNode {
public:
    ~SBinaryNode() override;
    BOOL Evaluate(const char* text) override;
    virtual BOOL Combine(BOOL left, BOOL right) = 0;

    SQueryNode* m_pLeft = nullptr;
    SQueryNode* m_pRight = nullptr;
    BOOL m_bLeft = FALSE;
    BOOL m_bRight = FALSE;
};

class SAndNode : public SBinaryNode {
public:
    BOOL Combine(BOOL left, BOOL right) override { return left && right; }
};

class SOrNode : public SBinaryNode {
public:
    BOOL Combine(BOOL left, BOOL right) override { return left || right; }
};

class SQuery {
public:
    SQuery() = default;
    SQuery(const SQuery&) = delete;
    SQuery& operator=(const SQuery&) = delete;
    ~SQuery();

    // Replaces the tree; an invalid query shows the parsing message and leaves no tree.
    void Parse(const char* text);
    // FALSE without a tree.
    BOOL Matches(const char* text) const;
    BOOL IsEmpty() const { return m_pRoot == nullptr; }

    // The tree of a query without any window: FALSE for an invalid one; *tree is null then and for an
    // empty query.
    static BOOL Build(const char* text, SQueryNode** tree);

private:
    SQueryNode* m_pRoot = nullptr;
};
