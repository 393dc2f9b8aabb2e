#include "foundation/modal_loop.h"

void DialogDone::Set()
{
    done_ = true;
    // A loop blocked in GetMessage on another thread only looks at the flag after its next
    // message; an empty one wakes it. The loop's own thread checks after every dispatch.
    const DWORD thread = loopThread_;
    if (thread != 0 && thread != GetCurrentThreadId())
        PostThreadMessageW(thread, WM_NULL, 0, 0);
}

bool RunModalLoop(DialogDone& done)
{
    // Published before the first look at the flag: a Set after that look wakes the loop.
    const DWORD outerThread = done.loopThread_.exchange(GetCurrentThreadId());
    bool ended = true;
    MSG message{};
    while (!done.done_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit request belongs to the thread's outer loop, which ends the program.
            PostQuitMessage(static_cast<int>(message.wParam));
            ended = false;
            break;
        }
        if (got == -1) {
            ended = false;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    done.loopThread_ = outerThread;
    return ended;
}
