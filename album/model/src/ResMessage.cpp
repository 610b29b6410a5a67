/*
 * Shows message boxes whose style and help topic are coded in the text itself, in a prefix before
 * the first '|'. ResMessageBoxFormat fills in the argument and passes the result to ResMessageBox,
 * which lets ParseMessagePrefix split off the prefix and then calls AfxMessageBox.
 */
#include "model/ResMessage.h"

#include "ui/MessageBox.h"

#include <cctype>

// "CQH12|Save?" gives the message "Save?", letter Q and so a Yes/No question, and help context 12.
// Without a '|' the whole text is the message, with the information style.
SMessageStyle ParseMessagePrefix(const CString& text) {
    SMessageStyle r;
    const int bar = text.Find('|');
    if (bar < 0) {
        r.message = text;
    } else {
        r.message = text.Mid(bar + 1);
    }
    const CString prefix = bar < 0 ? CString() : text.Left(bar);
    char letter = 'I';
    // A 'C' that ends the prefix yields '\0', which falls to the stop icon.
    if (int c = prefix.Find('C'); c >= 0) letter = c + 1 < prefix.GetLength() ? prefix[c + 1] : '\0';
    if (int h = prefix.Find('H'); h >= 0) {
        UINT context = 0;
        for (int i = h + 1; i < prefix.GetLength() && std::isdigit(static_cast<unsigned char>(prefix[i]));
             ++i)
            context = context * 10 + UINT(prefix[i] - '0');
        r.helpContext = context;
    }
    switch (letter) {
    case 'A':
    case 'a':
    case 'I':
    case 'i':
        r.style = MB_OK | MB_ICONINFORMATION;
        break;
    case 'E':
    case 'W':
    case 'w':
        r.style = MB_OK | MB_ICONEXCLAMATION;
        break;
    case 'Q':
        r.style = MB_YESNO | MB_ICONQUESTION;
        break;
    case 'Y':
        r.style = MB_YESNOCANCEL | MB_ICONQUESTION;
        break;
    default: // 'F' and anything unknown
        r.style = MB_OK | MB_ICONSTOP;
        break;
    }
    return r;
}

int ResMessageBox(const SResString& message) {
    SResString m(message);
    const SMessageStyle s = ParseMessagePrefix(m.GetText());
    return AfxMessageBox(s.message, s.style, s.helpContext);
}

int ResMessageBoxFormat(const SResString& message, const SResString& argument) {
    SResString m(message), a(argument);
    const CString& fmt = m.GetText();
    // Only %s and %% are the message's own: a stray directive must not read arguments that are not there.
    CString out;
    // One pass over the format: text taken from the argument is not searched for directives again,
    // and a '%' before any other character, or at the end, is copied as it is.
    for (int i = 0; i < fmt.GetLength(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.GetLength() && (fmt[i + 1] == 's' || fmt[i + 1] == '%')) {
            out += fmt[i + 1] == 's' ? a.GetText() : CString("%");
            ++i;
        } else {
            out += fmt[i];
        }
    }
    return ResMessageBox(SResString(out));
}
