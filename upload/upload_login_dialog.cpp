/*
 * Runs the upload's log-in window on one static LoginDialog that outlives each window it serves.
 * OpenUploadLoginDialog resets that state, sets the account and opens the window; on WM_INITDIALOG
 * the pictures are loaded first, then the fields made over the drawn frame. Mouse and key input
 * becomes WM_COMMAND messages, which OnLoginCommand turns into keyboard calls or into a call
 * through LoginDialogEvents. Each edit sends EN_CHANGE, which sets the log-in button's state from
 * the two fields. WM_DESTROY frees the pictures, and the fields' looks follow in the closed
 * callback.
 */
#include "upload/upload_login_dialog.h"

#include <cmath>

#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_edit.h"
#include "foundation/texts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"
#include "upload/upload_session.h"
#include "upload/upload_state.h"

// Both pointers are called without a null test, so a table put in its place must fill both.
LoginDialogEventTable LoginDialogEvents{UploadLoginSubmitted, UploadLoginLeft};

// ---- Rules ----

UINT LoginSubtitle(int serviceType)
{
    switch (static_cast<ServiceType>(serviceType)) {
    case ServiceType::Flickr:
        return TextServiceFlickr;
    case ServiceType::Facebook:
        return TextServiceFacebook;
    case ServiceType::Picasa:
        return TextServicePicasa;
    default:
        return TextServiceStorage;
    }
}

UINT LoginUserNameLabel(int serviceType)
{
    switch (static_cast<ServiceType>(serviceType)) {
    case ServiceType::Flickr:
        return TextFlickrUserName;
    case ServiceType::Facebook:
        return TextEmail;
    // Picasa has a subtitle of its own but shares the plain user name label with the storage
    // services.
    default:
        return TextUserName;
    }
}

namespace {

constexpr LONG LabelsEnd = 365;  // the fields' left end
// The rows match the plates' rectangles in the header (175 to 232 and 272 to 329); move them
// together.
constexpr LONG UserNameRowTop = 175, PasswordRowTop = 272, RowHeight = 57;

}  // namespace

LoginLabelBoxes PlaceLoginLabels(int userNameWidth, int passwordWidth)
{
    // The wider label ends at 365 and the narrower one starts level with it. With widths 120 and
    // 90 left is 245, so the user name's box runs from 245 to 365 and the password's from 245 to
    // 335.
    const LONG left = LabelsEnd - (userNameWidth > passwordWidth ? userNameWidth : passwordWidth);
    return {RECT{left, UserNameRowTop, left + userNameWidth, UserNameRowTop + RowHeight},
            RECT{left, PasswordRowTop, left + passwordWidth, PasswordRowTop + RowHeight}};
}

LoginSpot LoginSpotAt(POINT point)
{
    // The three rectangles do not overlap, so the order of the tests does not matter. A point at
    // (706, 176) takes the user name's plate, while (705, 200) lies on its edge and takes nothing.
    if (StrictlyInside(LoginCheckBoxRect, point))
        return LoginSpot::CheckBox;
    if (StrictlyInside(LoginUserNamePlateRect, point))
        return LoginSpot::UserNameKeyboard;
    if (StrictlyInside(LoginPasswordPlateRect, point))
        return LoginSpot::PasswordKeyboard;
    return LoginSpot::None;
}

// The caller can pass the id of whatever it took as focused: with two fields, the next one is also
// the previous one, so Tab needs no direction.
int NextLoginField(int id) { return id == LoginUserNameEditId ? LoginPasswordEditId : LoginUserNameEditId; }

// ---- The window ----

