// Dialogs built from DLGTEMPLATE bytes: the template reader, dialog-unit mapping, the dialog manager's
// procedure and the nested modal loop.

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DialogInternal.h"
#include "WindowTable.h"
#include "base/Arith.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/UiTestHooks.h"

namespace {

// Turns dialog template bytes into live windows and runs them. Parse reads the bytes through
// Reader. Build then maps dialog units to pixels, creates the dialog and its controls, and sends
// WM_INITDIALOG. A modal dialog goes on to RunModal, which pumps messages until EndDialog marks it
// ended or the window goes away. DefDlgProc routes messages between the dialog manager, the
// dialog's own procedure and the defaults. These steps share the per-window DialogState kept in
// G(), which is entered in Build and erased on WM_NCDESTROY.
struct ItemTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::string cls, text;
};

struct DialogTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string cls, caption, face;
    WORD points = 0;
    std::vector<ItemTemplate> items;
};

// Reads the template's fields one by one; every read checks what is left, so a cut template is refused.
class Reader {
public:
    // The reader borrows the bytes, so they must outlive it.
    Reader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    // Once a read fails this stays false, so Parse can read a run of fields and check at the end.
    bool ok = true;
    WORD Word() {
        if (m_pos + 2 > m_n) return Fail(), 0;
        // Low byte first: the bytes 34 12 give 0x1234.
        WORD v = WORD(m_p[m_pos] | m_p[m_pos + 1] << 8);
        m_pos += 2;
        return v;
    }
    DWORD Dword() {
        // The low half is read in its own statement because the order of two Word calls within one
        // expression is not fixed.
        DWORD lo = Word();
        return lo | DWORD(Word()) << 16;
    }
    short Short() { return short(Word()); }
    BYTE Byte() {
        if (m_pos + 1 > m_n) return Fail(), 0;
        return m_p[m_pos++];
    }
    std::string Text() {
        std::u16string w;
        // A failed Word returns 0, so a string without its terminator ends the loop too, with ok
        // false.
        for (WORD c; ok && (c = Word()) != 0;)
            w.push_back(char16_t(c));
        return VLUtf16ToAnsi(w);
    }
    // A name or ordinal field; an ordinal comes back as "#n".
    std::string NameOrOrd() {
        // The word 0xFFFF marks an ordinal, held in the next word: FF FF 80 00 gives "#128".
        // Anything else is read as a zero-terminated string, so a lone zero word gives empty text.
        if (m_pos + 2 <= m_n && m_p[m_pos] == 0xFF && m_p[m_pos + 1] == 0xFF) {
            Word();
            return "#" + std::to_string(Word());
        }
        return Text();
    }
    // Rounds the offset from the template's start up to a multiple of four, so 5 becomes 8. It is
    // capped at the end, which leaves the next read to report the cut.
    void Align() { m_pos = std::min(m_n, (m_pos + 3) & ~size_t(3)); }
    void Skip(size_t n) {
        if (m_pos + n > m_n) return Fail();
        m_pos += n;
    }

private:
    void Fail() { ok = false; }
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

// Reads both template layouts into one form; nullopt means that some read ran past the end.
std::optional<DialogTemplate> Parse(const BYTE* p, size_t n) {
    Reader r(p, n);
    DialogTemplate t;
    // The extended layout opens with the word 1 and then 0xFFFF. It stores the extended style
    // before the style, the reverse of the plain layout, hence the two branches here and for the
    // items.
    bool ex = n >= 4 && p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
    WORD count;
    if (ex) {
        r.Dword();
        r.Dword(); // help id
        t.exStyle = r.Dword();
        t.style = r.Dword();
    } else {
        t.style = r.Dword();
        t.exStyle = r.Dword();
    }
    count = r.Word();
    t.x = r.Short(), t.y = r.Short(), t.cx = r.Short(), t.cy = r.Short();
    r.NameOrOrd(); // menu
    t.cls = r.NameOrOrd();
    t.caption = r.Text();
    if (t.style & DS_SETFONT) {
        t.points = r.Word();
        // Weight, italic and character set are read just to reach the face name; Build makes its
        // font with weight 400 regardless.
        if (ex) r.Word(), r.Byte(), r.Byte();
        t.face = r.Text();
    }
    // Testing r.ok here stops a large count from adding empty items once the bytes run out.
    for (WORD i = 0; i < count && r.ok; ++i) {
        // Each item starts on a four-byte boundary, which the strings and extra data before it may
        // have missed.
        r.Align();
        ItemTemplate it;
        if (ex) {
            r.Dword();
            it.exStyle = r.Dword();
            it.style = r.Dword();
        } else {
            it.style = r.Dword();
            it.exStyle = r.Dword();
        }
        it.x = r.Short(), it.y = r.Short(), it.cx = r.Short(), it.cy = r.Short();
        // The id is 32 bits wide in the extended layout and 16 in the plain one; a wrong width
        // would shift every field after it.
        it.id = ex ? r.Dword() : r.Word();
        it.cls = r.NameOrOrd();
        it.text = r.NameOrOrd();
        WORD extra = r.Word();
        // The item's creation data is stepped over; Build passes null to the control instead.
        r.Skip(extra);
        t.items.push_back(std::move(it));
    }
    if (!r.ok) return std::nullopt;
    return t;
}

// Maps the ordinals 0x80 to 0x85 to class names, so "#130" gives "Static". Another ordinal gives
// null, which Build refuses. A plain name comes back as a pointer into cls and is valid no longer
// than that string.
const char* AtomClass(const std::string& cls) {
    static const char* const names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (cls.size() > 1 && cls[0] == '#') {
        int atom = std::atoi(cls.c_str() + 1);
        if (atom >= 0x80 && atom <= 0x85) return names[atom - 0x80];
        return nullptr;
    }
    return cls.c_str();
}

// Lives from Build until WM_NCDESTROY. It owns the font, which the controls merely use, so the
// font must not be deleted earlier.
struct DialogState {
    DLGPROC proc = nullptr;
    int baseX = 6, baseY = 13;
    bool modal = false, ended = false;
    INT_PTR result = 0;
    UINT templateId = 0;
    HFONT font = nullptr;
};

struct Script {
    VLModalScript fn;
    void* context;
};

struct DialogGlobals {
    std::map<HWND, DialogState> dialogs;
    std::map<UINT, Script> byId;
    std::map<std::string, Script> byCaption;
    VLUnansweredModal unanswered = nullptr;
};

DialogGlobals& G() {
    static DialogGlobals g;
    return g;
}

// Null for a window that is not a dialog or no longer exists. Fetch it again after running outside
// code, since destroying the dialog erases the entry behind the pointer.
DialogState* State(HWND h) {
    auto it = G().dialogs.find(h);
    return it == G().dialogs.end() || !IsWindow(h) ? nullptr : &it->second;
}

LRESULT CALLBACK DialogClassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefDlgProc(h, m, w, l);
}

void EnsureDialogClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, WC_DIALOG, &wc)) return;
    wc.lpfnWndProc = &DialogClassProc;
    wc.cbWndExtra = 30;
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

// "MS Sans Serif" 8 has the fixed base units 6 x 13; another face takes Windows' rule from its metrics.
void BaseUnits(const DialogTemplate& t, HFONT font, int& bx, int& by) {
    bx = 6, by = 13;
    if (!(t.style & DS_SETFONT) || !font) return;
    std::string face = t.face;
    // Upper-cased so that the face name compares without regard to case.
    CharUpperBuff(face.data(), DWORD(face.size()));
    if (face == "MS SANS SERIF" && t.points == 8) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    SIZE sz{};
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetrics(dc, &tm) && GetTextExtentPoint32(dc, letters, 52, &sz)) {
        // Averages the 52 letters and rounds: a width of 364 gives 364 / 26 = 14, then (14 + 1) /
        // 2 = 7. The floor of 1 keeps the units from collapsing to zero.
        bx = std::max<int>(1, (sz.cx / 26 + 1) / 2);
        by = std::max<int>(1, tm.tmHeight);
    }
    // The font has to leave the DC before the DC goes, as the dialog will use it.
    SelectObject(dc, old);
    DeleteDC(dc);
}

