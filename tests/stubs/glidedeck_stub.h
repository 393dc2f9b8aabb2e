// How tests drive the GlideDeck stand-in (GlideDeck.exe, built from glidedeck_stub.cpp).
//
// Environment, read at start:
//   PICTOVA_GLIDEDECK_LOG   the log file; one line per event, appended:
//                             start pid=<n> mode=<mode> args=<command-line arguments>
//                             copydata dwData=<n> cbData=<n> sender=<8 hex digits> bytes=<hex bytes, space-separated>
//                             sent code=<n> argument=<n> to=<8 hex digits> result=<0|1>
//                             second-instance args=<command-line arguments>
//   PICTOVA_GLIDEDECK_MODE  how it answers each WM_COPYDATA (also "--mode=<mode>" on the command line):
//                             ack    code 10 back to the sender at once, from inside the handler (the default)
//                             late   code 10 500 ms later, from a timer
//                             never  no answer
//                             hang   the handler never returns
// Command line: "--visible" shows its window. A second instance, while one runs, logs its
// arguments and ends; given "--send=<code>[,<argument>]" it first has the running one send
// that request.
#pragma once

#include <windows.h>

// To the stand-in's window: send request wParam with argument lParam to the program's
// hidden window (the sender of the last message, else the first window of that class).
// SendMessage returns after the program has handled it; the result is 1 when delivered.
constexpr UINT GlideDeckSendRequest = WM_APP + 1;

constexpr const wchar_t* GlideDeckLogVariable = L"PICTOVA_GLIDEDECK_LOG";
constexpr const wchar_t* GlideDeckModeVariable = L"PICTOVA_GLIDEDECK_MODE";
