// The single-instance wake-up thread.
#pragma once

#include <windows.h>

#include "foundation/win_handles.h"

// The single-instance wake-up thread: brings the main window to the front (posts it
// MessageShowInFront) whenever another start signals the program's named event, until Stop,
// which ends it by an event of its own and waits for it. The thread never waits on the GUI
// thread, so that wait ends at once.
class InstanceWakeThread {
public:
    InstanceWakeThread() = default;
    ~InstanceWakeThread() { Stop(); }
    InstanceWakeThread(const InstanceWakeThread&) = delete;
    InstanceWakeThread& operator=(const InstanceWakeThread&) = delete;

    // Starts the thread waiting on the event, which it keeps; false when it cannot start.
    bool Start(UniqueHandle wake);
    // Ends the thread; true when it ended (or never ran).
    bool Stop();

private:
    static DWORD WINAPI Main(void* self);

    UniqueHandle wake_;  // the named auto-reset event other starts signal
    UniqueHandle stop_;  // manual-reset, set by Stop
    UniqueHandle thread_;
};
