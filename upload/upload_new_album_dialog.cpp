/*
 * Asks for an album name in a window that paints itself whole from one back buffer.
 * OpenNewAlbumDialog resets the static NewAlbumDialog and opens the window, and WM_INITDIALOG then
 * captures the screen and makes the pictures and the field. Presses go through a PressTracker, and
 * both releases and Enter end as WM_COMMAND in OnNewAlbumCommand. The nameGiven flag, renewed on
 * each EN_CHANGE, steers painting, hit testing and Enter alike. An accepted name is copied out,
 * the window destroyed, and only then is NewAlbumDialogEvents called.
 */
#include "upload/upload_new_album_dialog.h"

#include "foundation/dialog_parts.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_dialog.h"
#include "foundation/skin_edit.h"
#include "foundation/test_seams.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "upload/upload_controller.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"
#include "upload/upload_state.h"

// Called without a null test, so a table put in its place must hold a function.
NewAlbumDialogEventTable NewAlbumDialogEvents{UploadAlbumCreated};

// ---- Rules ----

bool NewAlbumNameGiven(const std::wstring& name) { return !name.empty(); }

RECT NewAlbumButtonRect(NewAlbumButton button)
{
    switch (button) {
    case NewAlbumButton::Ok:
        return NewAlbumOkRect;
    case NewAlbumButton::Cancel:
        return NewAlbumCancelRect;
    case NewAlbumButton::Keyboard:
        return NewAlbumKeyboardRect;
    // None, or a number outside the enum, has an empty rectangle.
    default:
        return RECT{};
    }
}

NewAlbumButton NewAlbumButtonAt(POINT point, bool nameGiven)
{
    // The rectangles do not overlap, so a point hits one button at most. At (400, 340) the answer
    // is Ok with a name given and None without one.
    for (const NewAlbumButton button : {NewAlbumButton::Ok, NewAlbumButton::Cancel, NewAlbumButton::Keyboard})
        if (StrictlyInside(NewAlbumButtonRect(button), point))
            return button == NewAlbumButton::Ok && !nameGiven ? NewAlbumButton::None : button;
    return NewAlbumButton::None;
}

// ---- The window ----

namespace {

constexpr float CaptionSize = 18;
constexpr COLORREF FieldTextColor = RGB(19, 64, 97);
constexpr RECT KeyboardIconPlace{678, 226, 718, 266};
constexpr RECT FolderIconPlace{230, 210, 295, 275};
// The piece of the field's body picture that the field shows, stretched over the field.
constexpr RECT FieldBodyPiece{0, 17, 20, 43};

// Opening assigns a new NewAlbumDialog over the old one, so a member added here needs an
// initialiser that suits a fresh dialog.
struct NewAlbumDialog : SkinDialog {
    NewAlbumDialog();
    BitmapPtr screen;  // the screen as it was when the dialog opened
    BitmapPtr panel, icon, disabledOverlay, keyboardLooks[2];
    ThreePieceLooks pieces;
    // Used for WM_CTLCOLOREDIT as long as the field lives, so it is dropped later than the
    // pictures.
    SkinEditLook look;
    HWND field = nullptr;
    // Buttons are tracked by their NewAlbumButton value; None is -1, which is why a negative
    // number means no button below.
    PressTracker press{PressMode::ReleaseDecides};
    // A copy of the field's state as of its last EN_CHANGE, which saves reading the field on each
    // paint and press. The OK command does not rely on it.
    bool nameGiven = false;
    DialogKeyboard keyboard;
};

// The one new-album dialog. Its state stays in place when its window goes (a handler may still
// be running on it), and is set afresh when the next dialog opens.
NewAlbumDialog& Current()
{
    static NewAlbumDialog dialog;
    return dialog;
}

// Whatever is not OK or cancel becomes the keyboard's command, so callers must first rule out a
// negative number.
int CommandOf(int button)
{
    switch (static_cast<NewAlbumButton>(button)) {
    case NewAlbumButton::Ok:
        return UploadCommandNewAlbumOk;
    case NewAlbumButton::Cancel:
        return UploadCommandNewAlbumCancel;
    default:
        return UploadCommandNewAlbumKeyboard;
    }
}

RECT ButtonRect(int button) { return NewAlbumButtonRect(static_cast<NewAlbumButton>(button)); }

bool LoadNewAlbumPictures(NewAlbumDialog& s)
{
    // If one of the single pictures fails, the three-piece looks are not tried. HandleNewAlbum
    // goes on regardless, and ComposeNewAlbum tests each single picture before drawing it.
    return LoadSkinPictures({
               {&s.keyboardLooks[0], L"keyboard_normal.png"}, {&s.keyboardLooks[1], L"keyboard_press.png"},
               {&s.panel, L"keyboard_window.png"},            {&s.icon, L"create_new_folder_icon.png"},
               {&s.disabledOverlay, L"bt_disable.png"},
           }) &&
           LoadThreePieceLooks(InstanceHandle, s.pieces);
}

// The field in the template's font over the body of the text fields' picture.
bool MakeNameField(NewAlbumDialog& s, HWND window)
{
    s.field = CreateSkinEdit(window, NewAlbumNameEditId, NewAlbumFieldRect, {false, NewAlbumNameMaxChars, false});
    if (!s.field)
        return false;
    SendMessageW(s.field, WM_SETFONT, static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0)), FALSE);
    const BitmapPtr input = LoadCachedSkinImage(L"bg_input.png", InstanceHandle);
    const int width = NewAlbumFieldRect.right - NewAlbumFieldRect.left;
    const int height = NewAlbumFieldRect.bottom - NewAlbumFieldRect.top;
    const BitmapPtr body = input ? CreateFilledBitmap(width, height, 0) : nullptr;
    // Leaving here keeps the field, still usable but without its look.
    if (!body)
        return false;
    DrawBitmapOnBitmap(body.get(), RECT{0, 0, width, height}, input.get(), &FieldBodyPiece, PlaceStretch);
    return MakeSkinEditLook(s.field, body.get(), 0, s.look, FieldTextColor);
}

