/*
 * Runs the modal export dialog on one shared state object, Dialog. ShowExportDialog resets that
 * state, opens the window and loops until done is set, while HandleMessage builds the pictures and
 * controls, routes commands and clears up. Commands change only the settings; the latched buttons,
 * page fields and page thumbnail are then brought into line with them. OK writes the target path,
 * a copy of the first page and the choice into the global handover data before the window closes.
 * The window's resources go at WM_DESTROY, but ok and the settings outlive it, because they are
 * read afterwards.
 */
#include "print/export_dialog.h"

#include <array>
#include <memory>
#include <string>

#include "album/editor_title_bar.h"
#include "album/export_pages.h"
#include "foundation/dialog_kit.h"
#include "foundation/dialog_parts.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/modal_loop.h"
#include "foundation/name_field.h"
#include "foundation/program_messages.h"
#include "foundation/screen_handover.h"
#include "foundation/shell_state.h"
#include "foundation/skin_controls.h"
#include "foundation/skin_dialog.h"
#include "foundation/skin_message_box.h"
#include "foundation/texts.h"
#include "print/print_dialog_parts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

// Set at WM_INITDIALOG and cleared at WM_DESTROY; while it is set, ShowExportDialog refuses to
// open a second dialog, which would overwrite the shared state.
HWND ExportDialogWindow = nullptr;

