/*
 * Adds reading and writing by line and by word to a file, one byte per read; a read count of 0
 * means that the file has ended.
 */
#include "installer/CLineFile.h"

namespace {
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

// The newline stays in the line and is counted, so a blank line returns 1 and differs from the end
// of the file.
int CLineFile::ReadLine(CString& line) {
    line.Empty();
    int count = 0;
    char c = 0;
    while (Read(&c, 1) == 1) {
        line += c;
        ++count;
        if (c == '\n') break;
    }
    return count;
}

int CLineFile::ReadWord(CString& word) {
    word.Empty();
    int count = 0;
    char c = 0;
    while (Read(&c, 1) == 1) {
        if (IsWhite(c)) {
            // The white character that ends a word is consumed: from "  ab cd" the first call
            // returns 2 and the next starts at 'c'.
            if (count > 0) break;
            continue;
        }
        word += c;
        ++count;
    }
    return count;
}

int CLineFile::WriteString(const CString& text) {
    Write(text.c_str(), UINT(text.GetLength()));
    return text.GetLength();
}

int CLineFile::WriteLine(const CString& text) {
    Write(text.c_str(), UINT(text.GetLength()));
    // A newline anywhere in the text suppresses this one, and the returned length leaves it out.
    if (text.Find('\n') < 0) Write("\n", 1);
    return text.GetLength();
}
