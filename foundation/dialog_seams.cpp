/*
 * Fills the table of outside calls with the program's and the system's own functions. The lambdas
 * capture nothing, so they convert to the plain function pointers the table holds.
 */
#include "foundation/dialog_seams.h"

#include <wininet.h>

#include "foundation/dialog_parts.h"
#include "foundation/imaging.h"
#include "foundation/skin_message_box.h"
#include "foundation/soft_keyboard.h"
#include "foundation/test_seams.h"

DialogSeams SystemDialogSeams()
{
    DialogSeams seams{};
    seams.messageBox = ShowSkinMessageBox;
    seams.captureScreen = CaptureScreenBitmap;
    seams.showKeyboard = [](int left, int top, int right, int bottom) {
        return ShowSoftKeyboard(left, top, right, bottom);
    };
    seams.hideKeyboard = [] { return HideSoftKeyboard(); };
    seams.beep = [] { MessageBeep(0); };
    seams.toggleLauncher = ToggleDialogLauncher;
    seams.connected = [] {
        // The test seam is asked first and can only turn the answer to no; otherwise Windows
        // decides, and its flags go unused.
        if (TestSeamNoConnection())
            return false;
        DWORD flags = 0;
        return InternetGetConnectedState(&flags, 0) != FALSE;
    };
    return seams;
}

DialogSeams DialogCalls = SystemDialogSeams();