void ComposeNewAlbum(const NewAlbumDialog& s, GpBitmap* target)
{
    const GraphicsPtr graphics = target ? CreateGraphicsOnBitmap(target) : nullptr;
    if (!graphics)
        return;
    GpGraphics* const g = graphics.get();
    // Later pieces cover earlier ones, so the order below is from back to front. The black ground
    // shows if the screen could not be captured.
    FillRectOnGraphics(g, 0xFF000000, SkinDialogRect);
    if (s.screen)
        DrawDialogPicture(g, SkinDialogRect, s.screen.get(), PlaceCopy);
    if (s.panel)
        DrawDialogPicture(g, SkinDialogRect, s.panel.get(), PlaceFit);
    for (const NewAlbumButton button : {NewAlbumButton::Ok, NewAlbumButton::Cancel}) {
        const RECT rect = NewAlbumButtonRect(button);
        DrawThreePieceButton(g, s.pieces, rect.left, rect.top, s.press.IsPressed(static_cast<int>(button)));
    }
    const int keyboardLook = s.press.IsPressed(static_cast<int>(NewAlbumButton::Keyboard)) ? 1 : 0;
    if (s.keyboardLooks[keyboardLook])
        DrawDialogPicture(g, KeyboardIconPlace, s.keyboardLooks[keyboardLook].get(), PlaceFit);
    // Drawn after the OK button, to cover it, and before the captions, so that the word on it
    // stays on top.
    if (!s.nameGiven && s.disabledOverlay)
        DrawDialogPicture(g, NewAlbumOkRect, s.disabledOverlay.get(), PlaceFit);
    if (s.icon)
        DrawDialogPicture(g, FolderIconPlace, s.icon.get(), PlaceFit);
    const struct {
        NewAlbumButton button;
        UINT caption;
    } captions[] = {{NewAlbumButton::Ok, TextOk}, {NewAlbumButton::Cancel, TextCancel}};
    for (const auto& caption : captions) {
        const RECT rect = NewAlbumButtonRect(caption.button);
        DrawThreePieceCaption(g, caption.caption, CaptionSize, rect.left, rect.top,
                              s.press.IsPressed(static_cast<int>(caption.button)));
    }
}

