#include "viewer/viewer_edits.h"

#include <shlobj.h>

#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/program_messages.h"
#include "foundation/save_question.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/textures.h"
#include "viewer/screen_viewer.h"
#include "viewer/viewer_geometry.h"
#include "viewer/viewer_state.h"

using namespace ViewerGeometry;

BitmapPtr MakeRotatedBitmap(GpBitmap* bitmap, int degrees)
{
    if (!bitmap)
        return nullptr;
    BitmapPtr copy = CloneBitmap(bitmap);
    if (!copy || degrees <= 0)
        return copy;
    const RECT r = GetBitmapRect(copy.get());
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w % 2 != 0 || h % 2 != 0) {
        copy = ScaleBitmap(w & ~1, copy.get(), h & ~1, 6, true, nullptr);
        if (!copy)
            return nullptr;
    }
    if (degrees == 180) {
        const BitmapPtr half = RotateImage(copy.get(), 90);
        return half ? RotateImage(half.get(), 90) : nullptr;
    }
    return RotateImage(copy.get(), static_cast<float>(degrees));
}

namespace ViewerScreen {

namespace {

constexpr RECT SliderBar{573, 424, 1024, 464};

// The level the imaging operation takes for a knob value.
int ContrastLevel(int knobValue) { return 10 * knobValue; }

// The shown photo fitted to the screen, as its texture shows it: from the whole image when it
// is decoded already, else decoded at the smallest size that covers the screen.
BitmapPtr MakeScreenPicture()
{
    BitmapPtr decoded;
    GpBitmap* source = Viewer.state.photoBitmap.get();
    int photoWidth = 0, photoHeight = 0;
    if (!source && Viewer.state.photoBitmapPending) {
        decoded = LoadPhoto(CurrentPath(), ScreenWidth, ScreenHeight, &photoWidth, &photoHeight);
        source = decoded.get();
    }
    if (!source)
        source = CurrentPhotoBitmap();
    if (!IsImageValid(source))
        return nullptr;
    if (!decoded) {
        const RECT whole = GetBitmapRect(source);
        photoWidth = whole.right;
        photoHeight = whole.bottom;
    }
    // The box of the photo's own size, as its texture was made, so that the two match.
    int width = ScreenWidth;
    int height = ScreenHeight;
    FitBoxToPhoto(width, height, photoWidth, photoHeight);
    return ScaleBitmap(width, source, height, PlaceFit, false, nullptr);
}

// The shown texture gets the edited picture: written into it in place when it was made from a
// picture of that size (the photo fitted to the screen), else made anew.
void ShowEditedPicture()
{
    const RECT size = GetBitmapRect(Viewer.state.editedBitmap.get());
    const bool sameSize = size.right == static_cast<LONG>(Viewer.photoItem.spare[0]) &&
                          size.bottom == static_cast<LONG>(Viewer.photoItem.spare[1]);
    if (!sameSize || !RefillTexture(Viewer.photoItem.textures[0].get(), Viewer.state.editedBitmap.get()))
        CreateViewerTexture();
}

CSceneItem& Knob() { return Viewer.controlItems[ContrastKnob]; }
CSceneItem& Panel() { return Viewer.controlItems[ContrastPanel]; }
ControlPlaces PlacesOf(int control) { return ControlTransforms(control, Controls[control].rect); }

SceneTransform KeyOf(const CSceneItem& item, SceneTransform fallback)
{
    item.GetKey(&fallback);
    return fallback;
}

void SetAnchor(float x, float knobY)
{
    Viewer.state.contrastValueAnchorX = x;
    Viewer.state.contrastValueAnchorY = knobY + ViewerGeometry::ContrastValueDrop;
}

void ShowSaveButtonForEdits() { SetControlState(IsModified() ? LookNormal : LookDisabled, SaveButton); }

// Applies the knob's value when it differs from the one the picture carries. The flag follows
// what is shown: the picture differs from the file exactly when a non-zero level is applied.
void ApplyIfChanged(HWND window)
{
    if (Viewer.state.contrastValue != Viewer.state.appliedContrastValue)
        ApplyContrast(window);
    Viewer.state.contrastChanged = Viewer.state.appliedContrastValue != 0 ? 1 : 0;
}

// The first "%s" of the question replaced by the action's caption; the text is never used as a
// format, and the result is kept to the message box's length.
std::wstring QuestionWithAction(const std::wstring& question, const std::wstring& action)
{
    std::wstring text = question;
    const size_t mark = text.find(L"%s");
    if (mark != std::wstring::npos)
        text.replace(mark, 2, action);
    if (text.size() >= MessageBoxTextLength)
        text.resize(MessageBoxTextLength - 1);
    return text;
}

void ShowGone() { Viewer.platform.messageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk); }

void PostNothingToShow()
{
    if (RenderWindow)
        PostMessageW(RenderWindow, MessageNothingToShow, 0, 0);
}

bool EnsureWorkFolder()
{
    if (AlbumWorkFolder.empty())
        return false;
    if (!FolderExists(AlbumWorkFolder)) {
        const int made = SHCreateDirectoryExW(nullptr, AlbumWorkFolder.c_str(), nullptr);
        if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
            return false;
        SetFileAttributesW(AlbumWorkFolder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    return true;
}

// Saving over a file of several frames (a TIFF's pages, a GIF's pictures) would keep only the
// one shown: the user is told, and the edits stay for save as.
bool RefuseToLoseFrames()
{
    const std::wstring path = CurrentPath();
    if ((GetFileKind(path) & (FileKindGif | FileKindTiff)) == 0 || CountImageFrames(path) <= 1)
        return false;
    Viewer.platform.messageBox(LoadText(TextSaveLosesFrames).c_str(), MainWindow, MessageBoxOk);
    return true;
}

// Saving from the save button: on success the photo is shown again as it was written.
void SaveFromButton()
{
    if (RefuseToLoseFrames())
        return;
    Viewer.platform.showBusy(LoadText(TextSaving).c_str());
    const bool saved = SaveEditsOverFile();
    Viewer.platform.finishBusy(LoadText(saved ? TextDone : TextSaveFailed).c_str(), true);
    if (!saved)
        return;  // the edits stay pending, so that the user can still save them elsewhere
    ResetContrastPanel();
    Viewer.state.fitMode = FitHeight;
    RunActionCode(Action::Reload);
    for (int k = WholeButton; k <= ContrastButton; ++k)
        SetControlState(LookNormal, k);
    UpdateZoomButtons(Viewer.state.fitScaleX);
    UpdateFitButtons(CurrentKind());
}

bool PointerMessage(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP;
}

}  // namespace

bool IsModified() { return Viewer.state.contrastChanged || Viewer.state.rotationChanged; }

void ClearEditFlags()
{
    Viewer.state.contrastChanged = 0;
    Viewer.state.rotationChanged = 0;
}

void ResetContrastPanel()
{
    const ControlPlaces knob = PlacesOf(ContrastKnob);
    Panel().SetKey(PlacesOf(ContrastPanel).hidden);
    Knob().SetKey(knob.hidden);
    SetAnchor(KnobRestX, knob.shown.y);
    Viewer.state.savedKnobTransform = knob.shown;
    Viewer.state.contrastPanelShown = 0;
    Viewer.state.contrastValue = 0;
    Viewer.state.appliedContrastValue = 0;
}

void ShowContrastPanel(int show)
{
    const ControlPlaces panel = PlacesOf(ContrastPanel);
    const ControlPlaces knob = PlacesOf(ContrastKnob);
    SceneTransform smallPanel = panel.hidden;
    smallPanel.y = panel.shown.y;
    if (!show) {
        const SceneTransform current = KeyOf(Panel(), panel.hidden);
        if (current.y == panel.shown.y && current.sx == 1.0f)
            Viewer.state.savedKnobTransform = KeyOf(Knob(), Viewer.state.savedKnobTransform);
    }
    SceneTransform smallKnob = Viewer.state.savedKnobTransform;
    smallKnob.sx = knob.hidden.sx;
    smallKnob.sy = knob.hidden.sy;
    smallKnob.sz = knob.hidden.sz;
    Panel().AddKey(smallPanel, nullptr);
    Knob().AddKey(smallKnob, nullptr);
    Panel().AddKey(show ? panel.shown : panel.hidden, nullptr);
    Knob().AddKey(show ? Viewer.state.savedKnobTransform : knob.hidden, nullptr);
    Viewer.state.contrastPanelShown = show ? 1 : 0;
}

GpBitmap* ScreenPhotoBitmap()
{
    if (!Viewer.state.screenBitmap)
        Viewer.state.screenBitmap = MakeScreenPicture();
    return Viewer.state.screenBitmap.get();
}

// The knob's value on the screen-sized picture: a pass over about half a megapixel, quick
// enough for every release, so no busy pop-up stands between the finger and the picture.
ContrastResult ApplyContrast(HWND)
{
    BitmapPtr copy = CloneBitmap(ScreenPhotoBitmap());
    if (!copy)
        return ContrastResult::NotApplied;
    Viewer.state.editedBitmap.reset();
    copy = AdjustContrast(std::move(copy), ContrastLevel(Viewer.state.contrastValue));
    if (!copy) {
        Viewer.state.appliedContrastValue = 0;  // the picture shown is the photo itself again
        CreateViewerTexture();
        return ContrastResult::NotApplied;
    }
    Viewer.state.editedBitmap = std::move(copy);
    Viewer.state.appliedContrastValue = Viewer.state.contrastValue;
    ShowEditedPicture();
    return ContrastResult::Shown;
}

void EndKnobDrag(HWND window)
{
    if (!Viewer.state.draggingContrastKnob)
        return;
    ApplyIfChanged(window);
    Viewer.state.draggingContrastKnob = 0;
    ShowSaveButtonForEdits();
}

bool MakeSaveCopy()
{
    Viewer.state.saveAsBitmap.reset();
    Viewer.state.saveAsSourcePath = CurrentPath();
    GpBitmap* source = CurrentPhotoBitmap();
    // The screen shows the contrast on a screen-sized picture; the copy gets it at full size.
    const int degrees = GetRotationDegrees();
    if (source && Viewer.state.appliedContrastValue != 0) {
        BitmapPtr adjusted = AdjustContrast(CloneBitmap(source), ContrastLevel(Viewer.state.appliedContrastValue));
        Viewer.state.saveAsBitmap =
            adjusted && degrees > 0 ? MakeRotatedBitmap(adjusted.get(), degrees) : std::move(adjusted);
    } else {
        Viewer.state.saveAsBitmap = MakeRotatedBitmap(source, degrees);
    }
    return Viewer.state.saveAsBitmap != nullptr;
}

bool SaveEditsOverFile()
{
    const std::wstring path = CurrentPath();
    bool written = false;
    if (path.empty()) {
        written = false;
    } else if (GetFileKind(path) == FileKindJpeg) {
        const auto makeCopy = [] { return MakeSaveCopy() ? std::move(Viewer.state.saveAsBitmap) : BitmapPtr(); };
        written = SaveEditedJpeg(path, GetRotationDegrees(), Viewer.state.appliedContrastValue != 0, makeCopy) !=
                  JpegSaved::Failed;
    } else {
        written = MakeSaveCopy() && SaveImageToFile(Viewer.state.saveAsBitmap.get(), FileKindPng, path, nullptr);
    }
    Viewer.state.saveAsBitmap.reset();
    if (written)
        ClearEditFlags();
    return written;
}

SaveAnswer AskSaveChanges(HWND window, UINT actionText, int finish)
{
    const std::wstring path = CurrentPath();
    if (!path.empty() && !PathExists(path)) {
        PostNothingToShow();
        return SaveAnswer::Stay;
    }
    if (!IsModified())
        return SaveAnswer::Discard;
    const std::wstring question =
        actionText ? QuestionWithAction(LoadText(TextSaveChangesBefore), LoadText(actionText)) : LoadText(TextSaveChanges);
    // The answers mean what they mean for every document; a photo always has its own file.
    const SaveAnswerStep step =
        StepForSaveAnswer(Viewer.platform.messageBox(question.c_str(), window, MessageBoxYesNoCancel), true);
    if (step == SaveAnswerStep::Stop)
        return SaveAnswer::Stay;
    if (!PathExists(path)) {
        ShowGone();
        return SaveAnswer::Stay;
    }
    if (step == SaveAnswerStep::GoOn)
        return SaveAnswer::Discard;
    if (RefuseToLoseFrames())
        return SaveAnswer::Stay;
    Viewer.platform.showBusy(LoadText(TextSaving).c_str());
    const bool saved = SaveEditsOverFile();
    const UINT result = saved ? TextDone : (FolderExists(CurrentFolder) ? TextSaveFailed : TextNotFound);
    Viewer.platform.finishBusy(LoadText(result).c_str(), finish == 0);
    // A write that failed keeps the photo and its edits on screen.
    return saved ? SaveAnswer::Saved : SaveAnswer::Stay;
}

int OnContrastClick(HWND, UINT, WPARAM, LPARAM)
{
    if (!PhotoLoaded())
        return 1;
    const int show = Viewer.state.contrastPanelShown == 1 ? 0 : 1;
    if (show)
        ScreenPhotoBitmap();  // made while the panel opens, so that the first release is quick too
    ShowPanel(show, ContrastPanel);
    return 1;
}

int OnContrastDrag(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (!PointerMessage(message))
        return 0;
    const POINT p = SurfacePoint(window, lParam);
    SceneTransform knob = KeyOf(Knob(), PlacesOf(ContrastKnob).shown);
    switch (message) {
    case WM_LBUTTONDOWN: {
        Viewer.state.pressedControl = ContrastPanel;
        const int left = static_cast<int>(knob.x - 25 + 512);
        const int top = static_cast<int>(300 - (knob.y + 25));
        const RECT hit{left, top, static_cast<int>(knob.x + 25 + 512), top + 50};
        if (PtInRect(&hit, p)) {
            Viewer.state.lastPointerPoint = p;
            SetAnchor(knob.x, knob.y);
            Viewer.state.draggingContrastKnob = 1;
        } else if (PtInRect(&SliderBar, p)) {
            knob.x = ClampToTravel(static_cast<float>(p.x - 512));
            SetAnchor(knob.x, knob.y);
            Viewer.state.contrastValue = KnobValue(knob.x);
            Knob().SetKey(knob);
            Viewer.state.contrastTapMark = 1;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (Viewer.state.pressedControl != -1 && Viewer.state.pressedControl != ContrastPanel)
            ReleaseControl();
        if (Viewer.state.pressedControl == ContrastPanel && Viewer.state.draggingContrastKnob) {
            const int dx = p.x - Viewer.state.lastPointerPoint.x;
            const float x = knob.x + dx;
            if (KnobInTravel(x)) {
                SetAnchor(x, knob.y);
                Viewer.state.contrastValue = KnobValue(x);
                SceneTransform delta;
                delta.x = static_cast<float>(dx);
                Knob().OffsetKey(&delta);
            }
            Viewer.state.lastPointerPoint = p;
        }
        break;
    case WM_LBUTTONUP:
        if (Viewer.state.pressedControl == ContrastPanel) {
            if (Viewer.state.contrastTapMark)
                ApplyIfChanged(window);
            Viewer.state.pressedControl = -1;
            ShowSaveButtonForEdits();
        }
        break;
    default:
        break;
    }
    return 1;
}

bool SaveButtonMayPress()
{
    if (PathExists(CurrentPath()))
        return true;
    ShowGone();
    return false;
}

int OnSaveClick(HWND, UINT, WPARAM, LPARAM)
{
    if (IsModified())
        SaveFromButton();
    return 1;
}

void StartSaveAs()
{
    MakeSaveCopy();
    // The save-as screen owns the copy from here on; it lets go of it when it saves or goes back.
    Handover.SaveAsPhoto = std::move(Viewer.state.saveAsBitmap);
    Handover.SaveAsSourcePath = Viewer.state.saveAsSourcePath;
    Handover.SaveAsDegrees = GetRotationDegrees();
    Handover.SaveAsPixelsChanged = Viewer.state.appliedContrastValue != 0;
    SaveContext();
    Handover.SaveAsKind = SaveAsContent::ViewerPhoto;
    Switch(ScreenSaveAs);
}

int OnSaveAsClick(HWND, UINT, WPARAM, LPARAM)
{
    StartSaveAs();
    return 1;
}

bool PrintCopy(HWND window)
{
    if (!MakeSaveCopy())
        return false;
    std::wstring written;
    const bool saved =
        EnsureWorkFolder() && SaveImageToFile(Viewer.state.saveAsBitmap.get(), FileKindPng, AlbumWorkFolder, &written);
    Viewer.state.saveAsBitmap.reset();
    if (!saved)
        return false;
    Viewer.state.printCopyPath = written;
    Handover.EditorPath = written;
    PostMessageW(GetParent(window), WM_COMMAND, CommandPrintWorkFile, reinterpret_cast<LPARAM>(window));
    return true;
}

int OnPrintClick(HWND window, UINT, WPARAM, LPARAM)
{
    PrintCopy(window);
    return 1;
}

}  // namespace ViewerScreen
