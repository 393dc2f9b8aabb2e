#include "app/name_dialog.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "foundation/soft_keyboard.h"
#include "foundation/file_name_rules.h"
#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/modal_loop.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_controls.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "scene/render_device.h"

std::wstring NameDialogText;
int NameDialogOk = 0;
NameDialogPlatform NameDialogCalls = SystemNameDialogPlatform();

namespace {

// The plain full-screen template without controls, shared with the message box.
constexpr int DialogTemplate = DialogSkinMessageBox;

constexpr RECT DialogRect{0, 0, 1024, 600};
constexpr RECT PanelRect{137, 125, 887, 475};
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

constexpr Gdiplus::ARGB Veil = 0x78000000;  // black at alpha 120
constexpr Gdiplus::ARGB CaptionColor = 0xff566471;
constexpr Gdiplus::ARGB PressedCaptionColor = 0xff024b8f;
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

// What ShowNameDialog hands to the dialog; it outlives the dialog.
struct DialogStart {
    BitmapPtr icon;
    NameTarget target;
    DialogDone done;
};

// What an open dialog owns; kept with its window, so that it lives exactly as long as it.
struct OpenDialog {
    DialogStart* start = nullptr;
    BitmapPtr composed;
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

OpenDialog* DialogOf(HWND dialog) { return reinterpret_cast<OpenDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// The screen darkened, the panel and the field's frame, and the icon.
bool Compose(OpenDialog& open, const NameDialogLayout& layout, GpBitmap* fieldLeft)
{
    const BitmapPtr panel = LoadSkin(L"bg_panel_05.png");
    const BitmapPtr fieldMiddle = LoadSkin(L"bg_input.png");
    const BitmapPtr screen = CaptureScreenBitmap();
    // Opaque from the start: a screen smaller than the dialog leaves black, not holes.
    open.composed = CreateFilledBitmap(Width(DialogRect), Height(DialogRect), 0xff000000);
    if (!panel || !fieldMiddle || !screen || !open.composed)
        return false;
    GpBitmap* picture = open.composed.get();
    DrawBitmapOnBitmap(picture, DialogRect, screen.get(), &DialogRect, PlaceCopy);
    FillRectOnBitmap(picture, Veil, DialogRect);
    DrawBitmapOnBitmap(picture, layout.panel, panel.get(), nullptr, PlaceCopy);
    const RECT leftSize = GetBitmapRect(fieldLeft);
    const RECT leftEnd{layout.field.left, layout.field.top, layout.field.left + leftSize.right,
                       layout.field.top + leftSize.bottom};
    DrawBitmapOnBitmap(picture, leftEnd, fieldLeft, nullptr, PlaceStretch);
    const RECT middle{leftEnd.right, layout.field.top, layout.field.right,
                      layout.field.top + GetBitmapRect(fieldMiddle.get()).bottom};
    DrawBitmapOnBitmap(picture, middle, fieldMiddle.get(), nullptr, PlaceStretch);
    if (open.start->icon)
        DrawBitmapOnBitmap(picture, layout.icon, open.start->icon.get(), nullptr, PlaceFit);
    return true;
}

std::unique_ptr<SkinButton> MakeButton(HWND dialog, GpBitmap* composed, const NameDialogLayout& layout,
                                       const ButtonRow& row)
{
    const RECT& place = layout.*row.place;
    auto button = std::make_unique<SkinButton>();
    button->rightToLeft = RightToLeft ? 1 : 0;
    if (!button->SetBackground(CropBitmap(composed, place.left, place.top, place.right, place.bottom)))
        return nullptr;
    // The window classes belong to the module whose code runs them.
    if (!button->Create(GetModuleHandleW(nullptr), dialog, row.id, place.left, place.top, Width(place),
                        Height(place)))
        return nullptr;
    if (!button->SetImages(row.normal, row.pressed, nullptr))
        return nullptr;
    if (row.caption) {
        button->SetText(LoadText(row.caption).c_str());
        button->SetFont(CaptionColor, CaptionSize, PressedCaptionColor);
    }
    return button;
}

// The text field: borderless on the skin's frame (its background is the composed picture
// under it), in the skin face at 24 points, bold.
bool MakeField(HWND dialog, OpenDialog& open, const RECT& place)
{
    open.edit = CreateNameField(dialog, NameDialogEditId, place);
    if (!open.edit)
        return false;
    const BitmapPtr under = CropBitmap(open.composed.get(), place.left, place.top, place.right, place.bottom);
    return MakeNameFieldLook(open.edit, under.get(), FieldFontPoints, open.look);
}

bool InitDialog(HWND dialog, OpenDialog& open)
{
    const BitmapPtr fieldLeft = LoadSkin(L"bg_input_l.png");
    if (!fieldLeft)
        return false;
    const NameDialogLayout layout = LayoutNameDialog(open.start->icon != nullptr, GetBitmapRect(fieldLeft.get()).bottom);
    if (!Compose(open, layout, fieldLeft.get()))
        return false;
    SetWindowPos(dialog, nullptr, DialogRect.left, DialogRect.top, Width(DialogRect), Height(DialogRect),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (size_t i = 0; i < ButtonCount; ++i) {
        open.buttons[i] = MakeButton(dialog, open.composed.get(), layout, Buttons[i]);
        if (!open.buttons[i])
            return false;
    }
    if (!MakeField(dialog, open, layout.edit))
        return false;
    // An offered name loses its refused characters quietly: nobody typed them.
    open.filter.SetQuietly(open.edit, NameDialogText);
    SendMessageW(open.edit, EM_SETSEL, 0, -1);
    SetFocus(open.edit);
    return true;
}

void TakeName(HWND dialog, const OpenDialog& open)
{
    NameDialogText = ReadNameField(open.edit);
    const FileNameProblem problem =
        CheckFileName(NameDialogText, open.start->target.folder, open.start->target.extension);
    if (problem == FileNameProblem::None) {
        NameDialogOk = 1;
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    }
    ShowSkinMessageBox(LoadText(FileNameProblemText(problem)).c_str(), dialog, MessageBoxOk);
    // The dialog may have been closed while the box was up.
    if (const OpenDialog* still = DialogOf(dialog))
        SetFocus(still->edit);
}

void OnCommand(HWND dialog, WPARAM wParam)
{
    OpenDialog* open = DialogOf(dialog);
    if (!open)
        return;
    switch (LOWORD(wParam)) {
    case NameDialogOkId:
        TakeName(dialog, *open);
        break;
    case NameDialogCancelId:
        NameDialogOk = 0;
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        break;
    case NameDialogKeyboardId:
        NameDialogCalls.showKeyboard(NameDialogKeyboardPlace.left, NameDialogKeyboardPlace.top,
                                     NameDialogKeyboardPlace.right, NameDialogKeyboardPlace.bottom);
        SetFocus(open->edit);
        break;
    case NameDialogEditId:
        if (HIWORD(wParam) == EN_CHANGE)
            open->filter.OnChange(open->edit, NameDialogCalls.beep);
        break;
    default:
        break;
    }
}

void ReleaseDialog(HWND dialog)
{
    std::unique_ptr<OpenDialog> open(DialogOf(dialog));
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    if (!open)
        return;
    NameDialogCalls.hideKeyboard();
    // The field goes before the font and brush it uses.
    if (open->edit)
        DestroyWindow(open->edit);
    open->start->done.Set();
}

INT_PTR HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Made by ShowNameDialog only: without its start there is nothing to show.
        auto* start = reinterpret_cast<DialogStart*>(lParam);
        auto* open = start ? new (std::nothrow) OpenDialog : nullptr;
        if (open) {
            open->start = start;
            SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(open));
        }
        if (!open || !InitDialog(dialog, *open)) {
            if (start && !open)
                start->done.Set();
            SendMessageW(dialog, WM_CLOSE, 0, 0);
        }
        return FALSE;  // the focus is the field's
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(dialog, &paint);
        const OpenDialog* open = DialogOf(dialog);
        if (dc && open && open->composed)
            DrawBitmapOnDC(dc, open->composed.get(), nullptr, PlaceCopy, DialogRect);
        EndPaint(dialog, &paint);
        return TRUE;
    }
    case WM_CTLCOLOREDIT: {
        const OpenDialog* open = DialogOf(dialog);
        if (!open || !open->look.brush)
            return FALSE;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(open->look.brush.get());
    }
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        ReleaseDialog(dialog);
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

NameDialogPlatform SystemNameDialogPlatform()
{
    NameDialogPlatform platform{};
    platform.showKeyboard = [](int left, int top, int right, int bottom) {
        return ShowSoftKeyboard(left, top, right, bottom);
    };
    platform.hideKeyboard = [] { return HideSoftKeyboard(); };
    platform.beep = [] { MessageBeep(0); };
    return platform;
}

INT_PTR CALLBACK NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Out of memory while building the dialog: it closes as when a picture is missing.
    const auto closeUnbuilt = [dialog, message] {
        if (message == WM_INITDIALOG)
            SendMessageW(dialog, WM_CLOSE, 0, 0);
        return INT_PTR{FALSE};
    };
    return GuardedCall(L"NameDialogProc", closeUnbuilt,
                       [&] { return HandleMessage(dialog, message, wParam, lParam); });
}

int ShowNameDialog(HWND owner, BitmapPtr icon, const NameTarget& target)
{
    NameDialogOk = 0;
    if (NameDialogText.size() > NameDialogMaxChars)
        NameDialogText.resize(NameDialogMaxChars);
    DialogStart start;
    start.icon = std::move(icon);
    start.target = target;
    // The 3-D window is hidden while the dialog is open, and shown again only when it showed before.
    const bool sceneShown = RenderWindow && IsWindowVisible(RenderWindow);
    const HWND dialog = InstanceHandle ? CreateDialogParamW(InstanceHandle, MAKEINTRESOURCEW(DialogTemplate), owner,
                                                            NameDialogProc, reinterpret_cast<LPARAM>(&start))
                                       : nullptr;
    if (dialog && IsWindow(dialog) && !start.done.IsSet()) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        if (sceneShown)
            ShowWindow(RenderWindow, SW_HIDE);
        // A quit request ends the loop early: the dialog goes as if cancelled.
        if (!RunModalLoop(start.done) && IsWindow(dialog))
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
