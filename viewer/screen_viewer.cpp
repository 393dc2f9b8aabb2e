/*
 * Shows one entry of the file list, a photo or an album's cover, with toolbars around it, and lets
 * the user page, zoom, turn, pan and fit it. HandleInput finds the control under the pointer and
 * calls its handler from Controls; handlers, gestures and pinches end in RunActionCode, which
 * gives the photo item a new key or brings in the neighbouring entry. Render draws the items and,
 * when a slide has ended, starts the search that readies the next neighbour on the preload item.
 * The state sits in Viewer, while ViewerShared.viewerEntry says which entry is shown and must be
 * right before anything asks for the current path or kind. Create comes before the other slots, as
 * it writes the geometry and buffers they draw from, and it ends with Activate.
 */
#include "viewer/screen_viewer.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/busy_popup.h"
#include "foundation/doorbell.h"
#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/screen_browse.h"
#include "scene/screen_buffers.h"
#include "scene/screen_kit.h"
#include "scene/screen_table.h"
#include "scene/textures.h"
#include "viewer/touch_pinch.h"
#include "viewer/viewer_buttons.h"
#include "viewer/viewer_geometry.h"
#include "viewer/viewer_gestures.h"
#include "viewer/viewer_state.h"

using namespace ViewerGeometry;

namespace ViewerScreen {

namespace {
// Declared ahead because the constructor below hands it to the doorbell as the function to run on
// a ring.
void TakeNeighbourPhoto();
}  // namespace

ViewerState::ViewerState() : photoBell(L"PictovaViewerPhotoDoorbell", TakeNeighbourPhoto) {}

ViewerState Viewer;

// The functions are given by position, so their order must stay that of the fields of Platform.
Platform DefaultPlatform() { return {ShowSkinMessageBox, ShowBusyPopup, FinishBusyPopup, SystemGetGestureInfo}; }

// An entry's position is its control number, and fixed ranges further down count on it. A button's
// pressed look lies 32 further on, while its disabled look is named in ButtonLooks: save is 4,
// pressed 36, disabled 53. Entries with an empty rectangle keep the numbers after them in place,
// so an entry put in or taken out shifts the loops over 32 to 51 and 53 to 65. The bars must stand
// before the photo area, which covers the whole screen and would otherwise take their presses in
// ControlAt.
const ScreenControl Controls[ControlCount] = {
    ChromeControls[ChromeMinimize],
    ChromeControls[ChromeClose],
    ChromeControls[ChromeWindows],
    ChromeControls[ChromeCubeport],
    {{-1, 44, 140, 98}, L"save_n.png", EditButtonBuilder<0, 1>, OnSaveClick},
    {{139, 44, 280, 98}, L"saveas_n.png", EditButtonBuilder<1, 1>, OnSaveAsClick},
    {{279, 44, 420, 98}, L"print_n.png", EditButtonBuilder<2, 1>, OnPrintClick},
    ChromeControls[ChromeViewerTab],
    ChromeControls[ChromeAlbumTab],
    ChromeControls[ChromeUploadTab],
    {{14, 529, 85, 600}, L"bt_list_n.png", nullptr, OnListClick},
    {{124, 529, 194, 600}, L"bt_fullscreen_n.png", nullptr, OnFullScreenClick},
    {{209, 529, 279, 600}, L"bt_width_n.png", nullptr, OnFitWidthClick},
    {{294, 529, 364, 600}, L"bt_height_n.png", nullptr, OnFitHeightClick},
    {{379, 529, 449, 600}, L"bt_ccw_n.png", nullptr, OnRotateLeftClick},
    {{464, 529, 534, 600}, L"bt_cw_n.png", nullptr, OnRotateRightClick},
    {{549, 529, 619, 600}, L"bt_zoom_in_n.png", nullptr, OnZoomInClick},
    {{634, 529, 704, 600}, L"bt_zoom_out_n.png", nullptr, OnZoomOutClick},
    {{719, 529, 789, 600}, L"bt_play_n.png", nullptr, OnPlayClick},
    {{804, 529, 874, 600}, L"bt_contrast_n.png", nullptr, OnContrastClick},
    {{889, 529, 959, 600}, L"", nullptr, nullptr},
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPreviousClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnNextClick},
    {{772, 419, 823, 470}, L"contrast_slide_bar.png", nullptr, nullptr},
    {{573, 379, 1024, 530}, L"contrast.png", nullptr, OnContrastDrag},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
    WithClick(ChromeControls[ChromeTitleBar], OnBarPress),
    {{-1, 44, 1024, 120}, L"photoedit_topback.png", nullptr, OnBarPress},
    {{-1, 529, 1024, 600}, L"bg_bk_1024_70.PNG", nullptr, OnBarPress},
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, OnPhotoArea},
    // Pressed looks.
    ChromeControls[ChromeMinimizePressed],
    ChromeControls[ChromeClosePressed],
    ChromeControls[ChromeWindowsPressed],
    ChromeControls[ChromeCubeportPressed],
    {{-1, 44, 140, 98}, L"save_p.png", EditButtonBuilder<0, 2>, nullptr},
    {{139, 44, 280, 98}, L"saveas_p.png", EditButtonBuilder<1, 2>, nullptr},
    {{279, 44, 420, 98}, L"print_p.png", EditButtonBuilder<2, 2>, nullptr},
    ChromeControls[ChromeViewerTabPressed],
    ChromeControls[ChromeAlbumTabPressed],
    ChromeControls[ChromeUploadTabPressed],
    {{14, 529, 85, 600}, L"bt_list_p.png", nullptr, nullptr},
    {{122, 528, 192, 599}, L"bt_fullscreen_p.png", nullptr, nullptr},
    {{207, 528, 277, 599}, L"bt_width_p.png", nullptr, nullptr},
    {{292, 528, 362, 599}, L"bt_height_p.png", nullptr, nullptr},
    {{378, 528, 448, 599}, L"bt_ccw_p.png", nullptr, nullptr},
    {{462, 528, 532, 599}, L"bt_cw_p.png", nullptr, nullptr},
    {{547, 526, 617, 597}, L"bt_zoom_in_p.png", nullptr, nullptr},
    {{632, 526, 702, 597}, L"bt_zoom_out_p.png", nullptr, nullptr},
    {{716, 528, 786, 599}, L"bt_play_p.png", nullptr, nullptr},
    {{801, 528, 871, 599}, L"bt_contrast_p.png", nullptr, nullptr},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
    // Disabled looks.
    {{-1, 44, 140, 98}, L".png", EditButtonBuilder<0, 0>, nullptr},
    {{139, 44, 280, 98}, L".png", EditButtonBuilder<1, 0>, nullptr},
    {{279, 44, 420, 98}, L".png", EditButtonBuilder<2, 0>, nullptr},
    {{14, 529, 85, 600}, L"", nullptr, nullptr},
    {{124, 529, 194, 600}, L"bt_fullscreen_d.png", nullptr, nullptr},
    {{209, 529, 279, 600}, L"bt_width_d.png", nullptr, nullptr},
    {{294, 529, 364, 600}, L"bt_height_d.png", nullptr, nullptr},
    {{379, 529, 449, 600}, L"bt_ccw_d.png", nullptr, nullptr},
    {{464, 529, 534, 600}, L"bt_cw_d.png", nullptr, nullptr},
    {{549, 529, 619, 600}, L"bt_zoom_in_d.png", nullptr, nullptr},
    {{634, 529, 704, 600}, L"bt_zoom_out_d.png", nullptr, nullptr},
    {{719, 529, 789, 600}, L"bt_play_d.png", nullptr, nullptr},
    {{804, 529, 874, 600}, L"bt_contrast_d.png", nullptr, nullptr},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
    {{0, 0, 0, 0}, L"", nullptr, nullptr},
};

