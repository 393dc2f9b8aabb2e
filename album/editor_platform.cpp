/*
 * Fills the table of outside calls with the program's real functions, and owns the one screen
 * capture the busy pop-up is drawn over until it is replaced or released.
 */
#include "album/editor_platform.h"

#include "foundation/busy_popup.h"
#include "foundation/chrome.h"
#include "foundation/imaging.h"
#include "foundation/skin_message_box.h"

namespace {

BitmapPtr ScreenCapture;

}  // namespace

EditorTitleBarPlatform DefaultTitleBarPlatform()
{
    EditorTitleBarPlatform platform{};
    platform.messageBox = ShowSkinMessageBox;
    platform.showBusy = [](GpBitmap* background, const wchar_t* text) { ShowBusyPopup(background, text); };
    platform.finishBusy = EndBusyPopup;
    platform.busyPopupOpen = [] { return BusyPopupThread.load() != nullptr; };
    platform.startLauncher = StartGlideDeck;
    return platform;
}

EditorTitleBarPlatform TitleBarPlatform = DefaultTitleBarPlatform();

GpBitmap* BusyBackground() { return ScreenCapture.get(); }

// A pointer got earlier from BusyBackground is no longer valid after this, as the old capture is
// freed.
void CaptureBusyBackground() { ScreenCapture = CaptureScreenBitmap(); }

void ReleaseBusyBackground() { ScreenCapture.reset(); }
