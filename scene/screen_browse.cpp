#include "scene/screen_browse.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "foundation/file_kind.h"
#include "foundation/image_helpers.h"
#include "foundation/path_helpers.h"
#include "foundation/path_requests.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "resources/text_ids.h"
#include "scene/draw_callbacks.h"
#include "scene/entry_cards.h"
#include "scene/file_list.h"
#include "scene/folder_path_bar.h"
#include "scene/image_loaders.h"
#include "scene/page_items.h"
#include "scene/render_window.h"
#include "scene/scene_hooks.h"
#include "scene/scene_resources.h"
#include "scene/screen_buffers.h"
#include "scene/screen_table.h"

using namespace BrowseScreen;

CSceneItem BrowseControlItems[ControlCount];
int BrowsePressedControl = -1;
int RotateDirection = 0;

namespace {

constexpr float TwoPi = 6.28318530718f;
constexpr int ControlFirstQuad = CardQuadCount;
constexpr int CardShadowIcon = 6;
constexpr float ControlScale = 0.25f;
constexpr float BackgroundScale = 1.5f;
// A lifted card comes an eighth of the camera distance nearer; a zoom step is a quarter.
constexpr float LiftDepth = -37.5f;
constexpr float ZoomDepth = 75.0f;
constexpr DWORD CubeportHandOverMs = 1000;
// The band between the path bar and the bottom bar where a horizontal flick turns the page.
constexpr int FlickMinDistance = 150;
constexpr RECT FlickBand{0, 101, 1023, 535};

SceneVertex Vertices[VertexCount];
WORD Indices[IndexCount];
ScreenBuffers Buffers;

// A card held by the finger in the scattered arrangement.
struct CardDrag {
    bool active = false;
    bool rotate = false;  // grabbed near its edge: the card turns
    int item = -1;
    POINT last{};  // screen pixels
    DWORD pressTime = 0;
};
CardDrag Drag;
POINT PressPoint{};
int PressEntry = -1;  // the card under the last press, -1 for none

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The width of the text in the skin face at that size; 0 when it cannot be measured.
float MeasureText(GpBitmap* canvas, const std::wstring& text, float size)
{
    GpGraphics* raw = nullptr;
    if (!canvas || text.empty() || gp::GdipGetImageGraphicsContext(canvas, &raw) != Gdiplus::Ok)
        return 0;
    const GraphicsPtr graphics(raw);
    gp::GdipSetPageUnit(raw, Gdiplus::UnitPixel);
    FittedText layout;
    if (!LayoutFittedText(raw, text.c_str(), SkinFontName.c_str(), size, RightToLeft, RECT{0, 0, 4096, 400}, layout))
        return 0;
    return layout.box.Width;
}

int Ceil(float value) { return static_cast<int>(std::ceil(value)); }

template <TabVariant Variant>
BitmapPtr BuildTab(int) { return BuildTabImage(Variant); }

struct TabLook {
    const wchar_t* background;
    UINT text;
    const wchar_t* icon;
    Gdiplus::ARGB color;
};
constexpr Gdiplus::ARGB TabNormalColor = 0xFF333333;
constexpr Gdiplus::ARGB TabPressedColor = 0xFF024B8F;
constexpr TabLook TabLooks[] = {
    {L"title_bk_left.png", TextViewer, L"icon_photoviewer_n.png", TabNormalColor},
    {L"title_bk_left_p.png", TextViewer, L"icon_photoviewer_p.png", TabPressedColor},
    {L"title_bk_middle.png", TextAlbum, L"icon_albumedit_n.png", TabNormalColor},
    {L"title_bk_middle_p.png", TextAlbum, L"icon_albumedit_p.png", TabPressedColor},
    {L"title_bk_right.png", TextUpload, L"upload_icon_n.png", TabNormalColor},
    {L"title_bk_right_p.png", TextUpload, L"upload_icon_p.png", TabPressedColor},
};

}  // namespace

const ScreenControl BrowseScreen::Controls[ControlCount] = {
    {{-1, -1, 1024, 45}, L"bg_titlebar.png", BuildTitleBarImage, nullptr},
    {{0, 44, 1023, 100}, L"bg_bkbar.PNG", nullptr, nullptr},
    {{-1, 99, 98, 600}, L"shadow_03.png", nullptr, nullptr},
    {{925, 99, 1024, 600}, L"shadow_04.png", nullptr, nullptr},
    {{-1, 232, 52, 365}, L"bt_circular_l.png", nullptr, OnPageBackClick},
    {{971, 232, 1024, 365}, L"bt_circular_r.png", nullptr, OnPageForwardClick},
    {{206, 536, 818, 600}, L"SubMenu.png", nullptr, nullptr},
    {{226, 534, 298, 606}, L"bt_list_p.png", nullptr, OnArrangeClick},
    {{206, 536, 294, 600}, L"button_list_n.png", nullptr, nullptr},
    {{225, 535, 297, 606}, L"Scattered_p.png", nullptr, nullptr},
    {{306, 540, 377, 597}, L"bt_fullscreen_d1.png", nullptr, nullptr},
    {{303, 535, 374, 602}, L"bt_fullscreen_p.png", nullptr, OnFullScreenClick},
    {{412, 536, 483, 602}, L"bt_ccw_d1.png", nullptr, nullptr},
    {{412, 532, 484, 603}, L"bt_ccw_p.png", nullptr, OnRotateLeftClick},
    {{493, 536, 564, 601}, L"bt_cw_d1.png", nullptr, nullptr},
    {{492, 532, 564, 603}, L"bt_cw_p.png", nullptr, OnRotateRightClick},
    {{574, 536, 646, 604}, L"bt_zoom_in_d1.png", nullptr, nullptr},
    {{571, 532, 643, 603}, L"bt_zoom_in_p.png", nullptr, OnZoomInClick},
    {{653, 532, 725, 603}, L"bt_zoom_out_p.png", nullptr, OnZoomOutClick},
    {{655, 536, 727, 604}, L"bt_zoom_out_d1.png", nullptr, nullptr},
    {{740, 536, 812, 602}, L"bt_play_d1.png", nullptr, nullptr},
    {{737, 534, 809, 606}, L"bt_play_p.png", nullptr, OnPlayClick},
    {{-1, -1, 1024, 600}, L"bg_panel_Photo_02.png", nullptr, nullptr},
    {{134, -1, 283, 45}, L"title_bk_left.png", BuildTab<TabVariant::ViewerNormal>, nullptr},
    {{134, -1, 283, 45}, L"title_bk_left_p.png", BuildTab<TabVariant::ViewerPressed>, nullptr},
    {{282, -1, 431, 45}, L"title_bk_middle.png", BuildTab<TabVariant::AlbumNormal>, nullptr},
    {{282, -1, 431, 45}, L"title_bk_middle_p.png", BuildTab<TabVariant::AlbumPressed>, OnAlbumTabClick},
    {{430, -1, 579, 45}, L"title_bk_right.png", BuildTab<TabVariant::UploadNormal>, nullptr},
    {{430, -1, 579, 45}, L"title_bk_right_p.png", BuildTab<TabVariant::UploadPressed>, OnUploadTabClick},
    {{804, -1, 861, 39}, L"windows_normal.png", nullptr, nullptr},
    {{804, -1, 861, 39}, L"windows_press.png", nullptr, OnLauncherClick},
    {{804, -1, 861, 39}, L"cubeport_normal.png", nullptr, nullptr},
    {{804, -1, 861, 39}, L"cubeport_press.png", nullptr, OnLauncherClick},
    {{870, -1, 939, 45}, L"minimize_press.png", nullptr, OnMinimizeClick},
    {{940, -1, 1009, 45}, L"close_press.png", nullptr, OnCloseClick},
};

