#include "album/editor_input.h"

#include <iterator>

#include "album/editor_book.h"
#include "album/editor_drawing.h"
#include "album/editor_drops.h"
#include "album/editor_state.h"
#include "album/page_list_items.h"
#include "album/page_list_panel.h"
#include "album/photo_basket.h"
#include "album/photo_edit_dialog.h"
#include "album/style_images.h"
#include "album/style_panel.h"
#include "foundation/busy_popup.h"
#include "foundation/image_helpers.h"
#include "foundation/imaging.h"
#include "foundation/path_helpers.h"
#include "foundation/photo_loading.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_message_box.h"
#include "foundation/soft_keyboard.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

constexpr UINT WatchdogPeriodMs = 20;
constexpr UINT DropFramePeriodMs = 30;
// The soft keyboard's place while the cover title is typed.
constexpr RECT TitleKeyboardRect{0, 120, 1024, 367};
// The right half of the closed book: the cover.
constexpr RECT CoverHalf{EditorLayout::CoverLeft, EditorLayout::Spread.top, EditorLayout::Spread.right,
                         EditorLayout::Spread.bottom};

AlbumEditorState& Editor() { return AlbumEditor; }
CAlbum* OpenAlbum() { return AlbumEditor.album.get(); }
int CurrentPage() { return AlbumEditor.currentPage; }

