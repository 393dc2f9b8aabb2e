#include "app/name_dialog.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "foundation/dialog_parts.h"
#include "foundation/dialog_seams.h"
#include "foundation/file_name_rules.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/modal_loop.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_controls.h"
#include "foundation/skin_dialog.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "scene/render_device.h"

std::wstring NameDialogText;
int NameDialogOk = 0;

namespace {

// The plain full-screen template without controls, shared with the message box.
constexpr int DialogTemplate = DialogSkinMessageBox;

constexpr RECT PanelRect = MessagePanel.rect;
// The parts' places relative to the panel's top-left corner.
constexpr RECT IconOnPanel{100, 90, 160, 150};
constexpr LONG FieldLeft = 100;
constexpr LONG FieldLeftBesideIcon = 180;
constexpr LONG FieldTop = 92;
constexpr LONG FieldRight = 560;
constexpr RECT KeyboardOnPanel{560, 92, 650, 149};
constexpr RECT OkOnPanel{190, 176, 300, 246};
constexpr RECT CancelOnPanel{432, 176, 542, 246};
// The text field inside its frame: inset from the frame's left and top, as high as the frame
// less this.
constexpr LONG EditInsetLeft = 10;
constexpr LONG EditInsetTop = 14;
constexpr LONG EditHeightLess = 22;

constexpr float CaptionSize = 18;
constexpr int FieldFontPoints = 24;

// The dialog's buttons, made in this order.
struct ButtonRow {
    int id;
    RECT NameDialogLayout::*place;
    const wchar_t* normal;
    const wchar_t* pressed;
    UINT caption;  // 0: none
};
constexpr ButtonRow Buttons[] = {
    {NameDialogKeyboardId, &NameDialogLayout::keyboard, L"bg_keybuard.png", L"keyboard_btn.png", 0},
    {NameDialogCancelId, &NameDialogLayout::cancel, L"bt_130_70_n.png", L"bt_130_70_p.png", TextCancel},
    {NameDialogOkId, &NameDialogLayout::ok, L"bt_130_70_n.png", L"bt_130_70_p.png", TextOk},
};
constexpr size_t ButtonCount = std::size(Buttons);

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of one dialog, from ShowNameDialog until the dialog has closed. What it shows is
// let go of when its window goes.
struct NameDialogState : SkinDialog {
    NameDialogState()
    {
        name = L"NameDialogProc";
        handle = HandleMessage;
    }
    BitmapPtr icon;
    NameTarget target;
    DialogDone done;

