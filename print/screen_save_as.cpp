#include "print/screen_save_as.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "album/editor_state.h"
#include "album/export_pages.h"
#include "foundation/busy_popup.h"
#include "foundation/chrome.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/rect_geometry.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_message_box.h"
#include "foundation/soft_keyboard.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "print/save_as_photo.h"
#include "print/save_as_rules.h"
#include "resources/text_ids.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/grid_screen_images.h"
#include "scene/page_items.h"
#include "scene/render_device.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/screen_kit.h"
#include "scene/screen_names.h"
#include "scene/skin_images.h"
#include "scene/textures.h"
#include "viewer/screen_viewer.h"

using namespace FolderGrid;
using namespace SaveAsRules;

namespace SaveAsScreen {
namespace {

// The cards: 180 pixels square, 4 columns 241.6 apart and 2 rows 175.67 apart.
constexpr CardGrid SaveAsGrid{61.6f, 241.6f, 180.0f, 185.0f - 4.3333335f, 175.66667f, 180.0f};

constexpr RECT BottomBarPlace{-1, 529, 1024, 600};
constexpr RECT NewFolderPlace{552, 529, 708, 600};
constexpr RECT SavePlace{704, 529, 860, 600};
constexpr RECT CancelPlace{856, 529, 1012, 600};
// The preview: the photo on a card, made small.
constexpr RECT PreviewPhotoPlace{20, 10, 207, 197};
constexpr SIZE PreviewSize{89, 87};
constexpr UINT NameEditLimit = 259;

constexpr Gdiplus::ARGB TipColour = 0xFF000000;

// A picture with captions, written once for the language, face and direction: the screen loses
// its textures each time it is left and asks for the same pictures when it is entered again.
BitmapPtr Kept(const wchar_t* picture, BitmapPtr (*build)())
{
    const std::wstring key = std::wstring(L"save-as ") + picture + L' ' +
                             std::to_wstring(reinterpret_cast<uintptr_t>(LanguageModule)) +
                             (RightToLeft ? L" rtl " : L" ") + SkinFontName;
    return KeptBuiltPicture(key, build);
}

BitmapPtr BuildTitle(int)
{
    return Kept(L"title", [] { return BuildGridTitleImage(TextSaveAs); });
}

// The bottom bar with its three buttons in their normal look.
BitmapPtr BuildBottomBar(int)
{
    return Kept(L"bottom bar", [] {
        const BarButton buttons[] = {{NewFolderPlace, TextNewItem}, {SavePlace, TextSave}, {CancelPlace, TextCancel}};
        return BuildBarWithButtonsImage(L"bg_bk_1024_70.png", L"ok_btn_p_n.png", BottomBarPlace, buttons,
                                        static_cast<int>(std::size(buttons)));
    });
}

template <UINT Text>
BitmapPtr BuildPressed(int)
{
    return Kept((L"pressed " + std::to_wstring(Text)).c_str(),
                [] { return BuildPressedButtonImage(Text, L"ok_btn_p.png"); });
}

// The keyboard tip: text 186 in the bubble's top 50 pixels, smaller when it does not fit.
BitmapPtr MakeTip()
{
    BitmapPtr tip = LoadSkinImage(L"key_in_info_export.png");
    const GraphicsPtr graphics = tip && !SkinFontName.empty() ? CreateGraphicsOnBitmap(tip.get()) : GraphicsPtr();
    if (!graphics)
        return tip;
    const RECT whole = GetBitmapRect(tip.get());
    DrawTextShrunkToFit(graphics.get(), LoadText(TextKeyboardHint).c_str(), TipColour, SkinFontName.c_str(), 16,
                        RightToLeft, RECT{5, 0, whole.right - 5, 50});
    return tip;
}

BitmapPtr BuildTip(int) { return Kept(L"tip", MakeTip); }

}  // namespace

const ScreenControl Controls[ControlCount] = {
    {{-1, -1, 1024, 45}, ChromeTitleBarImage, BuildTitle, nullptr},
    {{-1, 44, 1024, 125}, L"bg_name.png", nullptr, nullptr},
    {{0, 124, 1023, 180}, L"bg_bkbar.png", nullptr, nullptr},
    {{-1, 302, 52, 435}, L"bt_circular_l.png", nullptr, OnPagePrevClick},
    {{971, 302, 1024, 435}, L"bt_circular_r.png", nullptr, OnPageNextClick},
    {BottomBarPlace, L"bg_bk_1024_70.png", BuildBottomBar, nullptr},
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeport],
    ChromeControls[ChromeCubeportPressed],
    ChromeControls[ChromeMinimizePressed],
    WithClick(ChromeControls[ChromeClosePressed], OnBackClick),
    {{40, 45, 128, 131}, L"", nullptr, nullptr},
    {{897, 50, 1008, 121}, L"keyboard_p.png", nullptr, OnEditNameClick},
    {NewFolderPlace, L"ok_btn_p.png", BuildPressed<TextNewItem>, OnNewFolderClick},
    {SavePlace, L"ok_btn_p.png", BuildPressed<TextSave>, OnSaveClick},
    {CancelPlace, L"ok_btn_p.png", BuildPressed<TextCancel>, OnCancelClick},
    {{220, 7, 500, 75}, L"key_in_info_export.png", BuildTip, nullptr},
};