namespace {

// An arriving photo starts this far to the side of its resting place, the full width the controls
// are laid out on.
constexpr float PhotoSlide = 1024.0f;
constexpr DWORD TextColour = 0xFF858585;

// Control k's quad follows the photo's.
const ScreenControlItems Items{ScreenViewer, Controls, Viewer.controlItems, Viewer.vertices, 4, 6};
bool LeaveThroughChrome(HWND window, ChromeExit exit);
void WritePhotoQuadFor(float w, float h);
bool MayPressButton(HWND window, int control);
int RestingLook(int control);

// Every button has its normal look at its own number, its pressed look 32 further on.
constexpr ControlLooks Button(int control, int disabled)
{
    return {control, control, FirstPressedLook + control, disabled};
}
// The second number is the disabled look's control, or -1 for the chrome, which has no such look
// in Controls. It cannot be computed like the pressed one, because the disabled part of the table
// leaves out the chrome and the tabs: print is 6 and its disabled look 55, but list is 10 and its
// disabled look 56.
constexpr ControlLooks ButtonLooks[] = {
    // The chrome.
    Button(MinimizeButton, -1), Button(CloseButton, -1), Button(LauncherWindowsLook, -1),
    Button(LauncherCubeportLook, -1), Button(ViewerTab, -1), Button(AlbumTab, -1), Button(UploadTab, -1),
    // The edit bar.
    Button(SaveButton, 53), Button(SaveAsButton, 54), Button(PrintButton, 55),
    // The bottom bar.
    Button(ListButton, 56), Button(WholeButton, 57), Button(FitWidthButton, 58), Button(FitHeightButton, 59),
    Button(RotateLeftButton, 60), Button(RotateRightButton, 61), Button(ZoomInButton, 62),
    Button(ZoomOutButton, 63), Button(PlayButton, 64), Button(ContrastButton, 65),
};

// The last group is how the kit asks back: whether an exit may go on, which file is shown, whether
// a button may be pressed now, and which look a button returns to after a press.
const ScreenKit Kit{ScreenViewer,
                    Controls,
                    Viewer.controlItems,
                    {ButtonLooks, static_cast<int>(std::size(ButtonLooks))},
                    {{ViewerTab, AlbumTab, UploadTab}, LauncherWindowsLook, LauncherCubeportLook, MinimizeButton,
                     CloseButton},
                    TabViewer,
                    {LeaveThroughChrome, CurrentPath, MayPressButton, RestingLook}};

bool IsPointerMessage(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP;
}

// A key with the photo at rest (what a missing key reads as).
SceneTransform RestKey()
{
    SceneTransform key;
    key.z = SceneDepth;
    return key;
}

// The fallback is this function's own copy, so GetKey can write over it without touching the
// caller's. An item without a key hands the fallback back as it came.
SceneTransform CurrentKeyOf(const CSceneItem& item, SceneTransform fallback)
{
    item.GetKey(&fallback);
    return fallback;
}

// A single key is a resting place. A move needs a second key to run towards, and the first key's
// flag to say that it is under way.
bool IsMoving(const CSceneItem& item) { return item.keys.size() > 1 && item.keys.front().transform.moving; }

// A device reset puts these states back to their defaults, so RestoreDevice sets them again just
// as Create does.
void SetDrawStates()
{
    if (!RenderDevice)
        return;
    RenderDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    RenderDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RenderDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// The buffers are filled from the vertices here, so the copy UpdateVertexBuffer compares with is
// taken at the same moment.
void CreateBuffers()
{
    Viewer.buffers.Create(Viewer.vertices, 4 * QuadCount, Viewer.indices, 6 * QuadCount);
    Viewer.uploadedVertices.assign(std::begin(Viewer.vertices), std::end(Viewer.vertices));
}

// With the copy emptied, its size no longer matches and the next UpdateVertexBuffer cannot take
// its shortcut.
void ResetBuffers()
{
    Viewer.buffers.Reset();
    Viewer.uploadedVertices.clear();
}

// Quad 0 is the photo's and control k has quad k + 1. Quad q owns vertices 4q to 4q + 3 and
// indices from 6q on, so control 4 has quad 5 with vertices 20 to 23 and indices 30 to 35. The
// photo's 800 x 600 only holds the place until WritePhotoQuadFor writes a real size.
void WriteGeometry()
{
    WritePhotoQuad(&Viewer.vertices[0], 800, 600);
    WriteControlQuads(Items, ControlCount);
    for (int q = 0; q < QuadCount; ++q)
        WriteQuadIndices(&Viewer.indices[6 * q], static_cast<WORD>(4 * q));
    for (int k = 0; k < ControlCount; ++k)
        Viewer.places[k] = ControlTransforms(k, Controls[k].rect);
}

void LoadScreenTextures()
{
    LoadControlTextures(Items, 0, ControlCount - 1);
    UpdateVertexBuffer(0, 0);  // the textures' extents went into the quads
}

void SetupItems()
{
    SetupImageItem(Viewer.photoItem, 1, L"default.jpg", ScreenViewer, MaterialAllWhite, 0, 0, ComposeWorld);
    Viewer.preloadItem.Init();
    for (int k = 0; k < ControlCount; ++k) {
        // Buttons and arrows, the bars, the photo area and the contrast pair start visible. The
        // pressed and disabled looks start hidden, until SetControlState puts one in place of the
        // normal look.
        const BYTE shown = (k <= NextArrow) || (k >= TitleBar && k <= PhotoArea) || k == ContrastKnob ||
                           k == ContrastPanel;
        ComposeCallback compose = ComposeWorldNoRotation;
        if (k == ContrastKnob || k == ContrastPanel)
            compose = ComposeWorldZoomed;
        SetupControlItem(Items, k, shown, compose);
        if (k == ContrastPanel)
            Viewer.controlItems[k].draw = DrawContrastPanelItem;
        else if (k == ContrastKnob)
            Viewer.controlItems[k].draw = DrawContrastKnobItem;
    }
}

// The message is posted, not sent, so the caller finishes its work and leaves a settled state
// before the window handles it.
void PostNothingToShow()
{
    if (RenderWindow)
        PostMessageW(RenderWindow, MessageNothingToShow, 0, 0);
}


ViewerPhoto::ScreenPhotoDecoder& PhotoDecoder()
{
    // The decoder is made on first use and kept until Destroy. The bell is opened before the
    // decoder exists, because the decoder's callback rings it.
    if (!Viewer.decoder) {
        Viewer.photoBell.Open();
        Viewer.decoder = std::make_unique<ViewerPhoto::ScreenPhotoDecoder>([] { Viewer.photoBell.Ring(); });
    }
    return *Viewer.decoder;
}


// The search moves on to the next entry its way.
void PassCandidate()
{
    const int n = FileList.count();
    ++Viewer.search.tried;
    // Adding n keeps a backward step from going below zero: with 5 entries, from 0 back is (0 - 1
    // + 5) % 5 = 4. The list must not be empty here; the callers have just checked the candidate
    // against it.
    Viewer.search.candidate = (Viewer.search.candidate + (Viewer.search.forward ? 1 : -1) + n) % n;
}

// Clearing the flag matters as much as the cancel: a ring already on its way then finds no search
// waiting in TakeNeighbourPhoto and does nothing.
void CancelNeighbourSearch()
{
    if (Viewer.search.decoding && Viewer.decoder)
        Viewer.decoder->Cancel();
    Viewer.search.decoding = false;
}

void ForgetPreparedPhoto()
{
    Viewer.state.preparedEntry = -1;
    Viewer.state.preparedPath.clear();
    Viewer.state.preparedPhoto = ViewerPhoto::ScreenPhoto{};
    Viewer.state.preparedTexture.reset();
}

// The photo of the file decoded for the screen on the decoder's thread while this thread makes
// its texture at the size the file's header declares; texture stays null when it could not be
// readied (the photo's pixels then make it later). Without the decoder's thread, all of it here.
PictureLoad DecodeWithTexture(const std::wstring& path, ViewerPhoto::ScreenPhoto& photo,
                              ComPtr<IDirect3DTexture9>& texture)
{
    CancelNeighbourSearch();  // the decoder's one request is this photo now
    ViewerPhoto::ScreenPhotoDecoder& decoder = PhotoDecoder();
    // The decode is begun before the header is read, so that it already runs while this thread
    // makes the texture and the quad. Finish below waits for what is left of it.
    if (!decoder.Begin(path))
        return ViewerPhoto::LoadScreenPhoto(path, photo);
    SIZE size{};
    std::unique_ptr<ViewerPhoto::PendingPhotoTexture> pending;
    if (ViewerPhoto::DeclaredScreenSize(path, size)) {
        pending = std::make_unique<ViewerPhoto::PendingPhotoTexture>(size);
        // The photo's quad as the open will write it, uploaded meanwhile too.
        WritePhotoQuadFor(static_cast<float>(size.cx), static_cast<float>(size.cy));
    }
    const PictureLoad outcome = decoder.Finish(photo);
    if (outcome == PictureLoad::Loaded && pending)
        texture = pending->Fill(photo);
    return outcome;
}

// How far the making of an entry's picture got.
enum class EntryPicture { Made, Failed, Decoding };

// A photo's texture on the item, with its size in spare[0] and spare[1], from its decode's
// outcome (texture: made while it decoded, else null: made here in the pool). False when it
// cannot be shown; the entry then remembers that its photo did not load.
bool TakeDecodedPhoto(CSceneItem& item, int entry, PictureLoad outcome, const ViewerPhoto::ScreenPhoto& photo,
                      ComPtr<IDirect3DTexture9> texture, TexturePool pool = TexturePool::Managed)
{
    CFileItem& file = FileList.entries[static_cast<size_t>(entry)];
    // Written on success too, so that a file which failed once and loads now loses its mark.
    file.loadFailed = outcome == PictureLoad::Loaded ? 0 : 1;
    item.imageName = file.path.substr(0, MaxPathChars - 1);
    // Whether the entry can be shown is decided by the texture alone: a null one made the search
    // pass on, or the opening fail.
    item.textures[0] = texture ? std::move(texture) : ViewerPhoto::CreatePhotoTexture(photo, pool);
    if (!item.textures[0])
        return false;
    item.spare[0] = static_cast<float>(photo.width);
    item.spare[1] = static_cast<float>(photo.height);
    return true;
}

// Starts the entry's picture on the item: an album's cover by the cards' loader, and the photo
// prepared for this entry, at once; any other photo decoding on the decoder's thread (here when
// the thread cannot run).
EntryPicture StartEntryPicture(CSceneItem& item, int entry)
{
    const CFileItem& file = FileList.entries[static_cast<size_t>(entry)];
    item.entryIndex = entry;
    // The old picture goes first, so a failure below leaves the item without a texture and not
    // with another entry's.
    item.textures[0].reset();
    if (!PathExists(file.path))
        return EntryPicture::Failed;
    if (file.kind == FileKindAlbum) {
        // These go in as the screen's size and are read afterwards as the size of the cover.
        int w = ScreenWidth, h = ScreenHeight;
        if (LoadEntryImageTexture(&item, 2, w, h, 1, false) != EntryTexture::Made)
            return EntryPicture::Failed;
        item.spare[0] = static_cast<float>(w);
        item.spare[1] = static_cast<float>(h);
        return EntryPicture::Made;
    }
    // The number alone is not enough: the list may have been filled anew since the photo was
    // prepared, and the same number would then name another file.
    if (Viewer.state.preparedEntry == entry && Viewer.state.preparedPath == file.path) {
        // Photo and texture are moved into locals first, because ForgetPreparedPhoto clears the
        // places they came from. A prepared photo thus serves one opening.
        const ViewerPhoto::ScreenPhoto photo = std::move(Viewer.state.preparedPhoto);
        ComPtr<IDirect3DTexture9> texture = std::move(Viewer.state.preparedTexture);
        ForgetPreparedPhoto();
        return TakeDecodedPhoto(item, entry, PictureLoad::Loaded, photo, std::move(texture)) ? EntryPicture::Made
                                                                                          : EntryPicture::Failed;
    }
    ForgetPreparedPhoto();
    if (PhotoDecoder().Begin(file.path))
        return EntryPicture::Decoding;
    ViewerPhoto::ScreenPhoto photo;
    const PictureLoad outcome = ViewerPhoto::LoadScreenPhoto(file.path, photo);
    return TakeDecodedPhoto(item, entry, outcome, photo, {}) ? EntryPicture::Made : EntryPicture::Failed;
}

// The entry's picture on the item, with its size in spare[0] and spare[1]: a photo decoded at
// its size on the screen (the prepared one when it is this entry's), an album's cover by the
// cards' loader. False when there is none.
bool LoadEntryTexture(CSceneItem& item, int entry)
{
    // The decoder holds one request at a time, so the neighbour's has to be given up before this
    // entry's can begin.
    CancelNeighbourSearch();
    const EntryPicture started = StartEntryPicture(item, entry);
    if (started != EntryPicture::Decoding)
        return started == EntryPicture::Made;
    ViewerPhoto::ScreenPhoto photo;
    const PictureLoad outcome = PhotoDecoder().Finish(photo);
    return TakeDecodedPhoto(item, entry, outcome, photo, {});
}

// The search goes on from its candidate: entries that are no photo or album are passed over,
// an album's cover and a photo whose file is gone are settled at once, and the first photo left
// starts decoding. Ends with the preload ready, the candidate decoding, or (the user told that
// there is nothing to show) none found.
void ContinueNeighbourSearch()
{
    // Counting the tries ends the search after one round, with the starting entry itself as the
    // last candidate: from entry 1 of 3 going forward it looks at 2, 0 and 1. An entry of another
    // kind and one that failed both move on through PassCandidate in the loop head.
    for (; Viewer.search.tried < FileList.count(); PassCandidate()) {
        if (!IsOpenable(FileList.entries[Viewer.search.candidate].kind))
            continue;
        const EntryPicture started = StartEntryPicture(Viewer.preloadItem, Viewer.search.candidate);
        if (started == EntryPicture::Made) {
            Viewer.state.preloadReady = 1;
            return;
        }
        if (started == EntryPicture::Decoding) {
            Viewer.search.decoding = true;
            // The path is kept beside the number so that TakeCandidatePhoto can tell whether the
            // list still has the same file there when the photo arrives.
            Viewer.search.path = FileList.entries[Viewer.search.candidate].path;
            return;
        }
    }
    PostNothingToShow();
}

void StartNeighbourSearch(int entry, bool forward)
{
    CancelNeighbourSearch();
    Viewer.preloadItem.Release();
    Viewer.state.preloadReady = 0;
    const int n = FileList.count();
    if (n == 0) {  // the folder was emptied meanwhile
        PostNothingToShow();
        return;
    }
    Viewer.search.from = entry;
    Viewer.search.forward = forward;
    // The remainder of a negative number is negative in C++, hence the second step: back from 0
    // with 5 entries gives -1, then 4. An entry number beyond the end of a list that has shrunk is
    // brought into range the same way.
    Viewer.search.candidate = ((entry + (forward ? 1 : -1)) % n + n) % n;
    Viewer.search.tried = 0;
    ContinueNeighbourSearch();
}

// The candidate's photo, decoded: its texture made, or the search goes on past it. A list that
// changed under the search starts it again. The texture is a dynamic one, made between frames
// without waiting for those in flight; InvalidateDevice drops it.
void TakeCandidatePhoto(PictureLoad outcome, const ViewerPhoto::ScreenPhoto& photo)
{
    NeighbourSearch& search = Viewer.search;
    search.decoding = false;
    if (!FileList.Has(search.candidate) || FileList.entries[search.candidate].path != search.path) {
        StartNeighbourSearch(search.from, search.forward);
        return;
    }
    if (TakeDecodedPhoto(Viewer.preloadItem, search.candidate, outcome, photo, {}, TexturePool::Dynamic)) {
        Viewer.state.preloadReady = 1;
        return;
    }
    // The failed entry has been marked by TakeDecodedPhoto. The count of tries goes on and is not
    // started afresh, so a folder full of broken photos still comes to an end.
    PassCandidate();
    ContinueNeighbourSearch();
}

// The decoder's ring: the neighbour's photo, when it is the one the search waits for.
void TakeNeighbourPhoto()
{
    PictureLoad outcome = PictureLoad::Unreadable;
    ViewerPhoto::ScreenPhoto photo;
    // A ring can come after its photo was already taken by FinishNeighbourSearch, or after another
    // request was begun. The flag and TakeIfDone together let through a finished photo that is
    // still wanted.
    if (Viewer.search.decoding && Viewer.decoder && Viewer.decoder->TakeIfDone(outcome, photo))
        TakeCandidatePhoto(outcome, photo);
}

// The search to its end now, each candidate's decode finished at once.
void FinishNeighbourSearch()
{
    // One pass may not be enough: when a candidate cannot be shown, TakeCandidatePhoto starts the
    // next one and sets the flag again. The loop ends with a preload ready or every entry tried,
    // and blocks this thread until then.
    while (Viewer.search.decoding) {
        ViewerPhoto::ScreenPhoto photo;
        const PictureLoad outcome = Viewer.decoder ? Viewer.decoder->Finish(photo) : PictureLoad::Unreadable;
        TakeCandidatePhoto(outcome, photo);
    }
}

// The photo bitmap of the current entry: an album's cover at once; a photo's whole image when
// CurrentPhotoBitmap first asks for it.
void LoadPhotoBitmap()
{
    // The bitmaps of the photo before go even when the new entry has none, so that an edit or a
    // save cannot work on the wrong picture.
    Viewer.state.photoBitmap.reset();
    Viewer.state.screenBitmap.reset();
    Viewer.state.photoBitmapPending = false;
    const std::wstring path = CurrentPath();
    if (path.empty())
        return;
    if (IsAlbumEntry()) {
        // Without the hook an album simply has no bitmap, and PhotoLoaded then answers false for
        // it.
        if (ViewerAlbumHooks.readPreview)
            Viewer.state.photoBitmap = ViewerAlbumHooks.readPreview(path);
        return;
    }
    // Decoding at full size is put off until an edit or a save needs it, which keeps paging
    // through photos quick.
    Viewer.state.photoBitmapPending = true;
}

// The whole image of the shown photo as a 32-bit bitmap. The file is read into memory whole,
// so it is not held open while it may be saved over; JPEG files go through the faster
// decoder of the cards, at full size.
void DecodePhotoBitmap()
{
    BitmapPtr loaded = LoadPhoto(CurrentPath(), 0, 0, nullptr, nullptr);
    // A decoded JPEG already is a 32-bit bitmap of its own; other pictures become one.
    Gdiplus::PixelFormat format = 0;
    if (loaded && gp::GdipGetImagePixelFormat(loaded.get(), &format) == Gdiplus::Ok &&
        (format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB)) {
        Viewer.state.photoBitmap = std::move(loaded);
        return;
    }
    BitmapPtr copy = CloneBitmap(loaded.get());
    // When the copy cannot be made the picture is kept in the format it was loaded in, instead of
    // having none.
    Viewer.state.photoBitmap = copy ? std::move(copy) : std::move(loaded);
}

void RememberShownPhoto()
{
    ViewerReturn.photoPath = CurrentPath();
    std::wstring folder;
    // The folder is replaced only when the path yields one; with no photo shown the one remembered
    // before stays.
    if (!ViewerReturn.photoPath.empty() && GetFolderOfPath(folder, ViewerReturn.photoPath))
        ViewerReturn.photoFolder = folder;
}

// The caller is about to block this thread with a decode, so one frame is drawn at once to put the
// loading text on the screen. On another screen only the flag is set.
void DrawChangeFrameNow()
{
    Viewer.state.photoChanging = 1;
    if (RenderDevice && CurrentScreen == ScreenViewer)
        Render(FrameSeconds);
}

void WritePhotoQuadFor(float w, float h)
{
    WritePhotoQuad(&Viewer.vertices[0], w, h);
    UpdateVertexBuffer(0, 0);
}

// The photo item got a new photo of w x h: its quad, bitmap and fit scale, without edits.
// Returns the key of the photo at rest, centred at its fit scale.
SceneTransform TakeNewPhoto(float w, float h, bool album)
{
    // ViewerShared.viewerEntry must already name the new photo, because the bitmap and the
    // remembered path are taken from it. The fit scale kept here is what zooming and the zoom
    // buttons later measure against.
    WritePhotoQuadFor(w, h);
    LoadPhotoBitmap();
    SceneTransform target = CentredTarget(w, h);
    const float s = LoadScale(Viewer.state.fitMode, w, h, album);
    Viewer.state.photoIsWide = IsWide(w, h) ? 1 : 0;
    Viewer.state.fitScaleX = Viewer.state.fitScaleY = s;
    target.sx = target.sy = s;
    Viewer.state.editedBitmap.reset();
    RememberShownPhoto();
    return target;
}

void LoadNeighbourPhoto(bool forward)
{
    // A neighbour still decoding this way is waited for: paging on takes it as soon as it is
    // there. One the other way is dropped with the search.
    if (Viewer.search.decoding && Viewer.search.forward == forward && Viewer.search.from == ViewerShared.viewerEntry)
        FinishNeighbourSearch();
    // The loading text shows only while a photo is decoded; a preloaded photo (the one a tap
    // opens always is) starts its slide with the next frame.
    if (Viewer.state.preloadReady && Viewer.state.preloadForward == (forward ? 1 : 0)) {
        Viewer.state.photoChanging = 0;
        Viewer.state.photoDrawnOnce = 0;
    } else {
        DrawChangeFrameNow();
    }
    Viewer.photoItem.Release();
    // Asked a second time because the frame drawn above can itself have readied the neighbour:
    // Render starts a pending search, and an album's cover is made at once. Otherwise the search
    // runs here to its end.
    if (!(Viewer.state.preloadReady && Viewer.state.preloadForward == (forward ? 1 : 0))) {
        Viewer.state.preloadForward = forward ? 1 : 0;
        Viewer.state.preloadReady = PreloadNeighbour(ViewerShared.viewerEntry, forward) ? 1 : 0;
    }
    if (!Viewer.state.preloadReady) {
        // Nothing could be shown: the item keeps a usable size, and viewerEntry still names the
        // entry shown before.
        Viewer.photoItem.spare[0] = 800;
        Viewer.photoItem.spare[1] = 600;
        return;
    }
    // The photo item takes the preloaded texture over, with the name of its file.
    Viewer.photoItem.textures[0] = std::move(Viewer.preloadItem.textures[0]);
    Viewer.photoItem.imageName = Viewer.preloadItem.imageName.empty() ? L"default.jpg" : Viewer.preloadItem.imageName;
    const float w = static_cast<float>(static_cast<int>(Viewer.preloadItem.spare[0]));
    const float h = static_cast<float>(static_cast<int>(Viewer.preloadItem.spare[1]));
    Viewer.photoItem.spare[0] = w;
    Viewer.photoItem.spare[1] = h;
    Viewer.photoItem.entryIndex = Viewer.preloadItem.entryIndex;
    // Set before TakeNewPhoto, which reads the path and the kind of the current entry.
    ViewerShared.viewerEntry = Viewer.preloadItem.entryIndex;
    Viewer.state.preloadReady = 0;

    const SceneTransform target = TakeNewPhoto(w, h, IsAlbumEntry());
    SceneTransform start = CentredTarget(w, h);
    // Going forward the photo comes in from the right (+1024), going back from the left (-1024).
    // SetKey puts it there at once, and the key added after it is where it slides to.
    start.x += forward ? PhotoSlide : -PhotoSlide;
    Viewer.photoItem.SetKey(start);
    Viewer.photoItem.AddKey(target, nullptr);
}

// Reads the current entry again without a slide: the key is set and not added, so the photo stands
// centred at its fit scale straight away. When it cannot be read, quad, size and key stay as they
// were.
void ReloadInPlace()
{
    DrawChangeFrameNow();
    Viewer.photoItem.entryIndex = ViewerShared.viewerEntry;
    int w = ScreenWidth, h = ScreenHeight;
    if (LoadEntryImageTexture(&Viewer.photoItem, 2, w, h, 1, true) != EntryTexture::Made)
        return;
    Viewer.photoItem.spare[0] = static_cast<float>(w);
    Viewer.photoItem.spare[1] = static_cast<float>(h);
    Viewer.photoItem.SetKey(TakeNewPhoto(static_cast<float>(w), static_cast<float>(h), false));
}

// The corners lie one less than the size apart, so 799 between them means a photo 800 wide.
float QuadWidth() { return Viewer.vertices[2].x - Viewer.vertices[0].x + 1; }
float QuadHeight() { return Viewer.vertices[2].y - Viewer.vertices[0].y + 1; }

// Starts from the photo's present key, so the turn is kept while the pan is dropped and the scale
// replaced. The added key makes the photo glide there. The quad has the photo's unturned size,
// which is why the turn is handed to FitActionScale as well.
void Fit(Action action)
{
    SceneTransform key = CurrentKeyOf(Viewer.photoItem, RestKey());
    const float s = FitActionScale(action, QuadWidth(), QuadHeight(), GetRotationDegrees());
    key.x = key.y = 0;
    key.sx = key.sy = s;
    UpdateZoomButtons(s);
    Viewer.photoItem.AddKey(key, nullptr);
}

void Turn(Action action)
{
    SceneTransform key = CurrentKeyOf(Viewer.photoItem, RestKey());
    // The angle passed is the one before this turn; the quarter is added to the key further down.
    // In a free zoom the scale the user chose is kept and the computed one does not reach the key.
    const float s = TurnScale(Viewer.state.fitMode, QuadWidth(), QuadHeight(), GetRotationDegrees(), key.sx);
    UpdateZoomButtons(s);
    if (Viewer.state.fitMode != FitFree)
        key.sx = key.sy = s;
    key.rotation += action == Action::TurnLeft ? QuarterTurn : -QuarterTurn;
    key.x = key.y = 0;
    Viewer.photoItem.AddKey(key, nullptr);
}

void Zoom(Action action)
{
    SceneTransform key = CurrentKeyOf(Viewer.photoItem, RestKey());
    float x = 0, y = 0;
    // At the end of the zoom range nothing is touched: the key, the buttons and the fit mode stay
    // as they are.
    if (!ZoomStep(action, Viewer.state.fitScaleX, Viewer.state.fitScaleY, key.sx, &x, &y))
        return;
    key.sx = x;
    key.sy = y;
    key.x = key.y = 0;
    UpdateZoomButtons(x);
    Viewer.photoItem.AddKey(key, nullptr);
    // A zoomed photo follows no fit mode, so the pressed fit button is let go. For an album the
    // fit buttons are disabled, and the test keeps a zoom from waking them up.
    for (int button : {WholeButton, FitWidthButton, FitHeightButton})
        if (!IsAlbumEntry() || IsControlEnabled(button))
            SetControlState(LookNormal, button);
    Viewer.state.fitMode = FitFree;
}

// The sprite may still carry a transform from earlier drawing, so it is set to identity. Drawing
// text through it changes the device's vertex stream, and callers that go on drawing items must
// bind the screen's buffers again.
void DrawCentredText(const std::wstring& text, RECT rect)
{
    ID3DXFont* const font = SceneFonts[3].get();
    if (!font || !SceneSprite || text.empty())
        return;
    const DWORD format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (RightToLeft ? DT_RTLREADING : 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SceneSprite->Begin(D3DXSPRITE_ALPHABLEND);
    SceneSprite->SetTransform(&identity);
    font->DrawTextW(SceneSprite.get(), text.c_str(), static_cast<int>(text.size()), &rect, format, TextColour);
    SceneSprite->End();
}

void DrawContrastValue()
{
    const CSceneItem& panel = Viewer.controlItems[ContrastPanel];
    // The number is drawn straight on the screen and does not follow the panel's motion, so it
    // waits until the panel is open, at its full shown scale and at rest.
    if (Viewer.state.contrastPanelShown != 1 || !panel.HasKey() ||
        panel.keys.front().transform.sy != Viewer.places[ContrastPanel].shown.sy || IsMoving(panel))
        return;
    wchar_t text[16];
    // The plus sign and the space keep one character before the number: 0 reads "+0", 12 reads
    // "+12" and -12 reads " -12".
    swprintf(text, ARRAYSIZE(text), Viewer.state.contrastValue >= 0 ? L"+%d" : L" %d", Viewer.state.contrastValue);
    DrawCentredText(text, ViewerGeometry::ContrastValueRect(Viewer.state.contrastValueAnchorX,
                                                            Viewer.state.contrastValueAnchorY));
    Viewer.buffers.Bind();
}

// A change takes three frames here. With photoChanging set and the old photo drawn, the first
// shows the loading text and clears photoDrawnOnce; the second draws no photo and clears
// photoChanging; the third draws the new photo with zero elapsed time. Without that zero, the time
// spent decoding would count as slide time and the photo would jump ahead.
void DrawPhoto(float elapsed)
{
    if (!Viewer.state.photoChanging) {
        Viewer.photoItem.Draw(Viewer.state.photoDrawnOnce ? elapsed : 0.0f);
        Viewer.state.photoDrawnOnce = 1;
    } else if (Viewer.state.photoDrawnOnce) {
        DrawCentredText(LoadText(TextLoading), RECT{0, 0, ScreenWidth, ScreenHeight});
        Viewer.buffers.Bind();
        Viewer.state.photoDrawnOnce = 0;
    } else {
        Viewer.state.photoChanging = 0;
    }
}

bool FitModeButton(int button)
{
    const int fitMode = Viewer.state.fitMode;
    return (button == WholeButton && fitMode == FitWhole) || (button == FitWidthButton && fitMode == FitWidth) ||
           (button == FitHeightButton && fitMode == FitHeight);
}

// The order matters: the whole bottom row goes to normal first, then the exceptions are laid over
// it. A new photo stands at its fit scale, so there is nothing to zoom out to.
void ResetButtonLooksAfterChange()
{
    for (int k = WholeButton; k <= ContrastButton; ++k)
        SetControlState(LookNormal, k);
    SetControlState(LookDisabled, ZoomOutButton);
    SetControlState(LookNormal, ZoomInButton);
    UpdateFitButtons(CurrentKind());
}

void ChangePhoto(HWND window, bool forward)
{
    // The question comes before anything changes, while the current entry is still the edited
    // photo. If the user stays, only the press is forgotten.
    if (AskSaveChanges(window, 0, 0) == SaveAnswer::Stay) {
        Viewer.state.pressedControl = -1;
        return;
    }
    ClearEditFlags();
    ResetContrastPanel();
    // A free zoom belongs to the photo it was made on, so the next one starts fitted to the
    // height. The other fit modes carry over.
    if (Viewer.state.fitMode == FitFree)
        Viewer.state.fitMode = FitHeight;
    StoredInputMessage.id = 0;
    RunActionCode(forward ? Action::Next : Action::Previous);
    // Render looks for the neighbour after this one once the slide has ended.
    Viewer.state.preloadPending = 1;
    ResetButtonLooksAfterChange();
    Viewer.state.pressedControl = -1;
}

int Dispatch(int control, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallControlHandler(Controls[control], window, message, wParam, lParam);
}

// The control under a point while the toolbars show, -1 for none.
int ControlAt(POINT p)
{
    // The first hit wins, so the order settles overlaps. At x 600, y 529 both the open contrast
    // panel (379 to 530) and the zoom in button (from 529) are hit, and the button gets it. The
    // panel counts only while it is open, and the photo area comes last because it lies under
    // everything.
    if (const int chrome = ChromeHit(Kit, p, CubeportVisible); chrome >= 0)
        return chrome;
    for (int k = 0; k <= NextArrow; ++k)
        if (PtInRect(&Controls[k].rect, p))
            return k;
    if (Viewer.state.contrastPanelShown == 1 && PtInRect(&Controls[ContrastPanel].rect, p))
        return ContrastPanel;
    for (int k = TitleBar; k <= PhotoArea; ++k)
        if (PtInRect(&Controls[k].rect, p))
            return k;
    return -1;
}

// A button's press goes on: sliding off drops it, the release inside it clicks.
int FollowButtonPress(HWND window, UINT message, POINT p, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        SlideButtonPress(Kit, Viewer.state.buttonPress, p);
        return 1;
    }
    // A press that slid off its button gives -1 and is swallowed. HandleInput sends only moves and
    // releases here, so what is not a move is a release.
    const int control = ReleaseButton(Kit, Viewer.state.buttonPress, p);
    return control >= 0 ? Dispatch(control, window, WM_LBUTTONUP, wParam, lParam) : 1;
}

bool LeaveThroughChrome(HWND window, ChromeExit exit)
{
    // Returning false keeps the viewer open. Closing needs no loaded photo, but unsaved edits are
    // asked about first.
    if (exit == ChromeExit::Close) {
        if (AskSaveChanges(window, 0, 1) == SaveAnswer::Stay)
            return false;
        if (Viewer.state.contrastPanelShown)
            ResetContrastPanel();
        return true;
    }
    // An exit that is neither Close nor the album tab is taken as the upload tab. Without a loaded
    // photo a tab does nothing, and the question about changes is not even asked.
    const UINT tab = exit == ChromeExit::AlbumTab ? TextAlbum : TextUpload;
    if (!PhotoLoaded() || AskSaveChanges(window, tab, 1) == SaveAnswer::Stay)
        return false;
    SaveContext();  // the viewer comes back to this photo
    return true;
}

bool MayPressButton(HWND, int control) { return control != SaveButton || SaveButtonMayPress(); }

// After a press the current fit mode's button goes back to its pressed look, so it stays down as
// long as that mode holds.
int RestingLook(int control) { return FitModeButton(control) ? LookPressed : LookNormal; }

}  // namespace

void Switch(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

unsigned CurrentKind()
{
    // With no entry the kind is 0, which matches no kind, so such a state is treated neither as a
    // photo nor as an album. CurrentPath answers with an empty string in the same case.
    return FileList.Has(ViewerShared.viewerEntry) ? FileList.entries[ViewerShared.viewerEntry].kind : 0;
}

std::wstring CurrentPath()
{
    return FileList.Has(ViewerShared.viewerEntry) ? FileList.entries[ViewerShared.viewerEntry].path : std::wstring();
}

bool PhotoLoaded()
{
    // A photo whose full image has not been decoded yet counts as loaded while its texture is
    // there, so asking this does not force the decode.
    return Viewer.state.photoBitmap != nullptr || (Viewer.state.photoBitmapPending && Viewer.photoItem.textures[0]);
}

GpBitmap* CurrentPhotoBitmap()
{
    if (Viewer.state.photoBitmapPending && !Viewer.state.photoBitmap) {
        // Cleared before the decode, so a file that cannot be read is tried once and not at every
        // call. The result may then be null. The bitmap stays owned by Viewer and is replaced with
        // the next photo.
        Viewer.state.photoBitmapPending = false;
        DecodePhotoBitmap();
    }
    return Viewer.state.photoBitmap.get();
}

bool IsAlbumEntry() { return (CurrentKind() & FileKindAlbum) != 0; }

bool SomethingMoves()
{
    // The bottom bar stands for all the toolbars, which ShowPanel moves together. While this is
    // true HandleInput and OnTouchReport ignore input, so an action does not start in the middle
    // of another's motion.
    return IsMoving(Viewer.photoItem) || IsMoving(Viewer.controlItems[BottomBar]) ||
           IsMoving(Viewer.controlItems[ContrastPanel]);
}

// ---- Looks ----

void SetControlState(int look, int control) { ShowLook(Kit, control, look); }

bool IsControlEnabled(int button) { return IsButtonEnabled(Kit, button); }

void ReleaseControl() { DropButtonPress(Kit, Viewer.state.buttonPress); }

void ShowPanel(int show, int which)
{
    // Only ContrastPanel is told apart; another value of which means all the toolbars with their
    // buttons.
    if (which == ContrastPanel) {
        ShowContrastPanel(show);
        return;
    }
    const auto target = [show](int k) { return show ? Viewer.places[k].shown : Viewer.places[k].hidden; };
    for (int k : {TitleBar, EditBar, BottomBar, PreviousArrow, NextArrow})
        Viewer.controlItems[k].AddKey(target(k), nullptr);
    // What can be seen glides to its new place, and what cannot be seen is put there at once. A
    // look that is switched on later therefore already stands with its bar. The three loops cover
    // the normal, pressed and disabled looks; 52 between them is an unused place.
    const auto move = [&target](int k) {
        CSceneItem& item = Viewer.controlItems[k];
        if (item.visible)
            item.AddKey(target(k), nullptr);
        else
            item.SetKey(target(k));
    };
    for (int k = 0; k <= ContrastButton; ++k)
        move(k);
    for (int k = 32; k <= 51; ++k)
        move(k);
    for (int k = 53; k <= 65; ++k)
        move(k);
    Viewer.state.toolbarsShown = show;
}

// ---- Photos ----

bool PreloadNeighbour(int entry, bool forward)
{
    // Searches and waits in one go, so this thread stands still for as long as the decoding takes.
    // Render calls StartNeighbourSearch alone and goes on drawing instead.
    StartNeighbourSearch(entry, forward);
    FinishNeighbourSearch();
    return Viewer.state.preloadReady != 0;
}

bool PreloadDecoding() { return Viewer.search.decoding; }

void RunActionCode(Action action)
{
    Viewer.state.action = action;
    RunAction();
}

void RunAction()
{
    switch (Viewer.state.action) {
    case Action::Previous:
        LoadNeighbourPhoto(false);
        break;
    case Action::Next:
        LoadNeighbourPhoto(true);
        break;
    case Action::Whole:
        // Fitting the whole photo is the same as fitting its tighter side, so the action is
        // replaced by that one and run again. The fit mode is not touched here and can still say
        // FitWhole.
        Viewer.state.action = Viewer.state.photoIsWide ? Action::FitWidth : Action::FitHeight;
        RunAction();
        break;
    case Action::FitWidth:
    case Action::FitHeight:
        Fit(Viewer.state.action);
        break;
    case Action::TurnLeft:
    case Action::TurnRight:
        Turn(Viewer.state.action);
        break;
    case Action::Reload:
        ReloadInPlace();
        break;
    case Action::ZoomIn:
    case Action::ZoomOut:
        Zoom(Viewer.state.action);
        break;
    default:
        break;
    }
}

RECT GetPhotoScreenRect() { return PhotoScreenRect(Viewer.vertices, CurrentKeyOf(Viewer.photoItem, RestKey())); }

bool IsPointOnPhoto(int x, int y) { return PointInRect(GetPhotoScreenRect(), x, y); }

bool PhotoExceedsScreen() { return ExceedsScreen(GetPhotoScreenRect()); }

bool ClampPan(int* dx, int* dy) { return ViewerGeometry::ClampPan(GetPhotoScreenRect(), dx, dy); }

int GetRotationDegrees()
{
    return ClockwiseDegrees(Viewer.photoItem.HasKey() ? Viewer.photoItem.keys.front().transform.rotation : 0.0f);
}

void UpdateZoomButtons(float scale)
{
    const double F = Viewer.state.fitScaleX;
    // With a fit scale of 0.5, a scale up to 0.505 counts as fitted and zooming out is disabled;
    // the one per cent absorbs rounding. From 1.0, twice the fit scale, zooming in is disabled.
    // Between the two both buttons work.
    if (F * 1.01 >= scale) {
        SetControlState(LookDisabled, ZoomOutButton);
        SetControlState(LookNormal, ZoomInButton);
        return;
    }
    SetControlState(LookNormal, ZoomOutButton);
    SetControlState(scale >= 2 * F ? LookDisabled : LookNormal, ZoomInButton);
}

void UpdateFitButtons(unsigned kind)
{
    // Editing, saving and fitting do not apply to an album's cover. Print, list, play and zoom are
    // left as they are.
    if (kind == FileKindAlbum) {
        for (int k : {SaveButton, SaveAsButton, WholeButton, FitWidthButton, FitHeightButton, RotateLeftButton,
                      RotateRightButton, ContrastButton})
            SetControlState(LookDisabled, k);
        return;
    }
    SetControlState(LookDisabled, SaveButton);
    SetControlState(LookNormal, SaveAsButton);
    // The button of the mode is pressed, and the one that would give the same picture is disabled:
    // for a wide photo whole and width agree, for another whole and height. Other buttons are not
    // reset here, so the callers set them to normal beforehand. In a free zoom none is pressed.
    switch (Viewer.state.fitMode) {
    case FitWhole:
        SetControlState(LookPressed, WholeButton);
        SetControlState(LookDisabled, Viewer.state.photoIsWide ? FitWidthButton : FitHeightButton);
        break;
    case FitWidth:
        SetControlState(LookPressed, FitWidthButton);
        if (Viewer.state.photoIsWide)
            SetControlState(LookDisabled, WholeButton);
        break;
    case FitHeight:
        SetControlState(LookPressed, FitHeightButton);
        if (!Viewer.state.photoIsWide)
            SetControlState(LookDisabled, WholeButton);
        break;
    default:
        break;
    }
}

void CreateViewerTexture()
{
    // Edits win over the file's own picture. Without edits this may be the call that decodes the
    // whole image.
    GpBitmap* bitmap = Viewer.state.editedBitmap ? Viewer.state.editedBitmap.get() : CurrentPhotoBitmap();
    if (!bitmap)
        return;
    // Only the picture changes: the photo keeps its place, zoom and turn.
    std::vector<CSceneKey> keys = std::move(Viewer.photoItem.keys);
    // Release would drop the keys as well, so they are moved out before it and put back after.
    Viewer.photoItem.Release();
    Viewer.photoItem.keys = std::move(keys);
    int w = ScreenWidth, h = ScreenHeight;
    std::vector<BYTE> data;
    if (!FitBitmapToBmpData(bitmap, w, h, data))
        return;
    int imageWidth = 0, imageHeight = 0;
    Viewer.photoItem.textures[0] = CreateTextureFromBmpData(data, &imageWidth, &imageHeight);
    if (!Viewer.photoItem.textures[0])
        return;
    if (Viewer.photoItem.imageName.empty())
        Viewer.photoItem.imageName = L"default.jpg";
}

// ---- Context ----

void SaveContext()
{
    // Keeps what RestoreContext needs to bring this photo back: each control's place and
    // visibility, the photo's key, the folder and a copy of the list, because the next screen may
    // fill the list with something else. The copied entries let go of their textures, so the
    // context holds none while it waits.
    SavedContext& c = Viewer.state.context;
    for (int k = 0; k < ControlCount; ++k) {
        c.controls[k] = CurrentKeyOf(Viewer.controlItems[k], SceneTransform{});
        c.visible[k] = Viewer.controlItems[k].visible;
    }
    c.photo = CurrentKeyOf(Viewer.photoItem, SceneTransform{});
    c.folder = CurrentFolder;
    c.entries = FileList.entries;
    for (CFileItem& entry : c.entries)
        if (entry.texture)
            entry.ReleaseTexture();
    c.saved = true;
}

void RestoreContext()
{
    SavedContext& c = Viewer.state.context;
    CurrentScreen = ScreenViewer;
    if (c.saved) {
        CurrentFolder = c.folder;
        FreeFileList();
        FileList.entries = std::move(c.entries);
        c.entries.clear();
        // Rounds up so that a part-filled page counts: if a page held 10 entries, 21 of them would
        // give (21 + 9) / 10 = 3 pages.
        FileList.pageCount = (FileList.count() + EntriesPerPage - 1) / EntriesPerPage;
        // Raised because the entries were replaced as a whole, so a number remembered for the old
        // list no longer fits.
        ++FileList.generation;
        c.saved = false;
    }
    // The list has to be back before this, as the search walks it. If nothing can be shown, the
    // places below are not restored.
    Viewer.state.preloadReady = PreloadNeighbour(ViewerShared.viewerEntry, Viewer.state.preloadForward != 0) ? 1 : 0;
    if (!Viewer.state.preloadReady)
        return;
    // A photo is made again from its bitmap and so keeps its edits; an album's cover is read anew.
    if (GetFileKind(CurrentPath()) != FileKindAlbum)
        CreateViewerTexture();
    else
        RunActionCode(Action::Reload);
    // Done after the reload, which sets a key of its own on the photo: the places saved on leaving
    // must be the last word.
    for (int k = 0; k < ControlCount; ++k) {
        Viewer.controlItems[k].SetKey(c.controls[k]);
        Viewer.controlItems[k].visible = c.visible[k];
    }
    Viewer.photoItem.SetKey(c.photo);
    if (!IsModified())
        SetControlState(LookDisabled, SaveButton);
}

bool PrepareToOpen(int entry)
{
    ForgetPreparedPhoto();
    // True means that the opening may go on. Albums and entries without an image kind are not
    // decoded here and so cannot be refused here.
    if (!FileList.Has(entry) || (FileList.entries[entry].kind & FileKindAnyImage) == 0)
        return true;  // nothing the viewer decodes
    const std::wstring path = FileList.entries[entry].path;
    ViewerPhoto::ScreenPhoto photo;
    ComPtr<IDirect3DTexture9> texture;
    const PictureLoad outcome = DecodeWithTexture(path, photo, texture);
    // The user is told before false is returned, so the caller has no message of its own to show.
    // Nothing stays prepared in this case.
    if (outcome != PictureLoad::Loaded) {
        const UINT text = outcome == PictureLoad::TooLarge ? TextTooLargeToShow : TextCannotShow;
        if (Viewer.platform.messageBox)
            Viewer.platform.messageBox(LoadText(text).c_str(), RenderWindow, MessageBoxOk);
        return false;
    }
    // Number and path are stored together, and StartEntryPicture compares both before it uses the
    // photo.
    Viewer.state.preparedEntry = entry;
    Viewer.state.preparedPath = path;
    if (texture)
        photo.pixels = std::vector<BYTE>();  // the texture holds them
    Viewer.state.preparedPhoto = std::move(photo);
    Viewer.state.preparedTexture = std::move(texture);
    return true;
}

void OpenSelectedPhoto()
{
    for (int k = 0; k <= ContrastButton; ++k)
        SetControlState(LookNormal, k);
    const int n = FileList.count();
    int start = 0;
    // Coming from the browse screen, the chosen entry opens, or the one at the current page and
    // slot when none is chosen. Coming from elsewhere, it is the entry the viewer had.
    if (Handover.ViewerReturnCode != ViewerCameFrom::Browse) {
        start = ViewerShared.viewerEntry;
        CurrentScreen = ScreenViewer;
    } else if (CurrentEntry >= 0 && CurrentEntry < n) {
        start = CurrentEntry;
    } else {
        start = FileList.currentPage * EntriesPerPage + FileList.currentSlot % EntriesPerPage;
    }
    if (n == 0) {
        PostNothingToShow();
        return;
    }
    // A number outside the list, left from a longer one, falls back to the first entry.
    if (start < 0 || start >= n)
        start = 0;
    Viewer.state.fitMode = FitHeight;
    Viewer.state.preloadForward = 1;
    // The opening is played as a step forward from the entry before, so it shares all the code of
    // paging. With 5 entries and start 0 this is (0 - 1 + 5) % 5 = 4, and the step from 4 leads to
    // 0.
    const int before = (start - 1 + n) % n;
    ViewerShared.playEntry = before;
    // The chosen photo opens itself, never a neighbour in its place; only an entry that is no
    // photo (no selection came with the switch) looks for the next one that is.
    if (IsOpenable(FileList.entries[start].kind)) {
        Viewer.preloadItem.Release();
        Viewer.state.preloadReady = LoadEntryTexture(Viewer.preloadItem, start) ? 1 : 0;
        if (!Viewer.state.preloadReady)
            PostNothingToShow();
    } else {
        Viewer.state.preloadReady = PreloadNeighbour(before, true) ? 1 : 0;
    }
    ForgetPreparedPhoto();
    if (!Viewer.state.preloadReady)
        return;
    // The chosen photo already waits on the preload item, marked as lying forward, so Next takes
    // it over without a search and sets viewerEntry to its entry.
    ViewerShared.viewerEntry = before;
    StoredInputMessage.id = 0;
    RunActionCode(Action::Next);
    Viewer.state.preloadPending = 1;
    ResetContrastPanel();
    ClearEditFlags();
    // Everything is put at its hidden place first, so that ShowPanel below has somewhere to slide
    // the toolbars in from. The looks are settled in between, because only visible items glide.
    for (int k = 0; k < ControlCount; ++k)
        Viewer.controlItems[k].SetKey(Viewer.places[k].hidden);
    SetControlState(LookDisabled, ZoomOutButton);
    SetControlState(LookNormal, ZoomInButton);
    UpdateFitButtons(CurrentKind());
    SetControlState(LookPressed, ViewerTab);
    ShowPanel(1, BottomBar);
    Viewer.state.contrastPanelShown = 0;
    Viewer.state.toolbarHidePending = 0;
}

// ---- Gestures and touch ----

int OnGesture(WPARAM, LPARAM lParam)
{
    // The 3-D window's default handling closes the information handle of every gesture message
    // and passes the gestures not handled here (rotation) on to the default window procedure.
    GESTUREINFO info{};
    // GetGestureInfo fails unless the structure's size is filled in.
    info.cbSize = sizeof info;
    SetLastError(0);
    if (!Viewer.platform.getGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info))
        return 0;
    const Action action = Viewer.state.gestureTracker.OnGesture(info.dwID, info.ullArguments);
    if (action != Action::None)
        RunActionCode(action);
    return 0;
}

// HandleInput swallows pointer messages while TwoFingerTouch is set, so the flag has to go with
// the pinch or taps would stay without effect.
void EndPinch()
{
    Viewer.state.pinch.End();
    TwoFingerTouch.store(0);
}

void OnTouchReport(const TouchReport& report)
{
    if (CurrentScreen != ScreenViewer)
        return;
    if (report.touchCount == 1) {
        EndPinch();
        return;
    }
    if (report.touchCount != 2)
        return;
    // The first finger may have pressed a button before the second came down; that press is
    // dropped so that it does not click when the fingers lift. Reports during a motion are
    // skipped, which leaves time for one zoom or turn to finish before the next.
    ReleaseControl();
    if (SomethingMoves())
        return;
    if (const Action action = Viewer.state.pinch.OnTwoContacts(report); action != Action::None)
        RunActionCode(action);
}

// ---- Input ----

int HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SomethingMoves()) {
        // A release during a motion must still end the pinch, or its flag would outlive the
        // fingers.
        if (message == WM_LBUTTONUP && TwoFingerTouch.load())
            EndPinch();
        return 0;
    }
    if (message == WM_GESTURE)
        return OnGesture(wParam, lParam);
    if (!IsPointerMessage(message))
        return 0;
    // Windows also makes mouse messages out of touches. During a pinch they must not pan the photo
    // or press buttons, and the release ends the pinch.
    if (TwoFingerTouch.load()) {
        if (message == WM_LBUTTONUP)
            EndPinch();
        return 0;
    }
    const POINT p = SurfacePoint(window, lParam);
    // Done before the control is looked up, because a drag can end over a control other than the
    // one it began on.
    if (message == WM_LBUTTONUP) {
        Viewer.state.draggingPhoto = 0;
        EndKnobDrag(window);
    }
    if (Viewer.state.buttonPress.pressed() >= 0) {
        if (message != WM_LBUTTONDOWN)
            return FollowButtonPress(window, message, p, wParam, lParam);
        ReleaseControl();  // a press whose release never came
    }
    // With the toolbars hidden the whole screen is photo area, so a tap where a button would be
    // brings the toolbars back and does not click it.
    if (Viewer.state.toolbarsShown != 1)
        return Dispatch(PhotoArea, window, message, wParam, lParam);
    const int control = ControlAt(p);
    if (control < 0)
        return message == WM_LBUTTONDOWN ? 1 : 0;
    // A button is pressed here and clicked on its release; a move or release over one that
    // was not pressed does nothing.
    if (Kit.looks.Find(control)) {
        if (message == WM_LBUTTONDOWN) {
            Viewer.state.pressedControl = -1;  // one press at a time
            PressButton(Kit, Viewer.state.buttonPress, window, control);
        }
        return 1;
    }
    return Dispatch(control, window, message, wParam, lParam);
}

int OnListClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (AskSaveChanges(window, 0, 0) == SaveAnswer::Stay)
        return 1;
    if (Viewer.state.contrastPanelShown)
        ResetContrastPanel();
    // Written while the entry is still current; the switch comes after it.
    RememberShownPhoto();
    Switch(ScreenBrowse);
    return 1;
}

namespace {

// The fit buttons keep their pressed look: the current fit mode's button stays down.
void FitClick(int button, Action action, int fitMode)
{
    // A button disabled under the old fit mode becomes normal here, and the switch below then
    // disables the one that is pointless under the new mode.
    for (int other : {WholeButton, FitWidthButton, FitHeightButton})
        if (other != button)
            SetControlState(LookNormal, other);
    RunActionCode(action);
    // Set after the action, because Whole runs as a width or height fit and the mode must still be
    // remembered as the one clicked.
    Viewer.state.fitMode = fitMode;
    SetControlState(LookPressed, button);
    switch (button) {
    case WholeButton:
        SetControlState(LookDisabled, Viewer.state.photoIsWide ? FitWidthButton : FitHeightButton);
        break;
    case FitWidthButton:
        SetControlState(Viewer.state.photoIsWide ? LookDisabled : LookNormal, WholeButton);
        break;
    default:
        SetControlState(Viewer.state.photoIsWide ? LookNormal : LookDisabled, WholeButton);
        break;
    }
}

int FitHandler(int button, Action action, int fitMode)
{
    FitClick(button, action, fitMode);
    return 1;
}

int TurnOrZoomHandler(Action action)
{
    RunActionCode(action);
    // A turn changes the picture that would be saved, so it counts as an edit and enables Save. A
    // zoom only changes the view.
    if (action == Action::TurnLeft || action == Action::TurnRight) {
        Viewer.state.rotationChanged = 1;
        SetControlState(LookNormal, SaveButton);
    }
    return 1;
}

}  // namespace

