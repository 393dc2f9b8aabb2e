// The upload's new-album dialog: the name of a new album, typed in one skinned field over the
// screen as it was, darkened around the panel, with OK, cancel and a keyboard button that calls up
// the soft keyboard. OK (or Enter) takes a press only while the field holds a name; it closes the
// dialog and hands the name to the session (upload_controller.h) through NewAlbumDialogEvents,
// which goes on to the upload and closes the album choice. Cancel only closes the dialog.
// OpenNewAlbumDialog (upload_dialogs.h) is its window; the rules below are its window-free part.
// GUI thread only.
#pragma once

#include <windows.h>

#include <string>

// What the dialog tells the session; tests put in their own. Default: UploadAlbumCreated.
struct NewAlbumDialogEventTable {
    void (*created)(const std::wstring& name);
};
extern NewAlbumDialogEventTable NewAlbumDialogEvents;

// ---- Places (dialog coordinates) ----

constexpr RECT NewAlbumFieldRect{330, 235, 637, 261};
constexpr RECT NewAlbumOkRect{347, 305, 502, 375};
constexpr RECT NewAlbumCancelRect{522, 305, 677, 375};
// The keyboard button's place grown by 25 pixels left and right, 9 above and 8 below.
constexpr RECT NewAlbumKeyboardRect{653, 217, 743, 274};
constexpr RECT NewAlbumKeyboardPlace{0, 315, 1024, 562};
// The field takes no more than fits its width, and never more than this many characters.
constexpr size_t NewAlbumNameMaxChars = 258;

// ---- Rules ----

// Any name the field holds will do, blanks too; only an empty one is refused.
bool NewAlbumNameGiven(const std::wstring& name);

// The dialog's buttons, in the order a press examines them.
enum class NewAlbumButton : int { None = -1, Ok = 0, Cancel = 1, Keyboard = 2 };
RECT NewAlbumButtonRect(NewAlbumButton button);
// The button a press at point takes (strictly inside); OK only while a name is given.
NewAlbumButton NewAlbumButtonAt(POINT point, bool nameGiven);