namespace {

constexpr ControlMotion Motions[] = {
    {Background, Background, 1.5f, StartMove::None},
};

// The press's hit test, the first hit wins.
constexpr HitRule HitRules[] = {
    {MinimizePressed, HitWhen::Always, true},       {ClosePressed, HitWhen::Always, true},
    {KeyboardPressed, HitWhen::Always, true},       {NewFolderPressed, HitWhen::Always, true},
    {SavePressed, HitWhen::Always, true},           {CancelPressed, HitWhen::Always, true},
    {PagePrev, HitWhen::Always, false},             {PageNext, HitWhen::Always, false},
    {WindowsPressed, HitWhen::CubeportShown, true}, {CubeportPressed, HitWhen::CubeportHidden, true},
};

GridScreenParts MakeParts()
{
    GridScreenParts parts{ScreenSaveAs,
                          Controls,
                          ControlCount,
                          Motions,
                          static_cast<int>(std::size(Motions)),
                          HitRules,
                          static_cast<int>(std::size(HitRules)),
                          SaveAsGrid,
                          {},
                          PathBarBand,
                          FileKindAnyImage};
    parts.swipeArea = SwipeArea;
    return parts;
}

constexpr ControlLooks ButtonLooks[] = {
    // control, normal, pressed, disabled
    {WindowsPressed, Windows, WindowsPressed, -1},
    {CubeportPressed, Cubeport, CubeportPressed, -1},
    {MinimizePressed, -1, MinimizePressed, -1},
    {ClosePressed, -1, ClosePressed, -1},
};

// Drawn first; then after the background, before the cards; then after the cards, in order.
constexpr int Opaque[] = {Background};
constexpr int Under[] = {TitleBar, NameBar, PathBarBand, PagePrev, PageNext, BottomBar};
constexpr int Over[] = {Windows,       WindowsPressed,  Cubeport,         CubeportPressed, MinimizePressed,
                        ClosePressed,  Preview,         KeyboardPressed,  NewFolderPressed, SavePressed,
                        CancelPressed, Tip};
// Shown only while pressed.
constexpr int PressedLooks[] = {MinimizePressed, ClosePressed, KeyboardPressed, NewFolderPressed, SavePressed,
                                CancelPressed};

CSceneItem& Item(int control) { return SaveAs.grid.item(control); }

const ScreenKit& Kit()
{
    static const ScreenKit kit{ScreenSaveAs,
                               Controls,
                               SaveAs.grid.controlItems.get(),
                               {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                               {{-1, -1, -1}, WindowsPressed, CubeportPressed, MinimizePressed, ClosePressed},
                               -1,
                               {}};
    return kit;
}

SaveAsContent Kind() { return Handover.SaveAsKind; }

FileKind ListedKinds()
{
    const KindRule* rule = RuleOf(Kind());
    return rule ? rule->listed : CurrentFileMask;
}

void Tell(UINT text) { SaveAs.platform.messageBox(LoadText(text).c_str(), MainWindow, MessageBoxOk); }

bool FolderUsable(const std::wstring& folder) { return CheckPath(folder) == PathCheck::Exists; }

// ---- The name ----

void ClearPick()
{
    SaveAsPickedPath.clear();
    CurrentEntry = -1;
}

void HideTip() { Item(Tip).visible = 0; }

// The edit over the name field and the window that takes the focus away from it, made once.
bool MakeNameEdit(HWND window)
{
    if (SaveAsField.edit)
        return true;
    const DWORD exStyle = RightToLeft ? WS_EX_RIGHT | WS_EX_RTLREADING : 0;
    SaveAsField.edit = CreateWindowExW(exStyle, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100, 20,
                                       window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SaveAsField.focusWindow = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, window,
                                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)),
                                              GetModuleHandleW(nullptr), nullptr);
    if (!SaveAsField.edit || !SaveAsField.focusWindow)
        return false;
    int pixelsPerInch = 96;
    if (const WindowDC screen(nullptr); screen)
        pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    SaveAsField.font.reset(CreateFontW(-MulDiv(24, pixelsPerInch, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                       DEFAULT_PITCH, SkinFontName.c_str()));
    // The edit's background is the piece of the name bar under it.
    const RECT bar = Controls[NameBar].rect;
    const BitmapPtr nameBar = LoadSkinImage(L"bg_name.png");
    const BitmapPtr under = nameBar ? CropBitmap(nameBar.get(), NameEditPlace.left - bar.left - 1,
                                                 NameEditPlace.top - bar.top - 1, NameEditPlace.right - bar.left - 1,
                                                 NameEditPlace.bottom - bar.top - 1)
                                    : nullptr;
    UniqueBitmap pattern;
    if (under && gp::GdipCreateHBITMAPFromBitmap(under.get(), pattern.put(), 0xff000000) == Gdiplus::Ok)
        SaveAsField.brush.reset(CreatePatternBrush(pattern.get()));
    if (SaveAsField.font)
        SendMessageW(SaveAsField.edit, WM_SETFONT, reinterpret_cast<WPARAM>(SaveAsField.font.get()), FALSE);
    SendMessageW(SaveAsField.edit, EM_LIMITTEXT, NameEditLimit, 0);
    MoveWindow(SaveAsField.edit, NameEditPlace.left, NameEditPlace.top, NameEditPlace.right - NameEditPlace.left,
               NameEditPlace.bottom - NameEditPlace.top,
               FALSE);
    return true;
}

void StopEditing()
{
    if (!SaveAsField.edit)
        return;
    ShowWindow(SaveAsField.edit, SW_HIDE);
    if (SaveAsField.focusWindow)
        SetFocus(SaveAsField.focusWindow);
}

// The name in the edit, all of it selected, the focus on it.
void StartEditing()
{
    HideTip();
    Render(0);
    ClearPick();
    if (!SaveAsField.edit)
        return;
    SetWindowTextW(SaveAsField.edit, Handover.SaveAsName.c_str());
    ShowWindow(SaveAsField.edit, SW_SHOW);
    SendMessageW(SaveAsField.edit, EM_SETSEL, 0, -1);
    SetFocus(SaveAsField.edit);
}

// Back to typing after a refusal: the text as it was typed, the caret at its end.
void ResumeEditing(const wchar_t* typed)
{
    SetWindowTextW(SaveAsField.edit, typed);
    ShowWindow(SaveAsField.edit, SW_SHOW);
    const LRESULT end = GetWindowTextLengthW(SaveAsField.edit);
    SendMessageW(SaveAsField.edit, EM_SETSEL, end, end);
    SetFocus(SaveAsField.edit);
}

// A press outside the name field ends the typing: the name typed becomes the name, its
// extension made to suit what is saved. A name refused (too long) is told and the typing goes
// on with it; false then, and the press does nothing else.
bool CommitName()
{
    SaveAs.platform.hideKeyboard();
    wchar_t typed[NameEditLimit + 1] = L"";
    GetWindowTextW(SaveAsField.edit, typed, static_cast<int>(std::size(typed)));
    StopEditing();
    const NameCommit commit = CommitTypedName(Kind(), CurrentFolder, typed);
    if (commit.refusal) {
        Tell(commit.refusal);
        ResumeEditing(typed);
        return false;
    }
    if (commit.changed)
        Handover.SaveAsName = commit.name;
    if (!Handover.SaveAsName.empty())
        ClearPick();
    return true;
}

// A file of the listed kinds under the press becomes the pick and gives its name.
int PickFile(POINT point)
{
    const int entry = HitEntry(point);
    if (entry < 0)
        return 0;
    const CFileItem& item = FileList.entries[entry];
    if ((item.kind & CurrentFileMask) == 0)
        return 0;
    CurrentEntry = entry;
    SaveAsPickedPath = item.path;
    std::wstring name;
    if (CopyFileNamePart(item.path, name) && !name.empty())
        Handover.SaveAsName = name;
    return 1;
}

// A press on the name field starts the typing, one elsewhere ends it; the grid then takes the
// press.
int ButtonDown(POINT point)
{
    if (ContainsPoint(NameField, point))
        StartEditing();
    else if (IsEditingName() && !CommitName()) {
        // The press that was refused presses nothing and opens nothing when it is let go.
        SaveAs.grid.pointer = GridPointer{};
        SaveAs.grid.pointer.press = SaveAs.grid.pointer.last = point;
        return 1;
    }
    return -1;
}

// A press on no control picks the file under it, outside the name field.
int Pressed(POINT point, int)
{
    if (const HitRule* pressed = SaveAs.grid.pointer.pressed) {
        if (pressed->control == KeyboardPressed)
            HideTip();
        return 1;
    }
    return ContainsPoint(NameField, point) ? 0 : PickFile(point);
}

// The tip shows for its count of frames.
void CountTipFrames()
{
    SaveAs.tipCount = NextTipCount(SaveAs.tipCount);
    if (!TipShown(SaveAs.tipCount))
        HideTip();
}

bool Saving() { return SaveAsPhoto::IsSaving(); }

const GridFrame Frame{PagePrev, PageNext, Opaque, Under, Over, CountTipFrames,
                      {Saving, ButtonDown, Pressed, nullptr, nullptr, ClearPick}};

// ---- Leaving ----

void FreePhoto() { Handover.SaveAsPhoto.reset(); }

// Back to where the save came from: the viewer for its photo.
void GoBack()
{
    FreePhoto();
    if (Kind() == SaveAsContent::ViewerPhoto)
        Handover.ViewerReturnCode = ViewerCameFrom::SaveAs;
    SaveAs.platform.switchScreen(ReturnScreenOf(Kind()));
}

void HandOver(HWND window, UINT command, const std::wstring& target)
{
    FreePhoto();
    Handover.EditorPath = target;
    PostMessageW(MainWindow, WM_COMMAND, command, reinterpret_cast<LPARAM>(window));
}

void PhotoSaved(bool saved)
{
    SaveAs.busyBackground.reset();
    SaveAs.platform.finishBusy(LoadText(saved ? TextDone : TextSaveFailed).c_str(), BusyEndOf(saved));
    // The viewer's edits count as saved only once a file holds them.
    if (saved)
        SaveAs.platform.clearViewerEdits();
    GoBack();
}

void SavePhoto(const std::wstring& target)
{
    if (!SaveAs.busyBackground)
        SaveAs.busyBackground = SaveAs.platform.captureScreen();
    SaveAs.platform.showBusy(SaveAs.busyBackground.get(), LoadText(TextSaving).c_str());
    SaveAsPhoto::PhotoSave save;
    save.photo = std::make_shared<BitmapPtr>(std::move(Handover.SaveAsPhoto));
    save.source = Handover.SaveAsSourcePath;
    save.target = target;
    save.degrees = Handover.SaveAsDegrees;
    save.pixelsChanged = Handover.SaveAsPixelsChanged;
    if (!SaveAsPhoto::StartPhotoSave(std::move(save), PhotoSaved))
        PhotoSaved(false);
}

// ---- Pictures ----

// The small picture the export's page list holds of the album's current page; null when the list
// has none of it.
GpBitmap* ListedPagePicture(const CAlbum& album, const AlbumPage* page)
{
    for (const ExportPageEntry& entry : ExportPageList) {
        const auto index = static_cast<size_t>(entry.pageIndex);
        if (entry.pageIndex >= 0 && index < album.pages.size() && album.pages[index].get() == page)
            return entry.picture.get();
    }
    return nullptr;
}

// The card of what is saved: the photo or the album's page or cover fitted onto a paper card,
// made small; null when there is nothing to show. An exported page comes from the export's page
// list, which holds a small picture of each page, before it is drawn anew.
BitmapPtr MakePreviewPicture()
{
    BitmapPtr made;
    GpBitmap* picture = Handover.SaveAsPhoto.get();
    if (!picture && AlbumEditor.album) {
        CAlbum& album = *AlbumEditor.album;
        AlbumPage* const current = album.GetCurrentPage();
        const bool page = Kind() == SaveAsContent::JpegExport || Kind() == SaveAsContent::PdfExport;
        if (page && current)
            picture = ListedPagePicture(album, current);
        if (!picture) {
            made = page ? (current ? album.RenderPage(current) : nullptr) : album.RenderCover(true);
            picture = made.get();
        }
    }
    if (!IsImageValid(picture))
        return nullptr;
    const BitmapPtr card = LoadSkinImage(L"File_ItemShade.png");
    if (!card)
        return nullptr;
    DrawBitmapOnBitmap(card.get(), PreviewPhotoPlace, picture, nullptr, PlaceFit);
    return ScaleBitmap(PreviewSize.cx, card.get(), PreviewSize.cy, PlaceStretch, false, nullptr);
}

void MakePreview()
{
    CSceneItem& item = Item(Preview);
    item.textures[0].reset();
    const BitmapPtr picture = MakePreviewPicture();
    if (!picture)
        return;
    int width = 0, height = 0;
    item.textures[0] = CreateTextureFromBitmap(picture.get(), &width, &height);
    if (item.textures[0])
        WriteTextureExtents(item, item.textures[0].get(), width, height);
    UpdateVertexBuffer(0, 0);
}

void ShowControlsAtRest()
{
    for (const int control : PressedLooks)
        Item(control).visible = 0;
    Item(Tip).visible = 1;
    ShowChromeAtRest(Kit());
}

// The path bar sits under the name bar on this screen.
void PlacePathBar()
{
    if (!FolderPathBar)
        return;
    FolderPathBar->SetOrigin(0, 125);
    FolderPathBar->Layout();
    FolderPathBar->SetPath(CurrentFolder);
}

// ---- The platform ----

int ShowMessage(const wchar_t* text, HWND parent, int type) { return ShowSkinMessageBox(text, parent, type); }
bool NoFolderName(HWND, const std::wstring&, std::wstring&) { return false; }
void ShowBusy(GpBitmap* background, const wchar_t* text) { ShowBusyPopup(background, text); }
void ShowKeyboard(const RECT& place) { ShowSoftKeyboard(place.left, place.top, place.right, place.bottom); }
void HideKeyboard() { HideSoftKeyboard(); }
void SwitchThroughHooks(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

}  // namespace

Platform DefaultPlatform()
{
    return {ShowMessage,  NoFolderName, CaptureScreenBitmap,           ShowBusy,          EndBusyPopup,
            ShowKeyboard, HideKeyboard, ViewerScreen::ClearEditFlags, SwitchThroughHooks};
}

SaveAsState::SaveAsState() : parts(MakeParts()), grid(parts), platform(DefaultPlatform()) {}
SaveAsState SaveAs;

bool IsEditingName() { return SaveAsField.edit && GetFocus() == SaveAsField.edit; }

// ---- Screen table slots ----

int Create()
{
    SaveAs.parts.fileMask = ListedKinds();
    CreateGridScreen(SaveAs.grid);
    Activate();
    return 1;
}

void Activate()
{
    SaveAs.parts.fileMask = ListedKinds();
    MakeNameEdit(RenderWindow);
    ClearPick();
    if (Kind() == SaveAsContent::ViewerPhoto) {
        std::wstring name;
        Handover.SaveAsName = CopyFileNamePart(Handover.SaveAsSourcePath, name) ? name : std::wstring();
    }
    if (SaveAsField.edit)
        SetWindowTextW(SaveAsField.edit, Handover.SaveAsName.c_str());
    StopEditing();
    SaveAs.tipCount = 0;
    SaveAs.newFolderName = LoadText(TextUntitled);
    TestSeamMarkTimed(L"save-as-name");
    ActivateGridScreen(SaveAs.grid);
    TestSeamMarkTimed(L"save-as-grid");
    MakePreview();
    TestSeamMarkTimed(L"save-as-preview");
    ShowControlsAtRest();
    PlacePathBar();
    TestSeamMarkTimed(L"save-as-path-bar");
}

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HandleGridInput(SaveAs.grid, Frame, window, message, wParam, lParam);
}

