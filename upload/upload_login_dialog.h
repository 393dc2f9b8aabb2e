// The upload's log-in dialog: the user name and password of an account, typed in two skinned
// fields (the password shown as dots), each with a keyboard plate that calls up the soft keyboard,
// the "remember me" box, and the log-in and back buttons of the bottom bar on the upload frame.
// The log-in button takes a press (or Enter) only while both fields hold text; what the user does
// goes to the session (upload_controller.h) through LoginDialogEvents. It is made hidden for a
// stored account, whose log-in needs no typing, and shown again filled after wrong credentials.
// OpenUploadLoginDialog and RefillUploadLoginDialog (upload_dialogs.h) are its window; the rules
// below are its window-free part. GUI thread only.
#pragma once

#include <windows.h>

#include <string>

// What the dialog tells the session; tests put in their own. Defaults: UploadLoginSubmitted and
// UploadLoginLeft.
struct LoginDialogEventTable {
    void (*submitted)(const std::wstring& user, const std::wstring& password, bool remember);
    void (*left)();
};
extern LoginDialogEventTable LoginDialogEvents;

// ---- Places (dialog coordinates) ----

constexpr RECT LoginUserNameFieldRect{397, 192, 704, 218};
constexpr RECT LoginPasswordFieldRect{397, 289, 704, 315};
// The plates beside the fields: a press anywhere on one calls up the keyboard.
constexpr RECT LoginUserNamePlateRect{705, 175, 795, 232};
constexpr RECT LoginPasswordPlateRect{705, 272, 795, 329};
constexpr RECT LoginCheckBoxRect{365, 374, 405, 414};
// The soft keyboard's place for each field.
constexpr RECT LoginUserNameKeyboardPlace{0, 315, 1024, 562};
constexpr RECT LoginPasswordKeyboardPlace{0, 335, 1024, 582};
// The fields take at most this many characters.
constexpr size_t LoginFieldMaxChars = 259;

// ---- Rules ----

// The title line's subtitle and the user-name field's label by the account's service type
// (UploadAccount::type); an unknown type takes those of online storage.
UINT LoginSubtitle(int serviceType);
UINT LoginUserNameLabel(int serviceType);

// The two field labels, each as wide as its own text, both starting where the wider one ends at
// the fields' left edge: [0] the user name's, [1] the password's.
struct LoginLabelBoxes {
    RECT userName, password;
};
LoginLabelBoxes PlaceLoginLabels(int userNameWidth, int passwordWidth);

// What a press at point inside the dialog's own content hits (the frame's buttons apart); the
// tests are strict, no edge counts.
enum class LoginSpot { None, CheckBox, UserNameKeyboard, PasswordKeyboard };
LoginSpot LoginSpotAt(POINT point);

// Tab moves between the two fields: the field after id (the user name's after anything else).
int NextLoginField(int id);