int OnFullScreenClick(HWND, UINT, WPARAM, LPARAM) { return FitHandler(WholeButton, Action::Whole, FitWhole); }
int OnFitWidthClick(HWND, UINT, WPARAM, LPARAM) { return FitHandler(FitWidthButton, Action::FitWidth, FitWidth); }
int OnFitHeightClick(HWND, UINT, WPARAM, LPARAM) { return FitHandler(FitHeightButton, Action::FitHeight, FitHeight); }
int OnRotateLeftClick(HWND, UINT, WPARAM, LPARAM) { return TurnOrZoomHandler(Action::TurnLeft); }
int OnRotateRightClick(HWND, UINT, WPARAM, LPARAM) { return TurnOrZoomHandler(Action::TurnRight); }
int OnZoomInClick(HWND, UINT, WPARAM, LPARAM) { return TurnOrZoomHandler(Action::ZoomIn); }
int OnZoomOutClick(HWND, UINT, WPARAM, LPARAM) { return TurnOrZoomHandler(Action::ZoomOut); }

int OnPlayClick(HWND window, UINT, WPARAM, LPARAM)
{
    if (!(PhotoLoaded() || IsAlbumEntry()))
        return 1;
    ViewerShared.playEntry = ViewerShared.viewerEntry;
    if (AskSaveChanges(window, 0, 0) == SaveAnswer::Stay)
        return 1;
    if (Viewer.state.contrastPanelShown) {
        // The screen is about to change, so panel and knob are put away at once without a motion.
        Viewer.controlItems[ContrastPanel].SetKey(Viewer.places[ContrastPanel].hidden);
        Viewer.controlItems[ContrastKnob].SetKey(Viewer.places[ContrastKnob].hidden);
    }
    // A photo starts the slideshow, which gets the viewer as its way back. An album opens as a
    // book when the hook recognises its file; otherwise the click has no effect.
    if (!IsAlbumEntry()) {
        Handover.SlideshowReturnScreen = ScreenViewer;
        Switch(ScreenSlideshow);
    } else if (ViewerAlbumHooks.isAlbumFile && ViewerAlbumHooks.isAlbumFile(CurrentPath())) {
        Handover.AlbumBookReturnCode = AlbumBookCameFrom::Viewer;
        Switch(ScreenAlbumBook);
    }
    return 1;
}

