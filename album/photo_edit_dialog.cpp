#include "album/photo_edit_dialog.h"

#include <array>
#include <string>
#include <utility>

#include "album/editor_state.h"
#include "album/photo_edit_geometry.h"
#include "foundation/file_kind.h"
#include "foundation/dialog_kit.h"
#include "foundation/dialog_parts.h"
#include "foundation/dialog_seams.h"
#include "foundation/gdiplus_handles.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/modal_loop.h"
#include "foundation/photo_loading.h"
#include "foundation/shell_state.h"
#include "foundation/skin_dialog.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

HWND PhotoEditWindow = nullptr;
std::wstring PhotoEditPath;
RECT PhotoEditCrop{};
int PhotoEditSaved = 0;

namespace {

using namespace PhotoEditGeometry;

constexpr Gdiplus::ARGB ValueColor = 0xFF2D2D2D;
constexpr Gdiplus::ARGB SavedBorder = 0x00FFFFFF;  // transparent white round a smaller photo
constexpr float ValueSize = 24;
constexpr SIZE DialogSize{DialogRect.right, DialogRect.bottom};

INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of the one dialog; everything in it lasts for one opening.
struct PhotoEditState : SkinDialog {
    PhotoEditState()
    {
        name = L"PhotoEditDlgProc";
        handle = HandleMessage;
    }

    Orientation orientation = Orientation::Wide;
    const LayoutPlaces* places = &PlacesFor(Orientation::Wide);
    DialogDone done;

    int zoomLevel = FittedLevel;
    bool contrastMode = false;
    int contrast = 0;          // the value shown on the slider
    int appliedContrast = 0;   // the level PhotoEditAdjusted carries
    PressTracker toolPress;  // the tool button held down
    bool tracking = false;
    bool pannable = false;
    POINT lastPan{};

    std::array<RECT, ToolCount> buttons{};
    RECT slider{};
    RECT fitted{};
    ZoomPlacement zoom{};

