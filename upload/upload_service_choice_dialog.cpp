/*
 * Runs the dialog that picks the service of a new upload account. A press is matched to a tile by
 * the rectangle rules and starts a timer, whose steps repaint that tile until EndAnimation sends
 * the tile's command to the dialog. The command reaches PickService, which hands the choice out
 * through UploadChoiceCalls and hides the window. The field animatedTile ties these steps
 * together: while it is 0 or more, presses and moves are dropped and paints may take a short path.
 * The table rows, the picture arrays and the service types share one numbering.
 */
#include "upload/upload_service_choice_dialog.h"

#include <memory>

#include "foundation/dialog_kit.h"
#include "foundation/dialog_parts.h"
#include "foundation/image_helpers.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/texts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"
#include "services/account_store.h"
#include "upload/upload_choice_seams.h"
#include "upload/upload_dialogs.h"
#include "upload/upload_frame.h"

// Rows are read by the numeric value of ServiceType, so a row cannot move without its enum value.
// The visible tiles start 244 apart (197, 441, 685); a glow ends 166 right of its tile's corner,
// so two animated places never overlap.
const ServiceTileRow ServiceTileRows[ServiceTileCount] = {
    {{197, 210}, {L"tavo1.png", L"tavo2.png", L"tavo3.png", L"tavo4.png"}, TextStorageTile,
     UploadCommandChooseStorage},
    {{-1000, -1000}, {L"flickr1.png", L"flickr2.png", L"flickr3.png", L"flickr4.png"}, 0, 0},
    {{441, 210}, {L"facebook1.png", L"facebook2.png", L"facebook3.png", L"facebook4.png"}, TextFacebookTile,
     UploadCommandChooseFacebook},
    {{685, 210}, {L"google1.png", L"google2.png", L"google3.png", L"google4.png"}, TextPicasaTile,
     UploadCommandChoosePicasa},
};

namespace {

constexpr const wchar_t* BadgeFrames[ServiceTileFrames] = {L"icons_delete_031.png", L"icons_delete_032.png",
                                                          L"icons_delete_033.png", L"icons_delete_034.png"};
constexpr const wchar_t* GlowFrames[ServiceGlowFrames] = {L"icons_effect.png", L"icons_effect1.png",
                                                         L"icons_effect2.png", L"icons_effect3.png",
                                                         L"icons_effect4.png"};
constexpr float TileCaptionSize = 9;
// The title bar's launcher switches: to the Windows desktop, to Cubeport.
constexpr int LauncherSwitches[2] = {225, 226};

// Offsets are relative to the tile's top-left corner. An index outside the table gives an all-zero
// rectangle instead of a read past the array.
RECT CornerRect(int tile, int left, int top, int right, int bottom)
{
    if (tile < 0 || tile >= ServiceTileCount)
        return RECT{};
    const POINT corner = ServiceTileRows[tile].corner;
    return RECT{corner.x + left, corner.y + top, corner.x + right, corner.y + bottom};
}

}  // namespace

RECT ServiceTileRect(int tile) { return CornerRect(tile, 0, 0, ServiceTileSide, ServiceTileSide); }
// For tile 0 this is 323 to 361 across and 197 to 237 down: 14 pixels past the tile's right edge
// at 347 and 13 above its top at 210.
RECT ServiceBadgeRect(int tile) { return CornerRect(tile, 126, -13, 164, 27); }
// Encloses the badge with 3 pixels to spare at the left and top and 2 at the right and bottom,
// which is why AnimatedPlace need not add the badge itself.
RECT ServiceGlowRect(int tile) { return CornerRect(tile, 123, -16, 166, 29); }
RECT ServiceCaptionRect(int tile) { return CornerRect(tile, 0, 9, ServiceTileSide, 28); }

bool ServiceTileLive(int tile, bool storageStored)
{
    // Numbers that match no service fall to the default, so -1 is simply not live.
    switch (static_cast<ServiceType>(tile)) {
    case ServiceType::Storage:
        return !storageStored;
    case ServiceType::Facebook:
    case ServiceType::Picasa:
        return true;
    default:
        return false;
    }
}

int ServiceTileAt(POINT point, bool storageStored)
{
    // The badge is tested as well as the tile because part of it lies outside the tile. Live tiles
    // do not overlap, so the first match is the only one.
    for (int tile = 0; tile < ServiceTileCount; ++tile)
        if (ServiceTileLive(tile, storageStored) &&
            (StrictlyInside(ServiceBadgeRect(tile), point) || StrictlyInside(ServiceTileRect(tile), point)))
            return tile;
    return -1;
}