// ---- Pure rules ----

Gesture BrowseScreen::ClassifyFlick(POINT press, POINT release)
{
    const int dx = release.x - press.x;
    const int dy = release.y - press.y;
    if (std::abs(dx) <= FlickMinDistance || std::abs(dy) >= std::abs(dx))
        return Gesture::None;
    if (!Contains(FlickBand, press) || !Contains(FlickBand, release))
        return Gesture::None;
    return dx < 0 ? Gesture::FlickForward : Gesture::FlickBack;
}

bool BrowseScreen::IsTap(DWORD pressTime, DWORD releaseTime) { return releaseTime - pressTime <= TapMs; }

DragOffset BrowseScreen::MoveDragOffset(int dx, int dy, int zoomStep)
{
    const float factor = 2.0f / static_cast<float>(2 - zoomStep);
    return {static_cast<float>(dx) * factor, static_cast<float>(-dy) * factor};
}

std::optional<float> BrowseScreen::RotateDragRotation(float rotation, POINT centre, POINT last, POINT now)
{
    const float lastDx = static_cast<float>(last.x - centre.x);
    const float nowDx = static_cast<float>(now.x - centre.x);
    if (std::fabs(lastDx) < 0.0001f || std::fabs(nowDx) < 0.0001f)
        return std::nullopt;
    float change = std::atan2(static_cast<float>(now.y - centre.y), nowDx) -
                   std::atan2(static_cast<float>(last.y - centre.y), lastDx);
    // The short way round.
    change = std::fmod(change, TwoPi);
    if (change > TwoPi / 2)
        change -= TwoPi;
    else if (change < -TwoPi / 2)
        change += TwoPi;
    float turned = std::fmod(rotation + change, TwoPi);
    if (turned < 0)
        turned += TwoPi;
    if (turned >= TwoPi)
        turned = 0;
    return turned;
}

int BrowseScreen::ZoomedIn(int zoomStep) { return zoomStep > -2 ? zoomStep - 1 : zoomStep; }
int BrowseScreen::ZoomedOut(int zoomStep) { return zoomStep < 0 ? zoomStep + 1 : zoomStep; }

Looks BrowseScreen::ComputeLooks(const LooksInput& in)
{
    Looks looks{};
    looks.pageBack = in.pageCount > 0 && in.currentPage > 0;
    looks.pageForward = in.pageCount > 0 && in.currentPage < in.pageCount - 1;
    looks.straight = in.arrangement == 0;
    if (!in.hasList) {
        looks.zoomInDisabled = looks.zoomOutDisabled = true;
    } else {
        looks.zoomInDisabled = in.zoomStep <= -2;
        looks.zoomOutDisabled = in.zoomStep >= 0;
    }
    looks.rotateDisabled = !in.hasLoadedPhoto;
    looks.fullScreenDisabled = looks.playDisabled = !in.hasList || in.currentEntry == -1;
    looks.windows = in.cubeportVisible;
    looks.cubeport = !in.cubeportVisible;
    return looks;
}

ControlHit BrowseScreen::HitControl(POINT point, const BYTE* visible, int arrangement, bool cubeportVisible)
{
    struct Rule {
        int control;
        int disabledLook;  // a shown disabled look means nothing is pressed; -1 none
        bool showsLook;
    };
    static constexpr Rule Order[] = {
        {PageBack, -1, false},     {PageForward, -1, false},
        {FullScreen, FullScreenDisabled, true}, {RotateLeft, RotateLeftDisabled, true},
        {RotateRight, RotateRightDisabled, true}, {Play, PlayDisabled, true},
        {ZoomIn, ZoomInDisabled, true},         {ZoomOut, ZoomOutDisabled, true},
        {ArrangeScatteredPressed, -1, true},    {AlbumTabPressed, -1, true},
        {UploadTabPressed, -1, true},           {WindowsPressed, -1, true},
        {CubeportPressed, -1, true},            {Minimize, -1, true},
        {Close, -1, true},
    };
    ControlHit hit;
    for (const Rule& rule : Order) {
        if (rule.control == WindowsPressed && !cubeportVisible)
            continue;
        if (rule.control == CubeportPressed && cubeportVisible)
            continue;
        if (!Contains(Controls[rule.control].rect, point))
            continue;
        hit.control = rule.control;
        const bool disabled = rule.disabledLook >= 0 && visible[rule.disabledLook];
        const bool zoom = rule.control == ZoomIn || rule.control == ZoomOut;
        // A disabled button takes the press without being pressed; a disabled zoom button is
        // pressed without its look and does nothing on release.
        hit.pressed = zoom || !disabled;
        if (hit.pressed && rule.showsLook && !disabled)
            hit.pressedLook = rule.control == ArrangeScatteredPressed && arrangement == 0 ? ArrangeStraightPressed
                                                                                           : rule.control;
        hit.hidesViewerTab = rule.control == AlbumTabPressed || rule.control == UploadTabPressed;
        return hit;
    }
    return hit;
}

