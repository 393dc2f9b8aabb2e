// The numbers the program's windows talk in: the main window's commands, the private
// messages of each window and the timers the screens share on the 3-D window. Every
// number lives here once; screens, dialogs and workers use these names.
#pragma once

#include <windows.h>

// WM_COMMAND ids of the main window, the program's command hub (LOWORD of wParam).
enum MainCommand : int {
    CommandExit = 1001,                 // end the program; lParam unused
    CommandMinimize = 1002,             // hand over to the launcher, else minimise; lParam the asking window
    CommandOpenInEditor = 1003,         // open an album in the editor; lParam the path (const wchar_t*)
    CommandUpload = 1004,               // open the upload accounts dialog with the picked photos
    CommandPickAlbumPhotos = 1005,      // album editor: pick photos on the album picker screen
    CommandBackFromAlbumPicker = 1006,  // album picker: back to the editor with the picked photos
    CommandSaveAlbumAs = 1007,          // album editor: the save-as screen for an album file
    CommandExportJpeg = 1008,           // album editor: the save-as screen for a JPEG export
    CommandExportPdf = 1009,            // album editor: the save-as screen for a PDF export
    CommandSaveAsAlbumChosen = 1010,    // save-as screen: the album's name and folder are chosen
    CommandSaveAsJpegChosen = 1011,     // save-as screen: the JPEG export's folder is chosen
    CommandSaveAsPdfChosen = 1012,      // save-as screen: the PDF export's name is chosen
    CommandPrintWorkFile = 1014,        // print the file in EditorPath; lParam the asking window
    CommandBrowseAlbums = 1015,         // album editor: the album browser screen
    CommandReopenAlbum = 1016,          // album browser: open the album in EditorPath in the editor
    CommandBackToEditorSource = 1017,   // back to the screen the editor was opened from
    CommandPlayAlbum = 1018,            // album editor: play the album on the album book screen
    CommandBackToEditor = 1019,         // show the album editor again
    CommandNewAlbum = 1020,             // album editor: start a new, empty album
    CommandPickUploadPhotos = 1021,     // pick photos on the upload picker screen
};

// Private messages of the main window.
constexpr UINT MessageAnswerLauncher = WM_USER;  // posted on the launcher's query: answer it; no parameters
constexpr UINT MessageShowInFront = 2140;        // posted by the single-instance wake-up thread: come to the front; no parameters
constexpr UINT MessageRestoreDisplay = 2141;     // posted once minimised: give the display its own mode back (wParam 1, unread)

// Private messages of the 3-D window. None carries a pointer: the receiver takes what the
// sender queued or reads the program's state.
constexpr UINT MessagePathBarTapped = 2135;     // a path bar tab was tapped; CurrentFolder is its folder; no parameters
constexpr UINT MessagePageImagesLoaded = 2142;  // the page loader queued finished cards; no parameters
constexpr UINT MessageTrayImagesLoaded = 2143;  // the tray loader queued finished pictures; no parameters
constexpr UINT MessageNothingToShow = 2144;     // the folder or photo on screen is gone: say so and browse again; no parameters
constexpr UINT MessageNothingToPlay = 2145;     // the slideshow found no photo it can show: say so and browse the folder; no parameters

// Timers of the 3-D window (WM_TIMER wParam).
constexpr UINT_PTR FrameTimerId = 111;            // draws the next frame
constexpr UINT_PTR LoaderStartTimerId = 112;      // once, after start-up: resumes the loaders
constexpr UINT_PTR SlideshowToolbarTimerId = 113; // slideshow: hides the toolbar step by step; the album book's too
constexpr UINT_PTR SlideshowDelayTimerId = 114;   // slideshow: the delay before the next photo
constexpr UINT_PTR AlbumBookTimerId = 117;        // album book: its own second timer
constexpr UINT_PTR AlbumBookDelayTimerId = 118;   // album book: the delay before the next automatic turn

// The busy pop-up (its own thread and dialog).
constexpr WORD BusyPopupFinishCommand = 111;  // WM_COMMAND: the caller asked to finish; no parameters
constexpr UINT_PTR BusyPopupTimerId = 206;    // animation frames, then the success picture's time

