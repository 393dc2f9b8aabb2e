/*
 * Carries one run from click to result: OnRotateAndSave copies the tray's paths into a request,
 * Work turns them on the worker, and the ring that follows brings TakeTurnResult to the GUI
 * thread, which tells the user and switches screens. The steps share the state Ok, whose turning
 * flag marks a run under way. A report found without that flag is dropped, and StopTurning clears
 * the state for the next visit.
 */
#include "scene/rotate_ok.h"

#include <memory>
#include <utility>

#include "foundation/busy_popup.h"
#include "foundation/doorbell.h"
#include "foundation/path_helpers.h"
#include "foundation/request_worker.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/scene_hooks.h"
#include "scene/screen_table.h"
#include "scene/tray_items.h"

namespace RotateOk {
namespace {

struct TurnRequest {
    std::vector<std::wstring> paths;
    int degrees = 90;
};
using TurnWorker = RequestWorker<TurnRequest, TurnReport>;

void SwitchThroughHooks(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

void TakeTurnResult();

// One run at a time: made on the first OK, kept until the screen is destroyed.
struct OkState {
    Platform platform = DefaultPlatform();
    Doorbell bell{L"PictovaRotateDoorbell", TakeTurnResult};
    // Declared after the bell and so destroyed before it, because the worker's callback rings the
    // bell.
    std::unique_ptr<TurnWorker> worker;
    bool turning = false;
};
OkState Ok;

bool Work(const TurnRequest& request, TurnReport& report, const TurnWorker::Control& control)
{
    report = TurnPhotoFiles(request.paths, request.degrees, [&control] { return control.Cancelled(); });
    return !report.cancelled;
}

bool EnsureWorker()
{
    if (Ok.worker)
        return true;
    // The bell opens before the worker starts, so that the first result has something to ring. The
    // worker is stored once Start has succeeded; after a failure the next OK tries again.
    if (!Ok.bell.Open())
        return false;
    auto worker = std::make_unique<TurnWorker>(L"Rotate and save", TurnWorker::Work(Work), [] { Ok.bell.Ring(); });
    if (!worker->Start())
        return false;
    Ok.worker = std::move(worker);
    return true;
}

// Text 227 with its two "%d" filled in order: the photos turned, then all of them.
std::wstring CountText(int turned, int total)
{
    std::wstring text = LoadText(TextTurnedSome);
    size_t at = 0;
    for (const int value : {turned, total}) {
        at = text.find(L"%d", at);
        if (at == std::wstring::npos)
            break;
        const std::wstring number = std::to_wstring(value);
        // With "%d of %d", 3 and 5: "3" goes in at 0, the search resumes at 1, finds the second
        // mark at 5 and gives "3 of 5".
        text.replace(at, 2, number);
        at += number.size();
    }
    return text;
}

void Tell(const TurnMessage& message)
{
    // A pop-up that failed to start is not finished (FinishBusyPopup does nothing then).
    const std::wstring busyText = message.busyText ? LoadText(message.busyText) : std::wstring();
    Ok.platform.finishBusy(message.busyText ? busyText.c_str() : nullptr, message.busyText != 0);
    if (!message.boxText.empty())
        Ok.platform.messageBox(message.boxText.c_str(), MainWindow, MessageBoxOk);
}

void TakeTurnResult()
{
    if (!Ok.worker)
        return;
    std::vector<TurnReport> reports = Ok.worker->TakeResults();
    if (reports.empty() || !Ok.turning)
        return;
    // Cleared before telling, so that another ring handled while the message box is up finds no
    // run to tell.
    Ok.turning = false;
    Tell(TellTurnReport(reports.back()));
    Ok.platform.switchScreen(ScreenBrowse);  // its Leave empties the tray
}

}  // namespace

Platform DefaultPlatform() { return {ShowSkinMessageBox, ShowBusyPopup, FinishBusyPopup, SwitchThroughHooks}; }

void SetPlatform(const Platform& platform) { Ok.platform = platform; }

int DegreesFor(int rotateDirection) { return rotateDirection == 1 ? 90 : 270; }

std::vector<std::wstring> TrayPhotoPaths(const CSelectionTray& tray)
{
    std::vector<std::wstring> paths;
    for (const CTrayItem& item : tray.items) {
        if (!item.removing)
            paths.push_back(item.path);
    }
    return paths;
}

// The failure is tested first, since it ended the run early and the counts do not cover the whole
// list. Otherwise turned plus skipped is the whole: 3 turned and 2 skipped give CountText(3, 5),
// with the reason below it if one of the 2 had several frames.
TurnMessage TellTurnReport(const TurnReport& report)
{
    if (report.failed)
        return {TextSaveFailed, {}};
    if (report.skipped == 0)
        return {TextDone, {}};
    TurnMessage message;
    message.boxText = CountText(report.turned, report.turned + report.skipped);
    if (report.severalFrames > 0)
        message.boxText += L"\n\n" + LoadText(TextSaveLosesFrames);
    return message;
}

int OnRotateAndSave(HWND window, int rotateDirection)
{
    if (Ok.turning)
        return 1;
    std::vector<std::wstring> paths = TrayPhotoPaths(SelectionTray);
    if (paths.empty()) {
        Ok.platform.messageBox(LoadText(TextNoPhotoChosen).c_str(), window, MessageBoxOk);
        return 1;
    }
    if (!CurrentFolder.empty() && !FolderExists(CurrentFolder)) {
        Ok.platform.messageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk);
        ClearSelectionTray();
        Ok.platform.switchScreen(ScreenBrowse);
        return 0;
    }
    // Made before the pop-up shows, so that a failure here leaves no pop-up to close.
    if (!EnsureWorker()) {
        Ok.platform.messageBox(LoadText(TextSaveFailed).c_str(), window, MessageBoxOk);
        return 1;
    }
    Ok.platform.showBusy(LoadText(TextSaving).c_str());
    // Set before the request goes out, since TakeTurnResult tells nothing without it.
    Ok.turning = true;
    Ok.worker->Add(TurnRequest{std::move(paths), DegreesFor(rotateDirection)});
    return 1;
}

bool IsTurning() { return Ok.turning; }

void StopTurning()
{
    // The worker goes before the bell closes, as its callback uses the bell.
    if (Ok.worker)
        Ok.worker->Stop();
    Ok.worker.reset();
    Ok.bell.Close();
    Ok.turning = false;
}

}  // namespace RotateOk
