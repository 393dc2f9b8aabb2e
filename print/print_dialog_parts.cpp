/*
 * Builds the value fields and two-item text switches that dialogs share, and brings a page range's
 * controls into line with its values. A maker hands its part over only after each creation step
 * succeeded; otherwise the local unique_ptr destroys it. ShowPageRange pushes state one way, from
 * a PageRange to the switch, buttons and fields, so callers change the values first and call it
 * afterwards.
 */
#include "print/print_dialog_parts.h"

#include <string>
#include <utility>

#include "foundation/shell_state.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace {

constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
constexpr Gdiplus::ARGB SwitchTextColor = 0xFF4F6378;
constexpr Gdiplus::ARGB SwitchDisabledColor = 0xFF9AA4AE;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

bool AddValueField(DialogControls& controls, HWND parent, int id, const RECT& rect, float size)
{
    auto field = std::make_unique<SkinStatic>();
    field->rightToLeft = RightToLeft ? 1 : 0;
    field->faceName = SkinFontName;
    if (!field->Create(GetModuleHandleW(nullptr), parent, id, rect.left, rect.top, Width(rect), Height(rect)) ||
        !field->LoadPrintEditImages())
        return false;
    field->SetFont(White, size);
    controls.AddField(id, std::move(field));
    return true;
}

std::unique_ptr<SlideButton> MakeTextSwitch(HWND parent, int id, const RECT& rect, GpBitmap* base,
                                            const wchar_t* disabledFrame, UINT first, UINT second, float size)
{
    auto slide = std::make_unique<SlideButton>();
    slide->rightToLeft = RightToLeft ? 1 : 0;
    slide->faceName = SkinFontName;
    const std::wstring firstText = LoadText(first), secondText = LoadText(second);
    // The chain stops at the first step that fails, so no later call works on a half-made switch.
    // The same rect cuts the background and places the window, which keeps the two aligned.
    if (!slide->SetBackground(PictureUnder(base, rect)) ||
        !slide->Create(GetModuleHandleW(nullptr), parent, id, rect.left, rect.top, Width(rect), Height(rect)) ||
        !slide->SetImages(L"PrintPage_Bk.png", disabledFrame, L"PrintPage_Ft.png") ||
        !slide->AddTextItems(firstText.c_str(), secondText.c_str()))
        return nullptr;
    slide->SetFont(SwitchTextColor, size, DialogPressedColor, SwitchDisabledColor);
    return slide;
}

std::unique_ptr<SlideButton> MakePageRangeSwitch(HWND parent, int id, const RECT& rect, GpBitmap* base)
{
    // The order of the texts matters: all pages must be item 0 and the range item 1, as
    // ShowPageRange and ApplyPrintCommand both assume.
    return MakeTextSwitch(parent, id, rect, base, L"PrintPage_Bk_d.png", TextAllPages, TextPageRange, 18);
}

void ShowPageRange(const DialogControls& controls, SlideButton* rangeSwitch, const PageRangeIds& ids,
                   const PageRange& pages)
{
    const PageRangeEnables e = PageRangeEnablesFor(pages);
    if (rangeSwitch) {
        // The switch has no way back from disabled; a dialog's page count does not change.
        if (!e.rangeSwitch && !rangeSwitch->disabled)
            rangeSwitch->Disable();
        const int item = pages.range ? 1 : 0;
        // Assigning selected draws nothing, so the window is invalidated as well; comparing first
        // spares a repaint when the choice is unchanged.
        if (rangeSwitch->selected != item) {
            rangeSwitch->selected = item;
            InvalidateRect(rangeSwitch->window, nullptr, FALSE);
        }
    }
    const std::pair<int, bool> buttons[] = {
        {ids.firstDown, e.firstDown}, {ids.firstUp, e.firstUp}, {ids.lastDown, e.lastDown}, {ids.lastUp, e.lastUp}};
    for (const auto& [id, enabled] : buttons)
        controls.EnableButton(id, enabled);
    controls.EnableField(ids.firstValue, e.values);
    controls.EnableField(ids.lastValue, e.values);
    // The numbers are written even while the fields are disabled, so they keep showing the values
    // held in pages.
    controls.SetFieldNumber(ids.firstValue, pages.firstPage);
    controls.SetFieldNumber(ids.lastValue, pages.lastPage);
}