namespace {

constexpr float LabelSize = 22;
constexpr COLORREF FieldTextColor = RGB(19, 64, 97);
constexpr int LoginButton = FrameBarFirst;  // the bar's first button; back is the second
// The check box's caption starts 5 pixels right of the box.
constexpr LONG CheckCaptionLeft = 410;
// The fields' bodies and left ends, the plates and the keyboard icons on them.
constexpr LONG InputBodyLeft = 385, InputBodyWidth = 326, InputLeftEnd = 365;
// The width closes the gap between InputLeftEnd and InputBodyLeft (385 - 365), and the height is
// that of a row.
constexpr SIZE InputLeftSize{20, 57};
// The icon is centred on its plate: a plate 90 wide leaves 25 on each side of a 40 pixel icon, so
// 705 + 25 gives 730. Down the plate 17 pixels are left over, 9 of them above the icon.
constexpr POINT UserNameIconCorner{730, 184}, PasswordIconCorner{730, 281};
constexpr LONG IconSize = 40;

// The keyboard plates, numbered for the plates' press tracker.
enum Plate : int { UserNamePlate = 0, PasswordPlate = 1 };

// Opening a dialog assigns a new LoginDialog over the old one, so a member added here needs an
// initialiser that gives its state for a fresh dialog.
struct LoginDialog : UploadFrame {
    LoginDialog();
    // The code here takes its type for the subtitle and label; the stored name and password reach
    // the fields through RefillUploadLoginDialog.
    UploadAccount account;
    // Starts ticked for each new dialog, whatever the account, and is handed on with the submitted
    // texts.
    bool remember = true;
    DialogKeyboard keyboard;
    bool minimizePressed = false;  // the frame's minimise is pressed
    PressTracker plates{PressMode::ReleaseDecides};
    // In both pairs 0 is the resting look and 1 the checked or pressed one, so a bool picks the
    // index.
    BitmapPtr inputBody, inputLeft, plate, checkLooks[2], keyboardLooks[2];
    SkinEditLook userNameLook, passwordLook;
    // Null until WM_INITDIALOG makes them and again after WM_DESTROY.
    HWND userName = nullptr, password = nullptr;
};

// The one log-in dialog. Its state stays in place when its window goes (a handler may still be
// running on it), and is set afresh when the next dialog opens.
LoginDialog& Current()
{
    static LoginDialog dialog;
    return dialog;
}

// Has the form PressTracker::Release wants, so the tracker can look up the pressed plate's place
// by its number.
RECT PlateRect(int plate) { return plate == UserNamePlate ? LoginUserNamePlateRect : LoginPasswordPlateRect; }

// A missing field reads as empty text, so code still running after the window has gone sees a
// log-in that is not enabled.
std::wstring FieldText(HWND field) { return field ? ReadSkinEdit(field, LoginFieldMaxChars) : std::wstring(); }

void Picture(GpGraphics* graphics, GpBitmap* picture, LONG x, LONG y, LONG width, LONG height)
{
    if (picture)
        DrawDialogPicture(graphics, RECT{x, y, x + width, y + height}, picture, PlaceFit);
}

void DrawLoginContent(const UploadFrame& frame, GpGraphics* graphics)
{
    const auto& s = static_cast<const LoginDialog&>(frame);
    // With the extra column the body covers 384 to 711, and the left end, 365 to 385, hides column
    // 384. Drawing the two in the other order would leave the body's first column over the left
    // end.
    for (const LONG top : {UserNameRowTop, PasswordRowTop}) {
        // A GDI+ stretch leaves the first column of its destination unpainted: the body starts
        // one column early, under the left end drawn next.
        DrawStretchedPiece(graphics, s.inputBody.get(), InputBodyLeft - 1, top, InputBodyWidth + 1);
        Picture(graphics, s.inputLeft.get(), InputLeftEnd, top, InputLeftSize.cx, InputLeftSize.cy);
    }
    for (const int plate : {UserNamePlate, PasswordPlate}) {
        const RECT rect = PlateRect(plate);
        Picture(graphics, s.plate.get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        const POINT icon = plate == UserNamePlate ? UserNameIconCorner : PasswordIconCorner;
        Picture(graphics, s.keyboardLooks[s.plates.IsPressed(plate) ? 1 : 0].get(), icon.x, icon.y, IconSize, IconSize);
    }
    Picture(graphics, s.checkLooks[s.remember ? 1 : 0].get(), LoginCheckBoxRect.left, LoginCheckBoxRect.top, IconSize,
            IconSize);
    // Without a skin font the texts are left out, while the pictures above are already drawn.
    if (SkinFontName.empty())
        return;
    const std::wstring userName = LoadText(LoginUserNameLabel(s.account.type)), password = LoadText(TextPassword);
    // Rounded up, so that a box is never narrower than its measured text: 87.2 becomes 88.
    const auto width = [](const std::wstring& text) {
        return static_cast<int>(std::ceil(MeasureDialogText(text, LabelSize)));
    };
    const LoginLabelBoxes labels = PlaceLoginLabels(width(userName), width(password));
    DrawDialogText(graphics, userName, DialogLabelColor, LabelSize, labels.userName);
    DrawDialogText(graphics, password, DialogLabelColor, LabelSize, labels.password);
    const std::wstring remember = LoadText(TextRememberAccount);
    DrawDialogText(graphics, remember, DialogLabelColor, LabelSize,
                   RECT{CheckCaptionLeft, LoginCheckBoxRect.top, CheckCaptionLeft + width(remember),
                        LoginCheckBoxRect.bottom});
}

bool LoadLoginPictures(LoginDialog& s)
{
    return LoadSkinPictures({
        {&s.checkLooks[0], L"checkbox_unchecked.png"}, {&s.keyboardLooks[0], L"keyboard_normal.png"},
        {&s.checkLooks[1], L"checkbox_checked.png"},   {&s.keyboardLooks[1], L"keyboard_press.png"},
        {&s.inputBody, L"bg_input.png"},               {&s.inputLeft, L"bg_input_l.png"},
        {&s.plate, L"bg_keybuard.png"},
    });
}

// The two fields in the template's font, over the picture beneath them.
bool MakeLoginFields(LoginDialog& s, HWND window)
{
    s.userName = CreateSkinEdit(window, LoginUserNameEditId, LoginUserNameFieldRect, {false, LoginFieldMaxChars});
    s.password = CreateSkinEdit(window, LoginPasswordEditId, LoginPasswordFieldRect, {true, LoginFieldMaxChars});
    // The frame has to be drawn into the picture before the loop below cuts each field's
    // background out of it; otherwise the fields would show what the picture held before.
    if (!s.userName || !s.password || !DrawUploadFrame(s, s.picture.get()))
        return false;
    const WPARAM font = static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0));
    const struct {
        HWND field;
        RECT rect;
        SkinEditLook* look;
    } fields[] = {{s.userName, LoginUserNameFieldRect, &s.userNameLook}, {s.password, LoginPasswordFieldRect, &s.passwordLook}};
    for (const auto& field : fields) {
        // FALSE asks for no redraw, as the field gets its look right after.
        SendMessageW(field.field, WM_SETFONT, font, FALSE);
        const BitmapPtr under = PictureUnder(s.picture.get(), field.rect);
        if (!MakeSkinEditLook(field.field, under.get(), 0, *field.look, FieldTextColor))
            return false;
    }
    return true;
}

