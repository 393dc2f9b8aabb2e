// What the print and export dialogs build alike beyond the kit's parts (foundation/dialog_parts.h):
// the steppers' value fields, the two-item text switches (the page range one among them), and
// the page range's controls kept as its values say. GUI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "foundation/dialog_parts.h"
#include "print/page_range.h"

// A stepper's value field: white text on the print edit pictures, at size points; false when
// it cannot be made.
bool AddValueField(DialogControls& controls, HWND parent, int id, const RECT& rect, float size);

// A two-item text switch on the piece of base under it (frame "PrintPage_Bk.png", thumb
// "PrintPage_Ft.png", the disabled frame when named), the texts at size points.
std::unique_ptr<SlideButton> MakeTextSwitch(HWND parent, int id, const RECT& rect, GpBitmap* base,
                                            const wchar_t* disabledFrame, UINT first, UINT second, float size);
// The all-pages / range switch.
std::unique_ptr<SlideButton> MakePageRangeSwitch(HWND parent, int id, const RECT& rect, GpBitmap* base);

// The ids of a page range's controls.
struct PageRangeIds {
    int firstDown, firstUp, lastDown, lastUp;
    int firstValue, lastValue;
};
// Every page range control enabled, and the switch and fields showing, as the values say.
void ShowPageRange(const DialogControls& controls, SlideButton* rangeSwitch, const PageRangeIds& ids,
                   const PageRange& pages);