    std::unique_ptr<SkinButton> buttons[ButtonCount];
    HWND edit = nullptr;
    NameFieldLook look;
    NameFieldFilter filter;
};

RECT OnPanel(const RECT& place)
{
    RECT onScreen = place;
    OffsetRect(&onScreen, PanelRect.left, PanelRect.top);
    return onScreen;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

BitmapPtr LoadSkin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

// The screen darkened, the panel and the field's frame, and the icon.
bool Compose(NameDialogState& s, const NameDialogLayout& layout, GpBitmap* fieldLeft)
{
    const BitmapPtr panel = LoadSkin(MessagePanel.image);
    const BitmapPtr fieldMiddle = LoadSkin(L"bg_input.png");
    const BitmapPtr screen = DialogCalls.captureScreen();
    // Opaque from the start: a screen smaller than the dialog leaves black, not holes.
    s.picture = CreateFilledBitmap(Width(SkinDialogRect), Height(SkinDialogRect), 0xff000000);
    if (!panel || !fieldMiddle || !screen || !s.picture)
        return false;
    GpBitmap* picture = s.picture.get();
    DrawBitmapOnBitmap(picture, SkinDialogRect, screen.get(), &SkinDialogRect, PlaceCopy);
    DrawVeil(picture, VeilLight);
    DrawBitmapOnBitmap(picture, layout.panel, panel.get(), nullptr, PlaceCopy);
    const RECT leftSize = GetBitmapRect(fieldLeft);
    const RECT leftEnd{layout.field.left, layout.field.top, layout.field.left + leftSize.right,
                       layout.field.top + leftSize.bottom};
    DrawBitmapOnBitmap(picture, leftEnd, fieldLeft, nullptr, PlaceStretch);
    const RECT middle{leftEnd.right, layout.field.top, layout.field.right,
                      layout.field.top + GetBitmapRect(fieldMiddle.get()).bottom};
    DrawBitmapOnBitmap(picture, middle, fieldMiddle.get(), nullptr, PlaceStretch);
    if (s.icon)
        DrawBitmapOnBitmap(picture, layout.icon, s.icon.get(), nullptr, PlaceFit);
    return true;
}

std::unique_ptr<SkinButton> MakeButton(HWND dialog, GpBitmap* composed, const NameDialogLayout& layout,
                                       const ButtonRow& row)
{
    const RECT& place = layout.*row.place;
    auto button = std::make_unique<SkinButton>();
    button->rightToLeft = RightToLeft ? 1 : 0;
    if (!button->SetBackground(PictureUnder(composed, place)))
        return nullptr;
    // The window classes belong to the module whose code runs them.
    if (!button->Create(GetModuleHandleW(nullptr), dialog, row.id, place.left, place.top, Width(place),
                        Height(place)))
        return nullptr;
    if (!button->SetImages(row.normal, row.pressed, nullptr))
        return nullptr;
    if (row.caption) {
        button->SetText(LoadText(row.caption).c_str());
        button->SetFont(DialogLabelColor, CaptionSize, DialogPressedColor);
    }
    return button;
}

// The text field: borderless on the skin's frame (its background is the composed picture
// under it), in the skin face at 24 points, bold.
bool MakeField(HWND dialog, NameDialogState& s, const RECT& place)
{
    s.edit = CreateNameField(dialog, NameDialogEditId, place);
    if (!s.edit)
        return false;
    const BitmapPtr under = PictureUnder(s.picture.get(), place);
    return MakeNameFieldLook(s.edit, under.get(), FieldFontPoints, s.look);
}

bool InitDialog(HWND dialog, NameDialogState& s)
{
    const BitmapPtr fieldLeft = LoadSkin(L"bg_input_l.png");
    if (!fieldLeft)
        return false;
    const NameDialogLayout layout = LayoutNameDialog(s.icon != nullptr, GetBitmapRect(fieldLeft.get()).bottom);
    if (!Compose(s, layout, fieldLeft.get()))
        return false;
    for (size_t i = 0; i < ButtonCount; ++i) {
        s.buttons[i] = MakeButton(dialog, s.picture.get(), layout, Buttons[i]);
        if (!s.buttons[i])
            return false;
    }
    if (!MakeField(dialog, s, layout.edit))
        return false;
    // An offered name loses its refused characters quietly: nobody typed them.
    s.filter.SetQuietly(s.edit, NameDialogText);
    SendMessageW(s.edit, EM_SETSEL, 0, -1);
    SetFocus(s.edit);
    return true;
}

void TakeName(HWND dialog, const NameDialogState& s)
{
    NameDialogText = ReadNameField(s.edit);
    const FileNameProblem problem = CheckFileName(NameDialogText, s.target.folder, s.target.extension);
    if (problem == FileNameProblem::None) {
        NameDialogOk = 1;
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    DialogCalls.messageBox(LoadText(FileNameProblemText(problem)).c_str(), dialog, MessageBoxOk);
    // The dialog may have been closed while the box was up.
    if (s.window && s.edit)
        SetFocus(s.edit);
}

void OnCommand(HWND dialog, NameDialogState& s, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case NameDialogOkId:
        TakeName(dialog, s);
        break;
    case NameDialogCancelId:
        NameDialogOk = 0;
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        break;
    case NameDialogKeyboardId:
        DialogCalls.showKeyboard(NameDialogKeyboardPlace.left, NameDialogKeyboardPlace.top,
                                 NameDialogKeyboardPlace.right, NameDialogKeyboardPlace.bottom);
        SetFocus(s.edit);
        break;
    case NameDialogEditId:
        if (HIWORD(wParam) == EN_CHANGE)
            s.filter.OnChange(s.edit, DialogCalls.beep);
        break;
    default:
        break;
    }
}

void ReleaseDialog(NameDialogState& s)
{
    DialogCalls.hideKeyboard();
    // The field goes before the font and brush it uses.
    if (s.edit)
        DestroyWindow(s.edit);
    s.edit = nullptr;
    s.look = NameFieldLook{};
    for (auto& button : s.buttons)
        button.reset();
    s.picture.reset();
    s.done.Set();
}

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM)
{
    auto& s = static_cast<NameDialogState&>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!InitDialog(window, s))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return FALSE;  // the focus is the field's
    case WM_CTLCOLOREDIT:
        return SkinEditColors(s.look, reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
        OnCommand(window, s, wParam);
        return TRUE;
    case WM_DESTROY:
        ReleaseDialog(s);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

NameDialogLayout LayoutNameDialog(bool withIcon, int fieldHeight)
{
    NameDialogLayout layout{};
    layout.panel = PanelRect;
    if (withIcon)
        layout.icon = OnPanel(IconOnPanel);
    const LONG fieldLeft = withIcon ? FieldLeftBesideIcon : FieldLeft;
    layout.field = OnPanel(RECT{fieldLeft, FieldTop, FieldRight, FieldTop + fieldHeight - 1});
    layout.edit = RECT{layout.field.left + EditInsetLeft, layout.field.top + EditInsetTop, layout.field.right,
                       layout.field.top + EditInsetTop + Height(layout.field) - EditHeightLess};
    layout.keyboard = OnPanel(KeyboardOnPanel);
    layout.ok = OnPanel(OkOnPanel);
    layout.cancel = OnPanel(CancelOnPanel);
    return layout;
}

int ShowNameDialog(HWND owner, BitmapPtr icon, const NameTarget& target)
{
    NameDialogOk = 0;
    if (NameDialogText.size() > NameDialogMaxChars)
        NameDialogText.resize(NameDialogMaxChars);
    NameDialogState state;
    state.icon = std::move(icon);
    state.target = target;
    // The 3-D window is hidden while the dialog is open, and shown again only when it showed before.
    const bool sceneShown = RenderWindow && IsWindowVisible(RenderWindow);
    const HWND dialog = InstanceHandle ? OpenSkinDialog(InstanceHandle, DialogTemplate, owner, state) : nullptr;
    if (dialog && !state.done.IsSet()) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        if (sceneShown)
            ShowWindow(RenderWindow, SW_HIDE);
        // A quit request ends the loop early: the dialog goes as if cancelled.
        if (!RunModalLoop(state.done) && IsWindow(dialog))
            DestroyWindow(dialog);
        if (sceneShown)
            ShowWindow(RenderWindow, SW_SHOW);
    }
    if (!NameDialogOk)
        NameDialogText.clear();
    return NameDialogOk;
}

bool AskNewFolderName(HWND owner, const std::wstring& folder, std::wstring& name)
{
    NameDialogText = name;
    BitmapPtr icon = LoadImageResourceOrFile(L"create_new_folder_icon.png", InstanceHandle);
    if (!ShowNameDialog(owner, std::move(icon), NameTarget{folder, std::wstring()}))
        return false;
    name = NameDialogText;
    return true;
}
