// Deleting what happens before a date from one open event list.

#include "velentry/CEvDeleteBeforeDlg.h"

#include <cstring>
#include <vector>

#include "EventDialogs.h"
#include "VLDateNavigatorDlg.h"
#include "base/GlobalMemory.h"
#include "data/CEventList.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/EngineMessage.h"
#include "ui/CDocument.h"
#include "ui/Controls.h"

namespace {

constexpr UINT IDD_DELETE_BEFORE = 715;
constexpr int IDC_LISTS = 674, IDC_DATE = 655, IDC_NAVIGATE = 654;
constexpr WORD IDS_PARTIAL = 820, IDS_NONE_BEFORE = 821, IDS_COUNTED = 822, IDS_BAD_DATE = 7940;
constexpr DWORD kRemoved = 0x80000000;

// The counting field codes of an event: the text's answer, and the note's where it says more.
WORD CountProblems(const VLEvent& e) {
    WORD answer = e.text.Find('&') >= 0 ? HuntForCountProblems(e.text) : 0;
    if (answer != 2 && e.note.Find('&') >= 0) {
        const WORD note = HuntForCountProblems(e.note);
        if (answer == 0 || note == 2) answer = note;
    }
    return answer;
}

// Marks the exceptions before day as removed; the earliest added date left, 0 when none.
DWORD CutExceptions(HGLOBAL block, DWORD day) {
    auto* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!p) return 0;
    WORD bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const DWORD n = (std::min<DWORD>(bytes, GlobalSize(block)) - std::min<DWORD>(2, bytes)) / 4;
    DWORD earliest = 0;
    for (DWORD i = 0; i < n; ++i) {
        DWORD v;
        std::memcpy(&v, p + 2 + 4 * i, sizeof v);
        if ((v & ~kRemoved) < day) {
            v |= kRemoved;
            std::memcpy(p + 2 + 4 * i, &v, sizeof v);
        } else if (!(v & kRemoved) && (!earliest || v < earliest)) {
            earliest = v;
        }
    }
    GlobalUnlock(block);
    return earliest;
}

// The event's first occurrence by its rule on or after day, 0 when none; steps from its search position.
DWORD FirstRuleOccurrenceFrom(VLEvent* e, DWORD day) {
    DWORD at = e->searchPosition ? e->searchPosition : FetchFirstRuleOccurrence(&e->rule);
    DWORD onOrAfter = 0;
    while (at && at >= day) {
        onOrAfter = at;
        at = FetchPrevEventOccurrence(at, e);
    }
    if (!at) return onOrAfter;
    while (at && at < day)
        at = FetchNextEventOccurrence(at, e);
    return at;
}

// The rule starts on its first occurrence on or after day; without one the event keeps the earliest
// added date left as its only date. TRUE when the event was chained again.
BOOL CutRule(CEventList& list, WORD index, DWORD day) {
    VLEvent* e = list.EventAt(index);
    VLEvent kept(*e);
    list.UnchainEvent(index);
    HGLOBAL block = CreateExceptionBlock(e);
    const DWORD earliest = CutExceptions(block, day);
    // The exceptions come back from the block when the event is chained again.
    e->FreeExceptionChains();
    if (const DWORD first = FirstRuleOccurrenceFrom(e, day)) {
        e->rule.startDate.SetDate(first);
    } else if (earliest) {
        const VLDate only(earliest);
        VLEventRule& r = e->rule;
        r.startDate.SetDate(earliest);
        r.untilDate.SetDate(earliest);
        r.interval = 0;
        r.months = MakeMonthSet(BYTE(only.GetMonth()));
        r.year = short(only.GetYear());
        r.dayOfMonth = char(only.GetDay());
        r.positions = 0;
        r.weekdays = 0;
        r.intervalYears = r.intervalMonths = r.intervalWeeks = FALSE;
    }
    e->SetExceptionBlock(block);
    if (list.ChainInputEvent(index, 1)) return TRUE;
    // Never lose the event: put it back as it was.
    e->FreeExceptionBlock();
    *e = kept;
    list.ChainEvent(index);
    return FALSE;
}

} // namespace