ServiceTileLook ServiceTileLookAfter(int step)
{
    ServiceTileLook look;
    // Steps 0 to 4 show glows 0 to 4 over the resting tile. Step 5 gives frame 0 without a glow,
    // the same look as at rest; 6, 7 and 8 give frames 1, 2 and 3. The cap at 8 holds frame 3 for
    // steps 9 and 10 and keeps the index inside the four pictures.
    if (step >= 0 && step <= 4)
        look.glow = step;  // the glow grows over the badge, then goes
    else if (step >= 5)
        look.frame = look.badge = (step > 8 ? 8 : step) - 5;  // the tile and its badge turn
    return look;
}

namespace {

struct ServiceChoiceDialog : UploadFrame {
    ServiceChoiceDialog();

    // The frame's own handler, saved by the constructor; HandleServiceChoice passes on to it what
    // it does not take itself.
    SkinDialogHandler frameHandle = nullptr;
    BitmapPtr tiles[ServiceTileCount][ServiceTileFrames];
    BitmapPtr badges[ServiceTileFrames];
    BitmapPtr glows[ServiceGlowFrames];
    // Read once when the dialog opens, so hits, drawing and the cursor agree for as long as it
    // lives.
    bool storageStored = false;
    int animatedTile = -1;  // the tile whose animation runs; -1 for none
    int step = -1;          // the animation's last step
    // The animated tile's place (tile and glow) as the dialog showed it at rest: each step
    // draws the tile's look over it instead of composing the whole dialog.
    BitmapPtr restPiece;
};

// The one service choice; kept until the next one opens, so that a command that ends in the
// dialog's own destruction still finds its state.
std::unique_ptr<ServiceChoiceDialog> Current;

// Stops at the first picture that fails, and those after it stay null: a missing tile picture also
// leaves the badges and glows unset.
bool LoadServicePictures(ServiceChoiceDialog& dialog)
{
    for (int tile = 0; tile < ServiceTileCount; ++tile)
        for (int frame = 0; frame < ServiceTileFrames; ++frame)
            if (!(dialog.tiles[tile][frame] = LoadCachedSkinImage(ServiceTileRows[tile].frames[frame], InstanceHandle)))
                return false;
    for (int frame = 0; frame < ServiceTileFrames; ++frame)
        if (!(dialog.badges[frame] = LoadCachedSkinImage(BadgeFrames[frame], InstanceHandle)))
            return false;
    for (int frame = 0; frame < ServiceGlowFrames; ++frame)
        if (!(dialog.glows[frame] = LoadCachedSkinImage(GlowFrames[frame], InstanceHandle)))
            return false;
    return true;
}

// The dialog object outlives its window, so the pictures are let go here and not left to its
// destructor.
void FreeServicePictures(ServiceChoiceDialog& dialog)
{
    for (auto& frames : dialog.tiles)
        for (BitmapPtr& frame : frames)
            frame.reset();
    for (BitmapPtr& badge : dialog.badges)
        badge.reset();
    for (BitmapPtr& glow : dialog.glows)
        glow.reset();
}

// The tile's look; overRest: over the tile as it shows at rest, so only what differs is drawn.
void DrawTile(const ServiceChoiceDialog& dialog, GpGraphics* graphics, int tile, bool overRest)
{
    // Only the animated tile takes its look from the step; the others ask for -1, the look at
    // rest.
    const ServiceTileLook look = ServiceTileLookAfter(tile == dialog.animatedTile ? dialog.step : -1);
    // Over the rest piece, steps 0 to 5 skip this block because the tile, badge and caption are
    // already there. From step 6 the new frame covers the caption, so it is drawn again.
    if (!overRest || look.frame != 0 || look.badge != 0) {
        DrawDialogPicture(graphics, ServiceTileRect(tile), dialog.tiles[tile][look.frame].get(), PlaceFit);
        if (ServiceTileLive(tile, dialog.storageStored))
            DrawDialogPicture(graphics, ServiceBadgeRect(tile), dialog.badges[look.badge].get(), PlaceFit);
        const std::wstring caption = LoadText(ServiceTileRows[tile].caption);
        if (!caption.empty())
            DrawDialogText(graphics, caption, DialogLabelColor, TileCaptionSize, ServiceCaptionRect(tile));
    }
    // Drawn last, because the glow lies over the badge.
    if (look.glow >= 0)
        DrawDialogPicture(graphics, ServiceGlowRect(tile), dialog.glows[look.glow].get(), PlaceFit);
}

// The cast holds because only the ServiceChoiceDialog constructor in this file installs this
// function as a frame's content.
void DrawTiles(const UploadFrame& frame, GpGraphics* graphics)
{
    for (int tile = 0; tile < ServiceTileCount; ++tile)
        if (tile != static_cast<int>(ServiceType::Flickr))  // never offered
            DrawTile(static_cast<const ServiceChoiceDialog&>(frame), graphics, tile, false);
}

// For tile 0 the tile (197 to 347, 210 to 360) and the glow (320 to 363, 194 to 239) join to 197
// to 363 across and 194 to 360 down.
RECT AnimatedPlace(int tile)
{
    RECT place{};
    const RECT tileRect = ServiceTileRect(tile), glow = ServiceGlowRect(tile);
    UnionRect(&place, &tileRect, &glow);
    return place;
}

// One step's paint: the animated tile's look over its place at rest. False when the dialog
// has to be composed whole.
bool PaintAnimatedTile(ServiceChoiceDialog& dialog, HWND window)
{
    const RECT place = AnimatedPlace(dialog.animatedTile);
    RECT update{};
    // The short path is right only if all that needs painting lies inside the animated place.
    // GetUpdateRect does not validate the window, so after a refusal the full paint still finds
    // its area.
    if (!dialog.restPiece || !dialog.picture || !GetUpdateRect(window, &update, FALSE) || update.left < place.left ||
        update.top < place.top || update.right > place.right || update.bottom > place.bottom)
        return false;
    {
        // The block ends the graphics object before PaintBackBuffer reads the same bitmap.
        const GraphicsPtr graphics = CreateGraphicsOnBitmap(dialog.picture.get());
        if (!graphics)
            return false;
        // Putting the rest piece back first wipes the previous step's glow or frame, which would
        // otherwise show through the next one.
        DrawDialogPicture(graphics.get(), place, dialog.restPiece.get(), PlaceCopy);
        DrawTile(dialog, graphics.get(), dialog.animatedTile, true);
    }
    PaintBackBuffer(window, dialog.picture.get());
    return true;
}

void InvalidateTile(HWND window, int tile)
{
    const RECT place = AnimatedPlace(tile);
    InvalidateRect(window, &place, FALSE);
}

// A new account of the tile's service goes to the session; the dialog steps aside for the
// log-in dialog (its opener shows it again or destroys it).
void PickService(HWND window, int tile)
{
    UploadAccount account;
    account.type = tile;
    // The session takes -1 as an account that is not stored yet.
    account.number = -1;
    UploadChoiceCalls.accountPicked(account);
    // The call above may already have led to the window's destruction, so the handle is checked
    // before use.
    if (IsWindow(window))
        ShowWindow(window, SW_HIDE);
}

// The tile number is copied out and the animation state cleared before the command is sent: the
// command may hide or destroy the dialog, and with animatedTile still set presses would stay
// blocked.
void EndAnimation(ServiceChoiceDialog& dialog, HWND window)
{
    const int tile = dialog.animatedTile;
    KillTimer(window, ServiceTileTimer);
    dialog.animatedTile = -1;
    dialog.step = -1;
    dialog.restPiece.reset();
    InvalidateTile(window, tile);
    SendMessageW(window, WM_COMMAND, ServiceTileRows[tile].command, 0);
}

void StartAnimation(ServiceChoiceDialog& dialog, HWND window, int tile)
{
    UpdateWindow(window);  // any paint pending first: the picture shows the dialog at rest
    dialog.animatedTile = tile;
    dialog.step = -1;
    // Without a rest piece the animation still runs; PaintAnimatedTile then declines and each step
    // composes the whole dialog.
    dialog.restPiece = dialog.picture ? PictureUnder(dialog.picture.get(), AnimatedPlace(tile)) : nullptr;
    // Without a timer there is no animation, but the tile still answers.
    if (!UploadChoiceCalls.setTimer(window, ServiceTileTimer, ServiceTileStepMs))
        EndAnimation(dialog, window);
}

void StepAnimation(ServiceChoiceDialog& dialog, HWND window)
{
    // A timer message already queued can still arrive after KillTimer; it must not index the table
    // with -1.
    if (dialog.animatedTile < 0) {
        KillTimer(window, ServiceTileTimer);
        return;
    }
    // The first tick makes this 0. The tick that reaches 10 ends the animation at once, and
    // EndAnimation resets the step before a paint can come in between.
    ++dialog.step;
    InvalidateTile(window, dialog.animatedTile);
    if (dialog.step >= ServiceTileLastStep)
        EndAnimation(dialog, window);
}

// Back and close: the accounts again, without this dialog.
void LeaveServiceChoice(HWND window)
{
    // The owner has to be read first, as it cannot be asked of a destroyed window.
    const HWND accounts = GetWindow(window, GW_OWNER);
    DestroyWindow(window);
    UploadChoiceCalls.reloadAccounts(accounts);
}

bool HoverOnLiveTile(const ServiceChoiceDialog& dialog, HWND window)
{
    // WM_SETCURSOR carries no pointer position, so it is fetched and put through the same hit test
    // as a press.
    POINT point{};
    return GetCursorPos(&point) && ScreenToClient(window, &point) && ServiceTileAt(point, dialog.storageStored) >= 0;
}

INT_PTR HandleOwn(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<ServiceChoiceDialog&>(base);
    switch (message) {
    case WM_INITDIALOG:
        // A picture that does not load leaves the dialog open with what did.
        if (dialog.built)
            LoadServicePictures(dialog);
        return TRUE;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign, since client coordinates can be negative.
        const int tile = ServiceTileAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))},
                                       dialog.storageStored);
        if (tile >= 0)
            StartAnimation(dialog, window, tile);
        return TRUE;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && HoverOnLiveTile(dialog, window)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            // A dialog procedure hands back a message's result through DWLP_MSGRESULT; TRUE stops
            // further handling from replacing the hand cursor.
            SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == ServiceTileTimer)
            StepAnimation(dialog, window);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case UploadCommandServicesClose:
        case UploadCommandServicesBack:
            LeaveServiceChoice(window);
            return TRUE;
        case UploadCommandChooseStorage:
            PickService(window, static_cast<int>(ServiceType::Storage));
            return TRUE;
        case UploadCommandChooseFacebook:
            PickService(window, static_cast<int>(ServiceType::Facebook));
            return TRUE;
        case UploadCommandChoosePicasa:
            PickService(window, static_cast<int>(ServiceType::Picasa));
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        KillTimer(window, ServiceTileTimer);
        dialog.animatedTile = -1;
        dialog.restPiece.reset();
        FreeServicePictures(dialog);
        break;
    default:
        break;
    }
    return FALSE;
}