// Reads the fields afresh on each call, so the answer cannot lag behind what is typed.
bool LoginEnabled(const LoginDialog& s) { return LoginButtonEnabled(FieldText(s.userName), FieldText(s.password)); }

void UpdateLoginButton(LoginDialog& s, HWND window)
{
    // The bar's entries count from 0 while the frame numbers its buttons its own way, so the same
    // button is bar[0] here and LoginButton in the next call.
    s.bar[0].disabled = !LoginEnabled(s);
    const RECT button = UploadFrameButtonRect(s, LoginButton);
    InvalidateRect(window, &button, FALSE);
}

// Commands 10034 and 10035: the plate shows released while the keyboard starts, then the field
// takes the typing.
void ShowFieldKeyboard(LoginDialog& s, HWND window, HWND field, const RECT& place)
{
    // Paints at once what the release has invalidated, instead of leaving it until the keyboard
    // has started. The focus comes last, so that it ends in the field whatever showing the
    // keyboard did to it.
    UpdateWindow(window);
    s.keyboard.Show(place);
    SetFocus(field);
}

// A key pressed in either field (the program's loop passes it on).
void OnLoginKey(LoginDialog& s, HWND window, WPARAM key)
{
    // Any focus other than the password field counts as the user name field, so Tab from elsewhere
    // leads to the password.
    const HWND focused = GetFocus() == s.password ? s.password : s.userName;
    InvalidateRect(focused, nullptr, TRUE);
    if (key == VK_TAB) {
        SetFocus(GetDlgItem(window, NextLoginField(GetDlgCtrlID(focused))));
    } else if (key == VK_RETURN && LoginEnabled(s)) {
        // Enter with a field still empty does nothing; otherwise it takes the same command as the
        // button.
        s.keyboard.Hide();
        SendMessageW(window, WM_COMMAND, UploadCommandLogIn, 0);
    }
}