void Invalidate(HWND window)
{
    // A null window would invalidate every window of the desktop.
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

// Draws straight onto the editor window, without waiting for WM_PAINT.
template <typename Draw>
void PaintOnEditor(HWND editor, Draw&& draw)
{
    if (!editor)
        return;
    if (const WindowDC dc(editor); dc)
        draw(dc.get());
}

void RedrawAndInvalidate(HWND editor)
{
    RedrawPageArea();
    Invalidate(editor);
}

// The book set up again for the page now current: its style panel, slots and page turn.
void ShowCurrentPage(HWND editor)
{
    FillStylePanel(false);
    LayoutPageSlots();
    Editor().turnBackward = false;
    SetupPageTurnImages(0);
    RedrawAndInvalidate(editor);
}

bool CursorOver(HWND window, const RECT& area)
{
    POINT cursor{};
    if (!GetCursorPos(&cursor) || !ScreenToClient(window, &cursor))
        return false;
    return PtInRect(&area, cursor) != FALSE;
}

void TellPhotoGone() { ShowSkinMessageBox(LoadText(TextNotFound).c_str(), MainWindow, MessageBoxOk); }

// The item the drag source names, or null when it went away in between.
CThumbItem* DragSourceItem()
{
    const EditorDragSource& source = Editor().dragSource;
    return source.list && source.itemId ? source.list->ItemById(source.itemId) : nullptr;
}

// The album's record of an editor slot on the current page: 0-3 the left side's, 4-7 the right's.
AlbumPhotoSlot* SlotRecord(int slot)
{
    CAlbum* album = OpenAlbum();
    AlbumPage* page = album ? album->GetCurrentPage() : nullptr;
    if (!page || slot < 0 || slot >= 2 * AlbumSlotCount)
        return nullptr;
    AlbumSide* side = slot < AlbumSlotCount ? page->left.get() : page->right.get();
    return side ? &side->slots[slot % AlbumSlotCount] : nullptr;
}

// A strip photo whose file is gone: the user is told, and it leaves the basket and the strip.
void DropVanishedPhoto(const CThumbItem& item)
{
    const std::wstring path = item.text;
    const uint64_t id = item.id;
    TellPhotoGone();
    if (AlbumEditor.photoStripWindow && AlbumEditor.photoStrip) {
        RemoveBasketPhoto(path);
        // The message box ran a message loop: the item may have gone meanwhile.
        if (const CThumbItem* still = AlbumEditor.photoStrip->ItemById(id))
            AlbumEditor.photoStrip->RemoveItemAnimated(still->index);
    }
    Editor().dragSource.itemId = 0;
}

// The rendered page given to its page list item.
void RefreshPageListItem(int index, BitmapPtr rendered)
{
    CThumbItem* item = PageListItem(index);
    if (rendered && item)
        SetPageListItemBitmap(rendered.get(), item->text.c_str(), item);
    Invalidate(AlbumEditor.pageListWindow);
}

// ---- The title field ----------------------------------------------------------------------

bool TitleFieldOpen()
{
    const HWND field = Editor().titleField;
    return field && IsWindowVisible(field);
}

void OpenTitleField(bool withKeyboard)
{
    const HWND field = MakeTitleField();
    if (!field)
        return;
    PlaceTitleField();
    // Setting the text it already shows would report a change and mark the album modified.
    wchar_t shown[AlbumCaptionLimit + 2] = {};
    GetWindowTextW(field, shown, static_cast<int>(std::size(shown)));
    if (Editor().title != shown)
        SetWindowTextW(field, Editor().title.c_str());
    ShowWindow(field, SW_SHOW);
    SendMessageW(field, EM_SETSEL, 0, -1);
    if (withKeyboard)
        ShowSoftKeyboard(TitleKeyboardRect.left, TitleKeyboardRect.top, TitleKeyboardRect.right,
                         TitleKeyboardRect.bottom);
    SetFocus(field);
}

// ---- Presses ------------------------------------------------------------------------------

void BeginPageDrag(HWND editor, POINT point, bool forward)
{
    AlbumEditorState& e = Editor();
    const int page = CurrentPage();
    e.turnBackward = !forward;
    e.pressActive = true;
    e.coverMode = forward ? page == 0 : page == 1;
    if (forward && page == 0 && TitleFieldOpen())
        EndCoverTitleEdit();
    CPageTurn* turn = SetupPageTurnImages(0);
    if (!turn) {
        e.pressActive = false;
        return;
    }
    e.watchdogTimer = SetTimer(editor, EditorWatchdogTimerId, WatchdogPeriodMs, nullptr);
    e.pageDrag = turn->BeginDrag(point, editor) != 0;
}

// The page area's buttons as their press numbers them: the View button, the keyboard icon at
// the cover's title, then the edit icon of each slot.
enum PageAreaButton : int { ViewButtonPress = 0, KeyboardIconPress = 1, FirstEditIconPress = 2 };

RECT PageAreaButtonRect(int button)
{
    const AlbumEditorState& e = Editor();
    if (button == ViewButtonPress)
        return EditorLayout::ViewButton;
    if (button == KeyboardIconPress)
        return e.keyboardWindow;
    const size_t slot = static_cast<size_t>(button - FirstEditIconPress);
    return slot < e.slots.size() ? e.slots[slot].iconWindow : RECT{};
}

// The flags the drawing reads, from the press.
void ShowButtonPress()
{
    AlbumEditorState& e = Editor();
    const int button = e.buttonPress.pressed();
    e.viewPressed = button == ViewButtonPress;
    e.keyboardPressed = button == KeyboardIconPress;
    e.pressedEditIcon = button >= FirstEditIconPress ? button - FirstEditIconPress : -1;
}

void PressButton(int button)
{
    Editor().buttonPress.Press(button);
    Editor().pressActive = true;
    ShowButtonPress();
}

void ClearPress()
{
    AlbumEditorState& e = Editor();
    e.pressActive = false;
    e.buttonPress.Drop();
    ShowButtonPress();
}

// The View button: the album saved to its own file, then shown as a book.
void PlayAlbum(HWND editor)
{
    CAlbum* album = OpenAlbum();
    if (!album)
        return;
    ShowBusyPopup(LoadText(TextSaving).c_str());
    const bool saved = album->Save(album->path) != 0;
    FinishBusyPopup(LoadText(saved ? TextDone : TextSaveFailed).c_str(), false);
    if (!saved) {
        // The pop-up closes at once; the failure must still be read.
        ShowSkinMessageBox(LoadText(TextSaveFailed).c_str(), MainWindow, MessageBoxOk);
        return;
    }
    // A never-saved album went to the work folder, which is deleted at exit: it still counts
    // as unsaved, so that closing asks for it.
    if (Editor().hasFile)
        Editor().modified = false;
    Handover.EditorPath = album->path;
    PostMessageW(MainWindow, WM_COMMAND, CommandPlayAlbum, 0);
}

// The edit icon of a slot: the photo edit dialog on its photo, and the result into the slot.
void EditSlotPhoto(HWND editor, int slot)
{
    AlbumEditorState& e = Editor();
    e.targetSlot = slot;
    ClearPress();
    PhotoEditPath.clear();
    PhotoEditCrop = RECT{};
    if (AlbumPhotoSlot* record = SlotRecord(slot))
        PhotoEditPath = OpenAlbum()->SlotPhotoFile(*record);
    if (!PathExists(PhotoEditPath)) {
        TellPhotoGone();
        PutPhotoIntoSlot(editor, std::wstring());
        return;
    }
    e.targetRect = e.slots[slot].window;
    if (OpenPhotoEditDialog(editor, e.targetRect) != 1)
        return;
    const std::wstring edited = PhotoEditPath;
    if (PathExists(edited)) {
        PutPhotoIntoSlot(editor, edited);
        return;
    }
    TellPhotoGone();
    PhotoEditCrop = RECT{};
    PutPhotoIntoSlot(editor, std::wstring());
}

// ---- Drops --------------------------------------------------------------------------------

void GoToDroppedPage(HWND editor, int index)
{
    AlbumEditorState& e = Editor();
    e.coverMode = index == 0;
    e.targetSlot = DefaultTargetSlot(index);
    AlbumEditor.currentPage = index;
    OpenAlbum()->SelectPage(index);
    ShowCurrentPage(editor);
}

void ApplyDroppedStyle(HWND editor, DropAction action, int index)
{
    AlbumEditorState& e = Editor();
    CAlbum* album = OpenAlbum();
    switch (action) {
    case DropAction::SameCoverStyle:
    case DropAction::SamePageStyle:
        // Nothing on screen changes; the album counts as changed all the same.
        e.modified = true;
        e.coverMode = action == DropAction::SameCoverStyle;
        return;
    case DropAction::SetCoverStyle:
        e.modified = true;
        e.coverMode = true;
        if (album->SetCoverStyle(CoverStyleTable[index]))
            album->ApplyCoverStyle();
        if (e.spreadTurn)
            e.spreadTurn->SetOverlay(EditorLayout::Spread, album->coverStyle.backImageName.c_str());
        if (AlbumEditor.pageListWindow)
            SendMessageW(AlbumEditor.pageListWindow, MessagePageListRebuild, 0, 0);
        break;
    case DropAction::SetPageStyle:
        e.modified = true;
        e.coverMode = false;
        album->SetPageStyle(index + 1);
        RefreshPageListItem(CurrentPage(), album->RenderPageAt(CurrentPage()));
        AlbumEditor.lastPageStyle = index + 1;
        break;
    default:
        break;
    }
    e.targetSlot = DefaultTargetSlot(CurrentPage());
    FillStylePanel(false);
    LayoutPageSlots();
    PlaceTitleField();
    e.turnBackward = false;
    SetupPageTurnImages(0);
    RedrawAndInvalidate(editor);
}

// What the drop decision needs to know about the editor and the item.
DropFacts CollectDropFacts(const CThumbItem* item)
{
    const AlbumEditorState& e = Editor();
    CAlbum* album = OpenAlbum();
    DropFacts facts;
    facts.kind = e.dragSource.kind;
    facts.itemAlive = item != nullptr;
    facts.index = item ? item->index : -1;
    facts.currentPage = CurrentPage();
    facts.pageCount = album->GetPageCount();
    facts.targetSlot = e.targetSlot;
    facts.targetSlotHasPlace = e.targetSlot >= 0 && e.targetSlot < static_cast<int>(e.slots.size()) &&
                               !IsRectEmpty(e.slots[e.targetSlot].window);
    facts.photoExists = item && facts.kind == DragSourceKind::Photo && PathExists(item->text);
    facts.coverStyleId = album->coverStyle.id;
    const AlbumPage* page = album->GetCurrentPage();
    facts.pageStyle = page ? page->templateIndex : 0;
    return facts;
}

// The panel list that started a drag that led nowhere selects what the editor shows again.
void ReselectDragSource()
{
    const EditorDragSource& source = Editor().dragSource;
    CAlbum* album = OpenAlbum();
    if (!source.list || !album)
        return;
    int index = 0;
    if (source.kind == DragSourceKind::PageList) {
        index = CurrentPage();
    } else if (source.kind == DragSourceKind::Style) {
        const AlbumPage* page = album->GetCurrentPage();
        index = CurrentPage() == 0 ? album->coverStyle.id : (page ? page->templateIndex - 1 : 0);
    }
    CThumbItem* item = source.list->GetItem(index);
    if (!item)
        item = source.list->GetItem(0);
    if (item)
        source.list->Select(item);
    Invalidate(source.list->owner);
}

// A dropped photo scaled to a page's size: what flies onto the slot, and then the slot's
// loaded photo.
BitmapPtr LoadFlyingPhoto(const std::wstring& path)
{
    const LONG width = EditorLayout::LeftPage.right - EditorLayout::LeftPage.left;
    const LONG height = EditorLayout::LeftPage.bottom - EditorLayout::LeftPage.top;
    int photoWidth = 0;
    int photoHeight = 0;
    const BitmapPtr photo = LoadPhoto(path, width, height, &photoWidth, &photoHeight);
    return photo ? ScaleBitmap(width, photo.get(), height, PlaceFit, false, nullptr) : BitmapPtr();
}

// The spread as it would look in page style `index`: the cover style's open book with the
// style's two page pictures on it. Null when a picture cannot be loaded.
BitmapPtr MakeStylePreview(const CAlbum& album, int index)
{
    const AlbumCoverStyle& cover = album.coverStyle;
    const AlbumTemplate& style = PageStyleTable[index];
    BitmapPtr preview = cover.backImage ? CloneBitmap(cover.backImage.get()) : BitmapPtr();
    const BitmapPtr left = LoadStyleImage(style.leftImageName, album.module);
    const BitmapPtr right = LoadStyleImage(style.rightImageName, album.module);
    if (!preview || !left || !right)
        return {};
    DrawBitmapOnBitmap(preview.get(), cover.leftPageRect, left.get(), nullptr, PlaceFit);
    DrawBitmapOnBitmap(preview.get(), cover.rightPageRect, right.get(), nullptr, PlaceFit);
    return preview;
}

void StartDropAnimation(HWND editor)
{
    AlbumEditorState& e = Editor();
    const DropSteps steps = DropStepsFor(e.currentRect, e.targetRect);
    e.stepTop = steps.top;
    e.stepBottom = steps.bottom;
    e.stepLeft = steps.left;
    e.stepRight = steps.right;
    e.dropAnimating = true;
    if (CPageTurn* turn = ActivePageTurn())
        turn->ShowCornerHint(false);
    SetTimer(editor, EditorDropTimerId, DropFramePeriodMs, nullptr);
}

void DropPhoto(HWND editor, const CThumbItem& item)
{
    AlbumEditorState& e = Editor();
    if (!PathExists(item.text)) {
        DropVanishedPhoto(item);
        return;
    }
    // A slot that takes no photo (outside every slot, or the cover's title and pages) leaves
    // the target slot as it was, so that the next tap still lands where the user expects.
    const int slot = DropSlotAt(e.slots, e.dropPoint, CurrentPage());
    if (slot < 0)
        return;
    e.targetSlot = slot;
    e.targetRect = e.slots[slot].window;
    e.flyingImage = LoadFlyingPhoto(item.text);
    Invalidate(AlbumEditor.photoStripWindow);
    StartDropAnimation(editor);
}

void DropStyle(HWND editor, int index)
{
    AlbumEditorState& e = Editor();
    CAlbum* album = OpenAlbum();
    const POINT at = e.dropPoint;
    RECT target{};
    if (PtInRect(&EditorLayout::Spread, at)) {
        if (CurrentPage() != 0) {
            const AlbumPage* page = album->GetCurrentPage();
            if (index < PageStyleCount && page && page->templateIndex != index + 1) {
                e.flyingImage = MakeStylePreview(*album, index);
                target = EditorLayout::Spread;
            }
        } else if (index < CoverStyleCount && index != album->coverStyle.id && PtInRect(&CoverHalf, at)) {
            e.flyingImage = LoadStyleImage(CoverStyleTable[index].frontImageName, album->module);
            target = CoverHalf;
        }
    }
    if (!e.flyingImage) {
        ReselectDragSource();
        return;
    }
    e.targetRect = target;
    StartDropAnimation(editor);
}

}  // namespace