DeleteBeforeOutcome DeleteEventsBefore(CEventList& list, DWORD day, const std::function<void(WORD)>& say) {
    DeleteBeforeOutcome out;
    auto tell = [&](BOOL& flag, WORD id) {
        if (flag) return;
        flag = TRUE;
        if (say) say(id);
    };
    // Events already dealt with and left as they are, so that every restart makes progress: those that
    // count from their first occurrence, and those whose first occurrence would not move.
    std::vector<bool> leave(size_t(list.Events().GetSize()) + 1, false);
    const DWORD key = DWORD(list.GetListIndex()) << 16;
    WORD i = list.GetFirstEventIndex();
    while (i) {
        VLEvent* e = list.EventAt(i);
        const WORD next = e->nextInList;
        if (e->firstDay >= day || (i < leave.size() && leave[i])) {
            i = next;
            continue;
        }
        out.anyBefore = TRUE;
        if (e->lastDay < day) {
            list.RemoveEvent(e);
            i = list.GetFirstEventIndex();
            continue;
        }
        const WORD answer = CountProblems(*e);
        if (answer == 2) {
            tell(out.countKept, IDS_COUNTED);
            if (i >= leave.size()) leave.resize(size_t(i) + 1, false);
            leave[i] = true;
            i = next;
            continue;
        }
        const DWORD before = e->firstDay;
        if (answer == 0) {
            CutRule(list, i, day);
        } else {
            // The occurrences go one by one, so that the counts of the rest stay right.
            while (e->firstDay < day) {
                const DWORD first = e->firstDay;
                // Stepping starts at the search position: from the first occurrence each deletion costs a
                // step, not a walk over the dates deleted before it.
                e->searchPosition = first;
                VLDate date(first);
                if (!DeleteOccurrence(key | i, date) || e->firstDay <= first) break;
            }
        }
        if (e->firstDay < day && e->firstDay <= before) {
            if (i >= leave.size()) leave.resize(size_t(i) + 1, false);
            leave[i] = true;
        }
        tell(out.partial, IDS_PARTIAL);
        i = list.GetFirstEventIndex();
    }
    return out;
}

BEGIN_MESSAGE_MAP(CEvDeleteBeforeDlg, CDialog)
ON_BN_CLICKED(IDC_NAVIGATE, OnNavigate)
END_MESSAGE_MAP()

CEvDeleteBeforeDlg::CEvDeleteBeforeDlg() : CDialog(IDD_DELETE_BEFORE) {}

BOOL CEvDeleteBeforeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LISTS);
    int at = 0;
    eventdlg::ForEachOpenList([&](WORD index, CEventList& list) {
        const CString title = list.GetDocument() ? list.GetDocument()->GetTitle() : eventdlg::ListLabel(list);
        ::SendMessage(combo, CB_INSERTSTRING, WPARAM(at), LPARAM(LPCSTR(title)));
        // Titles can be equal: the list is named by its index.
        ::SendMessage(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(index));
        ++at;
    });
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), at > 0);
    m_navigate.AutoLoad(IDC_NAVIGATE, this);
    m_date = VLDate(VLDate::DATE_ONLY);
    ShowDate();
    return TRUE;
}

void CEvDeleteBeforeDlg::ShowDate() {
    m_date.DateToShortString(m_strShown, FALSE);
    ::SetDlgItemText(m_hWnd, IDC_DATE, m_strShown);
}

void CEvDeleteBeforeDlg::OnNavigate() {
    VLDate picked(VLDate::DATE_ONLY);
    if (DoDateNavigatorDlg(picked)) {
        m_date = picked;
        ShowDate();
    }
}

void CEvDeleteBeforeDlg::OnOK() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LISTS);
    const int chosen = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    CEventList* list =
        chosen >= 0 ? GetEventList(WORD(::SendMessage(combo, CB_GETITEMDATA, WPARAM(chosen), 0))) : nullptr;
    if (!list) return;
    HWND edit = ::GetDlgItem(m_hWnd, IDC_DATE);
    char typed[128] = {};
    ::GetWindowText(edit, typed, sizeof typed);
    CString text = typed;
    // Text left as shown stands for the date itself: a two-digit year would read back in another century.
    if (text != m_strShown) {
        VLDate date;
        if (text.IsEmpty() || !date.SDFString2Date(text, FALSE)) {
            MsgBox(m_hWnd, IDS_BAD_DATE);
            ::SetFocus(edit);
            ::SendMessage(edit, EM_SETSEL, 0, -1);
            return;
        }
        m_date = date;
        m_strShown = typed;
    }
    const DeleteBeforeOutcome done =
        DeleteEventsBefore(*list, m_date.JulianDate(), [&](WORD id) { MsgBox(m_hWnd, id); });
    if (!done.anyBefore) {
        MsgBox(m_hWnd, IDS_NONE_BEFORE, CString(typed));
        return;
    }
    if (CDocument* doc = list->GetDocument()) doc->UpdateAllViews(nullptr);
    VLCalDoc* current = eventdlg::App().m_pCurrentCalDoc;
    if (CCalendar* calendar = current ? current->Calendar() : nullptr) calendar->ReviseOccurences();
    EndDialog(IDOK);
}

extern "C" __attribute__((visibility("default"))) int DoEventDeleteBeforeDlg() {
    CEvDeleteBeforeDlg dlg;
    return dlg.DoModal() == IDOK ? 1 : 0;
}
