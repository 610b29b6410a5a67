/*
 * Turns a search text into a tree of words, ANDs and ORs and tests other texts against it. Build
 * splits the text at spaces, sorts each piece into keyword or word, and grows the tree from left
 * to right; Matches then evaluates it from the root. Operators have no precedence, so "a OR b AND
 * c" means (a OR b) AND c. Each binary node owns its two sides, and the query owns the root.
 */
#include "model/SQuery.h"

#include "model/AlbumUtil.h"

#include "ui/MessageBox.h"

#include <string>
#include <vector>

namespace {

enum class Token { Start, Word, And, Or, Not, End };

constexpr UINT IDS_AND = 1029, IDS_OR = 1030, IDS_NOT = 1031;

// Loaded when first needed and kept for the run.
SResString& Keyword(UINT id) {
    static SResString keywords[] = {SResString(IDS_AND), SResString(IDS_OR), SResString(IDS_NOT)};
    // The three ids must stay consecutive and in the array's order, since id - 1029 is the index.
    return keywords[id - IDS_AND];
}

Token KindOf(const std::string& piece) {
    // The keywords may hold wildcards themselves; their case must match exactly.
    if (WildMatch(Keyword(IDS_AND), piece.c_str(), TRUE, '*', '?')) return Token::And;
    if (WildMatch(Keyword(IDS_OR), piece.c_str(), TRUE, '*', '?')) return Token::Or;
    if (WildMatch(Keyword(IDS_NOT), piece.c_str(), TRUE, '*', '?')) return Token::Not;
    return Token::Word;
}

// Only the space separates, and a run of spaces counts as one.
std::vector<std::string> Pieces(const char* text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p != ' ') {
            piece += *p;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

} // namespace

BOOL SWordNode::Evaluate(const char* text) {
    // The spaces around the word are run wildcards, so the word may stand anywhere in the text.
    const CString pattern = " " + m_word.GetText() + " ";
    const BOOL found = WildMatch(pattern, text ? text : "", FALSE, ' ', '\0');
    return m_bNot ? !found : found;
}

SBinaryNode::~SBinaryNode() {
    delete m_pLeft;
    delete m_pRight;
}

BOOL SBinaryNode::Evaluate(const char* text) {
    // Both sides are evaluated even when the left one decides, so both members belong to this
    // text.
    m_bLeft = m_pLeft ? m_pLeft->Evaluate(text) : FALSE;
    m_bRight = m_pRight ? m_pRight->Evaluate(text) : FALSE;
    return Combine(m_bLeft, m_bRight);
}

SQuery::~SQuery() {
    delete m_pRoot;
}

BOOL SQuery::Build(const char* text, SQueryNode** out) {
    *out = nullptr;
    SQueryNode* tree = nullptr;
    Token previous = Token::Start;
    BOOL pendingNot = FALSE;
    BOOL valid = TRUE;
    for (const std::string& piece : Pieces(text)) {
        const Token kind = KindOf(piece);
        if (kind == Token::Word) {
            auto* word = new SWordNode(piece.c_str(), pendingNot);
            pendingNot = FALSE;
            if (previous == Token::Start) {
                tree = word;
            } else if (previous == Token::Word) {
                // Two words in a row are joined as if AND stood between them.
                auto* join = new SAndNode;
                join->m_pLeft = tree;
                join->m_pRight = word;
                tree = join;
            } else {
                // After an operator the root is that operator with its right side empty, and the
                // word goes there.
                auto* op = dynamic_cast<SBinaryNode*>(tree);
                if (op && !op->m_pLeft) {
                    op->m_pLeft = word;
                } else if (op && !op->m_pRight) {
                    op->m_pRight = word;
                } else {
                    delete word;
                    valid = FALSE;
                    break;
                }
            }
            previous = Token::Word;
        } else if (kind == Token::And || kind == Token::Or) {
            if (previous != Token::Word) {
                valid = FALSE;
                break;
            }
            SBinaryNode* op = kind == Token::And ? static_cast<SBinaryNode*>(new SAndNode) : new SOrNode;
            op->m_pLeft = tree;
            tree = op;
            previous = kind;
        } else {
            // NOT right behind a word is refused: "a NOT b" fails while "a AND NOT b" passes.
            if (previous == Token::Word) {
                valid = FALSE;
                break;
            }
            // Only a flag is set, so "NOT NOT a" means the same as "NOT a".
            pendingNot = TRUE;
            // At the start the next word still becomes the tree.
            if (previous != Token::Start) previous = Token::Not;
        }
    }
    // A NOT at the very end has no word to apply to, also when it came first.
    if (valid && (previous == Token::And || previous == Token::Or || previous == Token::Not || pendingNot))
        valid = FALSE;
    if (!valid) {
        // Deleting the root frees the partly built tree, as each operator deletes its sides.
        delete tree;
        return FALSE;
    }
    *out = tree;
    return TRUE;
}

void SQuery::Parse(const char* text) {
    delete m_pRoot;
    m_pRoot = nullptr;
    // On failure the root stays null and Matches gives FALSE. Blank text is no failure, but it
    // also leaves no tree.
    if (!Build(text, &m_pRoot))
        AfxMessageBox("This should be a parsing exception in building the parse string", MB_OK);
}

BOOL SQuery::Matches(const char* text) const {
    return m_pRoot ? m_pRoot->Evaluate(text) : FALSE;
}