namespace {

int ArrowHandler(int arrow, HWND window, UINT message)
{
    if (!IsPointerMessage(message))
        return 0;
    if (message == WM_LBUTTONDOWN)
        Viewer.state.pressedControl = arrow;
    else if (message == WM_LBUTTONUP && Viewer.state.pressedControl == arrow)
        ChangePhoto(window, arrow == NextArrow);
    return 1;
}

}  // namespace

int OnPreviousClick(HWND window, UINT message, WPARAM, LPARAM) { return ArrowHandler(PreviousArrow, window, message); }
int OnNextClick(HWND window, UINT message, WPARAM, LPARAM) { return ArrowHandler(NextArrow, window, message); }

int OnBarPress(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (!IsPointerMessage(message))
        return 0;
    const POINT p = SurfacePoint(window, lParam);
    // The three bars share this handler, so the one under the pointer is looked up. Remembering it
    // as the pressed control makes OnPhotoArea ignore a move that began on a bar.
    int bar = BottomBar;
    for (int k = TitleBar; k <= BottomBar; ++k)
        if (PtInRect(&Controls[k].rect, p)) {
            bar = k;
            break;
        }
    if (message == WM_LBUTTONDOWN)
        Viewer.state.pressedControl = bar;
    else if (message == WM_LBUTTONUP)
        Viewer.state.pressedControl = -1;
    return 1;
}

