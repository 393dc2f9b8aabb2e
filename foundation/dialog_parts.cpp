/*
 * Builds a dialog's picture in memory, hangs its controls on it and copies it to the window.
 * ComposePanels comes first, because AddButton cuts each button's background out of the base it
 * makes. The text functions draw into a back buffer with one shared face and reading direction, so
 * a measured width fits what is drawn later. DialogControls owns the controls and finds them by
 * id; an id it does not hold is passed over. The two paint functions then bring the damaged part
 * of the back buffer to the screen.
 */
#include "foundation/dialog_parts.h"

#include <string>

#include "foundation/chrome.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"

namespace {

// The 3-D launcher's window goes before the desktop launcher is told to stop.
constexpr DWORD LauncherHandOverMs = 1000;
constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr int DialogSizeX = SkinDialogRect.right - SkinDialogRect.left;
constexpr int DialogSizeY = SkinDialogRect.bottom - SkinDialogRect.top;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

template <typename Control>
Control* Find(const std::vector<std::pair<int, std::unique_ptr<Control>>>& controls, int id)
{
    // A linear search: with a duplicate id the control added first wins. The pointer stays owned
    // by the list and is good until Clear, even when the list grows, since only the unique_ptr
    // moves.
    for (const auto& [controlId, control] : controls)
        if (controlId == id)
            return control.get();
    return nullptr;
}

template <typename Control>
void SetEnabled(Control* control, bool enabled)
{
    // An unknown id ends here, and so does a call that changes nothing, which spares the window a
    // needless repaint.
    if (!control || control->disabled == (enabled ? 0 : 1))
        return;
    control->disabled = enabled ? 0 : 1;
    EnableWindow(control->window, enabled);
    InvalidateRect(control->window, nullptr, FALSE);
}

}  // namespace

bool ComposePanels(const PanelPlace* places, size_t count, BitmapPtr* panels, BitmapPtr& base, BitmapPtr& backBuffer)
{
    // All panels are loaded before a bitmap is made. On failure the ones already loaded stay in
    // the caller's array, which must have room for count entries.
    for (size_t i = 0; i < count; ++i)
        if (!(panels[i] = LoadImageResourceOrFile(places[i].image, InstanceHandle)))
            return false;
    base = CreateFilledBitmap(DialogSizeX, DialogSizeY, White);
    backBuffer = CreateFilledBitmap(DialogSizeX, DialogSizeY, White);
    if (!base || !backBuffer)
        return false;
    // Drawn in table order, so a later panel lies over an earlier one; where no panel lies the
    // base stays opaque white. The back buffer gets no panels here.
    for (size_t i = 0; i < count; ++i)
        DrawBitmapOnBitmap(base.get(), places[i].rect, panels[i].get(), nullptr, PlaceStretch);
    return true;
}

// ---- Controls -------------------------------------------------------------------------------

BitmapPtr PictureUnder(GpBitmap* base, const RECT& rect)
{
    return CropBitmap(base, rect.left, rect.top, rect.right, rect.bottom);
}

bool DialogControls::AddButton(HWND parent, GpBitmap* base, const PanelButtonRow& row)
{
    auto button = std::make_unique<SkinButton>();
    button->rightToLeft = RightToLeft ? 1 : 0;
    button->faceName = SkinFontName;
    button->toggle = row.toggle ? 1 : 0;
    // The order counts: the window is created only once the background is set, and the pictures
    // come after the window. The first failure stops the chain, and the button, not yet in the
    // list, is destroyed on return.
    if (!button->SetBackground(PictureUnder(base, row.rect)) ||
        !button->Create(GetModuleHandleW(nullptr), parent, row.id, row.rect.left, row.rect.top, Width(row.rect),
                        Height(row.rect)) ||
        !button->SetImages(row.images[LookNormal], row.images[LookPressed], row.images[LookDisabled]))
        return false;
    if (row.shaped)
        button->SetRegion(row.images[LookNormal]);
    if (row.caption) {
        const std::wstring caption = LoadText(row.caption);
        // Measured at the normal size: with a captionRoom of 120, a caption 120.5 wide takes the
        // small size and one exactly 120 wide does not.
        const bool small = row.smallCaptionSize > 0 && MeasureDialogText(caption, row.captionSize) > row.captionRoom;
        button->SetText(caption.c_str());
        button->SetFont(DialogLabelColor, small ? row.smallCaptionSize : row.captionSize, DialogPressedColor);
    }
    buttons_.emplace_back(row.id, std::move(button));
    return true;
}

void DialogControls::AddField(int id, std::unique_ptr<SkinStatic> field) { fields_.emplace_back(id, std::move(field)); }

SkinButton* DialogControls::Button(int id) const { return Find(buttons_, id); }
SkinStatic* DialogControls::Field(int id) const { return Find(fields_, id); }

void DialogControls::EnableButton(int id, bool enabled) const { SetEnabled(Button(id), enabled); }
void DialogControls::EnableField(int id, bool enabled) const { SetEnabled(Field(id), enabled); }

void DialogControls::ShowButton(int id, bool shown) const
{
    if (SkinButton* button = Button(id))
        ShowWindow(button->window, shown ? SW_SHOW : SW_HIDE);
}

void DialogControls::SetLatched(int id, bool latched) const
{
    SkinButton* button = Button(id);
    // The latch is kept as 0 or 1, so the wanted state is compared in that form and SetCheck runs
    // only on a change.
    if (button && button->latched != (latched ? 1 : 0))
        button->SetCheck(latched ? 1 : 0);
}

