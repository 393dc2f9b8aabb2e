/*
 * Shows the account's albums as a paged list on the upload frame and passes the user's choice to
 * UploadChoiceCalls. OpenAlbumChoiceDialog fills a new state object before it creates the window,
 * because the window's initialisation reads the entries and the account to fit the header and
 * build the list. A tap comes back from the list as a message that records the entry's index, and
 * the OK command later sends that index on. Paints go through a handler of their own that can
 * redraw the list without composing the whole dialog. The state stays in Current after its window
 * is gone, until the next open replaces it.
 */
#include "upload/upload_album_choice_dialog.h"

#include <memory>
#include <new>
#include <vector>

#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/test_seams.h"
#include "foundation/thumb_list.h"
#include "foundation/thumb_maker.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "services/account_store.h"
#include "upload/upload_choice_seams.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"

UINT AlbumChoiceSubtitle(int serviceType)
{
    // The cast takes any int, so a type outside the four services falls to the default case.
    switch (static_cast<ServiceType>(serviceType)) {
    case ServiceType::Storage:
        return TextServiceStorage;
    case ServiceType::Flickr:
        return TextServiceFlickr;
    case ServiceType::Facebook:
        return TextServiceFacebook;
    case ServiceType::Picasa:
        return TextServicePicasa;
    default:
        return 0;
    }
}

std::wstring AlbumChoiceHeaderCut(const std::wstring& userName, size_t keep)
{
    // A name exactly keep characters long counts as uncut: "Alice" with keep 5 gives "Alice's
    // Album", with keep 3 it gives "Ali…'s Album".
    if (userName.size() <= keep)
        return userName + L"'s Album";
    return userName.substr(0, keep) + L"\u2026's Album";
}

std::wstring AlbumChoiceHeader(const std::wstring& userName)
{
    return AlbumChoiceHeaderCut(userName, AlbumHeaderNameMax);
}

namespace {

// The title bar's launcher switches: to the Windows desktop, to Cubeport.
constexpr int LauncherSwitches[2] = {229, 230};
// The list's timer and the message its click posts (lParam: the entry's id).
constexpr UINT_PTR AlbumListTimer = 1;
constexpr UINT AlbumListAnimationMs = 50;
constexpr UINT AlbumListClicked = 2136;
// Every album entry's kind: any file kind, so that nothing filters it.
constexpr unsigned AlbumEntryKind = 2047;
constexpr Gdiplus::ARGB AlbumLabelColor = 0xFF712403;
constexpr int AlbumLabelSize = 16;
// The header: left of the list, its own size and colour; the new-album caption's smaller size.
constexpr RECT HeaderBox{20, 70, 1004, 115};
constexpr float HeaderSize = 18;
constexpr float NewAlbumSmallCaption = 15;
constexpr int NewAlbumCaptionRoom = 145;

// Adds the album choice's data to the frame's state. The inherited list pointer does not own
// anything here: it points at the object held by albums, so the two are set and cleared together.
struct AlbumChoiceDialog : UploadFrame {
    AlbumChoiceDialog();