int BrowseScreen::EntryToOpen(int currentEntry, int count, int slotEntry, bool fromButton)
{
    if (currentEntry == -1 || (fromButton && currentEntry >= count))
        return slotEntry;
    return currentEntry;
}

OpenAction BrowseScreen::DecideOpen(unsigned kind, bool loadFailed, bool isAlbumFile)
{
    if ((kind & FileKindAnyImage) != 0)
        return loadFailed ? OpenAction::Nothing : OpenAction::Viewer;
    if (kind == FileKindAlbum && isAlbumFile)
        return OpenAction::AlbumEditor;
    return OpenAction::Nothing;
}

PlayAction BrowseScreen::DecidePlay(unsigned kind, bool loadFailed, bool isAlbumFile)
{
    if (kind == FileKindAlbum)
        return isAlbumFile ? PlayAction::AlbumBook : PlayAction::Nothing;
    if ((kind & FileKindAnyImage) != 0 && !loadFailed)
        return PlayAction::Slideshow;
    return PlayAction::Nothing;
}

std::optional<std::wstring> BrowseScreen::FolderToEnter(const std::wstring& entryPath)
{
    if (entryPath.empty() || entryPath.size() + 1 > MAX_PATH - 1)
        return std::nullopt;
    return entryPath + L"\\";
}

std::vector<int> BrowseScreen::CardDrawOrder(int currentPage, int previousPage, int pageCount, int count,
                                             const int* pileOrder)
{
    std::vector<int> order;
    const int lastFull = count % EntriesPerPage;
    // The higher page's group: cut after the last entry when that page is the last, not full one.
    auto higherLimit = [&](int higherPage) {
        return higherPage == pageCount - 1 && lastFull != 0 ? lastFull : EntriesPerPage;
    };
    auto addGroup = [&](int first, int limit) {
        for (int k = 0; k < EntriesPerPage; ++k)
            if (pileOrder[k] < limit)
                order.push_back(first + pileOrder[k]);
    };
    if (previousPage < currentPage) {
        addGroup(0, EntriesPerPage);
        addGroup(EntriesPerPage, higherLimit(currentPage));
    } else if (previousPage > currentPage) {
        addGroup(EntriesPerPage, higherLimit(previousPage));
        addGroup(0, EntriesPerPage);
    } else {
        addGroup(0, std::min(count, EntriesPerPage));
    }
    return order;
}

PageReturn BrowseScreen::PagesForEntry(int entry, int count, int savedCurrent, int savedPrevious)
{
    const int pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;
    const int page = std::clamp(entry, 0, std::max(count - 1, 0)) / EntriesPerPage;
    if (savedCurrent == page && savedPrevious >= 0 && savedPrevious < pageCount &&
        std::abs(savedPrevious - savedCurrent) <= 1 && (savedPrevious != savedCurrent || pageCount <= 1))
        return {savedCurrent, savedPrevious};
    if (page > 0)
        return {page, page - 1};
    return {0, pageCount > 1 ? 1 : 0};
}

std::wstring BrowseScreen::GlideDeckPath()
{
    wchar_t programFiles[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles)))
        return std::wstring();
    return std::wstring(programFiles) + L"\\Tavo\\GlideDeck\\GlideDeck.exe";
}

void BrowseScreen::StartGlideDeck(bool stop)
{
    const std::wstring path = GlideDeckPath();
    if (path.empty())
        return;
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    ShellExecuteW(nullptr, L"open", path.c_str(), stop ? L"-stop" : nullptr, folder.c_str(), SW_SHOWNORMAL);
}

// ---- Images ----

BitmapPtr BrowseScreen::BuildTitleBarImage(int)
{
    BitmapPtr image = LoadImageResourceOrFile(L"bg_titlebar.png", InstanceHandle);
    if (!image)
        return nullptr;
    const std::wstring title = LoadText(TextWindowTitle);
    constexpr float Size = 24.0f;
    const int width = Ceil(MeasureText(image.get(), title, Size));
    if (width > 0)
        DrawTextOnBitmap(RECT{10, 0, 10 + width + 1, 45}, 0xFF848484, SkinFontName.c_str(), Size, RightToLeft,
                         image.get(), title.c_str());
    return image;
}

BitmapPtr BrowseScreen::BuildTabImage(TabVariant variant)
{
    const TabLook& look = TabLooks[static_cast<int>(variant)];
    BitmapPtr tab = LoadImageResourceOrFile(look.background, InstanceHandle);
    if (!tab)
        return nullptr;
    const RECT size = GetBitmapRect(tab.get());
    const int w = size.right;
    const int h = size.bottom;
    const std::wstring caption = LoadText(look.text);
    const BitmapPtr icon = LoadImageResourceOrFile(look.icon, InstanceHandle);
    constexpr float Large = 16.0f;
    constexpr float Small = 13.0f;
    if (!icon) {
        DrawTextOnBitmap(RECT{0, 0, w, h}, look.color, SkinFontName.c_str(), Large, RightToLeft, tab.get(),
                         caption.c_str());
        return tab;
    }
    const int iconWidth = GetBitmapRect(icon.get()).right;
    float textSize = Large;
    int m = Ceil(MeasureText(tab.get(), caption, Large));
    if (iconWidth + m > w) {
        textSize = Small;
        m = Ceil(MeasureText(tab.get(), caption, Small));
    }
    const int c = (w - iconWidth - m) / 2;
    DrawBitmapOnBitmap(tab.get(), RECT{c, 3, c + iconWidth, h - 3}, icon.get(), nullptr, 0);
    if (m > 0)
        DrawTextOnBitmap(RECT{c + iconWidth - 5, 0, c + iconWidth + m - 4, h}, look.color, SkinFontName.c_str(),
                         textSize, RightToLeft, tab.get(), caption.c_str());
    return tab;
}

