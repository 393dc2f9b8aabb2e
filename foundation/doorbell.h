// The ring of a worker's hand-over queue (foundation/handover_queue.h) as a message-only window
// of the GUI thread: any thread rings, and the window's one message runs the answer on the GUI
// thread, guarded, where it takes what was queued.
#pragma once

#include <windows.h>

#include <atomic>

class Doorbell {
public:
    // className names the window class, registered once per process; answer runs on the thread
    // that opened the bell.
    Doorbell(const wchar_t* className, void (*answer)()) : className_(className), answer_(answer) {}
    ~Doorbell() { Close(); }
    Doorbell(const Doorbell&) = delete;
    Doorbell& operator=(const Doorbell&) = delete;

    // Makes the window on the calling thread, once; false when it cannot be made.
    bool Open();
    void Close();
    bool IsOpen() const { return window_.load() != nullptr; }
    // Any thread: the answer runs once the GUI thread handles its messages. A closed bell stays
    // silent.
    void Ring() const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const wchar_t* const className_;
    void (*const answer_)();
    // Written on the GUI thread, read by the ringing threads.
    std::atomic<HWND> window_{nullptr};
};
