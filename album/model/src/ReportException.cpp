/*
 * Turns a caught exception into a message box and returns the box's answer. ReportException tests
 * the exception's runtime class and hands the matching kinds to a helper that maps the cause or
 * status code to a string resource. The helpers show that string through ResMessageBox, or through
 * ResMessageBoxFormat when a file name or other text has to be filled in. Causes without a message
 * of their own end at the general "unexpected" text.
 */
#include "model/ResMessage.h"
#include "model/SOrreryException.h"

#include "ole/Automation.h"
#include "ui/MessageBox.h"

#include <iterator>

IMPLEMENT_DYNAMIC(SOrreryException, CException)

namespace {

enum : UINT {
    IDS_OUT_OF_MEMORY = 1000,
    IDS_UNEXPECTED = 1117,
    IDS_OLE_ERROR = 1118,
    IDS_FILE_NOT_MADE = 1143,
    IDS_DATA_NOT_MADE = 1144,
    IDS_DATA_NOT_MADE_PLAIN = 1145,
};

int ShowOutOfMemory() {
    return AfxMessageBox(OutOfMemoryMessage().GetText(), MB_ICONEXCLAMATION, 0xFFFFFFFF);
}

int ReportArchive(const CArchiveException& e) {
    // Indexed by m_cause. Cause 2 gives 1002, and causes 5 to 7 share 1005. A negative cause or
    // one of 8 and above fails the range test and gives IDS_UNEXPECTED.
    static const UINT ids[] = {IDS_UNEXPECTED, 1001, 1002, 1003, 1004, 1005, 1005, 1005};
    const UINT id = e.m_cause >= 0 && e.m_cause < int(std::size(ids)) ? ids[e.m_cause] : IDS_UNEXPECTED;
    return ResMessageBox(id);
}

int ReportFile(const CFileException& e) {
    // withName marks the messages that are formatted with the exception's file name; the others
    // are shown as they stand.
    struct Row {
        UINT id;
        bool withName;
    };
    // The position in the table is the m_cause value, so rows must stay in the order of the
    // CFileException causes. Cause 9, for example, is the bad seek row and shows IDS_UNEXPECTED.
    static const Row rows[] = {
        {IDS_UNEXPECTED, false}, // none
        {1006, true},            // generic
        {1007, true},            // file not found
        {1008, true},            // bad path
        {1009, false},           // too many open files
        {1010, true},            // access denied
        {IDS_UNEXPECTED, false}, // invalid file
        {1011, true},            // remove current directory
        {1012, false},           // directory full
        {IDS_UNEXPECTED, false}, // bad seek
        {1013, false},           // hard I/O error
        {1014, true},            // sharing violation
        {1014, true},            // lock violation
        {1015, true},            // disk full
        {1016, true},            // end of file
    };
    const Row row =
        e.m_cause >= 0 && e.m_cause < int(std::size(rows)) ? rows[e.m_cause] : Row{IDS_UNEXPECTED, false};
    return row.withName ? ResMessageBoxFormat(row.id, SResString(e.m_strFileName)) : ResMessageBox(row.id);
}

int ReportOle(const COleException& e) {
    static const struct {
        ULONG sc;
        UINT id;
    } rows[] = {
        {0x80030002, 1017}, {0x80030003, 1018}, {0x80030004, 1025}, {0x80030005, 1019},
        {0x80030008, 1000}, {0x80030013, 1026}, {0x8003001D, 1023}, {0x8003001E, 1024},
        {0x80030020, 1020}, {0x80030021, 1021}, {0x80030050, 1022},
    };
    // The first equal code wins. A code that is not in the table falls through to the general OLE
    // message, which carries the text for that code.
    for (const auto& r : rows)
        if (ULONG(e.m_sc) == r.sc) return ResMessageBox(r.id);
    return ResMessageBoxFormat(IDS_OLE_ERROR, SResString(OleScodeText(e.m_sc)));
}

int ReportOrrery(SOrreryException& e) {
    switch (e.m_cause) {
    case SOrreryException::fileNotMade:
        return ResMessageBoxFormat(IDS_FILE_NOT_MADE, e.m_text);
    case SOrreryException::dataNotMade:
        // An empty detail text would leave a hole where the message expects its argument, so a
        // separate wording without one is used.
        if (e.m_text.GetText().IsEmpty()) return ResMessageBox(IDS_DATA_NOT_MADE_PLAIN);
        return ResMessageBoxFormat(IDS_DATA_NOT_MADE, e.m_text);
    default:
        return ResMessageBox(IDS_UNEXPECTED);
    }
}

} // namespace

// Returns -1 when nothing was shown because the pointer is null or the class is not handled here,
// so a caller can tell that from a box's answer. The exception is not deleted; that stays with the
// caller.
int ReportException(CException* e) {
    if (!e) return -1;
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) return ShowOutOfMemory();
    if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return ResMessageBox(IDS_UNEXPECTED);
    if (auto* a = DYNAMIC_DOWNCAST(CArchiveException, e)) return ReportArchive(*a);
    if (auto* f = DYNAMIC_DOWNCAST(CFileException, e)) return ReportFile(*f);
    if (e->IsKindOf(RUNTIME_CLASS(CResourceException))) return ShowOutOfMemory();
    // No box appears here: in MFC a CUserException means the user has been told already. The 1
    // equals IDOK, as if a box had been confirmed.
    if (e->IsKindOf(RUNTIME_CLASS(CUserException))) return 1;
    if (auto* o = DYNAMIC_DOWNCAST(COleException, e)) return ReportOle(*o);
    if (e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) return ResMessageBox(IDS_OLE_ERROR);
    if (auto* s = DYNAMIC_DOWNCAST(SOrreryException, e)) return ReportOrrery(*s);
    return -1;
}
