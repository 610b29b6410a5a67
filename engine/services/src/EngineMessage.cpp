/*
 * Turns a string resource into a message box description. Leading marker characters of the text
 * choose icon, button set, beeps and question form; what follows is joined with the inserted text
 * and, on request, the next string. The button set number then goes to GetEngineButtons for the
 * command codes, and each code to GetEngineButtonCaption for its caption string.
 */
#include "services/EngineMessage.h"

namespace {

constexpr const char* kMissing = "String not found for error";

} // namespace

// For example, "?Delete file" with no insert gives the question icon, button set 4 and the text
// "Delete file?".
EngineMessage ComposeEngineMessage(const CString& stringText, const CString& insert,
                                   const CString& nextText) {
    EngineMessage m;
    // The fallback begins with a letter, so it has no markers and is shown whole with the default
    // icon and buttons.
    const CString text = stringText.IsEmpty() ? CString(kMissing) : stringText;
    bool setChosen = false, appendNext = false;
    int i = 0;
    for (; i < text.GetLength(); ++i) {
        const char c = text[i];
        bool prefix = true;
        switch (c) {
        case '!':
            m.icon = EngineIcon::Exclamation;
            break;
        case '#':
            m.icon = EngineIcon::Question;
            break;
        case '*':
            m.icon = EngineIcon::Information;
            break;
        case '+':
            m.icon = EngineIcon::Stop;
            break;
        case '-':
            m.buttonSet = 0, setChosen = true;
            break;
        case '=':
            m.buttonSet = 1, setChosen = true;
            break;
        case '$':
            m.buttonSet = 2, setChosen = true;
            break;
        case '@':
            m.buttonSet = 3, setChosen = true;
            break;
        case '|':
            m.buttonSet = 5, setChosen = true;
            break;
        case '?':
            m.icon = EngineIcon::Question, m.question = TRUE;
            // A set chosen by an earlier marker survives, so "=?" asks with set 1, while "?" alone
            // takes set 4. The ':' marker below overrides any earlier choice.
            if (!setChosen) m.buttonSet = 4, setChosen = true;
            break;
        case ':':
            m.icon = EngineIcon::Question, m.question = TRUE, m.buttonSet = 14, setChosen = true;
            break;
        case '^':
            appendNext = true;
            break;
        case '`':
            ++m.beeps;
            break;
        default:
            prefix = false;
        }
        // Any other character, the blank among them, ends the prefix and stays in the message.
        if (!prefix) break;
    }
    const CString body = text.Mid(i);
    // A blank ending the prefix puts the inserted text first; then nothing is appended.
    const bool insertFirst = !body.IsEmpty() && body[0] == ' ';
    // With insert "A.VLC", the text "! not found" becomes "A.VLC not found"; the blank doubles as
    // the separator.
    if (insertFirst)
        m.text = insert + body;
    else
        m.text = body + insert + (appendNext ? nextText : CString());

    // A question loses its trailing blanks and gains a '?' unless it already ends in '!', '.' or
    // '?'. Text made only of blanks ends up empty, which stops the loop.
    if (m.question) {
        while (!m.text.IsEmpty()) {
            const char last = m.text[m.text.GetLength() - 1];
            if (last == ' ') {
                m.text = m.text.Left(m.text.GetLength() - 1);
                continue;
            }
            if (last != '!' && last != '.' && last != '?') m.text += '?';
            break;
        }
    }
    return m;
}

// The codes are in display order, and the unused places are 0. Set 0 and unknown sets get the
// single button with code 1.
EngineButtons GetEngineButtons(int buttonSet) {
    switch (buttonSet) {
    case 1:
        return {2, {2, 1, 0}};
    case 2:
        return {3, {5, 4, 3}};
    case 3:
        return {3, {2, 7, 6}};
    case 4:
        return {2, {7, 6, 0}};
    case 5:
        return {2, {2, 4, 0}};
    case 14:
        return {2, {2, 6, 0}};
    default:
        return {1, {1, 0, 0}};
    }
}

// The code is the index into the table; anything outside 1 to 7 gives 0.
UINT GetEngineButtonCaption(int code) {
    // "&OK", "&Cancel", "&Abort", "&Retry", "&Ignore", "&Yes", "&No"
    static const UINT captions[8] = {0, 1049, 1050, 1046, 1047, 1048, 1051, 1052};
    return code >= 1 && code <= 7 ? captions[code] : 0;
}