// The name-entry dialog's controls (WM_COMMAND ids).
constexpr int NameDialogOkId = IDOK;        // OK: take the typed name
constexpr int NameDialogCancelId = IDCANCEL;
constexpr int NameDialogKeyboardId = 101;   // calls up the soft keyboard
constexpr int NameDialogEditId = 100;       // the text field; sends EN_CHANGE

// A worker's doorbell (foundation/doorbell.h), a message-only window of the GUI thread: the
// touch reports' and the slideshow loader's.
constexpr UINT MessageDoorbellRing = WM_APP + 0x41;  // the worker queued results; no parameters

// What the album page turn sends the window it draws for.
constexpr WPARAM PageTurnRepaintCommand = 11111;     // WM_COMMAND: repaint the book; lParam unused
constexpr UINT MessagePageTurnEnded = WM_APP + 0x42;  // the turn's animation ended; wParam 1 turned, 0 back home

// Private messages of the album editor window and its panels. None carries a pointer: a panel
// fills the editor's drag source (album_editor.h) before it posts, and item messages carry the
// thumbnail list's item id.
constexpr UINT MessageEditorItemTapped = 2136;   // a panel item was tapped: apply the drag source now
constexpr UINT MessageEditorItemDropped = 2137;  // the drag image was let go at the drop point; also
                                                 // a panel list's drag start (lParam unused)
constexpr UINT MessageEditorDeletePage = 2138;   // ask and delete the page list item lParam (an item id);
                                                 // also a list's delete message in delete mode
constexpr UINT MessageEditorPageRemoved = 2139;  // a list's removal slide ended; refresh
constexpr UINT MessageThumbsLoaded = 2142;       // a panel list's loader has thumbnails to take
constexpr UINT MessagePageListRebuild = WM_APP + 0x43;  // the album changed as a whole: rebuild the page list
constexpr UINT MessagePageListFill = WM_APP + 0x44;  // give page lParam its picture; wParam the list's build
constexpr UINT MessageEditorOpenStep = WM_APP + 0x45;  // the editor's opening work left for its loop: step wParam

// Timers of the album editor window and of its panels and buttons (each on its own window).
constexpr UINT_PTR EditorWatchdogTimerId = 100;      // a press on the book: ends a release that was missed (20 ms)
constexpr UINT_PTR EditorDropTimerId = 101;          // the drop animation (30 ms)
constexpr UINT_PTR PageListAnimTimerId = 102;        // the page list's slide (50 ms)
constexpr UINT_PTR StylePanelAnimTimerId = 103;      // the style panel's slide (50 ms)
constexpr UINT_PTR PhotoStripAnimTimerId = 104;      // the photo strip's slide (50 ms)
constexpr UINT_PTR EditorTurnTimerId = 105;          // the page turn's animation (20 ms)
constexpr UINT_PTR DragImageTimerId = 106;           // the drag image window's poll (50 ms)
constexpr UINT_PTR PhotoStripPollTimerId = 119;      // a press in the photo strip that left it (50 ms)
constexpr UINT_PTR PageListPollTimerId = 120;
constexpr UINT_PTR StylePanelPollTimerId = 121;
constexpr UINT_PTR EditorStepTimerId = 122;          // the next step of work left for the loop, after a press or key
constexpr UINT_PTR AddButtonTimerId = 100;           // the add-photos button's press animation (30 ms)

