/*
 * Builds a full-screen picture of the darkened screen with a panel and a message, puts up to three
 * buttons on it and waits for a press. ShowSkinMessageBox fills the global text, flags and layout,
 * and InitBox reads them at WM_INITDIALOG. MessageBoxResult carries the layout in and the button
 * id out, so the layout must be read before a press replaces it. A press and a failed set-up both
 * send WM_CLOSE, which frees the pictures and ends the modal loop with the current
 * MessageBoxResult.
 */
#include "foundation/skin_message_box.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <new>

#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/skin_controls.h"
#include "foundation/skin_dialog.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

wchar_t MessageBoxText[MessageBoxTextLength] = {};
int MessageBoxShowButton[3] = {};
int MessageBoxResult = 0;

namespace {

constexpr RECT PanelRect = MessagePanel.rect;
// In screen pixels, unlike the button tables: 568 wide and 54 high.
constexpr RECT TextRect{230, 218, 798, 272};
// Button rectangles relative to the panel, for ids 7, 8 and 9.
constexpr RECT ThreeButtonRects[3] = {{129, 176, 259, 246}, {311, 176, 441, 246}, {493, 176, 623, 246}};
// Layouts 2 and 1 share this table: ids 7 and 8 take the outer places, and id 9 the middle one for
// a single button.
constexpr RECT OneOrTwoButtonRects[3] = {{190, 176, 320, 246}, {432, 176, 562, 246}, {312, 176, 442, 246}};
// How far a long message may reach: clear of the buttons' row below, and of the panel's rim
// above.
constexpr LONG TextLowest = PanelRect.top + 176 - 8;
constexpr LONG TextHighest = PanelRect.top + 20;

constexpr float TextSize = 18;

struct TypeRow {
    int type;
    MessageBoxSetup setup;
};
// In each row the layout equals the number of buttons shown, the same value ShowSkinMessageBox
// counts when the caller set the buttons.
constexpr TypeRow TypeTable[] = {
    {MessageBoxYesNoCancel, {{1, 1, 1}, 3}},
    {MessageBoxYesNo, {{1, 1, 0}, 2}},
    {MessageBoxOk, {{0, 0, 1}, 1}},
};

// Captions for a language module that lacks them, so that no button is left blank.
struct CaptionRow {
    UINT id;
    const wchar_t* english;
};
constexpr CaptionRow BuiltInCaptions[] = {{TextOk, L"OK"}, {TextCancel, L"Cancel"}, {TextYes, L"Yes"}, {TextNo, L"No"}};

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of one box, from ShowSkinMessageBox until the box has closed. What the box shows
// is let go of when it closes.
struct BoxState : SkinDialog {
    BoxState()
    {
        name = L"SkinMessageBoxDlgProc";
        handle = HandleMessage;
    }
    // Compose draws this and the panel into the inherited picture, which the default WM_PAINT
    // shows. The panel must be loaded before the buttons, whose backgrounds are cut from it.
    BitmapPtr background;
    BitmapPtr panel;
    // A null entry is a button that is not shown; HandleMessage ignores a command with its id.
    std::unique_ptr<SkinButton> buttons[3];
};

bool IsButtonId(int id) { return id >= MessageBoxFirstButton && id <= MessageBoxThirdButton; }

// The id must be 7, 8 or 9, as it is not checked here. Layout 2 with id 8 gives index 1, the
// rectangle starting at 432.
RECT PanelButtonRect(int layout, int id)
{
    const RECT* table = layout == 3 ? ThreeButtonRects : OneOrTwoButtonRects;
    return table[id - MessageBoxFirstButton];
}

// At most MessageBoxTextLength - 1 characters, never ending in half of a surrogate pair.
void CopyBounded(wchar_t (&target)[MessageBoxTextLength], const wchar_t* text)
{
    // wcsnlen stops at 260, so longer text is never read to its end. Of 300 characters 259 are
    // kept, or 258 when the last of them is a high surrogate. Null gives an empty text.
    size_t length = text ? wcsnlen(text, MessageBoxTextLength) : 0;
    if (length >= MessageBoxTextLength) {
        length = MessageBoxTextLength - 1;
        if (IS_HIGH_SURROGATE(text[length - 1]))
            --length;
    }
    std::copy(text, text + length, target);
    target[length] = L'\0';
}

// The language module comes first; an id that is also missing from the built-in table gives an
// empty caption.
std::wstring CaptionFor(UINT textId)
{
    std::wstring text = LoadText(textId);
    if (!text.empty())
        return text;
    for (const CaptionRow& row : BuiltInCaptions) {
        if (row.id == textId)
            return row.english;
    }
    return std::wstring();
}

// Runs at WM_CLOSE and again at WM_DESTROY; the second pass finds empty pointers and does nothing.
void ReleaseBox(BoxState& box)
{
    box.background.reset();
    box.picture.reset();
    box.panel.reset();
    for (auto& button : box.buttons)
        button.reset();
}

bool AddButton(HWND dialog, BoxState& box, int layout, int id)
{
    auto& button = box.buttons[id - MessageBoxFirstButton];
    button = std::make_unique<SkinButton>();
    button->rightToLeft = RightToLeft ? 1 : 0;
    const RECT onPanel = PanelButtonRect(layout, id);
    // The crop uses panel coordinates. The window below uses screen coordinates, which are also
    // the dialog's, since its corner is at (0, 0).
    if (!button->SetBackground(CropBitmap(box.panel.get(), onPanel.left, onPanel.top, onPanel.right, onPanel.bottom)))
        return false;
    const RECT place = MessageBoxButtonRect(layout, id);
    // The window classes belong to the module whose code runs them.
    if (!button->Create(GetModuleHandleW(nullptr), dialog, id, place.left, place.top, place.right - place.left,
                        place.bottom - place.top))
        return false;
    if (!button->SetImages(L"bt_130_70_n.png", L"bt_130_70_p.png", nullptr))
        return false;
    button->SetText(CaptionFor(MessageBoxCaptionText(layout, id)).c_str());
    button->SetFont(DialogLabelColor, TextSize, DialogPressedColor);
    return true;
}

// The order matters: the veil darkens what is already drawn, so the panel and the text come after
// it and keep their full brightness.
void Compose(BoxState& box)
{
    GpBitmap* picture = box.picture.get();
    DrawBitmapOnBitmap(picture, SkinDialogRect, box.background.get(), nullptr, PlaceCopy);
    DrawVeil(picture, VeilHalf);
    DrawBitmapOnBitmap(picture, PanelRect, box.panel.get(), nullptr, PlaceCopy);
    // Measured at the size and width used for drawing, so the lines wrap alike. Rounding up keeps
    // a fraction from being cut: 54.2 becomes 55, which makes the text box grow.
    const float height =
        MeasureWrappedTextHeight(MessageBoxText, TextSize, RightToLeft, static_cast<int>(TextRect.right - TextRect.left));
    DrawTextOnBitmapDefaultFont(DialogLabelColor, TextSize, MessageTextBox(static_cast<int>(std::ceil(height))), picture,
                                MessageBoxText);
}

bool InitBox(HWND dialog, BoxState& box)
{
    // Opaque from the start: a screen smaller than the box leaves black, not holes.
    box.picture = CreateFilledBitmap(SkinDialogRect.right, SkinDialogRect.bottom, 0xff000000);
    box.panel = InstanceHandle ? LoadImageResourceOrFile(MessagePanel.image, InstanceHandle) : BitmapPtr();
    if (!box.picture || !box.panel)
        return false;
    const int layout = MessageBoxResult;
    for (int id = MessageBoxFirstButton; id <= MessageBoxThirdButton; ++id) {
        if (MessageBoxShowButton[id - MessageBoxFirstButton] && !AddButton(dialog, box, layout, id))
            return false;
    }
    // Taken while the box is being set up, before it has a picture to paint, so the copy shows
    // what lies beneath it.
    const BitmapPtr screen = CaptureScreenBitmap();
    if (!screen)
        return false;
    box.background = CropBitmap(screen.get(), SkinDialogRect.left, SkinDialogRect.top, SkinDialogRect.right,
                                SkinDialogRect.bottom);
    if (!box.background)
        return false;
    Compose(box);
    return true;
}

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM)
{
    auto& box = static_cast<BoxState&>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // The box then ends with MessageBoxResult still holding the layout, which the caller gets
        // instead of a button id. Whatever InitBox had made is released on the way.
        if (!InitBox(window, box))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_COMMAND: {
        // Only the box's own buttons answer; the dialog manager's Enter and Esc (ids 1 and
        // 2) do not, since the box reacts to no key.
        const int id = LOWORD(wParam);
        if (IsButtonId(id) && box.buttons[id - MessageBoxFirstButton]) {
            // Stored before WM_CLOSE is sent, because that handler passes this value to EndDialog.
            MessageBoxResult = id;
            SendMessageW(window, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing.
        return (wParam & 0xFFF0) == SC_CLOSE ? TRUE : FALSE;  // no Alt+F4 either
    case WM_CLOSE:
        ReleaseBox(box);
        EndDialog(window, MessageBoxResult);
        return TRUE;
    case WM_DESTROY:
        // Covers a window destroyed without WM_CLOSE, for instance along with its parent.
        ReleaseBox(box);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

bool MessageBoxSetupForType(int type, MessageBoxSetup& setup)
{
    for (const TypeRow& row : TypeTable) {
        if (row.type == type) {
            setup = row.setup;
            return true;
        }
    }
    return false;
}

RECT MessageBoxButtonRect(int layout, int id)
{
    // PanelButtonRect would index outside its table for another id.
    if (!IsButtonId(id))
        return RECT{};
    RECT place = PanelButtonRect(layout, id);
    OffsetRect(&place, PanelRect.left, PanelRect.top);
    return place;
}

RECT MessageTextBox(int textHeight)
{
    RECT box = TextRect;
    if (textHeight <= box.bottom - box.top)
        return box;
    // A height of 60 puts the bottom at 218 + 60 = 278 if TextLowest allows it, and the top stays
    // at 218. When TextLowest holds the bottom back, the top rises by the missing amount, but not
    // above TextHighest.
    box.bottom = std::min<LONG>(box.top + textHeight, TextLowest);
    box.top = std::max<LONG>(box.bottom - textHeight, TextHighest);
    return box;
}

UINT MessageBoxCaptionText(int layout, int id)
{
    switch (id) {
    case MessageBoxFirstButton:
        return TextYes;
    case MessageBoxSecondButton:
        return TextNo;
    case MessageBoxThirdButton:
        // Button 9 is the plain OK when it stands alone and Cancel beside other buttons.
        return layout == 1 ? TextOk : TextCancel;
    default:
        return 0;
    }
}

int ShowSkinMessageBox(const wchar_t* text, HWND parent, int type)
{
    CopyBounded(MessageBoxText, text);
    MessageBoxSetup setup{};
    const int shown = static_cast<int>(
        std::count_if(std::begin(MessageBoxShowButton), std::end(MessageBoxShowButton), [](int s) { return s != 0; }));
    // A known type overwrites the flags, and they stay set after the box closes. An unknown type
    // with flags {1, 1, 0} keeps them and gets layout 2.
    if (MessageBoxSetupForType(type, setup) || (shown == 0 && MessageBoxSetupForType(MessageBoxOk, setup))) {
        std::copy(std::begin(setup.showButton), std::end(setup.showButton), MessageBoxShowButton);
    } else {
        // Buttons set by the caller: the layout follows from how many show (the result
        // variable may still hold the last box's answer instead of a layout).
        setup.layout = shown;
    }
    MessageBoxResult = setup.layout;
    // May live on the stack, because the modal call returns only after the box has ended.
    BoxState box;
    TestSeamMark(std::wstring(L"message-box ") + MessageBoxText);
    const INT_PTR pressed = RunSkinDialogBox(InstanceHandle, DialogSkinMessageBox, parent, box);
    // A failed creation gives 0 or -1, and the layout stored above remains the result.
    if (pressed > 0)
        MessageBoxResult = static_cast<int>(pressed);
    return MessageBoxResult;
}
