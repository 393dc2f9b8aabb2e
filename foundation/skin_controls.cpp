/*
 * Draws and runs three kinds of child window: a push or toggle button, a static label and a
 * sliding selector. Each Create goes through CreateControlWindow, which registers the kind's
 * window class when needed and ties the object to its window; SkinControlWindowProc then routes
 * messages to the object's WndProc. WM_PAINT ends in PaintWindow, which calls the kind's own Paint
 * on an offscreen picture, or on the device context when that picture cannot be had. Mouse
 * handlers change the object's state, call Repaint and, on release, send WM_COMMAND to the parent.
 */
#include "foundation/skin_controls.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "foundation/guarded_call.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/rect_geometry.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/win_handles.h"

// The painting target of one paint: the same drawing goes onto either.
struct SkinCanvas {
    // Null when painting goes straight to the window; each method tests this first and uses dc
    // only then.
    GpBitmap* bitmap;
    HDC dc;

    void Image(GpBitmap* image, const RECT& dst, int mode = PlaceFit) const
    {
        if (bitmap)
            DrawBitmapOnBitmap(bitmap, dst, image, nullptr, mode);
        else
            DrawBitmapOnDC(dc, image, nullptr, mode, dst);
    }
    void Fill(Gdiplus::ARGB color, const RECT& rect) const
    {
        if (bitmap)
            FillRectOnBitmap(bitmap, color, rect);
        else
            FillRectOnDC(dc, color, rect);
    }
    void Text(const RECT& rect, Gdiplus::ARGB color, const std::wstring& face, float size, bool rightToLeft,
              const std::wstring& text) const
    {
        if (text.empty())
            return;
        if (bitmap)
            DrawTextOnBitmap(rect, color, face.c_str(), size, rightToLeft, bitmap, text.c_str());
        else
            DrawTextOnDC(color, face.c_str(), size, rightToLeft, rect, dc, text.c_str());
    }
};

// A window class shared by every live control of one kind: registered by the first, given
// back by the last.
struct SkinControl::WindowClass {
    const wchar_t* name;
    int brush;  // stock object for the background
    // Counts control objects, not windows: a control takes its share at its first Create and gives
    // it back in its destructor, even if its window went earlier.
    int users;
    // The instance the class was registered with, kept because UnregisterClassW needs it again.
    HINSTANCE instance;
};