int Render(float seconds)
{
    if (!IsEditingName())
        RenderGridScreen(SaveAs.grid, Kit(), Frame, seconds);
    return 1;
}

void Leave()
{
    SaveAs.platform.hideKeyboard();
    StopEditing();
    Item(Preview).textures[0].reset();
    LeaveGridScreen(SaveAs.grid);
    if (FolderPathBar)
        FolderPathBar->SetOrigin(0, 45);
}

void Destroy()
{
    SaveAsPhoto::StopPhotoSaves();
    DestroyGridScreen(SaveAs.grid);
    ReleaseSaveAsField();
}

void RestoreDevice()
{
    RestoreGridScreen(SaveAs.grid);
    if (CurrentScreen == ScreenSaveAs)
        UpdateVertexBuffer(0, 0);
}

void InvalidateDevice() { InvalidateGridScreen(SaveAs.grid); }
void UpdateVertexBuffer(int firstVertex, int count) { UpdateGridVertexBuffer(SaveAs.grid, firstVertex, count); }

// ---- Click handlers ----

int OnPagePrevClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(SaveAs.grid, PagePrev, false); }
int OnPageNextClick(HWND, UINT, WPARAM, LPARAM) { return TurnGridPage(SaveAs.grid, PageNext, true); }

int OnBackClick(HWND window, UINT, WPARAM, LPARAM)
{
    const KindRule* rule = RuleOf(Kind());
    if (rule && rule->command)
        HandOver(window, rule->command, std::wstring());  // an empty target saves nothing
    else
        GoBack();
    return 1;
}

