#include "album/editor_steps.h"

#include <algorithm>
#include <vector>

#include "album/album_editor.h"
#include "foundation/program_messages.h"

namespace {

struct WaitingStep {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// At most one step a window waits for its timer.
std::vector<WaitingStep> Waiting;

// A press or a key waits in the queue (posted messages would come before it).
bool UserInputWaits() { return HIWORD(GetQueueStatus(QS_MOUSEBUTTON | QS_KEY)) != 0; }

void PaintWhatWaits()
{
    if (AlbumEditorWindow && HIWORD(GetQueueStatus(QS_PAINT)) != 0)
        RedrawWindow(AlbumEditorWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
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
    ForgetEditorSteps(window);
    Waiting.push_back(WaitingStep{window, message, wParam, lParam});
    SetTimer(window, EditorStepTimerId, USER_TIMER_MINIMUM, nullptr);
}

bool OnEditorStepTimer(HWND window, UINT_PTR timerId)
{
    if (timerId != EditorStepTimerId)
        return false;
    KillTimer(window, EditorStepTimerId);
    const auto found =
        std::find_if(Waiting.begin(), Waiting.end(), [window](const WaitingStep& step) { return step.window == window; });
    if (found != Waiting.end()) {
        const WaitingStep step = *found;
        Waiting.erase(found);
        PostMessageW(step.window, step.message, step.wParam, step.lParam);
    }
    return true;
}

void ForgetEditorSteps(HWND window)
{
    Waiting.erase(std::remove_if(Waiting.begin(), Waiting.end(),
                                 [window](const WaitingStep& step) { return step.window == window; }),
                  Waiting.end());
}

bool EditorStepsWaiting() { return !Waiting.empty(); }