int OnPhotoArea(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (!IsPointerMessage(message))
        return 0;
    const POINT p = SurfacePoint(window, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        // Panning needs a press on the photo itself. The press point is kept wherever it was,
        // because taps and swipes also count beside the photo.
        if (IsPointOnPhoto(p.x, p.y)) {
            Viewer.state.draggingPhoto = 1;
            Viewer.state.lastPointerPoint = p;
        }
        Viewer.state.pressPoint = p;
        Viewer.state.pressedControl = PhotoArea;
        break;
    case WM_MOUSEMOVE:
        // The press began somewhere else, so this move is neither a pan nor a swipe.
        if (Viewer.state.pressedControl != PhotoArea) {
            ReleaseControl();
            break;
        }
        if (Viewer.state.draggingPhoto) {
            int dx = p.x - Viewer.state.lastPointerPoint.x;
            int dy = p.y - Viewer.state.lastPointerPoint.y;
            // ClampPan shortens the step in place where the photo's edge sets a limit, and false
            // means that there is nothing to move.
            if (ClampPan(&dx, &dy)) {
                SceneTransform delta;
                delta.x = static_cast<float>(dx);
                // Screen y grows downwards and scene y upwards: a finger going from 300 to 280
                // gives dy = -20 and moves the photo up by 20.
                delta.y = static_cast<float>(-dy);
                Viewer.photoItem.OffsetKey(&delta);
            }
            Viewer.state.lastPointerPoint = p;
        }
        // A photo larger than the screen uses the same movement for panning, so swiping changes
        // the photo only when it fits.
        if (Viewer.state.pressPoint.x != -1 && !PhotoExceedsScreen()) {
            if (const Action swipe = SwipeAction(Viewer.state.pressPoint, p); swipe != Action::None) {
                const int arrow = swipe == Action::Previous ? PreviousArrow : NextArrow;
                // Marks the arrow as pressed so that ArrowHandler accepts the release. ChangePhoto
                // then sets the pressed control to -1, so the rest of the same movement does not
                // turn another page.
                Viewer.state.pressedControl = arrow;
                ArrowHandler(arrow, window, WM_LBUTTONUP);
            }
        }
        break;
    case WM_LBUTTONUP:
        if (Viewer.state.pressedControl != PhotoArea)
            break;
        Viewer.state.draggingPhoto = 0;
        if (Viewer.state.pressPoint.x != -1 && IsTap(Viewer.state.pressPoint, p)) {
            // A tap brings hidden toolbars back. With the contrast panel open the panel goes
            // first, and the toolbars follow from Render once it has stopped moving.
            if (!Viewer.state.toolbarsShown) {
                ShowPanel(1, BottomBar);
            } else if (Viewer.state.contrastPanelShown) {
                ShowPanel(0, ContrastPanel);
                Viewer.state.toolbarHidePending = 1;
            } else {
                ShowPanel(0, BottomBar);
            }
        }
        Viewer.state.pressedControl = -1;
        break;
    default:
        break;
    }
    return 1;
}

