// Steps run one after the other on a timer inside a modal dialog's own loop (and inside a
// message box's loop over it), the way a finger and a keyboard would. A step gets the open
// dialog (null while none is open) and says whether it is done; one that is not is tried again
// at the next tick. A script that stalls closes the dialog, so that the run returns.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

using DialogStep = std::function<bool(HWND dialog)>;

class DialogScript {
public:
    // find gives the open dialog, null while none is open.
    DialogScript(std::vector<DialogStep> steps, std::function<HWND()> find)
        : steps_(std::move(steps)), find_(std::move(find))
    {
    }

    // Runs open, which shows the dialog and returns when it has closed, with the script ticking.
    template <typename Open>
    auto Run(Open&& open)
    {
        current_ = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
        auto result = open();
        KillTimer(nullptr, timer);
        current_ = nullptr;
        return result;
    }
    bool Finished() const { return next_ == steps_.size(); }
    size_t StepsDone() const { return next_; }

private:
    // Never reached when the dialog works: ends a run that would otherwise never return.
    static constexpr int TickBound = 1200;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogScript* script = current_;
        if (!script || script->busy_ || script->Finished())
            return;
        script->busy_ = true;
        const HWND dialog = script->find_();
        if (script->steps_[script->next_](dialog))
            ++script->next_;
        else if (++script->ticks_ > TickBound && dialog)
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        script->busy_ = false;
    }

    static inline DialogScript* current_ = nullptr;
    std::vector<DialogStep> steps_;
    std::function<HWND()> find_;
    size_t next_ = 0;
    int ticks_ = 0;
    bool busy_ = false;
};