    // The frame's own handler, which HandleAlbumChoice stands in front of and calls for everything
    // but a paint of the list alone.
    SkinDialogHandler frameHandle = nullptr;
    bool composed = false;  // the picture holds the whole dialog: a change of the list alone repaints only it
    std::vector<std::wstring> entries;
    bool newAlbumEnabled = true;
    UploadAccount account;
    std::unique_ptr<CThumbList> albums;
    BitmapPtr folder;
    int selected = 0;  // the entry last tapped; 0 ("Default") until one is
    std::wstring header;  // fitted to its box once, when the dialog is made
};

// The one album choice; kept until the next one opens, so that a command that ends in the
// dialog's own destruction still finds its state.
std::unique_ptr<AlbumChoiceDialog> Current;

// The header cut (by whole characters of the name) until it fits its box.
std::wstring FittedHeader(const std::wstring& userName)
{
    // The box leaves 1004 - 20 = 984 pixels for the header.
    const float room = static_cast<float>(HeaderBox.right - HeaderBox.left);
    std::wstring header = AlbumChoiceHeader(userName);
    if (MeasureDialogText(header, HeaderSize) <= room)
        return header;
    // Binary search for the longest cut that fits. The length in tooLong has already been measured
    // as too wide, by the check above or by a step of the loop. For a name of 100 characters the
    // first try keeps 50; if that fits, the next keeps 75, otherwise 25.
    size_t fits = 0, tooLong = userName.size() < AlbumHeaderNameMax ? userName.size() : AlbumHeaderNameMax;
    // fits never passes tooLong, so the unsigned difference cannot wrap. An empty name starts with
    // both at 0 and skips the loop.
    while (tooLong - fits > 1) {
        const size_t keep = (fits + tooLong) / 2;
        (MeasureDialogText(AlbumChoiceHeaderCut(userName, keep), HeaderSize) <= room ? fits : tooLong) = keep;
    }
    // When no tried length fitted, fits is still 0 and the header is the ellipsis with "'s Album",
    // which has not been measured itself.
    return AlbumChoiceHeaderCut(userName, fits);
}

void DrawHeader(const UploadFrame& frame, GpGraphics* graphics)
{
    // The cast holds because this function is installed as content only by AlbumChoiceDialog's
    // constructor.
    const std::wstring& header = static_cast<const AlbumChoiceDialog&>(frame).header;
    RECT box = HeaderBox;
    // The box shrinks to the text. The cast drops the fraction and the added 2 makes up for it: a
    // width of 300.7 gives 302, so the right edge lies at 322.
    box.right = box.left + static_cast<int>(MeasureDialogText(header, HeaderSize)) + 2;
    if (box.right > HeaderBox.right)
        box.right = HeaderBox.right;
    DrawDialogText(graphics, header, DialogTitleColor, HeaderSize, box);
}

// An entry's picture: the folder with the album's whole name on it.
BitmapPtr EntryPicture(const CThumbList& list, GpBitmap* folder, const std::wstring& name)
{
    // Each entry gets a scaled copy of its own, so the name drawn below does not end up on the
    // folder picture that the other entries share.
    BitmapPtr picture = ScaleBitmap(list.thumbWidth, folder, list.thumbHeight, PlaceFit, true, nullptr);
    if (!picture)
        return {};
    ThumbLabelStyle style;
    style.shown = true;
    style.face = list.labelFace;
    style.size = static_cast<float>(list.labelSize);
    style.colour = list.labelColour;
    style.rightToLeft = list.rightToLeft != 0;
    // The label starts 5 pixels in and 122 down on the picture and is 142 - 122 = 20 high.
    style.insetX = AlbumLabelOnPicture.left;
    style.offsetY = AlbumLabelOnPicture.top;
    style.height = AlbumLabelOnPicture.bottom - AlbumLabelOnPicture.top;
    DrawThumbLabel(picture.get(), style, nullptr, name, false);
    return picture;
}

// The list with its pictures, grid, timer and entries, the first entry shown and selected.
bool BuildAlbumList(AlbumChoiceDialog& dialog, HWND window)
{
    // The list is built apart from the dialog and handed over at the end. A failure on the way
    // drops it and leaves dialog.albums null, which the message handlers test for.
    std::unique_ptr<CThumbList> made(new (std::nothrow) CThumbList());
    if (!made)
        return false;
    CThumbList& list = *made;
    list.Init(window);
    list.rightToLeft = RightToLeft ? 1 : 0;
    list.SetLabelFont(AlbumLabelSize, AlbumLabelColor);
    list.listRect = list.viewRect = AlbumListView;
    list.firstCellRect = AlbumFirstCell;
    // The picture is 165 x 160, set 36 right and 10 down in a cell of 238 x 180.
    list.thumbOffsetX = AlbumPictureInCell.left;
    list.thumbOffsetY = AlbumPictureInCell.top;
    list.thumbWidth = AlbumPictureInCell.right - AlbumPictureInCell.left;
    list.thumbHeight = AlbumPictureInCell.bottom - AlbumPictureInCell.top;
    list.animTimerId = AlbumListTimer;
    list.animInterval = AlbumListAnimationMs;
    list.clickMessage = AlbumListClicked;
    if (!list.SetBackground(L"bg_panel_03.png") || !list.SetFocusImages(L"Upload_Album_Item_Focus.png", nullptr) ||
        !list.SetBackwardArrow(L"bt_circular_l.png", L"bt_circular_l.png", nullptr) ||
        !list.SetForwardArrow(L"bt_circular_r.png", L"bt_circular_r.png", nullptr) ||
        !list.SetGrid(AlbumColumns, AlbumRows))
        return false;
    // Entries are added in order and none is skipped, since one failure gives up the whole list.
    // The click handler relies on this when it takes an item's index for the entry's number.
    for (const std::wstring& name : dialog.entries) {
        const BitmapPtr picture = EntryPicture(list, dialog.folder.get(), name);
        if (!picture || !list.AddBitmapItem(picture.get(), name.c_str(), AlbumEntryKind, 0))
            return false;
    }
    list.Relayout();
    list.ScrollTo(0);
    // The highlight on the first entry agrees with dialog.selected, which starts at 0.
    if (list.GetCount() > 0)
        list.Select(list.GetItem(0));
    else
        list.ClearSelection();
    // The move leaves the list at the same address, and the frame's pointer is taken from its new
    // owner.
    dialog.albums = std::move(made);
    dialog.list = dialog.albums.get();
    return true;
}

void FreeAlbumList(AlbumChoiceDialog& dialog)
{
    // The frame's pointer is cleared first, so that it never points at a deleted list.
    dialog.list = nullptr;
    dialog.albums.reset();
    dialog.folder.reset();
}

INT_PTR HandleOwn(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<AlbumChoiceDialog&>(base);
    CThumbList* const albums = dialog.albums.get();
    // Going through short keeps the sign: a low word of 0xFFFF is x = -1, as can arrive while the
    // mouse is captured and left of the window.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_INITDIALOG:
        dialog.header = FittedHeader(dialog.account.userName);
        // What cannot be made is left out; the dialog stays open with the rest.
        if (dialog.built && (dialog.folder = LoadCachedSkinImage(L"AlbumFloder.png", InstanceHandle)))
            BuildAlbumList(dialog, window);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (albums)
            albums->OnMouseDown(x, y);
        return TRUE;
    case WM_MOUSEMOVE:
        // Moves and releases reach the list only while it is tracking a press.
        if (albums && albums->tracking)
            albums->OnMouseMove(x, y, window);
        return TRUE;
    case WM_LBUTTONUP:
        if (albums && albums->tracking)
            albums->OnMouseUp();
        return TRUE;
    case WM_TIMER:
        if (albums && wParam == AlbumListTimer)
            albums->OnTimer();
        return TRUE;
    case AlbumListClicked:
        // The click names its item by id and is looked up on arrival; an id that finds no item
        // leaves the earlier selection in place.
        if (const CThumbItem* item = albums ? albums->ItemById(static_cast<uint64_t>(lParam)) : nullptr) {
            dialog.selected = item->index;
            TestSeamMark(L"album-picked " + std::to_wstring(item->index));
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case UploadCommandNewAlbum:
            // Tested here too, so that the command has no effect when new albums are not allowed,
            // however it arrives.
            if (dialog.newAlbumEnabled) {
                const HWND named = UploadChoiceCalls.openNewAlbum(window);
                // A dialog that is already visible is left as it is, and a null handle means there
                // is nothing to show.
                if (named && !IsWindowVisible(named)) {
                    ShowWindow(named, SW_SHOW);
                    UpdateWindow(named);
                }
            }
            return TRUE;
        case UploadCommandUploadToAlbum:
            // The session may close this window during the call, so the index goes by value and
            // nothing of the dialog is read here afterwards.
            UploadChoiceCalls.albumChosen(dialog.selected);
            return TRUE;
        case UploadCommandAlbumsClose:
        case UploadCommandAlbumsBack:
            UploadChoiceCalls.albumChoiceLeft();
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        // The list and the folder picture go with the window; the rest of the state stays in
        // Current.
        FreeAlbumList(dialog);
        break;
    default:
        break;
    }
    return FALSE;
}

// A paint of the list's view alone (its pages turning, an entry tapped) lets the list paint
// over its part of the picture; any other paint composes the whole dialog.
INT_PTR HandleAlbumChoice(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<AlbumChoiceDialog&>(base);
    if (message != WM_PAINT)
        return dialog.frameHandle(base, window, message, wParam, lParam);
    RECT update{};
    // The short way needs a picture that was fully composed before, or the area around the list
    // would be missing from it. The update must also lie wholly inside the view: one that starts
    // at y = 119 instead of 120 composes everything.
    const bool listOnly = dialog.composed && dialog.albums && dialog.picture && GetUpdateRect(window, &update, FALSE) &&
                          update.left >= AlbumListView.left && update.top >= AlbumListView.top &&
                          update.right <= AlbumListView.right && update.bottom <= AlbumListView.bottom;
    if (!listOnly) {
        // Without a picture nothing has been composed, so the next paint takes this way again.
        dialog.composed = dialog.picture != nullptr;
        return dialog.frameHandle(base, window, message, wParam, lParam);
    }
    dialog.albums->PaintToBitmap(dialog.picture.get());
    PaintBackBuffer(window, dialog.picture.get());
    return TRUE;
}

AlbumChoiceDialog::AlbumChoiceDialog()
{
    name = L"AlbumChoiceDialog";
    // Must come before handle is replaced; otherwise HandleAlbumChoice would pass messages on to
    // itself without end.
    frameHandle = handle;
    handle = HandleAlbumChoice;
    ownHandle = HandleOwn;
    content = DrawHeader;
    minimizeCommand = UploadCommandAlbumsMinimize;
    closeCommand = UploadCommandAlbumsClose;
    launcherCommands[0] = LauncherSwitches[0];
    launcherCommands[1] = LauncherSwitches[1];
}

}  // namespace

