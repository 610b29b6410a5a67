#include "slides/SSlideShowDialog.h"

#include "model/CRastrelDocument.h"
#include "model/ResMessage.h"
#include "model/SAppValues.h"
#include "model/SOleObject.h"

#include "base/Handle.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ui/Dialogs.h"

#include <algorithm>

namespace {

enum : UINT { IDD_SLIDE_SHOW = 180 };

constexpr UINT kPollMs = 100;
// The longest elapse a timer takes.
constexpr unsigned long long kLongestTimer = 0x7FFFFFFF;

} // namespace

BEGIN_MESSAGE_MAP(SSlideShowDialog, CDialog)
ON_WM_TIMER()
ON_WM_CHAR()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

SSlideShowDialog::SSlideShowDialog(CWnd* pParent)
    : CDialog(IDD_SLIDE_SHOW, pParent),
      m_pServer(GetAppValues() ? GetAppValues()->GetImageServer() : nullptr) {}

BOOL SSlideShowDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), FALSE);
    // Ahead of the first step, so an empty show ends before anything is shown.
    if (m_slides.IsEmpty()) PostMessage(WM_COMMAND, IDCANCEL);
    m_pos = m_slides.GetHeadPosition();
    m_nNextBin = 0;
    if (!Guard([this] { m_pServer->AttachSlideWindow(LONG(VLHandleToDword(m_hWnd)), 5); })) return TRUE;
    PostMessage(WM_COMMAND, IDOK);
    m_nEffect = m_nTransition < 0 ? 1 : m_nTransition;
    return TRUE;
}

void SSlideShowDialog::OnOK() {
    if (!m_bClosing) Step();
}

void SSlideShowDialog::OnCancel() {
    if (!m_bClosing) EndShow(IDCANCEL);
}

void SSlideShowDialog::Step() {
    // The next slide waits for the sound of this one; Enter does not cut it short.
    if (m_pSound) {
        if (m_pSound->IsRunning()) {
            PollSound(Waiting::Step);
            return;
        }
        m_pSound = nullptr;
        PostMessage(WM_COMMAND, IDOK);
        return;
    }
    if (!m_pos) {
        if (!m_bRepeat) {
            EndShow(IDOK);
            return;
        }
        m_pos = m_slides.GetHeadPosition();
        m_nNextBin = 0;
        PostMessage(WM_COMMAND, IDOK);
        return;
    }
    auto* category = static_cast<SCategory*>(m_slides.GetAt(m_pos));
    if (m_nNextBin < category->GetChildCount()) {
        ShowNextBin(category);
        if (m_bClosing) return;
    } else {
        m_slides.GetNext(m_pos);
        m_nNextBin = 0;
        PostMessage(WM_COMMAND, IDOK);
    }
    if (m_nTransition < 0) m_nEffect = m_nEffect >= 10 ? 1 : m_nEffect + 1;
}

void SSlideShowDialog::ShowNextBin(SCategory* category) {
    // A bin of nothing, or one that cannot be read, still takes its turn.
    auto* bin = DYNAMIC_DOWNCAST(SCategory, category->GetChild(m_nNextBin));
    m_nNextBin += 1;
    SOleObject *picture = nullptr, *sound = nullptr;
    for (int i = 0; bin && i < bin->GetChildCount(); ++i) {
        auto* object = DYNAMIC_DOWNCAST(SOleObject, bin->GetChild(i));
        if (!object) continue;
        const int kind = object->GetKind();
        if (kind == 1) picture = object;
        if (kind == 2) sound = object;
    }
    if (picture) ShowPicture(picture);
    if (m_bClosing) return;
    if (!m_nTimer) {
        if (m_nSeconds > 0)
            m_nTimer = SetTimer(kSlideTimer, UINT(std::min(kLongestTimer, m_nSeconds * 1000ull)));
        else if (!m_bWait)
            m_nTimer = SetTimer(kSlideTimer, 500);
    }
    if (m_bSounds && sound) {
        if (sound->LocateFile(TRUE, FALSE)) sound->DoVerb(0, nullptr, nullptr);
        // Registered even when missing: it is then not running, and nothing waits for it.
        m_pSound = sound;
    }
}

