// The 3-D window: a full-screen dialog owned by the main window whose STATIC child is the
// device window of the Direct3D 9 device that every screen draws with, and the frame loop that
// turns its timer and input messages into frames of the current screen.
//
// Everything here runs on the GUI thread.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "foundation/program_messages.h"
#include "scene/frame_clock.h"
#include "scene/render_device.h"

// The message that drives the current frame; its id is 0 on paint frames. time is the
// message's own (GetMessageTime), so that how long a touch lasted does not depend on how late
// the frames that handle its press and its release are drawn.
struct StoredMessage {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};
extern StoredMessage StoredInputMessage;
// Seconds of the frame being drawn, for screens that need them outside their Render slot.
extern float FrameSeconds;
extern FrameClock LastFrameTime;
// 1 once Setup succeeded: only then do messages drive frames.
extern BYTE SceneReady;

// Called once by the program's entry: window, device and shared scene; false (after a message
// for a Direct3D or set-up failure, and the exit command to the main window) when it cannot.
bool InitScene();
// Called once after the message loop, also after a failed InitScene.
void ShutdownScene();
bool CreateRenderWindowAndDevice(HINSTANCE instance);
INT_PTR CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One frame: deals with a lost device first, then the current screen's HandleInput with the
// stored message and its Render. False when the frame stopped (device gone, or lost again).
bool RenderFrame(float elapsed);

// Something may have changed the picture (a loader's results, a screen switch, a device to
// test): frames for a while, started at once when the loop was idle. Frames go on by themselves
// while items move or the screen animates; with nothing to draw the loop sleeps (frame_demand.h).
void RequestFrames();
// Whether the frame timer runs.
bool FramesRunning();

// The frame loop's timer period (its timer ids: foundation/program_messages.h).
constexpr UINT FrameTimerMs = 15;
// A lost device is tested at most ten times a second.
constexpr DWORD LostDevicePollMs = 100;
// A device whose Reset keeps failing ends the program (as any other device failure does)
// after this many attempts in a row, instead of showing a black window for good.
constexpr int MaxFailedResets = 20;

// What a stored message does. Pure, for the frame loop's tests.
enum class StoredAction { StartLoaders, SlideshowTimer, AlbumBookTimer, Frame };
StoredAction ClassifyStoredMessage(UINT id, WPARAM wParam);
// Whether a message may draw a frame with this foreground window: typed characters only while
// the 3-D window is in front, everything else also while the main window is.
bool FrameAllowed(UINT message, HWND foreground, HWND renderWindow, HWND mainWindow);
