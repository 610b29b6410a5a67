/*
 * Turns an exception into a title and an explanation loaded from string resources. ResetMessage
 * empties one shared message and calls the virtual LookupMessage; each class looks in its own
 * table first and then in the base table, which fills only what is still empty. ConvertException
 * maps the library's own exceptions to these classes so that they can be looked up the same way.
 * The message is a single static object, so its texts must be copied before the next ResetMessage.
 */
#include "installer/CXException.h"

#include "installer/CMultiFileException.h"

// The run-time class information is what IsKindOf tests, and it supplies the class name printed in
// error reports.
IMPLEMENT_DYNAMIC(CXException, CException)
IMPLEMENT_DYNAMIC(CMultiFileException, CXException)
IMPLEMENT_DYNAMIC(CXMemoryException, CXException)
IMPLEMENT_DYNAMIC(CXFileException, CXException)
IMPLEMENT_DYNAMIC(CXArchiveException, CXException)
IMPLEMENT_DYNAMIC(CXResourceException, CXException)
IMPLEMENT_DYNAMIC(CXUserException, CXException)
IMPLEMENT_DYNAMIC(CXNotSupportedException, CXException)
IMPLEMENT_DYNAMIC(CInstallProfileException, CXException)

namespace {
const CXMessageEntry kBaseTable[] = {{-1, 24576, 24577}};

const CXMessageEntry kMemoryTable[] = {{-1, 24578, 24579}};
// Rows are tried from the top and -1 matches every cause, so the -1 row must stay last. Cause 3
// gives 24592 and 24593; cause 1 has no row of its own and ends at 24580 and 24581.
const CXMessageEntry kFileTable[] = {
    {2, 24590, 24591},  {3, 24592, 24593},  {4, 24594, 24595},  {5, 24596, 24597},  {6, 24598, 24581},
    {7, 24599, 24581},  {8, 24600, 24601},  {9, 24602, 24581},  {10, 24603, 24604}, {11, 24605, 24606},
    {12, 24607, 24608}, {13, 24609, 24610}, {14, 24611, 24581}, {-1, 24580, 24581},
};
const CXMessageEntry kArchiveTable[] = {{-1, 24582, 24583}};
const CXMessageEntry kResourceTable[] = {{-1, 24584, 24585}};
const CXMessageEntry kUserTable[] = {{-1, 24586, 24587}};
const CXMessageEntry kNotSupportedTable[] = {{-1, 24588, 24589}};
const CXMessageEntry kInstallProfileTable[] = {{-1, 10, 13}};

// There is no -1 row here, so a cause outside 1 to 5 finds nothing and gets both texts from
// kBaseTable.
const CXMessageEntry kMultiFileTable[] = {
    {2, 27650, 27651}, {3, 27652, 27653}, {4, 27654, 27655}, {5, 27656, 27657}, {1, 27648, 27649},
};

void LoadInto(CString& text, UINT id) {
    // Text that is already there is kept, which lets a later, more general table fill gaps without
    // replacing a specific message. An id of 0 loads nothing.
    if (id != 0 && text.IsEmpty()) text.LoadString(id);
}
} // namespace

CXMessage& CXException::Message() {
    static CXMessage message;
    return message;
}

void CXException::ResetMessage() {
    Message().title.Empty();
    Message().explanation.Empty();
    LookupMessage();
}

void CXException::LookupIn(const CXMessageEntry* table, int count) const {
    for (int i = 0; i < count; ++i) {
        if (table[i].cause == -1 || table[i].cause == m_cause) {
            LoadInto(Message().title, table[i].titleId);
            LoadInto(Message().explanation, table[i].explanationId);
            return;
        }
    }
}

void CXException::LookupMessage() {
    LookupIn(kBaseTable, int(countof(kBaseTable)));
}

void CMultiFileException::LookupMessage() {
    LookupIn(kMultiFileTable, int(countof(kMultiFileTable)));
    CXException::LookupMessage();
}

void CXMemoryException::LookupMessage() {
    LookupIn(kMemoryTable, int(countof(kMemoryTable)));
    CXException::LookupMessage();
}

void CXFileException::LookupMessage() {
    LookupIn(kFileTable, int(countof(kFileTable)));
    CXException::LookupMessage();
}

void CXArchiveException::LookupMessage() {
    LookupIn(kArchiveTable, int(countof(kArchiveTable)));
    CXException::LookupMessage();
}

void CXResourceException::LookupMessage() {
    LookupIn(kResourceTable, int(countof(kResourceTable)));
    CXException::LookupMessage();
}

void CXUserException::LookupMessage() {
    LookupIn(kUserTable, int(countof(kUserTable)));
    CXException::LookupMessage();
}

void CXNotSupportedException::LookupMessage() {
    LookupIn(kNotSupportedTable, int(countof(kNotSupportedTable)));
    CXException::LookupMessage();
}

void CInstallProfileException::LookupMessage() {
    LookupIn(kInstallProfileTable, int(countof(kInstallProfileTable)));
    CXException::LookupMessage();
}

// The cause is carried over for file and archive exceptions, since kFileTable selects by it. A
// kind not tested for here becomes a plain CXException with cause 1.
std::unique_ptr<CXException> ConvertException(const CException& e) {
    if (e.IsKindOf(RUNTIME_CLASS(CMemoryException))) return std::make_unique<CXMemoryException>();
    if (e.IsKindOf(RUNTIME_CLASS(CFileException)))
        return std::make_unique<CXFileException>(static_cast<const CFileException&>(e).m_cause);
    if (e.IsKindOf(RUNTIME_CLASS(CArchiveException)))
        return std::make_unique<CXArchiveException>(static_cast<const CArchiveException&>(e).m_cause);
    if (e.IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return std::make_unique<CXNotSupportedException>();
    if (e.IsKindOf(RUNTIME_CLASS(CResourceException))) return std::make_unique<CXResourceException>();
    if (e.IsKindOf(RUNTIME_CLASS(CUserException))) return std::make_unique<CXUserException>();
    return std::make_unique<CXException>(1);
}

void ThrowMultiFileException(LONG cause) {
    throw CMultiFileException(cause);
}