// ---- Slots ----

int Create()
{
    ScreenCreated[ScreenViewer] = 1;
    ScreenVertexArrays[ScreenViewer] = Viewer.vertices;
    // The order is needed: the items refer to the quads, loading the textures writes their extents
    // into the quads, and only then are the buffers filled. Activate opens a photo and so needs
    // all of it.
    WriteGeometry();
    SetupItems();
    LoadScreenTextures();
    CreateBuffers();
    SetDrawStates();
    ConfigureViewerGestures(RenderWindow);
    OpenTouchPinchHandover(OnTouchReport);
    Activate();
    return 1;
}

void Activate()
{
    LoadScreenTextures();
    // Back from a screen the viewer handed its photo to: the viewer as it was left.
    const ViewerCameFrom from = Handover.ViewerReturnCode;
    // These screens were given the photo on show, so it comes back with its edits and places. From
    // anywhere else a photo is opened afresh.
    if (from == ViewerCameFrom::SaveAs || from == ViewerCameFrom::UploadPicker || from == ViewerCameFrom::AlbumEditor)
        RestoreContext();
    else
        OpenSelectedPhoto();
    // A press or a pinch under way when the screen was left has lost its release and must not
    // carry over.
    Viewer.state.buttonPress.Drop();
    ShowChromeAtRest(Kit);
    TwoFingerTouch.store(0);
    Viewer.state.pinch.End();
    SetTouchPinchTarget(RenderWindow);
    Viewer.buffers.Bind();
}

