/*
 * Posts a step straight away when no press or key waits; otherwise keeps it in
 * AlbumEditor.waitingSteps and lets a timer on the same window post it later. Windows hands out
 * WM_TIMER after posted messages and input, which is what lets the user's press go first.
 */
#include "album/editor_steps.h"

#include <algorithm>
#include <vector>

#include "album/editor_state.h"
#include "foundation/program_messages.h"

namespace {

// The steps of the windows that wait, at most one a window.
std::vector<EditorWaitingStep>& Waiting() { return AlbumEditor.waitingSteps; }

bool IsOf(const EditorWaitingStep& step, HWND window) { return step.window == window; }

// A press or a key waits in the queue (posted messages would come before it).
bool UserInputWaits() { return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0; }

void PaintWhatWaits()
{
    // The high word tells what is in the queue now; RDW_UPDATENOW has the windows painted before
    // the call returns.
    if (AlbumEditor.window && HIWORD(GetQueueStatus(QS_PAINT)) != 0)
        RedrawWindow(AlbumEditor.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

void PostEditorStep(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return;
    PaintWhatWaits();
    if (!UserInputWaits()) {
        PostMessageW(window, message, wParam, lParam);
        return;
    }
    // A newer step replaces the one this window has waiting, which is then not posted.
    ForgetEditorSteps(window);
    Waiting().push_back(EditorWaitingStep{window, message, wParam, lParam});
    SetTimer(window, EditorStepTimerId, USER_TIMER_MINIMUM, nullptr);
}

bool OnEditorStepTimer(HWND window, UINT_PTR timerId)
{
    if (timerId != EditorStepTimerId)
        return false;
    KillTimer(window, EditorStepTimerId);
    std::vector<EditorWaitingStep>& waiting = Waiting();
    const auto found = std::find_if(waiting.begin(), waiting.end(),
                                    [window](const EditorWaitingStep& step) { return IsOf(step, window); });
    if (found != waiting.end()) {
        // Copied first, because erasing invalidates the iterator.
        const EditorWaitingStep step = *found;
        waiting.erase(found);
        PostMessageW(step.window, step.message, step.wParam, step.lParam);
    }
    return true;
}

// The timer is left running: its next tick finds no step and just ends it.
void ForgetEditorSteps(HWND window)
{
    std::vector<EditorWaitingStep>& waiting = Waiting();
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [window](const EditorWaitingStep& step) { return IsOf(step, window); }),
                  waiting.end());
}

bool EditorStepsWaiting() { return !Waiting().empty(); }
