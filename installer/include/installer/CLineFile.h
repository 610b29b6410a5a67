#pragma once
// The class library's stdio file with the line and word input the setup-script tokenizer reads by.

#include "base/CStdioFile.h"

class CLineFile : public CStdioFile {
public:
    using CStdioFile::WriteString;

    // One line, its line feed kept (the last line may have none); the number of bytes read, 0 at the
    // end of the file. In text mode CR LF arrives as LF, a lone CR stays and Ctrl-Z ends the file.
    int ReadLine(CString& line);
    // The next run of bytes that are no white space; the white space after it is read and dropped.
    int ReadWord(CString& word);
    // The text without a terminator.
    int WriteString(const CString& text);
    // The text, and a line feed after it unless it holds one.
    int WriteLine(const CString& text);
};
