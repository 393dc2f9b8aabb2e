#include "viewer/viewer_edits.h"

#include <shlobj.h>

#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "viewer/screen_viewer.h"
#include "viewer/viewer_geometry.h"
#include "viewer/viewer_state.h"
#include "foundation/busy_popup.h"

using namespace ViewerGeometry;

ViewerMessageBoxFn ViewerMessageBox = ShowSkinMessageBox;
ViewerBusyPopupTable ViewerBusyPopup{ShowBusyPopup, FinishBusyPopup};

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
constexpr float AnchorDrop = 45;

CSceneItem& Knob() { return ViewerControlItems[ContrastKnob]; }
CSceneItem& Panel() { return ViewerControlItems[ContrastPanel]; }
ControlPlaces PlacesOf(int control) { return ControlTransforms(control, Controls[control].rect); }

SceneTransform KeyOf(const CSceneItem& item, SceneTransform fallback)
{
    item.GetKey(&fallback);
    return fallback;
}

void SetAnchor(float x, float knobY)
{
    ContrastValueAnchorX = x;
    ContrastValueAnchorY = knobY + AnchorDrop;
}

void ShowSaveButtonForEdits() { SetControlState(IsModified() ? LookNormal : LookDisabled, SaveButton); }

// Applies the knob's value when it differs from the one the picture carries. The flag follows
// what is shown: the picture differs from the file exactly when a non-zero level is applied.
void ApplyIfChanged(HWND window)
{
    if (ContrastValue != AppliedContrastValue)
        ApplyContrast(window);
    ContrastChanged = AppliedContrastValue != 0 ? 1 : 0;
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

void ShowGone() { ViewerMessageBox(Text(TextNotFound).c_str(), MainWindow, MessageBoxOk); }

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

// Saving from the save button: on success the photo is shown again as it was written.
void SaveFromButton()
{
    ViewerBusyPopup.show(Text(TextSaving).c_str());
    const bool saved = MakeSaveCopy() && WriteSaveCopyOverFile();
    ViewerBusyPopup.finish(Text(saved ? TextDone : TextSaveFailed).c_str(), true);
    if (!saved)
        return;  // the edits stay pending, so that the user can still save them elsewhere
    ResetContrastPanel();
    FitMode = FitHeight;
    RunActionCode(Action::Reload);
    for (int k = WholeButton; k <= ContrastButton; ++k)
        SetControlState(LookNormal, k);
    UpdateZoomButtons(FitScaleX);
    UpdateFitButtons(CurrentKind());
}

bool PointerMessage(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP;
}

// The plain press protocol of the edit bar's buttons: true on the release that acts.
bool Released(int button, UINT message)
{
    if (!IsControlEnabled(button))
        return false;
    if (message == WM_LBUTTONDOWN) {
        SetControlState(LookPressed, button);
        ViewerPressedControl = button;
    } else if (message == WM_MOUSEMOVE) {
        if (ViewerPressedControl != -1 && ViewerPressedControl != button)
            ReleaseControl();
    } else if (message == WM_LBUTTONUP && ViewerPressedControl == button) {
        SetControlState(LookNormal, button);
        ViewerPressedControl = -1;
        return true;
    }
    return false;
}

}  // namespace

bool IsModified() { return ContrastChanged || RotationChanged; }

void ResetContrastPanel()
{
    const ControlPlaces knob = PlacesOf(ContrastKnob);
    Panel().SetKey(PlacesOf(ContrastPanel).hidden);
    Knob().SetKey(knob.hidden);
    SetAnchor(KnobRestX, knob.shown.y);
    SavedKnobTransform = knob.shown;
    ContrastPanelShown = 0;
    ContrastValue = 0;
    AppliedContrastValue = 0;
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
            SavedKnobTransform = KeyOf(Knob(), SavedKnobTransform);
    }
    SceneTransform smallKnob = SavedKnobTransform;
    smallKnob.sx = knob.hidden.sx;
    smallKnob.sy = knob.hidden.sy;
    smallKnob.sz = knob.hidden.sz;
    Panel().AddKey(smallPanel, nullptr);
    Knob().AddKey(smallKnob, nullptr);
    Panel().AddKey(show ? panel.shown : panel.hidden, nullptr);
    Knob().AddKey(show ? SavedKnobTransform : knob.hidden, nullptr);
    ContrastPanelShown = show ? 1 : 0;
}

ContrastResult ApplyContrast(HWND)
{
    BitmapPtr copy = CloneBitmap(CurrentPhotoBitmap());
    if (!copy)
        return ContrastResult::NotApplied;
    ViewerEditedBitmap.reset();
    ViewerBusyPopup.show(Text(198).c_str());
    copy = AdjustContrast(std::move(copy), 10 * ContrastValue);
    if (!copy) {
        AppliedContrastValue = 0;  // the picture shown is the photo itself again
        CreateViewerTexture();
        ViewerBusyPopup.finish(Text(TextSaveFailed).c_str(), false);
        return ContrastResult::NotApplied;
    }
    ViewerEditedBitmap = std::move(copy);
    AppliedContrastValue = ContrastValue;
    CreateViewerTexture();
    ViewerBusyPopup.finish(Text(TextDone).c_str(), true);
    return ContrastResult::Shown;
}

void EndKnobDrag(HWND window)
{
    if (!DraggingContrastKnob)
        return;
    ApplyIfChanged(window);
    DraggingContrastKnob = 0;
    ShowSaveButtonForEdits();
}