void DialogControls::SetFieldNumber(int id, int value) const
{
    SkinStatic* field = Field(id);
    const std::wstring text = std::to_wstring(value);
    // Callers may set the same value repeatedly; the field is touched only when its digits differ.
    if (field && field->text != text)
        field->SetText(text.c_str());
}

void DialogControls::Clear()
{
    // Pointers obtained from Button or Field dangle after this.
    buttons_.clear();
    fields_.clear();
}

// ---- Drawing --------------------------------------------------------------------------------

void DrawVeil(GpBitmap* picture, Gdiplus::ARGB veil) { FillRectOnBitmap(picture, veil, SkinDialogRect); }
void DrawVeil(GpGraphics* graphics, Gdiplus::ARGB veil) { FillRectOnGraphics(graphics, veil, SkinDialogRect); }

void DrawDialogPicture(GpGraphics* graphics, const RECT& place, GpBitmap* picture, int mode)
{
    DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, SIZE{DialogSizeX, DialogSizeY}, place, picture, nullptr, mode);
}

void DrawDialogText(GpGraphics* graphics, const std::wstring& text, Gdiplus::ARGB color, float size, const RECT& box)
{
    DrawTextFitted(graphics, text.c_str(), color, SkinFontName.c_str(), size, RightToLeft, box);
}

float MeasureDialogText(const std::wstring& text, float size)
{
    return MeasureCaptionText(text.c_str(), SkinFontName.c_str(), size, RightToLeft);
}

void DrawDialogTitle(GpGraphics* graphics, UINT dialogName)
{
    const std::wstring title = LoadText(TextWindowTitle), name = LoadText(dialogName), dash = L"-";
    int x = TitleCaptionLeft;
    const struct {
        const std::wstring& text;
        float size;
        int gap;
    } parts[] = {{title, 24, 0}, {dash, 18, 0}, {name, 18, 4}};
    // Each part starts where the one before ended, plus its own gap. The measured width loses its
    // fraction and gains 2 pixels, so the box is never narrower than the text. A title 100.6 wide
    // takes 102 and a dash 8.3 wide takes 10, so the name starts 102 + 10 + 4 = 116 to the right
    // of TitleCaptionLeft.
    for (const auto& part : parts) {
        x += part.gap;
        const int width = static_cast<int>(MeasureDialogText(part.text, part.size)) + 2;
        DrawDialogText(graphics, part.text, DialogTitleColor, part.size, RECT{x, 0, x + width, ChromeBarHeight});
        x += width;
    }
}

void DrawLabel(GpGraphics* graphics, const LabelRow& row)
{
    const std::wstring text = LoadText(row.text);
    RECT box = row.rect;
    float size = row.size;
    if (row.smallSize > 0 && MeasureDialogText(text, row.size) > row.width) {
        size = row.smallSize;
        box.right += row.grow;
    }
    // Tested after the size is settled, so a box without width is measured at the size really
    // drawn: a text 57.8 wide gives 59. A box that has just grown keeps its grown width.
    if (box.right == box.left)
        box.right = box.left + static_cast<int>(MeasureDialogText(text, size)) + 2;
    DrawDialogText(graphics, text, DialogLabelColor, size, box);
}

// ---- Window ---------------------------------------------------------------------------------

void ToggleDialogLauncher(HWND dialog)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(dialog));
    // SendMessageW returns only when the main window has handled the command, so the flag is read
    // after that. It is kept in stop because the same value decides both the wait and the call
    // below, before the flag turns.
    const bool stop = CubeportVisible;
    if (stop) {
        const TestSeamGuiWait wait(L"launcher-hand-over");
        Sleep(LauncherHandOverMs);
    }
    StartGlideDeck(stop);
    CubeportVisible = !CubeportVisible;
}

void PaintBackBuffer(HWND window, GpBitmap* backBuffer)
{
    const PaintDC dc(window);
    // The same rectangle serves as place and source, so each pixel lands at its own coordinates.
    if (dc && backBuffer)
        DrawBitmapOnDC(dc.get(), backBuffer, &dc.area(), PlaceCopy, dc.area());
}

void PaintOpaqueBackBuffer(HWND window, GpBitmap* backBuffer)
{
    const PaintDC dc(window);
    if (!dc || !backBuffer)
        return;
    // The pixels straight to the screen: a GDI+ draw on the window's DC costs several times as
    // much, and with no transparent pixel it would come out the same.
    const RECT whole = GetBitmapRect(backBuffer);
    RECT area{};
    // The lock may only ask for pixels the bitmap has, so the damaged area is cut to it; nothing
    // in common means nothing to copy.
    if (!IntersectRect(&area, &dc.area(), &whole))
        return;
    const BitmapBitsLock bits(backBuffer,
                              Gdiplus::GpRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                              Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    // A stride that is not positive means rows stored bottom-up, which the header below cannot
    // describe. That case and a failed lock take the GDI+ way.
    if (!bits || bits.data().Stride <= 0) {
        DrawBitmapOnDC(dc.get(), backBuffer, &dc.area(), PlaceCopy, dc.area());
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // The width comes from the stride, not from the area, because the locked rows may lie a whole
    // picture row apart. With an area 200 wide and a stride of 4096 bytes, the header says 1024
    // pixels, so every row is found, while only 200 of each are copied.
    info.bmiHeader.biWidth = bits.data().Stride / 4;
    info.bmiHeader.biHeight = -static_cast<LONG>(bits.data().Height);  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc.get(), area.left, area.top, bits.data().Width, bits.data().Height, 0, 0, 0,
                      bits.data().Height, bits.data().Scan0, &info, DIB_RGB_COLORS);
}
