#include "foundation/modal_loop.h"

#include <cwchar>

#include "foundation/test_seams.h"

namespace {

// The pop-up dialog a loop runs for when it is the active window and holds the message's
// window: the program's modal dialogs are owned by the window they cover, so the main window
// and the screens under them never take this way.
HWND KeyboardDialogFor(const MSG& message)
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST)
        return nullptr;
    const HWND active = GetActiveWindow();
    if (!active || !GetWindow(active, GW_OWNER))
        return nullptr;
    wchar_t className[8] = {};
    if (!GetClassNameW(active, className, 8) || std::wcscmp(className, L"#32770") != 0)
        return nullptr;
    return message.hwnd == active || IsChild(active, message.hwnd) ? active : nullptr;
}

}  // namespace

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
    // The loop's own messages are the GUI thread's steps, not the step that runs the loop.
    const TestSeamGuiWait loop(nullptr);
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
        const TestSeamGuiStep step(message.message);
        // The dialog's keys: Enter presses its OK (IDOK), Esc its Cancel (IDCANCEL).
        const HWND dialog = KeyboardDialogFor(message);
        if (dialog && IsDialogMessageW(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    done.loopThread_ = outerThread;
    return ended;
}