// The session may close the album choice, this dialog's owner, from within the event: the window
// is gone before it is told.
INT_PTR OnNewAlbumCommand(NewAlbumDialog& s, HWND window, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case UploadCommandNewAlbumOk: {
        s.keyboard.Hide();
        // Copied out while the field exists; once the window is destroyed, s.field is null and
        // there is nothing left to read.
        const std::wstring name = ReadSkinEdit(s.field, NewAlbumNameMaxChars);
        // Read again instead of trusting nameGiven, since the command can come from elsewhere than
        // the button. With no name the dialog stays open, the keyboard already hidden.
        if (!NewAlbumNameGiven(name))
            return TRUE;
        DestroyWindow(window);
        NewAlbumDialogEvents.created(name);
        return TRUE;
    }
    case UploadCommandNewAlbumCancel:
        s.keyboard.Hide();
        DestroyWindow(window);
        return TRUE;
    case UploadCommandNewAlbumKeyboard:
        // The button shows released while the keyboard starts; then the field takes the typing.
        UpdateWindow(window);
        s.keyboard.Show(NewAlbumKeyboardPlace);
        SetFocus(s.field);
        return TRUE;
    case NewAlbumNameEditId:
        if (HIWORD(wParam) == EN_CHANGE) {
            // The flag is set before the redraw, which puts the disabled picture over OK or leaves
            // it off.
            s.nameGiven = NewAlbumNameGiven(ReadSkinEdit(s.field, NewAlbumNameMaxChars));
            InvalidateRect(window, &NewAlbumOkRect, FALSE);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR HandleNewAlbum(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& s = static_cast<NewAlbumDialog&>(dialog);
    // The casts keep the sign, so a release left of or above the window gives negative coordinates
    // instead of large ones.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_INITDIALOG:
        // What could not be made is left out; the dialog still opens, and cancel still closes it.
        s.screen = DialogCalls.captureScreen();
        // The back buffer for each WM_PAINT. The right and bottom edges serve as width and height,
        // which takes the rectangle to start at 0, 0.
        s.picture = CreateFilledBitmap(SkinDialogRect.right, SkinDialogRect.bottom, 0xFF000000);
        LoadNewAlbumPictures(s);
        MakeNameField(s, window);
        return TRUE;
    case WM_PAINT:
        // The whole picture is composed anew for each paint, so handlers only change state and
        // invalidate the part concerned.
        ComposeNewAlbum(s, s.picture.get());
        PaintBackBuffer(window, s.picture.get());
        return TRUE;
    // With a single edit field there is no need to look at lParam for which one is asking.
    case WM_CTLCOLOREDIT:
        return SkinEditColors(s.look, reinterpret_cast<HDC>(wParam));
    case WM_KEYDOWN:
        // A key pressed in the field (the program's loop passes it on).
        InvalidateRect(s.field, nullptr, TRUE);
        if (wParam == VK_RETURN && s.nameGiven)
            SendMessageW(window, WM_COMMAND, UploadCommandNewAlbumOk, 0);
        return TRUE;
    case WM_LBUTTONDOWN: {
        // Whether a name is given is tested on the press alone; the release looks at the place,
        // and the OK command tests the name once more.
        const NewAlbumButton button = NewAlbumButtonAt(point, s.nameGiven);
        if (button != NewAlbumButton::None) {
            s.press.Press(static_cast<int>(button));
            const RECT rect = NewAlbumButtonRect(button);
            InvalidateRect(window, &rect, FALSE);
        }
        return FALSE;
    }
    case WM_LBUTTONUP: {
        // Read before Release, because the button needs redrawing also when the release falls
        // outside it and nothing is to be done.
        const int pressed = s.press.pressed();
        const int act = s.press.Release(point, ButtonRect);
        if (pressed >= 0) {
            const RECT rect = ButtonRect(pressed);
            InvalidateRect(window, &rect, FALSE);
        }
        // Comes after the redraw is asked for, since the keyboard command paints at once. After OK
        // or cancel the window no longer exists, so nothing here touches it again.
        if (act >= 0)
            SendMessageW(window, WM_COMMAND, CommandOf(act), 0);
        return FALSE;
    }
    case WM_COMMAND:
        return OnNewAlbumCommand(s, window, wParam);
    case WM_DESTROY:
        s.keyboard.Hide();
        // Cleared only if it still names this window, so that a newer dialog's handle survives.
        if (UploadNewAlbumDialog == window)
            UploadNewAlbumDialog = nullptr;
        s.screen.reset();
        s.panel.reset();
        s.icon.reset();
        s.disabledOverlay.reset();
        for (BitmapPtr& looks : s.keyboardLooks)
            looks.reset();
        s.pieces = ThreePieceLooks{};
        s.picture.reset();
        s.field = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

NewAlbumDialog::NewAlbumDialog()
{
    name = L"UploadNewAlbumDialog";
    // Unlike the log-in dialog there is no upload frame in between: this handler paints and tracks
    // the buttons itself.
    handle = HandleNewAlbum;
    // The field's look goes once the field has gone.
    closed = [](SkinDialog& dialog) { static_cast<NewAlbumDialog&>(dialog).look = SkinEditLook{}; };
}

}  // namespace

HWND OpenNewAlbumDialog(HWND owner)
{
    // Destroyed before the reset below, because the old window's WM_DESTROY handler and closed
    // callback still use the shared state.
    if (UploadNewAlbumDialog && IsWindow(UploadNewAlbumDialog))
        DestroyWindow(UploadNewAlbumDialog);
    NewAlbumDialog& s = Current();
    s = NewAlbumDialog();
    const HWND window = OpenSkinDialog(InstanceHandle, DialogUploadNewAlbum, owner, s);
    if (!window)
        return nullptr;
    // Set only once the window exists, so a failed opening leaves no handle behind.
    UploadNewAlbumDialog = window;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(s.field);
    // Marked last, when the window has been painted and the focus call made.
    TestSeamMark(L"new-album open");
    return window;
}