namespace {

constexpr Gdiplus::ARGB Black = 0xFF000000;
constexpr RECT NameEditRect{180, 65, 900, 120};
// The part invalidated when the page picture changes. It encloses ThumbnailArea, so the old
// picture is wholly repainted.
constexpr RECT ThumbnailFrame{40, 45, 280, 125};
constexpr RECT ThumbnailArea{51, 52, 168, 125};
constexpr RECT HintArea{190, 7, 470, 75};
constexpr RECT KeyboardPlace{0, 293, 1024, 540};
constexpr RECT RangeSwitchRect{50, 324, 350, 382};
constexpr int NameFontPoints = 24;
constexpr UINT_PTR HintTimer = 1;

// The panel pictures, drawn 1:1 in this order where they lie; the hint is optional.
enum Panel : int { PanelBack, PanelTitle, PanelBottom, PanelName, PanelDots, PanelThumbnail, PanelCount };
// The rows follow the Panel enumerators, and their order is the stacking order: the background
// spans the full 1024 x 600 and would hide the others if it came later.
constexpr PanelPlace PanelPlaces[PanelCount] = {
    {L"bg_panel_export.png", {0, 0, 1024, 600}}, {L"titlebar_bg.png", {0, 0, 1024, 45}},
    {L"bg_bk_1024_70.PNG", {0, 530, 1024, 600}}, {L"bg_name_07.png", {0, 45, 1024, 125}},
    {L"dotted_line.PNG", {0, 135, 1024, 138}},   {L"thumbnails.png", {40, 45, 280, 125}},
};

// Push buttons are rectangles with a normal and a pressed picture; the format, quality and
// paper buttons latch; the steppers have a disabled picture too.
#define EXPORT_BUTTON(id, rect, name, caption) {id, rect, {nullptr, name "_n.png", name "_p.png"}, false, caption, 18}
#define EXPORT_CHROME_BUTTON(id, rect, name) {id, rect, {nullptr, name "_normal.png", name "_press.png"}, false}
#define EXPORT_TEXT_BUTTON(id, left, top, caption)                                                      \
    {id, {left, top, left + 130, top + 70}, {nullptr, L"bt_130_70_n.png", L"bt_130_70_p.png"}, false, caption, \
     18, true}
// Adjacent literals join into one wide string, so side can be a plain literal. ExportFirstDown
// with 450 and "l" gets the rectangle {450, 323, 520, 383} and L"bt_04_l_u.png" as its disabled
// picture.
#define EXPORT_STEPPER(id, left, side) \
    {id, {left, 323, left + 70, 383}, {L"bt_04_" side "_u.png", L"bt_04_" side "_n.png", L"bt_04_" side "_p.png"}, false}
// The parentheses around each RECT keep its commas from splitting the macro arguments. The two
// launcher buttons share one rectangle on purpose; ShowLauncherSwitch shows one of them at a time.
const PanelButtonRow ButtonRows[] = {
    EXPORT_CHROME_BUTTON(ExportMinimize, (RECT{870, 0, 940, 45}), L"minimize"),
    EXPORT_CHROME_BUTTON(ExportClose, (RECT{940, 0, 1010, 45}), L"close"),
    EXPORT_CHROME_BUTTON(ExportLauncherWindows, (RECT{805, 0, 861, 39}), L"windows"),
    EXPORT_CHROME_BUTTON(ExportLauncherCubeport, (RECT{805, 0, 861, 39}), L"cubeport"),
    EXPORT_BUTTON(ExportKeyboard, (RECT{900, 50, 1010, 120}), L"keyboard", 0),
    EXPORT_BUTTON(ExportOk, (RECT{710, 530, 865, 600}), L"bt_155_70", TextOk),
    EXPORT_BUTTON(ExportCancel, (RECT{865, 530, 1020, 600}), L"bt_155_70", TextCancel),
    EXPORT_TEXT_BUTTON(ExportJpegButton, 50, 188, TextJpeg),
    EXPORT_TEXT_BUTTON(ExportPdfButton, 185, 188, TextPdf),
    EXPORT_TEXT_BUTTON(ExportQuality1Button, 455, 188, TextQualityScreen),
    EXPORT_TEXT_BUTTON(ExportQuality2Button, 590, 188, TextQualityStandard),
    EXPORT_TEXT_BUTTON(ExportQuality3Button, 725, 188, TextPrint),
    EXPORT_TEXT_BUTTON(ExportLetterButton, 50, 448, TextPaperLetter),
    EXPORT_TEXT_BUTTON(ExportLegalButton, 185, 448, TextPaperLegal),
    EXPORT_TEXT_BUTTON(ExportTabloidButton, 320, 448, TextPaperTabloid),
    EXPORT_TEXT_BUTTON(ExportA4Button, 455, 448, TextPaperA4),
    EXPORT_TEXT_BUTTON(ExportA3Button, 590, 448, TextPaperA3),
    EXPORT_TEXT_BUTTON(ExportB5Button, 725, 448, TextPaperB5),
    EXPORT_TEXT_BUTTON(ExportB4Button, 860, 448, TextPaperB4),
    EXPORT_STEPPER(ExportFirstDown, 450, "l"),
    EXPORT_STEPPER(ExportFirstUp, 580, "r"),
    EXPORT_STEPPER(ExportLastDown, 700, "l"),
    EXPORT_STEPPER(ExportLastUp, 830, "r"),
};
#undef EXPORT_BUTTON
#undef EXPORT_CHROME_BUTTON
#undef EXPORT_TEXT_BUTTON
#undef EXPORT_STEPPER

// The value fields fill the gaps between the steppers: the first pair covers 450 to 520 and 580 to
// 650, which leaves 520 to 580. Moving a stepper means moving its field too.
constexpr RECT FirstValueRect{520, 328, 580, 379};
constexpr RECT LastValueRect{770, 328, 830, 379};
constexpr PageRangeIds RangeIds{ExportFirstDown, ExportFirstUp, ExportLastDown, ExportLastUp, ExportFirstValue,
                                ExportLastValue};

// The labels, each as wide as its text, and the word between the two page fields.
constexpr LabelRow LabelRows[] = {
    {TextKind, {50, 148, 50, 188}, 22, 0, 0, 0},     {TextQuality, {455, 148, 455, 188}, 22, 0, 0, 0},
    {TextPaper, {50, 408, 50, 448}, 22, 0, 0, 0},    {TextPage, {50, 278, 50, 318}, 22, 0, 0, 0},
    {TextRangeTo, {650, 318, 700, 388}, 22, 19, 50, 0},
};

// Declared ahead because the state's constructor stores it, while its definition needs the
// finished state type.
INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The state of the one dialog; everything in it lasts for one opening.
struct ExportDialogState : SkinDialog {
    ExportDialogState()
    {
        name = L"ExportDlgProc";
        handle = HandleMessage;
    }