// ---- Presses ------------------------------------------------------------------------------

void OnPageAreaDown(HWND editor, POINT point)
{
    if (!IsAlbumEditorIdle() || AlbumEditor.deleteMode)
        return;
    AlbumEditorState& e = Editor();
    ClearPress();
    e.pageDrag = false;
    const PressScene scene{CurrentPage(), e.coverMode, e.keyboardWindow, e.titleWindow, &e.slots};
    const PressHit hit = ClassifyPress(scene, point);
    switch (hit.kind) {
    case PressKind::ViewButton:
        PressButton(ViewButtonPress);
        break;
    case PressKind::KeyboardIcon:
        PressButton(KeyboardIconPress);
        break;
    case PressKind::Title:
        OpenTitleField(false);
        return;
    case PressKind::EditIcon:
        PressButton(FirstEditIconPress + hit.slot);
        break;
    case PressKind::TurnForward:
    case PressKind::TurnBackward:
        BeginPageDrag(editor, point, hit.kind == PressKind::TurnForward);
        return;
    case PressKind::ClosedBookLeft:
        return;
    case PressKind::Nothing:
        break;
    }
    if (CurrentPage() == 0 && TitleFieldOpen()) {
        EndCoverTitleEdit();
        return;
    }
    if (e.pressActive)
        RedrawAndInvalidate(editor);
}

