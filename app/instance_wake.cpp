#include "app/instance_wake.h"

#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"

bool InstanceWakeThread::Start(UniqueHandle wake)
{
    Stop();
    wake_ = std::move(wake);
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (wake_ && stop_)
        thread_.reset(CreateThread(nullptr, 0, Main, this, 0, nullptr));
    return static_cast<bool>(thread_);
}

bool InstanceWakeThread::Stop()
{
    if (!thread_)
        return true;
    // The thread only waits for the events and posts, so it ends as soon as it sees the stop;
    // the bound guards the shut-down against a thread that never does.
    constexpr DWORD StopWaitMs = 6000;
    SetEvent(stop_.get());
    const bool ended = WaitForSingleObject(thread_.get(), StopWaitMs) == WAIT_OBJECT_0;
    if (!ended)
        OutputDebugStringW(L"******InstanceWakeThread left running******\r\n");
    thread_.reset();
    return ended;
}

DWORD WINAPI InstanceWakeThread::Main(void* self)
{
    const InstanceWakeThread& owner = *static_cast<const InstanceWakeThread*>(self);
    return GuardedCall(L"InstanceWakeThread", DWORD{0}, [&] {
        const HANDLE events[2] = {owner.stop_.get(), owner.wake_.get()};
        while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            if (InterlockedCompareExchange(&ExitRequested, 0, 0) == 0 && MainWindow)
                PostMessageW(MainWindow, MessageShowInFront, 0, 0);
        }
        return DWORD{0};
    });
}