namespace {

// ---- Geometry ----

SceneTransform ControlTransform(int control)
{
    const RECT& r = Controls[control].rect;
    SceneTransform key;
    key.x = static_cast<float>((r.left + r.right + 1) / 2 - 512);
    key.y = static_cast<float>(300 - (r.top + r.bottom) / 2);
    key.z = SceneDepth;
    const float scale = control == Background ? BackgroundScale : ControlScale;
    key.sx = key.sy = key.sz = scale;
    return key;
}

void WriteCardQuad(SceneVertex* quad, float left, float top, float u, float v)
{
    const float right = left + 232;
    const float bottom = top - 225;
    quad[0] = {left, bottom, SceneDepth, 0, v};
    quad[1] = {left, top, SceneDepth, 0, 0};
    quad[2] = {right, top, SceneDepth, u, 0};
    quad[3] = {right, bottom, SceneDepth, u, v};
}

void BuildVertexArray()
{
    const IconEntry& shade = IconEntries[CardShadowIcon];
    const float u = (shade.imageWidth > 0 ? shade.imageWidth : 232) / 256.0f;
    const float v = (shade.imageHeight > 0 ? shade.imageHeight : 225) / 256.0f;
    for (int k = 0; k < EntriesPerPage; ++k) {
        const int row = k / 4;
        const int column = k % 4;
        const float left = 252.0f * column + 10 - 512;
        const float top = 300 - (218.66667f * row - 3.1666667f + 105);
        WriteCardQuad(&Vertices[4 * k], left, top, u, v);
        WriteCardQuad(&Vertices[4 * (k + EntriesPerPage)], left + 1024, top, u, v);
        SceneTransform& anchor = PileAnchors[k][0];
        anchor.x = left + 116;
        anchor.y = top - 112.5f;
        anchor.z = SceneDepth;
        anchor.sx = anchor.sy = anchor.sz = 1;
        anchor.rotation = 0;
    }
    for (int i = 0; i < PageItemCount; ++i) {
        SceneTransform start = PileAnchors[i % EntriesPerPage][1];
        start.x += 1024;
        start.rotation -= TwoPi;
        start.moving = 0;
        PageItems[i].SetKey(start);
    }
    for (int c = 0; c < ControlCount; ++c)
        WriteRectQuad(&Vertices[4 * (ControlFirstQuad + c)], Controls[c].rect, 1, 1);
}

void BuildIndexArray()
{
    for (int q = 0; q < IndexCount / 6; ++q)
        WriteQuadIndices(&Indices[6 * q], static_cast<WORD>(4 * q));
}

void CreateBuffers() { Buffers.Create(Vertices, VertexCount, Indices, IndexCount); }

void BindGeometry() { Buffers.Bind(); }

void SetBlending() { ApplyTextureAlphaBlending(RenderDevice); }

void LoadControlTextures()
{
    for (CSceneItem& item : BrowseControlItems)
        if (!item.imageName.empty() && !item.textures[0])
            LoadSceneItemTexture(&item);
}

void ReleaseControlItems()
{
    for (CSceneItem& item : BrowseControlItems)
        item.Release();
}

// ---- The list ----

int EntryCount() { return FileList.count(); }

bool IsMoving(const CSceneItem& item) { return item.HasKey() && item.keys.front().transform.moving; }

// The first item of the group that shows the current page.
int CurrentGroupBase() { return FileList.previousPage < FileList.currentPage ? PageItemCount / 2 : 0; }

// The entry the page item at currentSlot shows, or -1.
int SlotEntry()
{
    const int slot = FileList.currentSlot;
    if (slot < 0 || slot >= PageItemCount)
        return -1;
    const int lower = std::min(FileList.currentPage, FileList.previousPage);
    const int entry = EntriesPerPage * lower + slot;
    return FileList.Has(entry) ? entry : -1;
}

bool HasLoadedPhoto()
{
    return std::any_of(FileList.entries.begin(), FileList.entries.end(), [](const CFileItem& entry) {
        return (entry.kind & FileKindAnyImage) != 0 && !entry.loadFailed;
    });
}

PathCheck CheckPathHook(const std::wstring& path)
{
    return SceneHooks.checkPath ? SceneHooks.checkPath(path)
                               : (PathExists(path) ? PathCheck::Exists : PathCheck::NothingToOpen);
}

bool IsAlbumFileHook(const std::wstring& path) { return SceneHooks.isAlbumFile && SceneHooks.isAlbumFile(path); }

void SwitchTo(int screen)
{
    if (SceneHooks.switchScreen)
        SceneHooks.switchScreen(screen);
}

// Opens the chosen photo in the viewer or the chosen album in the album editor. 0 when the
// path check failed.
int Open(bool fromButton)
{
    const int entry = EntryToOpen(CurrentEntry, EntryCount(), SlotEntry(), fromButton);
    if (!FileList.Has(entry))
        return 1;
    const std::wstring path = FileList.entries[entry].path;
    // The check may reload the list when the folder is gone.
    if (CheckPathHook(path) != PathCheck::Exists || !FileList.Has(entry) || FileList.entries[entry].path != path)
        return 0;
    const CFileItem& item = FileList.entries[entry];
    const bool album = item.kind == FileKindAlbum && IsAlbumFileHook(path);
    switch (DecideOpen(item.kind, item.loadFailed != 0, album)) {
    case OpenAction::Viewer: {
        ViewerReturn.rememberedEntry = entry;
        ViewerReturn.currentPage = FileList.currentPage;
        ViewerReturn.previousPage = FileList.previousPage;
        ViewerReturn.photoPath = path;
        ViewerReturn.photoFolder = path.substr(0, path.find_last_of(L'\\'));
        ViewerReturn.listFolder = CurrentFolder;
        Handover.ViewerReturnCode = ViewerCameFrom::Browse;
        CurrentEntry = entry;  // the viewer starts from the entry that was opened
        SwitchTo(ScreenViewer);
        break;
    }
    case OpenAction::AlbumEditor:
        Handover.EditorReturnScreen = ScreenBrowse;
        Handover.EditorPath = path;
        PostPathCommand(MainWindow, CommandOpenInEditor, path);
        break;
    case OpenAction::Nothing:
        break;
    }
    return 1;
}

void EnterFolder(const std::wstring& entryPath)
{
    const std::optional<std::wstring> folder = FolderToEnter(entryPath);
    if (!folder)
        return;
    CurrentFolder = *folder;
    CurrentFileMask = FileKindAllButPdf;
    ReloadFileList(FileKindAllButPdf);
    if (FolderPathBar)
        FolderPathBar->SetPath(CurrentFolder);
}

// Lifts every held card and flies it to its anchor in the current arrangement.
void FlyCardsToAnchors()
{
    const int count = EntryCount();
    const int higher = std::max(FileList.currentPage, FileList.previousPage);
    const int held = FileList.currentPage == FileList.previousPage
                         ? std::min(count, EntriesPerPage)
                         : (higher == FileList.pageCount - 1 && count % EntriesPerPage != 0
                                ? EntriesPerPage + count % EntriesPerPage
                                : PageItemCount);
    const bool forward = FileList.previousPage < FileList.currentPage;
    for (int i = 0; i < held; ++i) {
        SceneTransform lift;
        lift.z = LiftDepth;
        PageItems[i].AddKeyOffset(FogKeyCallback, lift);
        SceneTransform target = PileAnchors[i % EntriesPerPage][PileArrangement];
        target.x += 1024.0f * (forward ? i / EntriesPerPage - 1 : i / EntriesPerPage);
        target.z += ZoomDepth * static_cast<float>(ZoomStep);
        PageItems[i].AddKey(target, FogKeyCallback);
    }
}

void ZoomCards(float depth)
{
    SceneTransform delta;
    delta.z = depth;
    for (CSceneItem& item : PageItems)
        item.AddKeyOffset(nullptr, delta);
}

// ---- Pressed looks ----

void ShowPressedLook(const ControlHit& hit)
{
    if (hit.pressedLook >= 0)
        BrowseControlItems[hit.pressedLook].visible = 1;
    if (hit.hidesViewerTab)
        BrowseControlItems[ViewerTabPressed].visible = 0;
}

// Takes a control's pressed look away; the tabs go back to the viewer tab only when asked.
void HidePressedLook(int control, bool restoreViewerTab)
{
    if (control == ArrangeScatteredPressed) {
        BrowseControlItems[ArrangeScatteredPressed].visible = 0;
        BrowseControlItems[ArrangeStraightPressed].visible = 0;
    } else if (control == AlbumTabPressed || control == UploadTabPressed) {
        if (restoreViewerTab) {
            BrowseControlItems[control].visible = 0;
            BrowseControlItems[ViewerTabPressed].visible = 1;
        }
    } else if ((control >= FullScreen && control <= Play) || (control >= Windows && control <= Close)) {
        BrowseControlItems[control].visible = 0;
    }
}

// ---- Input ----

POINT ScenePoint(POINT screen)
{
    return {static_cast<LONG>(PixelToSceneX(static_cast<float>(screen.x))),
            static_cast<LONG>(PixelToSceneY(static_cast<float>(screen.y)))};
}

int HitCard(POINT point, int* border)
{
    if (EntryCount() == 0)
        return -1;
    int edge = 0;
    const int entry = HitTestPageItem(&edge, PixelToSceneX(static_cast<float>(point.x)),
                                      PixelToSceneY(static_cast<float>(point.y)));
    if (border)
        *border = edge;
    return FileList.Has(entry) ? entry : -1;
}

// The page item of the current page's group that shows the entry.
int ItemOfCurrentPageEntry(int entry) { return CurrentGroupBase() + (entry - EntriesPerPage * FileList.currentPage); }

void DragMove(POINT point)
{
    const DragOffset offset = MoveDragOffset(point.x - Drag.last.x, point.y - Drag.last.y, ZoomStep);
    SceneTransform delta;
    delta.x = offset.x;
    delta.y = offset.y;
    PageItems[Drag.item].OffsetKey(&delta);
    Drag.last = point;
}

void DragRotate(POINT point)
{
    CSceneItem& item = PageItems[Drag.item];
    SceneTransform key;
    item.GetKey(&key);
    const POINT centre{static_cast<LONG>(key.x), static_cast<LONG>(key.y)};
    const std::optional<float> turned = RotateDragRotation(key.rotation, centre, ScenePoint(Drag.last), ScenePoint(point));
    if (!turned)
        return;
    key.rotation = *turned;
    item.SetKey(key);
    Drag.last = point;
}

int OnMouseMove(POINT point)
{
    if (FolderPathBar)
        FolderPathBar->OnMouseMove(MAKELPARAM(point.x, point.y));
    if (BrowsePressedControl >= 0) {
        if (!Contains(Controls[BrowsePressedControl].rect, point)) {
            HidePressedLook(BrowsePressedControl, true);
            BrowsePressedControl = -1;
        }
        return 1;
    }
    if (!Drag.active || Drag.item < 0 || Drag.item >= PageItemCount)
        return 0;
    if (Drag.rotate)
        DragRotate(point);
    else
        DragMove(point);
    return 1;
}

int OnButtonDown(POINT point)
{
    PressPoint = point;
    PressEntry = -1;
    BrowsePressedControl = -1;
    Drag.active = false;
    const bool onBar = FolderPathBar && FolderPathBar->OnLButtonDown(MAKELPARAM(point.x, point.y));
    BYTE visible[ControlCount];
    for (int c = 0; c < ControlCount; ++c)
        visible[c] = BrowseControlItems[c].visible;
    const ControlHit hit = HitControl(point, visible, PileArrangement, CubeportVisible);
    if (hit.control >= 0) {
        BrowsePressedControl = hit.pressed ? hit.control : -1;
        ShowPressedLook(hit);
        return 1;
    }
    if (onBar)
        return 1;
    int border = 0;
    const int entry = HitCard(point, &border);
    if (entry < 0)
        return 0;
    const int item = ItemOfCurrentPageEntry(entry);
    if (item < 0 || item >= PageItemCount)
        return 0;
    PressEntry = entry;
    CurrentEntry = -1;
    Drag.item = item;
    FileList.currentSlot = item;
    ShowSelectionFrame = 1;
    if (IsOpenable(FileList.entries[entry].kind)) {
        CurrentEntry = entry;
        if (PileArrangement != 0) {
            Drag.active = true;
            Drag.rotate = border != 0;
            Drag.pressTime = GetTickCount();
            Drag.last = point;
        }
    }
    BringPageItemToTop();
    return 1;
}

int OnButtonUp(HWND window, POINT point, WPARAM wParam, LPARAM lParam)
{
    if (FolderPathBar)
        FolderPathBar->OnLButtonUp(MAKELPARAM(point.x, point.y));
    if (BrowsePressedControl >= 0) {
        const int control = std::exchange(BrowsePressedControl, -1);
        HidePressedLook(control, false);
        const bool disabledZoom = (control == ZoomIn && BrowseControlItems[ZoomInDisabled].visible) ||
                                  (control == ZoomOut && BrowseControlItems[ZoomOutDisabled].visible);
        if (!disabledZoom && Contains(Controls[control].rect, point) && Controls[control].click)
            Controls[control].click(window, WM_LBUTTONUP, wParam, lParam);
        return 1;
    }
    if (Drag.active) {
        Drag.active = false;
        if (Drag.rotate)
            return 1;
        if (!IsTap(Drag.pressTime, GetTickCount())) {
            DragMove(point);
            return 1;
        }
        const int entry = HitCard(point, nullptr);
        if (entry >= 0) {
            FileList.currentSlot = ItemOfCurrentPageEntry(entry);
            Open(false);
        }
        return 1;
    }
    const int entry = PressEntry >= 0 ? HitCard(point, nullptr) : -1;
    const bool sameCard = entry >= 0 && entry == PressEntry;
    PressEntry = -1;
    if (sameCard) {
        const CFileItem& item = FileList.entries[entry];
        if (PileArrangement == 0 && IsOpenable(item.kind)) {
            FileList.currentSlot = ItemOfCurrentPageEntry(entry);
            return Open(false);
        }
        if (IsFolderLike(item.kind)) {
            EnterFolder(item.path);
            return 1;
        }
    }
    switch (ClassifyFlick(PressPoint, point)) {
    case Gesture::FlickForward:
        return OnPageForwardClick(window, WM_LBUTTONUP, wParam, lParam);
    case Gesture::FlickBack:
        return OnPageBackClick(window, WM_LBUTTONUP, wParam, lParam);
    case Gesture::None:
        break;
    }
    return 0;
}

int OnPathBarChanged()
{
    if (!CurrentFolder.empty() && CheckPathHook(CurrentFolder) != PathCheck::Exists)
        return 0;
    ReloadFileList(CurrentFileMask);
    if (FolderPathBar)
        FolderPathBar->SetPath(CurrentFolder);
    BrowseControlItems[ZoomInDisabled].visible = 0;
    BrowseControlItems[ZoomOutDisabled].visible = 1;
    return 1;
}

void SetControlKeys()
{
    for (int c = 0; c < ControlCount; ++c) {
        const SceneTransform key = ControlTransform(c);
        BrowseControlItems[c].SetKey(key);
        BrowseControlItems[c].AddKey(key, nullptr);
    }
}

void ResetControlLooks()
{
    for (int c = ArrangeScatteredPressed; c <= ZoomOut; ++c)
        BrowseControlItems[c].visible = 0;
    for (int c : {static_cast<int>(Play), static_cast<int>(AlbumTabPressed), static_cast<int>(UploadTabPressed),
                  static_cast<int>(WindowsPressed), static_cast<int>(CubeportPressed), static_cast<int>(Minimize),
                  static_cast<int>(Close)})
        BrowseControlItems[c].visible = 0;
    BrowseControlItems[ZoomOutDisabled].visible = 1;
    BrowseControlItems[ViewerTabPressed].visible = 1;
    BrowseControlItems[Windows].visible = CubeportVisible ? 1 : 0;
    BrowseControlItems[Cubeport].visible = CubeportVisible ? 0 : 1;
}

// Coming back from the viewer: the page of the photo it showed, found by its path.
void ReturnFromViewer()
{
    if (ViewerReturn.rememberedEntry == -1)
        return;
    if (ViewerReturn.listFolder == CurrentFolder && !ViewerReturn.photoPath.empty() &&
        PathExists(ViewerReturn.photoPath)) {
        const int entry = FindEntryByPath(ViewerReturn.photoPath);
        if (FileList.Has(entry)) {
            const PageReturn pages =
                PagesForEntry(entry, EntryCount(), ViewerReturn.currentPage, ViewerReturn.previousPage);
            FileList.currentPage = pages.currentPage;
            FileList.previousPage = pages.previousPage;
            BrowseScreen::ShowPage();
            CurrentEntry = entry;
            const int item = PageItemOfEntry(entry);
            if (item >= 0)
                FileList.currentSlot = item;
        }
    }
    ViewerReturn.rememberedEntry = -1;
}

void MakePathBar()
{
    if (!FolderPathBar) {
        FolderPathBar = new CFolderPathBar();
        FolderPathBar->device = RenderDevice;
        FolderPathBar->programModule = InstanceHandle;
        FolderPathBar->languageModule = LanguageModule;
        FolderPathBar->rightToLeft = RightToLeft;
        FolderPathBar->CreateResources();
    }
    FolderPathBar->SetOrigin(0, 45);
    FolderPathBar->SetNotifyMessage(MessagePathBarTapped);
    FolderPathBar->Layout();
    FolderPathBar->SetPath(CurrentFolder);
}

void ApplyLooks()
{
    LooksInput in;
    in.currentPage = FileList.currentPage;
    in.pageCount = FileList.pageCount;
    in.hasList = EntryCount() > 0;
    in.hasLoadedPhoto = HasLoadedPhoto();
    in.currentEntry = CurrentEntry;
    in.zoomStep = ZoomStep;
    in.arrangement = PileArrangement;
    in.cubeportVisible = CubeportVisible;
    const Looks looks = ComputeLooks(in);
    CSceneItem* items = BrowseControlItems;
    items[PageBack].visible = looks.pageBack;
    items[PageForward].visible = looks.pageForward;
    items[ArrangeStraight].visible = looks.straight;
    items[ZoomInDisabled].visible = looks.zoomInDisabled;
    items[ZoomOutDisabled].visible = looks.zoomOutDisabled;
    items[RotateLeftDisabled].visible = items[RotateRightDisabled].visible = looks.rotateDisabled;
    items[FullScreenDisabled].visible = looks.fullScreenDisabled;
    items[PlayDisabled].visible = looks.playDisabled;
}

}  // namespace