// While a tile's animation runs, presses and moves go nowhere, the frame's buttons included.
INT_PTR HandleServiceChoice(SkinDialog& base, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& dialog = static_cast<ServiceChoiceDialog&>(base);
    // Timer messages are not held back here, or the animation could never end.
    if (dialog.animatedTile >= 0 && (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE))
        return TRUE;
    if (message == WM_PAINT && dialog.animatedTile >= 0 && PaintAnimatedTile(dialog, window))
        return TRUE;
    return dialog.frameHandle(base, window, message, wParam, lParam);
}

ServiceChoiceDialog::ServiceChoiceDialog()
{
    name = L"ServiceChoiceDialog";
    // The frame's handler must be saved before handle is overwritten, or HandleServiceChoice would
    // call itself without end.
    frameHandle = handle;
    handle = HandleServiceChoice;
    ownHandle = HandleOwn;
    content = DrawTiles;
    minimizeCommand = UploadCommandServicesMinimize;
    closeCommand = UploadCommandServicesClose;
    launcherCommands[0] = LauncherSwitches[0];
    launcherCommands[1] = LauncherSwitches[1];
    subtitle = TextUpload;
    bar = {{UploadCommandServicesBack, TextBack}};
}

}  // namespace

HWND OpenServiceChoiceDialog(HWND owner)
{
    // The old window goes before Current is replaced, because its messages, WM_DESTROY among them,
    // still use the old object.
    if (Current && Current->window)
        DestroyWindow(Current->window);
    Current = std::make_unique<ServiceChoiceDialog>();
    // Set before the window exists, so that the first paint already knows whether the storage tile
    // has a badge.
    Current->storageStored = UploadChoiceCalls.storageAccountStored();
    const HWND window = OpenSkinDialog(InstanceHandle, DialogUploadServiceChoice, owner, *Current);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}
