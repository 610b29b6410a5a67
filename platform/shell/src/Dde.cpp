/*
 * Answers the DDE client calls inside the process, with no messages and no second program. Handles
 * are numbers looked up in the maps of one shared State, so an unknown or freed handle is simply
 * not found. A client initialises an instance, makes string handles and connects, which works only
 * after StartProgman has run. Transactions then go straight to ProgmanExecute or ProgmanGroupList,
 * and a requested list is read with DdeGetData until it is freed.
 */
#include "shell/Dde.h"

#include "ProgmanService.h"

#include "base/CodePage.h"
#include "shell/ShellHooks.h"
#include "ui/WinClipboard.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Remembers the owner, so that a failed transaction is recorded for the right instance and
// DdeUninitialize can drop its conversations.
struct Conversation {
    DWORD inst;
};

// Strings, conversations and data draw their ids from the one nextHandle, so a handle of one kind
// is never found in the map of another. Instance ids start at 1, which leaves 0 to mean not
// initialised.
struct State {
    DWORD nextInst = 1;
    std::set<DWORD> instances;
    std::map<DWORD, UINT> lastError;
    uintptr_t nextHandle = 0x10000;
    std::map<uintptr_t, std::pair<DWORD, std::string>> strings;
    std::map<uintptr_t, Conversation> conversations;
    std::map<uintptr_t, std::string> data;
    DWORD nextTransaction = 1;
    bool progmanRunning = false;
    bool progmanStartable = true;
};

State& S() {
    static State s;
    return s;
}

template <class H> uintptr_t Id(H h) {
    return reinterpret_cast<uintptr_t>(h);
}

template <class H> H Handle(uintptr_t id) {
    return reinterpret_cast<H>(id);
}

void Fail(DWORD inst, UINT error) {
    S().lastError[inst] = error;
}

// Null for a handle that is unknown or freed. The pointer goes into the map and holds only until
// that string is freed.
const std::string* StringOf(HSZ hsz) {
    auto it = S().strings.find(Id(hsz));
    return it == S().strings.end() ? nullptr : &it->second.second;
}

bool IsProgman(const std::string* s) {
    return s && VLCompareNoCase(*s, "PROGMAN") == 0;
}

} // namespace

bool vlshell::StartProgman() {
    if (!S().progmanStartable) return false;
    S().progmanRunning = true;
    return true;
}

UINT DdeInitialize(LPDWORD pidInst, PFNCALLBACK, DWORD, DWORD) {
    if (!pidInst) return DMLERR_INVALIDPARAMETER;
    // A nonzero id re-initialises that instance, which changes nothing here.
    if (*pidInst && S().instances.count(*pidInst)) return DMLERR_NO_ERROR;
    *pidInst = S().nextInst++;
    S().instances.insert(*pidInst);
    return DMLERR_NO_ERROR;
}

// Takes the instance's conversations and strings with it. Data handles record no owner and stay
// until DdeFreeDataHandle.
BOOL DdeUninitialize(DWORD idInst) {
    auto& s = S();
    if (!s.instances.erase(idInst)) return FALSE;
    for (auto it = s.conversations.begin(); it != s.conversations.end();)
        it = it->second.inst == idInst ? s.conversations.erase(it) : std::next(it);
    for (auto it = s.strings.begin(); it != s.strings.end();)
        it = it->second.first == idInst ? s.strings.erase(it) : std::next(it);
    s.lastError.erase(idInst);
    return TRUE;
}

// Reading clears the error, so a second call in a row answers DMLERR_NO_ERROR. Only the latest
// failure is kept, and a success does not reset it.
UINT DdeGetLastError(DWORD idInst) {
    if (!S().instances.count(idInst)) return DMLERR_DLL_NOT_INITIALIZED;
    UINT e = S().lastError[idInst];
    S().lastError[idInst] = DMLERR_NO_ERROR;
    return e;
}