// ---- Screen slots ----

int BrowseScreen::Create()
{
    ScreenVertexArrays[ScreenBrowse] = Vertices;
    if (!CurrentFolder.empty() && !PathExists(CurrentFolder))
        CurrentFolder.clear();
    CurrentFileMask = FileKindAllButPdf;
    FileList.currentPage = 0;
    FileList.currentSlot = 0;
    ZoomStep = 0;
    CurrentEntry = -1;
    const int count = LoadFolderEntries(CurrentFolder, FileKindAllButPdf);
    for (int i = 0; i < std::min(count, PageItemCount); ++i)
        PageItems[i].SetupEntry(ScreenBrowse, MaterialAllWhite, i, 4 * i, 6 * i);
    FileList.previousPage = count > EntriesPerPage ? 1 : 0;
    FileList.pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;

    BuildVertexArray();
    for (int c = 0; c < ControlCount; ++c) {
        CSceneItem& item = BrowseControlItems[c];
        item.SetupImage(1, Controls[c].imageName, ScreenBrowse, MaterialAllWhite, 4 * (ControlFirstQuad + c),
                        6 * (ControlFirstQuad + c), ComposeWorldNoRotation);
        item.controlIndex = c;
        if (!item.imageName.empty())
            LoadSceneItemTexture(&item);
    }
    BuildIndexArray();
    CreateBuffers();
    SetBlending();

    StartPageLoad();
    SelectFirstOpenableEntry();
    ScreenCreated[ScreenBrowse] = 1;
    Activate();
    return 0;
}