    // Ends the modal loop. Set by Finish, WM_CLOSE and WM_DESTROY alike, so the loop cannot
    // outlast the window.
    DialogDone done;
    ExportSettings settings;
    ExportHint hint;
    // Becomes true only through Finish after a successful OK; a bare WM_CLOSE leaves it false and
    // so counts as cancelling.
    bool ok = false;

    std::array<BitmapPtr, PanelCount> panels;
    BitmapPtr hintImage;   // null when the skin has none: no hint
    BitmapPtr base;        // the panels as they lie, the controls' backgrounds
    DialogControls controls;
    std::unique_ptr<SlideButton> rangeSwitch;
    // A plain window handle without an owner object: DestroyExportDlg destroys it and sets it back
    // to null.
    HWND edit = nullptr;
    NameFieldLook nameLook;
    NameFieldFilter nameFilter;
};
ExportDialogState Dialog;

// ---- Pictures -------------------------------------------------------------------------------

// The hint's text on its bubble: at 16 points, smaller when that is too wide, and wrapped into
// the bubble when even the smallest is.
void WriteHintText(GpBitmap* hint)
{
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(hint);
    if (!graphics)
        return;
    const std::wstring text = LoadText(TextKeyboardHint);
    const int width = GetBitmapRect(hint).right;
    // A margin of 5 on each side: on a 280 wide bubble the text has 270 pixels, from 5 to 275.
    const RECT line{5, 0, width - 5, 50};
    const float size = CaptionSizeToFit(text.c_str(), SkinFontName.c_str(), 16, RightToLeft, line.right - line.left);
    // The fitted size may still be too wide, so the text is measured again at that size before
    // choosing between one line and wrapping.
    if (MeasureDialogText(text, size) > static_cast<float>(line.right - line.left))
        DrawTextWrapped(graphics.get(), text.c_str(), Black, size, RightToLeft, RECT{5, 10, width - 5, 52});
    else
        DrawDialogText(graphics.get(), text, Black, size, line);
}

bool LoadExportDlgImages()
{
    ExportDialogState& s = Dialog;
    if (!ComposePanels(PanelPlaces, PanelCount, s.panels.data(), s.base, s.picture))
        return false;
    // Failing to load this one does not fail the dialog: hintImage stays null and ExportDlgInit
    // then shows no hint and starts no timer.
    s.hintImage = LoadImageResourceOrFile(L"key_in_info_export.png", InstanceHandle);
    if (s.hintImage)
        WriteHintText(s.hintImage.get());
    return true;
}

void RenderExportDlg()
{
    ExportDialogState& s = Dialog;
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(s.picture.get());
    if (!graphics)
        return;
    GpGraphics* g = graphics.get();
    // The untouched base goes down first and wipes what the last rendering left, such as the
    // previous page picture or the hint.
    DrawDialogPicture(g, SkinDialogRect, s.base.get(), PlaceCopy);
    // Page numbers in the settings count from 1 and the page list from 0, so first page 3 shows
    // picture 2. Without a valid picture the thumbnail panel stays empty.
    if (GpBitmap* page = ExportPagePicture(s.settings.pages.firstPage - 1); IsImageValid(page))
        DrawDialogPicture(g, ThumbnailArea, page, PlaceFit);
    DrawDialogTitle(g, TextExport);
    for (const LabelRow& row : LabelRows)
        DrawLabel(g, row);
    // Drawn last, because the hint's area overlaps the title bar and the name panel and must lie
    // on top of both.
    if (s.hint.shown && s.hintImage)
        DrawDialogPicture(g, HintArea, s.hintImage.get(), PlaceCopy);
}

void Redraw(HWND window, const RECT* part)
{
    // The whole picture is composed anew, but only the given part is invalidated; a null part
    // means the entire window. FALSE skips erasing the background, which the picture covers
    // anyway.
    RenderExportDlg();
    InvalidateRect(window, part, FALSE);
}

// ---- Controls -------------------------------------------------------------------------------

bool MakeControls(HWND window)
{
    // Needs s.base, which the buttons, the range switch and the name field take as their
    // background. A false return may leave some controls made; the WM_CLOSE that follows a failed
    // start leads to DestroyExportDlg, which removes them.
    ExportDialogState& s = Dialog;
    s.edit = CreateNameField(window, ExportNameEdit, NameEditRect);
    if (!s.edit)
        return false;
    s.rangeSwitch = MakePageRangeSwitch(window, ExportRangeSwitch, RangeSwitchRect, s.base.get());
    if (!s.rangeSwitch)
        return false;
    s.rangeSwitch->SetRegion(L"PrintPage_Bk.png");
    for (const PanelButtonRow& row : ButtonRows)
        if (!s.controls.AddButton(window, s.base.get(), row))
            return false;
    for (const auto& [id, rect] :
         {std::pair{ExportFirstValue, FirstValueRect}, std::pair{ExportLastValue, LastValueRect}})
        if (!AddValueField(s.controls, window, id, rect, 22))
            return false;
    const BitmapPtr underName = CropBitmap(s.base.get(), NameEditRect.left, NameEditRect.top, NameEditRect.right,
                                           NameEditRect.bottom);
    if (!MakeNameFieldLook(s.edit, underName.get(), NameFontPoints, s.nameLook))
        return false;
    s.nameLook.textColor = RGB(0xFF, 0xFF, 0xFF);  // white on the dark field
    return true;
}

// The launcher switch that leads away from what shows; the launcher may have come or gone
// while the dialog was open.
void ShowLauncherSwitch()
{
    Dialog.controls.ShowButton(ExportLauncherWindows, CubeportVisible);
    Dialog.controls.ShowButton(ExportLauncherCubeport, !CubeportVisible);
}

// Every control as the choice says: one latched toggle per group, the page range's controls,
// the launcher switch that leads away from what shows.
void ShowSettings()
{
    const ExportDialogState& s = Dialog;
    // The latches are set from the settings and not from the button that was pressed, so choosing
    // one format or paper also releases the one chosen before.
    for (const ExportToggle& toggle : ExportToggles)
        s.controls.SetLatched(toggle.id, ExportToggleLatched(s.settings, toggle.id));
    ShowPageRange(s.controls, s.rangeSwitch.get(), RangeIds, s.settings.pages);
    ShowLauncherSwitch();
}

void HideHint(HWND window)
{
    // Does not change hint.shown itself: it must already be false here, or the rendering would
    // draw the bubble again.
    KillTimer(window, HintTimer);
    Redraw(window, &HintArea);
}

// ---- Commands -------------------------------------------------------------------------------

// Ends the dialog at once: its window is gone when this returns.
void Finish(HWND window, bool ok)
{
    // The result is stored before WM_CLOSE is sent. The send is synchronous and runs through
    // WM_DESTROY, so on return the controls and pictures are gone and callers must not touch them;
    // both callers return right away.
    Dialog.ok = ok;
    Dialog.done.Set();
    SendMessageW(window, WM_CLOSE, 0, 0);
}

// The target path, the first page's picture and the choice go to the save-as screen.
void SubmitExport(HWND window, const std::wstring& name)
{
    ExportDialogState& s = Dialog;
    const ExportFormat format = s.settings.format;
    // Reads the album's folder from EditorPath and replaces it with the full target path. This may
    // happen only once per opening, since a second pass would take the file path for the folder.
    Handover.EditorPath = ExportTargetPath(Handover.EditorPath, name, format);
    // The picture there before is let go of here.
    Handover.SaveAsPhoto = CloneBitmap(ExportPagePicture(s.settings.pages.firstPage - 1));
    StoreExportSettings(s.settings, ExportOptions);
    ExportOptions.name = name;
    // Posted rather than sent: the call returns at once and the dialog can close without waiting
    // for the export command to be carried out.
    if (MainWindow)
        PostMessageW(MainWindow, WM_COMMAND, format == ExportFormat::Jpeg ? CommandExportJpeg : CommandExportPdf, 0);
    Finish(window, true);
}

// OK: a name that can be used in the album's folder hands the export over; any other is
// refused with the reason and the dialog stays for the user to change it.
void OnOk(HWND window)
{
    ExportDialogState& s = Dialog;
    const std::wstring name = ExportNameOrDefault(ReadNameField(s.edit), LoadText(TextUntitled));
    // The result is 0 for a usable name, otherwise the id of the text that gives the reason.
    if (const UINT problem = ExportNameProblemText(Handover.EditorPath, name, s.settings.format)) {
        DialogCalls.messageBox(LoadText(problem).c_str(), window, MessageBoxOk);
        // Messages keep running while the message box is open, so the dialog may have been
        // destroyed meanwhile. DestroyExportDlg sets edit to null, which the second test catches.
        if (IsWindow(window) && Dialog.edit)
            SetFocus(Dialog.edit);
        return;
    }
    SubmitExport(window, name);
}

void OnNameChange(HWND window)
{
    ExportDialogState& s = Dialog;
    s.nameFilter.OnChange(s.edit, DialogCalls.beep);
    if (HideExportHintOnEdit(s.hint))
        HideHint(window);
}

void ToggleLauncher(HWND window)
{
    // The toggle comes first, because ShowSettings chooses the switch button by CubeportVisible as
    // it stands at that moment.
    DialogCalls.toggleLauncher(window);
    ShowSettings();
    Redraw(window, nullptr);
    RenderAlbumEditorTitleBar();
}

void OnCommand(HWND window, int id, int code, LPARAM lParam)
{
    ExportDialogState& s = Dialog;
    // The name field reports typing through WM_COMMAND as well, so without this exception each
    // typed character would put the soft keyboard away.
    if (id != ExportNameEdit && id != ExportKeyboard)
        DialogCalls.hideKeyboard();
    switch (id) {
    case ExportNameEdit:
        if (code == EN_CHANGE)
            OnNameChange(window);
        return;
    case ExportMinimize:
        SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, 0);
        return;
    case ExportClose:
    case ExportCancel:
        Finish(window, false);
        return;
    case ExportOk:
        OnOk(window);
        return;
    case ExportKeyboard:
        // Selects the whole name, so that the first key typed replaces it. The focus is set back
        // after the keyboard shows, because the click took it from the field.
        SendMessageW(s.edit, EM_SETSEL, 0, -1);
        DialogCalls.showKeyboard(KeyboardPlace.left, KeyboardPlace.top, KeyboardPlace.right,
                                       KeyboardPlace.bottom);
        SetFocus(s.edit);
        return;
    case ExportLauncherWindows:
    case ExportLauncherCubeport:
        ToggleLauncher(window);
        return;
    default:
        break;
    }
    // Every id not handled above goes to the export rules, which change the settings and return
    // flags of what changed. The controls are refreshed each time, the thumbnail only when its
    // flag is set.
    const unsigned changed = ApplyExportCommand(s.settings, id, static_cast<int>(lParam));
    ShowSettings();
    if (changed & ExportChangedThumbnail)
        Redraw(window, &ThumbnailFrame);
}

