// The spooler calls: printer lists, printer handles and device modes.

#include "PrinterModel.h"

#include "base/Arith.h"
#include "ui/Dialogs.h"

#include <cstring>
#include <map>

using namespace vlprint;

namespace {

// Maps a handle number to the printer's full name, not to a Printer. Opened looks the name up
// again on each use, so a printer that has gone since OpenPrinter is noticed, and changed
// properties are picked up.
std::map<DWORD, std::string> g_open;
// Counts up and is not wound back on close, so a closed handle does not soon come to mean another
// printer.
DWORD g_nextHandle = 0x10000;

// A printer behind a handle, if the handle is ours and the printer is still there.
std::optional<Printer> Opened(HANDLE h) {
    auto it = g_open.find(VLHandleToDword(h));
    if (it == g_open.end()) {
        VLNoteStaleHandle();
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    // The handle stays in g_open when its printer has gone, so it can still be closed. The two
    // failures set different error codes.
    std::optional<Printer> p = FindPrinter(it->second.c_str());
    if (!p) SetLastError(ERROR_INVALID_PRINTER_NAME);
    return p;
}

// Lays printer records out as Win32 does: the fixed records first, then their strings and device modes
// from the end of the buffer. Counting runs the same layout with no buffer.
class InfoWriter {
public:
    InfoWriter(BYTE* buf, DWORD cb, size_t fixed) : m_buf(buf), m_cb(cb), m_fixed(fixed) {}
    DWORD Needed() const { return DWORD(m_fixed + m_tail); }
    bool Fits() const { return Needed() <= m_cb; }
    LPSTR Str(const std::string& s) {
        // The tail grows before the fit test, so Needed goes on counting when there is no buffer
        // or the space has run out.
        m_tail += s.size() + 1;
        if (!m_buf || !Fits()) return nullptr;
        // Strings stack downwards from the end. In a 200-byte buffer a first string of 12 bytes
        // with its null goes at offset 188, and a second of 5 at 183.
        char* p = reinterpret_cast<char*>(m_buf + m_cb - m_tail);
        std::memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    LPDEVMODE DevMode(const DEVMODE& dm) {
        // Room for 8-byte alignment is kept with the device mode.
        m_tail += sizeof(DEVMODE) + 7;
        if (!m_buf || !Fits()) return nullptr;
        // Rounds up into the 7 spare bytes: an address ending in 3 moves to 8, so the device mode
        // still ends before the item placed earlier.
        uintptr_t at = (reinterpret_cast<uintptr_t>(m_buf + m_cb - m_tail) + 7) & ~uintptr_t(7);
        WriteDevMode(reinterpret_cast<void*>(at), dm);
        return reinterpret_cast<LPDEVMODE>(at);
    }

private:
    BYTE* m_buf;
    DWORD m_cb;
    size_t m_fixed;
    size_t m_tail = 0;
};

// The record is built in a local, so the counting pass can make the same Str calls with out null.
// Both passes must place the same items, or the size asked for would not match the size used.
void Fill1(InfoWriter& w, const Printer& p, PRINTER_INFO_1* out) {
    PRINTER_INFO_1 r{};
    r.Flags = 0x00800000; // PRINTER_ENUM_ICON8: a printer
    r.pDescription = w.Str(p.name + "," + p.driver + "," + p.location);
    r.pName = w.Str(p.name);
    r.pComment = w.Str(p.comment);
    if (out) *out = r;
}

void Fill2(InfoWriter& w, const Printer& p, PRINTER_INFO_2* out) {
    PRINTER_INFO_2 r{};
    r.pServerName = nullptr;
    r.pPrinterName = w.Str(p.name);
    r.pShareName = w.Str("");
    r.pPortName = w.Str(p.port);
    r.pDriverName = w.Str(p.driver);
    r.pComment = w.Str(p.comment);
    r.pLocation = w.Str(p.location);
    r.pDevMode = w.DevMode(DefaultDevMode(p));
    r.pSepFile = w.Str("");
    r.pPrintProcessor = w.Str("WinPrint");
    r.pDatatype = w.Str("RAW");
    r.pParameters = w.Str("");
    r.Attributes = PRINTER_ATTRIBUTE_LOCAL | (p.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
    r.Priority = 1;
    if (out) *out = r;
}

// Two passes over the same fill functions: one to size, one to write. The level is checked first,
// so a bad level fails even for an empty list. An empty list succeeds with 0 bytes needed and no
// buffer.
BOOL WriteInfos(const std::vector<Printer>& list, DWORD level, BYTE* buf, DWORD cb, DWORD* needed,
                DWORD* returned) {
    if (returned) *returned = 0;
    if (level != 1 && level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    size_t one = level == 1 ? sizeof(PRINTER_INFO_1) : sizeof(PRINTER_INFO_2);
    size_t fixed = one * list.size();
    // First pass: size only.
    InfoWriter count(nullptr, 0, fixed);
    for (const Printer& p : list)
        level == 1 ? Fill1(count, p, nullptr) : Fill2(count, p, nullptr);
    DWORD need = count.Needed();
    // Set on success as well as on a short buffer, so a caller can ask with no buffer, allocate
    // this many bytes and call again.
    if (needed) *needed = list.empty() ? 0 : need;
    if (list.empty()) return TRUE;
    // With cb at least need, each Str and DevMode of the second pass fits, because the tail
    // reaches its full size only with the last item. No pointer is left null for want of room.
    if (!buf || cb < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Given the caller's cb rather than need: in a larger buffer the strings sit at its far end
    // and the unused bytes lie in the middle.
    InfoWriter w(buf, cb, fixed);
    for (size_t i = 0; i < list.size(); ++i) {
        if (level == 1)
            Fill1(w, list[i], reinterpret_cast<PRINTER_INFO_1*>(buf) + i);
        else
            Fill2(w, list[i], reinterpret_cast<PRINTER_INFO_2*>(buf) + i);
    }
    if (returned) *returned = DWORD(list.size());
    return TRUE;
}

} // namespace

// The name argument is ignored. The flags for local, connected or named printers win over the
// default flag, and with none of these four the list is empty and the call succeeds.
BOOL EnumPrinters(DWORD Flags, LPSTR, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                  DWORD* pcReturned) {
    std::vector<Printer> list;
    if (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME)) {
        list = Printers();
    } else if (Flags & PRINTER_ENUM_DEFAULT) {
        for (const Printer& p : Printers())
            if (p.isDefault) list.push_back(p);
    }
    return WriteInfos(list, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
}

BOOL OpenPrinter(LPSTR pPrinterName, HANDLE* phPrinter, LPPRINTER_DEFAULTS pDefault) {
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    std::optional<Printer> p = FindPrinter(pPrinterName);
    if (!p) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    // The device mode is only checked here. The handle keeps nothing but the name, so GetPrinter
    // reports the printer's own defaults.
    if (pDefault && pDefault->pDevMode && !ValidDevMode(*pDefault->pDevMode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD h = g_nextHandle++;
    // Stores the full name from the match, even when the caller passed the name cut to 31 bytes.
    g_open[h] = p->name;
    *phPrinter = VLHandleFromDword<HANDLE>(h);
    return TRUE;
}

BOOL GetPrinter(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, DWORD* pcbNeeded) {
    std::optional<Printer> p = Opened(hPrinter);
    if (!p) return FALSE;
    return WriteInfos({*p}, Level, pPrinter, cbBuf, pcbNeeded, nullptr);
}

BOOL ClosePrinter(HANDLE hPrinter) {
    // A second close of the same handle finds nothing to erase and fails.
    if (g_open.erase(VLHandleToDword(hPrinter)) == 0) {
        VLNoteStaleHandle();
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace vlprint {
LONG DocumentPrompt(HWND hWnd, const Printer& p, DEVMODE* dm);
}

LONG DocumentProperties(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, PDEVMODE pDevModeOutput,
                        PDEVMODE pDevModeInput, DWORD fMode) {
    // A handle takes precedence over the name, which is looked at only when the handle is null.
    std::optional<Printer> p = hPrinter ? Opened(hPrinter) : FindPrinter(pDeviceName);
    if (!p) return -1;
    // Mode 0 asks for the buffer size, but the printer must exist first.
    if (fMode == 0) return LONG(sizeof(DEVMODE));
    // Built in layers: the printer's defaults, then the caller's marked fields, then the user's
    // choices in the prompt. Fields the caller did not mark keep the defaults.
    DEVMODE dm = DefaultDevMode(*p);
    if (fMode & DM_IN_BUFFER) {
        if (!pDevModeInput) return -1;
        DEVMODE in = ReadDevMode(pDevModeInput);
        if (!ValidDevMode(in)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        MergeDevMode(&dm, in);
    }
    LONG result = IDOK;
    if (fMode & DM_IN_PROMPT) result = DocumentPrompt(hWnd, *p, &dm);
    // A cancelled prompt leaves the caller's output buffer untouched.
    if ((fMode & DM_OUT_BUFFER) && result == IDOK) {
        if (!pDevModeOutput) return -1;
        WriteDevMode(pDevModeOutput, dm);
    }
    return result;
}

BOOL VLGetDefaultPrinter(LPSTR pszBuffer, DWORD* pcchBuffer) {
    if (!pcchBuffer) return FALSE;
    for (const Printer& p : Printers()) {
        if (!p.isDefault) continue;
        // Counts the terminating null: "Vellora PDF" needs 12. The count goes back to the caller
        // both on success and when the buffer is short or null.
        DWORD need = DWORD(p.name.size() + 1);
        if (!pszBuffer || *pcchBuffer < need) {
            *pcchBuffer = need;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(pszBuffer, p.name.c_str(), need);
        *pcchBuffer = need;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
}