void BrowseScreen::Activate()
{
    ShowSelectionFrame = 1;
    BrowsePressedControl = -1;
    Drag.active = false;
    ReturnFromViewer();
    LoadControlTextures();
    ResetControlLooks();
    SetControlKeys();
    ArrangePageItems();
    ZoomStep = 0;
    BindGeometry();
    UpdatePageItemTexCoords();
    MakePathBar();
}

int BrowseScreen::Render(float seconds)
{
    if (!RenderDevice)
        return 0;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    if (SUCCEEDED(RenderDevice->BeginScene())) {
        BindGeometry();
        BrowseControlItems[Background].Draw(seconds);
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        ApplyLooks();
        for (const int item : CardDrawOrder(FileList.currentPage, FileList.previousPage, FileList.pageCount,
                                            EntryCount(), PileOrder))
            PageItems[item].Draw(seconds);
        for (int c = 0; c <= Play; ++c)
            BrowseControlItems[c].Draw(seconds);
        BrowseControlItems[WindowsPressed].visible = 0;
        BrowseControlItems[CubeportPressed].visible = 0;
        BrowseControlItems[Windows].visible = CubeportVisible ? 1 : 0;
        BrowseControlItems[Cubeport].visible = CubeportVisible ? 0 : 1;
        for (int c = ViewerTab; c < ControlCount; ++c)
            BrowseControlItems[c].Draw(seconds);
        if (FolderPathBar)
            FolderPathBar->Render(seconds);
        BindGeometry();
        RenderDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        RenderDevice->EndScene();
    }
    PresentScene();
    return 0;
}

