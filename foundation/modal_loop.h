// A nested message loop for the program's home-made modal windows (the name entry, photo
// edit, print and export dialogs, the busy pop-up's thread).
#pragma once

#include <windows.h>
#include <atomic>

// The done flag of one modal loop. The window that runs in the loop sets it when it is
// finished. Each loop has its own flag, so a window ending elsewhere (another dialog, the
// busy pop-up on its thread) never ends this loop. Any thread may set it: the loop's
// thread is woken so that it sees the flag at once.
class DialogDone {
public:
    DialogDone() = default;
    DialogDone(const DialogDone&) = delete;
    DialogDone& operator=(const DialogDone&) = delete;

    void Set();
    // Makes the flag ready for another run of the loop.
    void Reset() { done_ = false; }
    bool IsSet() const { return done_; }

private:
    friend bool RunModalLoop(DialogDone& done);
    std::atomic<bool> done_{false};
    // The thread running a loop on this flag, 0 when none.
    std::atomic<DWORD> loopThread_{0};
};

// Takes, translates and dispatches the calling thread's messages until the flag is set.
// Keys meant for the active pop-up dialog go through the dialog manager (IsDialogMessage),
// so that Enter presses its IDOK button and Esc its IDCANCEL.
// True when the flag ended the loop. A quit request (WM_QUIT) also ends it: the request is
// posted again for the outer loop, and the result is false, so the caller closes its window
// and returns instead of waiting for a flag nobody will set.
bool RunModalLoop(DialogDone& done);