// The upload's windows: WM_COMMAND ids of its dialogs and pop-ups, each sent or posted to the
// window named above its group (LOWORD of wParam; lParam unused unless said).
enum UploadCommand : int {
    // The accounts dialog.
    UploadCommandAccountsMinimize = 10010,  // main window command 1002 with this dialog
    UploadCommandAccountsClose = 10011,     // close button; a failed set-up; the end of a cancelled or finished run
    UploadCommandAccountsBack = 10012,      // back button: close the accounts dialog
    UploadCommandAddAccount = 10013,        // add button; no account is stored yet: the service choice
    UploadCommandDeleteAccount = 10014,     // delete button: the account deletion dialog
    UploadCommandAccountPicked = 10015,     // an account was tapped: its log-in; lParam the picked account
    // The service choice.
    UploadCommandServicesMinimize = 10020,
    UploadCommandServicesClose = 10021,     // close button; an abandoned log-in
    UploadCommandServicesBack = 10022,      // back button: the accounts again
    UploadCommandChooseStorage = 10023,     // the online storage's tile
    UploadCommandChooseFacebook = 10025,    // Facebook's tile
    UploadCommandChoosePicasa = 10026,      // Picasa's tile
    // The log-in dialog, which also drives the session.
    UploadCommandLoginMinimize = 10030,
    UploadCommandLoginClose = 10031,        // close button; a failed set-up; an abandoned log-in
    UploadCommandLogIn = 10032,             // log-in button or Enter: the connecting pop-up
    UploadCommandLoginBack = 10033,         // back button: end the session
    UploadCommandUserNameKeyboard = 10034,  // soft keyboard for the user-name field
    UploadCommandPasswordKeyboard = 10035,  // soft keyboard for the password field
    UploadCommandRunEnded = 10036,          // posted by the upload run; lParam 1 done, 0 failed
    UploadCommandStoredLogin = 10038,       // the connecting pop-up is open: log in with the stored account
    UploadCommandTypedLogin = 10039,        // the connecting pop-up is open: log in with the typed fields
    // The pop-ups, each to itself: its action at the end of its closing, then its destruction.
    UploadCommandConnectCancelled = 10040,  // connecting: the log-in was cancelled, abandon it
    UploadCommandConnectDestroy = 10042,
    UploadCommandFailGiveUp = 10050,        // failure: give up, back to the accounts
    UploadCommandFailRetry = 10051,         // failure: try again
    UploadCommandFailDestroy = 10052,
    UploadCommandProgressCancelled = 10060, // progress: the run was cancelled, close the upload windows
    UploadCommandProgressDestroy = 10061,
    UploadCommandDoneClose = 10070,         // finished: close the upload windows
    UploadCommandDoneDestroy = 10071,
    // The account deletion dialog and its confirmation pop-up.
    UploadCommandDeletionMinimize = 10080,
    UploadCommandDeletionClose = 10081,
    UploadCommandDeletionBack = 10082,      // back button: the accounts again
    UploadCommandConfirmDeletion = 10083,   // ask before deleting; lParam the account's index
    UploadCommandDeleteConfirmed = 10090,   // confirmation: delete the account
    UploadCommandConfirmNotBuilt = 10091,   // confirmation: its picture could not be made
    UploadCommandConfirmDestroy = 10092,
    // The album choice.
    UploadCommandAlbumsMinimize = 10100,
    UploadCommandAlbumsClose = 10101,
    UploadCommandNewAlbum = 10102,          // new-album button: the new-album dialog
    UploadCommandUploadToAlbum = 10103,     // upload button: upload into the chosen album
    UploadCommandAlbumsBack = 10104,        // back button: leave the album choice
    // The new-album dialog.
    UploadCommandNewAlbumOk = 10110,        // create the album with the typed name and upload into it
    UploadCommandNewAlbumCancel = 10111,
    UploadCommandNewAlbumKeyboard = 10112,  // calls up the soft keyboard
};

// Private messages of the upload's log-in dialog, which receives what the session's threads report.
constexpr UINT MessageStorageToolEvent = WM_USER + 101;  // 1125: the storage tool changed a value or ended;
                                                         // wParam 1 file path, 2 progress, 3 status, 4 in processing
constexpr UINT MessageStoredLoginDone = WM_USER + 112;   // 1136: a stored-account log-in ended; wParam its result
constexpr UINT MessageStartUploadLogin = 10037;          // posted: log in with the session's account; no parameters
// The service note, posted by a service client's threads to its notify window: wParam the kind,
// lParam the code.
constexpr UINT ServiceNoteMessage = WM_USER + 113;  // 1137
constexpr WPARAM NotePageOrResult = 259;