void OnPageAreaMove(HWND editor, POINT point)
{
    AlbumEditorState& e = Editor();
    if (e.turnAnimating || e.dropAnimating || !e.pressActive)
        return;
    if (!PtInRect(&EditorLayout::MoveArea, point)) {
        SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        return;
    }
    if (e.pageDrag) {
        CPageTurn* turn = ActivePageTurn();
        if (turn && turn->dragging)
            turn->DragTo(point, editor);
        return;
    }
    if (!e.buttonPress.Move(point, PageAreaButtonRect))
        return;
    ClearPress();
    RedrawAndInvalidate(editor);
}

void OnPageAreaUp(HWND editor, POINT point)
{
    AlbumEditorState& e = Editor();
    if (e.watchdogTimer) {
        KillTimer(editor, EditorWatchdogTimerId);
        e.watchdogTimer = 0;
    }
    if ((e.turnAnimating && !e.dropAnimating) || !e.pressActive)
        return;
    if (e.pageDrag) {
        e.pageDrag = false;
        CPageTurn* turn = ActivePageTurn();
        e.turnAnimating = turn && turn->dragging;
        if (e.turnAnimating)
            turn->Release(editor);
        e.pressActive = false;
        return;
    }
    // Sliding off a button had dropped its press: View and the edit icons act wherever the
    // release is, the keyboard icon only on the icon.
    const int button = e.buttonPress.Take();
    const bool view = button == ViewButtonPress;
    const bool keyboard = button == KeyboardIconPress && e.coverMode && PtInRect(&e.keyboardWindow, point);
    const int icon = button >= FirstEditIconPress ? button - FirstEditIconPress : -1;
    ClearPress();
    if (view)
        PlayAlbum(editor);
    else if (keyboard)
        OpenTitleField(true);
    else if (icon >= 0 && icon < static_cast<int>(e.slots.size()) && e.slots[icon].hasPhoto)
        EditSlotPhoto(editor, icon);
    if (!e.pressActive)
        RedrawAndInvalidate(editor);
}