// ---- Life -----------------------------------------------------------------------------------

bool ExportDlgInit(HWND window)
{
    ExportDialogState& s = Dialog;
    // The order matters: the controls take their backgrounds from the composed base picture, so
    // the pictures are loaded first.
    if (!LoadExportDlgImages() || !MakeControls(window))
        return false;
    ShowSettings();
    // The default name goes in before the hint is set up, so a change notice it may cause cannot
    // hide the hint about to be shown.
    s.nameFilter.SetQuietly(s.edit, LoadText(TextUntitled));
    s.hint = ExportHint{};
    s.hint.shown = s.hintImage != nullptr;
    // The timer only ticks; TickExportHint decides at each tick whether the hint's time is over.
    if (s.hint.shown)
        SetTimer(window, HintTimer, ExportHintTimerMs, nullptr);
    RenderExportDlg();
    SendMessageW(s.edit, EM_SETSEL, 0, -1);
    SetFocus(s.edit);
    return true;
}

void DestroyExportDlg()
{
    // Also runs after a start that failed halfway, so each part may still be empty. The settings
    // and ok are left alone: ShowExportDialog still reads ok, and CurrentExportSettings answers
    // for the last dialog.
    ExportDialogState& s = Dialog;
    // The field goes before the font and brush it is drawn with.
    if (s.edit)
        DestroyWindow(s.edit);
    s.edit = nullptr;
    s.nameLook = NameFieldLook{};
    s.controls.Clear();
    s.rangeSwitch.reset();
    for (BitmapPtr& panel : s.panels)
        panel.reset();
    s.hintImage.reset();
    s.base.reset();
    s.picture.reset();
}

