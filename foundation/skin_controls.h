// Owner-drawn child controls of the skinned dialogs: a push or toggle button, a text field
// on a picture, and a two-item slide switch. Each object owns its child window's pictures;
// a click reaches the parent as WM_COMMAND with the control id in wParam. The pictures are
// PNG resources of InstanceHandle. GUI thread only.
//
// A control is made with new, configured (flags, colours, pictures), then Create makes its
// window; the owner deletes the object when its dialog closes. The destructor leaves the
// window to the dialog's own destruction: messages for a window whose object is gone reach
// the default window procedure.
#pragma once

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dialog_kit.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/ptr_containers.h"

// Captions and texts keep at most this many characters.
constexpr size_t SkinTextMaxLength = 259;

// ---- Pure decisions of the controls, callable without a window ---------------------------

// The look a skin button shows: disabled wins when there is a disabled picture; the pressed
// picture shows while pressed (when there is one) or latched; else the normal one.
Look ChooseButtonLook(bool pressed, bool latched, bool disabled, bool hasPressedImage, bool hasDisabledImage);
// The caption takes the pressed colour while the pressed picture would show for a press, or latched.
bool UsesPressedCaptionColor(bool pressed, bool latched, bool hasPressedImage);

// The cells of a slide button's items: the client area cut into count equal parts (integer
// division) side by side or, when vertical, one above the other.
std::vector<RECT> LayoutSlideCells(const RECT& client, int count, bool vertical);
// The item under the pointer: the first cell that holds (x, y). A pointer at (0, 0) (what a
// mouse-leave reports) or outside every cell keeps the current index.
int HitTestSlideCells(const std::vector<RECT>& cells, int x, int y, int current);
// The thumb during a drag: the drag rectangle moved along the layout axis by the travel,
// then kept inside the client area.
RECT PlaceSlideThumb(const RECT& drag, const RECT& client, int travelX, int travelY, bool vertical);
// Where an icon goes in its cell: centred at its own size in each direction where it is
// smaller than the cell, else the cell's whole extent in that direction.
RECT CentreIconInCell(int iconWidth, int iconHeight, const RECT& cell);

// ---- The controls --------------------------------------------------------------------

// Where a control paints: its off-screen picture, or the window's DC when there is none.
struct SkinCanvas;

// The common part: the child window and its place. The window's object is kept with the
// window itself, so several dialogs may use the same control ids at once.
class SkinControl {
public:
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    virtual LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Makes the visible child window with the id as its menu id; 0 on failure.
    virtual int Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height) = 0;
    virtual int OnPaint(HWND hwnd) = 0;
    virtual int OnDestroy() { return 0; }
    virtual ~SkinControl();

    HWND window = nullptr;
    int id = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;

    // The window class of one kind of control, shared by its live objects.
    struct WindowClass;

protected:
    SkinControl() = default;
    int CreateControlWindow(WindowClass& windowClass, HINSTANCE hinstance, HWND parentWindow, int controlId, int x,
                            int y, int width, int height);
    void Repaint() const;
    RECT ClientRect() const;
    // Paints into the off-screen picture (made at the first paint with the client size and
    // kept), which then goes onto the window; straight onto the window when it cannot be made.
    int PaintWindow(HWND hwnd);
    // Gives the window the opaque part of a skin picture as its shape; region receives it.
    int ApplyRegionFromImage(const wchar_t* name, HRGN& region) const;

private:
    virtual void Paint(const SkinCanvas& canvas, const RECT& client) = 0;

    BitmapPtr offscreen_;
    WindowClass* class_ = nullptr;  // set while this object counts as a user of its class
};

// A push button, or a toggle that latches, drawn from state pictures with a caption.
class SkinButton : public SkinControl {
public:
    SkinButton() = default;
    ~SkinButton() override = default;

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height) override;
    int OnPaint(HWND hwnd) override;

    // Copies at most SkinTextMaxLength characters; no repaint.
    void SetText(const wchar_t* text);
    void SetFont(Gdiplus::ARGB color, float size, Gdiplus::ARGB pressedColor);
    // Loads the normal and pressed pictures and, when named, the disabled one.
    int SetImages(const wchar_t* normalName, const wchar_t* pressedName, const wchar_t* disabledName);
    // Takes the picture; null changes nothing and tells whether a background is set.
    int SetBackground(BitmapPtr bitmap);
    int SetRegion(const wchar_t* name);
    // A toggle's latched state; a push button ignores it.
    void SetCheck(int value);

    BitmapPtr background;
    BitmapPtr normalImage;
    BitmapPtr pressedImage;
    BitmapPtr disabledImage;
    int pressed = 0;
    int disabled = 0;
    HRGN region = nullptr;  // owned by the window once given to it
    std::wstring caption;
    Gdiplus::ARGB normalColor = 0xff848484;
    Gdiplus::ARGB pressedColor = 0xff008484;
    Gdiplus::ARGB fillColor = 0xffa0a0a0;  // stands in for a missing normal picture
    std::wstring faceName = L"Arial";
    float fontSize = 16;
    int latched = 0;
    int toggle = 0;
    int rightToLeft = 0;

