/*
 * Runs the print dialog as a modal window and returns what was chosen in it. RunPrintDialog resets
 * the one static state, opens the window and waits in a modal loop until the state's done flag is
 * set. Commands change the settings, after which ShowSettings brings the controls in line and
 * RenderPrintDlg redraws the background picture where the change shows there. The printer context
 * and the page size follow the chosen printer, paper and orientation, and have to be renewed
 * before the preview is drawn. The window's pictures and controls go at WM_DESTROY, while the
 * settings stay for RunPrintDialog to read.
 */
#include "print/print_dialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "foundation/chrome.h"
#include "foundation/dialog_kit.h"
#include "foundation/dialog_parts.h"
#include "foundation/dialog_seams.h"
#include "foundation/image_helpers.h"
#include "foundation/modal_loop.h"
#include "foundation/printing.h"
#include "foundation/program_messages.h"
#include "foundation/shell_state.h"
#include "foundation/skin_cache.h"
#include "foundation/skin_controls.h"
#include "foundation/skin_dialog.h"
#include "foundation/skin_message_box.h"
#include "foundation/test_seams.h"
#include "foundation/texts.h"
#include "foundation/win_handles.h"
#include "print/print_dialog_parts.h"
#include "resources/resource_ids.h"
#include "resources/text_ids.h"

// Set from WM_INITDIALOG to WM_DESTROY; while it is set, RunPrintDialog refuses to open a second
// dialog.
HWND PrintDialogWindow = nullptr;

