#pragma once
// The slide show itself (template 180): a black screen the image server shows its slides over. The show
// is a chain of IDOK commands the dialog posts to itself, paced by timer 1 and by the user's Enter; each
// step shows the next bin's last picture and plays its last sound. Escape ends it.

#include "model/SThing.h"

#include "ui/CDialog.h"

#include <functional>

class CException;
class CRastrelDocument;
class SOleObject;

class SSlideShowDialog : public CDialog {
public:
    explicit SSlideShowDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // One step of the show; the dialog closes only after the last bin.
    void OnOK() override;
    void OnCancel() override;

    // TRUE once the show has closed the dialog; messages still queued for it are then ignored.
    BOOL IsClosing() const { return m_bClosing; }

    SThingList m_slides;
    BOOL m_bWait = TRUE;
    BOOL m_bSounds = TRUE;
    BOOL m_bRepeat = FALSE;
    int m_nTransition = 0;
    int m_nSeconds = 0;
    CRastrelDocument* m_pServer;
    POSITION m_pos = nullptr;
    int m_nNextBin = 0;
    int m_nEffect = 0;
    UINT_PTR m_nTimer = 0;
    SOleObject* m_pSound = nullptr;

protected:
    enum : UINT_PTR { kSlideTimer = 1, kSoundPoll = 2 };
    // What the sound poll repeats when it fires.
    enum class Waiting { None, Step, Timer };

    void Step();
    void ShowNextBin(SCategory* category);
    void ShowPicture(SOleObject* picture);
    void OnSlideTimer();
    // A playing sound is looked at again in 100 ms, with the keyboard served in between.
    void PollSound(Waiting what);
    // Tells the image server the show is over and closes, also when the server fails.
    void EndShow(int nResult);
    // An image-server failure: told once, and the show ends.
    void ServerFailed(CException& e);
    // Runs a call of the image server; FALSE (the show then ends) when it failed.
    BOOL Guard(const std::function<void()>& call);

    // Asks the dialog manager for Enter, which then reaches OnChar rather than coming as a bare IDOK.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    Waiting m_waiting = Waiting::None;
    BOOL m_bClosing = FALSE;
    BOOL m_bReported = FALSE;
};