HWND OpenAlbumChoiceDialog(HWND owner, const std::vector<std::wstring>& entries, bool newAlbumEnabled)
{
    // The old window has to go while its state still exists, because its WM_DESTROY frees the list
    // through that state.
    if (Current && Current->window)
        DestroyWindow(Current->window);
    Current = std::make_unique<AlbumChoiceDialog>();
    AlbumChoiceDialog& dialog = *Current;
    dialog.entries = entries;
    dialog.newAlbumEnabled = newAlbumEnabled;
    // A copy is taken here, and the subtitle and the header both come from it.
    dialog.account = UploadChoiceCalls.sessionAccount();
    dialog.subtitle = AlbumChoiceSubtitle(dialog.account.type);
    UploadBarButton newAlbum{UploadCommandNewAlbum, TextNewItem, !newAlbumEnabled};
    newAlbum.smallCaptionSize = NewAlbumSmallCaption;
    newAlbum.captionRoom = NewAlbumCaptionRoom;
    dialog.bar = {newAlbum, {UploadCommandUploadToAlbum, TextOk}, {UploadCommandAlbumsBack, TextBack}};
    const HWND window = OpenSkinDialog(InstanceHandle, DialogUploadAlbumChoice, owner, dialog);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

// Also null when the window is open but its list could not be built.
const CThumbList* AlbumChoiceList() { return Current && Current->window ? Current->albums.get() : nullptr; }