RECT MapRect(int bx, int by, int x, int y, int cx, int cy) {
    // Position and size each map on their own, so a control's size does not depend on where it sits.
    int px = MulDiv(x, bx, 4), py = MulDiv(y, by, 8);
    return RECT{px, py, px + MulDiv(cx, bx, 4), py + MulDiv(cy, by, 8)};
}

HWND Build(HINSTANCE inst, const void* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param, UINT tid,
           bool modal) {
    std::optional<DialogTemplate> t = Parse(static_cast<const BYTE*>(bytes), size);
    if (!t) return nullptr;
    // Classes are checked before anything is created, so a refusal here has no window or font to
    // undo.
    for (const ItemTemplate& it : t->items) {
        WNDCLASS wc;
        const char* cls = AtomClass(it.cls);
        if (!cls || !GetClassInfo(inst, cls, &wc)) return nullptr;
    }
    EnsureDialogClass();
    HFONT font = nullptr;
    if (t->style & DS_SETFONT) {
        LOGFONT lf{};
        // Points to pixels at 96 per inch, negative to ask for character height: 8 points gives
        // -11.
        lf.lfHeight = -MulDiv(t->points, 96, 72);
        lf.lfWeight = 400;
        // Copies at most 31 characters; the zeroed LOGFONT supplies the terminator.
        std::copy_n(t->face.c_str(), std::min<size_t>(t->face.size(), 31), lf.lfFaceName);
        font = CreateFontIndirect(&lf);
    }
    int bx, by;
    BaseUnits(*t, font, bx, by);
    RECT client = MapRect(bx, by, t->x, t->y, t->cx, t->cy);
    // WS_VISIBLE is held back so the dialog appears after WM_INITDIALOG has filled it, not while
    // it is being built.
    DWORD style = t->style & ~(WS_VISIBLE | DS_SETFONT);
    VLWindow probe;
    probe.style = style;
    probe.exStyle = t->exStyle | ((t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    int l, tp, r, b;
    VLNonClient(probe, l, tp, r, b);
    // The template gives the client size, so the frame's four edges are added to get the window
    // size.
    int cx = client.right - client.left + l + r, cy = client.bottom - client.top + tp + b;
    int x = client.left, y = client.top;
    // A top-level dialog's position counts from the owner's client corner, unless DS_ABSALIGN
    // makes it a screen position.
    if (!(style & WS_CHILD) && owner && !(t->style & DS_ABSALIGN)) {
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        x += o.x, y += o.y;
    }
    // Centring overrides the position worked out above. With an owner spanning 100 to 500 and a
    // dialog 200 wide, x is 100 + (400 - 200) / 2 = 200.
    if (t->style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner) GetWindowRect(owner, &area);
        x = area.left + (area.right - area.left - cx) / 2;
        y = area.top + (area.bottom - area.top - cy) / 2;
    }
    const char* cls = t->cls.empty() ? WC_DIALOG : t->cls.c_str();
    HWND h = CreateWindowEx(probe.exStyle, cls, t->caption.c_str(), style, x, y, cx, cy, owner, nullptr, inst,
                            nullptr);
    if (!h) {
        if (font) DeleteObject(font);
        return nullptr;
    }
    // Entered after CreateWindowEx, so DefDlgProc finds no state for messages sent during
    // creation, but before the controls, so that their notifications can reach the procedure.
    DialogState& st = G().dialogs[h];
    st = DialogState{proc, bx, by, modal, false, 0, tid, font};
    for (const ItemTemplate& it : t->items) {
        RECT rc = MapRect(bx, by, it.x, it.y, it.cx, it.cy);
        HWND c = CreateWindowEx(it.exStyle, AtomClass(it.cls), it.text.c_str(), (it.style | WS_CHILD),
                                rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, h,
                                reinterpret_cast<HMENU>(uintptr_t(WORD(it.id))), inst, nullptr);
        if (!c) {
            // The font and state are not freed here: DefDlgProc releases both when WM_NCDESTROY
            // arrives.
            DestroyWindow(h);
            return nullptr;
        }
        if (font) SendMessage(c, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(font)), FALSE);
    }
    HWND first = nullptr;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // One compare tests both bits: the tab stop must be set and the disabled bit clear.
        if ((GetWindowLong(c, GWL_STYLE) & (WS_TABSTOP | WS_DISABLED)) == DWORD(WS_TABSTOP)) {
            first = c;
            break;
        }
    }
    // A nonzero answer asks for the default focus; zero means that the procedure has placed it.
    // The handler may also have destroyed the control, or the dialog itself, hence the IsWindow
    // checks.
    if (SendMessage(h, WM_INITDIALOG, WPARAM(reinterpret_cast<uintptr_t>(first)), param) && first &&
        IsWindow(first))
        SetFocus(first);
    if (!IsWindow(h)) return nullptr;
    if (t->style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return h;
}