    BitmapPtr photo;       // the photo as loaded (at the working size) and turned
    BitmapPtr adjusted;    // the photo with the contrast applied
    BitmapPtr zoomed;      // the adjusted photo at the zoom level's size
    BitmapPtr screen;      // the screen as it was when the dialog opened
    BitmapPtr composition; // everything but the knob and its value
    BitmapPtr background, toolbar, track, knob;
    std::array<BitmapPtr, ToolCount> toolImages[LookCount];  // by Look, then tool; none disabled
};
PhotoEditState PhotoEdit;

SIZE SizeOf(GpBitmap* bitmap)
{
    const RECT r = GetBitmapRect(bitmap);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

BitmapPtr LoadSkin(const wchar_t* name) { return LoadImageResourceOrFile(name, InstanceHandle); }

// The photo at the size the dialog works on; null for a file that is not a picture, is damaged
// or too large for the memory budget.
BitmapPtr LoadWorkingPhoto(const std::wstring& path, const RECT& area)
{
    const SIZE most = WorkingPhotoSize(SIZE{LONG_MAX, LONG_MAX}, area);
    BitmapPtr loaded = LoadPhoto(path, most.cx, most.cy, nullptr, nullptr);
    if (!loaded)
        return nullptr;
    const SIZE own = SizeOf(loaded.get());
    const SIZE working = WorkingPhotoSize(own, area);
    if (working.cx == own.cx && working.cy == own.cy)
        return loaded;
    return ScaleBitmap(working.cx, loaded.get(), working.cy, PlaceStretch, false, nullptr);
}

void FreePhotoEditImages()
{
    PhotoEditState& s = PhotoEdit;
    for (BitmapPtr* image : {&s.photo, &s.adjusted, &s.zoomed, &s.screen, &s.composition, &s.picture, &s.background,
                             &s.toolbar, &s.track, &s.knob})
        image->reset();
    for (auto& images : s.toolImages)
        for (BitmapPtr& image : images)
            image.reset();
}

// The images, the layout's places and the photo; false when any does not load.
bool LoadPhotoEditSkins()
{
    PhotoEditState& s = PhotoEdit;
    std::array<SIZE, ToolCount> sizes{};
    for (int i = 0; i < ToolCount; ++i) {
        for (const Look look : {LookNormal, LookPressed}) {
            const wchar_t* name = look == LookPressed ? ToolImageNames[i].pressed : ToolImageNames[i].normal;
            if (!(s.toolImages[look][i] = LoadSkin(name)))
                return false;
        }
        sizes[i] = SizeOf(s.toolImages[LookNormal][i].get());
    }
    s.track = LoadSkin(L"contrast_Slide.png");
    s.knob = LoadSkin(L"contrast_slide_bar.png");
    s.background = LoadSkin(s.places->background);
    s.toolbar = LoadSkin(s.places->toolbar);
    if (!s.track || !s.knob || !s.background || !s.toolbar)
        return false;
    s.buttons = ToolButtonPlaces(*s.places, sizes);
    s.slider = SliderRect(*s.places, SizeOf(s.track.get()));

    s.photo = LoadWorkingPhoto(PhotoEditPath, s.places->photoArea);
    s.adjusted = CloneBitmap(s.photo.get());
    return s.photo && s.adjusted;
}

// Makes the zoomed picture for the current level from the adjusted photo. The picture is
// centred again unless asked to keep its place (same level, new contrast). False when it
// cannot be made; the old picture then stays.
bool ZoomPhotoEditImage(bool recentre = true)
{
    PhotoEditState& s = PhotoEdit;
    const RECT& area = s.places->photoArea;
    s.fitted = FittedPhotoRect(area, SizeOf(s.adjusted.get()));
    const ZoomStep step = ZoomedSize(SIZE{s.fitted.right - s.fitted.left, s.fitted.bottom - s.fitted.top}, s.zoomLevel);
    // Exactly the level's size: fitting would lose a pixel where the sides round differently.
    BitmapPtr zoomed = ScaleBitmap(step.size.cx, s.adjusted.get(), step.size.cy, PlaceStretch, false, nullptr);
    if (!zoomed)
        return false;
    const SIZE made = SizeOf(zoomed.get());
    const bool samePlace = !recentre && s.zoomed && made.cx == s.zoom.image.right - s.zoom.image.left &&
                           made.cy == s.zoom.image.bottom - s.zoom.image.top;
    s.zoomed = std::move(zoomed);
    s.zoomLevel = step.level;
    if (!samePlace)
        s.zoom = CentreZoomed(area, s.fitted, made);
    s.pannable = s.zoom.pannable;
    return true;
}

void DrawKnobAndValue(GpGraphics* graphics)
{
    const PhotoEditState& s = PhotoEdit;
    DrawBitmapOnGraphics(graphics, DrawTarget::Bitmap, DialogSize, KnobBox(s.slider, s.contrast), s.knob.get(), nullptr,
                         PlaceFit);
    DrawTextFitted(graphics, std::to_wstring(s.contrast).c_str(), ValueColor, SkinFontName.c_str(), ValueSize,
                   RightToLeft, ValueBox(s.slider, s.contrast));
}

// The composition and the picture shown from it. False when a picture cannot be made.
bool ComposePhotoEdit()
{
    PhotoEditState& s = PhotoEdit;
    {
        const GraphicsPtr graphics = CreateGraphicsOnBitmap(s.composition.get());
        if (!graphics)
            return false;
        GpGraphics* g = graphics.get();
        const auto draw = [g](const RECT& dst, GpBitmap* image, const RECT* src, int mode) {
            DrawBitmapOnGraphics(g, DrawTarget::Bitmap, DialogSize, dst, image, src, mode);
        };
        draw(DialogRect, s.screen.get(), &DialogRect, PlaceCopy);
        DrawVeil(g, VeilHalf);
        draw(DialogRect, s.background.get(), nullptr, PlaceFit);
        if (!IsRectEmpty(&s.zoom.visible))
            draw(s.zoom.visible, s.zoomed.get(), &s.zoom.source, PlaceStretch);
        draw(s.places->toolbarArea, s.toolbar.get(), nullptr, PlaceFit);
        for (int i = 0; i < ToolCount; ++i) {
            const bool down = s.toolPress.IsPressed(i) || (i == static_cast<int>(Tool::Contrast) && s.contrastMode);
            draw(s.buttons[i], s.toolImages[down ? LookPressed : LookNormal][i].get(), nullptr, PlaceFit);
        }
        if (s.contrastMode)
            draw(s.slider, s.track.get(), nullptr, PlaceFit);
    }
    BitmapPtr shown = CloneBitmap(s.composition.get());
    if (!shown)
        return false;
    if (s.contrastMode) {
        const GraphicsPtr graphics = CreateGraphicsOnBitmap(shown.get());
        DrawKnobAndValue(graphics.get());
    }
    s.picture = std::move(shown);
    return true;
}

void Recompose(HWND window)
{
    ComposePhotoEdit();
    InvalidateRect(window, nullptr, FALSE);
}

// While the knob is dragged: only the slider is drawn again, straight onto the window.
void DrawContrastSlider(HWND window)
{
    const PhotoEditState& s = PhotoEdit;
    {
        const GraphicsPtr graphics = CreateGraphicsOnBitmap(s.picture.get());
        if (!graphics)
            return;
        gp::GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
        DrawBitmapOnGraphics(graphics.get(), DrawTarget::Bitmap, DialogSize, s.slider, s.composition.get(), &s.slider,
                             PlaceStretch);
        gp::GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceOver);
        DrawKnobAndValue(graphics.get());
    }
    const WindowDC dc(window);
    DrawBitmapOnDC(dc.get(), s.picture.get(), &s.slider, PlaceCopy, s.slider);
}

bool InitPhotoEdit(HWND window)
{
    PhotoEditState& s = PhotoEdit;
    s.zoomLevel = FittedLevel;
    s.contrastMode = false;
    s.contrast = 0;
    s.appliedContrast = 0;
    s.toolPress.Drop();
    s.tracking = false;
    s.pannable = false;
    s.composition = CreateFilledBitmap(DialogSize.cx, DialogSize.cy, 0xFF000000);
    s.screen = DialogCalls.captureScreen();
    if (!s.composition || !s.screen || !LoadPhotoEditSkins())
        return false;
    return ZoomPhotoEditImage() && ComposePhotoEdit();
}

// ---- Actions ------------------------------------------------------------------------------

// The picture OK saves: the visible part at the fitted level and above, else the whole zoomed
// picture inside a transparent border.
BitmapPtr MakeSavedPicture()
{
    const PhotoEditState& s = PhotoEdit;
    const SavedPicture saved = SavedPictureFor(s.zoomLevel, SizeOf(s.zoomed.get()), s.zoom.source);
    if (saved.crop) {
        const RECT& r = saved.source;
        return CropBitmap(s.zoomed.get(), r.left, r.top, r.right, r.bottom);
    }
    BitmapPtr canvas = CreateFilledBitmap(saved.canvas.cx, saved.canvas.cy, SavedBorder);
    if (canvas)
        DrawBitmapOnBitmap(canvas.get(), saved.photoOnCanvas, s.zoomed.get(), nullptr, PlaceFit);
    return canvas;
}

// Saves the picture as a new PNG of the open album's work folder.
bool SavePhotoEdit()
{
    CAlbum* album = AlbumEditor.album.get();
    const BitmapPtr picture = MakeSavedPicture();
    const std::wstring file = album ? album->NewWorkFileName(L"png") : std::wstring();
    std::wstring written;
    if (!picture || file.empty() || !SaveImageToFile(picture.get(), FileKindPng, file, &written))
        return false;
    const SIZE size = SizeOf(picture.get());
    PhotoEditPath = written;
    PhotoEditCrop = RECT{0, 0, size.cx, size.cy};
    return true;
}

void FinishPhotoEdit(HWND window, int saved)
{
    PhotoEditSaved = saved;
    if (!saved)
        PhotoEditCrop = RECT{};
    PhotoEdit.done.Set();
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void OnOk(HWND window)
{
    if (SavePhotoEdit()) {
        FinishPhotoEdit(window, 1);
        return;
    }
    DialogCalls.messageBox(LoadText(TextSaveFailed).c_str(), window, MessageBoxOk);
    FinishPhotoEdit(window, 0);
}

// A quarter turn of the photo and its adjusted copy; a turn that cannot be made leaves both.
void Turn(HWND window, float degrees)
{
    PhotoEditState& s = PhotoEdit;
    BitmapPtr photo = RotateImage(s.photo.get(), degrees);
    BitmapPtr adjusted = photo ? RotateImage(s.adjusted.get(), degrees) : nullptr;
    if (!adjusted)
        return;
    s.photo = std::move(photo);
    s.adjusted = std::move(adjusted);
    ZoomPhotoEditImage();
    Recompose(window);
}

void Zoom(HWND window, Tool tool)
{
    PhotoEditState& s = PhotoEdit;
    const int before = s.zoomLevel;
    s.zoomLevel = LevelAfter(tool, before);
    if (!ZoomPhotoEditImage())
        s.zoomLevel = before;
    Recompose(window);
}

void RunTool(HWND window, Tool tool)
{
    PhotoEditState& s = PhotoEdit;
    switch (tool) {
    case Tool::Ok:
        OnOk(window);
        break;
    case Tool::Close:
        FinishPhotoEdit(window, 0);
        break;
    case Tool::TurnLeft:
        Turn(window, 270);
        break;
    case Tool::TurnRight:
        Turn(window, 90);
        break;
    case Tool::ZoomOut:
    case Tool::ZoomIn:
        Zoom(window, tool);
        break;
    case Tool::Contrast:
        s.contrastMode = true;
        s.contrast = 0;
        Recompose(window);
        break;
    }
}

// The slider's value on release: the photo takes it (limited), once.
void ApplyContrast(HWND window)
{
    PhotoEditState& s = PhotoEdit;
    const int level = AppliedContrast(s.contrast);
    if (level != s.appliedContrast) {
        BitmapPtr adjusted = AdjustContrast(CloneBitmap(s.photo.get()), level);
        if (adjusted) {
            s.adjusted = std::move(adjusted);
            s.appliedContrast = level;
            ZoomPhotoEditImage(false);
        }
    }
    Recompose(window);
}

// ---- Pointer ------------------------------------------------------------------------------

void OnPhotoEditDown(HWND window, POINT point)
{
    PhotoEditState& s = PhotoEdit;
    s.tracking = false;
    s.toolPress.Drop();
    const int tool = ToolAt(s.buttons, point);
    if (tool == static_cast<int>(Tool::Contrast) && s.contrastMode) {
        s.contrastMode = false;
        Recompose(window);
    } else if (tool >= 0) {
        s.contrastMode = false;
        s.toolPress.Press(tool);
        s.tracking = true;
        Recompose(window);
    } else if (s.contrastMode && PtInRect(&s.slider, point)) {
        s.tracking = true;
        s.contrast = ContrastAtPointer(s.slider, point.x);
        DrawContrastSlider(window);
    } else if (s.pannable) {
        s.tracking = true;
        s.lastPan = point;
    }
    if (s.tracking)
        SetCapture(window);
}

void OnPhotoEditMove(POINT point, HWND window)
{
    PhotoEditState& s = PhotoEdit;
    if (s.toolPress.pressed() >= 0) {
        if (s.toolPress.Move(point, [&s](int tool) { return s.buttons[tool]; })) {
            s.tracking = false;
            ReleaseCapture();
            Recompose(window);
        }
    } else if (s.contrastMode && PtInRect(&s.slider, point)) {
        s.contrast = ContrastAtPointer(s.slider, point.x);
        DrawContrastSlider(window);
    } else if (s.pannable) {
        s.zoom = PanZoomed(s.zoom, s.places->photoArea, point.x - s.lastPan.x, point.y - s.lastPan.y);
        s.lastPan = point;
        Recompose(window);
    }
}

void OnPhotoEditUp(HWND window)
{
    PhotoEditState& s = PhotoEdit;
    s.tracking = false;
    ReleaseCapture();
    if (s.contrastMode) {
        ApplyContrast(window);
        return;
    }
    // Sliding off the tool had dropped its press: the release acts wherever it is.
    const int tool = s.toolPress.Take();
    if (tool >= 0)
        RunTool(window, static_cast<Tool>(tool));
}

POINT PointOf(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

INT_PTR HandleMessage(SkinDialog&, HWND window, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PhotoEditWindow = window;
        if (!InitPhotoEdit(window))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return FALSE;
    case WM_LBUTTONDOWN:
        OnPhotoEditDown(window, PointOf(lParam));
        return TRUE;
    case WM_MOUSEMOVE:
        if (PhotoEdit.tracking)
            OnPhotoEditMove(PointOf(lParam), window);
        return TRUE;
    case WM_LBUTTONUP:
        if (PhotoEdit.tracking)
            OnPhotoEditUp(window);
        return TRUE;
    case WM_DESTROY:
        FreePhotoEditImages();
        PhotoEditWindow = nullptr;
        PhotoEdit.tracking = false;
        PhotoEdit.done.Set();
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int OpenPhotoEditDialog(HWND parent, const RECT& targetSlot)
{
    PhotoEditSaved = 0;
    PhotoEditCrop = RECT{};
    // One dialog at a time.
    if (PhotoEditWindow || !parent || !InstanceHandle)
        return 0;
    PhotoEdit.orientation = OrientationForSlot(targetSlot);
    PhotoEdit.places = &PlacesFor(PhotoEdit.orientation);
    PhotoEdit.done.Reset();
    const HWND dialog = OpenSkinDialog(InstanceHandle, DialogPhotoEdit, parent, PhotoEdit);
    if (dialog && !PhotoEdit.done.IsSet()) {
        // Above the editor's title bar, panels and buttons, which are its siblings.
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(dialog);
        // A quit request ends the loop early: the dialog goes as if closed.
        if (!RunModalLoop(PhotoEdit.done) && IsWindow(dialog))
            DestroyWindow(dialog);
    }
    if (!PhotoEditSaved)
        PhotoEditCrop = RECT{};
    return PhotoEditSaved;
}
