// Tactilink.dll: the touch panel's four exports (ordinals fixed in tactilink.def) and the
// hooks that the library's entry routine, and the tests, call.
#pragma once

#include <windows.h>

#include "touchpanel/hid_transport.h"
#include "touchpanel/touch_report.h"

extern "C" {
// Ordinal 1. Sends the touch-mode feature report {0x06, mode, 0...} to the open panel,
// pausing the reader meanwhile. 1 when it was sent; 0 without an open panel, for mode 0x81
// on a panel with 14-byte reports (nothing sent) and when sending failed.
int WINAPI SetTouchMode(BYTE mode);
// Ordinal 2. Stores the callback in the first free of five slots and returns the slot
// (0 to 4); 5 when all are taken; 0 without an open panel. Nothing is stored in the last two cases.
int WINAPI SetCallBack(TouchReportCallback callback);
// Ordinal 3. Always 16.
int __cdecl Test();
// Ordinal 4. Finds and opens the panel (16-byte reports preferred, then 14-byte ones) and
// starts the reader thread: 1, else 0 with no thread. A repeated call closes the panel
// and starts over; the registered callbacks stay.
int __cdecl StartDevice();
}

// Process attach: allocates the library state. Without it every export but Test returns 0.
void AttachTactilink();
// Process detach. On an unload the reader is stopped and the panel closed. When the
// process is ending the system has already ended the reader thread wherever it was, so
// nothing is touched.
void DetachTactilink(bool processEnding);

// Not exported from the DLL: the HID transport for the following StartDevice calls
// (null: the system's SetupAPI and HID).
void UseHidTransport(HidTransport* transport);
// Not exported: whether a reader thread runs.
bool TactilinkReaderRunning();