INT_PTR HandleMessage(SkinDialog&, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ExportDialogState& s = Dialog;
    switch (message) {
    case WM_INITDIALOG:
        ExportDialogWindow = window;
        // The failed window closes itself from within its own creation. That sets done, so
        // ShowExportDialog skips the loop and returns 0.
        if (!ExportDlgInit(window))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return FALSE;  // the focus is the name's
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam), HIWORD(wParam), lParam);
        return TRUE;
    case WM_PAINT:
        ShowLauncherSwitch();
        return FALSE;  // the kit paints the picture
    case WM_TIMER:
        if (wParam == HintTimer && TickExportHint(s.hint))
            HideHint(window);
        return TRUE;
    case WM_CTLCOLOREDIT:
        // WM_CTLCOLOREDIT is one of the messages whose answer, the background brush, a dialog
        // procedure returns directly as its own result.
        return SkinEditColors(s.nameLook, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        KillTimer(window, HintTimer);
        s.done.Set();
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        ExportDialogWindow = nullptr;
        DialogCalls.hideKeyboard();
        // Set again here because the window can be destroyed without a WM_CLOSE, as
        // ShowExportDialog does after a quit request.
        s.done.Set();
        DestroyExportDlg();
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

const ExportSettings& CurrentExportSettings() { return Dialog.settings; }

bool ExportButtonLatched(int id)
{
    const SkinButton* button = Dialog.controls.Button(id);
    // An unknown id gives a null button and counts as not latched.
    return button && button->toggle && button->latched;
}

bool ExportHintShown() { return Dialog.hint.shown; }

int ShowExportDialog(HWND owner)
{
    // Cleared before the checks, so a refused opening does not leave an earlier success standing.
    ExportOptions.result = false;
    // One dialog at a time, and only with pages.
    if (ExportPageList.empty() || ExportDialogWindow || !InstanceHandle)
        return 0;
    ExportDialogState& s = Dialog;
    s.settings = NewExportSettings(static_cast<int>(ExportPageList.size()));
    s.ok = false;
    s.done.Reset();
    // ExportOptions holds the defaults from the start, so it does not carry over the previous
    // opening's choice when the user cancels.
    StoreExportSettings(s.settings, ExportOptions);
    ExportOptions.name = LoadText(TextUntitled);
    const HWND dialog = OpenSkinDialog(InstanceHandle, DialogExport, owner, s);
    // When the start failed, done is already set and the window is gone; showing it or entering
    // the loop is then skipped.
    if (dialog && !s.done.IsSet()) {
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(dialog);
        UpdateWindow(s.edit);
        // A quit request ends the loop early: the dialog goes as if cancelled.
        if (!RunModalLoop(s.done))
            s.ok = false;
    }
    // Whatever ended the loop, the window is gone before the caller goes on.
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
    // After OK the pages stay in the list for the export that the main window was told to start.
    if (!s.ok)
        FreePageBitmapList();
    ExportOptions.result = s.ok;
    return s.ok ? 1 : 0;
}