HSZ DdeCreateStringHandle(DWORD idInst, LPCSTR psz, int iCodePage) {
    // No error is recorded for an unknown instance, as there is none to record it for;
    // DdeGetLastError answers DMLERR_DLL_NOT_INITIALIZED for such an id.
    if (!S().instances.count(idInst)) return nullptr;
    if (!psz || (iCodePage != CP_WINANSI && iCodePage != 0)) {
        Fail(idInst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
    uintptr_t id = S().nextHandle++;
    S().strings[id] = {idInst, psz};
    return Handle<HSZ>(id);
}

BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz) {
    auto it = S().strings.find(Id(hsz));
    if (it == S().strings.end() || it->second.first != idInst) return FALSE;
    S().strings.erase(it);
    return TRUE;
}

HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT) {
    if (!S().instances.count(idInst)) return nullptr;
    if (!S().progmanRunning || !IsProgman(StringOf(hszService)) || !IsProgman(StringOf(hszTopic))) {
        Fail(idInst, DMLERR_NO_CONV_ESTABLISHED);
        return nullptr;
    }
    uintptr_t id = S().nextHandle++;
    S().conversations[id] = {idInst};
    return Handle<HCONV>(id);
}

BOOL DdeDisconnect(HCONV hConv) {
    return S().conversations.erase(Id(hConv)) ? TRUE : FALSE;
}

// Runs to the end before returning, whatever the timeout; the timeout only decides which kind of
// answer the caller gets.
HDDEDATA DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD dwTimeout, LPDWORD pdwResult) {
    auto& s = S();
    auto conv = s.conversations.find(Id(hConv));
    if (conv == s.conversations.end()) return nullptr;
    const DWORD inst = conv->second.inst;
    if (wType == XTYP_EXECUTE) {
        if (!pData) {
            Fail(inst, DMLERR_INVALIDPARAMETER);
            return nullptr;
        }
        const char* text = reinterpret_cast<const char*>(pData);
        // Stops at the NUL or at cbData, whichever comes first, so the command needs no terminator
        // when cbData is exact.
        const DWORD status = vlshell::ProgmanExecute(std::string(text, strnlen(text, cbData)));
        if (dwTimeout == TIMEOUT_ASYNC) {
            // Carried out at once; the answer to the caller is only that it was started.
            if (pdwResult) *pdwResult = s.nextTransaction;
            // The answer is the transaction id cast to a handle, nonzero because ids start at 1.
            // It has no entry in data, so there is nothing to free.
            return Handle<HDDEDATA>(s.nextTransaction++);
        }
        if (pdwResult) *pdwResult = status;
        if (status != DDE_FACK) {
            Fail(inst, DMLERR_NOTPROCESSED);
            return nullptr;
        }
        // Just a nonzero answer for success, with no data behind it.
        return Handle<HDDEDATA>(1);
    }
    if (wType == XTYP_REQUEST && wFmt == CF_TEXT && IsProgman(StringOf(hszItem))) {
        uintptr_t id = s.nextHandle++;
        // The terminator is part of the data, so a client can use its copy as a C string, and an
        // empty list still has a size of 1.
        s.data[id] = vlshell::ProgmanGroupList() + '\0';
        if (pdwResult) *pdwResult = DDE_FACK;
        return Handle<HDDEDATA>(id);
    }
    Fail(inst, DMLERR_NOTPROCESSED);
    return nullptr;
}

DWORD DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff) {
    auto it = S().data.find(Id(hData));
    if (it == S().data.end() || cbOff > it->second.size()) return 0;
    // Sizes count from the offset: of 10 bytes, offset 4 leaves 6, and a cbMax of 4 copies 4 of
    // them. An offset equal to the size leaves 0.
    const DWORD left = DWORD(it->second.size() - cbOff);
    if (!pDst) return left;
    const DWORD n = left < cbMax ? left : cbMax;
    std::memcpy(pDst, it->second.data() + cbOff, n);
    return n;
}

BOOL DdeFreeDataHandle(HDDEDATA hData) {
    return S().data.erase(Id(hData)) ? TRUE : FALSE;
}

void VLResetProgmanForTests() {
    vlshell::ResetProgmanState();
    S().progmanRunning = false;
    // Undoes VLSetProgmanStartable(false), so that one test's refusal does not carry over to the
    // next.
    S().progmanStartable = true;
}

void VLSetProgmanStartable(bool startable) {
    S().progmanStartable = startable;
}