private:
    GpBitmap* FaceImage() const;
    void Paint(const SkinCanvas& canvas, const RECT& client) override;
};

// A text on a background picture, with a second picture for the disabled look.
class SkinStatic : public SkinControl {
public:
    SkinStatic() = default;
    ~SkinStatic() override = default;

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height) override;
    int OnPaint(HWND hwnd) override;

    // Copies the text when given (at most SkinTextMaxLength characters) and repaints.
    void SetText(const wchar_t* value);
    void SetFont(Gdiplus::ARGB color, float size);
    // The value-field look of the print dialog's steppers.
    int LoadPrintEditImages();

    BitmapPtr normalBackground;
    BitmapPtr disabledBackground;
    int disabled = 0;
    std::wstring text;
    Gdiplus::ARGB textColor = 0xff848484;
    Gdiplus::ARGB fillColor = 0xffa0a0a0;
    std::wstring faceName = L"Arial";
    float fontSize = 16;
    int rightToLeft = 0;

private:
    void Paint(const SkinCanvas& canvas, const RECT& client) override;
};

// One item of a slide button; the icons may be null and the text empty.
struct SlideItem {
    BitmapPtr normalIcon;
    BitmapPtr selectedIcon;
    std::wstring text;
    RECT cell{};
};

// A two-item switch: the thumb is dragged or tapped from one item to the other, and the
// parent hears the selected index (WM_COMMAND, lParam) when the finger lifts or leaves.
class SlideButton : public SkinControl {
public:
    SlideButton() = default;
    ~SlideButton() override;

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    int Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height) override;
    int OnPaint(HWND hwnd) override;

    void SetFont(Gdiplus::ARGB color, float size, Gdiplus::ARGB selected, Gdiplus::ARGB disabledSelected);
    // Loads the frame and thumb (both required) and, when named, the disabled frame.
    int SetImages(const wchar_t* frameName, const wchar_t* disabledFrameName, const wchar_t* thumbName);
    int SetBackground(BitmapPtr bitmap);
    int SetRegion(const wchar_t* name);
    // Two items with icons: normal and selected icon of the first, then of the second.
    int AddIconItems(const wchar_t* normal1, const wchar_t* selected1, const wchar_t* normal2,
                     const wchar_t* selected2);
    int AddTextItems(const wchar_t* text1, const wchar_t* text2);
    void Disable();

    // The item records (SlideItem*), owned; in order.
    SlideItem* Item(int index);

    BitmapPtr background;
    BitmapPtr frame;
    BitmapPtr disabledFrame;
    BitmapPtr thumb;
    CPtrListCtrl items;
    int pressed = 0;
    int disabled = 0;
    HRGN region = nullptr;  // owned by the window once given to it
    Gdiplus::ARGB fillColor = 0xffa0a0a0;
    int itemCount = 0;
    int selected = 0;
    int vertical = 0;
    int currentX = -1;
    int currentY = -1;
    int pressX = -1;
    int pressY = -1;
    RECT dragRect{};
    std::wstring faceName = L"Arial";
    float fontSize = 16;
    Gdiplus::ARGB selectedColor = 0xff606084;
    Gdiplus::ARGB disabledSelectedColor = 0xff008484;
    Gdiplus::ARGB textColor = 0xff848484;
    int rightToLeft = 0;

private:
    bool AddItemPair(std::unique_ptr<SlideItem> first, std::unique_ptr<SlideItem> second);
    void LayoutCells();
    std::vector<RECT> Cells();
    void HitTest();
    void Paint(const SkinCanvas& canvas, const RECT& client) override;
    void PaintItem(const SkinCanvas& canvas, SlideItem& item, bool isSelected);
};
