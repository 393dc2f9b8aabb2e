// The rotate screen's OK: the tray's photos turned on a worker while the busy pop-up runs, then
// the user told how it went and taken back to the browse screen. The GUI thread never waits for
// the worker: its result rings a doorbell, whose answer finishes the run. GUI thread only.
#pragma once

#ifdef PICTOVA_SCENE_ENGINE
#error "the scene engine reaches the browse screen only through SceneHooks (scene/scene_hooks.h)"
#endif

#include <windows.h>

#include <string>
#include <vector>

#include "scene/rotate_and_save.h"
#include "scene/selection_tray.h"

namespace RotateOk {

// The calls OK makes to the world outside it, which tests replace.
struct Platform {
    int (*messageBox)(const wchar_t* text, HWND parent, int type);
    void (*showBusy)(const wchar_t* text);
    void (*finishBusy)(const wchar_t* finalText, bool showSuccess);
    void (*switchScreen)(int screen);
};
Platform DefaultPlatform();
void SetPlatform(const Platform& platform);

// A quarter turn clockwise (direction 1) or counter-clockwise (0), in clockwise degrees.
int DegreesFor(int rotateDirection);
// The photos of the tray in tray order, those on their way out left out.
std::vector<std::wstring> TrayPhotoPaths(const CSelectionTray& tray);

// What the user is told once a run has ended: the busy pop-up's final text (0: it closes
// without one) and a message box after it (empty: none).
struct TurnMessage {
    UINT busyText = 0;
    std::wstring boxText;
};
// Every photo turned: done. The first photo that could not be written: the save failed. Photos
// skipped: how many of how many were turned, and for a photo of several frames why it was not.
TurnMessage TellTurnReport(const TurnReport& report);

// The OK button (a click handler): an empty tray says so and stays; a current folder that is
// gone says so, empties the tray and goes back to browse (result 0); else the busy pop-up shows
// and the tray's photos are turned on the worker. Result 1.
int OnRotateAndSave(HWND window, int rotateDirection);
// True from OK until the run's result was told: the screen takes no input meanwhile.
bool IsTurning();
// Ends the worker (the screen is destroyed); a run under way stops before its next photo and
// is not told.
void StopTurning();

}  // namespace RotateOk