void BrowseScreen::Leave()
{
    ReleaseControlItems();
    ZoomStep = 0;
}

void BrowseScreen::Destroy()
{
    Leave();
    if (FolderPathBar) {
        FolderPathBar->ReleaseResources();
        FolderPathBar->ClearTabs();
        delete FolderPathBar;
        FolderPathBar = nullptr;
    }
    Buffers.Reset();
    if (ScreenVertexArrays[ScreenBrowse] == Vertices)
        ScreenVertexArrays[ScreenBrowse] = nullptr;
}

void BrowseScreen::InvalidateDevice()
{
    ReleaseControlItems();
    Buffers.Reset();
    // The list is read again with the kinds it was loaded with; the entries keep their marks
    // and the selection is found again by its path.
    const std::wstring selected = FileList.Has(CurrentEntry) ? FileList.entries[CurrentEntry].path : std::wstring();
    std::unordered_map<std::wstring, D3DMATERIAL9> marks;
    for (const CFileItem& entry : FileList.entries)
        marks.emplace(entry.path, entry.material);
    const int count = LoadFolderEntries(CurrentFolder, CurrentFileMask);
    for (CFileItem& entry : FileList.entries) {
        const auto mark = marks.find(entry.path);
        if (mark != marks.end())
            entry.material = mark->second;
    }
    FileList.currentPage = 0;
    FileList.previousPage = count > EntriesPerPage ? 1 : 0;
    FileList.pageCount = (count + EntriesPerPage - 1) / EntriesPerPage;
    CurrentEntry = selected.empty() ? -1 : FindEntryByPath(selected);
}

void BrowseScreen::RestoreDevice()
{
    CreateBuffers();
    SetBlending();
    if (CurrentScreen == ScreenBrowse) {
        LoadControlTextures();
        BindGeometry();
    }
}

void BrowseScreen::UpdateVertexBuffer(int firstVertex, int count)
{
    if (firstVertex < 0 || count <= 0 || firstVertex + count > VertexCount) {
        firstVertex = 0;
        count = VertexCount;
    }
    Buffers.Upload(Vertices, firstVertex, count);
}

void BrowseScreen::ShowPage()
{
    if (FileList.previousPage != FileList.currentPage)
        LayOutHeldPages(FileList.previousPage < FileList.currentPage);
    UpdatePageItemTexCoords();
    TrimPageTextures();
    RestartPageLoad();
}

int BrowseScreen::HandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (EntryCount() > 0 && IsMoving(PageItems[CurrentGroupBase()]))
        return 0;
    switch (message) {
    case WM_MOUSEMOVE:
        return OnMouseMove(SurfacePoint(window, lParam));
    case WM_LBUTTONDOWN:
        return OnButtonDown(SurfacePoint(window, lParam));
    case WM_LBUTTONUP:
        return OnButtonUp(window, SurfacePoint(window, lParam), wParam, lParam);
    case MessagePathBarTapped:
        return OnPathBarChanged();
    default:
        return 0;
    }
}