// A null instance searches for the module that holds the dialog. bytes and size are meaningful to
// the caller only when this returns true.
bool Load(HINSTANCE inst, LPCSTR name, const void*& bytes, size_t& size) {
    if (!inst) inst = AfxFindResourceHandle(name, RT_DIALOG);
    HRSRC r = FindResource(inst, name, RT_DIALOG);
    if (!r) return false;
    HGLOBAL g = LoadResource(inst, r);
    bytes = g ? LockResource(g) : nullptr;
    size = SizeofResource(inst, r);
    return bytes != nullptr;
}

// Values below 0x10000 are ordinals and "#123" gives 123. Other names give 0, for which RunModal
// skips the lookup by id.
UINT TemplateId(LPCSTR name) {
    uintptr_t v = reinterpret_cast<uintptr_t>(name);
    if (v < 0x10000) return UINT(v);
    if (name[0] == '#') return UINT(std::atoi(name + 1));
    return 0;
}

INT_PTR RunModal(HWND h, HWND owner) {
    // Remembered so that an owner already disabled, say by an outer modal dialog, is not enabled
    // at the end.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(h, SW_SHOW);
    DialogState* st = State(h);
    UINT tid = st ? st->templateId : 0;
    char caption[256] = "";
    GetWindowText(h, caption, sizeof caption);
    const Script* script = nullptr;
    // A script for the id wins over one for the caption.
    if (auto it = G().byId.find(tid); tid && it != G().byId.end())
        script = &it->second;
    else if (auto jt = G().byCaption.find(caption); jt != G().byCaption.end())
        script = &jt->second;
    // Runs before the loop, so a script that ends the dialog here keeps the loop from starting.
    if (script) script->fn(h, script->context);
    QElapsedTimer idle;
    idle.start();
    // The state is looked up on every pass because a dispatched message may have destroyed the
    // dialog. One ended during WM_INITDIALOG never enters the loop.
    while ((st = State(h)) && !st->ended) {
        MSG m;
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // Posted again so that the outer message loop sees the quit as well.
                PostQuitMessage(int(m.wParam));
                break;
            }
            // The dialog gets first claim on each message for its keyboard handling; a message it
            // takes must not be dispatched twice.
            if (!IsDialogMessage(h, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            idle.restart();
            continue;
        }
        // With a handler set, more than 1500 ms without a message reports the dialog and ends it
        // with -1. Each message restarts the clock.
        if (G().unanswered && idle.elapsed() > 1500) {
            G().unanswered(tid, caption);
            EndDialog(h, -1);
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    // Must be read before DestroyWindow, which erases the state. A dialog that is already gone
    // yields -1.
    INT_PTR result = (st = State(h)) ? st->result : -1;
    // The owner is enabled before the dialog is destroyed, so that activation can return to it
    // rather than to another window.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    return result;
}

} // namespace

LRESULT DefDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DialogState* st = State(h);
    if (msg == WM_NCDESTROY) {
        // Looked up directly, as State also demands that IsWindow still holds. The procedure gets
        // this last message before its font and state go.
        auto it = G().dialogs.find(h);
        LRESULT ignored;
        VLDialogManagerMessage(h, msg, wp, lp, &ignored);
        if (it != G().dialogs.end()) {
            DLGPROC proc = it->second.proc;
            if (proc) proc(h, msg, wp, lp);
            if (it->second.font) DeleteObject(it->second.font);
            G().dialogs.erase(it);
        }
        return DefWindowProc(h, msg, wp, lp);
    }
    // What the dialog manager handles here does not reach the dialog's procedure.
    if (LRESULT r = 0; st && VLDialogManagerMessage(h, msg, wp, lp, &r)) return r;
    if (st && st->proc) {
        // Cleared first so that a result left by an earlier message is not returned for this one.
        SetWindowLongPtr(h, DWLP_MSGRESULT, 0);
        INT_PTR r = st->proc(h, msg, wp, lp);
        // These messages return the procedure's value itself: the focus choice for WM_INITDIALOG,
        // a brush for the colour messages.
        if (msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)) return r;
        // Nonzero means handled, with the real answer in DWLP_MSGRESULT. That slot can be read
        // only while the window exists.
        if (r) return IsWindow(h) ? GetWindowLongPtr(h, DWLP_MSGRESULT) : 0;
        if (!IsWindow(h)) return 0;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        // Closing is turned into a Cancel command, so the procedure decides whether the dialog
        // ends.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                    LPARAM(reinterpret_cast<intptr_t>(GetDlgItem(h, IDCANCEL))));
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

HWND CreateDialogIndirectParam(HINSTANCE inst, const void* t, HWND owner, DLGPROC proc, LPARAM param) {
    // Without a size the reader stops at whatever the template says; a resource passes its real size.
    return t ? Build(inst, t, size_t(1) << 20, owner, proc, param, 0, false) : nullptr;
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const void* bytes;
    size_t size;
    if (!Load(inst, name, bytes, size)) return nullptr;
    return Build(inst, bytes, size, owner, proc, param, TemplateId(name), false);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE inst, const void* t, HWND owner, DLGPROC proc, LPARAM param) {
    HWND h = t ? Build(inst, t, size_t(1) << 20, owner, proc, param, 0, true) : nullptr;
    return h ? RunModal(h, owner) : -1;
}

INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const void* bytes;
    size_t size;
    if (!Load(inst, name, bytes, size)) return -1;
    HWND h = Build(inst, bytes, size, owner, proc, param, TemplateId(name), true);
    return h ? RunModal(h, owner) : -1;
}