void SSlideShowDialog::ShowPicture(SOleObject* picture) {
    auto show = [this, picture] {
        const CString file = picture->GetFileName().GetText();
        Guard([this, &file] { m_pServer->ShowSlideFile(file, "", short(m_nEffect), 0); });
    };
    if (picture->LocateFile(TRUE, FALSE)) {
        show();
        return;
    }
    // The questions about the file must not sit under the slide window.
    if (!Guard([this] { m_pServer->SetVisible(FALSE); })) return;
    // FALSE may also mean the user took the object out of the album: it is gone then.
    const BOOL found = picture->LocateFile(FALSE, FALSE);
    if (!Guard([this] { m_pServer->SetVisible(TRUE); })) return;
    if (found) show();
}

void SSlideShowDialog::OnSlideTimer() {
    KillTimer(kSlideTimer);
    m_nTimer = 0;
    if (m_pSound && m_pSound->IsRunning()) {
        PollSound(Waiting::Timer);
        return;
    }
    m_pSound = nullptr;
    if (!m_bWait) PostMessage(WM_COMMAND, IDOK);
}

void SSlideShowDialog::PollSound(Waiting what) {
    // A waiting step outranks a waiting timer: both end in the next slide.
    if (what == Waiting::Step || m_waiting == Waiting::None) m_waiting = what;
    SetTimer(kSoundPoll, kPollMs);
}

void SSlideShowDialog::OnTimer(UINT_PTR nIDEvent) {
    if (!m_bClosing) {
        if (nIDEvent == kSlideTimer) {
            OnSlideTimer();
        } else if (nIDEvent == kSoundPoll) {
            KillTimer(kSoundPoll);
            const Waiting what = m_waiting;
            m_waiting = Waiting::None;
            if (what == Waiting::Step) Step();
            if (what == Waiting::Timer) OnSlideTimer();
        }
    }
    DefWindowProc(WM_TIMER, nIDEvent, 0);
}

void SSlideShowDialog::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == 13 || nChar == 27) {
        if (m_nTimer) KillTimer(m_nTimer);
        m_nTimer = 0;
        PostMessage(WM_COMMAND, nChar == 13 ? IDOK : IDCANCEL);
        return;
    }
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

LRESULT SSlideShowDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Enter's own handling restarts the slide's time; turned into IDOK by the dialog manager it would not.
    if (message == WM_GETDLGCODE) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && ((m->message == WM_KEYDOWN && m->wParam == VK_RETURN) ||
                  (m->message == WM_CHAR && m->wParam == 13)))
            return DLGC_WANTMESSAGE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL SSlideShowDialog::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(0, 0, 0));
    return TRUE;
}

void SSlideShowDialog::EndShow(int nResult) {
    // First, so that nothing the failing server or its report lets through runs another step.
    m_bClosing = TRUE;
    KillTimer(kSlideTimer);
    KillTimer(kSoundPoll);
    m_nTimer = 0;
    m_waiting = Waiting::None;
    Guard([this] { m_pServer->SetSlideMode(0); });
    EndDialog(nResult);
}

void SSlideShowDialog::ServerFailed(CException& e) {
    if (!m_bReported) {
        m_bReported = TRUE;
        ReportException(&e);
    }
    if (!m_bClosing) EndShow(IDCANCEL);
}

BOOL SSlideShowDialog::Guard(const std::function<void()>& call) {
    if (!m_pServer) {
        if (!m_bClosing) EndShow(IDCANCEL);
        return FALSE;
    }
    try {
        call();
        return TRUE;
    } catch (CException& e) {
        ServerFailed(e);
        return FALSE;
    }
}