int Render(float elapsed)
{
    if (!RenderDevice)
        return 1;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        Viewer.buffers.Bind();
        // The background fills the screen and is drawn without blending. What follows is blended
        // over it in order from back to front: photo, contrast panel, bars, buttons, arrows, then
        // the pressed and disabled looks.
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Viewer.controlItems[PhotoArea].Draw(elapsed);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        DrawPhoto(elapsed);
        Viewer.controlItems[ContrastPanel].Draw(elapsed);
        Viewer.controlItems[ContrastKnob].Draw(elapsed);
        DrawContrastValue();
        ShowLauncherLook(Kit);
        for (int k : {TitleBar, EditBar, BottomBar})
            Viewer.controlItems[k].Draw(elapsed);
        for (int k = 0; k <= ContrastButton; ++k)
            Viewer.controlItems[k].Draw(elapsed);
        Viewer.controlItems[PreviousArrow].Draw(elapsed);
        Viewer.controlItems[NextArrow].Draw(elapsed);
        for (int k = 32; k <= 51; ++k)
            Viewer.controlItems[k].Draw(elapsed);
        for (int k = 53; k <= 65; ++k)
            Viewer.controlItems[k].Draw(elapsed);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        RenderDevice->EndScene();
    }
    PresentScene();
    // The search waits for the slide to end, because an album's cover is made on this thread and
    // would make the motion stumble.
    if (!IsMoving(Viewer.photoItem) && Viewer.state.preloadPending) {
        // The neighbour decodes on the decoder's thread while frames go on.
        Viewer.state.preloadPending = 0;
        StartNeighbourSearch(ViewerShared.viewerEntry, Viewer.state.preloadForward != 0);
        // Nothing could be found, and the message saying so has already been posted.
        if (!Viewer.state.preloadReady && !Viewer.search.decoding)
            return 1;
    }
    // The second half of the tap that closed the contrast panel: the toolbars leave once the panel
    // has gone.
    if (Viewer.state.toolbarHidePending && !IsMoving(Viewer.controlItems[ContrastPanel])) {
        Viewer.state.toolbarHidePending = 0;
        if (Viewer.state.toolbarsShown)
            ShowPanel(0, BottomBar);
    }
    return 1;
}

// The controls keep their textures when the screen is left (only their keys go): the next
// opening of a photo would otherwise rebuild some seventy skin images, most of the time from a
// tap to the photo. Device resets and Destroy release them.
void Leave()
{
    SetTouchPinchTarget(nullptr);
    for (CSceneItem& item : Viewer.controlItems)
        item.keys.clear();
    Viewer.photoItem.Release();
    // Cancelled before the preload item is released, so that a photo arriving late cannot fill the
    // item again.
    CancelNeighbourSearch();
    Viewer.preloadItem.Release();
    Viewer.state.preloadReady = 0;
    ForgetPreparedPhoto();
}

void Destroy()
{
    Leave();
    // The decoder goes before the bell is closed, the reverse of the order in PhotoDecoder,
    // because the decoder is what rings it.
    Viewer.decoder.reset();
    Viewer.photoBell.Close();
    for (CSceneItem& item : Viewer.controlItems)
        item.Release();
    CloseTouchPinchHandover();
    ResetBuffers();
    ScreenVertexArrays[ScreenViewer] = nullptr;
    Viewer.state.editedBitmap.reset();
    Viewer.state.screenBitmap.reset();
    Viewer.state.photoBitmap.reset();
    Viewer.state.saveAsBitmap.reset();
}

void RestoreDevice()
{
    CreateBuffers();
    SetDrawStates();
    // Buffers and states belong to the device and are made again whichever screen shows. The
    // textures can wait when another one does, as Activate loads them.
    if (CurrentScreen != ScreenViewer)
        return;
    LoadScreenTextures();
    CreateViewerTexture();
    Viewer.buffers.Bind();
}

void InvalidateDevice()
{
    Viewer.photoItem.Release();
    // The neighbour's texture goes with the device; the neighbour is asked for again.
    if (Viewer.state.preloadReady || Viewer.search.decoding)
        Viewer.state.preloadPending = 1;
    // The test above reads the two flags that these lines clear, so it has to come first. Render
    // then starts the search again from the shown entry.
    CancelNeighbourSearch();
    Viewer.preloadItem.Release();
    Viewer.state.preloadReady = 0;
    for (CSceneItem& item : Viewer.controlItems)
        item.Release();
    ResetBuffers();
}

void UpdateVertexBuffer(int, int)
{
    // The range asked for is ignored: all the vertices are compared with what was last uploaded
    // and sent together when they differ. This makes a call after an unchanged quad cheap, as when
    // the photo's quad was already written while it decoded.
    if (Viewer.uploadedVertices.size() == std::size(Viewer.vertices) &&
        std::memcmp(Viewer.uploadedVertices.data(), Viewer.vertices, sizeof Viewer.vertices) == 0)
        return;
    Viewer.buffers.Upload(Viewer.vertices, 0, 4 * QuadCount);
    Viewer.uploadedVertices.assign(std::begin(Viewer.vertices), std::end(Viewer.vertices));
}

}  // namespace ViewerScreen

void InstallViewerScreen()
{
    using namespace ViewerScreen;
    // The slots are given by position and must keep the order of the screen table.
    InstallScreen(ScreenViewer,
                  {HandleInput, Create, Activate, Render, Leave, Destroy, RestoreDevice, InvalidateDevice,
                   UpdateVertexBuffer},
                  {Controls, ControlCount});
    InstallScreenKit(Kit);
    // Lets the browse screen have a photo decoded before it switches here, so that one which
    // cannot be shown is reported while the list is still up.
    BrowseScreen::Browse.viewerHooks.prepareToOpen = PrepareToOpen;
}