bool MakeSaveCopy()
{
    SaveAsBitmap.reset();
    GpBitmap* source = ViewerEditedBitmap ? ViewerEditedBitmap.get() : CurrentPhotoBitmap();
    SaveAsBitmap = MakeRotatedBitmap(source, GetRotationDegrees());
    SaveAsSourcePath = CurrentPath();
    return SaveAsBitmap != nullptr;
}

bool WriteSaveCopyOverFile()
{
    const bool written = SaveAsBitmap && !SaveAsSourcePath.empty() &&
                         SaveImageToFile(SaveAsBitmap.get(), FileKindPng, SaveAsSourcePath, nullptr);
    SaveAsBitmap.reset();
    if (written)
        ViewerClearEditFlags();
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
        actionText ? QuestionWithAction(Text(184), Text(actionText)) : Text(TextSaveChanges);
    const int answer = ViewerMessageBox(question.c_str(), window, MessageBoxYesNoCancel);
    if (answer == MessageBoxThirdButton)
        return SaveAnswer::Stay;
    if (!PathExists(path)) {
        ShowGone();
        return SaveAnswer::Stay;
    }
    if (answer != MessageBoxFirstButton)
        return SaveAnswer::Discard;
    ViewerBusyPopup.show(Text(TextSaving).c_str());
    const bool saved = MakeSaveCopy() && WriteSaveCopyOverFile();
    const UINT result = saved ? TextDone : (FolderExists(CurrentFolder) ? TextSaveFailed : TextNotFound);
    ViewerBusyPopup.finish(Text(result).c_str(), finish == 0);
    // A write that failed keeps the photo and its edits on screen.
    return saved ? SaveAnswer::Saved : SaveAnswer::Stay;
}

int OnContrastClick(HWND, UINT message, WPARAM, LPARAM)
{
    if (!PointerMessage(message))
        return 0;
    if (Released(ContrastButton, message) && PhotoLoaded())
        ShowPanel(ContrastPanelShown == 1 ? 0 : 1, ContrastPanel);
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
        ViewerPressedControl = ContrastPanel;
        const int left = static_cast<int>(knob.x - 25 + 512);
        const int top = static_cast<int>(300 - (knob.y + 25));
        const RECT hit{left, top, static_cast<int>(knob.x + 25 + 512), top + 50};
        if (PtInRect(&hit, p)) {
            LastPointerPoint = p;
            SetAnchor(knob.x, knob.y);
            DraggingContrastKnob = 1;
        } else if (PtInRect(&SliderBar, p)) {
            knob.x = ClampToTravel(static_cast<float>(p.x - 512));
            SetAnchor(knob.x, knob.y);
            ContrastValue = KnobValue(knob.x);
            Knob().SetKey(knob);
            ContrastTapMark = 1;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (ViewerPressedControl != -1 && ViewerPressedControl != ContrastPanel)
            ReleaseControl();
        if (ViewerPressedControl == ContrastPanel && DraggingContrastKnob) {
            const int dx = p.x - LastPointerPoint.x;
            const float x = knob.x + dx;
            if (KnobInTravel(x)) {
                SetAnchor(x, knob.y);
                ContrastValue = KnobValue(x);
                SceneTransform delta;
                delta.x = static_cast<float>(dx);
                Knob().OffsetKey(&delta);
            }
            LastPointerPoint = p;
        }
        break;
    case WM_LBUTTONUP:
        if (ViewerPressedControl == ContrastPanel) {
            if (ContrastTapMark)
                ApplyIfChanged(window);
            ViewerPressedControl = -1;
            ShowSaveButtonForEdits();
        }
        break;
    default:
        break;
    }
    return 1;
}

int OnSaveClick(HWND, UINT message, WPARAM, LPARAM)
{
    if (!PointerMessage(message))
        return 0;
    if (!IsControlEnabled(SaveButton))
        return 1;
    if (message == WM_LBUTTONDOWN && !PathExists(CurrentPath())) {
        ShowGone();
        return 1;
    }
    if (!Released(SaveButton, message))
        return 1;
    if (IsModified())
        SaveFromButton();
    ViewerPressedControl = -1;
    return 1;
}

void StartSaveAs()
{
    MakeSaveCopy();
    SaveContext();
    Handover.SaveAsKind = SaveAsContent::ViewerPhoto;
    Switch(ScreenSaveAs);
}

int OnSaveAsClick(HWND, UINT message, WPARAM, LPARAM)
{
    if (!PointerMessage(message))
        return 0;
    if (Released(SaveAsButton, message))
        StartSaveAs();
    return 1;
}

bool PrintCopy(HWND window)
{
    if (!MakeSaveCopy())
        return false;
    std::wstring written;
    const bool saved =
        EnsureWorkFolder() && SaveImageToFile(SaveAsBitmap.get(), FileKindPng, AlbumWorkFolder, &written);
    SaveAsBitmap.reset();
    if (!saved)
        return false;
    ViewerPrintCopyPath = written;
    Handover.EditorPath = written;
    PostMessageW(GetParent(window), WM_COMMAND, CommandPrintFile, reinterpret_cast<LPARAM>(window));
    return true;
}

int OnPrintClick(HWND window, UINT message, WPARAM, LPARAM)
{
    if (!PointerMessage(message))
        return 0;
    if (Released(PrintButton, message))
        PrintCopy(window);
    return 1;
}

}  // namespace ViewerScreen