namespace {

constexpr Gdiplus::ARGB LabelColor = DialogLabelColor;
constexpr Gdiplus::ARGB PressedColor = DialogPressedColor;
constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr RECT ListLeftArrow{120, 45, 190, 118};
constexpr RECT ListRightArrow{840, 45, 900, 118};
constexpr RECT NameBand{0, 118, 1024, 168};
// The part invalidated when only the preview changes; it takes in the paper, the page label and
// both pairs of preview arrows.
constexpr RECT PreviewPart{773, 178, 1011, 520};
constexpr int ArrowLeft = 0;
constexpr int ArrowRight = 1;

// The panel pictures, drawn in this order where they lie.
enum Panel : int { PanelBack, PanelTitle, PanelBottom, PanelName, PanelList, PanelCount };
// Indexed by Panel, so rows and enumerators must keep the same order.
constexpr PanelPlace PanelPlaces[PanelCount] = {
    {L"bg_panel_export.png", {0, 0, 1024, 600}}, {L"titlebar_bg.png", {0, 0, 1024, 45}},
    {L"bg_bk_1024_70.PNG", {0, 530, 1024, 600}}, {L"bg_name_03.png", {0, 45, 130, 118}},
    {L"PrintListBk.png", {190, 45, 1024, 118}},
};
// Indexed by arrow and look. The list's arrows are loaded and drawn only as normal or pressed, so
// the first look has no picture.
constexpr const wchar_t* ArrowImages[2][LookCount] = {
    {nullptr, L"PrintLast_n.png", L"PrintLast_p.png"},
    {nullptr, L"PrintNext_n.png", L"PrintNext_p.png"},
};
// Five places of 130 pixels that fill the strip between the two list arrows, from 190 to 840.
constexpr RECT PrinterSlots[PrintSlotCount] = {
    {190, 45, 320, 118}, {320, 45, 450, 118}, {450, 45, 580, 118}, {580, 45, 710, 118}, {710, 45, 840, 118},
};

// The push buttons: steppers, preview arrows, chrome, properties, Print and Cancel.
#define PRINT_STEPPER_LEFT {L"bt_04_l_u.png", L"bt_04_l_n.png", L"bt_04_l_p.png"}
#define PRINT_STEPPER_RIGHT {L"bt_04_r_u.png", L"bt_04_r_n.png", L"bt_04_r_p.png"}
#define PRINT_PREVIEW_LEFT {L"print_preview_left_disable.png", L"print_preview_left_n.png", L"print_preview_left_p.png"}
#define PRINT_PREVIEW_RIGHT \
    {L"print_preview_right_disable.png", L"print_preview_right_n.png", L"print_preview_right_p.png"}
// Some rows share a place on purpose: the two launcher buttons have the same rectangle, and the
// preview arrows exist once for each orientation. ShowSettings shows one of each and hides the
// other.
const PanelButtonRow ButtonRows[] = {
    {PrintCopiesDown, {110, 178, 180, 238}, PRINT_STEPPER_LEFT, true, 0, 0},
    {PrintCopiesUp, {240, 178, 310, 238}, PRINT_STEPPER_RIGHT, false, 0, 0},
    {PrintPaperPrevious, {110, 295, 180, 355}, PRINT_STEPPER_LEFT, true, 0, 0},
    {PrintPaperNext, {240, 295, 310, 355}, PRINT_STEPPER_RIGHT, true, 0, 0},
    {PrintFirstDown, {324, 295, 394, 355}, PRINT_STEPPER_LEFT, true, 0, 0},
    {PrintFirstUp, {454, 295, 524, 355}, PRINT_STEPPER_RIGHT, true, 0, 0},
    {PrintLastDown, {554, 295, 624, 355}, PRINT_STEPPER_LEFT, true, 0, 0},
    {PrintLastUp, {684, 295, 754, 355}, PRINT_STEPPER_RIGHT, true, 0, 0},
    {PrintMinimize, {870, 0, 940, 45}, {nullptr, L"minimize_normal.png", L"minimize_press.png"}, true, 0, 0},
    {PrintClose, {940, 0, 1010, 45}, {nullptr, L"close_normal.png", L"close_press.png"}, true, 0, 0},
    {PrintProperties, {900, 45, 1010, 115}, {nullptr, L"bt_110_70_n.png", L"bt_110_70_p.png"}, true,
     TextPrinterProperties, 18, false, 15, 110},
    {PrintOk, {710, 530, 865, 600}, {nullptr, L"bt_155_70_n.png", L"bt_155_70_p.png"}, true, TextPrint, 18},
    {PrintCancel, {865, 530, 1020, 600}, {nullptr, L"bt_155_70_n.png", L"bt_155_70_p.png"}, true, TextCancel, 18},
    {PrintPreviewPreviousPortrait, {784, 480, 833, 520}, PRINT_PREVIEW_LEFT, false, 0, 0},
    {PrintPreviewNextPortrait, {962, 480, 1011, 520}, PRINT_PREVIEW_RIGHT, false, 0, 0},
    {PrintPreviewPreviousLandscape, {784, 426, 833, 466}, PRINT_PREVIEW_LEFT, false, 0, 0},
    {PrintPreviewNextLandscape, {962, 426, 1011, 466}, PRINT_PREVIEW_RIGHT, false, 0, 0},
    {PrintLauncherWindows, {805, 0, 861, 39}, {nullptr, L"windows_normal.png", L"windows_press.png"}, true, 0, 0},
    {PrintLauncherCubeport, {805, 0, 861, 39}, {nullptr, L"cubeport_normal.png", L"cubeport_press.png"}, true, 0, 0},
};
#undef PRINT_STEPPER_LEFT
#undef PRINT_STEPPER_RIGHT
#undef PRINT_PREVIEW_LEFT
#undef PRINT_PREVIEW_RIGHT

// The value fields beside the steppers.
struct FieldRow {
    int id;
    RECT rect;
};
// Each field fills the gap between its two steppers: the copies field runs from 180 to 240, where
// the left stepper ends and the right one begins.
constexpr FieldRow FieldRows[] = {
    {PrintCopiesValue, {180, 183, 240, 234}},
    {PrintPaperValue, {180, 300, 240, 351}},
    {PrintFirstValue, {394, 300, 454, 351}},
    {PrintLastValue, {624, 300, 684, 351}},
};

// The labels (dialog_parts.h).
constexpr LabelRow LabelRows[] = {
    {TextCopies, {0, 178, 110, 238}, 22, 19, 110, 10},
    {TextSize, {0, 295, 110, 355}, 22, 19, 110, 5},
    {TextOrientation, {0, 412, 130, 469}, 22, 19, 130, 5},
    {TextPages, {304, 178, 424, 235}, 22, 0, 0, 0},
    {TextRangeTo, {524, 295, 554, 355}, 18, 15, 30, 0},
    {TextScale, {304, 412, 424, 469}, 22, 19, 115, 0},
};

// Declared ahead because the state's constructor stores it as the dialog's handler.
INT_PTR HandleMessage(SkinDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A printer and its button. The entry's position in the list is its identity: the button's control
// id is PrintFirstPrinter plus that index, so entries must not be reordered or removed while the
// dialog is open.
struct PrinterEntry {
    PrinterInfo info;
    std::unique_ptr<SkinButton> button;
};

// The state of the one dialog; everything in it lasts for one opening.
struct PrintDialogState : SkinDialog {
    PrintDialogState()
    {
        name = L"PrintDlgProc";
        handle = HandleMessage;
    }

    // Ends the modal loop; set by Finish and again at WM_DESTROY, so that every way of closing the
    // window gets there.
    DialogDone done;
    PrintSettings settings;
    // The caller's bitmaps, not owned here; they must live until RunPrintDialog returns.
    std::vector<GpBitmap*> pages;
    BitmapPtr preview;  // the preview page, at most the size the preview shows it
    // A DEVMODEW with whatever the driver keeps behind it, as bytes. Empty until the driver's
    // dialog has been taken over, and again once a different printer is chosen.
    std::vector<BYTE> driverSettings;
    std::wstring chosenName;  // the chosen printer's name, kept when the list goes
    bool print = false;
    std::wstring paperNames[PrintPaperCount];

    std::array<BitmapPtr, PanelCount> panels;
    BitmapPtr arrows[2][LookCount];
    BitmapPtr papers[PrintPaperCount][2];
    BitmapPtr base;        // the panels as they lie, the controls' backgrounds
    PressTracker arrowPress;

    std::vector<PrinterEntry> printers;
    DialogControls controls;
    std::unique_ptr<SlideButton> rangeSwitch, orientationSwitch, fitSwitch;
};
// It outlives each window, so RunPrintDialog has to reset whatever must not carry over from the
// opening before.
PrintDialogState Dialog;

BitmapPtr LoadSkin(const wchar_t* name) { return LoadCachedSkinImage(name, InstanceHandle); }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

constexpr PageRangeIds RangeIds{PrintFirstDown, PrintFirstUp, PrintLastDown, PrintLastUp, PrintFirstValue,
                                PrintLastValue};

// ---- Pictures -------------------------------------------------------------------------------

bool LoadPrintDlgImages()
{
    PrintDialogState& s = Dialog;
    // Fills the panels, the base the controls cut their backgrounds from, and the picture the
    // dialog is drawn into. Any picture that fails to load makes the whole dialog close again.
    if (!ComposePanels(PanelPlaces, PanelCount, s.panels.data(), s.base, s.picture))
        return false;
    for (int side = 0; side < 2; ++side)
        for (const Look look : {LookNormal, LookPressed})
            if (!(s.arrows[side][look] = LoadSkin(ArrowImages[side][look])))
                return false;
    for (int i = 0; i < PrintPaperCount; ++i)
        for (int side = 0; side < 2; ++side)
            if (!(s.papers[i][side] = LoadSkin(PrintPaperTable[i].picture[side])))
                return false;
    return true;
}

// The preview page at most as large as the preview shows it, so that a change of paper or
// size redraws a small picture.
void TakePreviewPage()
{
    PrintDialogState& s = Dialog;
    // Preview pages count from 1. A number outside the list gives no page, and the preview then
    // stays empty instead of keeping the page before.
    const int index = s.settings.previewPage - 1;
    GpBitmap* page = index >= 0 && index < static_cast<int>(s.pages.size()) ? s.pages[index] : nullptr;
    s.preview.reset();
    if (!IsImageValid(page))
        return;
    // Measured for portrait whatever the orientation is, so turning the paper needs no new copy of
    // the page.
    const RECT area = PrintPreviewArea(DMORIENT_PORTRAIT);
    const RECT own = GetBitmapRect(page);
    if (own.right <= Width(area) && own.bottom <= Height(area)) {
        s.preview = CloneBitmap(page);
        return;
    }
    // The smaller ratio keeps the page's proportions and fits both sides: a page of 1000 by 800 in
    // an area of 200 by 280 gives 0.2 and 0.35, so it becomes 200 by 160. A very thin page could
    // round down to 0, hence the lower bound of 1.
    const double scale = std::min(static_cast<double>(Width(area)) / own.right,
                                  static_cast<double>(Height(area)) / own.bottom);
    const int width = std::max(1, static_cast<int>(own.right * scale));
    const int height = std::max(1, static_cast<int>(own.bottom * scale));
    s.preview = ScaleBitmap(width, page, height, PlaceStretch, false, nullptr);
}

const std::wstring& PaperName(int index) { return Dialog.paperNames[std::clamp(index, 0, PrintPaperCount - 1)]; }

void DrawLabels(GpGraphics* g)
{
    for (const LabelRow& row : LabelRows)
        DrawLabel(g, row);
    const std::wstring printers = LoadText(TextPrinters);
    // The column is 130 pixels wide, so a translation measuring more than 120 at size 18 is drawn
    // at 15.
    const bool wide = MeasureDialogText(printers, 18) > 120;
    DrawDialogText(g, printers, White, wide ? 15.f : 18.f, RECT{0, 45, 130 - (wide ? 4 : 5), 118});
}

// The chosen printer's name in the band under the list.
void DrawPrinterName(GpGraphics* g)
{
    const PrintDialogState& s = Dialog;
    // With an empty list the index points at no printer, and the band stays blank.
    if (s.settings.chosenPrinter >= static_cast<int>(s.printers.size()))
        return;
    const std::wstring& name = s.printers[s.settings.chosenPrinter].info.name;
    if (name.empty())
        return;
    // The measured width plus 40 becomes the right edge, held to 1014 so that a long name stays 10
    // pixels inside the 1024 wide panel. A name 300 wide gets the band from 10 to 340.
    const int width = static_cast<int>(MeasureDialogText(name, 22)) + 40;
    DrawDialogText(g, name, LabelColor, 22, RECT{10, NameBand.top, std::min(width, 1014), NameBand.bottom});
}

// Draws the whole dialog picture, back to front, into s.picture. It touches no window: the caller
// invalidates the part that changed. The order of the steps is what hides and shows things, so a
// new element belongs where its layer lies.
void RenderPrintDlg()
{
    PrintDialogState& s = Dialog;
    const GraphicsPtr graphics = CreateGraphicsOnBitmap(s.picture.get());
    if (!graphics)
        return;
    GpGraphics* g = graphics.get();
    const PrintSettings& p = s.settings;
    DrawDialogPicture(g, PanelPlaces[PanelBack].rect, s.panels[PanelBack].get(), PlaceStretch);
    DrawDialogPicture(g, PanelPlaces[PanelTitle].rect, s.panels[PanelTitle].get(), PlaceStretch);

    const int side = p.orientation == DMORIENT_LANDSCAPE ? 1 : 0;
    DrawDialogText(g, std::to_wstring(p.previewPage) + L"/" + std::to_wstring(p.pageCount), LabelColor, 18,
             PrintPreviewLabel(p.orientation));
    GpBitmap* paper = s.papers[p.paperIndex][side].get();
    // The paper picture is placed at the area's top left corner in its own size, not stretched to
    // the area.
    const RECT area = PrintPreviewArea(p.orientation);
    const RECT paperSize = GetBitmapRect(paper);
    DrawDialogPicture(g, RECT{area.left, area.top, area.left + paperSize.right, area.top + paperSize.bottom}, paper,
                      PlaceCopy);
    if (s.preview) {
        const RECT own = GetBitmapRect(s.preview.get());
        // The page is laid out on the paper from the current page size, so RecreatePrinterDC has
        // to run before this after a change of paper, orientation or printer. An empty rectangle
        // means there is nothing to draw.
        const PrintPreviewPlace place = PrintPreviewLayout(p.paperIndex, p.orientation, PrintPageWidth,
                                                           PrintPageHeight, own.right, own.bottom, p.fit);
        if (!IsRectEmpty(&place.image))
            DrawDialogPicture(g, place.image, s.preview.get(), PlaceFit);
    }

    // The remaining panels come after the preview, so they cover any part of it that reaches under
    // them.
    for (int i = PanelBottom; i < PanelCount; ++i)
        DrawDialogPicture(g, PanelPlaces[i].rect, s.panels[i].get(), PlaceStretch);
    // After the panels, because they overlap: the left arrow begins at 120 while the name panel
    // reaches to 130, and the right arrow lies wholly on the list panel.
    const RECT arrowRects[2] = {ListLeftArrow, ListRightArrow};
    for (int arrow : {ArrowLeft, ArrowRight})
        DrawDialogPicture(g, arrowRects[arrow],
                          s.arrows[arrow][s.arrowPress.IsPressed(arrow) ? LookPressed : LookNormal].get(),
                          PlaceStretch);
    DrawDialogTitle(g, TextPrint);
    DrawLabels(g);
    DrawPrinterName(g);
}

// Without a part the whole window is repainted. The background is not erased first, which would
// only flicker before the picture covers it.
void Redraw(HWND window, const RECT* part = nullptr)
{
    RenderPrintDlg();
    InvalidateRect(window, part, FALSE);
}

// ---- Controls -------------------------------------------------------------------------------

std::unique_ptr<SlideButton> MakeOrientationSwitch(HWND window, const RECT& rect)
{
    auto slide = std::make_unique<SlideButton>();
    slide->rightToLeft = RightToLeft ? 1 : 0;
    slide->faceName = SkinFontName;
    // The background is cut from the base, which holds just the panels, so no text or preview
    // drawn into the picture can end up behind the switch. When a step fails, the half-made switch
    // is freed on return.
    if (!slide->SetBackground(CropBitmap(Dialog.base.get(), rect.left, rect.top, rect.right, rect.bottom)) ||
        !slide->Create(GetModuleHandleW(nullptr), window, PrintOrientationSwitch, rect.left, rect.top, Width(rect),
                       Height(rect)) ||
        !slide->SetImages(L"PrintOri_Bk.png", nullptr, L"PrintOri_Ft.png") ||
        !slide->AddIconItems(L"orientation_01_n.png", L"orientation_01_p.png", L"orientation_02_n.png",
                             L"orientation_02_p.png"))
        return nullptr;
    return slide;
}

// One size for all paper names, so that the text does not change size while the user steps through
// them. Only names that come from the language texts are measured; one wider than the field's 60
// pixels brings them all down to 19.
float PaperFieldSize()
{
    for (int i = 0; i < PrintPaperCount; ++i)
        if (PrintPaperTable[i].nameText && MeasureDialogText(Dialog.paperNames[i], 22) > 60)
            return 19;
    return 22;
}

bool MakeControls(HWND window)
{
    PrintDialogState& s = Dialog;
    GpBitmap* base = s.base.get();
    s.rangeSwitch = MakePageRangeSwitch(window, PrintRangeSwitch, RECT{424, 178, 724, 235}, base);
    s.orientationSwitch = MakeOrientationSwitch(window, RECT{130, 412, 304, 469});
    const RECT fitRect{424, 412, 724, 469};
    // The switch is 300 wide and has two items, so each caption has 150 pixels.
    const float fitSize = MeasureDialogText(LoadText(TextFitToPage), 18) > 150 ? 15.f : 18.f;
    s.fitSwitch = MakeTextSwitch(window, PrintFitSwitch, fitRect, base, nullptr, TextHalfSize, TextFitToPage, fitSize);
    if (!s.rangeSwitch || !s.orientationSwitch || !s.fitSwitch)
        return false;
    for (const PanelButtonRow& row : ButtonRows)
        if (!s.controls.AddButton(window, base, row))
            return false;
    for (const FieldRow& row : FieldRows)
        if (!AddValueField(s.controls, window, row.id, row.rect, row.id == PrintPaperValue ? PaperFieldSize() : 22))
            return false;
    return true;
}

// The fields' values and every control's enabled and shown state, from the settings alone.
void ShowSettings()
{
    PrintDialogState& s = Dialog;
    const PrintSettings& p = s.settings;
    const PrintEnables e = PrintEnablesFor(p);
    ShowPageRange(s.controls, s.rangeSwitch.get(), RangeIds, p);
    // Both pairs of preview arrows get the same state, the hidden one too, so a turn of the paper
    // brings up arrows that are already right.
    const std::pair<int, bool> buttons[] = {
        {PrintCopiesDown, e.copiesDown},
        {PrintCopiesUp, e.copiesUp},
        {PrintPaperPrevious, e.paperPrevious},
        {PrintPaperNext, e.paperNext},
        {PrintPreviewPreviousPortrait, e.previewPrevious},
        {PrintPreviewPreviousLandscape, e.previewPrevious},
        {PrintPreviewNextPortrait, e.previewNext},
        {PrintPreviewNextLandscape, e.previewNext},
    };
    for (const auto& [id, enabled] : buttons)
        s.controls.EnableButton(id, enabled);
    const bool landscape = p.orientation == DMORIENT_LANDSCAPE;
    const std::pair<int, bool> shown[] = {
        {PrintPreviewPreviousPortrait, !landscape}, {PrintPreviewNextPortrait, !landscape},
        {PrintPreviewPreviousLandscape, landscape}, {PrintPreviewNextLandscape, landscape},
        {PrintLauncherWindows, CubeportVisible},    {PrintLauncherCubeport, !CubeportVisible},
    };
    for (const auto& [id, show] : shown)
        s.controls.ShowButton(id, show);

    s.controls.SetFieldNumber(PrintCopiesValue, p.copies);
    s.controls.Field(PrintPaperValue)->SetText(PaperName(p.paperIndex).c_str());
    const std::pair<SlideButton*, int> items[] = {{s.orientationSwitch.get(), landscape ? 1 : 0},
                                                   {s.fitSwitch.get(), p.fit}};
    // The switches are repainted only when their item differs. This is also how an orientation
    // taken from the driver's dialog reaches its switch.
    for (const auto& [slide, item] : items) {
        if (slide->selected != item) {
            slide->selected = item;
            InvalidateRect(slide->window, nullptr, FALSE);
        }
    }
}

// ---- Printers -------------------------------------------------------------------------------

void LayoutPrinterButtons()
{
    PrintDialogState& s = Dialog;
    for (int i = 0; i < static_cast<int>(s.printers.size()); ++i) {
        // The place in the visible strip. With an offset of 2, printer 3 goes to slot 1 at x =
        // 320, printer 1 gets -1 and printer 7 gets 5, so both of those are hidden.
        const int slot = i - s.settings.listOffset;
        SkinButton& button = *s.printers[i].button;
        if (slot < 0 || slot >= PrintSlotCount) {
            ShowWindow(button.window, SW_HIDE);
            continue;
        }
        const RECT& r = PrinterSlots[slot];
        SetWindowPos(button.window, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(button.window, SW_SHOW);
    }
}

// Makes the button for the next printer and appends both to the list. Since the id comes from the
// list's length, each printer must be stored before the next is added.
bool AddPrinterButton(HWND window, PrinterInfo info)
{
    PrintDialogState& s = Dialog;
    const int index = static_cast<int>(s.printers.size());
    auto button = std::make_unique<SkinButton>();
    button->rightToLeft = RightToLeft ? 1 : 0;
    button->faceName = SkinFontName;
    button->toggle = 1;
    // Every button starts at the first slot and takes its background there; LayoutPrinterButtons
    // moves it to its own place once the list is complete.
    const RECT& r = PrinterSlots[0];
    if (!button->SetBackground(CropBitmap(s.base.get(), r.left, r.top, r.right, r.bottom)) ||
        !button->Create(GetModuleHandleW(nullptr), window, PrintFirstPrinter + index, r.left, r.top, Width(r),
                        Height(r)) ||
        !button->SetImages(L"Printer_b_n.png", L"Printer_b_p.png", nullptr))
        return false;
    button->SetText(info.name.c_str());
    // A long name shrinks before it is shortened, printers' names being long: as far as 10 points.
    const int room = Width(r) - 8;
    float size = CaptionSizeToFit(info.name.c_str(), SkinFontName.c_str(), 18, RightToLeft, room);
    if (MeasureCaptionText(info.name.c_str(), SkinFontName.c_str(), size, RightToLeft) > static_cast<float>(room))
        size = CaptionSizeToFit(info.name.c_str(), SkinFontName.c_str(), 15, RightToLeft, room);
    button->SetFont(LabelColor, size, PressedColor);
    // The first printer is chosen from the start, so its name has to be stored here; the printer
    // context is opened by that name.
    if (index == 0) {
        button->SetCheck(1);
        s.chosenName = info.name;
    }
    // The info is moved last, because the caption and the chosen name are read from it above.
    s.printers.push_back(PrinterEntry{std::move(info), std::move(button)});
    return true;
}

// One button per printer, the first one chosen; at most as many as have ids of their own.
bool EnumeratePrinters(HWND window)
{
    std::vector<PrinterInfo> printers = PrintDialogCalls.listPrinters();
    // A button beyond the limit would have an id outside the range OnCommand takes for printers,
    // so its press would not choose it.
    if (printers.size() > PrintPrintersMost)
        printers.resize(PrintPrintersMost);
    for (PrinterInfo& info : printers)
        if (!AddPrinterButton(window, std::move(info)))
            return false;
    LayoutPrinterButtons();
    // False for an empty list as well as for a button that could not be made; PrintDlgInit answers
    // both with the same message.
    return !Dialog.printers.empty();
}

const std::wstring& ChosenPrinterName() { return Dialog.chosenName; }

// The chosen printer's context (made afresh when asked or when there is none) and from it the
// page size of the paper, which gives the preview its proportions.
void RecreatePrinterDC(bool recreate)
{
    // The old context is deleted before its handle is overwritten, or it would leak. If creation
    // fails the handle stays null, and the next call tries again even without being asked to.
    if (recreate || !PrinterDC) {
        if (PrinterDC)
            DeleteDC(PrinterDC);
        PrinterDC = CreateDCW(L"WINSPOOL", ChosenPrinterName().c_str(), nullptr, nullptr);
    }
    const PrintSettings& p = Dialog.settings;
    // Done on each call, also when the context is kept, because the paper or the orientation may
    // be what changed.
    SetPrintPageSize(p.orientation, PrintPaperTable[p.paperIndex].code);
}

void ChoosePrinter(HWND window, int index)
{
    PrintDialogState& s = Dialog;
    if (index < 0 || index >= static_cast<int>(s.printers.size()))
        return;
    // The old button is released before the new one is latched. When the user presses the printer
    // already chosen, both are the same button, and the other order would leave it unlatched.
    s.printers[s.settings.chosenPrinter].button->SetCheck(0);
    s.printers[index].button->SetCheck(1);
    // The stored bytes belong to one printer's driver and mean nothing to another; pressing the
    // same printer again keeps them.
    if (index != s.settings.chosenPrinter)
        s.driverSettings.clear();
    s.settings.chosenPrinter = index;
    // The name must be stored before the context is made, since RecreatePrinterDC opens the
    // printer by it, and the picture comes last because it needs the new page size.
    s.chosenName = s.printers[index].info.name;
    RecreatePrinterDC(true);
    RenderPrintDlg();
    InvalidateRect(window, &PreviewPart, FALSE);
    InvalidateRect(window, &NameBand, FALSE);
    UpdateWindow(window);
}

// The step is -1 for the left arrow and 1 for the right. The whole window is redrawn even if the
// offset stays the same, because the arrow's pressed look has to go too.
void ScrollPrinters(HWND window, int step)
{
    PrintDialogState& s = Dialog;
    s.settings.listOffset = ScrollPrinterList(s.settings.listOffset, static_cast<int>(s.printers.size()), step);
    LayoutPrinterButtons();
    Redraw(window);
}

// The driver's own dialog on the dialog's settings; what it answers is taken over.
void ShowPrinterProperties(HWND window)
{
    PrintDialogState& s = Dialog;
    // The driver's dialog works on a copy, so a failed call leaves the stored settings as they
    // were.
    std::vector<BYTE> settings = s.driverSettings;
    if (!PrintDialogCalls.driverDialog(window, ChosenPrinterName(), s.settings, settings) ||
        settings.size() < sizeof(DEVMODEW))
        return;
    const auto* mode = reinterpret_cast<const DEVMODEW*>(settings.data());
    // The field flags go along because a DEVMODEW member holds a meaningful value only when its
    // flag is set.
    ApplyDriverFields(s.settings, mode->dmFields, mode->dmCopies, mode->dmPaperSize, mode->dmOrientation);
    s.driverSettings = std::move(settings);
    // The open context takes on the driver's settings here. The call after it then keeps that
    // context and only measures the page, or creates one if there is none.
    if (PrinterDC)
        ResetDCW(PrinterDC, reinterpret_cast<const DEVMODEW*>(s.driverSettings.data()));
    RecreatePrinterDC(false);
    ShowSettings();
    Redraw(window);
}

void ToggleLauncher(HWND window)
{
    DialogCalls.toggleLauncher(window);
    // The two launcher buttons follow CubeportVisible, so they are brought up to date after the
    // call.
    ShowSettings();
    Redraw(window);
}

// Every way out through a button comes here. The answer is stored before the close, since
// RunPrintDialog reads it once the loop has ended.
void Finish(HWND window, bool print)
{
    Dialog.print = print;
    Dialog.done.Set();
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void OnCommand(HWND window, int id, LPARAM lParam)
{
    PrintDialogState& s = Dialog;
    // These commands act on the window or the program. Printer buttons follow, and what is left
    // goes to ApplyPrintCommand as a change of the settings.
    switch (id) {
    case PrintOk:
        Finish(window, true);
        return;
    case PrintClose:
    case PrintCancel:
        Finish(window, false);
        return;
    case PrintMinimize:
        SendMessageW(MainWindow, WM_COMMAND, CommandMinimize, 0);
        return;
    case PrintProperties:
        ShowPrinterProperties(window);
        return;
    case PrintLauncherWindows:
    case PrintLauncherCubeport:
        ToggleLauncher(window);
        return;
    default:
        break;
    }
    // Taking off the base id gives the position in the printer list.
    if (id >= PrintFirstPrinter && id < PrintFirstPrinter + PrintPrintersMost) {
        ChoosePrinter(window, id - PrintFirstPrinter);
        return;
    }
    // The page is scaled anew only when its number changed; other commands reuse the small copy.
    const int previewPage = s.settings.previewPage;
    const unsigned changed = ApplyPrintCommand(s.settings, id, static_cast<int>(lParam));
    if (s.settings.previewPage != previewPage)
        TakePreviewPage();
    // Before the drawing below, because the preview's proportions come from the page size.
    if (changed & PrintChangedPaper)
        RecreatePrinterDC(false);
    ShowSettings();
    // Copies and other values that only the controls show need no new picture; ShowSettings has
    // already dealt with them.
    if (changed & (PrintChangedPaper | PrintChangedPreview)) {
        RenderPrintDlg();
        InvalidateRect(window, &PreviewPart, FALSE);
    }
}

// ---- Pointer on the list's arrows ----------------------------------------------------------

RECT ArrowRect(int arrow) { return arrow == ArrowLeft ? ListLeftArrow : ListRightArrow; }

// The halves are read as signed, because a captured pointer can leave the window to the left or
// above: 0xFFFB has to become -5, not 65531.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The list's arrows are part of the picture and not windows, so their presses are followed here.
// Button down marks an arrow, moves update its look, and button up scrolls the list.
void OnPointer(HWND window, UINT message, POINT point)
{
    PressTracker& press = Dialog.arrowPress;
    if (message == WM_LBUTTONDOWN) {
        for (int arrow : {ArrowLeft, ArrowRight})
            if (ContainsPoint(ArrowRect(arrow), point)) {
                press.Press(arrow);
                // With the pointer captured, the release arrives here even when it happens outside
                // the window.
                SetCapture(window);
                Redraw(window);
            }
    } else if (message == WM_MOUSEMOVE) {
        if (press.Move(point, ArrowRect))
            Redraw(window);
    } else if (press.pressed() >= 0) {
        ReleaseCapture();
        const int arrow = press.Take();
        ScrollPrinters(window, arrow == ArrowLeft ? -1 : 1);
    }
}

// ---- Life -----------------------------------------------------------------------------------

bool PrintDlgInit(HWND window)
{
    PrintDialogState& s = Dialog;
    // Papers with a language text show the translation, the others their fixed name.
    for (int i = 0; i < PrintPaperCount; ++i)
        s.paperNames[i] = PrintPaperTable[i].nameText ? LoadText(PrintPaperTable[i].nameText) : PrintPaperTable[i].name;
    TestSeamMarkTimed(L"print-dialog-start");
    if (!LoadPrintDlgImages())
        return false;
    TestSeamMarkTimed(L"print-dialog-images");
    if (!MakeControls(window))
        return false;
    TestSeamMarkTimed(L"print-dialog-controls");
    TakePreviewPage();
    ShowSettings();
    TestSeamMarkTimed(L"print-dialog-preview");
    if (!EnumeratePrinters(window)) {
        PrintDialogCalls.messageBox(LoadText(TextNoPrinter).c_str(), window, MessageBoxOk);
        return false;
    }
    TestSeamMarkTimed(L"print-dialog-printers");
    RecreatePrinterDC(true);
    TestSeamMarkTimed(L"print-dialog-device-context");
    RenderPrintDlg();
    TestSeamMarkTimed(L"print-dialog-rendered");
    return true;
}

// Frees what belongs to the window, since the static state would otherwise hold it until the next
// opening. The settings, the driver's bytes and the chosen name are left alone: RunPrintDialog
// reads them after the window has gone.
void DestroyPrintDlg()
{
    PrintDialogState& s = Dialog;
    s.printers.clear();
    s.controls.Clear();
    s.rangeSwitch.reset();
    s.orientationSwitch.reset();
    s.fitSwitch.reset();
    s.preview.reset();
    s.base.reset();
    s.picture.reset();
    for (BitmapPtr& panel : s.panels)
        panel.reset();
    for (auto& side : s.arrows)
        for (BitmapPtr& arrow : side)
            arrow.reset();
    for (auto& paper : s.papers)
        for (BitmapPtr& picture : paper)
            picture.reset();
}

INT_PTR HandleMessage(SkinDialog&, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PrintDialogWindow = window;
        // A failed start closes the window at once. FALSE as the answer to this message means that
        // Windows does not set the keyboard focus itself.
        if (!PrintDlgInit(window))
            SendMessageW(window, WM_CLOSE, 0, 0);
        return FALSE;
    case WM_COMMAND:
        OnCommand(window, LOWORD(wParam), lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        OnPointer(window, message, PointOf(lParam));
        return TRUE;
    case WM_DESTROY:
        PrintDialogWindow = nullptr;
        // Covers a close that did not pass through Finish; the print flag is then still false, as
        // it was at the start.
        Dialog.done.Set();
        // The controls' windows go with the dialog's; their objects first, so nothing of
        // theirs is drawn any more.
        DestroyPrintDlg();
        return TRUE;
    default:
        return FALSE;
    }
}

// The driver's own dialog through the spooler: the printer's settings (or those given), with
// the dialog's copies, orientation and paper, shown for the user to change.
bool SystemDriverDialog(HWND parent, const std::wstring& printer, const PrintSettings& current,
                        std::vector<BYTE>& settings)
{
    // Earlier settings go in so that the user finds them again, but copies, orientation and paper
    // are those the dialog shows now.
    std::vector<BYTE> mode = PrinterJobSettings(printer, settings, current.copies, current.orientation,
                                                PrintPaperTable[current.paperIndex].code);
    // Closes the printer again on each way out.
    UniquePrinter handle;
    if (mode.empty() || !OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), handle.put(), nullptr))
        return false;
    auto* devMode = reinterpret_cast<DEVMODEW*>(mode.data());
    // The same buffer is input and output: the driver starts from these settings and writes the
    // result over them.
    const LONG answer = DocumentPropertiesW(parent, handle.get(), const_cast<wchar_t*>(printer.c_str()), devMode,
                                            devMode, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
    if (answer < 0)
        return false;
    settings = std::move(mode);
    return true;
}

}  // namespace

// Lists the installed local printers and the connected network ones. A failed query gives an empty
// list, which the dialog treats as having no printer.
std::vector<PrinterInfo> EnumerateSystemPrinters()
{
    constexpr DWORD Flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // The first call has no buffer and only tells how many bytes are needed; none means there are
    // no printers.
    EnumPrintersW(Flags, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed + 4);
    // If the list has grown since the size was asked for, this call fails too.
    if (!EnumPrintersW(Flags, nullptr, 2, buffer.data(), needed, &needed, &count))
        return {};
    const auto* records = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // The records' texts lie in the buffer, which goes at the end of this function, so they are
    // copied. A null text becomes an empty one, since a string cannot be built from null.
    const auto text = [](const wchar_t* value) { return value ? std::wstring(value) : std::wstring(); };
    std::vector<PrinterInfo> printers;
    // Printers are opened by name further on, so a record without one is left out.
    for (DWORD i = 0; i < count; ++i)
        if (records[i].pPrinterName && *records[i].pPrinterName)
            printers.push_back(
                {text(records[i].pPrinterName), text(records[i].pPortName), text(records[i].pDriverName)});
    return printers;
}

PrintDialogSeams DefaultPrintDialogSeams()
{
    return PrintDialogSeams{ShowSkinMessageBox, EnumerateSystemPrinters, SystemDriverDialog};
}
// The dialog reaches the message box, the printer list and the driver's dialog through this table,
// so other functions can be put in their place.
PrintDialogSeams PrintDialogCalls = DefaultPrintDialogSeams();

// Refers to the static state, not to a copy: the values change while the dialog is used, and the
// next opening resets them.
const PrintSettings& CurrentPrintSettings() { return Dialog.settings; }

PrintDialogChoice RunPrintDialog(const std::vector<GpBitmap*>& pages, HWND owner)
{
    PrintDialogChoice choice;
    // One dialog at a time.
    if (pages.empty() || PrintDialogWindow || !InstanceHandle)
        return choice;
    PrintDialogState& s = Dialog;
    s.settings = NewPrintSettings(static_cast<int>(pages.size()));
    // Copies the pointers only, not the bitmaps.
    s.pages = pages;
    s.driverSettings.clear();
    s.chosenName.clear();
    s.print = false;
    s.arrowPress.Drop();
    s.done.Reset();
    // Starting values until the first printer context has given the page's real proportions.
    PrintPageWidth = 0;
    PrintPageHeight = 1.0;
    const HWND dialog = OpenSkinDialog(InstanceHandle, DialogPrint, owner, s);
    // A start that fails closes the window while it is being opened and sets the flag, so the loop
    // is not entered for a window that has gone.
    if (dialog && !s.done.IsSet()) {
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(dialog);
        // A quit request ends the loop early: the dialog goes as if cancelled.
        if (!RunModalLoop(s.done) && IsWindow(dialog)) {
            s.print = false;
            DestroyWindow(dialog);
        }
    }
    // The context belongs to the dialog's run alone; setting it to null makes the next opening
    // create its own.
    if (PrinterDC) {
        DeleteDC(PrinterDC);
        PrinterDC = nullptr;
    }
    s.pages.clear();
    choice.print = s.print;
    // Settings and driver bytes go back after a cancel as well, so the caller must look at the
    // print flag; the printer's name is filled in only for printing.
    choice.settings = s.settings;
    choice.driverSettings = std::move(s.driverSettings);
    choice.printer = s.print ? s.chosenName : std::wstring();
    return choice;
}