// ---- Click handlers ----

int BrowseScreen::OnPageBackClick(HWND, UINT, WPARAM, LPARAM)
{
    if (BrowseControlItems[PageBack].visible && FileList.currentPage > 0)
        TurnPage(VK_LEFT);
    return 1;
}

int BrowseScreen::OnPageForwardClick(HWND, UINT, WPARAM, LPARAM)
{
    if (BrowseControlItems[PageForward].visible && FileList.currentPage < FileList.pageCount - 1)
        TurnPage(VK_RIGHT);
    return 1;
}

int BrowseScreen::OnArrangeClick(HWND, UINT, WPARAM, LPARAM)
{
    PileArrangement = PileArrangement == 0 ? 1 : 0;
    FlyCardsToAnchors();
    return 1;
}

int BrowseScreen::OnFullScreenClick(HWND, UINT, WPARAM, LPARAM) { return Open(true); }

int BrowseScreen::OnRotateLeftClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0) {
        RotateDirection = 0;
        SwitchTo(ScreenRotate);
    }
    return 1;
}

int BrowseScreen::OnRotateRightClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0) {
        RotateDirection = 1;
        SwitchTo(ScreenRotate);
    }
    return 1;
}

int BrowseScreen::OnZoomInClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0 && ZoomedIn(ZoomStep) != ZoomStep) {
        ZoomStep = ZoomedIn(ZoomStep);
        ZoomCards(-ZoomDepth);
    }
    return 1;
}

int BrowseScreen::OnZoomOutClick(HWND, UINT, WPARAM, LPARAM)
{
    if (EntryCount() > 0 && ZoomedOut(ZoomStep) != ZoomStep) {
        ZoomStep = ZoomedOut(ZoomStep);
        ZoomCards(ZoomDepth);
    }
    return 1;
}

int BrowseScreen::OnPlayClick(HWND, UINT, WPARAM, LPARAM)
{
    if (CurrentEntry == -1)
        return 1;
    const int entry = FileList.Has(CurrentEntry) ? CurrentEntry : SlotEntry();
    if (!FileList.Has(entry))
        return 1;
    const std::wstring path = FileList.entries[entry].path;
    if (CheckPathHook(path) != PathCheck::Exists || !FileList.Has(entry) || FileList.entries[entry].path != path)
        return 1;
    const CFileItem& item = FileList.entries[entry];
    switch (DecidePlay(item.kind, item.loadFailed != 0, item.kind == FileKindAlbum && IsAlbumFileHook(path))) {
    case PlayAction::AlbumBook:
        Handover.AlbumBookReturnCode = AlbumBookCameFrom::Browse;
        CurrentEntry = entry;
        SwitchTo(ScreenAlbumBook);
        break;
    case PlayAction::Slideshow:
        Handover.SlideshowReturnScreen = ScreenBrowse;
        CurrentEntry = entry;
        SwitchTo(ScreenSlideshow);
        break;
    case PlayAction::Nothing:
        break;
    }
    return 1;
}

int BrowseScreen::OnAlbumTabClick(HWND, UINT, WPARAM, LPARAM)
{
    Handover.EditorReturnScreen = ScreenBrowse;
    const bool album = FileList.Has(CurrentEntry) && IsAlbumFileHook(FileList.entries[CurrentEntry].path);
    Handover.EditorPath = album ? FileList.entries[CurrentEntry].path : CurrentFolder;
    PostPathCommand(MainWindow, CommandOpenInEditor, Handover.EditorPath);
    return 1;
}

int BrowseScreen::OnUploadTabClick(HWND, UINT, WPARAM, LPARAM)
{
    Handover.EditorReturnScreen = ScreenBrowse;
    Handover.PickerReturnScreen = ScreenBrowse;
    SwitchTo(ScreenUploadPicker);
    return 1;
}

int BrowseScreen::OnLauncherClick(HWND window, UINT, WPARAM, LPARAM)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    if (CubeportVisible) {
        // The 3-D launcher takes over after the hand-over to it settled.
        Sleep(CubeportHandOverMs);
        StartGlideDeck(true);
        CubeportVisible = false;
    } else {
        StartGlideDeck(false);
        CubeportVisible = true;
    }
    BrowseControlItems[Windows].visible = CubeportVisible ? 1 : 0;
    BrowseControlItems[Cubeport].visible = CubeportVisible ? 0 : 1;
    BrowseControlItems[WindowsPressed].visible = 0;
    BrowseControlItems[CubeportPressed].visible = 0;
    return 1;
}

int BrowseScreen::OnMinimizeClick(HWND window, UINT, WPARAM, LPARAM)
{
    SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, reinterpret_cast<LPARAM>(window));
    return 1;
}

int BrowseScreen::OnCloseClick(HWND window, UINT, WPARAM, LPARAM)
{
    PostMessageW(RenderWindow ? RenderWindow : window, WM_CLOSE, 0, 0);
    PostMessageW(MainWindow, WM_COMMAND, CommandExit, 0);
    return 1;
}

void InstallBrowseScreen()
{
    ScreenTable.handleInput[ScreenBrowse] = BrowseScreen::HandleInput;
    ScreenTable.create[ScreenBrowse] = BrowseScreen::Create;
    ScreenTable.activate[ScreenBrowse] = BrowseScreen::Activate;
    ScreenTable.render[ScreenBrowse] = BrowseScreen::Render;
    ScreenTable.leave[ScreenBrowse] = BrowseScreen::Leave;
    ScreenTable.destroy[ScreenBrowse] = BrowseScreen::Destroy;
    ScreenTable.restoreDevice[ScreenBrowse] = BrowseScreen::RestoreDevice;
    ScreenTable.invalidateDevice[ScreenBrowse] = BrowseScreen::InvalidateDevice;
    ScreenTable.updateVertexBuffer[ScreenBrowse] = BrowseScreen::UpdateVertexBuffer;
    ScreenControlTables[ScreenBrowse] = {Controls, ControlCount};
}