INT_PTR VLDialogBoxIndirect(HINSTANCE inst, const void* bytes, size_t size, HWND owner, DLGPROC proc,
                            LPARAM param, UINT tid) {
    HWND h = bytes ? Build(inst, bytes, size, owner, proc, param, tid, true) : nullptr;
    return h ? RunModal(h, owner) : -1;
}

// Builds a dialog marked modal without running it; VLRunDialogModal then supplies the loop and
// destroys the window.
HWND VLBuildDialogIndirect(const void* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param, UINT tid) {
    return bytes ? Build(nullptr, bytes, size, owner, proc, param, tid, true) : nullptr;
}

INT_PTR VLRunDialogModal(HWND h, HWND owner) {
    return RunModal(h, owner);
}
HWND VLBuildDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
    const void* bytes;
    size_t size;
    if (!Load(inst, name, bytes, size)) return nullptr;
    return Build(inst, bytes, size, owner, proc, param, TemplateId(name), modal);
}

// Marks the dialog and stores the result; RunModal does the destroying once its loop sees the
// mark. A modeless dialog is hidden and its window stays alive.
BOOL EndDialog(HWND h, INT_PTR result) {
    DialogState* st = State(h);
    if (!st) return FALSE;
    st->ended = true;
    st->result = result;
    if (!st->modal) ShowWindow(h, SW_HIDE);
    return TRUE;
}