namespace {

LRESULT CALLBACK SkinControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// At most SkinTextMaxLength characters, never ending in half of a surrogate pair.
std::wstring BoundedText(const wchar_t* text)
{
    if (!text)
        return std::wstring();
    // Looking one character past the limit is enough to tell a text that just fits from one that
    // is too long, without scanning all of a long text.
    size_t length = wcsnlen(text, SkinTextMaxLength + 1);
    if (length > SkinTextMaxLength) {
        length = SkinTextMaxLength;
        // The cut has removed the low half of this pair, so the high half goes too and the result
        // is one character shorter than the limit.
        if (IS_HIGH_SURROGATE(text[length - 1]))
            --length;
    }
    return std::wstring(text, length);
}

// The skin face of the language, unless the language names none.
void TakeSkinFace(std::wstring& face)
{
    if (!SkinFontName.empty())
        face = SkinFontName;
}

BitmapPtr LoadSkinImage(const wchar_t* name)
{
    // Without the program's module the loader would read a file of that name instead. Decoded
    // once: a dialog that opens again asks for the same pictures.
    if (!InstanceHandle || !name)
        return BitmapPtr();
    return LoadCachedSkinImage(name, InstanceHandle);
}

// Two looks and an optional disabled look, all or none: nothing is kept when one is missing.
bool LoadLooks(const wchar_t* firstName, const wchar_t* secondName, const wchar_t* disabledName, BitmapPtr& first,
               BitmapPtr& second, BitmapPtr& disabled)
{
    // Held in locals until all have loaded, so a failure leaves the caller's pictures as they
    // were. A null disabledName is no failure, but a null first or second name is.
    BitmapPtr firstLook = LoadSkinImage(firstName);
    BitmapPtr secondLook = LoadSkinImage(secondName);
    BitmapPtr disabledLook = disabledName ? LoadSkinImage(disabledName) : BitmapPtr();
    if (!firstLook || !secondLook || (disabledName && !disabledLook))
        return false;
    first = std::move(firstLook);
    second = std::move(secondLook);
    disabled = std::move(disabledLook);
    return true;
}

// Wipes the picture to fully transparent. False sends PaintWindow to its direct path, so an old
// frame is not drawn over.
bool ClearBitmap(GpBitmap* bitmap)
{
    GpGraphics* raw = nullptr;
    if (gp::GdipGetImageGraphicsContext(bitmap, &raw) != Gdiplus::Ok)
        return false;
    const GraphicsPtr graphics(raw);
    return gp::GdipGraphicsClear(raw, 0) == Gdiplus::Ok;
}

// A picture of another size than the client area in both directions is scaled to fit it
// once, instead of at every paint. A failed scaling keeps the picture.
void FitToClient(BitmapPtr& image, int width, int height)
{
    if (!image || width <= 0 || height <= 0)
        return;
    const RECT size = GetBitmapRect(image.get());
    // One matching side is enough to leave the picture alone: 200 x 40 in a client area of 100 x
    // 40 stays as it is and is fitted at each paint.
    if (Width(size) == width || Height(size) == height)
        return;
    BitmapPtr scaled = ScaleBitmap(width, image.get(), height, PlaceFit, false, nullptr);
    if (scaled)
        image = std::move(scaled);
}

// A request is used up when its WM_MOUSELEAVE is delivered, so the move handlers renew it. Without
// it a press that slides off the control would get no message to end it.
void RequestMouseLeave(HWND hwnd)
{
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
}

// The user is counted only after registration has worked, so a failed call leaves nothing to give
// back.
bool AcquireClass(SkinControl::WindowClass& windowClass, HINSTANCE instance)
{
    if (windowClass.users == 0) {
        WNDCLASSEXW description{};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = SkinControlWindowProc;
        description.hInstance = instance;
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.hbrBackground = static_cast<HBRUSH>(GetStockObject(windowClass.brush));
        description.lpszClassName = windowClass.name;
        // A class left registered while windows of it still existed is as good as a new one.
        if (!RegisterClassExW(&description) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        windowClass.instance = instance;
    }
    ++windowClass.users;
    return true;
}

void ReleaseClass(SkinControl::WindowClass& windowClass)
{
    if (--windowClass.users == 0)
        UnregisterClassW(windowClass.name, windowClass.instance);  // fails while windows remain
}

}  // namespace

// ---- Pure decisions -------------------------------------------------------------------

Look ChooseButtonLook(bool pressed, bool latched, bool disabled, bool hasPressedImage, bool hasDisabledImage)
{
    // Disabled wins over pressed and latched, but only with a picture to show for it; otherwise a
    // disabled button keeps its pressed or normal look.
    if (disabled && hasDisabledImage)
        return LookDisabled;
    if ((pressed && hasPressedImage) || latched)
        return LookPressed;
    return LookNormal;
}

bool UsesPressedCaptionColor(bool pressed, bool latched, bool hasPressedImage)
{
    // Disabled plays no part here: a button both disabled and latched shows the disabled picture
    // with the pressed caption colour.
    return (pressed && hasPressedImage) || latched;
}

std::vector<RECT> LayoutSlideCells(const RECT& client, int count, bool vertical)
{
    std::vector<RECT> cells;
    if (count <= 0)
        return cells;
    // Rounded down, so the cells are equal and the remainder at the far end belongs to none: a
    // width of 101 with two items gives 0-50 and 50-100. A point in the remainder keeps the
    // current selection.
    const int step = (vertical ? Height(client) : Width(client)) / count;
    for (int i = 0; i < count; ++i) {
        if (vertical)
            cells.push_back(RECT{client.left, client.top + i * step, client.right, client.top + (i + 1) * step});
        else
            cells.push_back(RECT{client.left + i * step, client.top, client.left + (i + 1) * step, client.bottom});
    }
    return cells;
}

int HitTestSlideCells(const std::vector<RECT>& cells, int x, int y, int current)
{
    // WM_MOUSELEAVE carries an lParam of 0, which reads as this point. Keeping the current cell
    // stops a drag that leaves the control from jumping to the first one.
    if (x == 0 && y == 0)
        return current;
    const POINT point{x, y};
    for (size_t i = 0; i < cells.size(); ++i) {
        if (PtInRect(&cells[i], point))
            return static_cast<int>(i);
    }
    return current;
}

// Moves the thumb along one axis only and holds it inside the client area. With drag 0-50, client
// 0-100 and a travel of 70 it would lie at 70-120, so it is pushed back by 20 to 50-100. The near
// edge is checked last and therefore wins when the thumb is longer than the client area.
RECT PlaceSlideThumb(const RECT& drag, const RECT& client, int travelX, int travelY, bool vertical)
{
    RECT thumb = drag;
    if (vertical) {
        OffsetRect(&thumb, 0, travelY);
        if (thumb.bottom > client.bottom)
            OffsetRect(&thumb, 0, client.bottom - thumb.bottom);
        if (thumb.top < client.top)
            OffsetRect(&thumb, 0, client.top - thumb.top);
    } else {
        OffsetRect(&thumb, travelX, 0);
        if (thumb.right > client.right)
            OffsetRect(&thumb, client.right - thumb.right, 0);
        if (thumb.left < client.left)
            OffsetRect(&thumb, client.left - thumb.left, 0);
    }
    return thumb;
}

RECT CentreIconInCell(int iconWidth, int iconHeight, const RECT& cell)
{
    // Each direction is centred by itself, and one in which the icon is not smaller keeps the
    // cell's full extent. An icon 20 wide in a cell from 100 to 150 lies at 115-135.
    RECT place = cell;
    if (iconWidth < Width(cell)) {
        place.left = cell.left + (Width(cell) - iconWidth) / 2;
        place.right = place.left + iconWidth;
    }
    if (iconHeight < Height(cell)) {
        place.top = cell.top + (Height(cell) - iconHeight) / 2;
        place.bottom = place.top + iconHeight;
    }
    return place;
}

// ---- Common part ----------------------------------------------------------------------

namespace {

// One procedure for the three classes: the window's object is kept in its user data from
// WM_NCCREATE (CreateWindowEx's parameter) until WM_NCDESTROY or the object's destruction.
LRESULT CALLBACK SkinControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The link is made here so that the later messages of CreateWindowExW, WM_SIZE among them,
    // already reach the object. A message without a linked object gets the default handling.
    if (message == WM_NCCREATE) {
        auto* control = static_cast<SkinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        if (control)
            control->window = hwnd;
    }
    auto* control = reinterpret_cast<SkinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY && control) {
        // Unlinks both ways but does not delete the object: its owner does that. With window null
        // again, Repaint does nothing and Create may make a new window.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        control->window = nullptr;
        control = nullptr;
    }
    const auto defaultHandling = [&] { return DefWindowProcW(hwnd, message, wParam, lParam); };
    if (!control)
        return defaultHandling();
    // Out of memory while drawing: the window is left as it is.
    return GuardedCall(L"SkinControlWindowProc", defaultHandling,
                       [&] { return control->WndProc(hwnd, message, wParam, lParam); });
}

}  // namespace