void OnEditorTimer(HWND editor, UINT_PTR timerId)
{
    AlbumEditorState& e = Editor();
    switch (timerId) {
    case EditorWatchdogTimerId:
        // A release the window never saw (the finger left the screen elsewhere).
        if (PrimaryButtonDown() && CursorOver(editor, EditorLayout::Spread))
            return;
        KillTimer(editor, EditorWatchdogTimerId);
        e.watchdogTimer = 0;
        SendMessageW(editor, WM_LBUTTONUP, 0, 0);
        return;
    case EditorDropTimerId:
        if (!DropAnimationDone(e.currentRect, e.targetRect)) {
            DrawDropAnimationFrame(editor);
            return;
        }
        e.currentRect = RECT{};
        e.targetRect = RECT{};
        // A photo keeps its flying image: it becomes the slot's loaded photo.
        if (e.dragSource.kind != DragSourceKind::Photo)
            e.flyingImage.reset();
        KillTimer(editor, EditorDropTimerId);
        e.dropAnimating = false;
        ApplyDrop(editor);
        return;
    case EditorTurnTimerId:
        if (CPageTurn* turn = ActivePageTurn())
            e.turnAnimating = turn->Step(editor) != 0;
        else
            e.turnAnimating = false;
        return;
    default:
        return;
    }
}