int OnCancelClick(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OnBackClick(window, message, wParam, lParam);
}

int OnEditNameClick(HWND, UINT, WPARAM, LPARAM)
{
    SaveAs.platform.showKeyboard(KeyboardPlace);
    StartEditing();
    return 1;
}

int OnNewFolderClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (CurrentFolder.empty()) {
        Tell(TextNoFolder);
        return 0;
    }
    if (!FolderUsable(CurrentFolder))
        return 0;
    std::wstring name = SaveAs.newFolderName;
    if (!SaveAs.platform.askFolderName(window, CurrentFolder, name) || name.empty())
        return 1;
    SaveAs.newFolderName = name;
    SaveAs.platform.hideKeyboard();
    if (const UINT refusal = RefuseNewFolder(CurrentFolder, name)) {
        Tell(refusal);
        return 0;
    }
    if (!CreateDirectoryW((CurrentFolder + name + L"\\").c_str(), nullptr)) {
        Tell(NewFolderFailureText(GetLastError()));
        return 1;
    }
    // The new folder is listed; the screen stays in the current folder.
    ShowFolder(CurrentFolder, ListedKinds());
    return 1;
}

int OnSaveClick(HWND window, UINT, WPARAM, LPARAM)
{
    const std::wstring name = NameForOk(!SaveAsPickedPath.empty(), SaveAsPickedPath, Handover.SaveAsName);
    const OkDecision ok = DecideOk({Kind(), CurrentFolder, name}, FolderUsable, FileExists);
    if (!ok.proceed) {
        if (ok.refusal)
            Tell(ok.refusal);
        return 0;
    }
    if (ok.askReplace) {
        // The busy pop-up of the save that follows shows the screen as it was before the question.
        if (ok.command == 0)
            SaveAs.busyBackground = SaveAs.platform.captureScreen();
        const std::wstring question = LoadText(TextReplaceFile);
        if (SaveAs.platform.messageBox(question.c_str(), MainWindow, MessageBoxYesNo) == MessageBoxSecondButton) {
            SaveAs.busyBackground.reset();
            return 0;
        }
        InvalidateRect(window, nullptr, TRUE);
    }
    if (ok.command) {
        HandOver(window, ok.command, ok.target);
        return 1;
    }
    SavePhoto(ok.target);
    return 1;
}

}  // namespace SaveAsScreen

void InstallSaveAsScreen(bool (*askFolderName)(HWND owner, const std::wstring& folder, std::wstring& name))
{
    using namespace SaveAsScreen;
    if (askFolderName)
        SaveAs.platform.askFolderName = askFolderName;
    InstallScreen(ScreenSaveAs,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer, nullptr, DrawSaveAsName, SaveAsFieldMessage},
                  {Controls, ControlCount});
    InstallScreenKit(Kit());
}