// The derived part is already gone when this runs, so the window must no longer reach the object's
// virtual WndProc. The window itself is not destroyed here; if it lives on, it gets the default
// handling. The class is released last.
SkinControl::~SkinControl()
{
    if (window && GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (class_)
        ReleaseClass(*class_);
}

int SkinControl::CreateControlWindow(WindowClass& windowClass, HINSTANCE hinstance, HWND parentWindow, int controlId,
                                     int x, int y, int width, int height)
{
    if (window)
        return 0;  // one window per object
    // Stored before the window is made, because messages reach WndProc while CreateWindowExW is
    // still running.
    instance = hinstance;
    id = controlId;
    parent = parentWindow;
    // The object takes one share of the class however often it creates a window. After a failed
    // CreateWindowExW the share is kept for the next try, and the destructor gives it back.
    if (!class_) {
        if (!AcquireClass(windowClass, hinstance))
            return 0;
        class_ = &windowClass;
    }
    const HWND created = CreateWindowExW(0, windowClass.name, L"", WS_CHILD | WS_VISIBLE, x, y, width, height,
                                         parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                         hinstance, this);
    return created ? 1 : 0;
}

// UpdateWindow sends WM_PAINT at once, so painting is over before this returns. Callers must
// therefore change their state first. The background is not erased, as Paint covers it from the
// offscreen picture.
void SkinControl::Repaint() const
{
    if (!window)
        return;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

RECT SkinControl::ClientRect() const
{
    RECT client{};
    if (window)
        GetClientRect(window, &client);
    return client;
}

int SkinControl::PaintWindow(HWND hwnd)
{
    const PaintDC paint(hwnd);
    const HDC dc = paint.get();
    if (!dc)
        return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    // The picture follows the client size, should the owner ever resize the control.
    if (offscreen_) {
        const RECT size = GetBitmapRect(offscreen_.get());
        if (Width(size) != Width(client) || Height(size) != Height(client))
            offscreen_.reset();
    }
    // Kept from one paint to the next and made anew only after a size change or an earlier
    // failure.
    if (!offscreen_)
        offscreen_ = CreateFilledBitmap(Width(client), Height(client), 0);
    // The kept picture still holds the last paint, so it is cleared before anything transparent is
    // drawn on it. The finished picture then goes to the window in one copy, which avoids flicker;
    // the direct path draws the same layers one by one.
    if (offscreen_ && ClearBitmap(offscreen_.get())) {
        Paint(SkinCanvas{offscreen_.get(), nullptr}, client);
        DrawBitmapOnDC(dc, offscreen_.get(), nullptr, PlaceCopy, client);
    } else {
        Paint(SkinCanvas{nullptr, dc}, client);
    }
    return 0;
}

// Cuts the window to the shape of the picture's alpha. It needs the window, so Create has to come
// first; before that it returns 0. Until SetWindowRgn succeeds the region is still owned here and
// is freed on failure.
int SkinControl::ApplyRegionFromImage(const wchar_t* name, HRGN& region) const
{
    const BitmapPtr image = LoadSkinImage(name);
    if (!image)
        return 0;
    UniqueRegion shape = CreateRegionFromAlpha(image.get());
    if (!shape || !window || !SetWindowRgn(window, shape.get(), TRUE))
        return 0;
    region = shape.release();  // the window's now
    return 1;
}

namespace {

SkinControl::WindowClass* ButtonClass()
{
    // A function static, so every button shares one user count. The null brush means the system
    // paints no background of its own.
    static SkinControl::WindowClass windowClass{L"ClsSkinButton", NULL_BRUSH, 0, nullptr};
    return &windowClass;
}

SkinControl::WindowClass* StaticClass()
{
    static SkinControl::WindowClass windowClass{L"ClsSkinStatic", NULL_BRUSH, 0, nullptr};
    return &windowClass;
}

SkinControl::WindowClass* SlideClass()
{
    static SkinControl::WindowClass windowClass{L"ClsSlideButton", WHITE_BRUSH, 0, nullptr};
    return &windowClass;
}

}  // namespace

// ---- SkinButton -----------------------------------------------------------------------

int SkinButton::Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height)
{
    return CreateControlWindow(*ButtonClass(), hinstance, parentWindow, controlId, x, y, width, height);
}

// A click is a press and a release inside the control. Sliding off clears pressed, so a later
// release finds nothing to finish and sends no command.
LRESULT SkinButton::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!disabled)
            RequestMouseLeave(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        if (!pressed && !disabled) {
            pressed = 1;
            Repaint();
        }
        return 0;
    case WM_LBUTTONUP:
        if (pressed && !disabled) {
            pressed = 0;
            // A click only ever latches; a second click leaves the button latched. Releasing it is
            // up to the owner, through SetCheck(0).
            if (toggle)
                latched = 1;
            Repaint();
            // The parent may delete this object while it handles the command.
            const HWND target = parent;
            const int commandId = id;
            SendMessageW(target, WM_COMMAND, static_cast<WPARAM>(commandId), 0);
        }
        return 0;
    case WM_MOUSELEAVE:
        pressed = 0;  // slid off: no command
        Repaint();
        break;
    case WM_SIZE:
        // Pictures set before Create are fitted here by the WM_SIZE that creation sends. Those set
        // later stay at their own size until the next WM_SIZE and are fitted at each paint.
        FitToClient(normalImage, LOWORD(lParam), HIWORD(lParam));
        FitToClient(pressedImage, LOWORD(lParam), HIWORD(lParam));
        FitToClient(disabledImage, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_DESTROY:
        return OnDestroy();
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int SkinButton::OnPaint(HWND hwnd) { return PaintWindow(hwnd); }

GpBitmap* SkinButton::FaceImage() const
{
    switch (ChooseButtonLook(pressed != 0, latched != 0, disabled != 0, pressedImage != nullptr,
                             disabledImage != nullptr)) {
    case LookDisabled:
        return disabledImage.get();
    case LookPressed:
        // Latched without a pressed picture: the normal one.
        return pressedImage ? pressedImage.get() : normalImage.get();
    default:
        return normalImage.get();
    }
}

void SkinButton::Paint(const SkinCanvas& canvas, const RECT& client)
{
    // Drawn first, so that it shows through the transparent parts of the face.
    if (background)
        canvas.Image(background.get(), client);
    if (GpBitmap* face = FaceImage())
        canvas.Image(face, client);
    else
        canvas.Fill(fillColor, client);
    const bool pressedLook = UsesPressedCaptionColor(pressed != 0, latched != 0, pressedImage != nullptr);
    canvas.Text(client, pressedLook ? pressedColor : normalColor, faceName, fontSize, rightToLeft != 0, caption);
}

// Does not repaint: the new caption shows at the next paint. Null clears it.
void SkinButton::SetText(const wchar_t* text) { caption = BoundedText(text); }

void SkinButton::SetFont(Gdiplus::ARGB color, float size, Gdiplus::ARGB pressedTextColor)
{
    TakeSkinFace(faceName);
    normalColor = color;
    fontSize = size;
    pressedColor = pressedTextColor;
}

int SkinButton::SetImages(const wchar_t* normalName, const wchar_t* pressedName, const wchar_t* disabledName)
{
    // Dropped before loading, so after a failure the button has no pictures at all and Paint falls
    // back to fillColor.
    normalImage.reset();
    pressedImage.reset();
    disabledImage.reset();
    if (!InstanceHandle || !normalName || !pressedName)
        return 0;
    return LoadLooks(normalName, pressedName, disabledName, normalImage, pressedImage, disabledImage) ? 1 : 0;
}

int SkinButton::SetBackground(BitmapPtr bitmap)
{
    // Null keeps the background set earlier, so the result tells whether there is one now, not
    // whether this call brought it.
    if (bitmap)
        background = std::move(bitmap);
    return background ? 1 : 0;
}

int SkinButton::SetRegion(const wchar_t* name) { return ApplyRegionFromImage(name, region); }

void SkinButton::SetCheck(int value)
{
    // Ignored on a plain button, which would otherwise stay in its pressed look with no click to
    // change it.
    if (!toggle)
        return;
    latched = value;
    Repaint();
}

// ---- SkinStatic -----------------------------------------------------------------------

int SkinStatic::Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height)
{
    return CreateControlWindow(*StaticClass(), hinstance, parentWindow, controlId, x, y, width, height);
}

LRESULT SkinStatic::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        FitToClient(normalBackground, LOWORD(lParam), HIWORD(lParam));
        FitToClient(disabledBackground, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_DESTROY:
        return OnDestroy();
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int SkinStatic::OnPaint(HWND hwnd) { return PaintWindow(hwnd); }

void SkinStatic::Paint(const SkinCanvas& canvas, const RECT& client)
{
    // Disabled without a picture for it shows the normal one; with neither, the area is filled.
    GpBitmap* look = disabled && disabledBackground ? disabledBackground.get() : normalBackground.get();
    if (look)
        canvas.Image(look, client);
    else
        canvas.Fill(fillColor, client);
    canvas.Text(client, textColor, faceName, fontSize, rightToLeft != 0, text);
}

void SkinStatic::SetText(const wchar_t* value)
{
    // Unlike the button's caption, a null leaves the text as it was; an empty string clears it.
    // The repaint happens either way.
    if (value)
        text = BoundedText(value);
    Repaint();
}

void SkinStatic::SetFont(Gdiplus::ARGB color, float size)
{
    TakeSkinFace(faceName);
    textColor = color;
    fontSize = size;
}

int SkinStatic::LoadPrintEditImages()
{
    // Both pictures are loaded before either is stored, so a failure keeps the earlier
    // backgrounds.
    BitmapPtr normal = LoadSkinImage(L"PrintEditBk_n.png");
    BitmapPtr disabledLook = LoadSkinImage(L"PrintEditBk_d.png");
    if (!normal || !disabledLook)
        return 0;
    normalBackground = std::move(normal);
    disabledBackground = std::move(disabledLook);
    return 1;
}

// ---- SlideButton ----------------------------------------------------------------------

SlideButton::~SlideButton()
{
    // The list holds plain pointers that this object owns, so each item is deleted before the list
    // drops its entries.
    for (int i = items.GetCount() - 1; i >= 0; --i)
        delete static_cast<SlideItem*>(items.GetAt(i));
    items.DeleteAll();
}

int SlideButton::Create(HINSTANCE hinstance, HWND parentWindow, int controlId, int x, int y, int width, int height)
{
    if (!CreateControlWindow(*SlideClass(), hinstance, parentWindow, controlId, x, y, width, height))
        return 0;
    LayoutCells();  // items added before the window had a size
    return 1;
}

// Null for an index outside the list, which covers a selection while there are no items. The loops
// that run over the list's own count use the result unchecked.
SlideItem* SlideButton::Item(int index)
{
    if (index < 0 || index >= items.GetCount())
        return nullptr;
    return static_cast<SlideItem*>(items.GetAt(index));
}

std::vector<RECT> SlideButton::Cells()
{
    std::vector<RECT> cells;
    for (int i = 0; i < items.GetCount(); ++i)
        cells.push_back(Item(i)->cell);
    return cells;
}

void SlideButton::LayoutCells()
{
    // Without a window the client area is empty and every cell gets no size, which is why Create
    // lays them out again.
    const std::vector<RECT> cells = LayoutSlideCells(ClientRect(), itemCount, vertical != 0);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        if (SlideItem* item = Item(i))
            item->cell = cells[static_cast<size_t>(i)];
    }
}

// A point outside all cells keeps the selection, so dragging past the end of the control does not
// lose it.
void SlideButton::HitTest() { selected = HitTestSlideCells(Cells(), currentX, currentY, selected); }

LRESULT SlideButton::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!pressed && !disabled) {
            // The press itself selects the cell under the mouse, and that cell becomes the start
            // of the drag. With cells 0-50 and 50-100, a press at 60 puts the thumb at 50-100;
            // moving to 30 is a travel of -30, so the thumb lies at 20-70 and the first cell is
            // selected.
            pressed = 1;
            currentX = pressX = LOWORD(lParam);
            currentY = pressY = HIWORD(lParam);
            HitTest();
            if (const SlideItem* item = Item(selected))
                dragRect = item->cell;
            Repaint();
        }
        return 0;
    case WM_MOUSEMOVE:
        if (pressed && !disabled) {
            // Asked for only during a drag, as leaving matters only then.
            RequestMouseLeave(hwnd);
            currentX = LOWORD(lParam);
            currentY = HIWORD(lParam);
            HitTest();
            Repaint();
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
        // Leaving the control ends the drag like a release and also sends the command, whereas the
        // button drops its click. The command goes out even when the selection is the same as
        // before.
        if (pressed && !disabled) {
            currentX = LOWORD(lParam);
            currentY = HIWORD(lParam);
            HitTest();
            pressed = 0;
            // The drag is over before the repaint, so Paint puts the thumb in the selected cell
            // instead of at the mouse's travel.
            currentX = currentY = pressX = pressY = -1;
            Repaint();
            // The parent may delete this object while it handles the command.
            const HWND target = parent;
            const int commandId = id;
            const int index = selected;
            SendMessageW(target, WM_COMMAND, static_cast<WPARAM>(commandId), static_cast<LPARAM>(index));
        }
        return 0;
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_DESTROY:
        return OnDestroy();
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int SlideButton::OnPaint(HWND hwnd) { return PaintWindow(hwnd); }

void SlideButton::Paint(const SkinCanvas& canvas, const RECT& client)
{
    if (background)
        canvas.Image(background.get(), client);
    GpBitmap* look = disabled && disabledFrame ? disabledFrame.get() : frame.get();
    if (look)
        canvas.Image(look, client);
    else
        canvas.Fill(fillColor, client);

    if (thumb) {
        // During a drag the thumb follows the mouse from dragRect; at rest it fills the selected
        // cell. A disabled control at rest shows none.
        if (pressed) {
            canvas.Image(thumb.get(),
                         PlaceSlideThumb(dragRect, client, currentX - pressX, currentY - pressY, vertical != 0));
        } else if (!disabled) {
            if (const SlideItem* item = Item(selected))
                canvas.Image(thumb.get(), item->cell);
        }
    }

    // Items come after the thumb so that it does not cover their icons and captions.
    if (SlideItem* item = Item(selected))
        PaintItem(canvas, *item, true);
    for (int i = 0; i < items.GetCount(); ++i) {
        if (i != selected)
            PaintItem(canvas, *Item(i), false);
    }
}

void SlideButton::PaintItem(const SkinCanvas& canvas, SlideItem& item, bool isSelected)
{
    GpBitmap* icon = isSelected ? item.selectedIcon.get() : item.normalIcon.get();
    if (icon) {
        const RECT size = GetBitmapRect(icon);
        canvas.Image(icon, CentreIconInCell(Width(size), Height(size), item.cell));
    }
    // Disabling changes the colour of the selected item's caption only; the others keep textColor.
    const Gdiplus::ARGB color = !isSelected ? textColor : disabled ? disabledSelectedColor : selectedColor;
    canvas.Text(item.cell, color, faceName, fontSize, rightToLeft != 0, item.text);
}

void SlideButton::SetFont(Gdiplus::ARGB color, float size, Gdiplus::ARGB selectedTextColor,
                          Gdiplus::ARGB disabledSelectedTextColor)
{
    TakeSkinFace(faceName);
    textColor = color;
    fontSize = size;
    selectedColor = selectedTextColor;
    disabledSelectedColor = disabledSelectedTextColor;
}

int SlideButton::SetImages(const wchar_t* frameName, const wchar_t* disabledFrameName, const wchar_t* thumbName)
{
    frame.reset();
    disabledFrame.reset();
    thumb.reset();
    // The thumb goes in as the second required look, as a frame without a thumb is not kept. The
    // disabled frame is last because it may be left out.
    return LoadLooks(frameName, thumbName, disabledFrameName, frame, thumb, disabledFrame) ? 1 : 0;
}

int SlideButton::SetBackground(BitmapPtr bitmap)
{
    if (bitmap)
        background = std::move(bitmap);
    return background ? 1 : 0;
}

int SlideButton::SetRegion(const wchar_t* name) { return ApplyRegionFromImage(name, region); }

bool SlideButton::AddItemPair(std::unique_ptr<SlideItem> first, std::unique_ptr<SlideItem> second)
{
    // Ownership passes to the list only once it has taken the pointer; until then the unique_ptr
    // still deletes the item on a failure.
    if (items.AddData(first.get()) < 0)
        return false;
    first.release();
    if (items.AddData(second.get()) < 0) {
        // Takes the first item out again, so the list never keeps half a pair.
        delete static_cast<SlideItem*>(items.DeleteTail());
        return false;
    }
    second.release();
    // Set before LayoutCells, which divides the client area by it: a second pair turns two cells
    // into four, and the earlier items shrink as well.
    itemCount = items.GetCount();
    LayoutCells();
    Repaint();
    return true;
}

int SlideButton::AddIconItems(const wchar_t* normal1, const wchar_t* selected1, const wchar_t* normal2,
                              const wchar_t* selected2)
{
    auto first = std::make_unique<SlideItem>();
    auto second = std::make_unique<SlideItem>();
    first->normalIcon = LoadSkinImage(normal1);
    first->selectedIcon = LoadSkinImage(selected1);
    second->normalIcon = LoadSkinImage(normal2);
    second->selectedIcon = LoadSkinImage(selected2);
    // One missing icon drops the whole pair before the list is touched.
    if (!first->normalIcon || !first->selectedIcon || !second->normalIcon || !second->selectedIcon)
        return 0;
    return AddItemPair(std::move(first), std::move(second)) ? 1 : 0;
}

int SlideButton::AddTextItems(const wchar_t* text1, const wchar_t* text2)
{
    auto first = std::make_unique<SlideItem>();
    auto second = std::make_unique<SlideItem>();
    // A null text becomes an empty caption, which is not drawn; the item still takes up a cell.
    first->text = BoundedText(text1);
    second->text = BoundedText(text2);
    return AddItemPair(std::move(first), std::move(second)) ? 1 : 0;
}

void SlideButton::Disable()
{
    // The flag alone makes WndProc ignore the mouse and changes the look, so it also works before
    // Create. EnableWindow then stops the system from sending mouse input to an existing window.
    disabled = 1;
    Repaint();
    if (window)
        EnableWindow(window, FALSE);
}