// ---- Drops --------------------------------------------------------------------------------

void ApplyDrop(HWND editor)
{
    AlbumEditorState& e = Editor();
    CAlbum* album = OpenAlbum();
    if (!album)
        return;
    if (e.dragSource.kind == DragSourceKind::Photo && CurrentPage() >= album->GetPageCount()) {
        e.currentPage = album->GetPageCount() - 1;
        album->SelectPage(e.currentPage);
    }
    const CThumbItem* item = DragSourceItem();
    const DropAction action = DecideDrop(CollectDropFacts(item));
    switch (action) {
    case DropAction::Nothing:
        break;
    case DropAction::GoToPage:
        GoToDroppedPage(editor, item->index);
        break;
    case DropAction::PutPhoto: {
        const std::wstring photo = item->text;
        PhotoEditCrop = RECT{};
        PutPhotoIntoSlot(editor, photo);
        break;
    }
    case DropAction::PhotoGone:
        PhotoEditCrop = RECT{};
        DropVanishedPhoto(*item);
        break;
    case DropAction::SetCoverStyle:
    case DropAction::SameCoverStyle:
    case DropAction::SetPageStyle:
    case DropAction::SamePageStyle:
    case DropAction::StyleOutOfRange:
        ApplyDroppedStyle(editor, action, item->index);
        break;
    }
    if (CPageTurn* turn = ActivePageTurn())
        turn->ShowCornerHint(true);
}

void OnDragImageDropped(HWND editor)
{
    AlbumEditorState& e = Editor();
    e.flyingImage.reset();
    if (e.titleField)
        ShowWindow(e.titleField, SW_HIDE);
    const CThumbItem* item = DragSourceItem();
    if (!item || item->index < 0 || !OpenAlbum())
        return;
    e.currentRect = e.targetRect;
    switch (e.dragSource.kind) {
    case DragSourceKind::Photo:
        DropPhoto(editor, *item);
        return;
    case DragSourceKind::Style:
        DropStyle(editor, item->index);
        return;
    case DragSourceKind::PageList:
        ApplyDrop(editor);
        return;
    case DragSourceKind::None:
        return;
    }
}