// Scales with the units of this dialog's own font. At 6 x 13, {0, 0, 50, 14} becomes {0, 0, 75,
// 23}.
BOOL MapDialogRect(HWND h, LPRECT r) {
    DialogState* st = State(h);
    if (!st || !r) return FALSE;
    *r = RECT{MulDiv(r->left, st->baseX, 4), MulDiv(r->top, st->baseY, 8), MulDiv(r->right, st->baseX, 4),
              MulDiv(r->bottom, st->baseY, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    return MAKELONG(6, 13);
}

bool VLIsDialog(HWND h) {
    return State(h) != nullptr;
}

// A missing control returns 0, which looks the same as a control that answers 0.
LRESULT SendDlgItemMessage(HWND h, int id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND c = GetDlgItem(h, id);
    return c ? SendMessage(c, msg, wp, lp) : 0;
}

BOOL SetDlgItemText(HWND h, int id, LPCSTR s) {
    HWND c = GetDlgItem(h, id);
    return c && SetWindowText(c, s);
}

UINT GetDlgItemText(HWND h, int id, LPSTR s, int n) {
    HWND c = GetDlgItem(h, id);
    if (!c) {
        if (s && n > 0) s[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(c, s, n));
}

BOOL SetDlgItemInt(HWND h, int id, UINT v, BOOL isSigned) {
    // The value 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    std::string s = isSigned ? std::to_string(int(v)) : std::to_string(v);
    return SetDlgItemText(h, id, s.c_str());
}

// Accepts spaces around a decimal number and nothing else, so "12a" fails. Failure returns 0, and
// ok tells it from a real zero.
UINT GetDlgItemInt(HWND h, int id, BOOL* ok, BOOL isSigned) {
    char buf[64];
    if (ok) *ok = FALSE;
    if (!GetDlgItem(h, id)) return 0;
    GetDlgItemText(h, id, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    bool neg = isSigned && *p == '-';
    if (neg) ++p;
    if (*p < '0' || *p > '9') return 0;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Checked at each digit so that v cannot overflow. The signed limit lets 2147483648
        // through for the sake of -2147483648; the later test refuses it without the minus.
        if (v > (isSigned ? 0x80000000LL : 0xFFFFFFFFLL)) return 0;
    }
    while (*p == ' ')
        ++p;
    if (*p) return 0;
    if (neg) v = -v;
    if (isSigned && v > 0x7FFFFFFF) return 0;
    if (ok) *ok = TRUE;
    return UINT(v);
}

// A second script for the same id replaces the first. The context pointer is stored as given and
// must stay valid while the script is set.
void VLSetModalScript(UINT id, VLModalScript s, void* c) {
    G().byId[id] = Script{s, c};
}
void VLSetModalScriptByCaption(const char* caption, VLModalScript s, void* c) {
    G().byCaption[caption ? caption : ""] = Script{s, c};
}
// Leaves the unanswered handler in place.
void VLClearModalScripts() {
    G().byId.clear();
    G().byCaption.clear();
}
VLUnansweredModal VLUnansweredHandler() {
    return G().unanswered;
}
// Null switches the idle limit off, so RunModal waits for as long as the dialog stays open.
void VLSetUnansweredModalHandler(VLUnansweredModal h) {
    G().unanswered = h;
}