// The session may close the dialog from within an event: nothing of the window is touched after.
INT_PTR OnLoginCommand(LoginDialog& s, HWND window, WPARAM wParam)
{
    const int command = LOWORD(wParam);
    switch (command) {
    // Closing is the same as going back: the command is passed on, so the session hears of both
    // through left().
    case UploadCommandLoginClose:
        SendMessageW(window, WM_COMMAND, UploadCommandLoginBack, 0);
        return TRUE;
    case UploadCommandLoginBack:
        s.keyboard.Hide();
        LoginDialogEvents.left();
        return TRUE;
    case IDOK:
    case UploadCommandLogIn: {
        s.keyboard.Hide();
        // The texts are copied out before the event, which may destroy the fields. They are tested
        // again here because IDOK or the command can arrive without the button having been
        // enabled.
        const std::wstring userName = FieldText(s.userName), password = FieldText(s.password);
        if (LoginButtonEnabled(userName, password))
            LoginDialogEvents.submitted(userName, password, s.remember);
        return TRUE;
    }
    // Puts the keyboard away but leaves the dialog open, and the session is not told.
    case IDCANCEL:
        s.keyboard.Hide();
        return TRUE;
    case UploadCommandUserNameKeyboard:
        ShowFieldKeyboard(s, window, s.userName, LoginUserNameKeyboardPlace);
        return TRUE;
    case UploadCommandPasswordKeyboard:
        ShowFieldKeyboard(s, window, s.password, LoginPasswordKeyboardPlace);
        return TRUE;
    case LoginUserNameEditId:
    case LoginPasswordEditId:
        // Other notifications from the fields are taken as handled and change nothing.
        if (HIWORD(wParam) == EN_CHANGE)
            UpdateLoginButton(s, window);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR HandleLogin(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = static_cast<LoginDialog&>(dialog);
    // The casts keep the sign, as a captured mouse can report places left of or above the window:
    // 0xFFFF becomes -1, not 65535. The point has meaning only in the mouse messages.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_INITDIALOG:
        // A dialog that cannot show itself whole closes at once; its opener then has none.
        if (!s.built || !LoadLoginPictures(s) || !MakeLoginFields(s, window))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_CTLCOLOREDIT: {
        // For this message lParam is the edit control and wParam its device context.
        const HWND field = reinterpret_cast<HWND>(lParam);
        return SkinEditColors(field == s.password ? s.passwordLook : s.userNameLook, reinterpret_cast<HDC>(wParam));
    }
    case WM_KEYDOWN:
        OnLoginKey(s, window, wParam);
        return TRUE;
    case WM_LBUTTONDOWN: {
        // Noted on the press because the release needs to know where the press began; the frame's
        // own tracker is asked, not the plates'.
        s.minimizePressed = s.press.IsPressed(FrameMinimize);
        const LoginSpot spot = LoginSpotAt(point);
        if (spot == LoginSpot::CheckBox) {
            // The box turns on the press; no release is needed.
            s.remember = !s.remember;
            InvalidateRect(window, &LoginCheckBoxRect, FALSE);
        } else if (spot != LoginSpot::None) {
            const int plate = spot == LoginSpot::UserNameKeyboard ? UserNamePlate : PasswordPlate;
            // The tracker is set before the redraw, so the next paint picks the pressed keyboard
            // icon.
            s.plates.Press(plate);
            const RECT rect = PlateRect(plate);
            InvalidateRect(window, &rect, FALSE);
        }
        return FALSE;
    }
    case WM_LBUTTONUP: {
        // The frame has already sent 1002 for a release on minimise; the keyboard goes with it.
        if (s.minimizePressed && StrictlyInside(UploadMinimizeRect, point))
            s.keyboard.Hide();
        s.minimizePressed = false;
        // Read before Release, as the plate must be redrawn even when the release falls outside it
        // and act names no plate.
        const int pressed = s.plates.pressed();
        const int act = s.plates.Release(point, PlateRect);
        if (pressed >= 0) {
            const RECT rect = PlateRect(pressed);
            InvalidateRect(window, &rect, FALSE);
        }
        // Sent after the plate is invalidated: ShowFieldKeyboard updates the window at once and
        // needs that area marked for redrawing.
        if (act >= 0)
            SendMessageW(window, WM_COMMAND,
                         act == UserNamePlate ? UploadCommandUserNameKeyboard : UploadCommandPasswordKeyboard, 0);
        return FALSE;
    }
    case WM_COMMAND:
        return OnLoginCommand(s, window, wParam);
    case WM_DESTROY:
        s.keyboard.Hide();
        // The global is cleared only if it still names this window, so a newer dialog's handle is
        // left alone.
        if (UploadLoginDialog == window)
            UploadLoginDialog = nullptr;
        s.inputBody.reset();
        s.inputLeft.reset();
        s.plate.reset();
        for (BitmapPtr* looks : {s.checkLooks, s.keyboardLooks})
            for (int i = 0; i < 2; ++i)
                looks[i].reset();
        s.userName = s.password = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

LoginDialog::LoginDialog()
{
    name = L"UploadLoginDialog";
    minimizeCommand = UploadCommandLoginMinimize;
    closeCommand = UploadCommandLoginClose;
    launcherCommands[0] = 227;
    launcherCommands[1] = 228;
    // Log-in starts disabled because new fields are empty; the first EN_CHANGE that finds both
    // filled turns it on.
    bar = {{UploadCommandLogIn, TextOk, true}, {UploadCommandLoginBack, TextBack}};
    // The frame hands these functions a base reference which they cast to LoginDialog, so they may
    // be set on no other kind of dialog.
    ownHandle = HandleLogin;
    content = DrawLoginContent;
    // The fields' looks go once the fields have gone.
    closed = [](SkinDialog& dialog) {
        auto& s = static_cast<LoginDialog&>(dialog);
        s.userNameLook = SkinEditLook{};
        s.passwordLook = SkinEditLook{};
    };
}

void Show(HWND window, HWND field)
{
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(field);
}

}  // namespace

HWND OpenUploadLoginDialog(HWND owner, const UploadAccount& account, bool visible)
{
    // The old window must go before the state is reset, since its WM_DESTROY handler and closed
    // callback work on that same state.
    if (UploadLoginDialog && IsWindow(UploadLoginDialog))
        DestroyWindow(UploadLoginDialog);
    LoginDialog& s = Current();
    s = LoginDialog();
    // The account and subtitle are set before the window opens, because WM_INITDIALOG already
    // draws with them.
    s.account = account;
    s.subtitle = LoginSubtitle(account.type);
    const HWND window = OpenSkinDialog(InstanceHandle, DialogUploadLogin, owner, s);
    // Also the way out when WM_INITDIALOG closed the window for want of a picture or field.
    if (!window)
        return nullptr;
    UploadLoginDialog = window;
    if (visible)
        Show(window, s.userName);
    return window;
}

void RefillUploadLoginDialog(HWND loginDialog, const UploadAccount& account)
{
    LoginDialog& s = Current();
    // A handle that is not the current dialog's window is ignored, so a late call cannot fill
    // another dialog's fields.
    if (!loginDialog || loginDialog != s.window)
        return;
    // Each text sets off EN_CHANGE, which enables the log-in button.
    SetWindowTextW(s.userName, account.userName.c_str());
    // When both fields were empty, the button stays disabled after the name alone and turns on
    // here, if the account has a password. The remember box is left as the user set it.
    SetWindowTextW(s.password, account.password.c_str());
    Show(loginDialog, s.userName);
}