void DrawDropAnimationFrame(HWND editor)
{
    AlbumEditorState& e = Editor();
    StepDropAnimation();
    // The frames' picture is made with the first drop's first frame: an opening needs none.
    if (e.backBuffer && !e.secondBuffer)
        e.secondBuffer = CreateFilledBitmap(EditorLayout::PageAreaWidth, EditorLayout::PageAreaHeight, 0);
    if (!e.backBuffer || !e.secondBuffer)
        return;
    const RECT area{0, 0, EditorLayout::PageAreaWidth, EditorLayout::PageAreaHeight};
    DrawBitmapOnBitmap(e.secondBuffer.get(), area, e.backBuffer.get(), nullptr, PlaceCopy);
    if (e.flyingImage) {
        RECT at = e.currentRect;
        OffsetRect(&at, -EditorLayout::PageArea.left, -EditorLayout::PageArea.top);
        DrawBitmapOnBitmap(e.secondBuffer.get(), at, e.flyingImage.get(), nullptr, PlaceFit);
    }
    PaintOnEditor(editor, [&](HDC dc) {
        DrawBitmapOnDC(dc, e.secondBuffer.get(), nullptr, PlaceCopy, EditorLayout::PageArea);
    });
}

void PutPhotoIntoSlot(HWND editor, const std::wstring& path)
{
    AlbumEditorState& e = Editor();
    CAlbum* album = OpenAlbum();
    if (!album)
        return;
    const int slot = e.targetSlot;
    const int page = CurrentPage();
    e.modified = true;
    album->SelectPage(page);
    // On the cover only slot 4, the cover photo, holds a photo; 5-7 are its title and pages.
    const bool takesPhoto = page == 0 ? slot == 4 : slot >= 0 && slot < static_cast<int>(e.slots.size());
    if (takesPhoto) {
        e.slots[slot].hasPhoto = !path.empty() && PathExists(path);
        const int kind = slot < AlbumSlotCount ? SideLeft : (page == 0 ? SideCover : SideRight);
        album->SetSlotPhoto(kind, slot % AlbumSlotCount, PhotoEditCrop, path, std::move(e.flyingImage));
    }
    e.flyingImage.reset();
    e.turnBackward = false;
    // Only the side that holds the slot changed: the book's other pictures stay (at rest they
    // always show the turn forward).
    SetupPageTurnImages(!takesPhoto ? 0 : slot < AlbumSlotCount ? 1 : 2);
    RedrawPageArea();
    PaintOnEditor(editor, [](HDC dc) { PaintPageArea(dc); });
    PlaceTitleField();
    LayoutPageSlots();
    RefreshPageListItem(page, album->RenderPage(album->GetCurrentPage()));
    Invalidate(editor);
}

// ---- Deleting pages -----------------------------------------------------------------------

void AskDeletePage(HWND editor, uint64_t itemId)
{
    if (!AlbumEditor.pageList || !AlbumEditor.pageList->ItemById(itemId))
        return;
    const int answer = ShowSkinMessageBox(LoadText(TextConfirmDelete).c_str(), editor, MessageBoxYesNo);
    // The box ran a message loop: look the item up again, it may have gone or moved.
    const CThumbItem* item = AlbumEditor.pageList ? AlbumEditor.pageList->ItemById(itemId) : nullptr;
    CAlbum* album = OpenAlbum();
    if (answer == MessageBoxFirstButton && item && album) {
        const int index = item->index;
        const PageAfterDelete after = PageAfterDeleting(index, CurrentPage(), album->GetPageCount());
        if (after.deleted && album->DeletePage(index)) {
            AlbumEditorState& e = Editor();
            e.modified = true;
            AlbumEditor.currentPage = after.currentPage;
            e.coverMode = after.coverMode;
            if (!after.samePageShown)
                e.targetSlot = DefaultTargetSlot(after.currentPage);
            album->SelectPage(after.currentPage);
            AlbumEditor.pageList->RemoveItemAnimated(index);
        }
    }
    ShowCurrentPage(editor);
}

void OnPageRemoved(HWND editor)
{
    FillStylePanel(false);
    LayoutPageSlots();
    Editor().turnBackward = false;
    SetupPageTurnImages(0);
    SelectCurrentPageInList();
    RedrawAndInvalidate(editor);
}
