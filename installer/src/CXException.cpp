#include "installer/CXException.h"

#include "installer/CMultiFileException.h"

IMPLEMENT_DYNAMIC(CXException, CException)
IMPLEMENT_DYNAMIC(CMultiFileException, CXException)

namespace {
const CXMessageEntry kBaseTable[] = {{-1, 24576, 24577}};

const CXMessageEntry kMultiFileTable[] = {
    {2, 27650, 27651}, {3, 27652, 27653}, {4, 27654, 27655}, {5, 27656, 27657}, {1, 27648, 27649},
};

void LoadInto(CString& text, UINT id) {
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

void ThrowMultiFileException(LONG cause) {
    throw CMultiFileException(cause);
}
