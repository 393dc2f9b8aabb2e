// Test seams: conditions Wine cannot produce, forced from the environment by tests.
// Every seam is read once; when its variable is unset the shipped behaviour is unchanged.
//
//   PICTOVA_TEST_PRODUCT_TYPE  the Windows product type GetProductInfo reports (decimal);
//                              Wine reports 28, for which the touch panel is never started.
//   PICTOVA_TEST_SCENE_FAIL    a start-up step of the 3-D scene that fails: 1 Direct3DCreate9,
//                              2 CreateDevice with both depth formats, 3 Setup, 4 CreateDevice
//                              with the first depth format only (the device comes up with D16).
//                              Read when the device is made.
//   PICTOVA_TEST_DEVICE_LOST_FRAMES  N: a windowed device under Wine is never lost, so whenever
//                              the frame loop tests a device it was told may be lost, the test
//                              reports it lost for N frames, then not reset once; the real
//                              release, Reset and re-create sequence follows. Read when the
//                              device is made.
//   PICTOVA_TEST_BUSY_SUCCESS_MS  N: how long the busy pop-up shows its success picture, in
//                              milliseconds, instead of five seconds. Read when a pop-up finishes.
//   PICTOVA_TEST_UPLOAD_POPUP_QUICK  1: an upload pop-up's zoom, opening or closing, ends at its
//                              first timer tick (10 ms) without drawing a frame, instead of eight
//                              frames 50 ms apart. Read when the first pop-up zooms.
//   PICTOVA_TEST_LAUNCHER_WAIT_MS  N: how long the program waits for the launcher's
//                              acknowledgement of its start, exit and hand-over, instead of
//                              30 seconds. Read at the first wait.
//   PICTOVA_TEST_SERVICE_UPLOAD_PORT  N: at start a service worker posts a large body to
//                              127.0.0.1:N as an upload does (app/service_seam.h), so that a test
//                              can end the program while it is in flight.
//   PICTOVA_TEST_STORAGE_TOOL  the full path of the online-storage tool the program runs, instead
//                              of the one beside it (tests run a stand-in). Read at the first
//                              storage session.
//   PICTOVA_TEST_STORAGE_QUIET_MS  N: how long the online-storage tool may go without changing a
//                              value before its run fails, in milliseconds, instead of ten
//                              minutes, so that a tool that hangs ends a test soon. Read at each
//                              storage session.
//   PICTOVA_TEST_SIGN_IN_SILENCE_MS  N: how long a web sign-in waits for its next page before it
//                              says the service's pages cannot be shown, in milliseconds, instead
//                              of a minute (without an HTML engine no page ever comes). Read at
//                              each sign-in.
//   PICTOVA_TEST_NO_CONNECTION  1: the connection check (DialogSeams::connected) reports no
//                              connection to the Internet, which Wine always reports it has.
//                              A file's path instead: no connection while that file exists, so
//                              that a test can take the connection away from a running program.
//                              Read at each check.
//   PICTOVA_TEST_MARK_FILE     a file to which the program appends one line at each step that
//                              leaves no other trace a test or script could see:
//                                touch-panel <n>   the start-up took the tablet's branch and
//                                                  StartDevice answered n
//                                first-frame       the 3-D window showed its first frame
//                                slide             the slideshow began a change to its next photo
//                                services-ended / services-left  the program's end found every
//                                                  service job ended within its bound, or not
//                                upload <n>        the main window took the upload command with n
//                                                  photos to upload
//                                tray-rest <n>     a photo picker's tray came to rest holding n
//                                                  photos (it takes taps again)
//                                upload-state <n>  the upload session went to state n (SessionState)
//                                upload-dialog <what>  the upload opened a dialog or asked one to
//                                                  change: accounts, services, login[:user],
//                                                  refill:user, albums <entry|entry...>, reload
//                                account-deletion open / closed  the account deletion dialog
//                                                  showed, or its window went
//                                new-album open    the new-album dialog showed
//                                album-picked <n>  the album choice's entry n was tapped
//                                upload-popup <kind> open <second line>  an upload pop-up of kind
//                                                  n (UploadPopupKind) finished opening and takes
//                                                  presses
//                                upload-popup <kind> closed  and its window went
//                                upload-progress <line>  the progress line the session shows
//                                message-box <text>  a message box is about to show the text
//                              and, each followed by the time in milliseconds of the
//                              performance counter (one clock for every process):
//                                screen <n> <ms>   the first frame shown after a switch to screen n
//                                cards <ms>        the first frame shown with every card the page
//                                                  items hold made (after a list (re)load or a turn)
//                                editor-panels <ms>  the album editor drew the last of its panels
//                                gui-step <ms> <message> <at>  the longest message step of the
//                                                  GUI thread in the last second or more (see
//                                                  TestSeamGuiStep), its message number in
//                                                  hexadecimal and when it ended
//                                gui-wait <name> <ms> <at>  a wait of the program's own design
//                                                  that a step made and its time leaves out:
//                                                  launcher-hand-over (the 1000 ms before the
//                                                  launcher is told to stop),
//                                                  launcher-ack (the launcher's answer),
//                                                  display-restore (the 1000 ms before the
//                                                  display mode is set again), soft-keyboard
//                                                  (a keyboard tool's answer or readiness)
//                              Read at the first mark.
#pragma once

#include <windows.h>
#include <optional>
#include <string>

// The value of a seam variable as a number, or nothing when it is unset or not a number.
std::optional<long> TestSeamNumber(const wchar_t* name);
// Whether PICTOVA_TEST_NO_CONNECTION says there is no connection now.
bool TestSeamNoConnection();
// Appends the line (UTF-8) to PICTOVA_TEST_MARK_FILE; nothing when the variable is unset.
void TestSeamMark(const std::wstring& line);
// The same, with the performance counter's milliseconds after the line.
void TestSeamMarkTimed(const std::wstring& line);
// Marks the line (timed) when the next frame is shown; TestSeamFrameShown says so.
void TestSeamMarkNextFrame(const std::wstring& line);
void TestSeamFrameShown();

// One message's handling on the GUI thread (the main window's thread), measured while
// PICTOVA_TEST_MARK_FILE is set: its time less the TestSeamGuiWait spans inside it. A message
// loop run inside a step is such a span (without a name), so that the step counts only its own
// work and the loop's messages are steps of their own. Other threads are not measured.
class TestSeamGuiStep {
public:
    explicit TestSeamGuiStep(UINT message);
    ~TestSeamGuiStep();
    TestSeamGuiStep(const TestSeamGuiStep&) = delete;
    TestSeamGuiStep& operator=(const TestSeamGuiStep&) = delete;

private:
    UINT message_;
    bool measured_ = false;
};
// A span of the GUI thread's step left out of its time: a named wait is marked "gui-wait";
// name null: a message loop, whose messages are measured as steps of their own.
class TestSeamGuiWait {
public:
    explicit TestSeamGuiWait(const wchar_t* name);
    ~TestSeamGuiWait();
    TestSeamGuiWait(const TestSeamGuiWait&) = delete;
    TestSeamGuiWait& operator=(const TestSeamGuiWait&) = delete;

private:
    const wchar_t* name_;
    bool measured_ = false;
};
